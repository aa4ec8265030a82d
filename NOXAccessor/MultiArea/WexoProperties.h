#pragma once
// "wexo:properties": the root of a multi-area information document as read
// back: the stage and the groups. Destroying the root destroys the tree.
#include <string>

#include "NOXAccessor/MultiArea/OwnedObjectList.h"
#include "NOXAccessor/MultiArea/SerializableObject.h"
#include "NOXAccessor/MultiArea/WexoGroup.h"
#include "NOXAccessor/MultiArea/WexoStage.h"

class CWexoProperties : public CSerializableObject<CWexoProperties> {
public:
    CWexoProperties() = default;
    // The root is handled by pointer and never copied.
    CWexoProperties(const CWexoProperties&) = delete;
    CWexoProperties& operator=(const CWexoProperties&) = delete;
    ~CWexoProperties() override = default;

    int GetProperties(CCustomList& list) override;
    int GetAttributes(CCustomList& list) override;
    bool GetPropertyValue(const std::wstring& name, CProperty& property) override;
    bool GetAttributeValue(const std::wstring& name, CProperty& property) override;
    bool SetPropertyValue(const std::wstring& name, CProperty& property) override;
    bool SetAttributeValue(const std::wstring& name, CProperty& property) override;
    std::wstring& GetNodeName() override;

    const std::wstring& getVersion() const { return m_version; }
    void setVersion(const std::wstring& version) { m_version = version; }
    // The number of groups.
    int getElement() const { return m_groupList.Count(); }
    CObjectList& getGroupList() { return m_groupList.List(); }
    CWexoStage& getStage() { return m_stage; }

private:
    std::wstring m_version;
    CWexoGroup m_groupPrototype;
    COwnedObjectList<CWexoGroup> m_groupList;
    CWexoStage m_stage;
    std::wstring m_nodeName;
};
