#pragma once
// The stylesheets embedded in the core library: installation of the table
// and lookup by exact name, plus the explicit read of a stylesheet file.
#include <atomic>
#include <cstdint>

#include "CommonDefinitions/Export.h"
#include "PlatformAbstractionLayer/PAL.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "PlatformAbstractionLayer/ResourceTable.h"

// The installed table; all zero until InitResources. The count is written
// last (release) so that a reader that sees it non-zero sees the arrays.
extern std::atomic<uint32_t> g_vorda_nNumOfResources;
extern const wchar_t* const* vorda_wProperty;
extern const int32_t* vorda_id;
extern "C" {
VORDAL_EXPORT extern const BYTE* const* g_xsltStartptrs;
VORDAL_EXPORT extern const BYTE* const* g_xsltEndptrs;
}

// Installs the table; later calls change nothing.
void InitResources();

// The embedded stylesheet named exactly w_resourceName (case-sensitive,
// whole name). pBuffer null: size query into *punSize. A buffer smaller than
// the stylesheet gives PAL_RESULT_INSUFFICIENT_BUFFER, *punSize the size and
// nothing copied. Names are never paths: a name holding "/", "\", "*", "?"
// or "[" is not found, as is a catalogue entry built without its stylesheet.
// hModule must be non-null but selects nothing.
VORDAL_API PAL_Result PAL_GetResource(PAL_HMODULE hModule, const wchar_t* w_resourceName, BYTE* pBuffer,
                                      unsigned int unBufferSize, unsigned int* punSize);

// The names of the installed table in table order, each a new array the
// caller frees with delete[]. pszNameList null: count query into *punSize.
VORDAL_API PAL_Result PAL_GetResourceNameList(wchar_t** pszNameList, unsigned int unBufferSize,
                                              unsigned int* punSize);

// Reads a stylesheet file (converter sheets of a configured folder, the
// rule folder): the same two-phase contract as PAL_GetResource. A path that
// cannot be opened, or is no regular file, is not found.
VORDAL_API PAL_Result PAL_GetResourceFile(const wchar_t* path, BYTE* pBuffer, unsigned int unBufferSize,
                                          unsigned int* punSize);

namespace vordal::pal {

// PAL_GetResource's lookup in a given table (after the argument checks).
PAL_Result LookupResource(const ResourceTable& table, const wchar_t* name, BYTE* pBuffer, unsigned int unBufferSize,
                          unsigned int* punSize);

}  // namespace vordal::pal
