#pragma once
// Frame and fragment keys of image handles: the texts under which a frame's
// fragments are indexed in a unit ("l001z005t010_0_1_CH1_0") and under which
// the writer stores a new frame.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Accessor/AccessorInterface.h"
#include "NOXAccessor/Handles/AccessorRecords.h"

// Device kinds of a reference image (tagAREA_HANDLE::nref_lsm_or_camera).
constexpr int32_t kReferenceDeviceUnknown = -1;
constexpr int32_t kReferenceDeviceLsm = 0;
constexpr int32_t kReferenceDeviceCamera = 1;

// A channel id ending in "_ref" (case-sensitive) names a reference channel.
bool IsReferenceChannel(const std::wstring& channelId);
// The id inside the reference sections: the text before the last "_".
std::wstring ReferenceChannelStem(const std::wstring& channelId);

// The lambda, Z and time parts of a frame key. A part is written when its
// width in format is not 0 and position names that axis; the time part
// also for an XY-only image (then with the plain width: 0 pads nothing).
std::wstring AxisKeyParts(const tagFRAME_INDEX& format, const tagFRAME_INDEX& position, bool xyOnly);
// "REF_LSM" or "REF_CAMERA" for a known device kind; false otherwise.
bool ReferenceKeyPrefix(int32_t deviceKind, std::wstring& prefix);

// The fragment keys of one frame, split by split and within a split by
// fragment number. Main channel: the split key of split m is frameKey with
// the character after its first "_" replaced by m. Reference channel: one
// split "REF_<kind><split base>_<stem>".
std::vector<std::wstring> MainFragmentKeys(const std::wstring& frameKey, const std::wstring& channelId,
                                           uint32_t splitCount, int32_t fragments);
std::vector<std::wstring> ReferenceFragmentKeys(const std::wstring& prefix, uint32_t splitBase,
                                                const std::wstring& channelId, int32_t fragments);

// The frame key a writer stores a frame under: "REF_LSM0"/"REF_CAMERA0" for a
// reference image, else the axis parts of the area's key format and "_0_1".
// 8 for a reference image of unknown device kind (key unchanged).
AC_Result CreateFrameIndexForWriteMode(void* area, const tagFRAME_INDEX& position, bool reference,
                                       std::wstring& key);
// True when the image has no time, Z or lambda axis of non-zero size.
bool GetXyPresent(const std::map<std::string, CAxisData>& axes);
