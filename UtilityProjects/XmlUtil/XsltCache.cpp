#include <xalanc/XSLT/XSLTInputSource.hpp>

#include <memory>
#include <sstream>

#include "CommonUtil/CMN_CGlobalContainer.h"
#include "CommonUtil/Logging.h"
#include "UtilityProjects/XmlUtil/SecureDocumentResolver.h"
#include "UtilityProjects/XmlUtil/XsltUtil.h"

// Defined before the cache and its releaser, so it outlives both.
CMyMutex CompiledXSLMutex;

namespace {

// Releases the cache when the library is unloaded.
class CPrecompiledXslObjsReleaser {
public:
    virtual ~CPrecompiledXslObjsReleaser() { ReleasePreCompiledXsltObjects(); }
};

// The compiled stylesheet of each key, and the transformer that compiled
// (and owns) it. Defined before the releaser, so they outlive it.
CMN_CGlobalContainerMap<std::wstring, const XalanCompiledStylesheet*> PrecompiledXslsGCMap;
CMN_CGlobalContainerMap<std::wstring, std::shared_ptr<XalanTransformer>> PreinitializedXalanObjectGCMap;
CPrecompiledXslObjsReleaser PrecompiledXslObjsReleaser;

bool FindCompiled(const std::wstring& key, const XalanCompiledStylesheet*& compiledStylesheet)
{
    CLock lock(PrecompiledXslsGCMap.mutex);
    const auto found = PrecompiledXslsGCMap.m_map.find(key);
    if (found == PrecompiledXslsGCMap.m_map.end()) {
        return false;
    }
    compiledStylesheet = found->second;
    return true;
}

}  // namespace

namespace vordal::xml {

std::unique_ptr<XalanTransformer> CompileStylesheet(const std::string& text, const XalanCompiledStylesheet*& compiled,
                                                    std::string& error)
{
    InitXmlPlatformUtilsIfNeeded();
    InitXalanIfNeeded();
    auto transformer = std::make_unique<XalanTransformer>(xalanc::XalanMemMgrs::getDefaultXercesMemMgr());
    HardenTransformer(*transformer);
    std::istringstream stream(text);
    compiled = nullptr;
    if (transformer->compileStylesheet(xalanc::XSLTInputSource(stream), compiled) != 0 || compiled == nullptr) {
        error = transformer->getLastError();
        return nullptr;
    }
    return transformer;
}

}  // namespace vordal::xml

bool CreateCompiledXsl(std::wstring propsetName, const char* xslString,
                       const XalanCompiledStylesheet*& compiledStylesheet)
{
    CLock lock(CompiledXSLMutex);
    VORDAL_ASSERT(!propsetName.empty() && xslString != nullptr);
    if (FindCompiled(propsetName, compiledStylesheet)) {
        return true;
    }

    const XalanCompiledStylesheet* compiled = nullptr;
    std::string error;
    std::shared_ptr<XalanTransformer> transformer = vordal::xml::CompileStylesheet(xslString, compiled, error);
    if (!transformer) {
        VLOGW(L"Stylesheet '%s' does not compile", propsetName.c_str());
        VLOG("%s", error.c_str());
        return false;
    }
    PrecompiledXslsGCMap.Insert(propsetName, compiled);
    PreinitializedXalanObjectGCMap.Insert(propsetName, std::move(transformer));
    compiledStylesheet = compiled;
    return true;
}

bool GetCompiledXSLT(std::wstring key, const char* buf, const XalanCompiledStylesheet*& compiledStylesheet)
{
    if (FindCompiled(key, compiledStylesheet)) {
        return true;
    }
    // Looked up again under CompiledXSLMutex: threads that missed together
    // compile once.
    return CreateCompiledXsl(std::move(key), buf, compiledStylesheet);
}

bool ReleasePreCompiledXsltObjects()
{
    // A compilation fills both maps under this lock: none can slip in between.
    CLock compiling(CompiledXSLMutex);
    // Deleting a transformer frees the stylesheets it compiled, so nothing
    // may hand them out any more by then.
    PrecompiledXslsGCMap.Clear();
    PreinitializedXalanObjectGCMap.Clear();
    return true;
}
