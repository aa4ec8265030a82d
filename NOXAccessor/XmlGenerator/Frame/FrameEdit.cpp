// In-place edits of a stored frame-properties text, and reading one axis
// position from it.
#include "CommonUtil/Logging.h"
#include "NOXAccessor/XmlGenerator/Core/DomWalk.h"
#include "NOXAccessor/XmlGenerator/Core/GeneratorText.h"
#include "NOXAccessor/XmlGenerator/DomAccess.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"
#include "UtilityProjects/XmlUtil/XmlUtil.h"

using vordal::xmlgen::AttributeText;
using vordal::xmlgen::ChildNodes;
using vordal::xmlgen::CreateElement;
using vordal::xmlgen::ElementsByName;
using vordal::xmlgen::FirstElementNamed;
using vordal::xmlgen::ForEachChild;
using vordal::xmlgen::IsNamed;
using vordal::xmlgen::NodeName;
using vordal::xmlgen::RootElement;
using vordal::xmlgen::SetElementAttribute;
using vordal::xmlgen::TextContent;
using xercesc::DOMDocument;
using xercesc::DOMElement;
using xercesc::DOMNode;
using xercesc::DOMNodeList;

namespace {

constexpr char kAxisValue[] = "commonframe:axisValue";
constexpr char kAxisType[] = "commonframe:axisType";
constexpr char kPosition[] = "commonframe:position";
constexpr char kStimulationRegion[] = "commonframe:stimulationRegion";
constexpr char kChannelImageDefinition[] = "commonframe:channelImageDefinition";
// A size given as this keeps the text's value.
constexpr int32_t kKeepSize = -1;

// Setting the text content replaces whatever children the node had.
void SetText(DOMNode* node, const std::string& text) { node->setTextContent(C2X(text)); }

}  // namespace

// Brings a stored text in line with the current channel model: the image definition is updated in
// place and the channel definitions are built anew. The size arguments may be kKeepSize, while
// colour type, depth and bit count come from the model.
void CNOXXmlGenerator::EditFramePropertiesImageDefinition(int32_t width, int32_t height, std::string& xml) const
{
    const XmlGeneratorParser parser = GenerateXmlParser(xml);
    DOMDocument* document = parser->getDocument();
    std::string colorType;
    int32_t depth = 0;
    int32_t bitCount = 0;
    // With no channels in the model there is nothing to write, and xml stays as it is.
    if (!GetFramePropertiesImageDefinition(channelMap, colorType, depth, bitCount)) return;

    // Updates the children that are there; a missing one is not created.
    if (DOMElement* definition = FirstElementNamed(document, "commonframe:imageDefinition")) {
        ForEachChild(definition, [&](DOMNode* child) {
            if (IsNamed(child, "base:colorType")) {
                SetText(child, colorType);
            } else if (IsNamed(child, "base:width")) {
                if (width != kKeepSize) SetText(child, ToStr(width));
            } else if (IsNamed(child, "base:height")) {
                if (height != kKeepSize) SetText(child, ToStr(height));
            } else if (IsNamed(child, "base:depth")) {
                SetText(child, ToStr(depth));
            } else if (IsNamed(child, "base:bitCounts")) {
                SetText(child, ToStr(bitCount));
            }
        });
    }

    // The axis values mark the spot before which the channel definitions belong. A text without
    // axis values falls back to the stimulation region, which stands next in the order of the
    // builder.
    const DOMNodeList* anchors = document->getElementsByTagName(C2X(kAxisValue));
    if (anchors->getLength() == 0) anchors = document->getElementsByTagName(C2X(kStimulationRegion));
    DOMElement* root = RootElement(document);
    // The old definitions go before the new ones are put in, so channels no longer in the model do
    // not linger beside the current set.
    DeleteNode(document, root, kChannelImageDefinition);

    DOMNode* parent = root;
    // insertBefore with a null reference appends at the end of the parent, which is what happens
    // when no usable anchor is found.
    DOMNode* reference = nullptr;
    if (anchors->getLength() != 0) {
        // Start from the parent of the last anchor; this holds if the index search below gives -1.
        parent = anchors->item(anchors->getLength() - 1)->getParentNode();
        const int32_t index = GetParentNodeIndex(anchors, NodeName(root));
        if (index != -1) {
            reference = anchors->item(static_cast<XMLSize_t>(index));
            // The new elements go where the reference stands, also when the
            // anchors of a malformed text lie under different parents.
            parent = reference->getParentNode();
        }
        // An anchor that is the root itself leaves only the root to hold them.
        if (parent->getNodeType() != DOMNode::ELEMENT_NODE) parent = root;
    }
    // Each element goes directly before the same reference, so map order is kept: A and then B
    // before an axis value gives A, B, axis value.
    for (const auto& entry : *channelMap.begin()->second.elementChannels) {
        DOMElement* channelDefinition = CreateElement(document, kChannelImageDefinition);
        SetElementAttribute(channelDefinition, "channelId", entry.first);
        AppendElement(document, channelDefinition, "commonframe:bitCounts", entry.second.bitCount);
        parent->insertBefore(channelDefinition, reference);
    }
    // The text is replaced in this last step, after all changes to the tree are done.
    GetXML(*parser, xml);
}

// Overwrites the positions in a stored text with those the model holds for this frame. A key the
// model does not know leaves xml unchanged.
void CNOXXmlGenerator::EditAxisPosition(const std::string& key, std::string& xml) const
{
    const XmlGeneratorParser parser = GenerateXmlParser(xml);
    const auto frame = frameDataMap.find(key);
    if (frame == frameDataMap.end()) return;
    const std::map<std::string, double>& positions = frame->second.axisPositions;
    for (DOMElement* axisValue : ElementsByName(parser->getDocument(), kAxisValue)) {
        // Starts empty for each axis value, so the type of one cannot carry over to the next.
        std::string axisType;
        ForEachChild(axisValue, [&](DOMNode* child) {
            if (IsNamed(child, kAxisType)) {
                axisType = TextContent(child);
            } else if (IsNamed(child, kPosition)) {
                // Looks up the type seen so far, so the type element must stand before the
                // position, as AppendAxisValue writes them. An axis the model has no position for
                // keeps its text.
                const auto position = positions.find(axisType);
                if (position != positions.end()) SetText(child, ToExactStr(position->second));
            }
        });
    }
    GetXML(*parser, xml);
}

// Copies out the position text of the first axis value that has the wanted type and a position. It
// works on a text the caller has already parsed, and out is left alone when nothing fits.
void CNOXXmlGenerator::ReadAxisPosition(xercesc::XercesDOMParser& parser, const std::string& axisName,
                                        std::string& out)
{
    static constexpr XMLSize_t kTypeAndPosition = 2;
    for (const DOMElement* axisValue : ElementsByName(parser.getDocument(), kAxisValue)) {
        // Fewer than two child nodes cannot hold both a type and a position.
        if (axisValue->getChildNodes()->getLength() < kTypeAndPosition) continue;
        for (const DOMNode* child : ChildNodes(axisValue)) {
            if (!IsNamed(child, kAxisType) || TextContent(child) != axisName) continue;
            // Walks the children again from the start, so the position may stand before or after
            // the type. If there is none, the search goes on to later axis values.
            for (const DOMNode* candidate : ChildNodes(axisValue)) {
                if (IsNamed(candidate, kPosition)) {
                    out = TextContent(candidate);
                    return;
                }
            }
        }
    }
}

// Both attributes must fit, since a channel may have additional data of several types. A missing
// attribute fits nothing, and null means no such element.
DOMElement* CNOXXmlGenerator::SearchFrameAdditionalData(DOMDocument* document, const std::string& channelId,
                                                        const std::string& typeName)
{
    for (DOMElement* element : ElementsByName(document, "commonframe:additionalData")) {
        const xercesc::DOMNamedNodeMap* attributes = element->getAttributes();
        if (AttributeText(attributes, "channelId") == channelId && AttributeText(attributes, "xsi:type") == typeName) {
            return element;
        }
    }
    return nullptr;
}

// Appends a new element without looking for an existing one of the same channel and type.
// SearchFrameAdditionalData can find that one first where a second is not wanted.
void CNOXXmlGenerator::AddNodeAdditionalData(DOMDocument* document, const CFrameAdditionalData& entry)
{
    DOMElement* element = CreateElement(document, "commonframe:additionalData");
    SetElementAttribute(element, "xsi:type", entry.typeName);
    SetElementAttribute(element, "channelId", entry.channelId);
    // Scales are measured values: written so that they read back exactly.
    for (const double scale : entry.scales) AppendElement(document, element, "commonframe:scales", ToExactStr(scale));
    RootElement(document)->appendChild(element);
}

// Ids are compared as text, so an id written as "07" is not found for 7. Returns null when no
// region has the id.
DOMElement* CNOXXmlGenerator::SearchStimulationRoi(DOMDocument* document, int32_t id)
{
    const std::string idText = ToStr(id);
    for (DOMElement* element : ElementsByName(document, "roi:ROI")) {
        if (AttributeText(element->getAttributes(), "id") == idText) return element;
    }
    return nullptr;
}

void CNOXXmlGenerator::AddNodeStimulationRoi(DOMDocument* document, const std::pair<const int32_t, CRoiData>& entry)
{
    DOMElement* region = FirstElementNamed(document, kStimulationRegion);
    // The region must already be in the document; AddNodeFrameProperties writes it for every
    // frame, even when empty.
    VORDAL_ASSERT(region != nullptr);
    region->appendChild(AddNodeRoi(document, "roi:ROI", "roi:LSMStimulationROI", entry));
}

// Updates the object id and the name of a region in place. Its shape and other attributes are not
// touched.
void EditNodeStimulationRoi(DOMDocument* /*document*/, DOMElement* roiElement,
                            const std::pair<const int32_t, CRoiData>& entry)
{
    // The pairs hold pointers into entry, so the strings are not copied.
    for (const auto& attribute : {std::make_pair("objectId", &entry.second.objectId),
                                  std::make_pair("name", &entry.second.name)}) {
        // An attribute the element does not have is not added.
        if (roiElement->hasAttribute(C2X(attribute.first))) {
            SetElementAttribute(roiElement, attribute.first, *attribute.second);
        }
    }
}
