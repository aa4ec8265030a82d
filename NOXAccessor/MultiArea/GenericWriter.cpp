/*
 * Builds, searches and edits the namespaced DOM tree of a document and turns it into text. Open
 * gives an empty document that the caller must hand to Close. Elements made by CreateElementNS
 * stay detached until CreateRootElement or an append places them. SetElementValueNS and
 * GetElementByAttributeNS both search first and create only on a miss, so repeating a call reuses
 * the element. The class keeps no state of its own: everything lives in the document passed in.
 */
#include "NOXAccessor/MultiArea/GenericWriter.h"

#include <xercesc/dom/DOMImplementation.hpp>
#include <xercesc/dom/DOMImplementationRegistry.hpp>
#include <xercesc/dom/DOMNodeList.hpp>
#include <xercesc/dom/DOMText.hpp>
#include <xercesc/util/XMLString.hpp>

#include "NOXAccessor/MultiArea/AttributeOrder.h"
#include "NOXAccessor/MultiArea/MultiAreaNamespaces.h"
#include "NOXAccessor/MultiArea/XmlTextWriter.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "UtilityProjects/XmlUtil/XmlUtil.h"

using namespace xercesc;

using vordal::multiarea::ToXml;

C2X vordal::multiarea::ToXml(const std::wstring& text) { return C2X(Utf16ToUtf8(text)); }

DOMDocument* CGenericWriter::Open()
{
    // Xerces must be initialised before its DOM registry is used, so this comes first.
    InitXmlPlatformUtilsIfNeeded();
    DOMImplementation* impl = DOMImplementationRegistry::getDOMImplementation(u"Core");
    return impl->createDocument();
}

void CGenericWriter::Close(DOMDocument* doc)
{
    if (doc != nullptr) {
        doc->release();
    }
}

DOMElement* CGenericWriter::CreateElementNS(DOMDocument* doc, const std::wstring& namespaceUri,
                                            const std::wstring& localName, const wchar_t* text)
{
    // A namespace ending in "/marker" with local name "shape" gives "marker:shape".
    const std::wstring qualifiedName = vordal::multiarea::PrefixOfNamespace(namespaceUri) + L":" + localName;
    DOMElement* element = doc->createElementNS(ToXml(namespaceUri), ToXml(qualifiedName));
    if (text != nullptr) {
        element->appendChild(doc->createTextNode(ToXml(text)));
    }
    return element;
}

DOMElement* CGenericWriter::CreateRootElement(DOMDocument* doc, DOMElement* element)
{
    doc->appendChild(element);
    return doc->getDocumentElement();
}

DOMElement* CGenericWriter::GetElementNS(const DOMElement* element, const std::wstring& namespaceUri,
                                         const std::wstring& localName)
{
    // The search covers all depths below the element, not just its direct children, and leaves out
    // the element itself.
    const DOMNodeList* found = element->getElementsByTagNameNS(ToXml(namespaceUri), ToXml(localName));
    if (found == nullptr || found->getLength() == 0) {
        return nullptr;
    }
    return static_cast<DOMElement*>(found->item(0));
}

void CGenericWriter::SetElementValueNS(DOMDocument* doc, DOMElement* parent, const std::wstring& namespaceUri,
                                       const std::wstring& localName, const std::wstring& value)
{
    DOMElement* existing = GetElementNS(parent, namespaceUri, localName);
    if (existing == nullptr) {
        // A match may lie deeper in the tree, but a new element always goes directly under parent.
        parent->appendChild(CreateElementNS(doc, namespaceUri, localName, value.c_str()));
        return;
    }
    DOMNode* first = existing->getFirstChild();
    if (first == nullptr) {
        // A skeleton element or a well named by a key has no text node yet.
        existing->appendChild(doc->createTextNode(ToXml(value)));
        return;
    }
    // Only the first child is changed, and the element and its attributes stay in place.
    first->setNodeValue(ToXml(value));
}

DOMElement* CGenericWriter::GetElementByAttributeNS(DOMDocument* doc, DOMElement* parent,
                                                    const std::wstring& namespaceUri, const std::wstring& localName,
                                                    const std::wstring& attributeName,
                                                    const std::wstring& attributeValue)
{
    // Both converted texts are named holders because their pointers are used throughout the loop
    // and again when creating.
    const C2X name = ToXml(attributeName);
    const C2X wanted = ToXml(attributeValue);
    const DOMNodeList* candidates = parent->getElementsByTagNameNS(ToXml(namespaceUri), ToXml(localName));
    const XMLSize_t count = candidates == nullptr ? 0 : candidates->getLength();
    for (XMLSize_t i = 0; i < count; ++i) {
        auto* candidate = static_cast<DOMElement*>(candidates->item(i));
        // getAttribute gives an empty string for a missing attribute, so without hasAttribute an
        // empty wanted value would match elements lacking it.
        if (candidate->hasAttribute(name) && XMLString::equals(candidate->getAttribute(name), wanted)) {
            return candidate;
        }
    }
    DOMElement* created = CreateElementNS(doc, namespaceUri, localName, nullptr);
    parent->appendChild(created);
    vordal::multiarea::SetOrderedAttribute(created, nullptr, name, wanted);
    return created;
}

std::string CGenericWriter::PutString(DOMDocument* doc)
{
    InitXmlPlatformUtilsIfNeeded();
    return vordal::multiarea::WriteDocumentText(doc);
}
