#pragma once
// A section text for tests: a body under a root element that declares the
// namespace prefixes it uses.
#include <initializer_list>
#include <string>

#include "NOXAccessor/XmlGenerator/Templates/NamespaceTable.h"

namespace vordal::test {

inline std::string SectionDocument(const std::string& root, std::initializer_list<const char*> prefixes,
                                   const std::string& body)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root;
    for (const char* prefix : prefixes) text += " " + vordal::xmlgen::NamespaceDeclaration(prefix);
    return text + ">" + body + "</" + root + ">\n";
}

}  // namespace vordal::test
