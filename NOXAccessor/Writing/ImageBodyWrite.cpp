// _AC_SetImageBody and _AC_SetImageBodyCompressed: one fragment of one
// frame of one channel into the area's unit.
#include <cstdint>
#include <string>

#include "NOXAccessor/Companion/PyramidBodies.h"
#include "NOXAccessor/Edits/AreaPropertyAdd.h"
#include "NOXAccessor/Files/FileRetry.h"
#include "NOXAccessor/Handles/ModePredicates.h"
#include "NOXAccessor/Handles/Registries.h"
#include "NOXAccessor/Images/ImageBody.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXAccessor/Properties/OwningFile.h"
#include "NOXAccessor/Saving/SaveGuard.h"
#include "NOXAccessor/Writing/BodyEncoding.h"
#include "NOXAccessor/Writing/FrameWriter.h"
#include "NOXWriter/NOXWriter.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"

namespace {

// The codec the body is stored with. Until the area's first body sets up
// the unit, the channels read back from its image properties are not there
// yet; the model they are written from names the codec.
std::wstring CodecOfBody(const tagIMAGE_HANDLE* image)
{
    CNOXXmlGenerator& model = image->parea_handle->xml_generator;
    const std::string id = Utf16ToUtf8(image->strchannel_id);
    for (const CChannelMap* channels : {model.GetChannel(), model.GetChannel(NOX_XML_IMAGE_MAIN)}) {
        const auto found = channels->find(id);
        if (found != channels->end()) {
            return found->second.compression;
        }
    }
    return kPlainCodec;
}

// The first body of an area opens its unit; nothing is left behind when a
// step fails before the unit becomes the area's.
AC_Result BeginUnit(tagIMAGE_HANDLE* image)
{
    tagAREA_HANDLE* area = image->parea_handle;
    // A session that rewrites stored frames is a writer of the file from
    // here on.
    const AC_Result guarded = vordal::nox::GuardRewriteOfArea(*area);
    if (guarded != AC_RESULT_SUCCESS) {
        return guarded;
    }
    tagNOXFileHandle* writer = nullptr;
    const AC_Result created = CreateTempFile(image, writer);
    if (created != AC_RESULT_SUCCESS) {
        return created;
    }
    AC_Result result = AC_RESULT_SUCCESS;
    if (area->brestructure_channels) {
        area->brestructure_channels = false;
        result = RestructureAcquisitionChannel(area);
    }
    if (result == AC_RESULT_SUCCESS) {
        result = StartUnit(image, writer);
    }
    if (result != AC_RESULT_SUCCESS) {
        NOXW_Close(writer);
        DeleteFileWithRetry(area->strtemp_file_path.c_str());
        area->strtemp_file_path.clear();
    }
    return result;
}

// A body of pyramid mode: the unit gets the frame's bookkeeping, the
// companion the pixels.
AC_Result SetPyramidBody(tagIMAGE_HANDLE* image, CMN_RECT* pRect, uint8_t* pData, uint64_t dataSize, bool compressed)
{
    if (IsFirstWrite(image)) {
        // The companion comes first: its creation decides whether the
        // group's bodies can be stored at all.
        const AC_Result created = vordal::nox::CreatePyramidOnFirstBody(*image);
        if (created != AC_RESULT_SUCCESS) {
            return created;
        }
        const AC_Result begun = BeginUnit(image);
        if (begun != AC_RESULT_SUCCESS) {
            return begun;
        }
    }
    const AC_Result recorded = RecordFrame(image);
    if (recorded != AC_RESULT_SUCCESS) {
        return recorded;
    }
    const AC_Result written = vordal::nox::WritePyramidBody(*image, pRect, pData, dataSize, compressed);
    if (written != AC_RESULT_SUCCESS) {
        return written;
    }
    CountFragment(image);
    return AC_RESULT_SUCCESS;
}

AC_Result _AC_SetImageBodyMain(AC_HIMAGE hImage, CMN_RECT* pRect, uint8_t* pData, uint64_t dataSize,
                               bool compressed)
{
    tagIMAGE_HANDLE* image = NOX_AC_GetImageInfoFromHandle(hImage);
    if (image == nullptr || image->parea_handle == nullptr) {
        return AC_RESULT_INVALID_PARAM;
    }
    tagAREA_HANDLE* area = image->parea_handle;
    const tagFILE_HANDLE* file = OwningFileOf(area);
    if (file == nullptr || (!file->bread_write && file->nopen_mode != AC_OM_WRITE)) {
        return AC_RESULT_UNSUPPORTED_OPERATION;
    }
    if (pData == nullptr) {
        return AC_RESULT_INVALID_PARAM;
    }
    if (IsHdf5(file)) {
        return SetPyramidBody(image, pRect, pData, dataSize, compressed);
    }
    if (compressed) {
        // Compressed chunks belong to pyramid mode.
        return AC_RESULT_UNSUPPORTED_OPERATION;
    }
    // A body past a limit is refused before the unit is begun.
    const auto checkSize = [&] {
        return CheckBodySize(CodecOfBody(image), static_cast<uint64_t>(image->nwritten_bytes), dataSize);
    };
    const AC_Result fits = checkSize();
    if (fits != AC_RESULT_SUCCESS) {
        return fits;
    }
    if (IsFirstWrite(image)) {
        // The unit's set-up reads the channels' codecs back from the
        // image properties it writes, and may restructure the channels:
        // the codec is checked again.
        const AC_Result begun = BeginUnit(image);
        if (begun != AC_RESULT_SUCCESS) {
            return begun;
        }
        const AC_Result stillFits = checkSize();
        if (stillFits != AC_RESULT_SUCCESS) {
            return stillFits;
        }
    }
    if (!IsSupportedCompression(image)) {
        return AC_RESULT_UNSUPPORTED_COMPRESSION;
    }
    // Encoded before any block of the body is appended: a failure leaves
    // no frame or fragment without its data.
    EncodedBody stored;
    const AC_Result encoded = stored.Encode(GetDataCodecName(image), pData, static_cast<uint32_t>(dataSize));
    if (encoded != AC_RESULT_SUCCESS) {
        return encoded;
    }
    const AC_Result recorded = RecordFrame(image);
    if (recorded != AC_RESULT_SUCCESS) {
        return recorded;
    }
    const AC_Result appended = AppendFragment(image, static_cast<uint32_t>(dataSize), stored.Data(), stored.Size());
    if (appended != AC_RESULT_SUCCESS) {
        return appended;
    }
    CountFragment(image);
    return AC_RESULT_SUCCESS;
}

}  // namespace

AC_Result _AC_SetImageBody(AC_HIMAGE hImage, CMN_RECT* pRect, uint8_t* pData, uint64_t dataSize)
{
    return _AC_SetImageBodyMain(hImage, pRect, pData, dataSize, false);
}

AC_Result _AC_SetImageBodyCompressed(AC_HIMAGE hImage, CMN_RECT* pRect, uint8_t* pData, uint64_t dataSize)
{
    return _AC_SetImageBodyMain(hImage, pRect, pData, dataSize, true);
}
