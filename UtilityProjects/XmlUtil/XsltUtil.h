#pragma once
// XSLT over Xalan-C: the process-wide cache of compiled stylesheets, the
// ready-made transformations with "GetAdditionalInformation" installed, and
// the pieces other transformations are built from (the hardened input
// parse, the extension namespace, DOM wrapping).
#include <xalanc/XPath/Function.hpp>
#include <xalanc/XalanTransformer/XalanCompiledStylesheet.hpp>
#include <xalanc/XalanTransformer/XalanDocumentBuilder.hpp>
#include <xalanc/XalanTransformer/XalanParsedSource.hpp>
#include <xalanc/XalanTransformer/XalanTransformer.hpp>
#include <xalanc/XalanTransformer/XercesDOMWrapperParsedSource.hpp>
#include <xalanc/XercesParserLiaison/XercesDOMSupport.hpp>
#include <xalanc/XercesParserLiaison/XercesParserLiaison.hpp>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "UtilityProjects/XmlUtil/PropertyAdditionalInfo.h"
#include "UtilityProjects/XmlUtil/XmlUtil.h"

using xalanc::XalanCompiledStylesheet;
using xalanc::XalanParsedSource;
using xalanc::XalanTransformer;
using xalanc::XercesDOMSupport;
using xalanc::XercesDOMWrapperParsedSource;
using xalanc::XercesParserLiaison;

extern CMyMutex CompiledXSLMutex;

// Compiles xslString under CompiledXSLMutex and caches it under
// propsetName; a key already cached is answered without looking at the
// text. False (nothing cached) when the sheet does not compile. An empty key
// or null text is an internal assertion.
bool CreateCompiledXsl(std::wstring propsetName, const char* xslString,
                       const XalanCompiledStylesheet*& compiledStylesheet);
// The cached stylesheet of key, compiling buf on first use. One key must
// always stand for the same text.
bool GetCompiledXSLT(std::wstring key, const char* buf, const XalanCompiledStylesheet*& compiledStylesheet);
// Frees every cached stylesheet; pointers handed out before become invalid.
// Must not overlap a compilation or a transformation with a cached sheet.
bool ReleasePreCompiledXsltObjects();

// Runs the stylesheet on a transformer of its own with
// "GetAdditionalInformation" over additionalInfo; the output read as UTF-8
// up to its first zero byte. "" for a missing input or a failed run.
std::wstring GetTransformedXSLT(const XalanParsedSource* xmlParsedSource,
                                const XalanCompiledStylesheet* compiledStylesheet,
                                PROPERTY_BASIC_ADDITIONAL_INFO& additionalInfo);
// The same over an XML text, parsed with the hardened settings (an input
// that does not parse gives "").
std::wstring GetTransformedXSLT(const std::wstring& szInputXml, const XalanCompiledStylesheet* compiledStylesheet,
                                PROPERTY_BASIC_ADDITIONAL_INFO& additionalInfo);

// Normalises the document and wraps it for Xalan. The caller owns the three
// objects and deletes them before the parser that owns the document.
XercesDOMWrapperParsedSource* DomWrapperForXalan(XmlDoc* xmlDoc, XercesParserLiaison*& theParserLiaison,
                                                 XercesDOMSupport*& theDOMSupport);

namespace vordal::xml {

// UTF-8 or UTF-16 text as a Xalan string, without the local code page.
xalanc::XalanDOMString XalanText(std::u16string_view text, xalanc::MemoryManager& manager);
xalanc::XalanDOMString XalanText(std::string_view utf8, xalanc::MemoryManager& manager);

// Installs / removes an extension function under the system's extension
// namespace on one transformer (which keeps its own clone).
void InstallExtensionFunction(XalanTransformer& transformer, std::string_view name, const xalanc::Function& function);
void UninstallExtensionFunction(XalanTransformer& transformer, std::string_view name);

// An input document for one transformer, parsed from UTF-8 text with the
// hardened settings of every outside text (entity-expansion cap, no DTD or
// external entity loading). A text that does not parse throws
// xercesc::SAXParseException.
class SecureSaxReader;

class XalanInputDocument {
public:
    XalanInputDocument(XalanTransformer& transformer, std::string_view utf8);
    // The same with a reader of the caller's, used again for later documents.
    XalanInputDocument(XalanTransformer& transformer, SecureSaxReader& parser, std::string_view utf8);
    ~XalanInputDocument();
    XalanInputDocument(const XalanInputDocument&) = delete;
    XalanInputDocument& operator=(const XalanInputDocument&) = delete;

    const XalanParsedSource& source() const { return *m_builder; }

private:
    void Parse(SecureSaxReader& parser, std::string_view utf8);

    XalanTransformer& m_transformer;
    xalanc::XalanDocumentBuilder* m_builder;
};

// An input document of no transformer, parsed once with the same hardened
// settings; any transformer may run over it, several on different threads
// at once (nothing changes a parsed document). Throws as above.
class StandaloneInputDocument {
public:
    explicit StandaloneInputDocument(std::string_view utf8);
    ~StandaloneInputDocument();
    StandaloneInputDocument(const StandaloneInputDocument&) = delete;
    StandaloneInputDocument& operator=(const StandaloneInputDocument&) = delete;

    const XalanParsedSource& source() const { return *m_builder; }

private:
    std::unique_ptr<xalanc::XalanDocumentBuilder> m_builder;
};

// Compiles a stylesheet text on a new hardened transformer, which owns the
// compiled form and frees it with itself. Null when the text does not
// compile; the library's message is then in error.
std::unique_ptr<XalanTransformer> CompileStylesheet(const std::string& text, const XalanCompiledStylesheet*& compiled,
                                                    std::string& error);

// Runs compiled over source on transformer into utf8Output, cut at its
// first zero byte; false when the run fails. expectedSize: bytes reserved
// for the output before the run, so that a large one is not grown by copies.
bool TransformToUtf8(XalanTransformer& transformer, const XalanParsedSource& source,
                     const XalanCompiledStylesheet& compiled, std::string& utf8Output, size_t expectedSize = 0);

}  // namespace vordal::xml
