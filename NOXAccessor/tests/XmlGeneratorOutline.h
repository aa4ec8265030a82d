#pragma once
// A one-line outline of a DOM subtree for the generator tests: elements as
// name[attr=value ...]{children} or name=text, blank text nodes skipped,
// attributes in the DOM's (name) order.
#include <xercesc/dom/DOM.hpp>

#include <string>

#include "NOXAccessor/XmlGenerator/Core/DomWalk.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"
#include "NOXAccessor/tests/XmlGeneratorTestSupport.h"
#include "UtilityProjects/XmlUtil/XmlText.h"

namespace xmlgen_test {

inline std::string Outline(const xercesc::DOMNode* node)
{
    std::string out = vordal::xmlgen::NodeName(node);
    const xercesc::DOMNamedNodeMap* attributes = node->getAttributes();
    if (attributes != nullptr && attributes->getLength() != 0) {
        out += "[";
        for (XMLSize_t i = 0; i < attributes->getLength(); ++i) {
            if (i != 0) out += " ";
            out += vordal::xmlgen::NodeName(attributes->item(i)) + "=" +
                   vordal::xml::XmlChToUtf8(attributes->item(i)->getNodeValue());
        }
        out += "]";
    }
    std::string children;
    bool hasElement = false;
    for (const xercesc::DOMNode* child : vordal::xmlgen::ChildNodes(node)) {
        if (child->getNodeType() != xercesc::DOMNode::ELEMENT_NODE) continue;
        children += (hasElement ? " " : "") + Outline(child);
        hasElement = true;
    }
    if (hasElement) return out + "{" + children + "}";
    const std::string text = vordal::xmlgen::TextContent(node);
    return text.empty() ? out : out + "=" + text;
}

// A parsed document whose root is an empty element of that name.
inline XmlGeneratorParser EmptyRoot(const std::string& root = "r")
{
    return CNOXXmlGenerator::GenerateXmlParser("<?xml version=\"1.0\" encoding=\"UTF-8\"?><" + root + "/>");
}

// The outline of every element child of the root, each on its own.
inline std::vector<std::string> RootChildren(xercesc::XercesDOMParser& parser)
{
    std::vector<std::string> out;
    for (const xercesc::DOMNode* child : vordal::xmlgen::ChildNodes(parser.getDocument()->getDocumentElement())) {
        if (child->getNodeType() == xercesc::DOMNode::ELEMENT_NODE) out.push_back(Outline(child));
    }
    return out;
}

}  // namespace xmlgen_test
