/*
 * Serializes a DOM document to an indented wide string with the Xerces load/save serializer. The
 * tree is written as UTF-8 bytes into a memory buffer, and the bytes from the first "<" on are
 * converted to the result. The document stays the caller's.
 */
#include <xercesc/dom/DOMImplementationRegistry.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <memory>
#include <string>

#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "UtilityProjects/XmlUtil/XercesRelease.h"
#include "UtilityProjects/XmlUtil/XmlUtil.h"

namespace {

// Only a starting size: the target grows when the text is longer.
constexpr XMLSize_t kInitialOutputCapacity = 1023;
const XMLCh kLoadSaveFeature[] = u"LS";
const XMLCh kUtf8Encoding[] = u"UTF-8";

using vordal::xml::SetIfSupported;
using vordal::xml::XercesOwned;

}  // namespace

std::wstring XmlDocToString(XmlDoc* doc)
{
    InitXmlPlatformUtilsIfNeeded();
    xercesc::DOMImplementation* impl = xercesc::DOMImplementationRegistry::getDOMImplementation(kLoadSaveFeature);
    XercesOwned<xercesc::DOMLSSerializer> serializer(impl->createLSSerializer());
    XercesOwned<xercesc::DOMLSOutput> output(impl->createLSOutput());
    output->setEncoding(kUtf8Encoding);

    xercesc::DOMConfiguration& config = *serializer->getDomConfig();
    // Attributes that were filled in from DTD defaults are written out as well.
    SetIfSupported(config, xercesc::XMLUni::fgDOMWRTDiscardDefaultContent, false);
    SetIfSupported(config, xercesc::XMLUni::fgDOMWRTFormatPrettyPrint, true);
    SetIfSupported(config, xercesc::XMLUni::fgDOMWRTBOM, true);

    xercesc::MemBufFormatTarget target(kInitialOutputCapacity);
    // The output refers to the target without owning it, so the target has to stay alive until
    // write has run.
    output->setByteStream(&target);
    serializer->write(doc, output.get());

    // The bytes are UTF-8 as requested; everything before the first "<" is
    // the byte-order mark.
    const std::string bytes(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen());
    const size_t start = bytes.find('<');
    // Bytes without a "<" give an empty string; substr would throw for npos.
    return start == std::string::npos ? std::wstring() : Utf8ToUtf16(bytes.substr(start));
}
