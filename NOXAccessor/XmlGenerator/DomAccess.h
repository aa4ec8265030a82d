#pragma once
// DOM steps of the builders and readers beside Core/DomWalk.h: names are
// compared as qualified names without copying, texts cross as UTF-8.
#include <xercesc/dom/DOM.hpp>

#include <cstdint>
#include <initializer_list>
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
// Creates an element of that name as the last child of parent.
inline xercesc::DOMElement* AppendNewElement(xercesc::DOMDocument* document, xercesc::DOMElement* parent,
                                             const std::string& name)
{
    xercesc::DOMElement* child = CreateElement(document, name);
    parent->appendChild(child);
    return child;
}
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

// Calls visit(node) for every node at the end of the path of direct-child
// names [first, last) below parent, in document order.
template <typename Visit>
void ForEachAtPath(const xercesc::DOMNode* parent, const char* const* first, const char* const* last, Visit& visit)
{
    if (first == last) {
        visit(parent);
        return;
    }
    ForEachChild(parent, [&](const xercesc::DOMNode* child) {
        if (IsNamed(child, *first)) ForEachAtPath(child, first + 1, last, visit);
    });
}

template <typename Visit>
void ForEachAtPath(const xercesc::DOMNode* parent, std::initializer_list<const char*> path, Visit&& visit)
{
    ForEachAtPath(parent, path.begin(), path.end(), visit);
}

}  // namespace vordal::xmlgen
