#pragma once
// The file custom data "MacroImage": bytes kept in the companion's root.
#include "Accessor/AccessorInterface.h"
#include "NOXAccessor/Handles/AccessorRecords.h"

namespace vordal::nox {

constexpr wchar_t kMacroImageKey[] = L"MacroImage";

// Stores the macro image given as {"macroImageSize", "macroImageBuffer"}:
// into the companion when it exists (8 when the write fails, the companion
// then counting as lost: CompanionEdit.h), else as the
// file's pending copy for the pyramid's creation. A file in write mode keeps
// the copy pending until its new companion exists, whatever lies at the
// target. 1 for bad parameters.
AC_Result SetMacroImage(tagFILE_HANDLE& file, const AC_PARAM* params);

// Whether the file's macro image is the pending copy rather than the
// companion's: while there is no companion, and in write mode until the
// first body makes the new one.
bool MacroImageIsPending(const tagFILE_HANDLE& file);

}  // namespace vordal::nox
