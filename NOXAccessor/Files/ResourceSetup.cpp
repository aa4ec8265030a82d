/*
 * Runs InitResources only while the resource count is still zero.
 */
#include "NOXAccessor/Files/ResourceSetup.h"

#include "PlatformAbstractionLayer/PAL_Resource.h"

void InstallResourcesIfNeeded()
{
    if (g_vorda_nNumOfResources == 0) {
        InitResources();
    }
}
