// The group property sets: what an image stack tells a host about its
// channels, axes, objective, stage, regions, names and times.
#include <cerrno>
#include <climits>
#include <cmath>
#include <cwchar>
#include <string>
#include <vector>

#include "CommonImageAccess/CaiToCia/PropsetKeys.h"
#include "CommonImageAccess/Document/ImgDoc.h"
#include "CommonImageAccess/Image/MultiDimImage.h"
#include "CommonImageAccess/ObjectiveLens.h"
#include "CommonImageAccess/Pixel/PixelFormat.h"
#include "CommonImageAccess/UnitStrings.h"
#include "CommonImageAccess/VectorGraphicsImage.h"
#include "CommonImageAccess/VordaCompat/PropsetHandlers.h"
#include "CommonUtil/CommonUtil.h"
#include "CommonUtil/Logging.h"
#include "CommonUtil/PluginOnly/Containers.h"
#include "CommonUtil/PluginOnly/PluginHelpers.h"

using namespace vordacompat;

namespace {

// Parameter names as the host must pass them; the handlers compare them through KeyIs.
constexpr wchar_t kChannelIdKey[] = L"channelId";
constexpr wchar_t kAxisNameKey[] = L"axisName";
constexpr wchar_t kPlaneNameKey[] = L"planeName";
// The only plane "LUTInfo" answers.
constexpr wchar_t kAllPlanes[] = L"all";
// Reported whatever the channel's storage: the stored compression is
// "format".
constexpr wchar_t kCompressionAlwaysNone[] = L"NONE";

// The working distance in millimetres, the stage position in nanometres.
constexpr char kMetreSymbol[] = "m";
// Negated exponents, as ConvertToUnits takes them: 3 stands for 10^-3 m, 9 for 10^-9 m.
constexpr unsigned int kMillimetrePower = 3;
constexpr unsigned int kNanometrePower = 9;
// A stored stage coordinate at or above this is an internal error.
constexpr double kLargestStoredStagePosition = INT_MAX;

// Look-up-table depths: colour channels whose limits are read per byte
// component (JPEG, 3-byte J2K) or per 2-byte component (6-byte J2K).
constexpr uint32_t kLargestGreyDepth = 2;
// Bytes of a whole pixel, not of one component.
constexpr uint32_t kJ2kByteDepth = 3;
constexpr uint32_t kJ2kWordDepth = 6;

// Keeps the order of the texts and wraps only their pointers, so the texts must outlive the
// property set. Callers pass constant axis names or texts given to KeepComputedText. No texts give
// an empty list, which still counts as an answer.
std::vector<AC_VALUE> ListOf(const std::vector<const wchar_t*>& texts)
{
    std::vector<AC_VALUE> values;
    for (const wchar_t* text : texts) {
        values.push_back(StringValue(text));
    }
    return values;
}

// The channel's pixel format; null with errno set when the model has none
// (and no error left is an internal error).
CPixelFormat* PixelFormatOf(CChannel& channel)
{
    // Cleared first, so that a code found afterwards comes from this lookup and not from an
    // earlier call. Callers then return plain false and leave that code for the host.
    errno = 0;
    CPixelFormat* const format = channel.PixelFormat();
    VORDAL_ASSERT(format != nullptr || errno != 0);
    return format;
}

const wchar_t* ColorSpaceName(ColorSpaceType::E colorSpace)
{
    switch (colorSpace) {
    case ColorSpaceType::GrayScale:
        return L"GRAYSCALE";
    case ColorSpaceType::StandardRgb:
    // Shares the answer of StandardRgb, so a host sees "RGB" for both. IsRgbOrBgr does not include
    // YCbCr, so such a channel gets no look-up-table depth above two bytes.
    case ColorSpaceType::YCbCr:
        return L"RGB";
    case ColorSpaceType::Bgr:
        return L"BGR";
    default:
        VLOG("error: unhandled pixel format type!");
        VORDAL_ASSERT_FAIL();
    }
}

bool IsRgbOrBgr(ColorSpaceType::E colorSpace)
{
    return colorSpace == ColorSpaceType::StandardRgb || colorSpace == ColorSpaceType::Bgr;
}

// The depth "LUTInfo" asks the limits for: the bytes per pixel of a grey
// channel, of a colour channel those of one component; false (EBADFD) for a
// colour channel without look-up-table information.
bool LutDepth(CChannel& channel, CPixelFormat& format, uint32_t& depth)
{
    // Up to two bytes the pixel size is the answer itself, whatever the colour space. Above that
    // the result depends on compression: 3-byte RGB gives 1 as JPEG or J2K, 6-byte BGR as J2K
    // gives 2, and 3-byte RGB with another compression is refused.
    depth = format.NumOfBytes();
    if (depth <= kLargestGreyDepth) {
        return true;
    }
    const bool rgb = IsRgbOrBgr(format.ColorSpace());
    const PixelFrameCompressionType::E compression = channel.CompressionType();
    // The pixel size is not looked at for JPEG, unlike the J2K cases below, where it separates
    // one-byte from two-byte components.
    if (rgb && (compression == PixelFrameCompressionType::Jpeg || compression == PixelFrameCompressionType::Jpeg7)) {
        depth = 1;
    } else if (depth == kJ2kByteDepth && rgb && compression == PixelFrameCompressionType::J2k) {
        depth = 1;
    } else if (depth == kJ2kWordDepth && rgb && compression == PixelFrameCompressionType::J2k) {
        depth = 2;
    } else {
        return Failed(EBADFD);
    }
    return true;
}

// Stops at the first character outside 0 to 9, so a sign, a space or the prefix "0x" fails. An
// empty text has no such character and passes.
bool IsDecimalDigits(const wchar_t* text)
{
    for (; *text != L'\0'; ++text) {
        if (*text < L'0' || *text > L'9') {
            return false;
        }
    }
    return true;
}

// A stage coordinate in its stored unit as whole nanometres; false with
// ENODATA when it is not known, not finite or beyond a point's range.
bool StagePositionInNanometres(double stored, const wchar_t* units, int32_t& out)
{
    // NaN is let through because it means a position that is not known, which ends below as
    // ENODATA. The limit applies to the stored number, before its unit is considered.
    VORDAL_ASSERT(std::isnan(stored) || stored < kLargestStoredStagePosition);
    // 12.5 in "10^-6m^1" becomes 12500. A stored 3000000 in the same unit is 3 m, or 3000000000
    // nm, which no longer fits 32 bits and is refused below.
    const double nanometres = ConvertToUnits(stored, units, kMetreSymbol, kNanometrePower);
    const double rounded = myRound(nanometres);
    // Tested on the rounded double before the cast, since converting a double outside the range of
    // the integer is undefined behaviour. out stays untouched on failure.
    if (!std::isfinite(rounded) || rounded < INT_MIN || rounded > INT_MAX) {
        return Failed(ENODATA);
    }
    out = static_cast<int32_t>(rounded);
    return true;
}

}  // namespace

// Selects the handler for a property name. Names and handlers need not match in wording: the
// channel list key leads to VordaPropset_EnabledChannelIdList and the axis existence key to
// VordaPropset_Axes.
bool CMultiDimImage::VordaPropset_init(const wchar_t* name, AC_PARAM& params, CVordaPropset& out)
{
    static const PropsetHandler<CMultiDimImage> kHandlers[] = {
        {VORDA_GETAREAPROPERTY_KEY_CreationDateTime, &CMultiDimImage::VordaPropset_CreationDateTime},
        {VORDA_GETAREAPROPERTY_KEY_ChannelIdList, &CMultiDimImage::VordaPropset_EnabledChannelIdList},
        {VORDA_GETAREAPROPERTY_KEY_ImageChannelIdList, &CMultiDimImage::VordaPropset_ImageChannelIdList},
        {VORDA_GETAREAPROPERTY_KEY_ChannelInfo, &CMultiDimImage::VordaPropset_ChannelInfo},
        {VORDA_GETAREAPROPERTY_KEY_ZtlDimExistence, &CMultiDimImage::VordaPropset_Axes},
        {VORDA_GETAREAPROPERTY_KEY_AxisInfo, &CMultiDimImage::VordaPropset_AxisInfo},
        {VORDA_GETAREAPROPERTY_KEY_ObjectiveLensInfo, &CMultiDimImage::VordaPropset_ObjectiveLensInfo},
        {VORDA_GETAREAPROPERTY_KEY_XYStagePosition, &CMultiDimImage::VordaPropset_XYStagePosition},
        {VORDA_GETAREAPROPERTY_KEY_GroupName, &CMultiDimImage::VordaPropset_GroupName},
        {VORDA_GETAREAPROPERTY_KEY_AnalysisRoiList, &CMultiDimImage::VordaPropset_AnalysisRoiList},
        {VORDA_GETAREAPROPERTY_KEY_ImagingRoiList, &CMultiDimImage::VordaPropset_ImagingRoiList},
        {VORDA_GETAREAPROPERTY_KEY_ImagingRoiInfo, &CMultiDimImage::VordaPropset_ImagingRoiInfo},
        {VORDA_GETAREAPROPERTY_KEY_UpdateDateTime, &CMultiDimImage::VordaPropset_UpdateDateTime},
        {VORDA_GETAREAPROPERTY_KEY_WorkInfo, &CMultiDimImage::VordaPropset_WorkInfo},
        {VORDA_GETAREAPROPERTY_KEY_LUTInfo, &CMultiDimImage::VordaPropset_LutInfo},
    };
    return DispatchPropset(*this, kHandlers, name, params, out);
}

bool CMultiDimImage::VordaPropset_EnabledChannelIdList(AC_PARAM& params, CVordaPropset& out)
{
    if (HasParams(params)) {
        VLOG("This propset function expects no params!");
        return Failed(EINVAL);
    }
    CChannels& channels = Channels();
    // An image without channels is treated as an internal error, not as an empty list.
    VORDAL_ASSERT(!channels.empty());
    std::vector<const wchar_t*> ids;
    // Lists each channel of the image; no enabled state is consulted. The number texts are made
    // here, so they are given to the image to keep before their pointers go into the list.
    for (const auto& entry : channels) {
        ids.push_back(KeepComputedText(*this, std::to_wstring(entry.first)));
    }
    out[L"id"] = ListOf(ids);
    return true;
}

bool CMultiDimImage::VordaPropset_ImageChannelIdList(AC_PARAM& params, CVordaPropset& out)
{
    // The count is tested before element 0 is read. Too many parameters, none, or a wrong key all
    // give the same EINVAL.
    if (params.nSize != 1 || params.pElements == nullptr || !KeyIs(params.pElements[0], kChannelIdKey)) {
        VLOG("This propset function expects 1 param and key should be channelId only!");
        return Failed(EINVAL);
    }
    CChannels& channels = Channels();
    VORDAL_ASSERT(!channels.empty());
    const wchar_t* const text = TextOf(params.pElements[0]);
    // Only the canonical decimal text of an ID names a channel.
    for (const auto& entry : channels) {
        // Compares texts, not numbers: "8" finds channel 8, while "08" and "010" find nothing.
        // ChannelInfo parses its text instead, so the two can differ on the same input.
        if (text != nullptr && std::to_wstring(entry.first) == text) {
            // Keeps the image's own text, so that the answer does not point into the caller's
            // parameter.
            out[L"id"] = {StringValue(KeepComputedText(*this, text))};
            return true;
        }
    }
    return Failed(EINVAL);
}

bool CMultiDimImage::VordaPropset_ChannelInfo(AC_PARAM& params, CVordaPropset& out)
{
    const wchar_t* text = nullptr;
    // A non-null result is the message to log; on null, text holds the value of the one parameter.
    if (const char* refusal = RefusalOfSingleParam(params, kChannelIdKey, "This propset function expects 1 param!",
                                                   "Name of the first parameter must be 'channelId'!", text)) {
        VLOG("%s", refusal);
        return Failed(EINVAL);
    }
    CChannels& channels = Channels();
    // The base follows the prefix, so "010" looks up channel 8.
    const auto found = channels.find(Low32BitsOfNumberIn(text));
    if (found == channels.end()) {
        VLOG("Invalid channel ID!");
        return Failed(EINVAL);
    }
    CChannel& channel = *found->second;
    CPixelFormat* const format = PixelFormatOf(channel);
    if (format == nullptr) {
        // errno already carries the model's code from PixelFormatOf; setting another here would
        // hide the reason.
        return false;
    }
    // Used for the log line only; it is not part of the answer.
    const std::wstring componentFormat = Utf8ToUtf16(ToString(format->ComponentFormat()));
    const wchar_t* const channelName = channel.Name();
    const wchar_t* const groupName = Name();
    // A null must not reach a string conversion of the format, so missing names are logged as
    // empty.
    VLOGW(L"ZYG Layer '%s', channel '%s', component format type = '%s'", groupName != nullptr ? groupName : L"",
          channelName != nullptr ? channelName : L"", componentFormat.c_str());
    out[L"name"] = {StringValue(channelName)};
    // Not known (all bits set) reads as -1.
    out[L"depth"] = {IntegerValue(static_cast<int>(format->NumOfBytes()))};
    out[L"bitCount"] = {IntegerValue(static_cast<int>(format->MaxNumOfUsedBits()))};
    out[L"format"] = {StringValue(CompressionFormatToVordaString(channel.CompressionType()))};
    VLOG("Note: 'compression' is always reported as 'NONE'; the stored compression is 'format'.");
    out[L"compression"] = {StringValue(kCompressionAlwaysNone)};
    out[L"colorSpace"] = {StringValue(ColorSpaceName(format->ColorSpace()))};
    return true;
}

bool CMultiDimImage::VordaPropset_Axes(AC_PARAM& params, CVordaPropset& out)
{
    VORDAL_ASSERT(!HasParams(params));
    // Only significant dimensions count here, while AxisInfo searches all of them.
    CDimensions& significant = SignificantDimensions();
    std::vector<const wchar_t*> names;
    // The order follows kAxisNames and not the dimensions of the image, so hosts see the axes in
    // the same sequence for each image. With none of them significant the list is empty and the
    // call still succeeds.
    for (const AxisName& axis : kAxisNames) {
        if (Exists(significant, axis.type)) {
            names.push_back(axis.name);
        }
    }
    out[L"axisName"] = ListOf(names);
    return true;
}

bool CMultiDimImage::VordaPropset_AxisInfo(AC_PARAM& params, CVordaPropset& out)
{
    // A wrong number of parameters is an assertion, whereas a wrong key or an unknown axis below
    // is refused with EINVAL.
    VORDAL_ASSERT(params.nSize == 1 && params.pElements != nullptr);
    const AC_PARAM_ELEMENT& element = params.pElements[0];
    if (!KeyIs(element, kAxisNameKey)) {
        VLOG("Expected name of 1 param is 'axisName'!");
        return Failed(EINVAL);
    }
    DimensionType::E type{};
    if (!AxisOfName(TextOf(element), type)) {
        VLOG("Valid axis names are TIMELAPSE, ZSTACK, LAMBDA");
        return Failed(EINVAL);
    }
    // All dimensions: a Z of one point is answered although "Axes" does not
    // list it.
    CDimensions& dimensions = Dimensions();
    // An axis with a valid name can still be missing from this image; it is refused like a bad
    // name, with only the log telling them apart.
    const auto found = dimensions.find(type);
    if (found == dimensions.end()) {
        VLOG("The dimension specified is not applicable for this image!");
        return Failed(EINVAL);
    }
    CDimension& dimension = *found->second;
    double start = dimension.FirstPoint();
    double end = dimension.LastPoint();
    VORDAL_ASSERT(!std::isnan(start) && !std::isnan(end));
    VLOG("Note: We return 0 for Step in case of a dimension that has frames unevenly spaced w.r.t. its axis.");
    // The step carries no direction: an axis running from 10 down to 0 with a gap of -2 reports
    // start 10, end 0, step 2. A host must take the direction from start and end, and treat 0 as
    // uneven spacing and not as zero distance.
    double step = dimension.HasEvenlySpacedPoints() ? std::fabs(dimension.GapBetweenPoints()) : 0.0;
    VORDAL_ASSERT(!std::isnan(step));
    const uint32_t points = dimension.NumOfPoints();
    // Checked before the cast to int below, where an unknown count would pass for a real one.
    VORDAL_ASSERT(points != kUnknownUint32);
    // All three values change together so that they stay comparable: start 0, end 3 and step 1.5
    // seconds become 0, 3000 and 1500. The other axes keep the values of the model.
    if (type == DimensionType::DimensionType_T) {
        start = SecondsToMilliseconds(start);
        end = SecondsToMilliseconds(end);
        step = SecondsToMilliseconds(step);
    }
    out[L"start"] = {DoubleValue(start)};
    out[L"end"] = {DoubleValue(end)};
    out[L"step"] = {DoubleValue(step)};
    out[L"maxSize"] = {IntegerValue(static_cast<int>(points))};
    out[L"units"] = {StringValue(dimension.Units())};
    return true;
}

bool CMultiDimImage::VordaPropset_ObjectiveLensInfo(AC_PARAM& params, CVordaPropset& out)
{
    VORDAL_ASSERT(!HasParams(params));
    CObjectiveLens* const lens = ObjectiveLens();
    if (lens == nullptr) {
        // An image without a recorded lens is missing data and not an error of the call, hence
        // ENODATA.
        return Failed(ENODATA);
    }
    out[L"name"] = {StringValue(lens->Name())};
    out[L"magnification"] = {DoubleValue(lens->Magnification())};
    out[L"immersion"] = {StringValue(lens->ImmersionMedium())};
    out[L"na"] = {DoubleValue(lens->NumericalAperture())};
    out[L"refraction"] = {DoubleValue(lens->RefractiveIndex())};
    // Converted from whatever power of ten is stored: 170 in "10^-6m^1" gives 0.17. An unknown
    // distance stays NaN, even without a unit.
    out[L"wd"] = {DoubleValue(
        ConvertToUnits(lens->WorkingDistance(), lens->WorkingDistanceUnits(), kMetreSymbol, kMillimetrePower))};
    return true;
}

bool CMultiDimImage::VordaPropset_XYStagePosition(AC_PARAM& params, CVordaPropset& out)
{
    VORDAL_ASSERT(!HasParams(params));
    // A value that is not known and a code the model left: the model failed.
    for (double (CMultiDimImage::*ask)() : {&CMultiDimImage::StageXPositionValue, &CMultiDimImage::StageYPositionValue}) {
        // Cleared for each coordinate, so that a code belongs to the value just asked. NaN without
        // a code only means not known; it passes this loop and is refused later with ENODATA.
        errno = 0;
        if (std::isnan((this->*ask)()) && errno != 0) {
            return false;
        }
    }
    // Cleared again, so that a null unit below is judged by what the unit lookups leave.
    errno = 0;
    const wchar_t* const yUnits = StageYPositionUnits();
    const wchar_t* const xUnits = StageXPositionUnits();
    if (xUnits == nullptr || yUnits == nullptr) {
        // Without a code left the dispatcher ends this as an internal error.
        return false;
    }
    // Both coordinates are converted before out is written, so a failure in either leaves no
    // partial position.
    int32_t x = 0;
    int32_t y = 0;
    // The short circuit means a bad X ends the call before Y is converted, and errno then
    // describes X.
    if (!StagePositionInNanometres(StageXPositionValue(), xUnits, x) ||
        !StagePositionInNanometres(StageYPositionValue(), yUnits, y)) {
        return false;
    }
    out[L"position"] = {PointValue(x, y)};
    return true;
}

bool CMultiDimImage::VordaPropset_GroupName(AC_PARAM& params, CVordaPropset& out)
{
    VORDAL_ASSERT(!HasParams(params));
    const wchar_t* const name = Name();
    // A name is required of each group: null or empty is an internal error, and no substitute text
    // is reported.
    VORDAL_ASSERT(name != nullptr && *name != L'\0');
    // The answer points to a text kept for it, not to the pointer returned by Name().
    out[L"name"] = {StringValue(KeepComputedText(*this, name))};
    return true;
}

bool CMultiDimImage::VordaPropset_AnalysisRoiList(AC_PARAM& params, CVordaPropset& out)
{
    if (HasParams(params)) {
        VLOG("This propset function expects no params!");
        return Failed(EINVAL);
    }
    std::vector<const wchar_t*> ids;
    // One ID per region, in the order the image stores them. Without regions the list is empty and
    // the call succeeds.
    for (CVectorGraphicsImage* region : VectorGraphicsImages()) {
        ids.push_back(KeepComputedText(*this, std::to_wstring(region->ID())));
    }
    out[L"id"] = ListOf(ids);
    return true;
}

bool CMultiDimImage::VordaPropset_ImagingRoiList(AC_PARAM& params, CVordaPropset& out)
{
    VORDAL_ASSERT(!HasParams(params));
    // The key is present with no values, so a host reads "no regions" and not "unknown property".
    out[L"id"] = {};
    return true;
}

// Known by name, never answered.
bool CMultiDimImage::VordaPropset_ImagingRoiInfo(AC_PARAM& /*params*/, CVordaPropset& /*out*/)
{
    // The list above gives no ID to ask about, so a call that arrives here ends in the assertion.
    VORDAL_ASSERT_FAIL();
}

bool CMultiDimImage::VordaPropset_CreationDateTime(AC_PARAM& params, CVordaPropset& out)
{
    VORDAL_ASSERT(!HasParams(params));
    // The document's time wins; the image's own is the fallback. When both are empty, the empty
    // text is answered and the call still succeeds.
    std::wstring time = ParentImgDoc().CreationTime();
    if (time.empty()) {
        VLOG("Warning: doc creation time not found, reporting multidim img creation time instead...");
        time = CreationTime();
    }
    out[L"dateTime"] = {StringValue(KeepComputedText(*this, std::move(time)))};
    return true;
}

bool CMultiDimImage::VordaPropset_UpdateDateTime(AC_PARAM& params, CVordaPropset& out)
{
    VORDAL_ASSERT(!HasParams(params));
    // The same order as for the creation time, with the document asked first.
    std::wstring time = ParentImgDoc().UpdateDateTime();
    if (time.empty()) {
        VLOG("Warning: doc update time not found, reporting multidim img update time instead...");
        // A group keeps no update time of its own.
        time = CreationTime();
    }
    // Built once, so that both keys below carry the same pointer and the text is kept only once.
    const AC_VALUE value = StringValue(KeepComputedText(*this, std::move(time)));
    out[L"dateTime"] = {value};
    // Hosts read either spelling.
    out[L"dataTime"] = {value};
    return true;
}

bool CMultiDimImage::VordaPropset_WorkInfo(AC_PARAM& params, CVordaPropset& out)
{
    VORDAL_ASSERT(!HasParams(params));
    // The three texts are fetched up front, and the loop then treats them alike.
    const struct {
        const wchar_t* key;
        const wchar_t* text;
    } texts[] = {{L"name", ExperimentName()}, {L"sampleName", SampleName()}, {L"sampleComment", SampleDescription()}};
    for (const auto& entry : texts) {
        // A missing text leaves its key out, so a host must test for the key. With all three
        // missing, the set stays empty and the result is still true.
        if (entry.text != nullptr) {
            out[entry.key] = {StringValue(entry.text)};
        }
    }
    return true;
}

// Works in three stages: read the parameters, derive the depth from the channel's format, then ask
// the image for the limits. Parameters may come in any order; an unknown key is ignored, and a
// repeated channelId replaces the earlier one. The first bad element decides the error code.
bool CMultiDimImage::VordaPropset_LutInfo(AC_PARAM& params, CVordaPropset& out)
{
    CChannels& channels = Channels();
    CChannel* channel = nullptr;
    uint32_t channelId = 0;
    // A null element array skips the loop, so it ends below like a call without a channel.
    for (int i = 0; i < params.nSize && params.pElements != nullptr; ++i) {
        const AC_PARAM_ELEMENT& element = params.pElements[i];
        const wchar_t* const text = TextOf(element);
        if (KeyIs(element, kChannelIdKey)) {
            // The digit test comes before parsing, so "-1" and "0x10" are refused here instead of
            // being read as numbers.
            if (text == nullptr || !IsDecimalDigits(text)) {
                return Failed(EINVAL);
            }
            // Base from the prefix as "ChannelInfo": "010" is channel 8.
            channelId = Low32BitsOfNumberIn(text);
            // Looked up inside the loop, so an unknown channel is refused even if a later element
            // names a valid one.
            const auto found = channels.find(channelId);
            if (found == channels.end()) {
                return Failed(EINVAL);
            }
            channel = found->second;
        } else if (KeyIs(element, kPlaneNameKey)) {
            // The plane is optional; when given, any name but "all" is answered as missing data
            // and not as a wrong parameter.
            if (text == nullptr || std::wcscmp(text, kAllPlanes) != 0) {
                return Failed(ENODATA);
            }
        }
    }
    // Reached with a null channel when no element carried the key channelId.
    if (channel == nullptr) {
        return Failed(EINVAL);
    }
    CPixelFormat* const format = PixelFormatOf(*channel);
    if (format == nullptr) {
        return false;
    }
    uint32_t depth = 0;
    if (!LutDepth(*channel, *format, depth)) {
        // LutDepth has left EBADFD, which passes through unchanged.
        return false;
    }
    int shadow = 0;
    int highlight = 0;
    // The steps above may have left a code; clearing it makes one found after a failure belong to
    // the limits query.
    errno = 0;
    // Takes the depth per component, not per pixel: for a 6-byte J2K colour channel it receives 2.
    // out is filled only after it succeeds.
    if (!LUTInfoShadowHighlight(static_cast<int>(channelId), static_cast<int>(depth), shadow, highlight)) {
        return false;
    }
    out[L"shadow"] = {IntegerValue(shadow)};
    out[L"highlight"] = {IntegerValue(highlight)};
    return true;
}
