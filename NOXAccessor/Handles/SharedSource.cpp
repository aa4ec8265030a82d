/*
 * Manages the shared owner of a file's reader, blocks, text and metainfo, and the raw pointers
 * with which file and area records view it. PublishSharedSource must run on the file before
 * ShareSource, which copies the file's owner and views to an area. DropSource gives a share up,
 * and the last one to go destroys the owner. ForgetClosedReader serves the case where the reader
 * is already closed: it clears the pointers without closing again.
 */
#include "NOXAccessor/Handles/SharedSource.h"

#include "NOXAccessor/Handles/Registries.h"
#include "NOXAccessor/Handles/ResultMapping.h"
#include "NOXAccessor/ImageSetMetaInfo.h"
#include "NOXAccessor/Properties/SectionBody.h"

namespace {

// The file and area records name their views alike.
template <typename Record>
void ClearViews(Record* record)
{
    record->pfile_info = nullptr;
    record->pfirst_block = nullptr;
    record->pimage_properties_xml = nullptr;
    record->pimage_set_meta_info = nullptr;
    record->pmeta_info_block = nullptr;
}

}  // namespace

NoxSharedSource::~NoxSharedSource()
{
    // Blocks outlive their reader as registered handles; release them first.
    if (first_block != nullptr) {
        NOXL_ReleaseBlock(first_block);
    }
    if (meta_info_block != nullptr) {
        NOXL_ReleaseBlock(meta_info_block);
    }
    if (reader != nullptr) {
        NOXL_Close(reader);
    }
    DeleteSectionText(image_properties_xml);
}

void PublishSharedSource(tagFILE_HANDLE* file)
{
    // A second owner built over the same pointers would release them twice.
    if (file->shared_source) {
        return;
    }
    auto source = std::make_shared<NoxSharedSource>();
    source->reader = file->Reader();
    source->first_block = file->pfirst_block;
    source->image_properties_xml = file->pimage_properties_xml;
    // Ownership passes to the source here, while the file's raw pointer stays behind as a view and
    // must not be deleted.
    source->meta_info.reset(file->pimage_set_meta_info);
    source->meta_info_block = file->pmeta_info_block;
    file->shared_source = std::move(source);
}

void ShareSource(const tagFILE_HANDLE& file, tagAREA_HANDLE* area)
{
    area->shared_source = file.shared_source;
    area->pfile_info = file.Reader();
    area->pfirst_block = file.pfirst_block;
    area->pimage_properties_xml = file.pimage_properties_xml;
    area->pimage_set_meta_info = file.pimage_set_meta_info;
    area->pmeta_info_block = file.pmeta_info_block;
}

void DropSource(tagAREA_HANDLE* area)
{
    area->shared_source.reset();
    ClearViews(area);
}

AC_Result DropSource(tagFILE_HANDLE* file)
{
    AC_Result result = AC_RESULT_SUCCESS;
    // A count of 1 means the file is the last holder; without an owner the count is 0 and the
    // block is skipped. Closing here, not in the destructor, is what makes the close result
    // available to the caller.
    if (file->shared_source.use_count() == 1 && file->shared_source->reader != nullptr) {
        NoxSharedSource& source = *file->shared_source;
        if (source.meta_info_block != nullptr) {
            NOXL_ReleaseBlock(source.meta_info_block);
            // Nulled, like the reader below, so that the destructor does not release it a second
            // time.
            source.meta_info_block = nullptr;
        }
        result = NOXL_ResultToAC_Result(NOXL_Close(source.reader));
        source.reader = nullptr;
    }
    file->shared_source.reset();
    ClearViews(file);
    return result;
}

void ForgetClosedReader(tagFILE_HANDLE* file)
{
    NoxSharedSource* source = file->shared_source.get();
    // The file's own views are cleared first, since they must go even when no owner was published.
    file->pfile_info = nullptr;
    file->pmeta_info_block = nullptr;
    if (source == nullptr) {
        return;
    }
    // With a null reader the destructor skips the close; the first block, text and metainfo stay
    // with the owner.
    source->reader = nullptr;
    source->meta_info_block = nullptr;
    CLock lock(g_AreaMutex);
    // The vector is walked directly, so the container's own mutex is needed besides g_AreaMutex,
    // and is taken after it.
    CLock registry(g_HAreaHandleRegGCVect.mutex);
    for (void* handle : g_HAreaHandleRegGCVect.m_vector) {
        auto* area = static_cast<tagAREA_HANDLE*>(handle);
        // Areas of other files have another owner and keep their readers.
        if (area->shared_source.get() == source) {
            area->pfile_info = nullptr;
            area->pmeta_info_block = nullptr;
        }
    }
}

void ForgetClosedReader(tagAREA_HANDLE* area)
{
    area->pfile_info = nullptr;
    area->pmeta_info_block = nullptr;
    // Only this area and the owner are updated; another holder's views would keep the old
    // pointers, hence the need for a sole holder.
    if (area->shared_source) {
        area->shared_source->reader = nullptr;
        area->shared_source->meta_info_block = nullptr;
    }
}
