/*
 * Serves libtiff's read, seek and size callbacks from a private byte vector and logs each read.
 * The object itself is the client handle, so it must stay at one address while the TIFF is open.
 */
#include "CommonImageAccess/fuzz/MemoryTiff.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace vordal::cia {

// Opening already calls back into this object, so bytes_, at_ and reads must be declared before
// tif_.
MemoryTiff::MemoryTiff(const uint8_t* data, size_t size)
    : bytes_(data, data + size),
      tif_(TIFFClientOpen("memory", "rm", this, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc, nullptr, nullptr))
{
}

tmsize_t MemoryTiff::ReadProc(thandle_t h, void* buf, tmsize_t size)
{
    auto* self = static_cast<MemoryTiff*>(h);
    // A position past the end yields 0 bytes. With 10 bytes and at_ at 8, a read of 4 copies 2 but
    // is logged as 4.
    const uint64_t available = self->at_ < self->bytes_.size() ? self->bytes_.size() - self->at_ : 0;
    const uint64_t count = std::min<uint64_t>(available, static_cast<uint64_t>(size));
    if (count != 0) {
        std::memcpy(buf, self->bytes_.data() + self->at_, count);
    }
    self->reads.push_back({self->at_, static_cast<uint64_t>(size)});
    self->at_ += count;
    return static_cast<tmsize_t>(count);
}

tmsize_t MemoryTiff::WriteProc(thandle_t, void*, tmsize_t)
{
    return -1;
}

toff_t MemoryTiff::SeekProc(thandle_t h, toff_t offset, int whence)
{
    auto* self = static_cast<MemoryTiff*>(h);
    if (whence == SEEK_CUR) {
        offset += self->at_;
    } else if (whence == SEEK_END) {
        offset += self->bytes_.size();
    }
    self->at_ = offset;
    return offset;
}

int MemoryTiff::CloseProc(thandle_t)
{
    return 0;
}

toff_t MemoryTiff::SizeProc(thandle_t h)
{
    return static_cast<MemoryTiff*>(h)->bytes_.size();
}

}  // namespace vordal::cia
