// Properties of a stack answered from its properties volume, its optical
// path and its frames: the objective lens, exposure times, stage position,
// sample texts, frame geometry and display limits.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>
#include <string>

#include "CommonImageAccess/CaiToCia/GroupCustomDataKeys.h"
#include "CommonUtil/Logging.h"
#include "CommonUtil/PluginOnly/DataWithType.h"
#include "CommonUtil/PluginOnly/PluginHelpers.h"
#include "ZygLoader/ZygChannel.h"
#include "ZygLoader/ZygMultiDimImage.h"
#include "ZygLoader/ZygObjectiveLens.h"
#include "ZygLoader/ZygTexts.h"

namespace {

constexpr const char* kMissingTag = "missing needed tag!";

}  // namespace

// The result separates broken from absent: false with errno ENOEXEC means that a required node is
// missing, while true with out still null means that no optical path or no revolver device is
// recorded. The first revolver device decides, even if others follow.
bool CZygMultiDimImage::ObjectiveLens_init(CObjectiveLens*& out)
{
    VORDAL_ASSERT(out == nullptr);
    CZygMetaDataForMultiDimImgProps* props = Props();
    if (props == nullptr) {
        VLOG(kMissingTag);
        errno = ENOEXEC;
        return false;
    }
    CZygMetaDataForStackLevelImgOpticalPath* path = props->StackLevelImgOpticalPath();
    if (path == nullptr) {
        VLOG("missing imgOpticalPath tag!");
        return true;
    }
    std::vector<CZygMetaDataForStackLevelDeviceID*>* devices = path->StackLevelDeviceIDs();
    for (size_t i = 0; devices != nullptr && i < devices->size(); ++i) {
        CZygMetaDataForStackLevelDeviceID& device = *(*devices)[i];
        const int32_t* subType = device.DeviceSubType();
        // A device without a subtype is skipped here, unlike in IsExposureDevice, which accepts
        // it.
        if (subType == nullptr || *subType != zygschema::kRevolverDeviceSubType) {
            continue;
        }
        CZygMetaDataForStackLevelDevicePropSet* set = device.StackLevelDevicePropSet();
        if (set == nullptr) {
            VLOG(kMissingTag);
            errno = ENOEXEC;
            return false;
        }
        out = new CZygObjectiveLens(*set, *this);
        return true;
    }
    VLOG("Note: Could not find revolver device, hope that objective lens info is TRULY optional.");
    return true;
}

namespace {

constexpr const char* kMissingMandatoryTag = "missing mandatory tag!";
constexpr const char* kTagNotFound = "TAG NOT FOUND";
// Deprecated exposure fields hold the time in units a thousand times larger.
constexpr int64_t kDeprecatedExposureFactor = 1000;
constexpr uint32_t kPairCount = 2;
constexpr int kOneByteDepth = 1;
constexpr int kOneByteMax = 255;
constexpr int kTwoByteMax = 65535;

const wchar_t* const kFrameOrigin = VORDA_GROUPCUSTOMDATA_KEY_GroupFrameOrigin;
const wchar_t* const kFrameScale = VORDA_GROUPCUSTOMDATA_KEY_GroupFrameScale;
const wchar_t* const kFrameUnit = VORDA_GROUPCUSTOMDATA_KEY_GroupFrameUnit;
const wchar_t* const kFrameYUnit = VORDA_GROUPCUSTOMDATA_KEY_GroupFrameYUnit;
const wchar_t* const kAxis0 = VORDA_GROUPCUSTOMDATA_KEY_GroupFrameAxis0;
const wchar_t* const kAxis1 = VORDA_GROUPCUSTOMDATA_KEY_GroupFrameAxis1;

// A device without a subtype is an exposure device too.
template <typename Device>
bool IsExposureDevice(Device& device)
{
    const int32_t* subType = device.DeviceSubType();
    return subType == nullptr || *subType == zygschema::kExposureDeviceSubType;
}

// The 64-bit exposure value as decimal text, else the deprecated one in the
// current unit; false when the set has neither.
bool ExposureText(const int64_t* value, const int32_t* deprecated, std::string& out)
{
    // A stored 0 is a value like any other; only a null pointer leads on to the deprecated field.
    if (value != nullptr) {
        out = std::to_string(*value);
        return true;
    }
    if (deprecated != nullptr) {
        // Widened before multiplying: a deprecated 3000000 becomes 3000000000, which no longer
        // fits in 32 signed bits.
        out = std::to_string(int64_t{*deprecated} * kDeprecatedExposureFactor);
        return true;
    }
    return false;
}

// A pair of doubles (shadow and highlight); a shorter array has none.
bool ReadPair(CArrayStartAndSize<double>* values, double& first, double& second)
{
    // On false both outputs keep their old values, so a caller can try another source without
    // mixing pairs. Elements after the second are ignored.
    if (values == nullptr || values->Arr == nullptr || values->Size < kPairCount) {
        return false;
    }
    first = values->Arr[0];
    second = values->Arr[1];
    return true;
}

// Rounded half up, then clamped to the int range before the conversion so
// that no stored value makes the cast undefined.
int RoundToInt(double value)
{
    // A double can hold both int limits exactly, so 1e12 ends at 2147483647. std::clamp hands NaN
    // through unchanged, which is why LUTInfoShadowHighlight has to reject NaN before it calls
    // this.
    const double rounded = myRound(value);
    return static_cast<int>(std::clamp(rounded, static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
}

// Gives out the array of the metadata node, not a copy, so the caller must not free it or keep it
// longer than the node. CheckLen has to run before the pointer leaves, because the bare pointer no
// longer carries the size.
wchar_t* TextOrNull(CArrayStartAndSize<wchar_t>* text)
{
    if (text == nullptr) {
        return nullptr;
    }
    CheckLen(*text);
    return text->Arr;
}

const wchar_t* TextOrEmpty(CArrayStartAndSize<wchar_t>* text)
{
    wchar_t* held = TextOrNull(text);
    return held != nullptr ? held : L"";
}

// A stage coordinate: NaN, errno ENOEXEC without stack properties and 0
// when the value is absent.
template <typename Pos>
double StageValue(CZygMetaDataForMultiDimImgProps* props, Pos* (CZygMetaDataForimgDevPropSet::*axis)(),
                  double* (Pos::*value)())
{
    // The member pointers let X and Y share this code: axis picks the position node from the
    // device set, value the coordinate within it. Each step may be null, and the chain then ends
    // in the absent case below.
    if (props == nullptr) {
        VLOG(kMissingMandatoryTag);
        errno = ENOEXEC;
        return std::numeric_limits<double>::quiet_NaN();
    }
    CZygMetaDataForimgDevPropSet* set = props->imgDevPropSet();
    Pos* pos = set != nullptr ? (set->*axis)() : nullptr;
    const double* stored = pos != nullptr ? (pos->*value)() : nullptr;
    if (stored == nullptr) {
        // errno is what tells the two NaN results apart: 0 for a value that is not stored, ENOEXEC
        // for missing stack properties. With a stored value this function leaves errno alone.
        errno = 0;
        return std::numeric_limits<double>::quiet_NaN();
    }
    return *stored;
}

// Follows the same chain as StageValue, but a missing device set, axis or unit gives an empty text
// instead of null, and only missing stack properties set errno here.
template <typename Pos>
const wchar_t* StageUnits(CZygMetaDataForMultiDimImgProps* props, Pos* (CZygMetaDataForimgDevPropSet::*axis)(),
                          CArrayStartAndSize<wchar_t>* (Pos::*unit)())
{
    if (props == nullptr) {
        VLOG(kMissingMandatoryTag);
        errno = ENOEXEC;
        return L"";
    }
    CZygMetaDataForimgDevPropSet* set = props->imgDevPropSet();
    Pos* pos = set != nullptr ? (set->*axis)() : nullptr;
    return TextOrEmpty(pos != nullptr ? (pos->*unit)() : nullptr);
}

// A work text of the device property set, or null (errno 0 without the set).
wchar_t* WorkText(CZygMetaDataForMultiDimImgProps* props,
                  CArrayStartAndSize<wchar_t>* (CZygMetaDataForimgDevPropSet::*text)())
{
    if (props == nullptr) {
        VLOG(kMissingMandatoryTag);
        return nullptr;
    }
    CZygMetaDataForimgDevPropSet* set = props->imgDevPropSet();
    if (set == nullptr) {
        errno = 0;
        return nullptr;
    }
    return TextOrNull((set->*text)());
}

}  // namespace

// Asks the stack first, then the channel, then the frames, and the first success wins. A time
// found on the stack or on a frame is therefore the same for each channel asked about. The channel
// ID is checked before that, so an unknown one is refused even if the stack has a time.
AC_Result CZygMultiDimImage::GroupExposureTime(uint32_t channelId, std::string& out)
{
    if (Channels().count(channelId) == 0) {
        return AC_RESULT_INVALID_PARAM;
    }
    if (GetExposureTimeforStack(out) == AC_RESULT_SUCCESS) {
        return AC_RESULT_SUCCESS;
    }
    if (GetExposureTimeForDimension(channelId, out) == AC_RESULT_SUCCESS) {
        return AC_RESULT_SUCCESS;
    }
    return GetExposureTimeForFrames(out);
}

AC_Result CZygMultiDimImage::GetExposureTimeforStack(std::string& out)
{
    CZygMetaDataForMultiDimImgProps* props = Props();
    if (props == nullptr) {
        VLOG("missing needed multiDimImgProps tag!");
        return AC_RESULT_PROPERTY_NOT_FOUND;
    }
    CZygMetaDataForStackLevelImgOpticalPath* path = props->StackLevelImgOpticalPath();
    if (path == nullptr) {
        VLOG("missing imgOpticalPath tag!");
        return AC_RESULT_PROPERTY_NOT_FOUND;
    }
    std::vector<CZygMetaDataForStackLevelDeviceID*>* devices = path->StackLevelDeviceIDs();
    if (devices == nullptr || devices->empty()) {
        VLOG("No deviceIDs 0 tag found!");
        return AC_RESULT_PROPERTY_NOT_FOUND;
    }
    // The first exposure device settles the answer. If it has no property set or no time, later
    // devices are not tried, and GroupExposureTime goes on with the channel.
    for (CZygMetaDataForStackLevelDeviceID* device : *devices) {
        if (!IsExposureDevice(*device)) {
            continue;
        }
        CZygMetaDataForStackLevelDevicePropSet* set = device->StackLevelDevicePropSet();
        if (set == nullptr) {
            VLOG("missing 120114 needed tag!");
            return AC_RESULT_PROPERTY_NOT_FOUND;
        }
        return ExposureText(set->Stack2005CamExposure(), set->Stack2005CamExposureDeprecated(), out)
                   ? AC_RESULT_SUCCESS
                   : AC_RESULT_PROPERTY_NOT_FOUND;
    }
    return AC_RESULT_PROPERTY_NOT_FOUND;
}

// The text in out counts only with a success result: a device without a time leaves the
// placeholder kTagNotFound in it, and the search goes on to the next device. An exposure device
// without a property set ends the search.
AC_Result CZygMultiDimImage::GetExposureTimeForDimension(uint32_t channelId, std::string& out)
{
    CChannels& channels = Channels();
    const auto found = channels.find(channelId);
    if (found == channels.end()) {
        return AC_RESULT_INVALID_PARAM;
    }
    // The downcast is unchecked, so the channel map of this stack must hold CZygChannel objects
    // only.
    CZygMetaDataForDimensionChannel* channel = static_cast<CZygChannel*>(found->second)->MetaData();
    if (channel == nullptr) {
        VLOG("Warning! No channel metadata present for the channel.");
        return AC_RESULT_PROPERTY_NOT_FOUND;
    }
    CZygMetaDataForChannelLevelImgOpticalPath* path = channel->ChannelLevelImgOpticalPath();
    if (path == nullptr) {
        VLOG("Warning! No ChannelLevelImgOpticalPath info present for the channel.");
        return AC_RESULT_PROPERTY_NOT_FOUND;
    }
    std::vector<CZygMetaDataForChannelLevelDeviceID*>* devices = path->ChannelLevelDeviceIDs();
    for (size_t i = 0; devices != nullptr && i < devices->size(); ++i) {
        CZygMetaDataForChannelLevelDeviceID& device = *(*devices)[i];
        if (!IsExposureDevice(device)) {
            continue;
        }
        CZygMetaDataForChannelLevelDevicePropSet* set = device.ChannelLevelDevicePropSet();
        if (set == nullptr) {
            return AC_RESULT_PROPERTY_NOT_FOUND;
        }
        out = kTagNotFound;
        if (ExposureText(set->ObjExposureTime(), set->ObjExposureTimeDeprecated(), out)) {
            return AC_RESULT_SUCCESS;
        }
    }
    return AC_RESULT_PROPERTY_NOT_FOUND;
}

// Frames without an optical path are passed over. In the first one that has it, exposure devices
// without a time are skipped, but one without a property set stops the search. out is written only
// on success.
AC_Result CZygMultiDimImage::GetExposureTimeForFrames(std::string& out)
{
    std::vector<CZygMetaDataForImgFrame*>* frames = _MetaData.ImgFrames();
    for (size_t f = 0; frames != nullptr && f < frames->size(); ++f) {
        CZygMetaDataForFrameProperties* props = (*frames)[f]->FrameProperties();
        CZygMetaDataForFrameLevelImgOpticalPath* path = props != nullptr ? props->imgOpticalPath() : nullptr;
        if (path == nullptr) {
            continue;
        }
        // The first frame with an optical path decides.
        std::vector<CZygMetaDataForFrameLevelDeviceID*>* devices = path->FrameLevelDeviceIDs();
        for (size_t i = 0; devices != nullptr && i < devices->size(); ++i) {
            CZygMetaDataForFrameLevelDeviceID& device = *(*devices)[i];
            if (!IsExposureDevice(device)) {
                continue;
            }
            CZygMetaDataForFrameLevelDevicePropSet* set = device.FrameLevelDevicePropSet();
            if (set == nullptr) {
                return AC_RESULT_PROPERTY_NOT_FOUND;
            }
            if (ExposureText(set->ObjExposureTime(), set->ObjExposureTimeDeprecated(), out)) {
                return AC_RESULT_SUCCESS;
            }
        }
        return AC_RESULT_PROPERTY_NOT_FOUND;
    }
    return AC_RESULT_PROPERTY_NOT_FOUND;
}

// False covers both an unknown name and a known one whose tag is missing. The axis names are the
// exception: once the stack properties exist, a missing meaning falls back to X or Y and counts as
// found.
bool CZygMultiDimImage::ImageFrameProperties(const wchar_t* name, std::string& out)
{
    CZygMetaDataForMultiDimImgProps* props = Props();
    if (props == nullptr) {
        VLOG("Error: mandatory tag 'MultiDimImgProps' is missing!");
        return false;
    }
    if (Equals(name, kFrameOrigin) || Equals(name, kFrameScale)) {
        const bool origin = Equals(name, kFrameOrigin);
        // Fewer than two values count as absent.
        if (!zygtext::JoinElements(origin ? props->ImgFrameOriginRWC() : props->ImgFrameScaleRWC(), kPairCount,
                                   out)) {
            VLOG(origin ? "Warning: tag 'ImgFrameOriginRWC' is missing!" : "Warning: tag 'ImgFrameScaleRWC' is missing!");
            return false;
        }
        return true;
    }
    if (Equals(name, kFrameUnit) || Equals(name, kFrameYUnit)) {
        const bool x = Equals(name, kFrameUnit);
        CArrayStartAndSize<wchar_t>* unit = x ? props->ImgFrameUnitRWC() : props->ImgFrameYUnitRWC();
        if (unit == nullptr) {
            VLOG(x ? "Warning: tag 'ImgFrameUnitRWC' is missing!" : "Warning: tag 'ImgFrameUnitYRWC' is missing!");
            return false;
        }
        // Converted because out is a narrow string while the tag holds wide characters.
        out = zygtext::Utf8Of(*unit);
        return true;
    }
    if (Equals(name, kAxis0) || Equals(name, kAxis1)) {
        const bool axis0 = Equals(name, kAxis0);
        const int32_t* meaning = axis0 ? props->ImgAxis0Meaning() : props->ImgAxis1Meaning();
        if (meaning == nullptr) {
            VLOG(axis0 ? "Warning: tag 'ImgAxis0Meaning' is missing so returning X!"
                       : "Warning: tag 'ImgAxis1Meaning' is missing so returning Y!");
            out = axis0 ? "X" : "Y";
            return true;
        }
        // A stored meaning is returned as its number, the fallback above as a letter, so a reader
        // has to accept both forms, for example 1 or X.
        out = std::to_string(*meaning);
        return true;
    }
    return false;
}

double CZygMultiDimImage::StageXPositionValue()
{
    // The position type is deduced from both member pointers, so an X axis combined with a Y value
    // does not compile.
    return StageValue(Props(), &CZygMetaDataForimgDevPropSet::imgStagePosX, &CZygMetaDataForimgStagePosX::XAbsolute);
}

double CZygMultiDimImage::StageYPositionValue()
{
    return StageValue(Props(), &CZygMetaDataForimgDevPropSet::imgStagePosY, &CZygMetaDataForimgStagePosY::YAbsolute);
}

// The pointer leads either into the metadata or to a static empty literal, so it must not be
// freed.
const wchar_t* CZygMultiDimImage::StageXPositionUnits()
{
    return StageUnits(Props(), &CZygMetaDataForimgDevPropSet::imgStagePosX, &CZygMetaDataForimgStagePosX::XUnit);
}

const wchar_t* CZygMultiDimImage::StageYPositionUnits()
{
    return StageUnits(Props(), &CZygMetaDataForimgDevPropSet::imgStagePosY, &CZygMetaDataForimgStagePosY::YUnit);
}

// Hands out the text held by the metadata, or null, so callers must test the pointer and must not
// free it. The same holds for the two sample getters that follow.
wchar_t* CZygMultiDimImage::ExperimentName() { return WorkText(Props(), &CZygMetaDataForimgDevPropSet::GetExperimentName); }
wchar_t* CZygMultiDimImage::SampleName() { return WorkText(Props(), &CZygMetaDataForimgDevPropSet::GetSampleName); }
wchar_t* CZygMultiDimImage::SampleDescription()
{
    return WorkText(Props(), &CZygMetaDataForimgDevPropSet::GetSampleDescription);
}

// Prefers the limits of the given channel and falls back to those of the whole stack. The outputs
// are written only when the result is true.
bool CZygMultiDimImage::LUTInfoShadowHighlight(int channelId, int channelDepth, int& shadow, int& highlight)
{
    double s = 0;
    double h = 0;
    // The second source is read only if the first had no pair, so both limits come from the same
    // node.
    if (!CheckLutInfo_DimensionChannel2007Node(channelId, s, h) && !CheckLutInfo_DimensionChannel2005Node(s, h)) {
        return false;
    }
    // A NaN limit says nothing about the display range.
    if (std::isnan(s) || std::isnan(h)) {
        // NaN limits on the channel node end the search as well: the stack-wide limits are not
        // tried after them.
        return false;
    }
    // Each limit is held on one side only: shadow from below, highlight from above. At one byte, a
    // pair of -3.2 and 300.6 rounds to -3 and 301 and gives 0 and 255. Any depth other than one
    // byte uses 65535.
    shadow = std::max(RoundToInt(s), 0);
    highlight = std::min(RoundToInt(h), channelDepth == kOneByteDepth ? kOneByteMax : kTwoByteMax);
    return true;
}

// Searches the channels of all dimensions. A match without a usable pair does not stop the loop,
// so a later channel node with the same ID can still supply the limits.
bool CZygMultiDimImage::CheckLutInfo_DimensionChannel2007Node(int32_t channelId, double& shadow, double& highlight)
{
    std::vector<CZygMetaDataForDimension*>* dims = _MetaData.Dimensions();
    for (size_t d = 0; dims != nullptr && d < dims->size(); ++d) {
        std::vector<CZygMetaDataForDimensionChannel*>* channels = (*dims)[d]->DimensionChannels();
        for (size_t c = 0; channels != nullptr && c < channels->size(); ++c) {
            CZygMetaDataForDimensionChannel& channel = *(*channels)[c];
            const CZygDataField* node = channel.DbgNode();
            // A channel without a second tag names no channel ID.
            if (!node->IsSecondTagPresent() || static_cast<int32_t>(node->SecondTag()) != channelId) {
                continue;
            }
            if (ReadPair(channel.ImgDisplayLimits(), shadow, highlight)) {
                return true;
            }
        }
    }
    return false;
}

// These limits belong to the stack, so they are the same for each channel and no ID is asked for.
// Without stack properties the result is false and the outputs stay unchanged.
bool CZygMultiDimImage::CheckLutInfo_DimensionChannel2005Node(double& shadow, double& highlight)
{
    CZygMetaDataForMultiDimImgProps* props = Props();
    return props != nullptr && ReadPair(props->ImgDisplayLimits(), shadow, highlight);
}
