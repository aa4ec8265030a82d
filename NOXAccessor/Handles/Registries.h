#pragma once
// Process-wide registries of the built-in accessor's handles, the mutexes
// that guard each handle kind, and the validators that turn a handle back
// into its record.
//
// Lock order when several are held: g_AreaMutex, g_GroupMutex,
// g_FilePackMutex, g_FileMutex. The image, property, reference-XML and
// connection mutexes are never held together with another one.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "CommonUtil/CMN_CGlobalContainer.h"
#include "NOXAccessor/Handles/AccessorRecords.h"
// The property handle registry, g_AreaPropMutex and NOX_AC_GetAreaPropertyHandle.
#include "NOXAccessor/Properties/AreaPropertyHandle.h"

extern CMN_CGlobalContainerVector<void*> g_HfileHandleRegGCVect;
extern CMN_CGlobalContainerVector<void*> g_HgroupHandleRegGCVect;
extern CMN_CGlobalContainerVector<void*> g_HAreaHandleRegGCVect;
extern CMN_CGlobalContainerVector<void*> g_HImageHandleRegGCVect;
// Group handle to the levels of the group (a vector made on first use and
// deleted with the group).
extern CMN_CGlobalContainerUMap<void*, std::vector<tagAREA_HANDLE_LINKER*>*> g_HGroupAreaHandleLinkerMap;
// Packed-file path to the temporary folder it was unpacked into.
extern CMN_CGlobalContainerUMap<std::wstring, tempFolderInstance> g_strUnpackFileRegGCMap;
// Handle to the intermediate reference XML files made for it.
extern CMN_CGlobalContainerMap<void*, std::vector<std::wstring>> g_vIntermediateRefXmlFileMap;

extern CMyMutex g_NoxAccessorInstancesMutex;
extern CMyMutex g_FileMutex;
extern CMyMutex g_GroupMutex;
extern CMyMutex g_AreaMutex;
extern CMyMutex g_ImageMutex;
extern CMyMutex g_FilePackMutex;
extern CMyMutex g_RefXmlMutex;

// Number of connections (under g_NoxAccessorInstancesMutex).
extern uint32_t unNumOfNoxAccessorInstances;

// Each gives the record of a registered handle, or null; none logs. The
// memory behind a pointer is read only once it was found in a registry.
tagFILE_HANDLE* NOX_AC_GetFileInfoFromHandle(const void* handle);
tagGROUP_HANDLE* NOX_AC_GetGroupInfoFromHandle(const void* handle);
// An area handle, or a level linker whose area is registered.
tagAREA_HANDLE* NOX_AC_GetAreaInfoFromHandle(const void* handle);
tagIMAGE_HANDLE* NOX_AC_GetImageInfoFromHandle(const void* handle);
// The linker among the groups' level vectors that is handle, or null.
tagAREA_HANDLE_LINKER* FindLinker(const void* handle);

// Publishes a file record: registered under g_FileMutex.
void RegisterFileHandle(tagFILE_HANDLE* file);
// Removes a file record under g_FileMutex and frees the registry's storage
// when it became empty; false when it was not registered.
bool UnregisterFileHandle(tagFILE_HANDLE* file);

bool IsSuccess(AC_Result result);
bool IsFirstWrite(const tagAREA_HANDLE* area);
bool IsFirstWrite(const tagIMAGE_HANDLE* image);
void SetFirstWrite(tagIMAGE_HANDLE* image, tagNOXFileHandle* writer);
bool IsWriting(const tagAREA_HANDLE* area);
// UTF-8 form of a wide text.
std::string ToString(const std::wstring& text);
