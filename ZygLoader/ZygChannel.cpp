/*
 * Answers what a pixel frame format asks of one channel. ID and name come from the constructor's
 * arguments, while compression depends on where the stack keeps its pixels: in the TIFF
 * directories of its frames, in an OME tile file, or in another Kuv file with an additional
 * header. Both compression methods test these cases in the same order, and the header is read only
 * after the OME case is ruled out.
 */
#include "ZygLoader/ZygChannel.h"

#include <cerrno>

#include "CommonImageAccess/Tiff/tiffio_CiaDebug.h"
#include "CommonUtil/Logging.h"
#include "CommonUtil/PluginOnly/DataWithType.h"
#include "ZygLoader/TileFile/KuvFile.h"
#include "ZygLoader/ZygFrame.h"
#include "ZygLoader/ZygMultiDimImage.h"
#include "ZygLoader/ZygPixelFormat.h"

namespace {

struct KuvCompressionMapping {
    KuvCompressionFormat::E stored;
    PixelFrameCompressionType::E type;
};

// Searched by stored format; a format without a row here makes CompressionType_init refuse with
// ENOPKG.
constexpr KuvCompressionMapping kKuvCompressions[] = {
    {KuvCompressionFormat::RAWDATA, PixelFrameCompressionType::None},
    {KuvCompressionFormat::JPEG, PixelFrameCompressionType::Jpeg},
    {KuvCompressionFormat::J2K, PixelFrameCompressionType::J2k},
    {KuvCompressionFormat::JPEG_LOSSLESS, PixelFrameCompressionType::Jpeg7},
    {KuvCompressionFormat::PNG, PixelFrameCompressionType::Png},
    {KuvCompressionFormat::BMP, PixelFrameCompressionType::Bmp},
};

}  // namespace

CZygChannel::CZygChannel(uint32_t channelID, CZygMetaDataForDimensionChannel* metaData, CMultiDimImage& stack)
    : CPixelFrameFormat(stack), _ID(channelID), _MetaData(metaData)
{
}

bool CZygChannel::ID_init(uint32_t& out)
{
    out = _ID;
    return true;
}

bool CZygChannel::Name_init(const wchar_t*& out)
{
    VORDAL_ASSERT(out == nullptr);
    if (_MetaData == nullptr) {
        out = L"Channel ID 0 (Single Channel)";
        return true;
    }
    CArrayStartAndSize<wchar_t>* name = _MetaData->ImgDimChannelName();
    VORDAL_ASSERT(name != nullptr);
    CheckLen(*name);
    // The pointer leads into the metadata's own array, so the name must not be used after that
    // array is gone.
    out = name->Arr;
    return true;
}

bool CZygChannel::PixelFormat_init(CPixelFormat*& out)
{
    VORDAL_ASSERT(out == nullptr);
    out = new CZygPixelFormat(*this, _MetaData);
    return true;
}

bool CZygChannel::CompressionType_init(PixelFrameCompressionType::E& out)
{
    // Casting to a reference throws std::bad_cast if the parent is another kind of stack, so no
    // null check follows.
    auto& stack = dynamic_cast<CZygMultiDimImage&>(ParentMultiDimImg());
    if (!stack.UsesKuvFile()) {
        if (stack.IsKuvFileMissing()) {
            errno = EREMOTE;
            throw "TODO: obtain pixel frame compression type from 'coarse data' in case of missing KUV";
        }
        out = GetPixelFrameCompressionTypeOfCurrentTiffIfd(stack.TiffFilePtrSetToIfdOf1stFrame());
        // One type stands for the whole channel, so a frame that differs from the first frame's
        // type fails the assertion.
        for (auto& [idx, frame] : stack.Frames()) {
            TIFF* tif = dynamic_cast<CZygFrame&>(*frame).TiffFilePtr();
            VORDAL_ASSERT(GetPixelFrameCompressionTypeOfCurrentTiffIfd(tif) == out);
        }
        return true;
    }
    CKuvFile* file = stack.KuvFile();
    if (file == nullptr) {
        return false;
    }
    if (file->IsOmeType()) {
        // Only the directory current in the file's handle is looked at; unlike the frames above,
        // the others are not compared.
        out = GetPixelFrameCompressionTypeOfCurrentTiffIfd(file->TiffFilePtr());
        return true;
    }
    const KuvCompressionFormat::E stored = file->AdditionalHeader().CompressionFormat();
    for (const KuvCompressionMapping& mapping : kKuvCompressions) {
        if (mapping.stored == stored) {
            out = mapping.type;
            return true;
        }
    }
    errno = ENOPKG;
    return false;
}

bool CZygChannel::CompressionQuality_init(uint32_t& out)
{
    auto& stack = dynamic_cast<CZygMultiDimImage&>(ParentMultiDimImg());
    // Only a Kuv file stores a quality; nothing asks for it otherwise.
    if (!stack.UsesKuvFile()) {
        errno = ENODATA;
        return false;
    }
    CKuvFile* file = stack.KuvFile();
    if (file == nullptr) {
        return false;
    }
    if (file->IsOmeType()) {
        errno = ENODATA;
        return false;
    }
    // Raw data is asserted against, not refused with errno, so callers need to know the
    // compression type before they ask for a quality.
    VORDAL_ASSERT(file->AdditionalHeader().CompressionFormat() != KuvCompressionFormat::RAWDATA);
    out = file->AdditionalHeader().GetCompressionQuality();
    return true;
}
