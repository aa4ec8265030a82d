#pragma once
// A read-write session never changes the stored companion in place: its
// first pyramid write (a body or the macro image) copies the companion to a
// temporary name beside the set, every write of the session goes into that
// copy, and the copy replaces the stored companion with the session's save.
// Other planes, levels, channels and the macro image thus stay as stored,
// and a reader of the set never sees half a session.
#include "Accessor/AccessorInterface.h"
#include "NOXAccessor/Handles/AccessorRecords.h"

namespace vordal::nox {

// For a file opened read-write whose companion exists: makes the session's
// copy unless it has one. False when the copy cannot be made.
bool StartCompanionEdit(tagFILE_HANDLE& file);
// At the close of a read-write session that keeps its changes: the copy,
// stored and closed, replaces the companion as one recorded change of the
// set. 31 when it cannot; the copy is then dropped by the caller.
AC_Result CommitCompanionEdit(tagFILE_HANDLE& file);
// Whether pixels the handle accepted were lost (a failed store or close of
// its companion): every later release and close answers 31.
bool CompanionLost(const tagFILE_HANDLE& file);
bool CompanionLost(const tagAREA_HANDLE& area);

}  // namespace vordal::nox
