/*
 * Builds an editable in-memory model of the metainfo block of a file's last unit. The entry
 * function finds the block through the record's reader, LoadSections walks its sections with the
 * primary cursor, and CopySection puts a private copy of each into the model. The model and the
 * block reach the record only when every section has been copied, so a partly filled model is
 * never left there. Reader errors are logged and mapped in one place, Failed.
 */
#include "NOXAccessor/Files/MetaInfoLoad.h"

#include <cstdint>
#include <memory>
#include <new>

#include "NOXAccessor/Handles/AccessorLog.h"
#include "NOXAccessor/Handles/ReaderHandles.h"
#include "NOXAccessor/Handles/ResultMapping.h"
#include "NOXAccessor/ImageSetMetaInfo.h"

namespace {

constexpr wchar_t kNoUnitCount[] = L"FAILED TO GET NUMBER OF FILE UNITS";
constexpr wchar_t kNoMetainfo[] = L"FAILED TO GET IMAGE SET METAINFO";
constexpr wchar_t kNoSectionBody[] = L"FAILED TO GET SECTION BODY";
// The model takes section sizes as int, so a larger body could not be passed on without changing
// its size.
constexpr uint64_t kMaxSectionBody = INT32_MAX;

AC_Result Failed(const wchar_t* message, int readerResult)
{
    NOXA_LOG_ERROR(message);
    return NOXL_ResultToAC_Result(readerResult);
}

// Adds one section of the block to the model.
AC_Result CopySection(tagNOXL_SECTION* section, CImageSetMetaInfo& model)
{
    NOXL_SectionType type{};
    CMN_VERSION_INFO first{};
    CMN_VERSION_INFO second{};
    NOXL_Result result = NOXL_GetSectionType(section, &type);
    if (result == NOXL_RESULT_SUCCESS) {
        result = NOXL_GetFullSectionVersion(section, &first, &second);
    }
    if (result != NOXL_RESULT_SUCCESS) {
        return Failed(kNoMetainfo, result);
    }
    uint64_t size = 0;
    // Without a buffer this call only asks for the size; the body is fetched by the second call,
    // once the size has been checked and memory obtained.
    result = NOXL_GetSectionBody(section, nullptr, 0, &size, nullptr);
    if (result == NOXL_RESULT_SUCCESS && size > kMaxSectionBody) {
        result = NOXL_RESULT_READ_FAILED;
    }
    std::unique_ptr<unsigned char[]> body;
    if (result == NOXL_RESULT_SUCCESS) {
        // An empty section still gets one byte, so the reader and the model receive a real
        // pointer. Allocation does not throw here, so running out of memory becomes a result code
        // like the other failures.
        body.reset(new (std::nothrow) unsigned char[size > 0 ? size : 1]);
        if (!body) {
            result = NOXL_RESULT_MEMORY_ALLOCATION_FAILED;
        }
    }
    if (result == NOXL_RESULT_SUCCESS) {
        result = NOXL_GetSectionBody(section, body.get(), size, &size, nullptr);
    }
    if (result != NOXL_RESULT_SUCCESS) {
        return Failed(kNoSectionBody, result);
    }
    // release() gives the array up to the model; size is now the value set by the second call.
    model.SetSectionInfo(type, first, second, body.release(), static_cast<int>(size));
    return AC_RESULT_SUCCESS;
}

AC_Result LoadSections(tagNOXL_BLOCK* block, CImageSetMetaInfo& model)
{
    for (;;) {
        tagNOXL_SECTION* raw = nullptr;
        const NOXL_Result next = NOXL_GetNextSection(block, &raw, NOXL_PRIMARY_CURSOR);
        // Running out of sections is the normal end of the loop, so a block without any loads
        // successfully as an empty model.
        if (next == NOXL_RESULT_NO_SECTION) {
            return AC_RESULT_SUCCESS;
        }
        if (next != NOXL_RESULT_SUCCESS) {
            return Failed(kNoMetainfo, next);
        }
        // Owns the section for one pass, so it is let go on the early return as well as before the
        // next one is fetched.
        const SectionPtr section(raw);
        const AC_Result copied = CopySection(section.get(), model);
        if (copied != AC_RESULT_SUCCESS) {
            return copied;
        }
    }
}

}  // namespace

AC_Result InitialzeImageSetMetaInfoInstance(tagFILE_HANDLE* file)
{
    if (file == nullptr) {
        return AC_RESULT_INVALID_PARAM;
    }
    int units = 0;
    const NOXL_Result counted = NOXL_GetNumOfFileUnits(file->Reader(), &units);
    if (counted != NOXL_RESULT_SUCCESS) {
        return Failed(kNoUnitCount, counted);
    }
    tagNOXL_BLOCK* block = nullptr;
    // The last unit has index units - 1, as units are counted from 0.
    const NOXL_Result found = NOXL_GetImageSetMetaInfoBlock(file->Reader(), units - 1, &block);
    if (found != NOXL_RESULT_SUCCESS) {
        return Failed(kNoMetainfo, found);
    }
    auto model = std::make_unique<CImageSetMetaInfo>();
    const AC_Result loaded = LoadSections(block, *model);
    if (loaded != AC_RESULT_SUCCESS) {
        // The block stays with the reader, which frees it.
        NOXL_ReleaseBlock(block);
        file->pmeta_info_block = nullptr;
        file->pimage_set_meta_info = nullptr;
        return loaded;
    }
    // The record takes both together: the block, and the model, which release() detaches from its
    // local owner.
    file->pmeta_info_block = block;
    file->pimage_set_meta_info = model.release();
    return AC_RESULT_SUCCESS;
}
