#pragma once
// Static helpers over the Xerces DOM that create, find and fill namespaced
// elements, create and release documents, and serialise them to text.
// Elements get the prefix of their namespace (PrefixOfNamespace).
#include <string>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>

#include "UtilityProjects/XmlUtil/XmlUtil.h"

namespace vordal::multiarea {
// Wide text as the XML library's text (through UTF-8), valid while the
// holder lives.
C2X ToXml(const std::wstring& text);
}  // namespace vordal::multiarea

class CGenericWriter {
public:
    CGenericWriter() = delete;

    // A new empty document: no namespace, no root, no document type.
    static xercesc::DOMDocument* Open();
    // Releases the document and its whole tree; null is ignored.
    static void Close(xercesc::DOMDocument* doc);

    // A new element prefix:localName in the namespace, not attached to the
    // tree; with a text, the element holds one text node with it.
    static xercesc::DOMElement* CreateElementNS(xercesc::DOMDocument* doc, const std::wstring& namespaceUri,
                                                const std::wstring& localName, const wchar_t* text);
    // Appends the element to the document and returns the document element.
    static xercesc::DOMElement* CreateRootElement(xercesc::DOMDocument* doc, xercesc::DOMElement* element);
    // The first descendant (in document order) with that namespace and local
    // name, or null.
    static xercesc::DOMElement* GetElementNS(const xercesc::DOMElement* element, const std::wstring& namespaceUri,
                                             const std::wstring& localName);
    // Changes the value of the first such descendant, or appends a new
    // element holding the value to the parent.
    static void SetElementValueNS(xercesc::DOMDocument* doc, xercesc::DOMElement* parent,
                                  const std::wstring& namespaceUri, const std::wstring& localName,
                                  const std::wstring& value);
    // The first such descendant whose attribute has exactly that value; when
    // none has, a new empty element with the attribute appended to the parent.
    // (Attributes of the document are set through SetOrderedAttribute so that
    // PutString keeps their order.)
    static xercesc::DOMElement* GetElementByAttributeNS(xercesc::DOMDocument* doc, xercesc::DOMElement* parent,
                                                        const std::wstring& namespaceUri,
                                                        const std::wstring& localName,
                                                        const std::wstring& attributeName,
                                                        const std::wstring& attributeValue);
    // The whole document as UTF-8 text: XML declaration, pretty-printed,
    // CR LF line ends, attributes in the order they were first set.
    static std::string PutString(xercesc::DOMDocument* doc);
};
