#pragma once
// The pyramid companion of a Nox file as one call uses it: its path (the
// one being built while the file is written), the group's pyramid id, and
// the file the handle holds, used under the HDF5 lock.
#include <cstdint>
#include <memory>
#include <string>

#include "NOXAccessor/Companion/HeldCompanion.h"
#include "NOXAccessor/Handles/AccessorRecords.h"
#include "Pyramid/File/MultiResolutionFile.h"
#include "Pyramid/Hdf5/Hdf5Lock.h"

namespace vordal::nox {

// Results of the pyramid helpers; the entry points map them.
enum PyramidResult : int {
    kPyramidDone = 0,
    kPyramidMissing = -1,       // no companion, pyramid, channel, level, reader or writer
    kPyramidRefused = -2,       // the request does not fit the pyramid
    kPyramidNotOneChunk = -3,   // a compressed transfer that is not one whole chunk
    kPyramidWriteFailed = -4,   // the pixels were not stored
    kPyramidNotCreated = -5,    // the companion could not be made
    kPyramidShortBuffer = -6,   // the caller's bytes do not cover the rectangle
    kPyramidChanged = -7,       // another file is at the companion's path than the handle opened
};

// Where the file's companion is: the one in progress while it is written,
// else "<path>.hdf5".
std::wstring CompanionPath(const tagFILE_HANDLE& file);
// A new empty file "temp_" + the name of target + a unique suffix in the
// folder target names; empty when none can be made there.
std::wstring CreateTempBeside(const std::wstring& target);
// The decimal group index.
std::wstring PyramidId(const tagGROUP_HANDLE& group);

// The file's companion for one call: the one the file holds, opened and
// kept on first use (see HeldCompanion.h). g_Hdf5Mutex is held for the
// whole call, so no other thread's pyramid work interleaves.
class OpenCompanion {
public:
    // A companion held read-only is opened again read-write when mode asks
    // for it; one held at another path (the file's companion moved) is let
    // go first.
    OpenCompanion(const tagFILE_HANDLE& file, int mode);
    // A new file at path, held by the file from now on in place of any.
    OpenCompanion(const tagFILE_HANDLE& file, const std::wstring& path);
    OpenCompanion(const OpenCompanion&) = delete;
    OpenCompanion& operator=(const OpenCompanion&) = delete;

    bool IsOpen() const { return held_ && held_->IsOpen(); }
    // The handle's companion was closed for lack of room and another file
    // is at its path now: not open.
    bool Changed() const { return changed_; }
    pyramid::MultiResolutionFile& File() { return held_->File(); }
    HeldCompanion& Held() { return *held_; }
    // The group's pyramid, or null.
    std::unique_ptr<pyramid::PyramidAccessor> Pyramid(const tagGROUP_HANDLE& group) const;

private:
    pyramid::Hdf5Lock lock_;  // first in, last out
    std::shared_ptr<HeldCompanion> held_;
    bool changed_ = false;
};

// Opens the companion of a file just opened for reading and keeps it.
void HoldCompanion(const tagFILE_HANDLE& file);
// Lets go of the companion the file holds; its pending pixels are stored
// first unless store is false. False when they could not be stored, now or
// by an earlier release (the file's bcompanion_lost).
bool ReleaseCompanion(const tagFILE_HANDLE& file, bool store = true);

// Depth in bytes and type text ("RGB", ...) of a channel of the main image.
struct ImageChannel {
    int32_t depth = 0;
    std::string type;
};
// The main image's channels of the area's model: those declared for the
// image being written, else those read from the stored image properties.
CChannelMap& MainChannels(tagAREA_HANDLE& area);
// The image's channel among the main image's channels of the area's model,
// in id order: a channel without element channels compares its own id, one
// with element channels those of its elements. Empty when none matches.
ImageChannel FindImageChannel(tagAREA_HANDLE& area, const std::wstring& id);
constexpr char kRgbType[] = "RGB";
constexpr int kRgbSamples = 3;

// The last time and Z positions among the image's axis positions; 0 when
// absent.
void TimeAndZ(const tagIMAGE_HANDLE& image, int64_t& t, uint64_t& z);

}  // namespace vordal::nox
