/*
 * Stores one value of changing type and turns single values into text. Each assignment fills the
 * field of its own type and records that type; the conversion to text then picks the field by
 * m_valueKind. Fields of other types may keep old values, so they mean nothing without the
 * recorded type and kind.
 */
#include "NOXAccessor/Serialization/Property.h"

#include <iomanip>
#include <locale>
#include <sstream>

namespace {

constexpr int kDoubleDecimals = 6;
constexpr wchar_t kTrueText[] = L"true";
constexpr wchar_t kFalseText[] = L"false";

}  // namespace

CProperty::CProperty(const std::wstring& name) : m_name(name) {}

CProperty& CProperty::operator=(const std::wstring& value)
{
    m_textValue = value;
    m_propertyType = kTypeSingleValue;
    m_valueKind = kKindText;
    // Drops the pointer without deleting the object, which the property does not own; the other
    // assignments of values do the same.
    m_object = nullptr;
    return *this;
}

CProperty& CProperty::operator=(const int& value)
{
    m_integerValue = value;
    m_propertyType = kTypeSingleValue;
    m_valueKind = kKindInteger;
    m_object = nullptr;
    return *this;
}

CProperty& CProperty::operator=(const bool& value)
{
    m_flagValue = value;
    m_propertyType = kTypeSingleValue;
    m_valueKind = kKindFlag;
    m_object = nullptr;
    return *this;
}

CProperty& CProperty::operator=(const double& value)
{
    m_doubleValue = value;
    m_propertyType = kTypeSingleValue;
    m_valueKind = kKindDouble;
    m_object = nullptr;
    return *this;
}

CProperty& CProperty::operator=(CObjectList& list)
{
    CopyPtrList(m_objectList, list);
    m_propertyType = kTypeObjectList;
    m_object = nullptr;
    return *this;
}

CProperty& CProperty::operator=(ISerializable* object)
{
    m_object = object;
    m_textValue.clear();
    m_propertyType = kTypeObject;
    return *this;
}

CProperty::operator std::wstring() const
{
    switch (m_valueKind) {
    case kKindInteger:
        return std::to_wstring(m_integerValue);
    case kKindDouble: {
        // The whole "%lf" text whatever its length, independent of the locale.
        std::wostringstream out;
        // The classic locale keeps the point and adds no digit grouping: 1234.5 gives
        // "1234.500000" everywhere.
        out.imbue(std::locale::classic());
        out << std::fixed << std::setprecision(kDoubleDecimals) << m_doubleValue;
        return out.str();
    }
    case kKindFlag:
        return m_flagValue ? kTrueText : kFalseText;
    // Text, and also a property never assigned, which gives an empty string.
    default:
        return m_textValue;
    }
}

void CopyPtrList(CObjectList& destination, CObjectList& source)
{
    // Without this check, emptying the destination would empty the source before it is copied.
    if (&destination == &source) {
        return;
    }
    destination.RemoveAll();
    for (int i = 0; i < source.GetCount(); ++i) {
        destination.AddTail(source.GetAt(i));
    }
}
