/*
 * Reads and describes a group whose properties are of three kinds: plain values, single child
 * objects and a list of areas. Plain values are converted on the spot, while child objects pass
 * through TakeChildObject, whose callback copies the object read into the group. The region and
 * the grid are assigned, the areas appended, so the number of areas grows with each one read.
 * Names that are not known give false.
 */
#include "NOXAccessor/MultiArea/WexoGroup.h"

#include "NOXAccessor/MultiArea/ReadChildObject.h"
#include "NOXAccessor/MultiArea/SerializedText.h"

using vordal::multiarea::TextToFlag;

namespace {
constexpr wchar_t kNodeName[] = L"wexo:group";
constexpr wchar_t kProtocolGroupId[] = L"wexo:protocolGroupId";
constexpr wchar_t kTaskType[] = L"wexo:taskType";
constexpr wchar_t kEnable[] = L"wexo:enable";
constexpr wchar_t kMapAcquisitionEnabled[] = L"wexo:mapAcquisitionEnabled";
constexpr wchar_t kRegionInfo[] = L"marker:regionInfo";
constexpr wchar_t kAreaInfo[] = L"wexo:areaInfo";
constexpr wchar_t kArea[] = L"wexo:area";
constexpr wchar_t kXsiType[] = L"xsi:type";
constexpr wchar_t kObjectId[] = L"objectId";
}  // namespace

int CWexoGroup::GetProperties(CCustomList& list)
{
    // Each name here has a branch in both GetPropertyValue and SetPropertyValue; a name added only
    // here would be announced and then refused.
    for (const wchar_t* name :
         {kProtocolGroupId, kTaskType, kEnable, kMapAcquisitionEnabled, kRegionInfo, kAreaInfo, kArea}) {
        list.AddTail(name);
    }
    return list.GetCount();
}

int CWexoGroup::GetAttributes(CCustomList& list)
{
    list.AddTail(kXsiType);
    list.AddTail(kObjectId);
    return list.GetCount();
}

bool CWexoGroup::GetPropertyValue(const std::wstring& name, CProperty& property)
{
    if (name == kProtocolGroupId) {
        property = m_protocolGroupId;
    } else if (name == kTaskType) {
        property = m_taskType;
    } else if (name == kEnable) {
        property = m_enable;
    } else if (name == kMapAcquisitionEnabled) {
        property = m_mapAcquisitionEnabled;
    } else if (name == kRegionInfo) {
        // A child object is described through the member itself, not converted to text like the
        // values above.
        DescribeObjectProperty(property, m_regionInfo);
    } else if (name == kAreaInfo) {
        DescribeObjectProperty(property, m_areaInfo);
    } else if (name == kArea) {
        // A list needs two things: a prototype area, which is not itself an entry, and the list of
        // the areas held so far.
        DescribeListProperty(property, m_areaPrototype, m_areaList.List());
    } else {
        return false;
    }
    return true;
}

bool CWexoGroup::SetPropertyValue(const std::wstring& name, CProperty& property)
{
    if (name == kProtocolGroupId) {
        m_protocolGroupId = static_cast<std::wstring>(property);
    } else if (name == kTaskType) {
        m_taskType = static_cast<std::wstring>(property);
    } else if (name == kEnable) {
        // Only "true" in any letter case switches the flag on: "TRUE" does, while "1" or an empty
        // text stores false. The call succeeds either way.
        m_enable = TextToFlag(property);
    } else if (name == kMapAcquisitionEnabled) {
        m_mapAcquisitionEnabled = TextToFlag(property);
    } else if (name == kRegionInfo) {
        // The result is that of TakeChildObject, so a known name can still give false. A second
        // region read would overwrite the first.
        return TakeChildObject<CMarkerRegionInfo>(
            property, [this](const CMarkerRegionInfo& read) { m_regionInfo = read; });
    } else if (name == kAreaInfo) {
        return TakeChildObject<CWexoAreaInfo>(property,
                                              [this](const CWexoAreaInfo& read) { m_areaInfo = read; });
    } else if (name == kArea) {
        // Appending instead of assigning keeps every area: three area elements taken in turn leave
        // three entries. The list gets a copy, so it does not depend on the object read.
        return TakeChildObject<CWexoAreaId>(property,
                                            [this](const CWexoAreaId& read) { m_areaList.AppendCopy(read); });
    } else {
        return false;
    }
    return true;
}

bool CWexoGroup::GetAttributeValue(const std::wstring& name, CProperty& property)
{
    if (name == kXsiType) {
        property = m_type;
    } else if (name == kObjectId) {
        property = m_objectId;
    } else {
        return false;
    }
    return true;
}

bool CWexoGroup::SetAttributeValue(const std::wstring& name, CProperty& property)
{
    if (name == kXsiType) {
        m_type = static_cast<std::wstring>(property);
    } else if (name == kObjectId) {
        m_objectId = static_cast<std::wstring>(property);
    } else {
        return false;
    }
    return true;
}

std::wstring& CWexoGroup::GetNodeName()
{
    // Restored on each call, so a change made through the returned reference does not last beyond
    // the next one.
    m_nodeName = kNodeName;
    return m_nodeName;
}
