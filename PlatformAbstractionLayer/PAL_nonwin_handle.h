#pragma once
// The Windows handle type of the emulated calls: an opaque pointer-sized value.
#include <stdint.h>

typedef void* HANDLE;
// All bits set: the failure value of FindFirstFile.
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)))
