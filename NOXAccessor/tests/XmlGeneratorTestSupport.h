#pragma once
// Shared helpers of the metadata generator tests.
#include <xercesc/dom/DOM.hpp>

#include <string>
#include <vector>

#include "NOXAccessor/XmlGenerator/Core/DomWalk.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"

namespace xmlgen_test {

// A text as the generator writes it, line by line without the CR LF.
inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// "name=text" of every element child of the first element named parent.
inline std::vector<std::string> ElementChildren(const std::string& xml, const std::string& parent)
{
    const XmlGeneratorParser parser = CNOXXmlGenerator::GenerateXmlParser(xml);
    const auto parents = vordal::xmlgen::ElementsByName(parser->getDocument(), parent);
    std::vector<std::string> children;
    if (parents.empty()) {
        return children;
    }
    for (const xercesc::DOMNode* child : vordal::xmlgen::ChildNodes(parents.front())) {
        if (child->getNodeType() == xercesc::DOMNode::ELEMENT_NODE) {
            children.push_back(vordal::xmlgen::NodeName(child) + "=" + vordal::xmlgen::TextContent(child));
        }
    }
    return children;
}

inline std::string Serialised(xercesc::XercesDOMParser& parser)
{
    std::string out;
    CNOXXmlGenerator::GetXML(parser, out);
    return out;
}

}  // namespace xmlgen_test
