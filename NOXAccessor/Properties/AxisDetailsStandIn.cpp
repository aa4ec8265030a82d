// Stand-in for the axis-maxima reader until the property subsystem reads
// them from the "Axes" and "AxisInfo" properties: axis_details stays as it is.
#include "NOXAccessor/FrameIndex/FrameKeys.h"
#include "NOXAccessor/Handles/Registries.h"

int GetAxisDetails(void* area)
{
    return NOX_AC_GetAreaInfoFromHandle(area) != nullptr ? 0 : 1;
}
