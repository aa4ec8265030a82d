// Header, unit, index and file-name queries of an open set.
#include <cstring>

#include "NOXLoader/NoxReaderRegistry.h"
#include "NOXLoader/NoxUnitAccess.h"

using namespace vordal::noxl;

namespace {

// One stream serves the whole set, so this tells whether the set is open, whichever unit is
// current.
bool IsOpen(const tagNOX_FILE_INFO& file) { return file.reader.IsValidFileHandle(); }

}  // namespace

NOXL_Result NOXL_GetHeaderInfo(tagNOX_FILE_INFO* handle, NOXL_HEADER_INFO* info)
{
    tagNOX_FILE_INFO* const file = NOXL_GetFileInfoFromHandle(handle);
    if (file == nullptr || info == nullptr) {
        return NOXL_RESULT_INVALID_PARAM;
    }
    if (!IsOpen(*file)) {
        return NOXL_RESULT_FILE_NOT_FOUND;
    }
    *info = file->headerInfo;
    return NOXL_RESULT_SUCCESS;
}

// Answers from what was read when the set was opened and doesn't need the stream to be open. The
// other fields belong to the unit, but headerInfo is shared by the set, so it is the same for each
// unit.
NOXL_Result NOXL_GetUnitHeaderInfo(tagNOX_FILE_INFO* handle, int unit, NOXL_UNIT_HEADER_INFO* info)
{
    tagNOX_FILE_INFO* const file = NOXL_GetFileInfoFromHandle(handle);
    if (file == nullptr || info == nullptr) {
        return NOXL_RESULT_INVALID_PARAM;
    }
    if (!IsUnitInRange(*file, unit)) {
        return NOXL_RESULT_FILE_NOT_FOUND;
    }
    const tagNOX_FILE_UNIT& record = *file->units[static_cast<size_t>(unit)];
    info->unitNumber = unit;
    info->indexOffset = record.indexOffset;
    info->constant = record.constant;
    info->thumbnailOffset = record.thumbnailOffset;
    info->headerLengthWords = record.headerLengthWords;
    info->indexCount = record.indexCount;
    info->unitSize = record.unitSize;
    info->headerInfo = file->headerInfo;
    return NOXL_RESULT_SUCCESS;
}

NOXL_Result NOXL_GetNumOfFileUnits(tagNOX_FILE_INFO* handle, int* count)
{
    tagNOX_FILE_INFO* const file = NOXL_GetFileInfoFromHandle(handle);
    if (file == nullptr || count == nullptr) {
        return NOXL_RESULT_INVALID_PARAM;
    }
    if (!IsOpen(*file)) {
        return NOXL_RESULT_FILE_NOT_FOUND;
    }
    *count = file->unitCount;
    return NOXL_RESULT_SUCCESS;
}

// The count is the one in the unit's header; the index itself isn't loaded, unlike in
// NOXL_GetIndexArea, which reports the number of loaded entries.
NOXL_Result NOXL_GetNumOfBlocks(tagNOX_FILE_INFO* handle, int unit, uint64_t* count)
{
    tagNOX_FILE_INFO* const file = NOXL_GetFileInfoFromHandle(handle);
    // A unit out of range is INVALID_PARAM here and in NOXL_GetFileName, but FILE_NOT_FOUND in
    // NOXL_GetUnitHeaderInfo and NOXL_GetIndexArea. Callers see the difference, so keep it when
    // changing the checks.
    if (file == nullptr || count == nullptr || !IsUnitInRange(*file, unit)) {
        return NOXL_RESULT_INVALID_PARAM;
    }
    if (!IsOpen(*file)) {
        return NOXL_RESULT_FILE_NOT_FOUND;
    }
    *count = file->units[static_cast<size_t>(unit)]->indexCount;
    return NOXL_RESULT_SUCCESS;
}

NOXL_Result NOXL_GetIndexArea(tagNOX_FILE_INFO* handle, int unit, uint64_t* offsets, uint64_t* count)
{
    tagNOX_FILE_INFO* const file = NOXL_GetFileInfoFromHandle(handle);
    if (file == nullptr || count == nullptr) {
        return NOXL_RESULT_INVALID_PARAM;
    }
    if (!IsOpen(*file) || !IsUnitInRange(*file, unit)) {
        return NOXL_RESULT_FILE_NOT_FOUND;
    }
    const NOXL_Result loaded = ReadIndexAreaOfFileUnit(*file, unit);
    if (loaded != NOXL_RESULT_SUCCESS) {
        return loaded;
    }
    const CustomMap& index = file->units[static_cast<size_t>(unit)]->index;
    *count = index.Size();
    // A null offsets asks for the count alone. Otherwise the whole index is copied, so the array
    // must be sized from such a call first: 5 entries take 40 bytes.
    if (offsets != nullptr && index.Size() > 0) {
        std::memcpy(offsets, index.Data(), index.Size() * sizeof(uint64_t));
    }
    return NOXL_RESULT_SUCCESS;
}

NOXL_Result NOXL_GetFileName(tagNOX_FILE_INFO* handle, int unit, wchar_t* buffer, uint64_t* size)
{
    tagNOX_FILE_INFO* const file = NOXL_GetFileInfoFromHandle(handle);
    if (file == nullptr || size == nullptr || !IsUnitInRange(*file, unit)) {
        return NOXL_RESULT_INVALID_PARAM;
    }
    if (!IsOpen(*file)) {
        return NOXL_RESULT_FILE_NOT_FOUND;
    }
    const std::wstring& path = file->unitPaths[static_cast<size_t>(unit)];
    // Sizes are in bytes and include the terminator: a path of 10 characters needs 11 *
    // sizeof(wchar_t), which is 44 where wchar_t has 4 bytes.
    const uint64_t needed = (path.size() + 1) * sizeof(wchar_t);
    if (buffer == nullptr) {
        *size = needed;
        return NOXL_RESULT_SUCCESS;
    }
    // On input the size is the room in buffer, on output the bytes needed, in the success and the
    // too-short case alike, so a caller can allocate and call again.
    if (*size < needed) {
        *size = needed;
        return NOXL_RESULT_INSUFFICIENT_BUFFER;
    }
    std::memcpy(buffer, path.c_str(), needed);
    *size = needed;
    return NOXL_RESULT_SUCCESS;
}

NOXL_Result NOXL_OpenMainFileUnit(tagNOX_FILE_INFO* handle)
{
    tagNOX_FILE_INFO* const file = NOXL_GetFileInfoFromHandle(handle);
    if (file == nullptr) {
        return NOXL_RESULT_INVALID_PARAM;
    }
    if (!IsOpen(*file)) {
        return NOXL_RESULT_FILE_NOT_FOUND;
    }
    // The stream is closed first, so unit 0 is opened afresh even when it was already the current
    // unit.
    file->reader.CloseFile();
    return SwitchToUnit(*file, 0) ? NOXL_RESULT_SUCCESS : NOXL_RESULT_FILE_NOT_FOUND;
}

NOXL_Result NOXL_IsMetaInfoBlockUpdated(tagNOX_FILE_INFO* handle, int unit)
{
    tagNOX_FILE_INFO* const file = NOXL_GetFileInfoFromHandle(handle);
    if (file == nullptr || !IsUnitInRange(*file, unit)) {
        return NOXL_RESULT_INVALID_PARAM;
    }
    if (!IsOpen(*file)) {
        return NOXL_RESULT_FILE_NOT_FOUND;
    }
    return NOXL_RESULT_METAINFO_UPDATED;
}
