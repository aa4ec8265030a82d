/*
 * Hands the area to DropSource, which gives up its shared data.
 */
#include "NOXAccessor/Areas/AreaResources.h"

#include "NOXAccessor/Handles/SharedSource.h"

void DeleteAreaHandleResource(tagAREA_HANDLE* area)
{
    DropSource(area);
}
