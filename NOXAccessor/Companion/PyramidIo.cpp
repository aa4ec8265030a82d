/*
 * Moves pixels between a caller's buffer and one plane of the pyramid companion. Each call
 * resolves the image handle, builds a Plane for it and works through the reader or writer found
 * there. The Plane keeps the companion open, and the HDF5 lock held, until the call is done. Plain
 * transfers are checked against the buffer size, while compressed reads must name exactly one
 * stored chunk.
 */
#include "NOXAccessor/Companion/PyramidIo.h"

#include <optional>

#include "NOXAccessor/Companion/Companion.h"
#include "NOXAccessor/Companion/CompanionEdit.h"
#include "NOXAccessor/Handles/Registries.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXAccessor/Properties/OwningFile.h"
#include "Pyramid/PyramidConstants.h"

namespace {

using namespace vordal::nox;
using vordal::pyramid::LevelParam;

// The image's plane in the file's companion: its level and channel, and
// the reader and writer the companion keeps for it.
class Plane {
public:
    // Each early return leaves plane_ null. Callers must therefore ask Found() first, because
    // Level(), Samples(), Reader() and Writer() use the pointer without a check.
    Plane(const tagIMAGE_HANDLE& image, int mode)
    {
        tagFILE_HANDLE* file = OwningFileOf(image.parea_handle);
        // A read-write session writes into its copy of the companion.
        if (file == nullptr || (mode == vordal::pyramid::AccessMode_ReadWrite && !StartCompanionEdit(*file))) {
            return;
        }
        companion_.emplace(*file, mode);
        // Taken before the check for an open companion, so that callers can still tell a changed
        // companion from a missing one when nothing was opened.
        changed_ = companion_->Changed();
        if (!companion_->IsOpen()) {
            return;
        }
        int64_t t = 0;
        uint64_t z = 0;
        TimeAndZ(image, t, z);
        plane_ = companion_->Held().PlaneOf(PyramidId(*image.parea_handle->pgroup_handle), image.nlevel,
                                            image.strchannel_id, z, t);
    }

    bool Found() const { return plane_ != nullptr; }
    bool Changed() const { return changed_; }
    const LevelParam& Level() const { return plane_->level; }
    uint64_t Samples() const { return static_cast<uint64_t>(plane_->channel.getSamplePerPixel()); }
    // Can be null even for a found plane, so the callers test the pointer before they use it; the
    // same holds for Writer().
    vordal::pyramid::LevelDataReader* Reader() const { return plane_->reader.get(); }
    vordal::pyramid::LevelDataWriter* Writer() const { return plane_->writer.get(); }

private:
    std::optional<OpenCompanion> companion_;  // holds the HDF5 lock for the call
    // Borrowed from the held companion, never deleted here.
    HeldCompanion::Plane* plane_ = nullptr;
    bool changed_ = false;
};

// With chunks of 2048 x 2048, a rectangle of that size at (4096, 0) passes, but one at (100, 0) or
// one only 1500 wide does not. The zero tests come first because the remainder by 0 is undefined.
bool IsOneChunk(const LevelParam& level, const CMN_RECT& rect)
{
    const uint64_t chunkX = level.getChunk().getX();
    const uint64_t chunkY = level.getChunk().getY();
    return chunkX != 0 && chunkY != 0 && rect.x % chunkX == 0 && rect.y % chunkY == 0 && rect.width == chunkX &&
           rect.height == chunkY;
}

// The caller's buffer holds the rectangle's plain pixels.
bool CoversRect(const CMN_RECT& rect, uint64_t samples, uint64_t size)
{
    // A rectangle of 100 x 50 with 3 samples needs 15000 bytes. A product that overflows counts as
    // not covered, since a wrapped small number would let a short buffer pass.
    uint64_t needed = 0;
    return !__builtin_mul_overflow(rect.width, rect.height, &needed) &&
           !__builtin_mul_overflow(needed, samples, &needed) && needed <= size;
}

// 0 stands for a plane that was not found, a rectangle that is not one chunk or a missing reader,
// so callers need no separate checks for these.
int64_t ChunkSize(const Plane& plane, const CMN_RECT& rect)
{
    if (!plane.Found() || !IsOneChunk(plane.Level(), rect)) {
        return 0;
    }
    vordal::pyramid::LevelDataReader* reader = plane.Reader();
    return reader ? static_cast<int64_t>(reader->getChunkSize(rect.x, rect.y)) : 0;
}

}  // namespace

int writeHDF5Data(AC_HIMAGE handle, CMN_RECT* rect, uint8_t* data, uint64_t size, bool compressed)
{
    const tagIMAGE_HANDLE* image = NOX_AC_GetImageInfoFromHandle(handle);
    if (image == nullptr || image->parea_handle == nullptr) {
        return kPyramidMissing;
    }
    const Plane plane(*image, vordal::pyramid::AccessMode_ReadWrite);
    if (!plane.Found()) {
        return plane.Changed() ? kPyramidChanged : kPyramidMissing;
    }
    CMN_RECT target{};
    if (rect != nullptr) {
        target = *rect;
    } else {
        const uint64_t width = plane.Level().getResolution().getX();
        const uint64_t height = plane.Level().getResolution().getY();
        target = {0, 0, width, height};
        // Compressed data is written as one chunk, so a whole level qualifies only if it consists
        // of one: a 1500 x 1000 level chunked at its own size passes, a 5000 x 1500 level with
        // 2048-wide chunks is refused.
        if (compressed && !IsOneChunk(plane.Level(), target)) {
            return kPyramidRefused;
        }
    }
    // Only plain data can be measured against the rectangle; the length of compressed data does
    // not follow from its pixel count.
    if (!compressed && !CoversRect(target, plane.Samples(), size)) {
        return kPyramidShortBuffer;
    }
    vordal::pyramid::LevelDataWriter* writer = plane.Writer();
    if (!writer) {
        return kPyramidMissing;
    }
    const int written = writer->writePartialData(target.x, target.y, target.width, target.height, plane.Samples(),
                                                 data, static_cast<size_t>(size), compressed);
    return written < 0 ? kPyramidWriteFailed : kPyramidDone;
}

int readHDF5Data(AC_HIMAGE handle, CMN_RECT* rect, uint8_t* buffer, uint64_t bufferSize, bool compressed)
{
    return ReadPyramidPlane(handle, rect, buffer, bufferSize, compressed, nullptr);
}

int ReadPyramidPlane(AC_HIMAGE handle, CMN_RECT* rect, uint8_t* buffer, uint64_t bufferSize, bool compressed,
                     uint64_t* stored)
{
    const tagIMAGE_HANDLE* image = NOX_AC_GetImageInfoFromHandle(handle);
    if (image == nullptr || image->parea_handle == nullptr || rect == nullptr) {
        return kPyramidMissing;
    }
    const Plane plane(*image, vordal::pyramid::AccessMode_ReadOnly);
    if (!plane.Found()) {
        return plane.Changed() ? kPyramidChanged : kPyramidMissing;
    }
    if (compressed) {
        const int64_t chunk = ChunkSize(plane, *rect);
        if (chunk == 0) {
            return kPyramidNotOneChunk;
        }
        // The size is reported before the buffer is compared, so a refused call still tells how
        // much room is needed: a chunk of 70000 bytes and a bufferSize of 0 set stored to 70000
        // and return kPyramidRefused.
        if (stored != nullptr) {
            *stored = static_cast<uint64_t>(chunk);
        }
        if (bufferSize < static_cast<uint64_t>(chunk)) {
            return kPyramidRefused;
        }
    }
    if (!compressed && !CoversRect(*rect, plane.Samples(), bufferSize)) {
        return kPyramidShortBuffer;
    }
    vordal::pyramid::LevelDataReader* reader = plane.Reader();
    if (!reader) {
        return kPyramidMissing;
    }
    const int read =
        reader->readPartialData(rect->x, rect->y, rect->width, rect->height, plane.Samples(), buffer, compressed);
    return read < 0 ? kPyramidMissing : kPyramidDone;
}

int64_t getChunkDataSize(void* handle, CMN_RECT* rect)
{
    const tagIMAGE_HANDLE* image = NOX_AC_GetImageInfoFromHandle(handle);
    if (image == nullptr || image->parea_handle == nullptr || rect == nullptr) {
        return 0;
    }
    // The temporary Plane lives until the whole return expression is evaluated, so the companion
    // stays open while ChunkSize asks its reader.
    return ChunkSize(Plane(*image, vordal::pyramid::AccessMode_ReadOnly), *rect);
}
