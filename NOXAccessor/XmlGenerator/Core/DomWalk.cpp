/*
 * Turns parts of a Xerces DOM tree into standard containers and strings, so callers need no Xerces
 * list or string handling. AssignChildTexts builds on the other helpers: it takes its list from
 * ChildNodes, names each child with NodeName and copies matching texts with TextContent. The
 * functions keep no state, and the node pointers they return stay owned by the document, which
 * must outlive them.
 */
#include "NOXAccessor/XmlGenerator/Core/DomWalk.h"

#include "CommonUtil/Logging.h"
#include "UtilityProjects/XmlUtil/XmlText.h"
#include "UtilityProjects/XmlUtil/XmlUtil.h"

namespace vordal::xmlgen {

std::string NodeName(const xercesc::DOMNode* node) { return vordal::xml::XmlChToUtf8(node->getNodeName()); }

std::string TextContent(const xercesc::DOMNode* node) { return vordal::xml::XmlChToUtf8(node->getTextContent()); }

std::vector<xercesc::DOMElement*> ElementsByName(xercesc::DOMDocument* document, const std::string& name)
{
    std::vector<xercesc::DOMElement*> elements;
    // The DOM list is live and changes as the tree is edited; copying it lets a caller add or
    // remove elements while walking the result.
    const xercesc::DOMNodeList* found = document->getElementsByTagName(C2X(name));
    const XMLSize_t count = found->getLength();
    elements.reserve(count);
    for (XMLSize_t i = 0; i < count; ++i) {
        elements.push_back(static_cast<xercesc::DOMElement*>(found->item(i)));
    }
    return elements;
}

std::vector<xercesc::DOMNode*> ChildNodes(const xercesc::DOMNode* node)
{
    std::vector<xercesc::DOMNode*> children;
    for (xercesc::DOMNode* child = node->getFirstChild(); child != nullptr; child = child->getNextSibling()) {
        children.push_back(child);
    }
    return children;
}

bool AssignChildTexts(const xercesc::DOMNode* parent, std::initializer_list<ChildText> fields,
                      const std::function<void(const char* name)>& met)
{
    bool any = false;
    for (const xercesc::DOMNode* child : ChildNodes(parent)) {
        const std::string name = NodeName(child);
        for (const ChildText& wanted : fields) {
            if (name == wanted.name) {
                *wanted.field = TextContent(child);
                any = true;
                if (met) {
                    met(wanted.name);
                }
                // One child fills one field: if fields lists a name twice, the first entry takes
                // the text.
                break;
            }
        }
    }
    return any;
}

xercesc::DOMElement* RootElement(xercesc::DOMDocument* document)
{
    VORDAL_ASSERT(document != nullptr);
    xercesc::DOMElement* root = document->getDocumentElement();
    VORDAL_ASSERT(root != nullptr);
    return root;
}

}  // namespace vordal::xmlgen
