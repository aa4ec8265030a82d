/*
 * Maps a region's shape, coordinates and type attribute to and from the reader's named properties.
 * Shape text is kept as a code and turned back through ShapeToString; each coordinates object is
 * copied into an owned list.
 */
#include "NOXAccessor/MultiArea/MarkerRegionInfo.h"

#include <iterator>

#include "NOXAccessor/MultiArea/ReadChildObject.h"

// The order must match MarkerShape, since the code is the index: entry 5 is "Rectangle", as is
// MARKER_SHAPE_RECTANGLE.
const wchar_t* const ShapeToString[13] = {
    L"None",    L"Point",      L"Line",       L"Polyline",  L"FreeLine", L"Rectangle", L"Ellipse",
    L"Polygon", L"FreeRegion", L"MultiPoint", L"MultiLine", L"Cube",     L"Sphere",
};

namespace {
constexpr wchar_t kNodeName[] = L"marker:regionInfo";
constexpr wchar_t kShape[] = L"marker:shape";
constexpr wchar_t kCoordinates[] = L"marker:coordinates";
constexpr wchar_t kXsiType[] = L"xsi:type";
}  // namespace

int CMarkerRegionInfo::stringToEnum(const std::wstring& text)
{
    // Texts of older writers that name a shape with a space.
    struct Alias {
        const wchar_t* text;
        int code;
    };
    static constexpr Alias kAliases[] = {
        {L"Free Line", MARKER_SHAPE_FREE_LINE},
        {L"Free Region", MARKER_SHAPE_FREE_REGION},
    };
    // "Free Line" matches no entry here, then the alias table gives 4, which is reported back as
    // "FreeLine".
    for (int code = 0; code < static_cast<int>(std::size(ShapeToString)); ++code) {
        if (text == ShapeToString[code]) {
            return code;
        }
    }
    for (const Alias& alias : kAliases) {
        if (text == alias.text) {
            return alias.code;
        }
    }
    return MARKER_SHAPE_NONE;
}

int CMarkerRegionInfo::GetProperties(CCustomList& list)
{
    list.AddTail(kShape);
    list.AddTail(kCoordinates);
    return list.GetCount();
}

int CMarkerRegionInfo::GetAttributes(CCustomList& list)
{
    list.AddTail(kXsiType);
    return list.GetCount();
}

bool CMarkerRegionInfo::GetPropertyValue(const std::wstring& name, CProperty& property)
{
    if (name == kShape) {
        // The index stays within the table because m_shape is only set from stringToEnum, which
        // returns 0 to 12.
        property = std::wstring(ShapeToString[m_shape]);
        return true;
    }
    if (name == kCoordinates) {
        // A reading caller gets the prototype to create children from; a serializing one gets the
        // list itself.
        DescribeListProperty(property, m_coordinatesPrototype, m_coordinatesList.List());
        return true;
    }
    return false;
}

bool CMarkerRegionInfo::SetPropertyValue(const std::wstring& name, CProperty& property)
{
    if (name == kShape) {
        // Unknown text is still accepted and stored as MARKER_SHAPE_NONE.
        m_shape = stringToEnum(property);
        return true;
    }
    if (name == kCoordinates) {
        // The reader's object is destroyed after the callback, so a copy must be kept. Repeated
        // elements add further entries rather than replacing the first.
        return TakeChildObject<CMarkerCoordinates>(property, [this](const CMarkerCoordinates& read) {
            m_coordinatesList.AppendCopy(read);
        });
    }
    return false;
}

bool CMarkerRegionInfo::GetAttributeValue(const std::wstring& name, CProperty& property)
{
    if (name != kXsiType) {
        return false;
    }
    property = m_type;
    return true;
}

bool CMarkerRegionInfo::SetAttributeValue(const std::wstring& name, CProperty& property)
{
    if (name != kXsiType) {
        return false;
    }
    m_type = static_cast<std::wstring>(property);
    return true;
}

std::wstring& CMarkerRegionInfo::GetNodeName()
{
    m_nodeName = kNodeName;
    return m_nodeName;
}
