/*
 * Builds blocks as byte buffers and writes them to one unit at offsets that come only from the
 * list of block sizes. The first entry of that list covers what lies before the first block, so
 * the sum of the entries is the next write position and the entry count less one is the number of
 * blocks. Only the append that takes the list as changeable records its own block; after the
 * others the caller must push the reported size on success, or the next append lands on the same
 * offset. The header goes out with incomplete marks first and with the real values once the index
 * area is written.
 */
#include "NOXAccessor/Writing/UnitBlocks.h"

#include <cstring>

#include "NOXAccessor/Files/UnitBlockWriter.h"
#include "NOXAccessor/Files/VersionAndThumbnail.h"
#include "NOXAccessor/Handles/ResultMapping.h"
#include "NOXAccessor/ImageSetMetaInfo.h"
#include "NOXLoader/NoxFormat.h"

namespace nox = vordal::nox;

namespace {

constexpr int kMainUnit = 0;
constexpr int32_t kFramePropertiesSectionType = nox::kFramePropertiesSectionCode;
constexpr size_t kVersionFields = 4;
constexpr size_t kFramePropertiesFixedSize =
    nox::kBlockHeaderSize + sizeof(int32_t) + 2 * kVersionFields * sizeof(int32_t) + sizeof(int32_t);
// 8 bytes of block header, 4 of section type, 32 for two versions of four int32 fields, and 4 for
// the data length.
static_assert(kFramePropertiesFixedSize == 48);

// Writes 16 bytes and moves the caller's pointer past them, so two calls in a row lay the versions
// side by side.
void PutVersion(unsigned char*& out, const CMN_VERSION_INFO& version)
{
    for (const int32_t part : {version.base.unMajor, version.base.unMinor, version.product.unMajor,
                               version.product.unMinor}) {
        nox::PutLE<int32_t>(out, part);
        out += sizeof(int32_t);
    }
}

AC_Result AppendAt(tagNOXFileHandle* writer, const BlockSizes& sizes, const void* data, uint64_t size)
{
    return NOXW_ResultToAC_Result(NOXW_Write(writer, kMainUnit, GetBlockOffset(sizes), data, size));
}

}  // namespace

uint64_t GetBlockOffset(const BlockSizes& sizes) { return sizes.Total(); }

uint64_t GetBlockNum(const BlockSizes& sizes) { return sizes.empty() ? 0 : sizes.size() - 1; }

// Holds only while the index area itself has no entry in the list; otherwise it would be counted
// twice.
uint64_t GetFileSize(const BlockSizes& sizes)
{
    return GetBlockOffset(sizes) + nox::IndexAreaSize(GetBlockNum(sizes));
}

std::vector<unsigned char> CreateBlockHeaderBuffer(const void* data, uint32_t size, int32_t type)
{
    // The vector starts zeroed, which is what a caller passing null data relies on. The size field
    // leaves out the header: a size of 100 gives a block of 108 bytes that records 100.
    std::vector<unsigned char> block(nox::kBlockHeaderSize + size);
    nox::PutLE<int32_t>(block.data(), static_cast<int32_t>(size));
    nox::PutLE<int32_t>(block.data() + nox::kBlockTypeOffset, type);
    if (data != nullptr && size != 0) {
        std::memcpy(block.data() + nox::kBlockHeaderSize, data, size);
    }
    return block;
}

std::vector<unsigned char> CreateBlockAndSectionHeaderBuffer(const void* data, uint32_t length, int32_t blockType,
                                                             const CMN_VERSION_INFO& first,
                                                             const CMN_VERSION_INFO& second)
{
    std::vector<unsigned char> block(kFramePropertiesFixedSize + length);
    unsigned char* out = block.data();
    // The block size counts everything after the block header, section fields included, while the
    // length field further down counts the data alone. For 100 bytes of data the block is 148
    // bytes long, its header says 140 and the length field says 100.
    nox::PutLE<int32_t>(out, static_cast<int32_t>(length + kFramePropertiesFixedSize - nox::kBlockHeaderSize));
    nox::PutLE<int32_t>(out + nox::kBlockTypeOffset, blockType);
    out += nox::kBlockHeaderSize;
    nox::PutLE<int32_t>(out, kFramePropertiesSectionType);
    out += sizeof(int32_t);
    PutVersion(out, first);
    PutVersion(out, second);
    nox::PutLE<int32_t>(out, static_cast<int32_t>(length));
    out += sizeof(int32_t);
    if (length != 0) {
        std::memcpy(out, data, length);
    }
    return block;
}

std::vector<unsigned char> CreateImageHeaderBuffer(int32_t position, int32_t dataSize, const std::string& name)
{
    // Null data gives a zeroed body of the right size, filled in below. The name is stored without
    // a terminator, so the third field, its length in bytes, is what tells a reader where it ends.
    std::vector<unsigned char> block =
        CreateBlockHeaderBuffer(nullptr, static_cast<uint32_t>(nox::kImageHeaderFixedSize + name.size()),
                                nox::kBlockImageHeader);
    unsigned char* out = block.data() + nox::kBlockHeaderSize;
    nox::PutLE<int32_t>(out, position);
    nox::PutLE<int32_t>(out + sizeof(int32_t), dataSize);
    nox::PutLE<int32_t>(out + 2 * sizeof(int32_t), static_cast<int32_t>(name.size()));
    std::memcpy(out + nox::kImageHeaderFixedSize, name.data(), name.size());
    return block;
}

AC_Result WriteBlockAtEnd(tagNOXFileHandle* writer, const BlockSizes& sizes, const std::vector<unsigned char>& block)
{
    return AppendAt(writer, sizes, block.data(), block.size());
}

AC_Result AppendBlock(tagNOXFileHandle* writer, BlockSizes& sizes, const std::vector<unsigned char>& block)
{
    const AC_Result written = AppendAt(writer, sizes, block.data(), block.size());
    // After a failed write the list stays unchanged, so the next append starts at the same offset
    // and writes over whatever part got out.
    if (written == AC_RESULT_SUCCESS) {
        sizes.push_back(block.size());
    }
    return written;
}

AC_Result AddCommitLineBlock(tagNOXFileHandle* writer, const BlockSizes& sizes, uint64_t& size)
{
    const std::vector<unsigned char> block = CreateBlockHeaderBuffer(nullptr, 0, nox::kBlockCommitLine);
    size = block.size();
    return AppendAt(writer, sizes, block.data(), block.size());
}

AC_Result AddImageSetMetaInfoBlock(CImageSetMetaInfo* metaInfo, tagNOXFileHandle* writer, const BlockSizes& sizes,
                                   uint64_t& size)
{
    // A null meta info counts as size 0 and leaves through the same check, so the pointer can be
    // used below without another test.
    const int64_t bodySize = metaInfo != nullptr ? metaInfo->GetBlockSize() : 0;
    if (bodySize <= 0 || bodySize > nox::kMaxBlockBodySize) {
        return AC_RESULT_ILLEGAL_STATE;
    }
    const unsigned char* body = metaInfo->GetBlockBody();
    if (body == nullptr) {
        return AC_RESULT_ILLEGAL_STATE;
    }
    const std::vector<unsigned char> block =
        CreateBlockHeaderBuffer(body, static_cast<uint32_t>(bodySize), nox::kBlockMetainfo);
    size = block.size();
    return AppendAt(writer, sizes, block.data(), block.size());
}

AC_Result AddImageBitmapBlock(const void* data, uint32_t length, tagNOXFileHandle* writer, const BlockSizes& sizes,
                              uint64_t& size)
{
    // Header and bytes go out in two writes: a whole frame is not copied.
    unsigned char header[nox::kBlockHeaderSize];
    nox::PutLE<int32_t>(header, static_cast<int32_t>(length));
    nox::PutLE<int32_t>(header + nox::kBlockTypeOffset, nox::kBlockImageData);
    // Set before anything is written, so the caller must look at the result before recording this
    // size.
    size = nox::kBlockHeaderSize + length;
    const uint64_t offset = GetBlockOffset(sizes);
    const int headed = NOXW_Write(writer, kMainUnit, offset, header, sizeof header);
    // With length 0 the block is complete after its header, and data may then be null.
    if (headed != NOXW_RESULT_SUCCESS || length == 0) {
        return NOXW_ResultToAC_Result(headed);
    }
    return NOXW_ResultToAC_Result(NOXW_Write(writer, kMainUnit, offset + nox::kBlockHeaderSize, data, length));
}

AC_Result AddIIndexArea(const BlockSizes& sizes, tagNOXFileHandle* writer)
{
    std::vector<uint64_t> offsets;
    uint64_t running = 0;
    // The running sum after entry i is where block i starts, and the last entry is left out
    // because its sum is the end of the last block. Sizes of 100, 20 and 30 give offsets 100 and
    // 120, with the index area at 150. Writing the test as i + 1 also keeps an empty list from
    // wrapping around.
    for (size_t i = 0; i + 1 < sizes.size(); ++i) {
        running += sizes[i];
        offsets.push_back(running);
    }
    return NOXW_ResultToAC_Result(WriteIndexArea(writer, kMainUnit, GetBlockOffset(sizes), offsets));
}

AC_Result AddIncompleteHeader(tagNOX_FILE_INFO* source, tagNOXFileHandle* writer, NOXL_UNIT_HEADER_INFO& info)
{
    if (source != nullptr) {
        const int read = NOXL_GetUnitHeaderInfo(source, kMainUnit, &info);
        if (read != NOXL_RESULT_SUCCESS) {
            return NOXL_ResultToAC_Result(read);
        }
    } else {
        GetHeaderVersionInfoForWriteMode(info);
    }
    // The marks go only into the written header; info keeps the values it was given above, and its
    // version fields serve again when the complete header is written.
    UnitHeaderValues incomplete;
    incomplete.unitSize = nox::kIncomplete;
    incomplete.indexOffset = nox::kIncomplete;
    incomplete.indexCount = nox::kIncomplete;
    incomplete.thumbnailOffset = nox::kIncomplete;
    return NOXW_ResultToAC_Result(WriteUnitHeader(writer, kMainUnit, info, incomplete));
}

// The four size and offset fields of info must already hold the final values, since they are
// copied as they stand.
AC_Result AddCompleteHeader(const NOXL_UNIT_HEADER_INFO& info, tagNOXFileHandle* writer)
{
    UnitHeaderValues complete;
    complete.unitSize = info.unitSize;
    complete.indexOffset = info.indexOffset;
    complete.indexCount = info.indexCount;
    complete.thumbnailOffset = info.thumbnailOffset;
    return NOXW_ResultToAC_Result(WriteUnitHeader(writer, kMainUnit, info, complete));
}
