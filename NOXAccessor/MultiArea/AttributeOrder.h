#pragma once
// The DOM keeps an element's attributes sorted by name; the document text
// must list them in the order they were first set. Each attribute set
// through SetOrderedAttribute remembers its place (as DOM user data) and
// AttributesInOrder gives them back in that order.
#include <vector>

#include <xercesc/dom/DOMAttr.hpp>
#include <xercesc/dom/DOMElement.hpp>

namespace vordal::multiarea {

// Sets the attribute (namespaceUri null: no namespace) and records its
// place when it is new; changing an existing attribute keeps its place.
void SetOrderedAttribute(xercesc::DOMElement* element, const XMLCh* namespaceUri, const XMLCh* qualifiedName,
                         const XMLCh* value);

// The element's attributes: those with a recorded place in that order, then
// any others in the DOM's order.
std::vector<xercesc::DOMAttr*> AttributesInOrder(const xercesc::DOMElement* element);

}  // namespace vordal::multiarea
