// Read-write edits of the channels of a stored image-properties text: a new
// channel, and moves between channel and element channel.
#include "CommonUtil/Logging.h"
#include "NOXAccessor/XmlGenerator/Channel/ChannelFields.h"
#include "NOXAccessor/XmlGenerator/Core/DomWalk.h"
#include "NOXAccessor/XmlGenerator/DomAccess.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"

using vordal::xmlgen::AttributeText;
using vordal::xmlgen::ChannelFieldRow;
using vordal::xmlgen::ReadChannelFields;
using vordal::xmlgen::ForEachChild;
using vordal::xmlgen::IsNamed;
using xercesc::DOMDocument;
using xercesc::DOMElement;
using xercesc::DOMNode;

namespace {

// One blank: the element is written although it says nothing.
constexpr char kBlank[] = " ";
// CreateChannel uses this one unit for x, y and z.
constexpr char kMicroMeter[] = "MICRO_METER";

// What a move keeps of a channel or element channel.
constexpr ChannelFieldRow kMovedChannelRows[] = {
    {"commonphase:name", &CChannelData::name, nullptr},
    {"commonphase:depth", nullptr, &CChannelData::depth},
    {"commonphase:bitCount", nullptr, &CChannelData::bitCount},
};
// Inside an imageDefinition the bit count is called "bitCounts", while directly under a channel it
// is "bitCount". Two tables are needed so that both spellings reach the same field.
constexpr ChannelFieldRow kMovedDefinitionRows[] = {
    {"commonphase:depth", nullptr, &CChannelData::depth},
    {"commonphase:bitCounts", nullptr, &CChannelData::bitCount},
};

// True when node is ancestor or node itself.
bool IsSelfOrDescendant(const DOMNode* node, const DOMNode* ancestor)
{
    // Starts at the node itself and climbs to the document, whose parent is null, so a node counts
    // as lying inside itself.
    for (; node != nullptr; node = node->getParentNode()) {
        if (node == ancestor) return true;
    }
    return false;
}

// removeChild only detaches the node; release then frees it with its subtree. Pointers into it are
// invalid afterwards, and the node must have a parent.
void Remove(DOMNode* node) { node->getParentNode()->removeChild(node)->release(); }

}  // namespace

// Adds a channel with placeholder values to the text in xml. An elementChannelId is not supported
// and must be empty. The string changes only in the final GetXML.
void CNOXXmlGenerator::CreateChannel(bool isImageInfo, const std::string& id, const std::string& elementChannelId,
                                     std::string& xml) const
{
    VORDAL_ASSERT(elementChannelId.empty());
    const XmlGeneratorParser parser = GenerateXmlParser(xml);
    DOMDocument* document = parser->getDocument();
    DOMNode* group = SearchInsertChannel(document, isImageInfo, "", "", "");

    // Fields not set below keep the defaults of CChannelData, among them an element channel map
    // without entries to write.
    CChannelData record;
    record.colorType = "GlayScale";
    record.deviceName = kBlank;
    record.pixelUnitX = kMicroMeter;
    record.pixelUnitY = kMicroMeter;
    record.pixelUnitZ = kMicroMeter;
    record.imageType = "INTENSITY";
    record.laserDataId = kBlank;
    record.name = kBlank;
    record.order = 1;
    AddNodeChannel(document, group, isImageInfo, id, record);
    GetXML(*parser, xml);
}

// An empty parentId turns the element channel id into a channel of its own; otherwise the channel
// id becomes an element channel of parentId. The work is done on the parsed tree, and xml is
// rewritten at the end.
void CNOXXmlGenerator::EditChannelStructure(const std::string& id, const std::string& parentId,
                                            std::string& xml) const
{
    const XmlGeneratorParser parser = GenerateXmlParser(xml);
    DOMDocument* document = parser->getDocument();
    if (parentId.empty()) {
        DOMElement* elementChannel = SearchElementChannel(document, true, id);
        // Nothing to move: xml keeps its exact text, since GetXML is not reached.
        if (elementChannel == nullptr) return;
        // The record and the parent must be taken before Remove, which frees the element they are
        // read from.
        const CChannelData record = ReadNodeChannel(elementChannel);
        const DOMNode* parent = elementChannel->getParentNode();
        const bool inImageInfo = IsParentNode(parent, "commonimage:imageInfo");
        Remove(elementChannel);
        AddNodeChannel(document, SearchInsertChannel(document, inImageInfo, "", "", ""), true, id, record);
    } else {
        // The two branches are edited independently, so a channel missing from one of them does
        // not stop the move in the other.
        ToElementChannel(document, true, id, parentId);
        ToElementChannel(document, false, id, parentId);
    }
    GetXML(*parser, xml);
}

void CNOXXmlGenerator::ToElementChannel(DOMDocument* document, bool isImageInfo, const std::string& id,
                                        const std::string& parentId) const
{
    DOMElement* channel = SearchChannel(document, isImageInfo, id);
    if (channel == nullptr) return;
    // The parent is looked up while the channel still stands: a parent that
    // is missing, is the channel itself or lies inside it would lose the
    // channel, so the branch then stays as it is.
    DOMNode* target = SearchInsertChannel(document, isImageInfo, "", "", parentId);
    if (target == nullptr || IsSelfOrDescendant(target, channel)) return;

    CChannelMap moved;
    // Copied out first, because the source element no longer exists after Remove.
    moved.emplace(id, ReadNodeChannel(channel));
    Remove(channel);
    // Looked up after the removal, so the insertion point cannot be the node just freed.
    DOMNode* before = SearchInsertElementChannel(target);
    AddNodeElementChannel(document, static_cast<DOMElement*>(target), moved, before);
}

// Collects what a move carries over: order, name, depth and bit count. Other fields stay at their
// defaults, and nested element channels are not read into the record.
CChannelData CNOXXmlGenerator::ReadNodeChannel(const DOMNode* node) const
{
    CChannelData record;
    // No row of the two tables fills colorType, so this blank is what the moved channel is written
    // with. The blank name stands only if no name is read.
    record.colorType = kBlank;
    record.name = kBlank;
    if (const std::optional<std::string> order = AttributeText(node->getAttributes(), "order")) {
        record.order = ToNum(*order);
    }
    ReadChannelFields(*this, node, kMovedChannelRows, record);
    ForEachChild(node, [&](const DOMNode* child) {
        // Depth and bit count can sit in this nested element instead of directly under the node,
        // so it is read with its own rows after the direct children.
        if (IsNamed(child, "commonphase:imageDefinition")) ReadChannelFields(*this, child, kMovedDefinitionRows, record);
    });
    return record;
}
