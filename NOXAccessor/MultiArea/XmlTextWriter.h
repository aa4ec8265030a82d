#pragma once
// Writes a DOM document as UTF-8 text: the XML declaration, then the tree
// pretty-printed with CR LF line ends. Attributes keep the order in which
// they were first set (AttributeOrder.h); missing namespace declarations of
// element and attribute prefixes are added where they are first needed.
#include <string>

#include <xercesc/dom/DOMDocument.hpp>

namespace vordal::multiarea {

std::string WriteDocumentText(const xercesc::DOMDocument* doc);

}  // namespace vordal::multiarea
