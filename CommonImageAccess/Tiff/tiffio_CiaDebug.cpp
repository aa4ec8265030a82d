/*
 * Forwards to libtiff's functions in the global namespace, asserting first that the handle is not
 * null and, for some calls, afterwards that the result is a success. The leading :: on the calls
 * matters: inside CIA the unqualified names would find these wrappers again. A last function maps
 * the current directory's compression tag to the frame compression type.
 */
#include "CommonImageAccess/Tiff/tiffio_CiaDebug.h"

#include <cerrno>
#include <cstdarg>
#include <string>

#include "CommonUtil/Logging.h"

namespace {

// TIFF compression codes the model serves.
constexpr uint16_t kTiffCompressionNone = 1;
constexpr uint16_t kTiffCompressionOldJpeg = 6;
constexpr uint16_t kTiffCompressionJpeg = 7;
constexpr uint16_t kTiffCompressionJpeg2000 = 34712;

// Puts errno back on leaving the scope, whatever libtiff did with it.
class ErrnoKeeper {
public:
    // The value is saved on construction and written back by the destructor, so the enclosing
    // braces decide which calls are covered.
    ErrnoKeeper() : saved_(errno) {}
    ~ErrnoKeeper() { errno = saved_; }
    ErrnoKeeper(const ErrnoKeeper&) = delete;
    ErrnoKeeper& operator=(const ErrnoKeeper&) = delete;

private:
    const int saved_;
};

}  // namespace

namespace CIA {

TIFF* TIFFOpenW(const wchar_t* name, const char* mode)
{
    VORDAL_ASSERT(name != nullptr && mode != nullptr);
    const std::string utf8 = Utf16ToUtf8(name);
    // A null result is passed on unchecked, so the caller has to test for it.
    return ::TIFFOpen(utf8.c_str(), mode);
}

void TIFFClose(TIFF* tif)
{
    VORDAL_ASSERT(tif != nullptr);
    ::TIFFClose(tif);
}

int TIFFGetField(TIFF* tif, ttag_t tag, ...)
{
    VORDAL_ASSERT(tif != nullptr);
    va_list args;
    va_start(args, tag);
    // A variadic argument list cannot be passed on to another variadic function, hence the va_list
    // form. libtiff writes through the caller's pointers, whose types must match the tag exactly;
    // the compiler cannot check them.
    const int result = ::TIFFVGetField(tif, tag, args);
    va_end(args);
    VORDAL_ASSERT(result == 1);
    return result;
}

int TIFFGetField_mayFail(TIFF* tif, ttag_t tag, ...)
{
    VORDAL_ASSERT(tif != nullptr);
    va_list args;
    va_start(args, tag);
    const int result = ::TIFFVGetField(tif, tag, args);
    va_end(args);
    // Absence is an ordinary result here, so the out-arguments may be used only after a 1.
    VORDAL_ASSERT(result == 0 || result == 1);
    return result;
}

int TIFFSetDirectory(TIFF* tif, tdir_t index)
{
    VORDAL_ASSERT(tif != nullptr);
    int result = 0;
    {
        // The inner block ends before the assertion, so errno is already restored when the result
        // is judged.
        const ErrnoKeeper keep;
        result = ::TIFFSetDirectory(tif, index);
    }
    VORDAL_ASSERT(result == 1);
    return result;
}

int TIFFNumberOfDirectories(TIFF* tif)
{
    VORDAL_ASSERT(tif != nullptr);
    int count = 0;
    {
        // Counting makes libtiff follow the chain of directories in the file, which can change
        // errno even when it succeeds.
        const ErrnoKeeper keep;
        count = ::TIFFNumberOfDirectories(tif);
    }
    VORDAL_ASSERT(count != 0);
    return count;
}

int TIFFIsTiled(TIFF* tif)
{
    VORDAL_ASSERT(tif != nullptr);
    return ::TIFFIsTiled(tif);
}

tstrip_t TIFFNumberOfStrips(TIFF* tif)
{
    VORDAL_ASSERT(tif != nullptr);
    return ::TIFFNumberOfStrips(tif);
}

tsize_t TIFFTileSize(TIFF* tif)
{
    VORDAL_ASSERT(tif != nullptr);
    return ::TIFFTileSize(tif);
}

tsize_t TIFFReadRawTile(TIFF* tif, ttile_t tile, tdata_t buf, tsize_t size)
{
    VORDAL_ASSERT(tif != nullptr);
    return ::TIFFReadRawTile(tif, tile, buf, size);
}

tsize_t TIFFReadRawStrip(TIFF* tif, tstrip_t strip, tdata_t buf, tsize_t size)
{
    VORDAL_ASSERT(tif != nullptr);
    return ::TIFFReadRawStrip(tif, strip, buf, size);
}

tsize_t TIFFRawStripSize(TIFF* tif, tstrip_t strip)
{
    VORDAL_ASSERT(tif != nullptr);
    return ::TIFFRawStripSize(tif, strip);
}

}  // namespace CIA

PixelFrameCompressionType::E GetPixelFrameCompressionTypeOfCurrentTiffIfd(TIFF* tif)
{
    uint16_t compression = 0;
    CIA::TIFFGetField(tif, TIFFTAG_COMPRESSION, &compression);
    // The two JPEG codes stay apart because their strips are read differently: ReadWholeTiffTile
    // rebuilds a Jpeg7 strip with the shared tables, while a Jpeg strip is handed out as stored.
    switch (compression) {
    case kTiffCompressionNone:
        return PixelFrameCompressionType::None;
    case kTiffCompressionOldJpeg:
        return PixelFrameCompressionType::Jpeg;
    case kTiffCompressionJpeg:
        return PixelFrameCompressionType::Jpeg7;
    case kTiffCompressionJpeg2000:
        return PixelFrameCompressionType::J2k;
    default:
        VORDAL_ASSERT_FAIL();
    }
}
