#pragma once
// The pyramid companion a file handle keeps open from its first use (a
// handle opened for reading: from its open) until it is closed, renamed or
// dropped: the handle goes on reading the file it opened when another
// writer puts a new one at the path, and no body call opens it again. It
// also keeps what body calls would otherwise redo each time: the cache of
// the file's chunks, the pyramids, and each plane's level, channel, reader
// and writer. A companion held for reading is one of a bounded set
// (CompanionFileSet.h): closed while other handles' companions are used,
// and opened again on the handle's next use, checked to be the file first
// opened. Used only under the HDF5 lock.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

#include "Pyramid/Access/PyramidAccessor.h"
#include "Pyramid/File/MultiResolutionFile.h"
#include "Pyramid/Hdf5/Hdf5FileIdentity.h"
#include "Pyramid/Tree/ChunkCache.h"

namespace vordal::nox {

class HeldCompanion {
public:
    // One plane of a pyramid as the body calls found it.
    struct Plane {
        pyramid::LevelParam level;
        pyramid::ChannelParam channel;
        std::unique_ptr<pyramid::LevelDataReader> reader;
        std::unique_ptr<pyramid::LevelDataWriter> writer;
    };

    // Opens the file at path in mode (AccessMode_ReadOnly or _ReadWrite),
    // or with create a new file there; see IsOpen.
    HeldCompanion(const std::wstring& path, int mode, bool create);
    // Stores what is pending (a failure is logged) and closes.
    ~HeldCompanion();
    HeldCompanion(const HeldCompanion&) = delete;
    HeldCompanion& operator=(const HeldCompanion&) = delete;

    // What Resume found.
    enum class Resumed {
        kOpen,     // open, the file first opened
        kChanged,  // another file is at the path now: not opened
        kFailed,   // could not be opened again
    };

    bool IsOpen() const { return file_.isOpen(); }
    // Closed for lack of room in the set, to be opened again by Resume.
    bool IsSuspended() const { return suspended_; }
    const std::wstring& Path() const { return path_; }
    int Mode() const { return mode_; }
    pyramid::MultiResolutionFile& File() { return file_; }

    // The plane of the pyramid, level index, channel id, Z and time; null
    // when the pyramid has no such level or channel (asked again next time).
    Plane* PlaneOf(const std::wstring& pyramidId, int32_t level, const std::wstring& channelId, uint64_t z,
                   int64_t t);
    // Stores pending chunks and closes; false when chunks could not be
    // stored, now or earlier, or the close failed (the file is closed all
    // the same). Without store they are dropped.
    bool Close(bool store);
    // Before each use: a suspended companion is opened again when the file
    // at its path is still the one first opened; one open for reading
    // becomes the most recently used of the set.
    Resumed Resume();
    // Closes a companion held for reading until Resume; nothing pending is
    // lost (it has none).
    void Suspend();

private:
    // Opens the file at the path; with create a new one there.
    void Open(bool create);
    // Closes the file and what lives in it; false when the close failed.
    bool CloseFile();

    using PlaneKey = std::tuple<std::wstring, int32_t, std::wstring, uint64_t, int64_t>;

    std::wstring path_;
    int mode_;
    std::optional<pyramid::Hdf5FileIdentity> identity_;  // of the file first opened
    bool suspended_ = false;
    // Declared in the order they depend on each other: the planes borrow
    // the pyramids' groups, everything lives in the file.
    pyramid::MultiResolutionFile file_;
    std::unique_ptr<pyramid::ChunkCache> cache_;
    std::map<std::wstring, std::unique_ptr<pyramid::PyramidAccessor>> pyramids_;
    std::map<PlaneKey, Plane> planes_;
};

}  // namespace vordal::nox
