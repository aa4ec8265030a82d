/*
 * Replaces the stored thumbnail of a Nox file in place and manages the bitmap copy that a file
 * record owns. The overwrite uses a reader to learn the thumbnail's offset and check its size,
 * then a writer to put the new bytes at that offset. In the record, pointer and size change
 * together, and a size of 0 means no bitmap.
 */
#include "NOXAccessor/Files/ThumbnailOverwrite.h"

#include <algorithm>

#include "NOXAccessor/Handles/ReaderHandles.h"
#include "NOXAccessor/Handles/ResultMapping.h"
#include "NOXWriter/NOXWriter.h"

namespace {

constexpr int kMainUnit = 0;
constexpr CMN_VERSION kOverwriteVersion = {2, 1};

}  // namespace

AC_Result OverwriteThumbnail(const std::wstring& path, const unsigned char* data, uint32_t size)
{
    NOXL_UNIT_HEADER_INFO header{};
    {
        // The reader's scope ends before the writer opens the same path; the header copy outlives
        // it.
        ScopedReader reader;
        if (const AC_Result opened = reader.Open(path.c_str()); opened != AC_RESULT_SUCCESS) {
            return opened;
        }
        if (const NOXL_Result read = NOXL_GetUnitHeaderInfo(reader.Get(), kMainUnit, &header);
            read != NOXL_RESULT_SUCCESS) {
            return NOXL_ResultToAC_Result(read);
        }
        uint64_t stored = 0;
        if (NOXL_GetThumbnailData(reader.Get(), nullptr, 0, &stored) != NOXL_RESULT_SUCCESS || stored != size) {
            return AC_RESULT_INVALID_PARAM;
        }
    }
    tagNOXFileHandle* writer = nullptr;
    // The writer opens the set's last unit; the thumbnail is unit 0's.
    const int opened = NOXW_Open(path.c_str(), NOXW_OPEN_IN_PLACE, &kOverwriteVersion, &writer);
    if (opened != NOXW_RESULT_SUCCESS) {
        return NOXW_ResultToAC_Result(opened);
    }
    const int written = NOXW_SetThumbnailData(writer, header.thumbnailOffset, data, size);
    // Closed even after a failed write, whose error then takes precedence.
    const int closed = NOXW_Close(writer);
    return NOXW_ResultToAC_Result(written != NOXW_RESULT_SUCCESS ? written : closed);
}

void SetThumbnailBuffer(tagFILE_HANDLE* file, const unsigned char* data, uint32_t size)
{
    // The old bitmap is freed before the copy, so data must not point into it.
    ClearThumbnailBuffer(file);
    if (size == 0) {
        return;
    }
    file->pthumbnail = new unsigned char[size];
    std::copy(data, data + size, file->pthumbnail);
    file->nthumbnail_size = size;
}

void ClearThumbnailBuffer(tagFILE_HANDLE* file)
{
    delete[] file->pthumbnail;
    file->pthumbnail = nullptr;
    file->nthumbnail_size = 0;
}
