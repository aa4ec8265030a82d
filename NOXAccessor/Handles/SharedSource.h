#pragma once
// What the areas of a Nox file share with the file record: the reader, its
// first block, the image-properties text and, for files opened read-write,
// the loaded metainfo and its block. One owner object, held by the file
// and by each area, so that the file, its groups and its areas may be
// released in any order; the last holder frees it. The matching fields of
// the records are views of it.
#include <memory>

#include "Accessor/AccessorInterface.h"
#include "NOXAccessor/Handles/AccessorRecords.h"

struct NoxSharedSource {
    NoxSharedSource() = default;
    ~NoxSharedSource();
    NoxSharedSource(const NoxSharedSource&) = delete;
    NoxSharedSource& operator=(const NoxSharedSource&) = delete;

    tagNOX_FILE_INFO* reader = nullptr;
    tagNOXL_BLOCK* first_block = nullptr;
    char* image_properties_xml = nullptr;  // 4 bytes into its allocation
    std::unique_ptr<CImageSetMetaInfo> meta_info;
    tagNOXL_BLOCK* meta_info_block = nullptr;  // kept by the reader
};

// Moves what the file's views hold into a new owner held by the file.
// Nothing is done when the file already has one.
void PublishSharedSource(tagFILE_HANDLE* file);
// The area takes a share of the file's owner and its views.
void ShareSource(const tagFILE_HANDLE& file, tagAREA_HANDLE* area);
// Gives up the holder's share and clears its views; the objects are freed
// when no other holder is left.
void DropSource(tagAREA_HANDLE* area);
// The same for the file; when the file was the last holder its reader is
// closed here and that result is returned (else success).
AC_Result DropSource(tagFILE_HANDLE* file);
// The reader of the source was closed by someone else (a save in place):
// forgets it and the metainfo block in the owner and in the views of every
// holder (the file and the registered areas).
void ForgetClosedReader(tagFILE_HANDLE* file);
// The same for an area that alone holds the reader it saved through.
void ForgetClosedReader(tagAREA_HANDLE* area);
