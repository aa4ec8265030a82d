/*
 * Three classes nest to hold the document, and each can be copied as a whole. The reader works
 * through the overridden methods that take names, while users of the finished tree call the inline
 * getters and walk the lists. A parent keeps a prototype of its child apart from the list of
 * children actually read. Pointers and list references handed out point into the object and must
 * not outlive it.
 */
#pragma once
// What a property-rule stylesheet answers, read back from its result
// document: a "Result" holding one "element" per parameter (attribute "key"),
// each holding its typed "value"s.
#include <string>

#include "NOXAccessor/MultiArea/OwnedObjectList.h"
#include "NOXAccessor/MultiArea/SerializableObject.h"

// One "value": its type ("StringValue", "IntValue", "DoubleValue",
// "PointValue", "RectValue"), its text and the numbers of points and rectangles.
class CTnsValue : public CSerializableObject<CTnsValue> {
public:
    // Parents store children by copying them, so a member added here must copy correctly with the
    // default copy.
    CTnsValue() = default;
    CTnsValue(const CTnsValue&) = default;
    CTnsValue& operator=(const CTnsValue&) = default;
    ~CTnsValue() override = default;

    int GetProperties(CCustomList& list) override;
    int GetAttributes(CCustomList& list) override;
    bool GetPropertyValue(const std::wstring& name, CProperty& property) override;
    bool GetAttributeValue(const std::wstring& name, CProperty& property) override;
    bool SetPropertyValue(const std::wstring& name, CProperty& property) override;
    bool SetAttributeValue(const std::wstring& name, CProperty& property) override;
    std::wstring& GetNodeName() override;

    // Points into m_value: it holds only until the value is set again or the object goes, while
    // getXsiType gives a copy.
    const wchar_t* getValue() const { return m_value.c_str(); }
    std::wstring getXsiType() const { return m_type; }
    int getWidthValue() const { return m_width; }
    int getHeightValue() const { return m_height; }
    int getXvalue() const { return m_x; }
    int getYvalue() const { return m_y; }

private:
    // Null unless the name is one of the four number attributes; the pointer leads to the member
    // itself, so writing through it changes this value.
    int* NumberMember(const std::wstring& name);

    // Exists so that GetNodeName can return a reference; empty until that is first called.
    std::wstring m_nodeName;
    std::wstring m_value;
    // Kept as read, without a check against the known types; empty when the attribute was absent.
    std::wstring m_type;
    // The numbers stay 0 when their attributes are absent, so a missing xValue looks the same as
    // "0".
    int m_width = 0;
    int m_height = 0;
    int m_x = 0;
    int m_y = 0;
};

// One "element": a parameter's key and its values in document order.
class CTnsElement : public CSerializableObject<CTnsElement> {
public:
    CTnsElement() = default;
    CTnsElement(const CTnsElement&) = default;
    CTnsElement& operator=(const CTnsElement&) = default;
    ~CTnsElement() override = default;

    int GetProperties(CCustomList& list) override;
    int GetAttributes(CCustomList& list) override;
    bool GetPropertyValue(const std::wstring& name, CProperty& property) override;
    bool GetAttributeValue(const std::wstring& name, CProperty& property) override;
    bool SetPropertyValue(const std::wstring& name, CProperty& property) override;
    bool SetAttributeValue(const std::wstring& name, CProperty& property) override;
    std::wstring& GetNodeName() override;

    const wchar_t* getKey() const { return m_key.c_str(); }
    // The element's own list, not a copy.
    CObjectList& getTnsValueList() { return m_valueList.List(); }

private:
    std::wstring m_nodeName;
    std::wstring m_key;
    // Only shown to the reader as the kind of child to expect; the values read go into
    // m_valueList.
    CTnsValue m_valuePrototype;
    COwnedObjectList<CTnsValue> m_valueList;
};

// The result document: its parameters in document order.
class CTnsResult : public CSerializableObject<CTnsResult> {
public:
    CTnsResult() = default;
    CTnsResult(const CTnsResult&) = default;
    CTnsResult& operator=(const CTnsResult&) = default;
    ~CTnsResult() override = default;

    int GetProperties(CCustomList& list) override;
    int GetAttributes(CCustomList& list) override;
    bool GetPropertyValue(const std::wstring& name, CProperty& property) override;
    bool GetAttributeValue(const std::wstring& name, CProperty& property) override;
    bool SetPropertyValue(const std::wstring& name, CProperty& property) override;
    bool SetAttributeValue(const std::wstring& name, CProperty& property) override;
    std::wstring& GetNodeName() override;

    CObjectList& getTnsElementList() { return m_elementList.List(); }

private:
    std::wstring m_nodeName;
    CTnsElement m_elementPrototype;
    // Grows by one copy for each element that SetPropertyValue takes.
    COwnedObjectList<CTnsElement> m_elementList;
};
