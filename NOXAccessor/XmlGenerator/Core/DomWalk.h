#pragma once
// Walking parsed section texts by qualified name, with names and texts
// leaving the DOM as UTF-8.
#include <xercesc/dom/DOM.hpp>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace vordal::xmlgen {

// The qualified name of a node ("base:name", "#text").
std::string NodeName(const xercesc::DOMNode* node);
// The text of the node and all its descendants.
std::string TextContent(const xercesc::DOMNode* node);
// Every element of the document with that qualified name, in document order.
std::vector<xercesc::DOMElement*> ElementsByName(xercesc::DOMDocument* document, const std::string& name);
// The direct child nodes of node, elements and texts alike, in order.
std::vector<xercesc::DOMNode*> ChildNodes(const xercesc::DOMNode* node);
// A child element name and the text field it fills.
struct ChildText {
    const char* name;
    std::string* field;
};

// Walks the direct children of parent in order and stores the text of each
// child named in fields into its field (a later child of the same name
// wins); met is told each name that matched. Returns whether any matched.
bool AssignChildTexts(const xercesc::DOMNode* parent, std::initializer_list<ChildText> fields,
                      const std::function<void(const char* name)>& met = {});

// The root element of a parsed document; a document without one is an
// internal assertion.
xercesc::DOMElement* RootElement(xercesc::DOMDocument* document);

}  // namespace vordal::xmlgen
