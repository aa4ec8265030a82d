/*
 * Keeps the grid of a group as six integers that are written by property name and read through
 * const getters. The table of member pointers is shared by all objects, while the values belong to
 * each one.
 */
#pragma once
// "wexo:areaInfo": the area grid of a group.
#include <string>

#include "NOXAccessor/MultiArea/SerializableObject.h"

class CWexoAreaInfo : public CSerializableObject<CWexoAreaInfo> {
public:
    CWexoAreaInfo() = default;
    CWexoAreaInfo(const CWexoAreaInfo&) = default;
    CWexoAreaInfo& operator=(const CWexoAreaInfo&) = default;
    ~CWexoAreaInfo() override = default;

    int GetProperties(CCustomList& list) override;
    int GetAttributes(CCustomList& list) override;
    bool GetPropertyValue(const std::wstring& name, CProperty& property) override;
    bool GetAttributeValue(const std::wstring& name, CProperty& property) override;
    bool SetPropertyValue(const std::wstring& name, CProperty& property) override;
    bool SetAttributeValue(const std::wstring& name, CProperty& property) override;
    std::wstring& GetNodeName() override;

    int getNumOfXareas() const { return m_numOfXAreas; }
    int getNumOfYareas() const { return m_numOfYAreas; }
    int getArealeft() const { return m_areaLeft; }
    int getAreaTop() const { return m_areaTop; }
    int getAreaWidth() const { return m_areaWidth; }
    int getAreaHeight() const { return m_areaHeight; }

private:
    // Property names in reading order, with the member each fills.
    struct PropertyBinding {
        const wchar_t* name;
        int CWexoAreaInfo::*member;
    };
    // The bound must match the number of rows in the definition: a missing row would leave a null
    // name for the lookup to compare with.
    static const PropertyBinding kPropertyBindings[6];

    // Null for an unknown name; otherwise a pointer into this object, valid only as long as the
    // object lives.
    int* PropertyMember(const std::wstring& name);

    // All six start at 0, so a property absent from the document reads as 0.
    int m_numOfXAreas = 0;
    int m_numOfYAreas = 0;
    int m_areaLeft = 0;
    int m_areaTop = 0;
    int m_areaWidth = 0;
    int m_areaHeight = 0;
    std::wstring m_nodeName;
};
