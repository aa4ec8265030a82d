#pragma once
// One named value passed between the reader and an object: a single value
// (integer, text, double or flag), an object, or a list of objects.
#include <string>

#include "NOXAccessor/Serialization/CustomList.h"
#include "NOXAccessor/Serialization/ObjectList.h"

class ISerializable;
class IObjectFactory;

class CProperty {
public:
    // Property types.
    static constexpr int kTypeNone = 0;
    static constexpr int kTypeSingleValue = 1;
    static constexpr int kTypeObject = 3;
    static constexpr int kTypeObjectList = 4;
    // Kinds of a single value.
    static constexpr int kKindInteger = 0;
    static constexpr int kKindText = 1;
    static constexpr int kKindDouble = 2;
    static constexpr int kKindFlag = 3;

    CProperty() = default;
    explicit CProperty(const std::wstring& name);

    std::wstring GetName() const { return m_name; }
    int GetType() const { return m_propertyType; }
    ISerializable* GetObject() const { return m_object; }
    IObjectFactory* GetFactory() const { return m_factory; }
    void SetFactory(IObjectFactory* factory) { m_factory = factory; }
    bool isSerializing() const { return m_serializing; }

    CProperty& operator=(const std::wstring& value);
    // Without this a wide literal would choose the bool form.
    CProperty& operator=(const wchar_t* value) { return *this = std::wstring(value); }
    CProperty& operator=(const int& value);
    CProperty& operator=(const bool& value);
    CProperty& operator=(const double& value);
    CProperty& operator=(CObjectList& list);    // copies the pointers
    CProperty& operator=(ISerializable* object);  // not owned

    // Integer as "%d", double as "%lf" (six decimals, "." as the point),
    // flag as "true"/"false", otherwise the text value.
    operator std::wstring() const;

private:
    int m_propertyType = kTypeNone;
    std::wstring m_name;
    std::wstring m_textValue;
    int m_integerValue = 0;
    bool m_flagValue = false;
    double m_doubleValue = 0.0;
    ISerializable* m_object = nullptr;
    CCustomList m_nameList;
    CObjectList m_objectList;
    IObjectFactory* m_factory = nullptr;
    int m_valueKind = kKindText;
    bool m_serializing = false;
};

// Empties destination and appends the pointers of source in order.
void CopyPtrList(CObjectList& destination, CObjectList& source);
