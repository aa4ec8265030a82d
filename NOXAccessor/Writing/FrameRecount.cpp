/*
 * Stores a carried frame again when its channel now uses another number of fragments.
 * RewriteInCount checks the frame's geometry, has StoredPixels decode the old fragments into one
 * buffer, and cuts that buffer into whole-row pieces. AppendPiece encodes each piece with the
 * channel's codec and appends its header and data blocks. All pixels are read and checked before
 * the first piece is written, so an unsuitable source frame adds nothing to the unit.
 */
#include "NOXAccessor/Writing/FrameRecount.h"

#include <algorithm>

#include "NOXAccessor/Handles/ReaderHandles.h"
#include "NOXAccessor/Images/FragmentBytes.h"
#include "NOXAccessor/Images/ImageBody.h"
#include "NOXAccessor/Writing/BodyEncoding.h"
#include "NOXAccessor/Writing/UnitBlocks.h"
#include "NOXLoader/NoxFormat.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"

namespace nox = vordal::nox;

namespace {

// Asks for the size with a null buffer first, then fills a buffer of exactly that size. BlockPtr
// holds the block, so the early returns need no release.
AC_Result BlockBody(tagNOX_FILE_INFO* reader, int unit, uint64_t number, std::vector<uint8_t>& body)
{
    tagNOXL_BLOCK* raw = nullptr;
    const NOXL_Result got = NOXL_GetBlock(reader, unit, number, &raw);
    const BlockPtr block(raw);
    if (got != NOXL_RESULT_SUCCESS) {
        return NOXL_ResultToAC_Result(got);
    }
    uint64_t size = 0;
    const NOXL_Result sized = NOXL_GetBlockBody(block.get(), nullptr, 0, &size);
    if (sized != NOXL_RESULT_SUCCESS) {
        return NOXL_ResultToAC_Result(sized);
    }
    // Checked before the resize, so a damaged size cannot cause a huge allocation.
    if (size > static_cast<uint64_t>(nox::kMaxBlockBodySize)) {
        return AC_RESULT_FILE_CORRUPT;
    }
    body.resize(size);
    uint64_t read = size;
    const NOXL_Result filled = NOXL_GetBlockBody(block.get(), body.data(), size, &read);
    if (filled != NOXL_RESULT_SUCCESS) {
        return NOXL_ResultToAC_Result(filled);
    }
    return read == size ? AC_RESULT_SUCCESS : AC_RESULT_FILE_CORRUPT;
}

std::wstring CodecOf(tagAREA_HANDLE* area, const std::wstring& channel)
{
    // Channel ids are UTF-8 in the generator's map and wide in the area's. A channel missing from
    // the map is treated as uncompressed.
    const CChannelMap* channels = area->xml_generator.GetChannel();
    const auto found = channels->find(Utf16ToUtf8(channel));
    return found == channels->end() ? std::wstring(kPlainCodec) : found->second.compression;
}

// The plain pixels of the stored fragments, one after the other; at most
// limit bytes.
AC_Result StoredPixels(tagAREA_HANDLE* area, const std::wstring& codec, const std::vector<StoredFragment>& stored,
                       uint64_t limit, std::vector<uint8_t>& pixels)
{
    for (const StoredFragment& fragment : stored) {
        // Cast to unsigned, a negative number would turn into a very large block number.
        if (fragment.headerBlock < 0) {
            return AC_RESULT_FILE_CORRUPT;
        }
        const auto header = static_cast<uint64_t>(fragment.headerBlock);
        std::vector<uint8_t> body;
        AC_Result read = BlockBody(area->pfile_info, fragment.unit, header, body);
        uint64_t plain = 0;
        if (read == AC_RESULT_SUCCESS) {
            // The header gives the decoded size, which must be taken now because the next call
            // reuses body for the data block.
            read = PlainSizeOfHeader(body.data(), body.size(), plain);
        }
        if (read == AC_RESULT_SUCCESS) {
            read = BlockBody(area->pfile_info, fragment.unit, header + 1, body);
        }
        if (read != AC_RESULT_SUCCESS) {
            return read;
        }
        // The subtraction cannot wrap, because pixels never grows past limit. With a limit of
        // 10240 and 8192 bytes collected, 2048 more are accepted and 2049 are not. Testing before
        // the resize also bounds the memory used.
        if (plain > limit - pixels.size()) {
            // More than one frame of the channel holds.
            return AC_RESULT_UNSUPPORTED_OPERATION;
        }
        if (codec == kPlainCodec) {
            if (body.size() != plain) {
                return AC_RESULT_FILE_CORRUPT;
            }
            pixels.insert(pixels.end(), body.begin(), body.end());
            continue;
        }
        // Decodes straight into the grown buffer behind the earlier fragments; a decoder that
        // delivers another length would leave a gap, hence the comparison below.
        const size_t at = pixels.size();
        pixels.resize(at + plain);
        uint64_t length = 0;
        const AC_Result decoded = DecodeFragment(codec.c_str(), body.data(), body.size(), pixels.data() + at,
                                                 static_cast<size_t>(plain), length);
        if (decoded != AC_RESULT_SUCCESS || length != plain) {
            return AC_RESULT_FILE_CORRUPT;
        }
    }
    return AC_RESULT_SUCCESS;
}

// The image header and image data blocks of one new fragment.
AC_Result AppendPiece(tagAREA_HANDLE* area, const std::wstring& codec, const std::wstring& name, const uint8_t* plain,
                      uint32_t size, int32_t position)
{
    EncodedBody stored;
    // Encoding comes first, so that its failure leaves the unit untouched.
    const AC_Result encoded = stored.Encode(codec, plain, size);
    if (encoded != AC_RESULT_SUCCESS) {
        return encoded;
    }
    // The fragment is located by its header block, so the number is taken before the header is
    // appended.
    const auto headerBlock = static_cast<int32_t>(GetBlockNum(area->vblock_sizes));
    const AC_Result headed = AppendBlock(area->pwriter, area->vblock_sizes,
                                         CreateImageHeaderBuffer(position, static_cast<int32_t>(size), Utf16ToUtf8(name)));
    if (headed != AC_RESULT_SUCCESS) {
        return headed;
    }
    // AppendBlock has already recorded the header's size, while AddImageBitmapBlock only reports
    // one. That is why a failure removes one entry and success adds one.
    uint64_t written = 0;
    const AC_Result data = AddImageBitmapBlock(stored.Data(), stored.Size(), area->pwriter, area->vblock_sizes, written);
    if (data != AC_RESULT_SUCCESS) {
        // The header alone would name bytes that are not there.
        area->vblock_sizes.pop_back();
        return data;
    }
    area->vblock_sizes.push_back(written);
    area->map_fragment_location[name] = headerBlock;
    return AC_RESULT_SUCCESS;
}

}  // namespace

AC_Result RewriteInCount(tagAREA_HANDLE* area, const std::wstring& channel, const std::wstring& prefix,
                         const std::vector<StoredFragment>& stored, int32_t count)
{
    // Bytes per pixel of the channel; without it, or without a two-dimensional image size, the
    // length of a frame cannot be worked out.
    const auto depth = area->map_channel_depth.find(channel);
    if (area->pimage_size == nullptr || area->pimage_size->nType != AC_VT_POINT ||
        depth == area->map_channel_depth.end() || depth->second <= 0 || count <= 0) {
        return AC_RESULT_UNSUPPORTED_OPERATION;
    }
    const AC_POINT size = area->pimage_size->value.point;
    if (size.x <= 0 || size.y <= 0) {
        return AC_RESULT_UNSUPPORTED_OPERATION;
    }
    const uint64_t rowBytes = static_cast<uint64_t>(size.x) * static_cast<uint64_t>(depth->second);
    const auto rows = static_cast<uint64_t>(size.y);
    const uint64_t frameBytes = rowBytes * rows;
    const auto pieces = static_cast<uint64_t>(count);
    // The reader takes every fragment but the last to be as many whole rows
    // as the first: count pieces of that many rows must end on the frame.
    const uint64_t pieceRows = (rows + pieces - 1) / pieces;
    // Positions and sizes go into the image headers as int32_t, which limits the frame's bytes as
    // well.
    if (frameBytes > static_cast<uint64_t>(INT32_MAX) || (rows + pieceRows - 1) / pieceRows != pieces) {
        return AC_RESULT_UNSUPPORTED_OPERATION;
    }
    const std::wstring codec = CodecOf(area, channel);
    std::vector<uint8_t> pixels;
    const AC_Result read = StoredPixels(area, codec, stored, frameBytes, pixels);
    if (read != AC_RESULT_SUCCESS) {
        return read;
    }
    // Too many bytes were already refused while reading, so a difference here means that fragments
    // are missing.
    if (pixels.size() != frameBytes) {
        return AC_RESULT_UNSUPPORTED_OPERATION;
    }
    const uint64_t pieceBytes = pieceRows * rowBytes;
    for (uint64_t piece = 0; piece < pieces; ++piece) {
        const uint64_t at = piece * pieceBytes;
        // The last piece takes what is left. With 1024 bytes per row, 10 rows and 4 pieces, the
        // pieces start at 0, 3072, 6144 and 9216, and the last is 1024 bytes long.
        const uint64_t length = std::min(pieceBytes, frameBytes - at);
        const AC_Result appended = AppendPiece(area, codec, prefix + std::to_wstring(piece), pixels.data() + at,
                                               static_cast<uint32_t>(length), static_cast<int32_t>(at));
        if (appended != AC_RESULT_SUCCESS) {
            return appended;
        }
    }
    return AC_RESULT_SUCCESS;
}
