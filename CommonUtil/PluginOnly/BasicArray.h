#pragma once
#include <cstddef>
#include <cstdint>

// An array read from a file, owned with its element size, count and the
// type code its creator gave. The buffer was allocated as an array of bytes
// (array new); an array without elements has none.
class CBasicArray {
public:
    // Takes ownership of ptr. A buffer with no elements is an assertion (the
    // buffer is freed first).
    CBasicArray(void* ptr, size_t eleSize, uint32_t numOfEles, int elementType);
    virtual ~CBasicArray();
    CBasicArray(const CBasicArray&) = delete;
    CBasicArray& operator=(const CBasicArray&) = delete;

    void* Ptr() { return _Ptr; }
    size_t ElementSize() const { return EleSize; }
    uint32_t NumOfElements() const { return NumOfEles; }
    int ElementType() const { return EleType; }

private:
    void* _Ptr;
    size_t EleSize;
    uint32_t NumOfEles;
    int EleType;
};
