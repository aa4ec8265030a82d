/*
 * Releases, discards and saves what a file record holds, treating records that own their blocks
 * apart from those that share them through a source. The release clears the pointers it frees, so
 * a repeated call finds nothing left. Discarding closes an unshared Nox reader first, then ends in
 * the same release.
 */
#include "NOXAccessor/Files/FileRecord.h"

#include "NOXAccessor/Files/SaveInPlace.h"
#include "NOXAccessor/Files/ThumbnailOverwrite.h"
#include "NOXAccessor/Handles/SharedSource.h"
#include "NOXAccessor/ImageSetMetaInfo.h"
#include "NOXAccessor/MultiArea/WexoProperties.h"
#include "NOXAccessor/Properties/SectionBody.h"
#include "NOXAccessor/Writing/TempFilesInUse.h"
#include "PlatformAbstractionLayer/PAL_FileText.h"

namespace {

// Takes the pointer by reference so that the record's own field is cleared; DiscardFileHandle
// relies on this, as its later release meets the metainfo block again.
void ReleaseBlock(tagNOXL_BLOCK*& block)
{
    if (block != nullptr) {
        NOXL_ReleaseBlock(block);
        block = nullptr;
    }
}

}  // namespace

void ReleaseFileHandleResources(tagFILE_HANDLE* file)
{
    delete file->pwexo_properties;
    file->pwexo_properties = nullptr;
    file->pwexo_stage = nullptr;
    ClearThumbnailBuffer(file);
    delete[] file->pmacro_image;
    file->pmacro_image = nullptr;
    file->nmacro_image_size = 0;
    // The fields below then belong to the shared source, and freeing them here would take them
    // from its other holders.
    if (file->shared_source) {
        DropSource(file);
        return;
    }
    DeleteSectionText(file->pimage_properties_xml);
    file->pimage_properties_xml = nullptr;
    ReleaseBlock(file->pfirst_block);
    ReleaseBlock(file->pmeta_info_block);
    delete file->pimage_set_meta_info;
    file->pimage_set_meta_info = nullptr;
}

void DiscardFileHandle(tagFILE_HANDLE* file)
{
    if (file->parchive_stream != nullptr) {
        PAL_CloseFile(file->parchive_stream);
        file->parchive_stream = nullptr;
    }
    if (file->pfile_info != nullptr && file->nfile_kind == NOX_FILE_KIND_NOX && !file->shared_source) {
        // The metainfo block is freed with its reader.
        ReleaseBlock(file->pmeta_info_block);
        NOXL_Close(file->Reader());
        file->pfile_info = nullptr;
    }
    ReleaseFileHandleResources(file);
    delete file;
}

AC_Result SaveFileEdits(tagFILE_HANDLE* file)
{
    tagNOX_FILE_INFO* reader = file->Reader();
    tagNOXL_BLOCK* block = file->pmeta_info_block;
    const AC_Result saved = AC_SaveModifiedData(reader, block, file->SetPath(), file->pimage_set_meta_info);
    // A null local here means the save closed the reader, whether it succeeded or not; the record
    // must then drop its own stale pointer.
    if (reader == nullptr) {
        ForgetClosedReader(file);
    }
    if (saved == AC_RESULT_SUCCESS && file->writer_lock) {
        // What killed sessions of the set left goes with this save.
        RemoveLeftoversOf(*file);
    }
    return saved;
}
