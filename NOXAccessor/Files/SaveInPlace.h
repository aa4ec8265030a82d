#pragma once
// Saving the edited metainfo of an existing Nox unit in place, and the
// close mode that decides whether edits are kept.
#include <string>

#include "Accessor/AccessorInterface.h"
#include "NOXLoader/NOXLoader.h"

class CImageSetMetaInfo;

// Writes metaInfo as the new metainfo block of the unit that block (the
// unit's current metainfo block of reader) belongs to, in the set whose
// main unit is path. The reader is closed on the way: reader and block are
// then set to null (the block is freed with its reader). While the unit is
// rewritten its header carries -1 as index and thumbnail offsets; the bytes
// overwritten are kept beside the set until the save is complete, so a
// failed write is undone at once and a killed one by the next open. 1 when
// an argument is missing, 6 when a channel with stored frames would change
// its compression or depth, 27 when the model yields no body, else the
// first failing write's result; the writer is closed on every path.
AC_Result AC_SaveModifiedData(tagNOX_FILE_INFO*& reader, tagNOXL_BLOCK*& block, const std::wstring& path,
                              CImageSetMetaInfo* metaInfo);
