// A library named like a codec ("NODECODE") that lacks "Decode": the codec
// search must skip it.
#include <stdint.h>

#include "CommonDefinitions/Export.h"

VORDAL_API int64_t GetEncodeBound(int64_t lInputSize, int64_t* lOutputMaxSize)
{
    *lOutputMaxSize = lInputSize + 1;
    return *lOutputMaxSize;
}

VORDAL_API int64_t Encode(const void*, int, void*, int, int* nOutputResult)
{
    *nOutputResult = 1;
    return 1;
}
