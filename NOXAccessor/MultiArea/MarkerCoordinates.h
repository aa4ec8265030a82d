/*
 * Declares a rectangle that is filled attribute by attribute by name and then read through plain
 * getters. The base class makes each object a factory for further ones.
 */
#pragma once
// "marker:coordinates": the rectangle of a group's region.
#include <string>

#include "NOXAccessor/MultiArea/SerializableObject.h"

// Copying is memberwise, which is enough as the object owns no pointers.
class CMarkerCoordinates : public CSerializableObject<CMarkerCoordinates> {
public:
    CMarkerCoordinates() = default;
    CMarkerCoordinates(const CMarkerCoordinates&) = default;
    CMarkerCoordinates& operator=(const CMarkerCoordinates&) = default;
    ~CMarkerCoordinates() override = default;

    int GetProperties(CCustomList& list) override;
    int GetAttributes(CCustomList& list) override;
    bool GetPropertyValue(const std::wstring& name, CProperty& property) override;
    bool GetAttributeValue(const std::wstring& name, CProperty& property) override;
    bool SetPropertyValue(const std::wstring& name, CProperty& property) override;
    bool SetAttributeValue(const std::wstring& name, CProperty& property) override;
    std::wstring& GetNodeName() override;

    int getX() const { return m_x; }
    int getY() const { return m_y; }
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }

private:
    // Attribute names in reading order, with the member each fills.
    struct AttributeBinding {
        const wchar_t* name;
        int CMarkerCoordinates::*member;
    };
    // Shared by all objects: it holds pointers to members, not addresses inside one object.
    static const AttributeBinding kAttributeBindings[4];

    // Null for an unknown name, which the attribute getter and setter report as false.
    int* AttributeMember(const std::wstring& name);

    // An attribute that is never set leaves its member at 0.
    int m_x = 0;
    int m_y = 0;
    int m_width = 0;
    int m_height = 0;
    std::wstring m_nodeName;
};
