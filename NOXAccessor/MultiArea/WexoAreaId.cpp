/*
 * Connects the members of an area to their names in the document. The listing methods announce the
 * names, and the get and set methods compare against the same constants, prefix included, so a
 * name added to one side needs adding to the other. An unknown name gives false and changes
 * nothing.
 */
#include "NOXAccessor/MultiArea/WexoAreaId.h"

#include "NOXAccessor/MultiArea/SerializedText.h"

using vordal::multiarea::TextToInt;

namespace {
constexpr wchar_t kNodeName[] = L"wexo:area";
constexpr wchar_t kProtocolId[] = L"wexo:protocolId";
constexpr wchar_t kImage[] = L"wexo:image";
constexpr wchar_t kXIndex[] = L"wexo:xIndex";
constexpr wchar_t kYIndex[] = L"wexo:yIndex";
constexpr wchar_t kId[] = L"id";
}  // namespace

int CWexoAreaId::GetProperties(CCustomList& list)
{
    for (const wchar_t* name : {kProtocolId, kImage, kXIndex, kYIndex}) {
        list.AddTail(name);
    }
    // This is the size of the whole list, so entries the caller already had in it are counted too.
    return list.GetCount();
}

int CWexoAreaId::GetAttributes(CCustomList& list)
{
    list.AddTail(kId);
    return list.GetCount();
}

bool CWexoAreaId::GetPropertyValue(const std::wstring& name, CProperty& property)
{
    if (name == kProtocolId) {
        property = m_protocolId;
    } else if (name == kImage) {
        property = m_image;
    } else if (name == kXIndex) {
        property = m_xIndex;
    } else if (name == kYIndex) {
        property = m_yIndex;
    } else {
        return false;
    }
    return true;
}

bool CWexoAreaId::SetPropertyValue(const std::wstring& name, CProperty& property)
{
    if (name == kProtocolId) {
        m_protocolId = property;
    } else if (name == kImage) {
        m_image = property;
    } else if (name == kXIndex) {
        // Text without a leading number stores 0 and the result is still true; true means that the
        // name was known.
        m_xIndex = TextToInt(property);
    } else if (name == kYIndex) {
        m_yIndex = TextToInt(property);
    } else {
        return false;
    }
    return true;
}

bool CWexoAreaId::GetAttributeValue(const std::wstring& name, CProperty& property)
{
    if (name != kId) {
        return false;
    }
    property = m_id;
    return true;
}

bool CWexoAreaId::SetAttributeValue(const std::wstring& name, CProperty& property)
{
    if (name != kId) {
        return false;
    }
    m_id = property;
    return true;
}

std::wstring& CWexoAreaId::GetNodeName()
{
    // Set anew on each call, because the caller gets a changeable reference to the member.
    m_nodeName = kNodeName;
    return m_nodeName;
}
