// The path search shared by the element-path reads and edits.
#include "NOXAccessor/XmlGenerator/DomAccess.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"

using vordal::xmlgen::AttributeText;
using vordal::xmlgen::FirstElementNamed;
using vordal::xmlgen::IsNamed;
using xercesc::DOMNode;

// Parses the text and looks for the path below the first element named names[0]; later elements of
// that name are not tried. The parser lives as long as this call, so record.found must take what
// it needs, or write an edit back, while it runs inside the search. A path needs at least two
// names, since names[1] is compared before levelCount is looked at.
bool CNOXXmlGenerator::FindXmlElement(ElementPathContext& context, const strElement& record, const char* xml,
                                      int32_t length)
{
    const XmlGeneratorParser parser = GenerateXmlParser(xml, length);
    context.parser = parser.get();
    context.document = parser->getDocument();
    DOMNode* first = FirstElementNamed(context.document, record.names[0]);
    const bool found = first != nullptr && FindXmlElementSub(context, record, 1, first);
    // The parser dies with this call; nothing may point into it afterwards.
    context.parser = nullptr;
    context.document = nullptr;
    return found;
}

// Searches depth first and backtracks: when one branch fails, the next sibling of the same name is
// tried.
bool CNOXXmlGenerator::FindXmlElementSub(ElementPathContext& context, const strElement& record, int32_t level,
                                         DOMNode* parent)
{
    bool result = false;
    for (DOMNode* node = parent->getFirstChild(); node != nullptr;) {
        // An edit may replace node in its parent: step on first.
        DOMNode* const next = node->getNextSibling();
        if (node->getNodeType() == DOMNode::ELEMENT_NODE && IsNamed(node, record.names[level])) {
            // The match callback is asked at matchLevel alone, and a matchLevel of 0 turns it off,
            // as the search starts at level 1.
            const bool idFits = record.match == nullptr || record.matchLevel == 0 || level != record.matchLevel ||
                                (result = record.match(record, level, node, context));
            if (idFits) {
                // With levelCount 6, the node at level 5 ends the path and found decides the
                // outcome.
                if (level + 1 >= record.levelCount) return record.found(record, level, node, context);
                result = FindXmlElementSub(context, record, level + 1, node);
                if (result) return true;
            }
        }
        node = next;
    }
    // Still false here: a refused match or a failed descent set it so.
    return result;
}

// A node without an id attribute does not match, even when channelId is empty.
bool CNOXXmlGenerator::FinxXmlElement_Match_IdString(const strElement& /*record*/, int32_t /*level*/,
                                                     const DOMNode* node, const ElementPathContext& context)
{
    const std::optional<std::string> id = AttributeText(node->getAttributes(), "id");
    return id.has_value() && *id == context.channelId;
}
