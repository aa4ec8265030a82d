#pragma once
// Base of the readable classes: an object of a class is also the factory of
// that class (ISerializable first base, IObjectFactory second).
#include "NOXAccessor/Serialization/CustomList.h"
#include "NOXAccessor/Serialization/ISerializable.h"
#include "NOXAccessor/Serialization/ObjectList.h"
#include "NOXAccessor/Serialization/Property.h"

template <typename Derived>
class CSerializableObject : public ISerializable, public IObjectFactory {
public:
    ISerializable* Create() override { return new Derived(); }
    void Destroy(ISerializable* object) override { delete object; }

protected:
    CSerializableObject() = default;
    CSerializableObject(const CSerializableObject&) = default;
    CSerializableObject& operator=(const CSerializableObject&) = default;
};
