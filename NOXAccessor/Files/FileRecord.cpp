#include "NOXAccessor/Files/FileRecord.h"

#include "NOXAccessor/ImageSetMetaInfo.h"
#include "NOXAccessor/MultiArea/WexoProperties.h"
#include "NOXAccessor/Properties/SectionBody.h"

namespace {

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
    DeleteSectionText(file->pimage_properties_xml);
    file->pimage_properties_xml = nullptr;
    delete file->pwexo_properties;
    file->pwexo_properties = nullptr;
    file->pwexo_stage = nullptr;
    ReleaseBlock(file->pfirst_block);
    ReleaseBlock(file->pmeta_info_block);
    delete file->pimage_set_meta_info;
    file->pimage_set_meta_info = nullptr;
}

void DiscardFileHandle(tagFILE_HANDLE* file)
{
    if (file->pfile_info != nullptr && file->nfile_kind == NOX_FILE_KIND_NOX) {
        NOXL_Close(file->Reader());
        file->pfile_info = nullptr;
    }
    ReleaseFileHandleResources(file);
    delete file;
}
