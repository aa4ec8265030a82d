/*
 * Answers one named value of a group as text. AnswerGroupCustomData compares the name with the
 * keys, asks the group for the matching value, and hands the text to Deliver, directly or after a
 * table has translated it. Nothing is kept between calls, so a host that first asks for the size
 * and then for the bytes runs the whole path twice.
 */
#include "CommonImageAccess/CaiToCia/GroupCustomData.h"

#include <cstring>
#include <map>
#include <string>

#include "CommonImageAccess/CaiToCia/GroupCustomDataKeys.h"
#include "CommonImageAccess/Image/MultiDimImage.h"
#include "CommonUtil/CommonUtil.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"

namespace {

using TextTable = std::map<std::string, const char*>;

// Stack types; any other value, "not stored" included, is "Unknown".
const std::map<int, const char*> kStackTypes = {
    {0, "Default image"},
    {1, "Overview image"},
    {2, "Sample mask"},
    {4, "Focus image"},
    {8, "EFI sharpness map"},
    {16, "EFI height map"},
    {32, "EFI texture map"},
    {64, "EFI stack"},
    {256, "Macro image"},
    {512, "Review Mode"},
    {1024, "Vector layer holding shapes showing x / y / z focus positions"},
    {2048, "FFT or DFT transformed grayscale image"},
    {4096, "Kymogram"},
    {8192, "Maximum intensity projection"},
};
constexpr char kUnknownStackType[] = "Unknown";
// Opaque unless the display says otherwise.
constexpr char kOpaque[] = "1";

// A plane unit the container does not store arrives as "PIXEL"; frame
// units have no such default.
const TextTable kPlaneUnits = {
    {"10^-3m^1", "MILLIMETER"}, {"10^-6m^1", "MICROMETER"}, {"10^-9m^1", "NANOMETER"},
    {"10^-12m^1", "PICOMETER"}, {"PIXEL", "PIXEL"},         {"10^0pixel^1", "PIXEL"},
};
// With no "PIXEL" key here, a frame unit of exactly that text ends in AC_RESULT_FAILURE, while the
// same text as a plane unit is answered.
const TextTable kFrameUnits = {
    {"10^-3m^1", "MILLIMETER"}, {"10^-6m^1", "MICROMETER"}, {"10^-9m^1", "NANOMETER"},
    {"10^-12m^1", "PICOMETER"}, {"10^0pixel^1", "PIXEL"},
};
// An axis may arrive as a number or as a letter: "6" and "X" both give "X".
const TextTable kAxes = {
    {"-1", "Invalid"}, {"1", "Z"},         {"2", "T"}, {"3", "L"}, {"4", "Channel"}, {"5", "Undefined"},
    {"6", "X"},        {"7", "Y"},         {"8", "Phase"}, {"X", "X"}, {"Y", "Y"},
};

// Compares case and all, and needs both pointers to be non-null.
bool Is(const wchar_t* name, const wchar_t* key) { return std::wcscmp(name, key) == 0; }

// The text's size, and its bytes when the buffer holds them all.
AC_Result Deliver(const std::string& text, uint8_t* buffer, uint64_t bufferSize, uint64_t* size)
{
    *size = text.size();
    // A short buffer is no error: for "Unknown" and 5 bytes nothing is copied, size says 7 and the
    // result is still success, so the caller has to compare size with its capacity.
    if (buffer != nullptr && bufferSize >= text.size()) {
        std::memcpy(buffer, text.data(), text.size());
    }
    return AC_RESULT_SUCCESS;
}

// A looked-up name delivered; a text not in the table is a failure.
AC_Result DeliverFromTable(const TextTable& table, const std::string& text, uint8_t* buffer, uint64_t bufferSize,
                           uint64_t* size)
{
    const auto found = table.find(text);
    if (found == table.end()) {
        // Size keeps the caller's old value here, because Deliver is not reached.
        return AC_RESULT_FAILURE;
    }
    return Deliver(found->second, buffer, bufferSize, size);
}

// The channel id of the first parameter element.
bool ExposureChannel(const AC_PARAM* params, uint32_t& channel)
{
    // The element's key is not looked at, so the first value counts as the channel whatever it is
    // called.
    if (params == nullptr || params->nSize < 1 || params->pElements == nullptr ||
        params->pElements[0].pValue == nullptr) {
        return false;
    }
    channel = static_cast<uint32_t>(_wtoi(static_cast<const wchar_t*>(params->pElements[0].pValue)));
    return true;
}

}  // namespace

bool ParamsAreUsable(const AC_PARAM* params)
{
    // Null is settled before nSize is read, and a count of 0 makes a null pElements acceptable.
    return params == nullptr || (params->nSize >= 0 && (params->nSize == 0 || params->pElements != nullptr));
}

AC_Result AnswerGroupCustomData(CMultiDimImage& group, const wchar_t* name, const AC_PARAM* params, uint8_t* buffer,
                                uint64_t bufferSize, uint64_t* size)
{
    // The key texts all differ, so one name matches at most one of the branches below.
    if (Is(name, VORDA_GROUPCUSTOMDATA_KEY_GroupType)) {
        const auto found = kStackTypes.find(group.ImageStackType());
        return Deliver(found != kStackTypes.end() ? found->second : kUnknownStackType, buffer, bufferSize, size);
    }
    // The name also decides which member of the value is read: nInteger for these two, dDouble for
    // the transparency.
    if (Is(name, VORDA_GROUPCUSTOMDATA_KEY_GroupOrder) || Is(name, VORDA_GROUPCUSTOMDATA_KEY_GroupRenderOperation)) {
        AC_VALUE value{};
        // A group without this display value gives an empty text and success, where the plane and
        // frame keys report AC_RESULT_PROPERTY_NOT_FOUND.
        if (!group.ImgDispChannelProperty(name, value)) {
            *size = 0;
            return AC_RESULT_SUCCESS;
        }
        return Deliver(std::to_string(value.value.nInteger), buffer, bufferSize, size);
    }
    if (Is(name, VORDA_GROUPCUSTOMDATA_KEY_GroupTransparency)) {
        AC_VALUE value{};
        const bool answered = group.ImgDispChannelProperty(name, value);
        return Deliver(answered ? ToString(value.value.dDouble) : kOpaque, buffer, bufferSize, size);
    }
    // Unit texts go through the table, so "10^-6m^1" leaves as "MICROMETER"; origin, scale and
    // size leave as the group wrote them.
    const bool planeUnit =
        Is(name, VORDA_GROUPCUSTOMDATA_KEY_GroupPlaneUnit) || Is(name, VORDA_GROUPCUSTOMDATA_KEY_GroupPlaneYUnit);
    if (planeUnit || Is(name, VORDA_GROUPCUSTOMDATA_KEY_GroupPlaneOrigin) ||
        Is(name, VORDA_GROUPCUSTOMDATA_KEY_GroupPlaneScale) || Is(name, VORDA_GROUPCUSTOMDATA_KEY_GroupPlaneSize)) {
        std::string text;
        if (!group.ImgPlaneProperty(name, text)) {
            return AC_RESULT_PROPERTY_NOT_FOUND;
        }
        return planeUnit ? DeliverFromTable(kPlaneUnits, text, buffer, bufferSize, size)
                         : Deliver(text, buffer, bufferSize, size);
    }
    const bool frameUnit =
        Is(name, VORDA_GROUPCUSTOMDATA_KEY_GroupFrameUnit) || Is(name, VORDA_GROUPCUSTOMDATA_KEY_GroupFrameYUnit);
    const bool axis =
        Is(name, VORDA_GROUPCUSTOMDATA_KEY_GroupFrameAxis0) || Is(name, VORDA_GROUPCUSTOMDATA_KEY_GroupFrameAxis1);
    if (frameUnit || axis || Is(name, VORDA_GROUPCUSTOMDATA_KEY_GroupFrameOrigin) ||
        Is(name, VORDA_GROUPCUSTOMDATA_KEY_GroupFrameScale)) {
        std::string text;
        if (!group.ImageFrameProperties(name, text)) {
            return AC_RESULT_PROPERTY_NOT_FOUND;
        }
        if (frameUnit) {
            return DeliverFromTable(kFrameUnits, text, buffer, bufferSize, size);
        }
        // Three ways out of this branch: units and axes each have their own table, origin and
        // scale go out untranslated.
        return axis ? DeliverFromTable(kAxes, text, buffer, bufferSize, size) : Deliver(text, buffer, bufferSize, size);
    }
    // Size is zeroed before the parameters are checked, so the error returns of this branch leave
    // 0 in it.
    if (Is(name, VORDA_GROUPCUSTOMDATA_KEY_GroupExposureTime)) {
        *size = 0;
        uint32_t channel = 0;
        if (!ExposureChannel(params, channel)) {
            return AC_RESULT_INVALID_PARAM;
        }
        std::string text;
        // Whether the channel exists is for the group to decide; its error code goes back to the
        // caller unchanged.
        const AC_Result result = group.GroupExposureTime(channel, text);
        if (result != AC_RESULT_SUCCESS) {
            return result;
        }
        return Deliver(text, buffer, bufferSize, size);
    }
    return AC_RESULT_INVALID_PARAM;
}
