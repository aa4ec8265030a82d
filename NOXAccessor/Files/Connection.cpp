// _AC_Connect and _AC_Disconnect.
#include "NOXAccessor/Files/Connection.h"

#include "CommonUtil/Logging.h"
#include "DataConverter/DataConverter.h"
#include "NOXAccessor/Handles/Registries.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "UtilityProjects/XmlUtil/XsltUtil.h"

namespace {

int StartConverters()
{
    return CVT_Initialize();
}

void StopConverters()
{
    CVT_Terminate();
    ReleasePreCompiledXsltObjects();
}

// Guarded by g_NoxAccessorInstancesMutex.
vordal::nox::ConverterControl g_converterControl = {StartConverters, StopConverters};

}  // namespace

namespace vordal::nox {

ConverterControl DefaultConverterControl()
{
    return {StartConverters, StopConverters};
}

ConverterControl SetConverterControl(const ConverterControl& control)
{
    // Shares the lock with connect and disconnect, so a swap cannot fall between a count change
    // and the start or stop it causes. The swap itself starts and stops nothing.
    CLock lock(g_NoxAccessorInstancesMutex);
    const ConverterControl previous = g_converterControl;
    g_converterControl = control;
    return previous;
}

}  // namespace vordal::nox

AC_Result _AC_Connect(void)
{
    CLock lock(g_NoxAccessorInstancesMutex);
    ++unNumOfNoxAccessorInstances;
    // Two connects take the count to 1 and 2, and only the first starts the converters; two
    // disconnects take it to 1 and 0, and only the second stops them.
    if (unNumOfNoxAccessorInstances == 1) {
        const int result = g_converterControl.start();
        if (result != 0) {
            VLOG("Error, cvtResult=%d", result);
            return AC_RESULT_ILLEGAL_STATE;
        }
    }
    return AC_RESULT_SUCCESS;
}

AC_Result _AC_Disconnect(void)
{
    CLock lock(g_NoxAccessorInstancesMutex);
    // Keeps an extra disconnect from taking the count below zero, after which the next connect
    // would not bring it to 1.
    if (unNumOfNoxAccessorInstances > 0) {
        --unNumOfNoxAccessorInstances;
    }
    if (unNumOfNoxAccessorInstances == 0) {
        g_converterControl.stop();
    }
    return AC_RESULT_SUCCESS;
}
