#pragma once
#include <cstdint>

// A view of an array that someone else owns: its first element and its
// element count (a text counts its terminating NUL). As a caller's buffer,
// the callee overwrites Size with the count needed or written.
template <typename ELE_TYPE>
class CArrayStartAndSize {
public:
    CArrayStartAndSize(ELE_TYPE* start, uint32_t size) : Arr(start), Size(size) {}

    ELE_TYPE* Arr;
    uint32_t Size;
};
