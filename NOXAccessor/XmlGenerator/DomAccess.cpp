/*
 * Small wrappers that let callers use plain C++ strings for DOM names, attributes and new
 * elements. IsNamed compares in place, which suits the path walk that tests it on child after
 * child; the others convert their arguments for Xerces. A created element belongs to its document
 * but is not part of the tree until a caller appends it.
 */
#include "NOXAccessor/XmlGenerator/DomAccess.h"

#include "UtilityProjects/XmlUtil/XmlText.h"
#include "UtilityProjects/XmlUtil/XmlUtil.h"

namespace vordal::xmlgen {

bool IsNamed(const xercesc::DOMNode* node, const char* name)
{
    const XMLCh* nodeName = node->getNodeName();
    size_t i = 0;
    for (; name[i] != '\0'; ++i) {
        // A shorter node name stops here, since its terminating zero differs from name[i]; nothing
        // past its end is read. The unsigned char step keeps bytes above 127 from being
        // sign-extended.
        if (nodeName[i] != static_cast<XMLCh>(static_cast<unsigned char>(name[i]))) return false;
    }
    return nodeName[i] == 0;
}

std::optional<std::string> AttributeText(const xercesc::DOMNamedNodeMap* attributes, const char* name)
{
    // The DOM gives a null attribute map for nodes that are not elements, such as text nodes.
    const xercesc::DOMNode* attribute = attributes == nullptr ? nullptr : attributes->getNamedItem(C2X(name));
    if (attribute == nullptr) return std::nullopt;
    return vordal::xml::XmlChToUtf8(attribute->getNodeValue());
}

xercesc::DOMElement* FirstElementNamed(xercesc::DOMDocument* document, const char* name)
{
    const xercesc::DOMNodeList* found = document->getElementsByTagName(C2X(name));
    return found->getLength() == 0 ? nullptr : static_cast<xercesc::DOMElement*>(found->item(0));
}

xercesc::DOMElement* CreateElement(xercesc::DOMDocument* document, const std::string& name)
{
    return document->createElement(C2X(name));
}

void SetElementAttribute(xercesc::DOMElement* element, const std::string& name, const std::string& value)
{
    element->setAttribute(C2X(name), C2X(value));
}

void SetElementAttribute(xercesc::DOMElement* element, const std::string& name, int32_t value)
{
    element->setAttribute(C2X(name), C2X(static_cast<int>(value)));
}

}  // namespace vordal::xmlgen
