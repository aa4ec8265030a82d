/*
 * Ties the release of an owned byte buffer to its element count: the destructor frees only when
 * the count is not zero.
 */
#include "CommonUtil/PluginOnly/BasicArray.h"

#include "CommonUtil/Logging.h"

namespace {

void FreeBytes(void* ptr) { delete[] static_cast<unsigned char*>(ptr); }

}  // namespace

CBasicArray::CBasicArray(void* ptr, size_t eleSize, uint32_t numOfEles, int elementType)
    : _Ptr(ptr), EleSize(eleSize), NumOfEles(numOfEles), EleType(elementType)
{
    if (numOfEles == 0 && ptr != nullptr) {
        // The assertion throws out of the constructor, so the destructor will not run and the
        // buffer must be freed here.
        FreeBytes(ptr);
        VORDAL_ASSERT_FAIL();
    }
}

CBasicArray::~CBasicArray()
{
    if (NumOfEles != 0) {
        FreeBytes(_Ptr);
    }
}
