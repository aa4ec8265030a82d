// Stand-in for the look-up-table splice: until it lands, LUT section edits
// are refused (nothing stored).
#include "NOXAccessor/Edits/AcquisitionSync.h"

unsigned char* AC_UpdateLutSection(const unsigned char* /*body*/, int /*size*/, const wchar_t* /*channelId*/,
                                   const char* /*xml*/, int /*xmlLength*/, int& /*newSize*/)
{
    return nullptr;
}
