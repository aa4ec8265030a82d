#pragma once
// Loading the metainfo of a Nox file opened read-write, so that edits can
// be saved in place.
#include "Accessor/AccessorInterface.h"
#include "NOXAccessor/Handles/AccessorRecords.h"

// Reads every section (type, both versions, body) of the last unit's
// metainfo block of the file's reader into a new CImageSetMetaInfo in
// pimage_set_meta_info, the block into pmeta_info_block. On failure both
// stay null and the reader's result comes back mapped; 1 without a file.
AC_Result InitialzeImageSetMetaInfoInstance(tagFILE_HANDLE* file);
