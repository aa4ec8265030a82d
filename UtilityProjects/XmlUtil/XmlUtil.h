#pragma once
// DOM helpers over Xerces-C: starting the XML libraries once per process,
// parsing text into a DOM, walking it by tag name, reading attributes and
// turning a document back into text. XmlDocument, ChildXmlTags, ChildXmlTag,
// Attribute and AttributeIfExists are exported: the plug-in links them by name.
#include <xercesc/dom/DOM.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "CommonDefinitions/Export.h"
#include "CommonDefinitions/common.h"
#include "CommonUtil/ThreadSafe.h"

typedef xercesc::DOMNode XmlNode;
typedef xercesc::DOMElement XmlElement;
typedef xercesc::DOMDocument XmlDoc;
typedef xercesc::DOMNodeList XmlNodeList;
typedef xercesc::XercesDOMParser XmlParser;

typedef uint32_t numOf_t;
typedef uint32_t idx_t;

// True while this system has the parser library (Xerces) or the XSLT
// library (Xalan) initialised; both guarded by g_XalanInitMutex (common.h).
extern bool g_XercesInitFlag;
extern bool g_XalanInitFlag;

// Narrow (UTF-8) text, a number or a flag as a Xerces string that lives as
// long as the holder.
class C2X {
public:
    explicit C2X(const std::string& text);
    explicit C2X(const char* text);
    explicit C2X(int value);   // decimal text
    explicit C2X(bool value);  // "true" / "false"

    operator const XMLCh*() const { return m_text.c_str(); }

private:
    std::u16string m_text;
};

// Start the libraries on first use; a failed start is not retried.
void InitXmlPlatformUtilsIfNeeded();
void InitXalanIfNeeded();  // callers start Xerces first
// Never called by the system itself; for the host.
VORDAL_EXPORT void TerminateXmlPlatformUtilsIfNeeded();
VORDAL_EXPORT void TerminateXalanIfNeeded();

// Parses a whole XML text. The new parser is stored in *xmlParser before
// anything can fail; the caller owns it (and through it the document) and
// frees it with DestroyParser also when parsing threw. A text that is not
// well-formed throws xercesc::SAXParseException; so does a text that needs
// too many entity expansions or an external entity (never fetched).
VORDAL_EXPORT XmlDoc* XmlDocument(std::wstring xml, XmlParser** xmlParser);
void DestroyParser(XmlParser* xmlParser);

// The whole document as text: XML declaration, pretty-printed.
std::wstring XmlDocToString(XmlDoc* doc);

// Direct child elements whose tag name equals tagName ignoring case, in
// document order (prefix included; namespaces are not processed).
VORDAL_EXPORT std::vector<XmlElement*> ChildXmlTags(const XmlNode& xmlNode, std::wstring tagName);
// The only such child; none or several is an internal assertion.
VORDAL_EXPORT XmlElement& ChildXmlTag(const XmlNode& xmlNode, std::wstring tagName);
// An attribute's value; absent or empty is an internal assertion.
VORDAL_EXPORT std::wstring Attribute(const XmlElement& xmlEle, std::wstring attributeName);
// An attribute's value, "" when absent or empty.
VORDAL_EXPORT std::wstring AttributeIfExists(const XmlElement& xmlEle, std::wstring attributeName);

// Each character up to 255 through the C library's tolower of the current
// locale; larger ones unchanged.
std::wstring ToLower(std::wstring text);
