#pragma once
// The Nox writer: creates the units of a Nox image set, appends blocks,
// writes unit headers and the thumbnail block, and trims units. Every block
// other than the thumbnail is assembled by the caller and handed over as
// bytes. Handles are recorded in a registry and validated on every call.
#include <stdbool.h>
#include <stdint.h>
#include <wchar.h>

#include "CommonDefinitions/Export.h"
#include "CommonDefinitions/common.h"

typedef enum tagNOXW_Result {
    NOXW_RESULT_SUCCESS = 0,
    NOXW_RESULT_INVALID_PARAM = 1,  // null argument, unregistered handle, unit out of range, no extension
    NOXW_RESULT_OPEN_FAILED = 5,
    NOXW_RESULT_WRITE_FAILED = 6,  // a write failed or did not end where expected
    NOXW_RESULT_UNSUPPORTED_VERSION = 7,
    NOXW_RESULT_MEMORY_ALLOCATION_FAILED = 8,
    NOXW_RESULT_INVALID_OFFSET = 9,
} NOXW_Result;

// The acquisition device a new file's metadata describes.
typedef enum tagNOXW_DeviceType {
    NOXW_DEVICE_LSM = 0,     // laser scanning; reference groups named "LSM"
    NOXW_DEVICE_CAMERA = 1,  // camera; reference groups named "CAMERA"
} NOXW_DeviceType;

// Header values for NOXW_SetHeaderInfo. The base part of fileVersion and the
// product part of productVersion are written; callers fill both with the
// same version.
typedef struct tagNOXW_HEADER_INFO {
    CMN_VERSION_INFO fileVersion;
    uint64_t unitSize;         // -1 while the unit is incomplete
    uint64_t indexOffset;      // -1 while the unit is incomplete
    uint64_t indexCount;       // -1 while the unit is incomplete
    uint64_t thumbnailOffset;  // -1 while the unit is incomplete
    char creatorTag[8];        // NUL-padded, no terminator needed
    CMN_VERSION_INFO productVersion;
} NOXW_HEADER_INFO;

// Opaque write handle.
typedef struct tagNOXFileHandle tagNOXFileHandle;

// Mode of NOXW_Open that creates the main unit (or empties it); every other
// mode, such as NOXW_OPEN_IN_PLACE, opens the last unit of an existing set in
// place.
#define NOXW_OPEN_CREATE 1
#define NOXW_OPEN_IN_PLACE 8

VORDAL_API int NOXW_Open(const wchar_t* path, int mode, const CMN_VERSION* version, tagNOXFileHandle** handle);
// NOXW_Open's create mode for the library's own new units: creates the main
// unit exclusively and writes through the descriptor of that create, so
// nobody can put another file under the name in between: 5 with errno EEXIST
// when the name exists (a link included). Not exported.
int NOXW_CreateNew(const wchar_t* path, const CMN_VERSION* version, tagNOXFileHandle** handle);
VORDAL_API int NOXW_Close(tagNOXFileHandle* handle);
VORDAL_API int NOXW_Write(tagNOXFileHandle* handle, int unit, uint64_t offset, const void* data, uint64_t size);
// With append set, writes right after the last byte written through the
// handle (0 right after a unit was opened) instead of at offset.
VORDAL_API int NOXW_Append(tagNOXFileHandle* handle, int unit, uint64_t offset, const void* data, uint64_t size,
                           bool append);
VORDAL_API uint64_t NOXW_GetHeaderSize(void);
VORDAL_API int NOXW_SetHeaderInfo(tagNOXFileHandle* handle, int unit, const NOXW_HEADER_INFO* info);
VORDAL_API int NOXW_AdjustFileSize(tagNOXFileHandle* handle, uint64_t size);
// Writes the thumbnail block (int32 size + 4, int32 2, "BMP ", bitmap) to the
// main unit at offset.
VORDAL_API int NOXW_SetThumbnailData(tagNOXFileHandle* handle, uint64_t offset, const void* bitmap, uint64_t size);

#ifdef __cplusplus
#include <string>
#include <vector>

// The unit paths of the set whose main unit is path; every "\" of path
// becomes "/". 1 when the file name has no extension.
VORDAL_EXPORT int NOXW_GetNumberOfFileUnits(std::wstring& path, std::vector<std::wstring>& unitPaths, int& count);
#endif
