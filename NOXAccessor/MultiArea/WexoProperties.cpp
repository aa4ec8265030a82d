/*
 * Represents the document root for reading: groups are collected into a list, the stage is a
 * single object and the version a text. Each group or stage arrives as a finished child object and
 * is copied in by a callback.
 */
#include "NOXAccessor/MultiArea/WexoProperties.h"

#include "NOXAccessor/MultiArea/ReadChildObject.h"

namespace {
constexpr wchar_t kNodeName[] = L"wexo:properties";
constexpr wchar_t kGroup[] = L"wexo:group";
constexpr wchar_t kStage[] = L"wexo:stage";
constexpr wchar_t kVersion[] = L"version";
}  // namespace

int CWexoProperties::GetProperties(CCustomList& list)
{
    // Only these two children are known here. Others that CTav2InfoWriter puts under the root,
    // such as the cycle, are not listed and get false from the methods below.
    list.AddTail(kGroup);
    list.AddTail(kStage);
    return list.GetCount();
}

int CWexoProperties::GetAttributes(CCustomList& list)
{
    list.AddTail(kVersion);
    return list.GetCount();
}

bool CWexoProperties::GetPropertyValue(const std::wstring& name, CProperty& property)
{
    if (name == kGroup) {
        DescribeListProperty(property, m_groupPrototype, m_groupList.List());
        return true;
    }
    if (name == kStage) {
        DescribeObjectProperty(property, m_stage);
        return true;
    }
    return false;
}

bool CWexoProperties::SetPropertyValue(const std::wstring& name, CProperty& property)
{
    if (name == kGroup) {
        // Every group read adds an entry, and copying it also copies its areas.
        return TakeChildObject<CWexoGroup>(property,
                                           [this](const CWexoGroup& read) { m_groupList.AppendCopy(read); });
    }
    if (name == kStage) {
        // The stage is assigned, so a later one replaces an earlier one.
        return TakeChildObject<CWexoStage>(property, [this](const CWexoStage& read) { m_stage = read; });
    }
    return false;
}

bool CWexoProperties::GetAttributeValue(const std::wstring& name, CProperty& property)
{
    if (name != kVersion) {
        return false;
    }
    property = m_version;
    return true;
}

bool CWexoProperties::SetAttributeValue(const std::wstring& name, CProperty& property)
{
    // Of the root's attributes just the version is kept; "platformVersion" and "id" give false.
    if (name != kVersion) {
        return false;
    }
    m_version = static_cast<std::wstring>(property);
    return true;
}

std::wstring& CWexoProperties::GetNodeName()
{
    m_nodeName = kNodeName;
    return m_nodeName;
}
