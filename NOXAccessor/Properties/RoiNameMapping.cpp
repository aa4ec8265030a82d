/*
 * Translates stored ROI type and shape names into the interface's names with two constant tables.
 * The property key decides whether to translate at all and the parameter name picks the table;
 * null tells the caller to keep the stored name.
 */
#include "NOXAccessor/Properties/RoiNameMapping.h"

#include <cwchar>

namespace {

struct NameRow {
    const wchar_t* stored;
    const wchar_t* handedOut;
};

// Several stored types share one interface name, so "CLIP" cannot be mapped back to a single type.
constexpr NameRow kTypeNames[] = {
    {L"RectangleROI", L"CLIP"},         {L"EllipseROI", L"CLIP"},          {L"PolygonROI", L"CLIP"},
    {L"FreeRegionROI", L"CLIP"},        {L"LineROI", L"LINE"},             {L"FreeLineROI", L"LINE"},
    {L"PolylineROI", L"LINE"},          {L"PointROI", L"POINT"},           {L"CLVGyrandoROI", L"CLV_GYRANDO"},
    {L"CAVGyrandoROI", L"CAV_GYRANDO"}, {L"MultiPointROI", L"MULTI_POINT"}, {L"MappingROI", L"MAPPING"},
};

// "Rectangle" becomes "POLYGON", which agrees with its data going out as four corner points.
constexpr NameRow kShapeNames[] = {
    {L"Free Region", L"POLYGON"}, {L"Polygon", L"POLYGON"}, {L"Rectangle", L"POLYGON"},
    {L"Ellipse", L"ELLIPSE"},     {L"Line", L"LINE"},       {L"Free Line", L"LINE"},
    {L"Polyline", L"LINE"},       {L"Point", L"POINT"},     {L"MultiPoint", L"POINT"},
};

// Annotations keep their stored names.
constexpr const wchar_t* kMappedKeys[] = {L"AnalysisROIInfo", L"ImagingROIInfo", L"StimulationROIInfo"};

// N comes from the array itself, so rows can be added without changing a count. Matching is exact,
// including case and spaces.
template <size_t N>
const wchar_t* Lookup(const NameRow (&rows)[N], const wchar_t* stored)
{
    for (const NameRow& row : rows) {
        if (std::wcscmp(row.stored, stored) == 0) {
            return row.handedOut;
        }
    }
    return nullptr;
}

}  // namespace

const wchar_t* MapRoiNameForInterface(const std::wstring& propertyKey, const std::wstring& parameterName,
                                      const wchar_t* storedName)
{
    if (storedName == nullptr) {
        return nullptr;
    }
    bool mappedKey = false;
    for (const wchar_t* key : kMappedKeys) {
        mappedKey = mappedKey || propertyKey == key;
    }
    if (!mappedKey) {
        return nullptr;
    }
    if (parameterName == L"type") {
        return Lookup(kTypeNames, storedName);
    }
    if (parameterName == L"shape") {
        return Lookup(kShapeNames, storedName);
    }
    return nullptr;
}
