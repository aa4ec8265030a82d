/*
 * Gathers the parts of a group: its texts and flags, one region, one grid and a list of areas that
 * it owns. Reading fills them by name through the overridden methods; other code uses the typed
 * accessors. The region, the grid and the area list are handed out as changeable references into
 * the group, so edits through them take effect directly and the references must not outlive the
 * group.
 */
#pragma once
// "wexo:group": one group of areas with its grid, areas and region.
#include <string>

#include "NOXAccessor/MultiArea/MarkerRegionInfo.h"
#include "NOXAccessor/MultiArea/OwnedObjectList.h"
#include "NOXAccessor/MultiArea/SerializableObject.h"
#include "NOXAccessor/MultiArea/WexoAreaId.h"
#include "NOXAccessor/MultiArea/WexoAreaInfo.h"

class CWexoGroup : public CSerializableObject<CWexoGroup> {
public:
    CWexoGroup() = default;
    // Copies carry every value and a copy of every area.
    CWexoGroup(const CWexoGroup&) = default;
    CWexoGroup& operator=(const CWexoGroup&) = default;
    ~CWexoGroup() override = default;

    int GetProperties(CCustomList& list) override;
    int GetAttributes(CCustomList& list) override;
    bool GetPropertyValue(const std::wstring& name, CProperty& property) override;
    bool GetAttributeValue(const std::wstring& name, CProperty& property) override;
    bool SetPropertyValue(const std::wstring& name, CProperty& property) override;
    bool SetAttributeValue(const std::wstring& name, CProperty& property) override;
    std::wstring& GetNodeName() override;

    CMarkerRegionInfo& getRegionInfo() { return m_regionInfo; }
    const std::wstring& getObjectId() const { return m_objectId; }
    void setObjectId(const std::wstring& objectId) { m_objectId = objectId; }
    const std::wstring& getXsiType() const { return m_type; }
    void setXsiType(const std::wstring& type) { m_type = type; }
    const std::wstring& getProtocolGroupId() const { return m_protocolGroupId; }
    void setProtocolGroupId(const std::wstring& id) { m_protocolGroupId = id; }
    const std::wstring& getTaskType() const { return m_taskType; }
    void setTaskType(const std::wstring& taskType) { m_taskType = taskType; }
    bool IsEnabled() const { return m_enable; }
    bool IsMapAcquisitionEnabled() const { return m_mapAcquisitionEnabled; }
    CWexoAreaInfo& getAreaInfo() { return m_areaInfo; }
    // The list still belongs to the group; entries added or removed through this reference change
    // what getNumOfAreas reports.
    CObjectList& getAreaIdList() { return m_areaList.List(); }
    int getNumOfAreas() const { return m_areaList.Count(); }
    // The intervals are not among the names in GetProperties or SetPropertyValue, so reading a
    // document leaves them alone; they hold 0 until a caller sets them.
    void setXinterval(int interval) { m_xInterval = interval; }
    void setYinterval(int interval) { m_yInterval = interval; }
    int getXinterval() const { return m_xInterval; }
    int getYinterval() const { return m_yInterval; }

private:
    CMarkerRegionInfo m_regionInfo;
    std::wstring m_type;
    std::wstring m_nodeName;
    std::wstring m_objectId;
    std::wstring m_protocolGroupId;
    std::wstring m_taskType;
    // Both flags start off, so a group whose document omits them counts as disabled.
    bool m_enable = false;
    bool m_mapAcquisitionEnabled = false;
    CWexoAreaInfo m_areaInfo;
    // Passed along when the area property is described; it is separate from the list and not
    // counted as an area.
    CWexoAreaId m_areaPrototype;
    COwnedObjectList<CWexoAreaId> m_areaList;
    int m_xInterval = 0;
    int m_yInterval = 0;
};
