/*
 * Starts and stops Xerces and Xalan, with one flag for each library and one mutex for both flags.
 * Starting Xalan does not start Xerces, so callers start Xerces first and stop it last. After a
 * termination the next start call initializes the library again.
 */
#include <xalanc/XalanTransformer/XalanTransformer.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLUni.hpp>

#include "UtilityProjects/XmlUtil/TransformerPool.h"
#include "UtilityProjects/XmlUtil/XmlUtil.h"

bool g_XercesInitFlag = false;
bool g_XalanInitFlag = false;

// Each flag is set before its library call, so a start that throws is not
// attempted again.

void InitXmlPlatformUtilsIfNeeded()
{
    CLock lock(g_XalanInitMutex);
    if (!g_XercesInitFlag) {
        g_XercesInitFlag = true;
        xercesc::XMLPlatformUtils::Initialize(xercesc::XMLUni::fgXercescDefaultLocale, nullptr, nullptr, nullptr);
    }
}

void InitXalanIfNeeded()
{
    CLock lock(g_XalanInitMutex);
    if (!g_XalanInitFlag) {
        g_XalanInitFlag = true;
        xalanc::XalanTransformer::initialize(xalanc::XalanMemMgrs::getDefaultXercesMemMgr());
    }
}

void TerminateXmlPlatformUtilsIfNeeded()
{
    CLock lock(g_XalanInitMutex);
    if (g_XercesInitFlag) {
        g_XercesInitFlag = false;
        xercesc::XMLPlatformUtils::Terminate();
    }
}

void TerminateXalanIfNeeded()
{
    CLock lock(g_XalanInitMutex);
    if (g_XalanInitFlag) {
        g_XalanInitFlag = false;
        // Idle transformers have to be destroyed while Xalan still runs. Borrowed ones are not in
        // the pool and are not reached here, so they must be back before this call.
        vordal::xml::ReleasePooledTransformers();
        xalanc::XalanTransformer::terminate();
    }
}
