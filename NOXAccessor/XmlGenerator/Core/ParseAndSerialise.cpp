// Parsing section texts and writing documents back as text.
#include <xercesc/dom/DOMImplementationRegistry.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <memory>
#include <string>
#include <vector>

#include "CommonUtil/Logging.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"
#include "UtilityProjects/XmlUtil/TrimmedDomParser.h"
#include "UtilityProjects/XmlUtil/XercesRelease.h"
#include "UtilityProjects/XmlUtil/XmlParserSecurity.h"
#include "UtilityProjects/XmlUtil/XmlUtil.h"

namespace {

using vordal::xml::SetIfSupported;
using vordal::xml::XercesOwned;

constexpr char kSystemId[] = "test";
constexpr XMLSize_t kInitialOutputCapacity = 1023;
const XMLCh kLoadSaveFeature[] = u"LS";
const XMLCh kUtf8Encoding[] = u"UTF-8";
const XMLCh kCrLf[] = u"\r\n";
// Regions of interest: their outlines are most of a large image-properties
// text, and no channel or size reader looks inside them.
const std::vector<std::string> kRegionContents = {"commonimage:region", "roi:ROI"};

// Writes the whole document (declaration first) into target; false when the
// serializer reports a failure or throws.
bool WriteDocument(xercesc::DOMDocument* document, xercesc::MemBufFormatTarget& target)
{
    xercesc::DOMImplementation* impl = xercesc::DOMImplementationRegistry::getDOMImplementation(kLoadSaveFeature);
    XercesOwned<xercesc::DOMLSSerializer> serializer(impl->createLSSerializer());
    XercesOwned<xercesc::DOMLSOutput> output(impl->createLSOutput());
    output->setEncoding(kUtf8Encoding);
    // The output only points at target, so target has to live until write has returned.
    output->setByteStream(&target);
    serializer->setNewLine(kCrLf);

    xercesc::DOMConfiguration& config = *serializer->getDomConfig();
    SetIfSupported(config, xercesc::XMLUni::fgDOMWRTDiscardDefaultContent, true);
    // The Xerces-specific pretty-print switch is touched only when the standard one is supported,
    // so a serializer without pretty printing keeps its defaults.
    if (config.canSetParameter(xercesc::XMLUni::fgDOMWRTFormatPrettyPrint, true)) {
        config.setParameter(xercesc::XMLUni::fgDOMWRTFormatPrettyPrint, true);
        SetIfSupported(config, xercesc::XMLUni::fgDOMWRTXercesPrettyPrint, false);
    }
    try {
        // The three exception kinds below end in the same false as a reported failure, so the
        // caller has one result to check. By then target may hold part of the text.
        return serializer->write(document, output.get());
    } catch (const xercesc::XMLException&) {
    } catch (const xercesc::DOMException&) {
    } catch (const xercesc::OutOfMemoryException&) {
    }
    return false;
}

// Parses data with parser and hands the parser on.
XmlGeneratorParser ParseInto(XmlGeneratorParser parser, const char* data, int32_t length)
{
    // A negative length would become a huge unsigned size in the cast below. Null data is accepted
    // only together with length 0.
    VORDAL_ASSERT(length >= 0 && (data != nullptr || length == 0));
    static const char kNoBytes[] = "";
    // The last argument false leaves the bytes with the caller; they are needed only until parse
    // returns. An empty array takes the place of null, so the source gets a real pointer.
    const xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(data != nullptr ? data : kNoBytes),
                                            static_cast<XMLSize_t>(length), kSystemId, false);
    parser->parse(source);
    return parser;
}

}  // namespace

XmlGeneratorParser CNOXXmlGenerator::GetXmlParser(const xercesc::MemBufInputSource& source)
{
    InitXmlPlatformUtilsIfNeeded();
    XmlGeneratorParser parser = std::make_unique<vordal::xml::SecureDomParser>();
    // The parsed document belongs to the parser, so the caller must keep the returned parser for
    // as long as it uses any node of it.
    parser->parse(source);
    return parser;
}

XmlGeneratorParser CNOXXmlGenerator::GenerateXmlParser(const std::string& text)
{
    // Xerces must be initialised before the source is built, because its constructor already uses
    // the platform's memory manager. The call inside GetXmlParser would come too late for that.
    InitXmlPlatformUtilsIfNeeded();
    const xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()), text.size(), kSystemId,
                                            false);
    return GetXmlParser(source);
}

XmlGeneratorParser CNOXXmlGenerator::GenerateXmlParser(const char* data, int32_t length)
{
    InitXmlPlatformUtilsIfNeeded();
    return ParseInto(std::make_unique<vordal::xml::SecureDomParser>(), data, length);
}

// Works as GenerateXmlParser does but hands kRegionContents to the parser. A caller that needs
// what lies inside those elements should use GenerateXmlParser instead.
XmlGeneratorParser CNOXXmlGenerator::GenerateChannelParser(const char* data, int32_t length)
{
    InitXmlPlatformUtilsIfNeeded();
    return ParseInto(std::make_unique<vordal::xml::TrimmedDomParser>(kRegionContents), data, length);
}

void CNOXXmlGenerator::GetXML(xercesc::XercesDOMParser& parser, std::string& out)
{
    xercesc::MemBufFormatTarget target(kInitialOutputCapacity);
    // A partial text must never pass for the document.
    VORDAL_ASSERT(WriteDocument(parser.getDocument(), target));
    // The old content of out is replaced only after the document has been written, so out may be
    // the very string the document was parsed from.
    out.assign(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen());
}

// Changes the DOM only; the new text appears in a string once GetXML is called on the same parser.
void CNOXXmlGenerator::AddOverwriteElement(xercesc::XercesDOMParser& parser, const std::string& name,
                                           const std::string& text)
{
    xercesc::DOMDocument* document = parser.getDocument();
    VORDAL_ASSERT(document != nullptr && document->getDocumentElement() != nullptr);
    // The search covers the whole document, so a match at any depth is overwritten, not just a
    // child of the root. Further matches stay as they are.
    xercesc::DOMNodeList* found = document->getElementsByTagName(C2X(name));
    if (found->getLength() > 0) {
        // Setting the text removes all children of the element, nested elements included, but
        // keeps its attributes.
        found->item(0)->setTextContent(C2X(text));
        return;
    }
    xercesc::DOMElement* element = document->createElement(C2X(name));
    element->appendChild(document->createTextNode(C2X(text)));
    document->getDocumentElement()->appendChild(element);
}
