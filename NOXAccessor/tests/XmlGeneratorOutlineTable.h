#pragma once
// Hand-written outlines of generated subtrees and their comparison with a
// DOM: element names and element order exactly, attributes by name and
// value (the serialiser orders them itself), texts of leaf elements.
// Blank text between elements is not compared.
#include <xercesc/dom/DOM.hpp>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "NOXAccessor/XmlGenerator/Core/DomWalk.h"
#include "UtilityProjects/XmlUtil/XmlText.h"

namespace xmlgen_test {

using OutlineAttributes = std::vector<std::pair<std::string, std::string>>;

struct OutlineNode {
    std::string name;
    OutlineAttributes attributes;
    std::string text;
    std::vector<OutlineNode> children;
    bool anyChildren = false;  // the subtree below is another builder's, not compared
};

inline OutlineNode El(std::string name, OutlineAttributes attributes, std::vector<OutlineNode> children)
{
    return OutlineNode{std::move(name), std::move(attributes), "", std::move(children), false};
}
inline OutlineNode El(std::string name, std::vector<OutlineNode> children)
{
    return El(std::move(name), {}, std::move(children));
}
inline OutlineNode Leaf(std::string name, std::string text, OutlineAttributes attributes = {})
{
    return OutlineNode{std::move(name), std::move(attributes), std::move(text), {}, false};
}
// An element whose children are left to the tests of their own builder.
inline OutlineNode Opaque(std::string name, OutlineAttributes attributes = {})
{
    return OutlineNode{std::move(name), std::move(attributes), "", {}, true};
}

// "" when node matches expected; else where and how the first difference is.
inline std::string CompareOutline(const xercesc::DOMNode* node, const OutlineNode& expected,
                                  const std::string& path = "")
{
    const std::string here = path + "/" + expected.name;
    const std::string name = vordal::xmlgen::NodeName(node);
    if (name != expected.name) return here + ": element is " + name;

    OutlineAttributes actual;
    const xercesc::DOMNamedNodeMap* attributes = node->getAttributes();
    for (XMLSize_t i = 0; attributes != nullptr && i < attributes->getLength(); ++i) {
        actual.emplace_back(vordal::xmlgen::NodeName(attributes->item(i)),
                            vordal::xml::XmlChToUtf8(attributes->item(i)->getNodeValue()));
    }
    OutlineAttributes wanted = expected.attributes;
    std::sort(actual.begin(), actual.end());
    std::sort(wanted.begin(), wanted.end());
    if (actual != wanted) {
        std::string got;
        for (const auto& [key, value] : actual) got += " " + key + "=\"" + value + "\"";
        return here + ": attributes are" + (got.empty() ? " none" : got);
    }
    if (expected.anyChildren) return "";

    std::vector<const xercesc::DOMNode*> elements;
    for (const xercesc::DOMNode* child : vordal::xmlgen::ChildNodes(node)) {
        if (child->getNodeType() == xercesc::DOMNode::ELEMENT_NODE) elements.push_back(child);
    }
    if (elements.empty() && expected.children.empty()) {
        const std::string text = vordal::xmlgen::TextContent(node);
        return text == expected.text ? "" : here + ": text is \"" + text + "\"";
    }
    for (size_t i = 0; i < std::max(elements.size(), expected.children.size()); ++i) {
        if (i >= elements.size()) return here + ": missing child " + expected.children[i].name;
        if (i >= expected.children.size()) {
            return here + ": unexpected child " + vordal::xmlgen::NodeName(elements[i]);
        }
        const std::string difference = CompareOutline(elements[i], expected.children[i], here);
        if (!difference.empty()) return difference;
    }
    return "";
}

}  // namespace xmlgen_test
