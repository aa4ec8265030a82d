/*
 * Opens, fills and closes the units of a Nox image set through registered handles, and reports
 * each outcome as a NOXW_RESULT code. Both ways of opening pass through CheckedOpen to OpenHandle,
 * which registers the handle; NOXW_Close takes it out again and frees it. A handle has one stream
 * for all its units, so a write first makes its unit the current one with SwitchToUnit and then
 * goes through WriteAt. The current unit and the stream position carry over from call to call, and
 * appending and resizing depend on them.
 */
#include "NOXWriter/NOXWriter.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "CommonUtil/CMN_CGlobalContainer.h"
#include "NOXLoader/NoxFileUnits.h"
#include "NOXLoader/NoxFormat.h"
#include "NOXWriter/NOXFileHandle.h"

namespace nox = vordal::nox;

namespace {

// Holds plain pointers without owning them: a handle belongs to the caller from OpenHandle until
// NOXW_Close. The public calls look a handle up here before they use any of its members.
CMN_CGlobalContainerVector<tagNOXFileHandle*> g_WriteFileHandleRegGCVect;

bool IsRegistered(tagNOXFileHandle* handle) { return handle != nullptr && g_WriteFileHandleRegGCVect.Search(handle); }

// Units count from 0, so a set of three accepts 0, 1 and 2.
bool IsUnitInRange(const tagNOXFileHandle* handle, int unit) { return unit >= 0 && unit < handle->unitCount; }

// Makes unit the one the stream has open.
int SwitchToUnit(tagNOXFileHandle* handle, int unit)
{
    // Returning without a reopen keeps the stream position, which a following append continues
    // from.
    if (unit == handle->currentUnit) {
        return NOXW_RESULT_SUCCESS;
    }
    // A handle that created its unit has no paths; its only unit, 0, is already current and has
    // returned above.
    if (static_cast<size_t>(unit) >= handle->unitPaths.size()) {
        return NOXW_RESULT_INVALID_PARAM;
    }
    // A failed close can mean that the previous unit is not completely stored, so it counts as a
    // failed write.
    if (!handle->Close()) {
        return NOXW_RESULT_WRITE_FAILED;
    }
    if (!handle->Open(handle->unitPaths[static_cast<size_t>(unit)].c_str(), CBinaryWriter::kModeInPlace)) {
        return NOXW_RESULT_OPEN_FAILED;
    }
    // Updated only after the open succeeded. After a failed open the old number stays while no
    // stream is open, so a later call for that unit returns success here and the callers must
    // still test IsOpen.
    handle->currentUnit = unit;
    return NOXW_RESULT_SUCCESS;
}

// Writes size bytes at offset of the open unit; the write must end at offset + size.
int WriteAt(tagNOXFileHandle* handle, uint64_t offset, const void* data, uint64_t size)
{
    if (!handle->IsOpen() || !handle->Seek(offset, CBinaryWriter::kFromStart) || !handle->Write(data, size)) {
        return NOXW_RESULT_WRITE_FAILED;
    }
    // For example, 20 bytes written at offset 100 must leave the position at 120.
    return handle->GetCurrPos() == offset + size ? NOXW_RESULT_SUCCESS : NOXW_RESULT_WRITE_FAILED;
}

// How OpenHandle opens the unit: NOXW_Open's create mode, the exclusive
// create of NOXW_CreateNew, or NOXW_Open's in-place mode for every other mode.
enum class Opening { kCreate, kCreateNew, kInPlace };

bool CreateUnit(tagNOXFileHandle& made, const wchar_t* path, Opening opening)
{
    return opening == Opening::kCreateNew ? made.CreateNew(path) : made.Open(path, CBinaryWriter::kModeCreate);
}

// Opens or creates the unit and registers the new handle.
int OpenHandle(const wchar_t* path, Opening opening, tagNOXFileHandle** handle)
{
    // The unique_ptr closes and frees the unfinished handle on every early return and on an
    // exception.
    auto made = std::make_unique<tagNOXFileHandle>();
    if (opening != Opening::kInPlace) {
        if (!CreateUnit(*made, path, opening)) {
            return NOXW_RESULT_OPEN_FAILED;
        }
        made->currentUnit = 0;
        made->unitCount = 1;
    } else {
        // A copy, because listing the units may rewrite the path it is given.
        std::wstring mainPath = path;
        std::vector<std::wstring> units;
        int count = 0;
        const int found = NOXW_GetNumberOfFileUnits(mainPath, units, count);
        if (found != NOXW_RESULT_SUCCESS) {
            return found;
        }
        if (count == 0) {
            return NOXW_RESULT_INVALID_PARAM;
        }
        // Starts on the last unit: with three units, currentUnit becomes 2.
        if (!made->Open(units.back().c_str(), CBinaryWriter::kModeInPlace)) {
            return NOXW_RESULT_OPEN_FAILED;
        }
        made->unitPaths = std::move(units);
        made->currentUnit = count - 1;
        made->unitCount = count;
    }
    // Inserted while made still owns the handle, so an exception here cannot leak it.
    g_WriteFileHandleRegGCVect.Insert(made.get());
    *handle = made.release();
    return NOXW_RESULT_SUCCESS;
}

}  // namespace

int NOXW_GetNumberOfFileUnits(std::wstring& path, std::vector<std::wstring>& unitPaths, int& count)
{
    try {
        std::vector<std::wstring> units;
        if (!nox::ListFileUnits(path, units)) {
            return NOXW_RESULT_INVALID_PARAM;
        }
        // The outputs are set only once the listing has succeeded; after a failure unitPaths and
        // count keep their old values.
        unitPaths = std::move(units);
        count = static_cast<int>(unitPaths.size());
        return NOXW_RESULT_SUCCESS;
    } catch (const std::bad_alloc&) {
        return NOXW_RESULT_MEMORY_ALLOCATION_FAILED;
    }
}

namespace {

int CheckedOpen(const wchar_t* path, Opening opening, const CMN_VERSION* version, tagNOXFileHandle** handle)
{
    if (path == nullptr || version == nullptr || handle == nullptr) {
        return NOXW_RESULT_INVALID_PARAM;
    }
    // Only the major number is tested, and the version is not kept in the handle. What ends up in
    // a header comes from NOXW_SetHeaderInfo.
    if (version->unMajor < nox::kCurrentBaseMajor) {
        return NOXW_RESULT_UNSUPPORTED_VERSION;
    }
    try {
        return OpenHandle(path, opening, handle);
    } catch (const std::bad_alloc&) {
        return NOXW_RESULT_MEMORY_ALLOCATION_FAILED;
    }
}

}  // namespace

int NOXW_Open(const wchar_t* path, int mode, const CMN_VERSION* version, tagNOXFileHandle** handle)
{
    return CheckedOpen(path, mode == NOXW_OPEN_CREATE ? Opening::kCreate : Opening::kInPlace, version, handle);
}

int NOXW_CreateNew(const wchar_t* path, const CMN_VERSION* version, tagNOXFileHandle** handle)
{
    return CheckedOpen(path, Opening::kCreateNew, version, handle);
}

int NOXW_Close(tagNOXFileHandle* handle)
{
    if (!IsRegistered(handle)) {
        return NOXW_RESULT_INVALID_PARAM;
    }
    g_WriteFileHandleRegGCVect.Delete(handle);
    g_WriteFileHandleRegGCVect.Swap();
    // Frees the handle whether or not the close succeeds, so the caller must not use it again
    // after either of these two results.
    std::unique_ptr<tagNOXFileHandle> owned(handle);
    return owned->Close() ? NOXW_RESULT_SUCCESS : NOXW_RESULT_WRITE_FAILED;
}

int NOXW_Write(tagNOXFileHandle* handle, int unit, uint64_t offset, const void* data, uint64_t size)
{
    return NOXW_Append(handle, unit, offset, data, size, false);
}

int NOXW_Append(tagNOXFileHandle* handle, int unit, uint64_t offset, const void* data, uint64_t size, bool append)
{
    if (!IsRegistered(handle) || !IsUnitInRange(handle, unit) || data == nullptr) {
        return NOXW_RESULT_INVALID_PARAM;
    }
    const int switched = SwitchToUnit(handle, unit);
    if (switched != NOXW_RESULT_SUCCESS) {
        return switched;
    }
    // Must come before GetCurrPos, which throws when no stream is open.
    if (!handle->IsOpen()) {
        return NOXW_RESULT_WRITE_FAILED;
    }
    // With append set, offset is ignored. Switching units reopens the file, so an append that
    // changes the unit starts at 0, over the header.
    const uint64_t position = append ? handle->GetCurrPos() : offset;
    return WriteAt(handle, position, data, size);
}

uint64_t NOXW_GetHeaderSize(void) { return nox::kHeaderSize; }

int NOXW_SetHeaderInfo(tagNOXFileHandle* handle, int unit, const NOXW_HEADER_INFO* info)
{
    if (!IsRegistered(handle) || !IsUnitInRange(handle, unit) || info == nullptr) {
        return NOXW_RESULT_INVALID_PARAM;
    }
    const int switched = SwitchToUnit(handle, unit);
    if (switched != NOXW_RESULT_SUCCESS) {
        return switched;
    }
    nox::UnitHeader header;
    header.version.base = info->fileVersion.base;
    header.version.product = info->productVersion.product;
    header.unitSize = info->unitSize;
    header.indexOffset = info->indexOffset;
    header.indexCount = info->indexCount;
    header.thumbnailOffset = info->thumbnailOffset;
    std::memcpy(header.creatorTag.data(), info->creatorTag, nox::kCreatorTagSize);
    // One write of the whole header: a unit never shows some of the new
    // fields beside some of the old ones.
    const nox::HeaderBytes bytes = nox::EncodeUnitHeader(header);
    // Leaves the position right behind the header. An append that follows directly would land
    // there, so write at an explicit offset first.
    return WriteAt(handle, 0, bytes.data(), bytes.size());
}

int NOXW_AdjustFileSize(tagNOXFileHandle* handle, uint64_t size)
{
    if (!IsRegistered(handle)) {
        return NOXW_RESULT_INVALID_PARAM;
    }
    // Takes no unit: it resizes the one the stream has open, which is the unit of the last
    // successful write or, before any, the one opened first.
    return handle->AdjustFileSize(size) ? NOXW_RESULT_SUCCESS : NOXW_RESULT_WRITE_FAILED;
}

int NOXW_SetThumbnailData(tagNOXFileHandle* handle, uint64_t offset, const void* bitmap, uint64_t size)
{
    if (!IsRegistered(handle)) {
        return NOXW_RESULT_INVALID_PARAM;
    }
    // Offset 0 is where the unit header lies.
    if (offset == 0) {
        return NOXW_RESULT_INVALID_OFFSET;
    }
    // The block's size field is an int32 that counts the tag too.
    if (bitmap == nullptr || size > static_cast<uint64_t>(nox::kMaxBlockBodySize) - nox::kThumbnailTagSize) {
        return NOXW_RESULT_INVALID_PARAM;
    }
    std::string block;
    try {
        block.reserve(nox::kBlockHeaderSize + nox::kThumbnailTagSize + size);
        // A bitmap of 100 bytes gets the size field 104; with the two int32 fields the whole block
        // takes 112 bytes.
        nox::AppendLE<int32_t>(block, static_cast<int32_t>(size + nox::kThumbnailTagSize));
        nox::AppendLE<int32_t>(block, nox::kBlockThumbnail);
        block.append(nox::kThumbnailTag, nox::kThumbnailTagSize);
        block.append(static_cast<const char*>(bitmap), size);
    } catch (const std::bad_alloc&) {
        return NOXW_RESULT_MEMORY_ALLOCATION_FAILED;
    }
    // Makes unit 0 the current one, which matters for a later NOXW_AdjustFileSize on a set of
    // several units.
    return NOXW_Write(handle, 0, offset, block.data(), block.size());
}
