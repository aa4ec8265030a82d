#pragma once
// Registries of the reader's handles, each used under an outer mutex of its
// own. Lock order: g_fileHandMutex, then g_BlockMutex, then g_sectHandMutex.
#include "CommonUtil/ThreadSafe.h"
#include "NOXLoader/NoxReaderTypes.h"

extern CMyMutex g_fileHandMutex;
extern CMyMutex g_BlockMutex;
extern CMyMutex g_sectHandMutex;
// Serialises the reservation of temporary names.
extern CMyMutex g_TempFileNameMutex;

// The handle when it is registered, else null.
tagNOX_FILE_INFO* NOXL_GetFileInfoFromHandle(const tagNOX_FILE_INFO* file);
tagNOXL_BLOCK* NOXL_GetBlockFromBlockHandle(const tagNOXL_BLOCK* block);
tagNOXL_SECTION* NOXL_GetSectionFromSectionHandle(const tagNOXL_SECTION* section);

namespace vordal::noxl {

// Records a handle; the registry does not own it.
void RegisterFile(tagNOX_FILE_INFO* file);
void RegisterBlock(tagNOXL_BLOCK* block);
void RegisterSection(tagNOXL_SECTION* section);
// Removes a handle; false when it was not registered.
bool UnregisterFile(tagNOX_FILE_INFO* file);
bool UnregisterBlock(tagNOXL_BLOCK* block);
bool UnregisterSection(tagNOXL_SECTION* section);

// Cuts every registered block and section of file loose from it, so that a
// handle outliving its file is refused instead of reaching freed memory.
// Takes g_BlockMutex and g_sectHandMutex.
void DisownHandlesOf(const tagNOX_FILE_INFO* file);

}  // namespace vordal::noxl
