#pragma once
// A TIFF read by libtiff from bytes in memory, never mapped, so that every
// read goes through here and is logged. Shared by the fuzz target and the
// tests.
#include <tiffio.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace vordal::cia {

class MemoryTiff {
public:
    struct Read {
        uint64_t offset;
        uint64_t size;
        bool operator==(const Read& o) const { return offset == o.offset && size == o.size; }
    };

    // Keeps its own copy of the bytes, exactly as long as given, so that a
    // read past them is seen. Null handle when libtiff refuses the bytes.
    MemoryTiff(const uint8_t* data, size_t size);
    MemoryTiff(const MemoryTiff&) = delete;
    MemoryTiff& operator=(const MemoryTiff&) = delete;

    TIFF* get() const { return tif_.get(); }
    // Every read since opening (or since the caller cleared it).
    std::vector<Read> reads;

private:
    static tmsize_t ReadProc(thandle_t h, void* buf, tmsize_t size);
    static tmsize_t WriteProc(thandle_t h, void* buf, tmsize_t size);
    static toff_t SeekProc(thandle_t h, toff_t offset, int whence);
    static int CloseProc(thandle_t h);
    static toff_t SizeProc(thandle_t h);

    struct Closer {
        void operator()(TIFF* tif) const { TIFFClose(tif); }
    };

    const std::vector<uint8_t> bytes_;
    uint64_t at_ = 0;
    std::unique_ptr<TIFF, Closer> tif_;
};

}  // namespace vordal::cia
