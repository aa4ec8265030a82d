/*
 * Turns frame positions and channel ids into the texts that stored fragments are looked up by.
 * AxisKeyParts writes the axis text, which CreateFrameIndexForWriteMode closes with a fixed split;
 * MainFragmentKeys takes a frame key of that shape, swaps in each split number and adds channel
 * and fragment number. Reference images carry no axis parts: their prefix follows from the device
 * kind, and ReferenceFragmentKeys completes it. Nothing is kept between calls; key widths and
 * device kind come from the area record.
 */
#include "NOXAccessor/Images/ImageKeys.h"

#include "NOXAccessor/Areas/AreaSetup.h"
#include "NOXAccessor/Handles/Registries.h"
#include "NOXAccessor/Images/ReferenceChannelId.h"

namespace {

constexpr wchar_t kKeySeparator = L'_';
constexpr wchar_t kWriteSplit[] = L"_0_1";
constexpr wchar_t kReferenceFrameSplitBase[] = L"0";

// value, left-padded with "0" to width; a longer number is written whole.
std::wstring Padded(int64_t value, int32_t width)
{
    std::wstring text = std::to_wstring(value);
    // The length is tested before the subtraction, which is unsigned and would wrap for a longer
    // number. With width 3, 5 becomes "005" and 1234 stays "1234".
    if (width > 0 && text.size() < static_cast<size_t>(width)) {
        text.insert(0, static_cast<size_t>(width) - text.size(), L'0');
    }
    return text;
}

}  // namespace

bool IsReferenceChannel(const std::wstring& channelId)
{
    return HasReferenceSuffix(channelId);
}

std::wstring ReferenceChannelStem(const std::wstring& channelId)
{
    // Cuts at the last separator without testing for the suffix: "CH1_ref" gives "CH1", and an id
    // without separator comes back whole.
    const size_t last = channelId.rfind(kKeySeparator);
    return last == std::wstring::npos ? channelId : channelId.substr(0, last);
}

std::wstring AxisKeyParts(const tagFRAME_INDEX& format, const tagFRAME_INDEX& position, bool xyOnly)
{
    std::wstring key;
    if (format.nlambda != 0 && position.blambda) {
        // Positions count from 0 and keys from 1, so index 4 at width 3 is written "005". The sum
        // is 64-bit because the largest 32-bit index plus 1 would overflow.
        key += L'l' + Padded(int64_t{position.nlambda} + 1, format.nlambda);
    }
    if (format.nz != 0 && position.bz) {
        key += L'z' + Padded(int64_t{position.nz} + 1, format.nz);
    }
    // An XY-only image would otherwise get an empty axis text; with time index 0 and width 0 it
    // gets "t1".
    if ((format.nt != 0 && position.bt) || xyOnly) {
        key += L't' + Padded(int64_t{position.nt} + 1, format.nt);
    }
    return key;
}

bool ReferenceKeyPrefix(int32_t deviceKind, std::wstring& prefix)
{
    if (deviceKind == kReferenceDeviceLsm) {
        prefix = L"REF_LSM";
        return true;
    }
    if (deviceKind == kReferenceDeviceCamera) {
        prefix = L"REF_CAMERA";
        return true;
    }
    return false;
}

std::vector<std::wstring> MainFragmentKeys(const std::wstring& frameKey, const std::wstring& channelId,
                                           uint32_t splitCount, int32_t fragments)
{
    std::vector<std::wstring> keys;
    const size_t firstSeparator = frameKey.find(kKeySeparator);
    const uint32_t splits = splitCount == 0 ? 1 : splitCount;
    for (uint32_t m = 0; m < splits; ++m) {
        std::wstring split = frameKey;
        if (firstSeparator != std::wstring::npos && firstSeparator + 1 < split.size()) {
            // Each round starts from a fresh copy of the frame key: split 1 of "l001z005t010_0_1"
            // is "l001z005t010_1_1".
            split.replace(firstSeparator + 1, 1, std::to_wstring(m));
        }
        for (int32_t k = 0; k < fragments; ++k) {
            keys.push_back(split + kKeySeparator + channelId + kKeySeparator + std::to_wstring(k));
        }
    }
    return keys;
}

std::vector<std::wstring> ReferenceFragmentKeys(const std::wstring& prefix, uint32_t splitBase,
                                                const std::wstring& channelId, int32_t fragments)
{
    const std::wstring split = prefix + std::to_wstring(splitBase) + kKeySeparator + ReferenceChannelStem(channelId);
    std::vector<std::wstring> keys;
    for (int32_t k = 0; k < fragments; ++k) {
        keys.push_back(split + kKeySeparator + std::to_wstring(k));
    }
    return keys;
}

AC_Result CreateFrameIndexForWriteMode(void* area, const tagFRAME_INDEX& position, bool reference, std::wstring& key)
{
    tagAREA_HANDLE* record = NOX_AC_GetAreaInfoFromHandle(area);
    if (record == nullptr) {
        return AC_RESULT_INVALID_PARAM;
    }
    if (reference) {
        std::wstring prefix;
        if (!ReferenceKeyPrefix(record->nref_lsm_or_camera, prefix)) {
            return AC_RESULT_FAILURE;
        }
        // The key is appended to, here and below, so text the caller left in it stays in front.
        key += prefix + kReferenceFrameSplitBase;
        return AC_RESULT_SUCCESS;
    }
    key += AxisKeyParts(record->frame_index, position, GetXyPresent(EditModel(record).GetAxisMap()));
    key += kWriteSplit;
    return AC_RESULT_SUCCESS;
}

bool GetXyPresent(const std::map<std::string, CAxisData>& axes)
{
    for (const char* name : {"TIMELAPSE", "ZSTACK", "LAMBDA"}) {
        const auto axis = axes.find(name);
        if (axis != axes.end() && axis->second.maxSize != 0) {
            return false;
        }
    }
    return true;
}
