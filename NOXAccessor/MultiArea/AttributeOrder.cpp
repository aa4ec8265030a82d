#include "NOXAccessor/MultiArea/AttributeOrder.h"

#include <algorithm>
#include <cstdint>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMNamedNodeMap.hpp>

namespace vordal::multiarea {

namespace {

// User-data key of the attribute sequence: on the document the last number
// given out, on an attribute its number. The numbers are stored in the
// pointer itself, so nothing needs freeing.
constexpr XMLCh kSequenceKey[] = u"vordal.attributeSequence";

std::uintptr_t SequenceOf(const xercesc::DOMNode* node)
{
    return reinterpret_cast<std::uintptr_t>(node->getUserData(kSequenceKey));
}

void SetSequence(xercesc::DOMNode* node, std::uintptr_t sequence)
{
    node->setUserData(kSequenceKey, reinterpret_cast<void*>(sequence), nullptr);
}

}  // namespace

void SetOrderedAttribute(xercesc::DOMElement* element, const XMLCh* namespaceUri, const XMLCh* qualifiedName,
                         const XMLCh* value)
{
    if (namespaceUri == nullptr) {
        element->setAttribute(qualifiedName, value);
    } else {
        element->setAttributeNS(namespaceUri, qualifiedName, value);
    }
    xercesc::DOMAttr* attribute = element->getAttributeNode(qualifiedName);
    if (attribute == nullptr || SequenceOf(attribute) != 0) {
        return;
    }
    xercesc::DOMDocument* doc = element->getOwnerDocument();
    const std::uintptr_t sequence = SequenceOf(doc) + 1;
    SetSequence(doc, sequence);
    SetSequence(attribute, sequence);
}

std::vector<xercesc::DOMAttr*> AttributesInOrder(const xercesc::DOMElement* element)
{
    std::vector<xercesc::DOMAttr*> attributes;
    const xercesc::DOMNamedNodeMap* map = element->getAttributes();
    const XMLSize_t count = map == nullptr ? 0 : map->getLength();
    attributes.reserve(count);
    for (XMLSize_t i = 0; i < count; ++i) {
        attributes.push_back(static_cast<xercesc::DOMAttr*>(map->item(i)));
    }
    // Unnumbered attributes (0) go last, keeping the DOM's order among them.
    std::stable_sort(attributes.begin(), attributes.end(), [](const xercesc::DOMAttr* a, const xercesc::DOMAttr* b) {
        const std::uintptr_t left = SequenceOf(a);
        const std::uintptr_t right = SequenceOf(b);
        if (left == 0 || right == 0) {
            return left != 0 && right == 0;
        }
        return left < right;
    });
    return attributes;
}

}  // namespace vordal::multiarea
