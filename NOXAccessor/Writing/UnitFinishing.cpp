/*
 * Closes a unit whose frames are already written, appending the last blocks in a fixed order and
 * then replacing the incomplete header. Each step writes at the offset the area's size list gives,
 * so its size is pushed before the next step starts, and the header fields are read off the same
 * list along the way. A step that fails ends the sequence with its result, before the complete
 * header is written.
 */
#include "NOXAccessor/Writing/UnitFinishing.h"

#include <memory>

#include "NOXAccessor/Handles/ResultMapping.h"
#include "NOXAccessor/ImageSetMetaInfo.h"
#include "NOXAccessor/Properties/OwningFile.h"
#include "NOXAccessor/Writing/FrameCarry.h"
#include "NOXAccessor/Writing/MetaInfoBuilding.h"
#include "NOXLoader/NoxFormat.h"

namespace nox = vordal::nox;

namespace {

// The bitmap of the thumbnail block.
AC_Result ThumbnailBitmap(tagFILE_HANDLE* file, tagNOX_FILE_INFO* source, std::vector<uint8_t>& bitmap)
{
    // In write mode the source is not consulted: without a host bitmap a blank one of the default
    // size is used.
    if (file != nullptr && file->nopen_mode == AC_OM_WRITE) {
        if (file->nthumbnail_size != 0 && file->pthumbnail != nullptr) {
            // Takes over the buffer, which is freed when this scope ends; the record's pointer and
            // size are therefore cleared before returning, and the bitmap serves one finish only.
            const std::unique_ptr<unsigned char[]> taken(file->pthumbnail);
            bitmap.assign(taken.get(), taken.get() + file->nthumbnail_size);
            file->pthumbnail = nullptr;
            file->nthumbnail_size = 0;
            return AC_RESULT_SUCCESS;
        }
        uint32_t size = 0;
        bitmap = CreateBmpThumbnail(nox::kDefaultThumbnailWidth, nox::kDefaultThumbnailHeight, size);
        return AC_RESULT_SUCCESS;
    }
    uint64_t size = 0;
    // The first call passes no buffer and only asks for the size; the second fills a buffer of
    // that size.
    const int sized = NOXL_GetThumbnailData(source, nullptr, 0, &size);
    if (sized != NOXL_RESULT_SUCCESS) {
        return NOXL_ResultToAC_Result(sized);
    }
    bitmap.resize(size);
    return NOXL_ResultToAC_Result(NOXL_GetThumbnailData(source, bitmap.data(), bitmap.size(), &size));
}

}  // namespace

std::vector<uint8_t> CreateBmpThumbnail(int32_t width, int32_t height, uint32_t& size)
{
    std::vector<uint8_t> bitmap = nox::BlankBitmap(width, height);
    size = static_cast<uint32_t>(bitmap.size());
    return bitmap;
}

AC_Result AddThumbnailMetaInfoBlock(tagFILE_HANDLE* file, tagNOX_FILE_INFO* source, tagNOXFileHandle* writer,
                                    const BlockSizes& sizes, uint64_t& size)
{
    std::vector<uint8_t> bitmap;
    const AC_Result taken = ThumbnailBitmap(file, source, bitmap);
    if (taken != AC_RESULT_SUCCESS) {
        return taken;
    }
    // The tag shares the block body with the bitmap, so its size comes off the limit.
    if (bitmap.size() > static_cast<uint64_t>(nox::kMaxBlockBodySize) - nox::kThumbnailTagSize) {
        return AC_RESULT_INVALID_PARAM;
    }
    std::vector<unsigned char> block = CreateBlockHeaderBuffer(
        nullptr, static_cast<uint32_t>(nox::kThumbnailTagSize + bitmap.size()), nox::kBlockThumbnail);
    std::copy(nox::kThumbnailTag, nox::kThumbnailTag + nox::kThumbnailTagSize, block.begin() + nox::kBlockHeaderSize);
    std::copy(bitmap.begin(), bitmap.end(), block.begin() + nox::kBlockHeaderSize + nox::kThumbnailTagSize);
    size = block.size();
    return WriteBlockAtEnd(writer, sizes, block);
}

AC_Result AC_SaveModifiedData3(tagAREA_HANDLE* area)
{
    if (area == nullptr || area->pwriter == nullptr) {
        return AC_RESULT_INVALID_PARAM;
    }
    tagNOXFileHandle* writer = area->pwriter;
    BlockSizes& sizes = area->vblock_sizes;
    NOXL_UNIT_HEADER_INFO& header = area->unit_header;
    // Frames the session did not write again stay in the set it replaces.
    AC_Result result = CarryUnwrittenFrames(area);
    if (result != AC_RESULT_SUCCESS) {
        return result;
    }
    uint64_t size = 0;
    result = AddCommitLineBlock(writer, sizes, size);
    if (result != AC_RESULT_SUCCESS) {
        return result;
    }
    sizes.push_back(size);

    // Read after the commit line is recorded and before the thumbnail is, so it points at the
    // header of the thumbnail block.
    header.thumbnailOffset = GetBlockOffset(sizes);
    tagFILE_HANDLE* file = OwningFileOf(area);
    result = AddThumbnailMetaInfoBlock(file, area->pfile_info, writer, sizes, size);
    if (result != AC_RESULT_SUCCESS) {
        return result;
    }
    sizes.push_back(size);

    if (file != nullptr && file->nopen_mode == AC_OM_WRITE) {
        // Model edits made while the frames were written reach the final block.
        area->written_meta_info.reset(CreateImageSetMetaInfo(area));
        // The area's plain pointer must follow the new object, because the reset above destroys
        // the one written_meta_info held before.
        area->pimage_set_meta_info = area->written_meta_info.get();
    }
    // Has to come after the exchange above, so that the location sections are refreshed in the
    // meta info that is written next.
    UpdateImageSetMetaInfo(area);
    result = AddImageSetMetaInfoBlock(area->pimage_set_meta_info, writer, sizes, size);
    if (result != AC_RESULT_SUCCESS) {
        return result;
    }
    sizes.push_back(size);

    // The index area is never pushed to the list, so the count and unit size below still see
    // blocks only. With six entries adding up to 1000, the index area starts at 1000, the count is
    // 5, and the unit size is 1000 plus an index area for 5 blocks.
    header.indexOffset = GetBlockOffset(sizes);
    result = AddIIndexArea(sizes, writer);
    if (result != AC_RESULT_SUCCESS) {
        return result;
    }
    header.indexCount = GetBlockNum(sizes);
    header.unitSize = GetFileSize(sizes);
    result = AddCompleteHeader(header, writer);
    if (result != AC_RESULT_SUCCESS) {
        return result;
    }
    // Bytes of a failed write beyond the recorded blocks do not stay.
    return NOXW_ResultToAC_Result(NOXW_AdjustFileSize(writer, header.unitSize));
}
