#pragma once
// Records shared by the accessor interface, the Nox container code and the
// converters, the host byte order, and typed reads of integers out of
// buffers. Files and hosts are little-endian.
#include <stdint.h>

#include "CommonDefinitions/Export.h"

typedef struct tagCMN_VERSION {
    int32_t unMajor;
    int32_t unMinor;
} CMN_VERSION;

// base = format version, product = finer version within it; written
// a.b.c.d in that order; -1 -1 = not given.
typedef struct tagCMN_VERSION_INFO {
    CMN_VERSION base;
    CMN_VERSION product;
} CMN_VERSION_INFO;

// In pixels.
typedef struct tagCMN_RECT {
    uint64_t x;
    uint64_t y;
    uint64_t width;
    uint64_t height;
} CMN_RECT;

// Width of a stored integer.
typedef enum tagCMN_ValueType {
    CMN_VALUE_TYPE_INT16 = 0,
    CMN_VALUE_TYPE_INT32 = 1,
    CMN_VALUE_TYPE_INT64 = 2,
} CMN_ValueType;

// An integer read from a buffer: the member named by type holds the stored
// bits; callers read them signed or unsigned as their format needs.
typedef struct tagCMN_VALUE {
    CMN_ValueType type;
    union {
        int16_t value16;
        int32_t value32;
        int64_t value64;
    };
} CMN_VALUE;

// Host byte order, set when the library loads: 0 little endian.
#ifdef __cplusplus
extern "C" {
#endif
VORDAL_EXPORT extern int32_t CMN_BYTEORDER;
#ifdef __cplusplus
}
#endif

// 0 (little endian), logged as "SYSTEM BYTE ORDER IS LITTLE ENDIAN".
VORDAL_API int32_t CMN_GetSystemByteOrder(void);
// 2, 4 or 8; any other type ends the process.
VORDAL_API int CMN_sizeof(CMN_ValueType type);
// Copies the 2, 4 or 8 bytes at buffer + offset into the member of value
// that type names and sets value->type. 1 (nothing written) for a null
// buffer or value or a negative offset, else 0. The caller guarantees the
// bytes lie inside its buffer.
VORDAL_API int CMN_GetBinData(const void* buffer, int offset, CMN_ValueType type, CMN_VALUE* value);

#ifdef __cplusplus
#include "CommonUtil/ThreadSafe.h"

// Guards the one-time start of the XML libraries.
extern CMyMutex g_XalanInitMutex;
#endif
