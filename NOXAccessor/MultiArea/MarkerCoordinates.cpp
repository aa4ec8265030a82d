/*
 * Exposes the four integers of a rectangle to the reader as XML attributes, with no child
 * properties. One table pairs each attribute name with its member; listing, getting and setting
 * all go through it, so they cannot disagree on the names.
 */
#include "NOXAccessor/MultiArea/MarkerCoordinates.h"

#include "NOXAccessor/MultiArea/SerializedText.h"

namespace {
constexpr wchar_t kNodeName[] = L"marker:coordinates";
}  // namespace

// A new attribute needs a row here and a larger array size in the header.
const CMarkerCoordinates::AttributeBinding CMarkerCoordinates::kAttributeBindings[4] = {
    {L"x", &CMarkerCoordinates::m_x},
    {L"y", &CMarkerCoordinates::m_y},
    {L"width", &CMarkerCoordinates::m_width},
    {L"height", &CMarkerCoordinates::m_height},
};

// Adds nothing, so the count returned is whatever the list already held.
int CMarkerCoordinates::GetProperties(CCustomList& list) { return list.GetCount(); }

int CMarkerCoordinates::GetAttributes(CCustomList& list)
{
    for (const AttributeBinding& binding : kAttributeBindings) {
        list.AddTail(binding.name);
    }
    return list.GetCount();
}

bool CMarkerCoordinates::GetPropertyValue(const std::wstring& /*name*/, CProperty& /*property*/) { return false; }

bool CMarkerCoordinates::SetPropertyValue(const std::wstring& /*name*/, CProperty& /*property*/) { return false; }

int* CMarkerCoordinates::AttributeMember(const std::wstring& name)
{
    for (const AttributeBinding& binding : kAttributeBindings) {
        if (name == binding.name) {
            // Applies the row's member pointer to this object, so "width" yields the address of
            // m_width.
            return &(this->*binding.member);
        }
    }
    return nullptr;
}

bool CMarkerCoordinates::GetAttributeValue(const std::wstring& name, CProperty& property)
{
    const int* member = AttributeMember(name);
    if (member == nullptr) {
        return false;
    }
    property = *member;
    return true;
}

bool CMarkerCoordinates::SetAttributeValue(const std::wstring& name, CProperty& property)
{
    int* member = AttributeMember(name);
    if (member == nullptr) {
        return false;
    }
    *member = vordal::multiarea::TextToInt(property);
    return true;
}

std::wstring& CMarkerCoordinates::GetNodeName()
{
    // Set again on each call, so a change made through the returned reference does not last.
    m_nodeName = kNodeName;
    return m_nodeName;
}
