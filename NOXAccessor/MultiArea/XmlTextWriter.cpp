/*
 * Turns a DOM tree into text in one recursive pass that appends to a single string. Each element
 * writes its start tag and attributes, picks a layout from its children, and then writes them
 * either indented on lines of their own or inline without added white space. A stack of prefix
 * bindings follows the recursion, so a namespace declaration is added just where no enclosing
 * element has made it.
 */
#include "NOXAccessor/MultiArea/XmlTextWriter.h"

#include <utility>
#include <vector>

#include <xercesc/dom/DOMAttr.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNode.hpp>
#include <xercesc/dom/DOMNodeList.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

#include "NOXAccessor/MultiArea/AttributeOrder.h"
#include "UtilityProjects/XmlUtil/XmlText.h"

namespace vordal::multiarea {

namespace {

using xercesc::DOMNode;

constexpr char kDeclaration[] = R"(<?xml version="1.0" encoding="UTF-8" standalone="no" ?>)";
constexpr char kNewLine[] = "\r\n";
constexpr char kIndent[] = "  ";

// Null becomes the empty string, so a missing prefix and the default namespace share the key "" in
// m_scope.
std::u16string Text(const XMLCh* text) { return text == nullptr ? std::u16string() : std::u16string(text); }

std::string Utf8(const XMLCh* text) { return vordal::xml::XmlChToUtf8(text); }

std::string EscapeText(const XMLCh* text) { return vordal::xml::EscapeXmlText(Utf8(text)); }

// Tab, LF and CR are written as character references because an XML parser turns the plain
// characters into spaces when it normalises an attribute value. Going byte by byte is enough: in
// UTF-8 the bytes of a multi-byte character are all 0x80 or above and match none of the cases.
std::string EscapeAttribute(const XMLCh* value)
{
    std::string escaped;
    for (const char c : Utf8(value)) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\t': escaped += "&#x9;"; break;
        case '\n': escaped += "&#xA;"; break;
        case '\r': escaped += "&#xD;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

bool IsTextNode(const DOMNode* node)
{
    const auto type = node->getNodeType();
    return type == DOMNode::TEXT_NODE || type == DOMNode::CDATA_SECTION_NODE;
}

// Null and empty text count as white space too.
bool IsWhiteSpace(const XMLCh* text)
{
    for (const XMLCh* c = text; c != nullptr && *c != 0; ++c) {
        if (*c != u' ' && *c != u'\t' && *c != u'\r' && *c != u'\n') {
            return false;
        }
    }
    return true;
}

// Collects the text of one document; Write moves the result out at the end.
class DocumentTextWriter {
public:
    std::string Write(const xercesc::DOMDocument* doc)
    {
        m_out = kDeclaration;
        m_out += kNewLine;
        for (const DOMNode* child = doc->getFirstChild(); child != nullptr; child = child->getNextSibling()) {
            WriteBlockNode(child, 0);
        }
        return std::move(m_out);
    }

private:
    // How an element's children are laid out.
    enum class Layout { Empty, Text, Block, Inline };

    // Looks at the direct children and ignores white space around elements. For example, <a> <b/>
    // </a> is Block, <a>x<b/></a> is Inline, and <a> </a> is Text, which keeps its single space. A
    // comment counts as a non-text child.
    static Layout LayoutOf(const DOMNode* element)
    {
        bool hasText = false;
        bool hasOther = false;
        bool hasAny = false;
        for (const DOMNode* child = element->getFirstChild(); child != nullptr; child = child->getNextSibling()) {
            hasAny = true;
            if (IsTextNode(child)) {
                hasText = hasText || !IsWhiteSpace(child->getNodeValue());
            } else {
                hasOther = true;
            }
        }
        if (!hasAny) {
            return Layout::Empty;
        }
        if (!hasOther) {
            return Layout::Text;
        }
        // Mixed content is written as it is, so no text changes.
        return hasText ? Layout::Inline : Layout::Block;
    }

    // Writes elements and comments on their own lines. Other nodes are passed over: inside a Block
    // element the text nodes hold just white space, which the new indentation replaces.
    void WriteBlockNode(const DOMNode* node, int depth)
    {
        const auto type = node->getNodeType();
        if (type == DOMNode::ELEMENT_NODE) {
            Indent(depth);
            WriteElement(static_cast<const xercesc::DOMElement*>(node), depth, true);
        } else if (type == DOMNode::COMMENT_NODE) {
            Indent(depth);
            WriteInlineNode(node);
            m_out += kNewLine;
        }
    }

    // Adds no line ends or indentation, since in mixed content these would become part of the
    // text. CDATA sections come out as ordinary escaped text.
    void WriteInlineNode(const DOMNode* node)
    {
        switch (node->getNodeType()) {
        case DOMNode::ELEMENT_NODE: WriteElement(static_cast<const xercesc::DOMElement*>(node), 0, false); break;
        case DOMNode::TEXT_NODE:
        case DOMNode::CDATA_SECTION_NODE: m_out += EscapeText(node->getNodeValue()); break;
        case DOMNode::COMMENT_NODE: m_out += "<!--" + Utf8(node->getNodeValue()) + "-->"; break;
        default: break;
        }
    }

    void WriteElement(const xercesc::DOMElement* element, int depth, bool pretty)
    {
        // Remembers how many bindings the enclosing elements have made, so that this element's own
        // can be dropped at the end.
        const std::size_t scopeMark = m_scope.size();
        const std::string name = Utf8(element->getTagName());
        m_out += "<" + name;
        WriteAttributes(element);
        const Layout layout = LayoutOf(element);
        if (layout == Layout::Empty) {
            m_out += "/>";
        } else {
            m_out += ">";
            // A Block element inside mixed content has pretty false and is written inline as well,
            // so white space is not added anywhere below a mixed element.
            if (layout == Layout::Block && pretty) {
                m_out += kNewLine;
                for (const DOMNode* child = element->getFirstChild(); child != nullptr;
                     child = child->getNextSibling()) {
                    WriteBlockNode(child, depth + 1);
                }
                Indent(depth);
            } else {
                for (const DOMNode* child = element->getFirstChild(); child != nullptr;
                     child = child->getNextSibling()) {
                    WriteInlineNode(child);
                }
            }
            m_out += "</" + name + ">";
        }
        if (pretty) {
            m_out += kNewLine;
        }
        // Without this, a following sibling would take this element's declarations as still valid
        // and use a prefix that is not declared for it.
        m_scope.resize(scopeMark);
    }

    void WriteAttributes(const xercesc::DOMElement* element)
    {
        const std::vector<xercesc::DOMAttr*> attributes = AttributesInOrder(element);
        for (const xercesc::DOMAttr* attribute : attributes) {
            // All declarations are recorded before any prefix is checked, because an xmlns
            // attribute may come after the attribute that uses it. Checking first would declare
            // the same prefix twice, and the text would not be well-formed.
            if (xercesc::XMLString::equals(attribute->getNamespaceURI(), xercesc::XMLUni::fgXMLNSURIName)) {
                // For xmlns="u" the prefix is null and the binding is stored under ""; for
                // xmlns:p="u" the local name p is the key.
                const XMLCh* declared = attribute->getPrefix() == nullptr ? nullptr : attribute->getLocalName();
                m_scope.emplace_back(Text(declared), Text(attribute->getValue()));
            }
        }
        for (const xercesc::DOMAttr* attribute : attributes) {
            m_out += " " + Utf8(attribute->getName()) + "=\"" + EscapeAttribute(attribute->getValue()) + "\"";
        }
        DeclareIfMissing(element->getPrefix(), element->getNamespaceURI());
        for (const xercesc::DOMAttr* attribute : attributes) {
            if (attribute->getPrefix() != nullptr &&
                !xercesc::XMLString::equals(attribute->getNamespaceURI(), xercesc::XMLUni::fgXMLNSURIName)) {
                DeclareIfMissing(attribute->getPrefix(), attribute->getNamespaceURI());
            }
        }
    }

    // Appends a declaration to the start tag that is still open, so it must run before
    // WriteElement writes ">" or "/>". Names without a namespace need none, and the xml prefix is
    // bound by the XML standard itself.
    void DeclareIfMissing(const XMLCh* prefix, const XMLCh* namespaceUri)
    {
        if (namespaceUri == nullptr || *namespaceUri == 0 ||
            xercesc::XMLString::equals(namespaceUri, xercesc::XMLUni::fgXMLURIName)) {
            return;
        }
        const std::u16string wantedPrefix = Text(prefix);
        for (auto binding = m_scope.rbegin(); binding != m_scope.rend(); ++binding) {
            if (binding->first == wantedPrefix) {
                if (binding->second == Text(namespaceUri)) {
                    return;
                }
                // The innermost binding of a prefix decides. If p means u1 here and u2 further
                // out, a name in u2 needs p declared again, as the outer binding is hidden.
                break;
            }
        }
        m_out += wantedPrefix.empty() ? std::string(" xmlns") : " xmlns:" + Utf8(prefix);
        m_out += "=\"" + EscapeAttribute(namespaceUri) + "\"";
        m_scope.emplace_back(wantedPrefix, Text(namespaceUri));
    }

    void Indent(int depth)
    {
        for (int i = 0; i < depth; ++i) {
            m_out += kIndent;
        }
    }

    std::string m_out;
    // Prefix bindings in scope, innermost last ("" is the default namespace).
    std::vector<std::pair<std::u16string, std::u16string>> m_scope;
};

}  // namespace

// doc must not be null, as its first child is read at once. A new writer for each call means no
// bindings carry over between documents.
std::string WriteDocumentText(const xercesc::DOMDocument* doc)
{
    DocumentTextWriter writer;
    return writer.Write(doc);
}

}  // namespace vordal::multiarea
