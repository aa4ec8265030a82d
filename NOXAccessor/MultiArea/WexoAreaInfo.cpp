/*
 * Serves six whole-number properties from one table that pairs each name with a member pointer.
 * Listing walks the table, and reading and writing both find their member through PropertyMember,
 * so a new property needs a table row and no further branch.
 */
#include "NOXAccessor/MultiArea/WexoAreaInfo.h"

#include "NOXAccessor/MultiArea/SerializedText.h"

namespace {
constexpr wchar_t kNodeName[] = L"wexo:areaInfo";
}  // namespace

// The row order is the order in which GetProperties lists the names.
const CWexoAreaInfo::PropertyBinding CWexoAreaInfo::kPropertyBindings[6] = {
    {L"wexo:numOfXAreas", &CWexoAreaInfo::m_numOfXAreas}, {L"wexo:numOfYAreas", &CWexoAreaInfo::m_numOfYAreas},
    {L"wexo:areaLeft", &CWexoAreaInfo::m_areaLeft},       {L"wexo:areaTop", &CWexoAreaInfo::m_areaTop},
    {L"wexo:areaWidth", &CWexoAreaInfo::m_areaWidth},     {L"wexo:areaHeight", &CWexoAreaInfo::m_areaHeight},
};

int* CWexoAreaInfo::PropertyMember(const std::wstring& name)
{
    for (const PropertyBinding& binding : kPropertyBindings) {
        if (name == binding.name) {
            // Applies the row's member pointer to this object: "wexo:areaTop" yields the address
            // of its m_areaTop, through which SetPropertyValue writes.
            return &(this->*binding.member);
        }
    }
    return nullptr;
}

int CWexoAreaInfo::GetProperties(CCustomList& list)
{
    for (const PropertyBinding& binding : kPropertyBindings) {
        list.AddTail(binding.name);
    }
    return list.GetCount();
}

// The element has no attributes, so the list stays as it came and its present size is returned.
int CWexoAreaInfo::GetAttributes(CCustomList& list) { return list.GetCount(); }

bool CWexoAreaInfo::GetPropertyValue(const std::wstring& name, CProperty& property)
{
    const int* member = PropertyMember(name);
    if (member == nullptr) {
        return false;
    }
    property = *member;
    return true;
}

bool CWexoAreaInfo::SetPropertyValue(const std::wstring& name, CProperty& property)
{
    int* member = PropertyMember(name);
    if (member == nullptr) {
        return false;
    }
    *member = vordal::multiarea::TextToInt(property);
    return true;
}

bool CWexoAreaInfo::GetAttributeValue(const std::wstring& /*name*/, CProperty& /*property*/) { return false; }

bool CWexoAreaInfo::SetAttributeValue(const std::wstring& /*name*/, CProperty& /*property*/) { return false; }

std::wstring& CWexoAreaInfo::GetNodeName()
{
    m_nodeName = kNodeName;
    return m_nodeName;
}
