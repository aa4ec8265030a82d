/*
 * Runs compiled stylesheets over XML input and hands back the output as text. XML text is parsed
 * by a hardened SAX reader whose events feed a document builder, and the builder then serves as
 * the source of the run. Both GetTransformedXSLT overloads borrow a pooled transformer, install
 * the additional-information function on it and finish in TransformToUtf8. DomWrapperForXalan
 * instead wraps a DOM that already exists. Documents made by a transformer must be destroyed
 * before it.
 */
#include <xalanc/XSLT/XSLTResultTarget.hpp>
#include <xalanc/XalanTransformer/XalanDefaultDocumentBuilder.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/SAXException.hpp>
#include <xercesc/util/XMLException.hpp>

#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <utility>

#include "CommonDefinitions/Namespaces.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "UtilityProjects/XmlUtil/AdditionalInfoToXalan.h"
#include "UtilityProjects/XmlUtil/TransformerPool.h"
#include "UtilityProjects/XmlUtil/XmlParserSecurity.h"
#include "UtilityProjects/XmlUtil/XmlText.h"
#include "UtilityProjects/XmlUtil/XsltUtil.h"

namespace vordal::xml {
namespace {

// Stands in as the name of the parser's source, since the text comes from no file.
constexpr char kInputSystemId[] = "xml (in memory)";

// Appends what is written to a string: a large result is then held once,
// not in a stream's buffer and again in the copy taken out of it.
class StringAppendBuffer : public std::streambuf {
public:
    // Only a reference is kept, so the target string must outlive the buffer.
    explicit StringAppendBuffer(std::string& target) : m_target(target) {}

protected:
    int_type overflow(int_type c) override
    {
        // No put area is ever set, so single characters arrive here one by one. An eof argument
        // carries no character to store, and not_eof turns it into a success value.
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            m_target.push_back(traits_type::to_char_type(c));
        }
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* chars, std::streamsize count) override
    {
        m_target.append(chars, static_cast<size_t>(count));
        // Returning less than count would make the stream report a write error.
        return count;
    }

private:
    std::string& m_target;
};

// Parses utf8 into builder with the hardened reader; throws what the
// reader throws.
void ParseInto(xalanc::XalanDocumentBuilder& builder, SecureSaxReader& parser, std::string_view utf8)
{
    xercesc::SAX2XMLReader& reader = parser.reader();
    // The reader outlives the builder: it must not keep its handlers.
    const auto detach = [&reader] {
        reader.setContentHandler(nullptr);
        reader.setDTDHandler(nullptr);
        reader.setLexicalHandler(nullptr);
    };
    try {
        reader.setContentHandler(builder.getContentHandler());
        reader.setDTDHandler(builder.getDTDHandler());
        reader.setLexicalHandler(builder.getLexicalHandler());
        // The last argument, false, leaves the bytes with the caller: utf8 has to stay alive until
        // parse returns, and nothing is copied or freed here.
        xercesc::MemBufInputSource input(reinterpret_cast<const XMLByte*>(utf8.data()), utf8.size(), kInputSystemId,
                                         false);
        reader.parse(input);
        detach();
    } catch (...) {
        // A failed parse must detach too: the reader may be the pooled one, which would otherwise
        // go on to its next document with pointers to a destroyed builder.
        detach();
        throw;
    }
}

// Common end of both GetTransformedXSLT overloads. A failed run and a run without output both give
// an empty string, so callers cannot tell them apart.
std::wstring RunWithAdditionalInfo(PooledTransformer& transformer, const XalanParsedSource& source,
                                   const XalanCompiledStylesheet& compiled,
                                   PROPERTY_BASIC_ADDITIONAL_INFO& additionalInfo)
{
    // Has to precede the run, so that the stylesheet's calls find the function with the data of
    // this call.
    transformer.Install(CXalanAdditionalInfo::kFunctionName, CXalanAdditionalInfo(additionalInfo));
    std::string output;
    if (!TransformToUtf8(transformer.transformer(), source, compiled, output)) {
        return std::wstring();
    }
    return Utf8ToUtf16(output);
}

}  // namespace

xalanc::XalanDOMString XalanText(std::u16string_view text, xalanc::MemoryManager& manager)
{
    // The length is passed explicitly because a view need not end in a zero character.
    return xalanc::XalanDOMString(text.data(), manager, static_cast<xalanc::XalanDOMString::size_type>(text.size()));
}

xalanc::XalanDOMString XalanText(std::string_view utf8, xalanc::MemoryManager& manager)
{
    // The temporary UTF-16 string lives until the whole return expression is done, long enough for
    // the Xalan string to be built from it.
    return XalanText(Utf8ToXmlCh(std::string(utf8)), manager);
}

void InstallExtensionFunction(XalanTransformer& transformer, std::string_view name, const xalanc::Function& function)
{
    xalanc::MemoryManager& manager = transformer.getMemoryManager();
    transformer.installExternalFunction(XalanText(std::string_view(kXsltExtensionNamespace), manager),
                                        XalanText(name, manager), function);
}

// The namespace and name together identify the function, so the name must be the one given to
// InstallExtensionFunction.
void UninstallExtensionFunction(XalanTransformer& transformer, std::string_view name)
{
    xalanc::MemoryManager& manager = transformer.getMemoryManager();
    transformer.uninstallExternalFunction(XalanText(std::string_view(kXsltExtensionNamespace), manager),
                                          XalanText(name, manager));
}

XalanInputDocument::XalanInputDocument(XalanTransformer& transformer, std::string_view utf8)
    : m_transformer(transformer), m_builder(transformer.createDocumentBuilder())
{
    // A reader local to the constructor is enough, since ParseInto detaches it and the finished
    // document stays in m_builder.
    SecureSaxReader parser;
    Parse(parser, utf8);
}

XalanInputDocument::XalanInputDocument(XalanTransformer& transformer, SecureSaxReader& parser, std::string_view utf8)
    : m_transformer(transformer), m_builder(transformer.createDocumentBuilder())
{
    Parse(parser, utf8);
}

void XalanInputDocument::Parse(SecureSaxReader& parser, std::string_view utf8)
{
    try {
        ParseInto(*m_builder, parser, utf8);
    } catch (...) {
        // When a constructor throws, the destructor does not run, so the builder has to go back to
        // its transformer here.
        m_transformer.destroyDocumentBuilder(m_builder);
        throw;
    }
}

XalanInputDocument::~XalanInputDocument() { m_transformer.destroyDocumentBuilder(m_builder); }

StandaloneInputDocument::StandaloneInputDocument(std::string_view utf8)
{
    // The tree is built with names the XSLT library sets up when it
    // starts: a tree built before came out of a rule with a nameless
    // attribute.
    InitXmlPlatformUtilsIfNeeded();
    // InitXalanIfNeeded relies on its caller having started Xerces, so the two calls cannot be
    // swapped.
    InitXalanIfNeeded();
    xalanc::MemoryManager& manager = xalanc::XalanMemMgrs::getDefaultXercesMemMgr();
    m_builder = std::make_unique<xalanc::XalanDefaultDocumentBuilder>(manager, xalanc::XalanDOMString(manager));
    SecureSaxReader parser;
    // No catch is needed as in XalanInputDocument::Parse: if this throws, the unique_ptr member
    // already built frees the builder.
    ParseInto(*m_builder, parser, utf8);
}

StandaloneInputDocument::~StandaloneInputDocument() = default;

// Collects the output in a local string and moves it into utf8Output only on success, so after a
// failed run the caller's string is as it was.
bool TransformToUtf8(XalanTransformer& transformer, const XalanParsedSource& source,
                     const XalanCompiledStylesheet& compiled, std::string& utf8Output, size_t expectedSize)
{
    std::string result;
    result.reserve(expectedSize);
    {
        // The inner scope ends target, stream and buffer, which all lead to result, before result
        // is cut and moved away.
        StringAppendBuffer buffer(result);
        std::ostream output(&buffer);
        xalanc::XSLTResultTarget target(output);
        // Xalan reports success as zero.
        if (transformer.transform(source, &compiled, target) != 0) {
            return false;
        }
    }
    // Output of "ab", a zero byte and "cd" is cut to "ab"; without a zero byte it stays whole.
    const size_t zero = result.find('\0');
    if (zero != std::string::npos) {
        result.resize(zero);
    }
    utf8Output = std::move(result);
    return true;
}

}  // namespace vordal::xml

std::wstring GetTransformedXSLT(const XalanParsedSource* xmlParsedSource,
                                const XalanCompiledStylesheet* compiledStylesheet,
                                PROPERTY_BASIC_ADDITIONAL_INFO& additionalInfo)
{
    if (xmlParsedSource == nullptr || compiledStylesheet == nullptr) {
        return std::wstring();
    }
    vordal::xml::PooledTransformer transformer;
    return vordal::xml::RunWithAdditionalInfo(transformer, *xmlParsedSource, *compiledStylesheet, additionalInfo);
}

std::wstring GetTransformedXSLT(const std::wstring& szInputXml, const XalanCompiledStylesheet* compiledStylesheet,
                                PROPERTY_BASIC_ADDITIONAL_INFO& additionalInfo)
{
    if (szInputXml.empty() || compiledStylesheet == nullptr) {
        return std::wstring();
    }
    // Declared outside the try block so that it outlives input, whose destructor hands the builder
    // back to this transformer.
    vordal::xml::PooledTransformer transformer;
    try {
        // Parsing finishes inside the constructor, so the temporary UTF-8 text may vanish at the
        // end of this statement.
        const vordal::xml::XalanInputDocument input(transformer.transformer(), transformer.reader(),
                                                    Utf16ToUtf8(szInputXml));
        return vordal::xml::RunWithAdditionalInfo(transformer, input.source(), *compiledStylesheet, additionalInfo);
    } catch (const xercesc::SAXException&) {
        // SAXParseException derives from SAXException, so malformed input ends here, while
        // XMLException covers errors Xerces raises itself. Other exception types pass through to
        // the caller.
        return std::wstring();
    } catch (const xercesc::XMLException&) {
        return std::wstring();
    }
}

// Support is built on the liaison, and the wrapper on both, so the caller should delete wrapper,
// support and liaison in that order. xmlDoc must not be null.
XercesDOMWrapperParsedSource* DomWrapperForXalan(XmlDoc* xmlDoc, XercesParserLiaison*& theParserLiaison,
                                                 XercesDOMSupport*& theDOMSupport)
{
    // Changes the caller's document: adjacent text nodes are merged and empty ones removed, which
    // matches XPath's view of text as one node.
    xmlDoc->normalize();
    xalanc::MemoryManager& manager = xalanc::XalanMemMgrs::getDefaultXercesMemMgr();
    auto liaison = std::make_unique<XercesParserLiaison>(manager);
    auto support = std::make_unique<XercesDOMSupport>(*liaison);
    auto wrapper = std::make_unique<XercesDOMWrapperParsedSource>(xmlDoc, *liaison, *support,
                                                                  xalanc::XalanDOMString(manager), manager);
    // Handed to the caller only once all three exist.
    theParserLiaison = liaison.release();
    theDOMSupport = support.release();
    return wrapper.release();
}
