/*
 * Offers the stage to the serializer by name: one property, the overlap, and no attributes.
 * GetProperties announces the name, and the matching get and set calls answer true for it and
 * false for another name. A property added to the list therefore needs a branch in both.
 */
#include "NOXAccessor/MultiArea/WexoStage.h"

#include "NOXAccessor/MultiArea/SerializedText.h"

namespace {
constexpr wchar_t kNodeName[] = L"wexo:stage";
constexpr wchar_t kOverlap[] = L"wexo:overlap";
}  // namespace

int CWexoStage::GetProperties(CCustomList& list)
{
    list.AddTail(kOverlap);
    return list.GetCount();
}

int CWexoStage::GetAttributes(CCustomList& list) { return list.GetCount(); }

bool CWexoStage::GetPropertyValue(const std::wstring& name, CProperty& property)
{
    if (name != kOverlap) {
        return false;
    }
    property = m_overlap;
    return true;
}

bool CWexoStage::SetPropertyValue(const std::wstring& name, CProperty& property)
{
    if (name != kOverlap) {
        return false;
    }
    m_overlap = vordal::multiarea::TextToInt(property);
    return true;
}

bool CWexoStage::GetAttributeValue(const std::wstring& /*name*/, CProperty& /*property*/) { return false; }

bool CWexoStage::SetAttributeValue(const std::wstring& /*name*/, CProperty& /*property*/) { return false; }

std::wstring& CWexoStage::GetNodeName()
{
    // Assigned on each call, since the caller gets a writable reference to the member.
    m_nodeName = kNodeName;
    return m_nodeName;
}
