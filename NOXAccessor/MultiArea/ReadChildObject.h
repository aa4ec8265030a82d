#pragma once
// How a readable class reports its child objects to the reader and takes
// over the objects the reader made for them.
#include <memory>

#include "NOXAccessor/Serialization/CustomList.h"
#include "NOXAccessor/Serialization/ISerializable.h"
#include "NOXAccessor/Serialization/ObjectList.h"
#include "NOXAccessor/Serialization/Property.h"

// A single child object: the member itself, which is also its factory.
template <typename T>
void DescribeObjectProperty(CProperty& property, T& member)
{
    property = static_cast<ISerializable*>(&member);
    property.SetFactory(&member);
}

// A list of child objects: while a document is read, the prototype and its
// factory (what to create for each child element); otherwise the list.
template <typename T>
void DescribeListProperty(CProperty& property, T& prototype, CObjectList& list)
{
    if (property.isSerializing()) {
        property = list;
        return;
    }
    property = static_cast<ISerializable*>(&prototype);
    property.SetFactory(&prototype);
}

// Hands the object the reader passed in the property to take (which copies
// it) and then destroys it through the property's factory. False when the
// object is not a T.
template <typename T, typename Take>
bool TakeChildObject(CProperty& property, Take take)
{
    IObjectFactory* factory = property.GetFactory();
    const auto destroy = [factory](ISerializable* object) {
        if (factory != nullptr) {
            factory->Destroy(object);
        } else {
            delete object;
        }
    };
    const std::unique_ptr<ISerializable, decltype(destroy)> passed(property.GetObject(), destroy);
    const T* object = dynamic_cast<const T*>(passed.get());
    if (object == nullptr) {
        return false;
    }
    take(*object);
    return true;
}
