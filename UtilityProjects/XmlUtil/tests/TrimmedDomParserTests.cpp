// A parser that empties named elements: they stay with their attributes,
// everything inside them goes, and the rest of the document is as a full
// parse gives it.
#include <gtest/gtest.h>
#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/SAXParseException.hpp>

#include <string>

#include "UtilityProjects/XmlUtil/TrimmedDomParser.h"
#include "UtilityProjects/XmlUtil/XmlText.h"
#include "UtilityProjects/XmlUtil/XmlUtil.h"

namespace {

// The tree in one line: name[attributes](children), texts quoted.
std::string Outline(const xercesc::DOMNode* node)
{
    // Starts at the children of the node, so a document yields its root element first. A node
    // without children gives an empty string, which is why an emptied element ends in "()".
    std::string out;
    for (const xercesc::DOMNode* child = node->getFirstChild(); child != nullptr; child = child->getNextSibling()) {
        switch (child->getNodeType()) {
        case xercesc::DOMNode::ELEMENT_NODE: {
            out += vordal::xml::XmlChToUtf8(child->getNodeName());
            const xercesc::DOMNamedNodeMap* attributes = child->getAttributes();
            for (XMLSize_t i = 0; i < attributes->getLength(); ++i) {
                out += "[" + vordal::xml::XmlChToUtf8(attributes->item(i)->getNodeName()) + "=" +
                       vordal::xml::XmlChToUtf8(attributes->item(i)->getNodeValue()) + "]";
            }
            out += "(" + Outline(child) + ")";
            break;
        }
        case xercesc::DOMNode::TEXT_NODE:
        // CDATA and plain text print alike, so the outline cannot tell which of the two a quoted
        // string was.
        case xercesc::DOMNode::CDATA_SECTION_NODE:
            out += "'" + vordal::xml::XmlChToUtf8(child->getNodeValue()) + "'";
            break;
        case xercesc::DOMNode::COMMENT_NODE: out += "#comment"; break;
        case xercesc::DOMNode::PROCESSING_INSTRUCTION_NODE: out += "#pi"; break;
        default: out += "#other"; break;
        }
    }
    return out;
}

// Takes a TrimmedDomParser or a SecureDomParser. The tree belongs to the parser; the returned
// string does not depend on it.
template <typename Parser>
std::string ParsedOutline(Parser& parser, const std::string& text)
{
    // The last argument keeps the source from adopting the buffer: the bytes stay owned by text,
    // which outlives the parse.
    const xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()), text.size(), "test",
                                            false);
    parser.parse(source);
    return Outline(parser.getDocument());
}

// Rows: a text and its outline with "r:gone" emptied.
TEST(TrimmedDomParser, EmptiesOnlyTheNamedElements)
{
    InitXmlPlatformUtilsIfNeeded();
    struct Row {
        const char* text;
        const char* outline;
    };
    // A name matches with its prefix, so gone and s:gone keep their children. In the second row
    // the inner r:gone vanishes with the content of the outer one; the second r:gone() in the
    // outline is the empty sibling after it.
    const Row rows[] = {
        {"<a><r:gone id='1'><p x='1'/><p>t</p></r:gone><b>kept</b></a>", "a(r:gone[id=1]()b('kept'))"},
        {"<a><r:gone><r:gone><q/></r:gone>x</r:gone><r:gone/><c/></a>", "a(r:gone()r:gone()c())"},
        {"<a><r:gone><!--c--><?pi d?><![CDATA[<z/>]]>&amp;</r:gone><?pi e?></a>", "a(r:gone()#pi)"},
        {"<r:gone><b/></r:gone>", "r:gone()"},
        {"<a><gone><b/></gone><s:gone><b/></s:gone></a>", "a(gone(b())s:gone(b()))"},
    };
    for (const Row& row : rows) {
        vordal::xml::TrimmedDomParser trimmed({"r:gone"});
        EXPECT_EQ(ParsedOutline(trimmed, row.text), row.outline) << row.text;
    }
    // Without a match the tree is the full parse's.
    const std::string text = "<a x='1'>\n  <b><c/>t</b><!--n--></a>";
    // The line break and the indentation are compared too, since they form text nodes.
    vordal::xml::TrimmedDomParser trimmed({"r:gone"});
    vordal::xml::SecureDomParser full;
    EXPECT_EQ(ParsedOutline(trimmed, text), ParsedOutline(full, text));
}

// Emptying keeps nodes out of the tree but does not skip the parsing of their text: a wrong end
// tag or an undefined entity inside r:gone is still an error.
TEST(TrimmedDomParser, MalformedTextInsideAnEmptiedElementStillFails)
{
    InitXmlPlatformUtilsIfNeeded();
    for (const char* text : {"<a><r:gone><b></r:gone></a>", "<a><r:gone>&undefined;</r:gone></a>"}) {
        vordal::xml::TrimmedDomParser trimmed({"r:gone"});
        EXPECT_THROW(ParsedOutline(trimmed, text), xercesc::SAXParseException) << text;
    }
}

}  // namespace
