#pragma once
// Records shared by the accessor interface, the Nox container code and the
// converters, and typed reads of little-endian integers out of buffers.
#include <stdint.h>

#include "CommonDefinitions/Export.h"

typedef struct tagCMN_VERSION {
    int32_t unMajor;
    int32_t unMinor;
} CMN_VERSION;

// base = format version, product = finer version within it; -1 -1 = not given.
typedef struct tagCMN_VERSION_INFO {
    CMN_VERSION base;
    CMN_VERSION product;
} CMN_VERSION_INFO;

typedef struct tagCMN_RECT {
    uint64_t x;
    uint64_t y;
    uint64_t width;
    uint64_t height;
} CMN_RECT;
