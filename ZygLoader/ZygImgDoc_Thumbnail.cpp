// The document's thumbnail as a BMP file: a bitmap stored in the tag tree
// behind the file header the document adds, or else the picture of the
// container's TIFF directory 0 converted to 24 bits.
#include <tiffio.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>

#include "CommonImageAccess/Thumbnail/BmpSupport.h"
#include "CommonImageAccess/Thumbnail/Thumbnail.h"
#include "CommonImageAccess/Tiff/tiffio_CiaDebug.h"
#include "CommonUtil/Logging.h"
#include "ZygLoader/ZYGFormat.h"
#include "ZygLoader/ZygImgDoc.h"
#include "ZygLoader/ZygMultiDimImage.h"

namespace {

// Answers are sized in 32 bits.
constexpr uint64_t kMaxAnswerBytes = std::numeric_limits<uint32_t>::max();
constexpr tdir_t kFirstDirectory = 0;

// No thumbnail: size 0, errno ENOPKG.
bool NoThumbnail(CArrayStartAndSize<unsigned char>& buf)
{
    buf.Size = 0;
    errno = ENOPKG;
    return false;
}

// A directory-0 picture that cannot be converted: the view is emptied.
bool NotConverted(CArrayStartAndSize<unsigned char>& buf)
{
    buf.Arr = nullptr;
    return NoThumbnail(buf);
}

// Tells buf the size of an answer of `needed` bytes, and the call's result
// when that ends it: an answer too large for 32 bits (ENOPKG), a given
// buffer too small (EINVAL, buf.Size as it was), or only the size asked.
std::optional<bool> TellSize(CArrayStartAndSize<unsigned char>& buf, uint64_t needed)
{
    if (needed > kMaxAnswerBytes) {
        return NoThumbnail(buf);
    }
    if (buf.Arr != nullptr && buf.Size < needed) {
        errno = EINVAL;
        return false;
    }
    buf.Size = static_cast<uint32_t>(needed);
    if (buf.Arr == nullptr) {
        return true;
    }
    return std::nullopt;
}

// The stored bitmap behind its file header.
bool WithFileHeader(const CArrayStartAndSize<unsigned char>& stored, CArrayStartAndSize<unsigned char>& buf)
{
    const uint64_t needed = uint64_t{stored.Size} + kBmpFileHeaderBytes;
    if (const std::optional<bool> told = TellSize(buf, needed)) {
        return *told;
    }
    // The palette is measured from the information header, which must be
    // there whole.
    uint32_t headerBytes = 0;
    if (stored.Size >= sizeof(headerBytes)) {
        std::memcpy(&headerBytes, stored.Arr, sizeof(headerBytes));
    }
    VORDAL_ASSERT(stored.Size >= kBmpInfoHeaderBytes && headerBytes == kBmpInfoHeaderBytes);
    const uint32_t pixelDataOffset =
        kBmpFileHeaderBytes + kBmpInfoHeaderBytes + PaletteSize(reinterpret_cast<LPSTR>(stored.Arr));
    WriteBmpFileHeader(buf.Arr, static_cast<uint32_t>(needed), pixelDataOffset);
    std::memcpy(buf.Arr + kBmpFileHeaderBytes, stored.Arr, stored.Size);
    return true;
}

}  // namespace

CArrayStartAndSize<unsigned char>* CZygImgDoc::StoredThumbnail()
{
    CZygMetaDataForOldDocProperties* old = MetaData().OldDocProperties();
    CZygMetaDataForDocThumb* oldThumb = old != nullptr ? old->DocThumb() : nullptr;
    if (CArrayStartAndSize<unsigned char>* stored = oldThumb != nullptr ? oldThumb->DocThumbArray() : nullptr) {
        return stored;
    }
    CZygMetaDataForImgDocPropSet* set = DocPropSet();
    VORDAL_ASSERT(set != nullptr);
    CZygMetaDataForNewDocThumb* newThumb = set->NewDocThumb();
    return newThumb != nullptr ? newThumb->DocThumbArray() : nullptr;
}

bool CZygImgDoc::Thumbnail(CArrayStartAndSize<unsigned char>& buf)
{
    if (CArrayStartAndSize<unsigned char>* stored = StoredThumbnail()) {
        return WithFileHeader(*stored, buf);
    }

    // Directory 0 is the thumbnail's only when no image reads its frames
    // from it.
    for (const auto& entry : MultiDimImages()) {
        VORDAL_ASSERT(dynamic_cast<CZygMultiDimImage&>(*entry.second).DbgDoesNotUseIFD0());
    }
    TIFF* tif = AsTiffFilePtr();
    if (tif == nullptr || TIFFSetDirectory(tif, kFirstDirectory) != 1) {
        return NoThumbnail(buf);
    }
    const PixelFrameCompressionType::E compression = GetPixelFrameCompressionTypeOfCurrentTiffIfd(tif);
    uint32_t width = 0;
    uint32_t height = 0;
    if (CIA::TIFFGetField_mayFail(tif, TIFFTAG_IMAGEWIDTH, &width) != 1 ||
        CIA::TIFFGetField_mayFail(tif, TIFFTAG_IMAGELENGTH, &height) != 1) {
        return NoThumbnail(buf);
    }
    if (const std::optional<bool> told = TellSize(buf, Bmp24BitFileBytes(width, height))) {
        return *told;
    }
    if (compression != PixelFrameCompressionType::None && compression != PixelFrameCompressionType::Jpeg7) {
        VLOGW(L"compression format for IFD0 is %s. Decompression is not yet supported by ZYG plugin!",
              CompressionFormatToVordaString(compression));
        return NotConverted(buf);
    }
    if (Make24BitBMPBufferTiff(tif, buf) != 0) {
        return NotConverted(buf);
    }
    return true;
}
