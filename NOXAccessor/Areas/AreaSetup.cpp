/*
 * Fills what an area handle keeps for later calls: image size, channel depths, device type, axes
 * and imaging region types. The values come from the accessor's own property interface, from the
 * image properties text or from a parsed section. EditModel and ImagingRegionTypesOf load on
 * demand: for a read-write area their first call runs the setup functions once, while for other
 * areas they return the member as it stands. InitializeChannelDepthMap is a separate step that its
 * caller has to run, and FindImagingRegion looks an id up afresh without storing it.
 */
#include "NOXAccessor/Areas/AreaSetup.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "NOXAccessor/Areas/AreaPropertyRead.h"
#include "NOXAccessor/Areas/RegionTypes.h"
#include "NOXAccessor/Handles/Registries.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXAccessor/Properties/AreaPropertyRoads.h"
#include "NOXAccessor/Properties/OwningFile.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"

namespace {

constexpr wchar_t kCameraDevice[] = L"Camera";

// Any type but integer is read from the double member, so the value has to be numeric.
double NumberOf(const AC_VALUE& value)
{
    return value.nType == AC_VT_INTEGER ? value.value.nInteger : value.value.dDouble;
}

// The texts of the values, copied before their handle goes.
std::vector<std::wstring> Texts(const std::vector<AC_VALUE>& values)
{
    std::vector<std::wstring> texts;
    // Values that are not text are skipped, so the result can be shorter than the input and
    // positions need not match.
    for (const AC_VALUE& value : values) {
        if (IsText(value)) {
            texts.emplace_back(value.value.pszString);
        }
    }
    return texts;
}

// The text values of one parameter of a property without parameters.
AC_Result ReadTexts(tagAREA_HANDLE* area, const wchar_t* key, const wchar_t* name, std::vector<std::wstring>& texts)
{
    const AreaProperty property(area, key);
    if (property.Result() != AC_RESULT_SUCCESS) {
        return property.Result();
    }
    std::vector<AC_VALUE> values;
    const AC_Result read = property.Read(name, values);
    if (read == AC_RESULT_SUCCESS) {
        // Copied while property still holds the handle that owns the strings; after a failed read
        // the caller's list stays as it was.
        texts = Texts(values);
    }
    return read;
}

AC_Result ReadAxis(tagAREA_HANDLE* area, const std::wstring& name)
{
    const SingleParameter parameter(L"axisName", name);
    const AreaProperty info(area, L"AxisInfo", parameter.get());
    if (info.Result() != AC_RESULT_SUCCESS) {
        return info.Result();
    }
    // axis refers into the generator, so each field reaches the model as soon as it is read. A
    // later failure leaves the earlier fields set.
    CAxisData& axis = area->xml_generator.GetAxis(Utf16ToUtf8(name));
    axis.axisName = Utf16ToUtf8(name);
    struct Field {
        const wchar_t* name;
        double* target;
    };
    for (const Field& field : {Field{L"start", &axis.startPosition}, Field{L"end", &axis.endPosition},
                               Field{L"step", &axis.step}}) {
        AC_VALUE value{};
        const AC_Result read = info.ReadOne(field.name, value);
        if (read != AC_RESULT_SUCCESS) {
            return read;
        }
        *field.target = NumberOf(value);
    }
    AC_VALUE maxSize{};
    const AC_Result read = info.ReadOne(L"maxSize", maxSize);
    if (read != AC_RESULT_SUCCESS) {
        return read;
    }
    // The size may arrive as an integer or a double; a fraction is cut off.
    axis.maxSize = static_cast<int32_t>(NumberOf(maxSize));
    return AC_RESULT_SUCCESS;
}

// Reads the list, then calls perItem for each text of it in order; the
// first failure ends the walk.
template <typename PerItem>
AC_Result ForEachListed(tagAREA_HANDLE* area, const wchar_t* key, const wchar_t* name, PerItem perItem)
{
    std::vector<std::wstring> items;
    // The list's handle is already released when the walk starts, so perItem works on copied texts
    // and can open property handles of its own.
    const AC_Result listed = ReadTexts(area, key, name, items);
    if (listed != AC_RESULT_SUCCESS) {
        return listed;
    }
    for (const std::wstring& item : items) {
        const AC_Result done = perItem(item);
        if (done != AC_RESULT_SUCCESS) {
            return done;
        }
    }
    return AC_RESULT_SUCCESS;
}

// The types the region rule answers for ids, from one walk over the area's
// parsed section: the rule run once per id would search the whole section
// each time.
AC_Result ReadImagingRegionTypes(tagAREA_HANDLE* area, const std::vector<std::wstring>& ids,
                                 std::map<std::wstring, std::wstring>& types)
{
    std::shared_ptr<const ParsedSection> parsed;
    // The shared pointer keeps the parsed section alive during the walk. types is replaced only on
    // success.
    const AC_Result found = GetRuleSourceDocument(area, area, kImagingRegionKey, parsed);
    if (found == AC_RESULT_SUCCESS) {
        types = ImagingRegionTypes(parsed->document(), ids);
    }
    return found;
}

// An area without an owning file counts as not read-write, so nothing is loaded for it on demand.
bool IsReadWriteArea(const tagAREA_HANDLE* area)
{
    const tagFILE_HANDLE* file = OwningFileOf(area);
    return file != nullptr && file->bread_write;
}

int32_t TextLength(const char* text)
{
    return static_cast<int32_t>(std::strlen(text));
}

// A channel's id and values into both maps, then its element channels.
void AddChannel(tagAREA_HANDLE* area, const std::string& id, const CChannelData& channel, const AC_POINT& size)
{
    const std::wstring wide = Utf8ToUtf16(id);
    area->map_channel_depth[wide] = channel.depth;
    area->map_image_definition[wide] = {size.x, size.y, channel.depth, channel.bitCount};
    // Nested channels land flat in the same two maps, under their own ids and with the parent's
    // image size. elementChannels has to point to a map even when a channel has no children.
    for (const auto& [childId, child] : *channel.elementChannels) {
        AddChannel(area, childId, child, size);
    }
}

}  // namespace

// The map's content is the only sign of initialization, so an image without channels still answers
// false after InitializeChannelDepthMap has succeeded.
bool IsInitializedChannelDepthMap(const tagAREA_HANDLE* area)
{
    return !area->map_channel_depth.empty();
}

AC_Result InitializeChannelDepthMap(AC_HAREA handle)
{
    tagAREA_HANDLE* area = NOX_AC_GetAreaInfoFromHandle(handle);
    if (area == nullptr || area->pimage_properties_xml == nullptr) {
        return AC_RESULT_INVALID_PARAM;
    }
    const char* xml = area->pimage_properties_xml;
    // One parse of the image properties for both readers below.
    const XmlGeneratorParser parser = CNOXXmlGenerator::GenerateChannelParser(xml, TextLength(xml));
    int32_t width = 0;
    int32_t height = 0;
    if (IsHdf5(area)) {
        // A pyramid level's size is the level's, not the stored image's.
        CMN_RECT level{};
        // Returning here, before the old size is deleted, keeps an earlier pimage_size valid when
        // the level's size can't be read.
        if (const AC_Result read = ReadSizeRect(handle, L"ImageSize", &level); read != AC_RESULT_SUCCESS) {
            return read;
        }
        width = static_cast<int32_t>(level.width);
        height = static_cast<int32_t>(level.height);
    } else {
        area->xml_generator.ReadImageSize(parser->getDocument(), width, height);
    }
    // A repeated call replaces the earlier array, and delete[] has to match the new[] below. The
    // size must be set before the channels are added, since AddChannel copies it into each image
    // definition.
    delete[] area->pimage_size;
    area->pimage_size = new AC_VALUE[1]{};
    area->pimage_size->nType = AC_VT_POINT;
    area->pimage_size->value.point = {width, height};

    // Fills the generator's channel map, which the loop then copies into the area's own maps.
    area->xml_generator.ReadImageChannelInfo(parser->getDocument());
    for (const auto& [id, channel] : *area->xml_generator.GetChannel()) {
        AddChannel(area, id, channel, area->pimage_size->value.point);
    }
    return AC_RESULT_SUCCESS;
}

AC_Result SetupDeviceTypeForXmlGenerator(tagAREA_HANDLE* area)
{
    const AreaProperty acquire(area, L"AcquireInfo");
    if (acquire.Result() != AC_RESULT_SUCCESS) {
        return acquire.Result();
    }
    std::vector<AC_VALUE> values;
    const AC_Result read = acquire.Read(L"acquireDevice", values);
    if (read != AC_RESULT_SUCCESS) {
        return read;
    }
    // The emptiness test has to come first, as front() needs an element. The device type is left
    // unchanged on this path.
    if (values.empty() || !IsText(values.front())) {
        return AC_RESULT_DATA_NOT_SUPPORTED;
    }
    // The match is exact and case-sensitive: "Camera" selects the camera, and any other text
    // selects the LSM type. acquire must still be alive here, because it owns the text.
    const bool camera = std::wcscmp(values.front().value.pszString, kCameraDevice) == 0;
    area->xml_generator.SetDeviceType(camera ? NOXW_DEVICE_CAMERA : NOXW_DEVICE_LSM);
    return AC_RESULT_SUCCESS;
}

// An area that lists no axes succeeds. When one axis fails, those read before it stay in the
// generator and the rest are not read.
AC_Result SetupAxisInfoForXmlGenerator(tagAREA_HANDLE* area)
{
    return ForEachListed(area, L"Axes", L"axisName", [area](const std::wstring& name) { return ReadAxis(area, name); });
}

AC_Result SetupImagingRoiTypeForAreaHandle(tagAREA_HANDLE* area)
{
    std::vector<std::wstring> ids;
    const AC_Result listed = ReadTexts(area, L"ImagingROIList", L"id", ids);
    // An empty list returns the success already in listed and spares the walk over the section.
    if (listed != AC_RESULT_SUCCESS || ids.empty()) {
        return listed;
    }
    std::map<std::wstring, std::wstring> types;
    const AC_Result read = ReadImagingRegionTypes(area, ids, types);
    // After a failed read types is empty, so the loop stores nothing. Otherwise an id already in
    // the map gets the new type and other entries stay.
    for (auto& [id, type] : types) {
        area->map_imaging_roi_type[id] = std::move(type);
    }
    return read;
}

CNOXXmlGenerator& EditModel(tagAREA_HANDLE* area)
{
    if (IsReadWriteArea(area)) {
        // Concurrent first callers wait until the one run has ended. The setup results are not
        // passed on, and a failure result still counts as the run. The setup functions must not
        // call EditModel for the same area, since that would re-enter the same flag.
        std::call_once(area->edit_model_read, [area] {
            SetupDeviceTypeForXmlGenerator(area);
            SetupAxisInfoForXmlGenerator(area);
        });
    }
    return area->xml_generator;
}

std::map<std::wstring, std::wstring>& ImagingRegionTypesOf(tagAREA_HANDLE* area)
{
    if (IsReadWriteArea(area)) {
        // A flag of its own lets the region types load without the device and axes, and the other
        // way round.
        std::call_once(area->region_types_read, [area] { SetupImagingRoiTypeForAreaHandle(area); });
    }
    return area->map_imaging_roi_type;
}

AC_Result FindImagingRegion(tagAREA_HANDLE* area, const std::wstring& id)
{
    std::map<std::wstring, std::wstring> types;
    const AC_Result read = ReadImagingRegionTypes(area, {id}, types);
    if (read != AC_RESULT_SUCCESS) {
        return read;
    }
    // A successful walk that yields no entry means the section has no such region, which is
    // reported apart from a failed read.
    return types.empty() ? AC_RESULT_PROPERTY_NOT_FOUND : AC_RESULT_SUCCESS;
}
