// Gathering of the three parts of a region edit ("type", "shape", "data")
// on its property handle, and the names the file uses for the region.
#include <cstdint>
#include <cwchar>
#include <string>

#include "NOXAccessor/Edits/EditSteps.h"
#include "NOXAccessor/Properties/ValueReaders.h"

namespace {

constexpr wchar_t kTypeName[] = L"type";
constexpr wchar_t kShapeName[] = L"shape";
constexpr wchar_t kDataName[] = L"data";
constexpr wchar_t kPropertyName[] = L"propertyName";
constexpr wchar_t kWholeRegion[] = L"roiData";
constexpr int32_t kPartsOfARegion = 3;
constexpr int32_t kRectangleCorners = 4;
constexpr int32_t kLineEnds = 2;

// The interface's type and shape, whether the count and corners decide, and
// the file's names.
struct RegionNames {
    const wchar_t* type;
    const wchar_t* shape;
    const wchar_t* fileType;
    const wchar_t* fileShape;
};

// Both strings of a row must match exactly, so an ELLIPSE gets its file type from the type it
// comes with. The CLIP polygon and the LINE are missing here because their names also depend on
// the points; FileNames settles them before it searches this table.
constexpr RegionNames kRegionNames[] = {
    {L"CLIP", L"ELLIPSE", L"EllipseROI", L"Ellipse"},
    {L"POINT", L"POINT", L"PointROI", L"Point"},
    {L"CLV_GYRANDO", L"ELLIPSE", L"CLVGyrandoROI", L"Ellipse"},
    {L"CAV_GYRANDO", L"ELLIPSE", L"CAVGyrandoROI", L"Ellipse"},
    {L"MULTI_POINT", L"POINT", L"MultiPointROI", L"MultiPoint"},
    {L"MAPPING", L"POLYGON", L"MappingROI", L"Rectangle"},
};

// Four corner points whose opposite sides have equal offsets. Compared in
// 64 bits: the differences of 32-bit coordinates cannot overflow there.
bool IsRectangle(const std::vector<AC_VALUE>& points)
{
    // The size check comes first because the lambdas below index points 0 to 3 unchecked.
    if (points.size() != kRectangleCorners) {
        return false;
    }
    for (const AC_VALUE& point : points) {
        if (point.nType != AC_VT_POINT) {
            return false;
        }
    }
    const auto x = [&](size_t i) { return static_cast<int64_t>(points[i].value.point.x); };
    const auto y = [&](size_t i) { return static_cast<int64_t>(points[i].value.point.y); };
    // The corners must come so that the step from 0 to 1 equals the step from 2 to 3. (0,0),
    // (10,0), (0,5), (10,5) gives -10 == -10 in x and 0 == 0 in y and passes; the same corners
    // listed around the outline give -10 against 10 and fail.
    return x(0) - x(1) == x(2) - x(3) && y(0) - y(1) == y(2) - y(3);
}

// The file's names for a complete set; false when the file has none.
bool FileNames(const std::wstring& type, const std::wstring& shape, const std::vector<AC_VALUE>& points,
               std::wstring& fileType, std::wstring& fileShape)
{
    if (type == L"CLIP" && shape == L"POLYGON") {
        const bool rectangle = IsRectangle(points);
        fileType = rectangle ? L"RectangleROI" : L"PolygonROI";
        fileShape = rectangle ? L"Rectangle" : L"Polygon";
        return true;
    }
    if (type == L"LINE" && shape == L"LINE") {
        // Exactly two points make a line; any other number, zero included, makes a free line.
        const bool line = points.size() == kLineEnds;
        fileType = line ? L"LineROI" : L"FreeLineROI";
        fileShape = line ? L"Line" : L"Free Line";
        return true;
    }
    for (const RegionNames& names : kRegionNames) {
        if (type == names.type && shape == names.shape) {
            fileType = names.fileType;
            fileShape = names.fileShape;
            return true;
        }
    }
    // Both outputs are still untouched here, and the caller gives up before it changes the
    // gathered names.
    return false;
}

// Keeps a copy of the values, texts included, on the handle.
void KeepValues(tagAREA_PROPERTY_HANDLE& handle, const AC_VALUE* values, int count)
{
    const size_t n = values == nullptr || count <= 0 ? 0 : static_cast<size_t>(count);
    // The texts get their full number before any pointer is taken. Growing the vector later could
    // move the strings and leave the c_str() pointers in the values dangling.
    handle.vgathered_texts.assign(n, std::wstring());
    handle.vgathered_values.assign(values, values + n);
    for (size_t i = 0; i < n; ++i) {
        AC_VALUE& value = handle.vgathered_values[i];
        if (value.nType == AC_VT_STRING && value.value.pszString != nullptr) {
            handle.vgathered_texts[i] = value.value.pszString;
            // The copied value still points at the caller's text, so it is redirected to the
            // handle's own copy, which lasts until the next call here.
            value.value.pszString = handle.vgathered_texts[i].c_str();
        }
    }
    handle.request_info.pPropertyValues = handle.vgathered_values.empty() ? nullptr : handle.vgathered_values.data();
    handle.request_info.nNumOfPropertyValues = static_cast<int32_t>(n);
}

}  // namespace

// Returns true when request is filled and the rule can run. On false, EditPropertyXmlByRule
// reports success and stores nothing. Progress lives on the handle, so the parts of one region
// must arrive through the same handle.
bool GatherAdditionalInfoForAnalysisROI(tagAREA_PROPERTY_HANDLE* handle, const wchar_t* name, const AC_VALUE* values,
                                        int count, tagImagePropertyAdditionalInfo& request)
{
    if (handle == nullptr || name == nullptr) {
        return false;
    }
    std::map<std::wstring, std::wstring>& gathered = handle->request_info.mPropertyAdditionalInfoMap;
    const std::wstring parameter = name;
    if (parameter != kTypeName && parameter != kShapeName && parameter != kDataName) {
        // Any other parameter is an edit of its own: it goes out at once, leaves the count alone,
        // and request borrows the caller's values instead of copying them.
        request = handle->request_info;
        request.mPropertyAdditionalInfoMap[kPropertyName] = parameter;
        request.pPropertyValues = values;
        request.nNumOfPropertyValues = count;
        return true;
    }
    if (parameter == kDataName) {
        // The map never holds "data": every "data" call counts.
        ++handle->ngather_count;
        KeepValues(*handle, values, count);
    } else {
        // A type or shape without a value is not counted, so a later call can still supply it.
        if (values == nullptr || count <= 0) {
            return false;
        }
        std::wstring text;
        GetValue(values, text);
        // The first value wins: "type" sent as CLIP and then as LINE stays CLIP and counts once.
        if (gathered.find(parameter) == gathered.end()) {
            ++handle->ngather_count;
            gathered.emplace(parameter, text);
        }
    }
    // The test is for equality, and nothing here resets the count. Type, shape and data reach 3
    // and go on; another "data" makes it 4 and returns false.
    if (handle->ngather_count != kPartsOfARegion) {
        return false;
    }
    std::wstring fileType;
    std::wstring fileShape;
    if (!FileNames(gathered[kTypeName], gathered[kShapeName], handle->vgathered_values, fileType, fileShape)) {
        return false;
    }
    // The file's names replace the gathered ones before the copy below, so the rule sees them in
    // request.
    gathered[kTypeName] = fileType;
    gathered[kShapeName] = fileShape;
    request = handle->request_info;
    // Set on the copy only, so the handle's map does not gain a "propertyName" entry.
    request.mPropertyAdditionalInfoMap[kPropertyName] = kWholeRegion;
    return true;
}
