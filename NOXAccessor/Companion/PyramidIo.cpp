#include "NOXAccessor/Companion/PyramidIo.h"

#include <memory>
#include <vector>

#include "NOXAccessor/Companion/Companion.h"
#include "NOXAccessor/Handles/Registries.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXAccessor/Properties/OwningFile.h"
#include "Pyramid/PyramidConstants.h"

namespace {

using namespace vordal::nox;
using vordal::pyramid::ChannelParam;
using vordal::pyramid::LevelParam;
using vordal::pyramid::PyramidAccessor;

// The image's plane in an open companion: its pyramid, level and channel.
class Plane {
public:
    Plane(const tagIMAGE_HANDLE& image, int mode)
        : image_(image), file_(OwningFileOf(image.parea_handle)),
          companion_(file_ != nullptr ? std::make_unique<OpenCompanion>(*file_, mode) : nullptr)
    {
        TimeAndZ(image, t_, z_);
        if (!companion_ || !companion_->IsOpen()) {
            return;
        }
        pyramid_ = companion_->Pyramid(*image.parea_handle->pgroup_handle);
        if (!pyramid_) {
            return;
        }
        std::vector<LevelParam> levels;
        std::vector<ChannelParam> channels;
        pyramid_->getAllLevels(levels);
        pyramid_->getAllChannels(channels);
        for (const ChannelParam& channel : channels) {
            if (channel.getId() == image.strchannel_id) {
                channel_ = channel;
                found_ = true;
            }
        }
        // Levels added after the pyramid was made are not in it.
        if (image.nlevel < 0 || static_cast<size_t>(image.nlevel) >= levels.size()) {
            found_ = false;
            return;
        }
        level_ = levels[static_cast<size_t>(image.nlevel)];
    }

    bool Found() const { return found_; }
    const tagIMAGE_HANDLE& Image() const { return image_; }
    const LevelParam& Level() const { return level_; }
    uint64_t Samples() const { return static_cast<uint64_t>(channel_.getSamplePerPixel()); }
    std::unique_ptr<vordal::pyramid::LevelDataReader> Reader() const
    {
        return pyramid_->getLevelDataReader(level_, channel_, z_, t_);
    }
    std::unique_ptr<vordal::pyramid::LevelDataWriter> Writer() const
    {
        return pyramid_->getLevelDataWriter(level_, channel_, z_, t_);
    }

private:
    const tagIMAGE_HANDLE& image_;
    const tagFILE_HANDLE* file_;
    std::unique_ptr<OpenCompanion> companion_;  // before the objects opened in it
    std::unique_ptr<PyramidAccessor> pyramid_;
    LevelParam level_;
    ChannelParam channel_;
    bool found_ = false;
    int64_t t_ = 0;
    uint64_t z_ = 0;
};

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
    uint64_t needed = 0;
    return !__builtin_mul_overflow(rect.width, rect.height, &needed) &&
           !__builtin_mul_overflow(needed, samples, &needed) && needed <= size;
}

int64_t ChunkSize(const Plane& plane, const CMN_RECT& rect)
{
    if (!plane.Found() || !IsOneChunk(plane.Level(), rect)) {
        return 0;
    }
    const auto reader = plane.Reader();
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
        return kPyramidMissing;
    }
    CMN_RECT target{};
    if (rect != nullptr) {
        target = *rect;
    } else {
        const uint64_t width = plane.Level().getResolution().getX();
        const uint64_t height = plane.Level().getResolution().getY();
        target = {0, 0, width, height};
        if (compressed && !IsOneChunk(plane.Level(), target)) {
            return kPyramidRefused;
        }
    }
    if (!compressed && !CoversRect(target, plane.Samples(), size)) {
        return kPyramidShortBuffer;
    }
    const auto writer = plane.Writer();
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
        return kPyramidMissing;
    }
    if (compressed) {
        const int64_t chunk = ChunkSize(plane, *rect);
        if (chunk == 0) {
            return kPyramidNotOneChunk;
        }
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
    const auto reader = plane.Reader();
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
    return ChunkSize(Plane(*image, vordal::pyramid::AccessMode_ReadOnly), *rect);
}
