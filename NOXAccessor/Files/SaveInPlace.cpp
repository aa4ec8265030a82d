#include "NOXAccessor/Files/SaveInPlace.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "CommonUtil/Logging.h"
#include "NOXAccessor/Files/UnitBlockWriter.h"
#include "NOXAccessor/Handles/AccessorLog.h"
#include "NOXAccessor/Handles/Registries.h"
#include "NOXAccessor/Handles/ResultMapping.h"
#include "NOXAccessor/ImageSetMetaInfo.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXAccessor/Saving/ChannelLabels.h"
#include "NOXAccessor/Saving/FileBytes.h"
#include "NOXAccessor/Saving/InPlaceRollback.h"
#include "NOXAccessor/Saving/SetLocation.h"
#include "NOXLoader/NoxFormat.h"

namespace {

// The index grows by one entry when the new block is added.
constexpr uint64_t kAddedIndexEntry = vordal::nox::kIndexEntrySize;

// Where the unit stands before the rewrite.
struct OldUnit {
    NOXL_BLOCK_INFO block{};
    NOXL_UNIT_HEADER_INFO header{};
    std::vector<uint64_t> index;  // read only when the block size changes
    bool blockIsLast = false;
};

AC_Result ReadOldUnit(tagNOX_FILE_INFO* reader, tagNOXL_BLOCK* block, int64_t newSize, OldUnit& old)
{
    NOXL_Result result = NOXL_GetBlockInfo(block, &old.block);
    if (result == NOXL_RESULT_SUCCESS) {
        result = NOXL_GetUnitHeaderInfo(reader, old.block.unit, &old.header);
    }
    if (result != NOXL_RESULT_SUCCESS) {
        return NOXL_ResultToAC_Result(result);
    }
    old.blockIsLast = old.header.indexCount == old.block.blockNumber + 1;
    if (newSize == old.block.bodySize) {
        return AC_RESULT_SUCCESS;
    }
    uint64_t count = old.header.indexCount;
    old.index.resize(count + 1);
    result = NOXL_GetIndexArea(reader, old.block.unit, old.index.data(), &count);
    if (result != NOXL_RESULT_SUCCESS) {
        return NOXL_ResultToAC_Result(result);
    }
    if (count != old.header.indexCount) {
        return AC_RESULT_FILE_CORRUPT;
    }
    old.index.resize(count);
    return AC_RESULT_SUCCESS;
}

// Keeps the first failure of a series of writes.
class FirstFailure {
public:
    void Note(int writerResult)
    {
        if (m_result == NOXW_RESULT_SUCCESS) {
            m_result = writerResult;
        }
    }
    bool Ok() const { return m_result == NOXW_RESULT_SUCCESS; }
    AC_Result Result() const { return NOXW_ResultToAC_Result(m_result); }

private:
    int m_result = NOXW_RESULT_SUCCESS;
};

// Where the new block goes.
uint64_t WriteOffset(const OldUnit& old, uint64_t newSize)
{
    const auto oldSize = static_cast<uint64_t>(old.block.bodySize);
    return (newSize == oldSize || old.blockIsLast) ? old.block.offset : old.header.indexOffset;
}

// The bytes of the unit that the rewrite overwrites: its header, the new
// block and, when the size changes, the index area behind it.
std::vector<vordal::nox::ByteRange> OverwrittenRanges(const OldUnit& old, uint64_t newSize)
{
    uint64_t end = WriteOffset(old, newSize) + vordal::nox::kBlockHeaderSize + newSize;
    if (newSize != static_cast<uint64_t>(old.block.bodySize)) {
        end += vordal::nox::IndexAreaSize(old.index.size() + (old.blockIsLast ? 0 : 1));
        // A smaller last block cuts the unit: everything up to its old end goes.
        end = std::max(end, old.header.unitSize);
    }
    const uint64_t at = WriteOffset(old, newSize);
    return {{0, vordal::nox::kHeaderSize}, {at, end - at}};
}

// Steps 6 to 10 of the rewrite, planned before the unit is touched: the
// header marked incomplete, the new block, when its size changes the index
// area behind it, the final header, and the cut of a unit that shrinks.
AC_Result PlanRewrite(OldUnit& old, CImageSetMetaInfo& metaInfo, uint64_t newSize, vordal::nox::InPlaceSave& save)
{
    const NOXL_UNIT_HEADER_INFO& header = old.header;
    const auto oldSize = static_cast<uint64_t>(old.block.bodySize);
    UnitHeaderValues values{header.unitSize, vordal::nox::kIncomplete, header.indexCount,
                            vordal::nox::kIncomplete};
    save.writes.push_back({0, UnitHeaderBytes(header, values)});
    const unsigned char* body = metaInfo.GetBlockBody();
    if (body == nullptr) {
        return AC_RESULT_ILLEGAL_STATE;
    }
    const uint64_t at = WriteOffset(old, newSize);
    save.writes.push_back({at, BlockBytes(old.block.blockType, body, static_cast<uint32_t>(newSize))});

    values.indexOffset = header.indexOffset;
    values.thumbnailOffset = header.thumbnailOffset;
    if (newSize != oldSize) {
        if (old.blockIsLast) {
            values.unitSize = header.unitSize + newSize - oldSize;
        } else {
            old.index.push_back(at);
            values.unitSize = header.unitSize + newSize + kAddedIndexEntry + vordal::nox::kBlockHeaderSize;
        }
        old.index.back() = at;
        values.indexCount = old.index.size();
        values.indexOffset = at + vordal::nox::kBlockHeaderSize + newSize;
        save.writes.push_back({values.indexOffset, IndexAreaBytes(old.index)});
    }
    save.writes.push_back({0, UnitHeaderBytes(header, values)});
    save.cutTo = values.unitSize < header.unitSize ? values.unitSize : 0;
    return AC_RESULT_SUCCESS;
}

// The planned writes on an open writer, up to the first that fails.
AC_Result Rewrite(tagNOXFileHandle* writer, int unit, const vordal::nox::InPlaceSave& save)
{
    FirstFailure writes;
    for (const vordal::nox::PlannedWrite& write : save.writes) {
        if (writes.Ok()) {
            writes.Note(NOXW_Write(writer, unit, write.offset, write.bytes.data(), write.bytes.size()));
        }
    }
    if (writes.Ok() && save.cutTo != 0) {
        writes.Note(NOXW_AdjustFileSize(writer, save.cutTo));
    }
    return writes.Result();
}

}  // namespace

AC_Result AC_SaveModifiedData(tagNOX_FILE_INFO*& reader, tagNOXL_BLOCK*& block, const std::wstring& path,
                              CImageSetMetaInfo* metaInfo)
{
    if (reader == nullptr || block == nullptr || metaInfo == nullptr) {
        return AC_RESULT_INVALID_PARAM;
    }
    const int64_t newSize = metaInfo->GetBlockSize();
    if (newSize < 0 || newSize > vordal::nox::kMaxBlockBodySize) {
        return AC_RESULT_ILLEGAL_STATE;
    }
    OldUnit old;
    const AC_Result read = ReadOldUnit(reader, block, newSize, old);
    if (read != AC_RESULT_SUCCESS) {
        return read;
    }

    // Stored frames keep the compression and depth they were written with.
    std::set<std::wstring> relabelled;
    const AC_Result labels = vordal::nox::RelabelledStoredChannels(reader, *metaInfo, relabelled);
    if (labels != AC_RESULT_SUCCESS) {
        return labels;
    }
    if (!relabelled.empty()) {
        VLOGW(L"channel %s: compression or depth of stored frames cannot change", relabelled.begin()->c_str());
        return AC_RESULT_UNSUPPORTED_OPERATION;
    }
    vordal::nox::InPlaceSave save;
    save.unitPath = vordal::nox::UnitPath(reader, old.block.unit);
    save.ranges = OverwrittenRanges(old, static_cast<uint64_t>(newSize));
    const AC_Result planned = PlanRewrite(old, *metaInfo, static_cast<uint64_t>(newSize), save);
    if (planned != AC_RESULT_SUCCESS) {
        return planned;
    }
    // Units are named beside the set's real main file.
    save.unitPath = vordal::nox::RealPathOf(save.unitPath);

    // The metainfo block belongs to the reader and goes with it.
    NOXL_Close(reader);
    reader = nullptr;
    block = nullptr;

    // The bytes about to be overwritten are kept until the save is complete:
    // a save that fails or is killed half-way is undone from them.
    // A record of an earlier save that cannot be put right keeps the unit
    // as it is; so does a record that cannot be made (a folder this user
    // may not write): the save is refused before the unit is touched.
    if (save.unitPath.empty()) {
        return AC_RESULT_WRITE_FAILED;
    }
    if (vordal::nox::RollBackInterruptedSave(path, true) != vordal::nox::RecordOutcome::kClear) {
        return AC_RESULT_INCOMPLETE_FILE;
    }
    if (!vordal::nox::RecordRollback(path, save)) {
        VLOGW(L"cannot record the save of %s beside it; the file is left as it was", path.c_str());
        vordal::nox::DropRollback(path);
        return AC_RESULT_WRITE_OPEN_FAIL;
    }
    tagNOXFileHandle* writer = nullptr;
    const CMN_VERSION version = old.header.headerInfo.fileVersion.base;
    const int opened = NOXW_Open(path.c_str(), NOXW_OPEN_IN_PLACE, &version, &writer);
    if (opened != NOXW_RESULT_SUCCESS) {
        vordal::nox::RollBackInterruptedSave(path, true);
        return NOXW_ResultToAC_Result(opened);
    }
    const AC_Result rewritten = Rewrite(writer, old.block.unit, save);
    const AC_Result closed = NOXW_ResultToAC_Result(NOXW_Close(writer));
    const AC_Result result = rewritten != AC_RESULT_SUCCESS ? rewritten : closed;
    if (result != AC_RESULT_SUCCESS) {
        // A failed close may follow writes that all went through: the save
        // failed all the same, so its bytes go too.
        vordal::nox::UndoFailedSave(path);
        return result;
    }
    vordal::nox::DropRollback(path);
    return AC_RESULT_SUCCESS;
}

AC_Result _AC_SetCloseMode(AC_HFILE hFile, int closeMode)
{
    tagFILE_HANDLE* file = NOX_AC_GetFileInfoFromHandle(hFile);
    if (file == nullptr) {
        NOXA_LOG_FATAL(L"INVALID INPUT PARAMETER");
        return AC_RESULT_INVALID_PARAM;
    }
    file->nclose_mode = closeMode;
    return AC_RESULT_SUCCESS;
}
