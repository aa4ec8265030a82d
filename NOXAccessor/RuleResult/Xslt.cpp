/*
 * Lets a reader fill a result tree by names alone: each class lists its child elements and
 * attributes, describes a child through a prototype object and takes what was read through its
 * setters. Values go into elements and elements into the result, each appended to its parent's
 * list in the order the setters are called. A name that a class does not know gives false and
 * leaves the object as it was.
 */
#include "NOXAccessor/RuleResult/Xslt.h"

#include "NOXAccessor/MultiArea/ReadChildObject.h"
#include "NOXAccessor/MultiArea/SerializedText.h"

using vordal::multiarea::TextToInt;

namespace {
constexpr wchar_t kResult[] = L"Result";
constexpr wchar_t kElement[] = L"element";
constexpr wchar_t kValue[] = L"value";
constexpr wchar_t kKey[] = L"key";
constexpr wchar_t kXsiType[] = L"xsi:type";
constexpr wchar_t kXValue[] = L"xValue";
constexpr wchar_t kYValue[] = L"yValue";
constexpr wchar_t kHeightValue[] = L"heightValue";
constexpr wchar_t kWidthValue[] = L"widthValue";
}  // namespace

// CTnsValue

int CTnsValue::GetProperties(CCustomList& list) { return list.GetCount(); }

// Adds to whatever the list already holds and returns the whole count: a list that comes in with 2
// names gives 8.
int CTnsValue::GetAttributes(CCustomList& list)
{
    for (const wchar_t* name : {kValue, kXsiType, kXValue, kYValue, kHeightValue, kWidthValue}) {
        list.AddTail(name);
    }
    return list.GetCount();
}

bool CTnsValue::GetPropertyValue(const std::wstring& /*name*/, CProperty& /*property*/) { return false; }

bool CTnsValue::SetPropertyValue(const std::wstring& /*name*/, CProperty& /*property*/) { return false; }

// One table from name to member for the getter and the setter, so both accept the same number
// attributes. Null for another name, which both turn into false.
int* CTnsValue::NumberMember(const std::wstring& name)
{
    if (name == kXValue) {
        return &m_x;
    }
    if (name == kYValue) {
        return &m_y;
    }
    if (name == kHeightValue) {
        return &m_height;
    }
    if (name == kWidthValue) {
        return &m_width;
    }
    return nullptr;
}

bool CTnsValue::GetAttributeValue(const std::wstring& name, CProperty& property)
{
    if (name == kValue) {
        property = m_value;
    } else if (name == kXsiType) {
        property = m_type;
    } else if (const int* number = NumberMember(name)) {
        property = *number;
    } else {
        return false;
    }
    return true;
}

bool CTnsValue::SetAttributeValue(const std::wstring& name, CProperty& property)
{
    const std::wstring text = property;
    // The value stays text whatever the type says; only the four number attributes are converted
    // to int.
    if (name == kValue) {
        m_value = text;
    } else if (name == kXsiType) {
        m_type = text;
    } else if (int* number = NumberMember(name)) {
        *number = TextToInt(text);
    } else {
        return false;
    }
    return true;
}

std::wstring& CTnsValue::GetNodeName()
{
    // Set again on each call because the caller gets a modifiable reference: a change made through
    // it does not outlast the next call.
    m_nodeName = kValue;
    return m_nodeName;
}

// CTnsElement

int CTnsElement::GetProperties(CCustomList& list)
{
    list.AddTail(kValue);
    return list.GetCount();
}

int CTnsElement::GetAttributes(CCustomList& list)
{
    list.AddTail(kKey);
    return list.GetCount();
}

bool CTnsElement::GetPropertyValue(const std::wstring& name, CProperty& property)
{
    if (name != kValue) {
        return false;
    }
    // The prototype only describes the kind of child; it is not an entry of m_valueList.
    DescribeObjectProperty(property, m_valuePrototype);
    return true;
}

bool CTnsElement::SetPropertyValue(const std::wstring& name, CProperty& property)
{
    if (name != kValue) {
        return false;
    }
    // Appends a copy, so repeated value elements add up instead of replacing one another.
    return TakeChildObject<CTnsValue>(property, [this](const CTnsValue& read) { m_valueList.AppendCopy(read); });
}

bool CTnsElement::GetAttributeValue(const std::wstring& name, CProperty& property)
{
    if (name != kKey) {
        return false;
    }
    property = m_key;
    return true;
}

bool CTnsElement::SetAttributeValue(const std::wstring& name, CProperty& property)
{
    if (name != kKey) {
        return false;
    }
    // The cast picks the string conversion; a plain assignment would also have the string's other
    // assignment operators to choose from.
    m_key = static_cast<std::wstring>(property);
    return true;
}

std::wstring& CTnsElement::GetNodeName()
{
    m_nodeName = kElement;
    return m_nodeName;
}

// CTnsResult

int CTnsResult::GetProperties(CCustomList& list)
{
    list.AddTail(kElement);
    return list.GetCount();
}

int CTnsResult::GetAttributes(CCustomList& list) { return list.GetCount(); }

bool CTnsResult::GetPropertyValue(const std::wstring& name, CProperty& property)
{
    if (name != kElement) {
        return false;
    }
    DescribeObjectProperty(property, m_elementPrototype);
    return true;
}

bool CTnsResult::SetPropertyValue(const std::wstring& name, CProperty& property)
{
    if (name != kElement) {
        return false;
    }
    // Keys are not compared here: two elements with the same key both stay in the list.
    return TakeChildObject<CTnsElement>(property,
                                        [this](const CTnsElement& read) { m_elementList.AppendCopy(read); });
}

bool CTnsResult::GetAttributeValue(const std::wstring& /*name*/, CProperty& /*property*/) { return false; }

bool CTnsResult::SetAttributeValue(const std::wstring& /*name*/, CProperty& /*property*/) { return false; }

std::wstring& CTnsResult::GetNodeName()
{
    m_nodeName = kResult;
    return m_nodeName;
}
