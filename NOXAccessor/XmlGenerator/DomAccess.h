#pragma once
// DOM steps of the builders and readers beside Core/DomWalk.h: names are
// compared as qualified names without copying, texts cross as UTF-8.
#include <xercesc/dom/DOM.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace vordal::xmlgen {

// True when the node's qualified name equals name (ASCII), prefix included.
bool IsNamed(const xercesc::DOMNode* node, const char* name);
inline bool IsNamed(const xercesc::DOMNode* node, const std::string& name) { return IsNamed(node, name.c_str()); }

// The value of the named attribute (UTF-8); nothing when it or the map is absent.
std::optional<std::string> AttributeText(const xercesc::DOMNamedNodeMap* attributes, const char* name);

// The first element of that qualified name in document order, or null.
xercesc::DOMElement* FirstElementNamed(xercesc::DOMDocument* document, const char* name);

xercesc::DOMElement* CreateElement(xercesc::DOMDocument* document, const std::string& name);
void SetElementAttribute(xercesc::DOMElement* element, const std::string& name, const std::string& value);
void SetElementAttribute(xercesc::DOMElement* element, const std::string& name, int32_t value);

// Calls visit(child) for every direct child node, in document order.
template <typename Visit>
void ForEachChild(const xercesc::DOMNode* node, Visit&& visit)
{
    for (xercesc::DOMNode* child = node->getFirstChild(); child != nullptr; child = child->getNextSibling()) {
        visit(child);
    }
}

}  // namespace vordal::xmlgen
