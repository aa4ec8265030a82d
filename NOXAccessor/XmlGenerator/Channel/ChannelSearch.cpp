// Finding channel elements and the places new ones go in an image-properties
// document.
#include "CommonUtil/Logging.h"
#include "NOXAccessor/XmlGenerator/Core/DomWalk.h"
#include "NOXAccessor/XmlGenerator/DomAccess.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"

using vordal::xmlgen::AttributeText;
using vordal::xmlgen::ElementsByName;
using vordal::xmlgen::IsNamed;
using xercesc::DOMDocument;
using xercesc::DOMElement;
using xercesc::DOMNode;

namespace {

// The two branches can hold channels with the same id, so the searches below take a flag that says
// which branch is meant.
constexpr char kImageInfo[] = "commonimage:imageInfo";
constexpr char kAcquisition[] = "commonimage:acquisition";

const char* BranchName(bool isImageInfo) { return isImageInfo ? kImageInfo : kAcquisition; }

// Looks at direct children only and passes over text and comments, such as the white space between
// elements; null when no child matches.
DOMNode* FirstChildNamed(const DOMNode* parent, const char* name)
{
    for (DOMNode* child = parent->getFirstChild(); child != nullptr; child = child->getNextSibling()) {
        if (child->getNodeType() == DOMNode::ELEMENT_NODE && IsNamed(child, name)) return child;
    }
    return nullptr;
}

// Children before which moved element channels go.
constexpr const char* kElementChannelSuccessors[] = {
    "commonphase:additionalData", "commonphase:opticalResolution", "commonphase:length",
    "commonphase:displayUnit",    "commonphase:pixelUnit",         "commonphase:offset",
};

}  // namespace

// The result is one of three kinds of node: the branch itself when it has no phase yet, the group
// when parentId is empty, or the channel with that id. In the last case it is null when no such
// channel exists, so callers must check for it.
DOMNode* CNOXXmlGenerator::SearchInsertChannel(DOMDocument* document, bool isImageInfo,
                                               const std::string& /*unusedId*/,
                                               const std::string& /*unusedElementId*/, const std::string& parentId)
{
    const auto branches = ElementsByName(document, BranchName(isImageInfo));
    // The branch must occur exactly once; front() below has no element to return when the list is
    // empty.
    VORDAL_ASSERT(branches.size() == 1);
    DOMNode* phase = FirstChildNamed(branches.front(), "commonimage:phase");
    if (phase == nullptr) return branches.front();
    VORDAL_ASSERT(phase->hasChildNodes());
    DOMNode* group = FirstChildNamed(phase, "commonphase:group");
    // Channels can only be placed in a group; a phase of white space alone
    // offers no element to put them under.
    VORDAL_ASSERT(group != nullptr);
    // Reached only once a group is known to exist, so a parent channel is looked up under the same
    // condition as a plain insertion.
    if (!parentId.empty()) return SearchChannel(document, isImageInfo, parentId);
    return group;
}

// Collects the elements by name from the document and keeps the first whose id matches and which
// lies under the wanted branch. The branch test is needed because an id found under the image
// information may also occur under the acquisition.
DOMElement* CNOXXmlGenerator::SearchChannelId(DOMDocument* document, bool isImageInfo, const std::string& id,
                                              const std::string& tagName)
{
    for (DOMElement* element : ElementsByName(document, tagName)) {
        const std::optional<std::string> elementId = AttributeText(element->getAttributes(), "id");
        if (elementId && *elementId == id && IsParentNode(element, BranchName(isImageInfo))) return element;
    }
    return nullptr;
}

DOMElement* CNOXXmlGenerator::SearchChannel(DOMDocument* document, bool isImageInfo, const std::string& id)
{
    return SearchChannelId(document, isImageInfo, id, "commonphase:channel");
}

DOMElement* CNOXXmlGenerator::SearchElementChannel(DOMDocument* document, bool isImageInfo, const std::string& id)
{
    return SearchChannelId(document, isImageInfo, id, "commonphase:elementChannel");
}

// Tests the ancestors at any distance, not just the direct parent. The node itself is not tested,
// so a branch element does not count as lying inside itself.
bool CNOXXmlGenerator::IsParentNode(const DOMNode* node, const std::string& name)
{
    if (node == nullptr) return false;
    for (const DOMNode* parent = node->getParentNode(); parent != nullptr; parent = parent->getParentNode()) {
        if (IsNamed(parent, name)) return true;
    }
    return false;
}

// Gives the first child, in document order, that bears any of the successor names; the order of
// the names in the table has no effect. Null means no successor is present, and DOM's insertBefore
// then appends at the end.
DOMNode* CNOXXmlGenerator::SearchInsertElementChannel(const DOMNode* channel)
{
    for (DOMNode* child = channel->getFirstChild(); child != nullptr; child = child->getNextSibling()) {
        for (const char* name : kElementChannelSuccessors) {
            if (IsNamed(child, name)) return child;
        }
    }
    return nullptr;
}
