#pragma once
// What a handle must hold before it changes its file set: the set's writer
// lock and, for edits of an opened file, that very file still at its path.
#include "Accessor/AccessorInterface.h"
#include "NOXAccessor/Handles/AccessorRecords.h"

namespace vordal::nox {

// Holds the writer lock of the file's set exclusively for the rest of the
// handle's life (taking it, or making a shared hold exclusive):
// AC_RESULT_IN_USE when another writer or session holds it.
AC_Result HoldWriterLock(tagFILE_HANDLE& file);
// Whether the file at the path is no longer the one the handle opened.
bool OpenedFileReplaced(const tagFILE_HANDLE& file);
// HoldWriterLock, then AC_RESULT_IN_USE when the file at the path is no
// longer the one the handle opened (replaced or changed by another
// writer): the save would mix the two.
AC_Result GuardSaveOfOpenedFile(tagFILE_HANDLE& file);
// The read-write Nox file whose stored frames the area rewrites (none for
// archive members and multi-area tiles, which live in folders of their
// own).
tagFILE_HANDLE* RewrittenFile(const tagAREA_HANDLE& area);
// Before the area's first rewritten frame: the file's lock held shared, so
// no writer replaces the set while the new unit is made; AC_RESULT_IN_USE
// while a writer holds it. 0 when the area rewrites no such file.
AC_Result GuardRewriteOfArea(const tagAREA_HANDLE& area);
// Before the area's rewritten frames replace the file: GuardSaveOfOpenedFile
// of that file; 0 when the area rewrites no such file.
AC_Result GuardReplacementByArea(const tagAREA_HANDLE& area);

}  // namespace vordal::nox
