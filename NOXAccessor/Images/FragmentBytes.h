#pragma once
// The stored bytes of one fragment: the plain byte count its image-header
// block gives, and its data block's body turned into plain pixels.
#include <cstddef>
#include <cstdint>

#include "Accessor/AccessorInterface.h"

// The second i32 of an image-header body (running total, plain byte count,
// key length, key); 25 for a body too short or a negative count.
AC_Result PlainSizeOfHeader(const uint8_t* body, size_t size, uint64_t& plain);
// Decodes a coded data body into out (capacity bytes at most); length: the
// plain bytes. 8 when the codec refuses the body or it does not fit.
AC_Result DecodeFragment(const wchar_t* codec, const uint8_t* stored, size_t storedSize, uint8_t* out,
                         size_t capacity, uint64_t& length);
