#pragma once
// Ending the life of a file record's resources.
#include "Accessor/AccessorInterface.h"
#include "NOXAccessor/Handles/AccessorRecords.h"

// Frees what the record still holds besides its reader: the image-properties
// text, the model, the first and metainfo blocks and the metainfo; clears
// the pointers. A published record only gives up its share of them
// (SharedSource.h).
void ReleaseFileHandleResources(tagFILE_HANDLE* file);
// ReleaseFileHandleResources after closing the reader, for a record that
// was never published (its own failures are of no interest then).
void DiscardFileHandle(tagFILE_HANDLE* file);
// Saves the record's edited metainfo into its file, which closes the
// reader whatever the outcome once the rewrite began; the reader is then
// forgotten by every holder.
AC_Result SaveFileEdits(tagFILE_HANDLE* file);
