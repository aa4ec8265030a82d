// Putting the axes of the model into a stored image-properties text.
#include <algorithm>
#include <limits>

#include "CommonUtil/Logging.h"
#include "NOXAccessor/XmlGenerator/DomAccess.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"
#include "UtilityProjects/XmlUtil/XmlUtil.h"

using vordal::xmlgen::FirstElementNamed;
using vordal::xmlgen::IsNamed;
using xercesc::DOMDocument;
using xercesc::DOMElement;
using xercesc::DOMNode;
using xercesc::DOMNodeList;

namespace {

// Where the axis elements of each kind stand: directly before the first
// anchor (else fallback anchor) element whose parent is the container.
struct AxisPlace {
    // Searched by tag name in the whole document, so a hit may lie under another parent; the
    // container name sorts those out.
    const char* anchor;
    const char* fallbackAnchor;
    const char* container;
    // Old elements of this name are removed from the container before the model's axes are
    // written.
    const char* element;
};

// Image-information axes go before the region element, or before the width when no region stands
// directly in the container.
constexpr AxisPlace kImageInfoAxisPlace = {"commonimage:region", "commonimage:width", "commonimage:imageInfo",
                                           "commonimage:axis"};
constexpr AxisPlace kAcquisitionAxisPlace = {"commonparam:zDriveUnitType", "lsmparam:mainLaser",
                                             "commonimage:imagingParam", "commonparam:axis"};

// The parameter name of an axis added by name only: one blank, so that the
// element is written.
constexpr char kNewAxisParamName[] = " ";

}  // namespace

void CNOXXmlGenerator::CreateAxis(bool imageInfoAxis, const std::string& axisName, std::string& xml)
{
    CreateAxis2(imageInfoAxis, axisName, xml);
}

// Rewrites all axes of the chosen kind, not just the named one. A name the model lacks is added to
// it first, so the call changes this object as well as the text, and later writes include the new
// axis.
void CNOXXmlGenerator::CreateAxis2(bool imageInfoAxis, const std::string& axisName, std::string& xml)
{
    const XmlGeneratorParser parser = GenerateXmlParser(xml);
    DOMDocument* document = parser->getDocument();
    const AxisPlace& place = imageInfoAxis ? kImageInfoAxisPlace : kAcquisitionAxisPlace;

    const DOMNodeList* anchors = document->getElementsByTagName(C2X(place.anchor));
    if (anchors->getLength() == 0) {
        anchors = document->getElementsByTagName(C2X(place.fallbackAnchor));
        VORDAL_ASSERT(anchors->getLength() != 0);
    }
    int32_t index = GetParentNodeIndex(anchors, place.container);
    // The anchor name occurred, but never directly in the container, so the fallback gets its
    // turn. If the list already came from the fallback, the search repeats with the same result
    // and the assertion reports it.
    if (index == -1) {
        anchors = document->getElementsByTagName(C2X(place.fallbackAnchor));
        VORDAL_ASSERT(anchors->getLength() != 0);
        index = GetParentNodeIndex(anchors, place.container);
        VORDAL_ASSERT(index != -1);
    }
    // The reference node is fetched before the tree is changed, because the list is live. It
    // survives the deletion below, since anchors and axis elements have different names.
    DOMNode* reference = anchors->item(static_cast<XMLSize_t>(index));
    DOMNode* container = reference->getParentNode();

    // Without this the axes would appear twice. It also means that an axis found only in the text,
    // and not in the model, is lost.
    DeleteNode(document, container, place.element);
    // An axis the model already has keeps its values; only a missing one is created with defaults.
    if (axisMap.count(axisName) == 0) {
        CAxisData axis;
        axis.axisName = axisName;
        axis.paramName = kNewAxisParamName;
        SetAxis(axisName, std::move(axis));
    }
    for (const auto& entry : axisMap) {
        // Inserting before the same reference each time keeps the map's order: first A, then B
        // gives A, B, reference.
        container->insertBefore(BuildAxisElement(document, place.element, imageInfoAxis, entry.second), reference);
    }
    GetXML(*parser, xml);
}

// Returns the container itself, the first of its name in the document, without looking for an
// anchor inside it.
DOMElement* CNOXXmlGenerator::SearchInsertAxis(DOMDocument* document, bool imageInfoAxis)
{
    DOMElement* container =
        FirstElementNamed(document, imageInfoAxis ? kImageInfoAxisPlace.container : kAcquisitionAxisPlace.container);
    VORDAL_ASSERT(container != nullptr);
    return container;
}

// Removes direct children only; elements of the same name deeper down stay.
void CNOXXmlGenerator::DeleteNode(DOMDocument* /*document*/, DOMNode* node, const std::string& name)
{
    DOMNode* child = node->getFirstChild();
    while (child != nullptr) {
        // Read before the removal, because a released node can no longer lead to its sibling.
        DOMNode* next = child->getNextSibling();
        if (IsNamed(child, name)) node->removeChild(child)->release();
        child = next;
    }
}

// Gives the position of the first node whose direct parent has the name, or -1 when there is none,
// which includes an empty list.
int32_t CNOXXmlGenerator::GetParentNodeIndex(const DOMNodeList* nodes, const std::string& name)
{
    // Indexes are 32-bit; a longer list is searched only that far.
    const XMLSize_t count = std::min<XMLSize_t>(nodes->getLength(), std::numeric_limits<int32_t>::max());
    for (XMLSize_t i = 0; i < count; ++i) {
        const DOMNode* parent = nodes->item(i)->getParentNode();
        if (parent != nullptr && IsNamed(parent, name)) return static_cast<int32_t>(i);
    }
    return -1;
}
