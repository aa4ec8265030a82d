// Reading the channels of an image-properties text into imageChannelMap and
// acquisitionChannelMap.
#include "CommonUtil/LocaleFreeNumbers.h"
#include "NOXAccessor/XmlGenerator/Channel/ChannelFields.h"
#include "NOXAccessor/XmlGenerator/Core/DomWalk.h"
#include "NOXAccessor/XmlGenerator/DomAccess.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"

using vordal::xmlgen::AttributeText;
using vordal::xmlgen::ChannelFieldRow;
using vordal::xmlgen::OrderAttribute;
using vordal::xmlgen::ReadChannelLength;
using vordal::xmlgen::ReadChannelFields;
using vordal::xmlgen::FirstElementNamed;
using vordal::xmlgen::ForEachChild;
using vordal::xmlgen::IsNamed;
using vordal::xmlgen::TextContent;
using xercesc::DOMDocument;
using xercesc::DOMElement;
using xercesc::DOMNode;

namespace {

// Image type given to each channel and element channel before its children are read, so it stays
// in force only when no "commonphase:imageType" child replaces it.
constexpr char kIntensity[] = "INTENSITY";
constexpr char kChannel[] = "commonphase:channel";

// The acquisition texts of the image information and their presence keys.
struct AcquireRow {
    // Each row ties an element to the key recorded when it is met and to the member that takes its
    // text; a new acquisition text needs only another row.
    const char* element;
    const char* key;
    std::string CImageInfoData::*field;
};

const AcquireRow kAcquireRows[] = {
    {"commonimage:acquireMethod", "AcquireInfo_acquireMethod", &CImageInfoData::acquireMethod},
    {"commonimage:acquireDevice", "AcquireInfo_acquireDevice", &CImageInfoData::acquireDevice},
    {"commonimage:totalAcquireMethod", "AcquireInfo_totalAcquireMethod", &CImageInfoData::totalAcquireMethod},
    {"commonimage:totalAcquireDevice", "AcquireInfo_totalAcquireDevice", &CImageInfoData::totalAcquireDevice},
};

// "commonphase:imageDefinition" of a channel.
constexpr ChannelFieldRow kImageDefinitionRows[] = {
    {"commonphase:depth", nullptr, &CChannelData::depth},
    {"commonphase:bitCounts", nullptr, &CChannelData::bitCount},
    {"commonphase:colorType", &CChannelData::colorType, nullptr},
    {"commonphase:imageType", &CChannelData::imageType, nullptr},
};

// Children of an element channel; deeper element channels are not read.
constexpr ChannelFieldRow kElementChannelRows[] = {
    {"commonphase:name", &CChannelData::name, nullptr},
    {"commonphase:depth", nullptr, &CChannelData::depth},
    {"commonphase:bitCount", nullptr, &CChannelData::bitCount},
    {"commonphase:elementType", &CChannelData::colorType, nullptr},
    {"commonphase:imageType", &CChannelData::imageType, nullptr},
};

// Recorded together once a "commonphase:length" child is met, whichever of the three axes it
// really holds.
constexpr const char* kPixelLengthKeys[] = {"PixelLength_xLength", "PixelLength_yLength", "PixelLength_zLength"};

// The record of id in channels, with its order: the attribute's value when
// the element has one; else a record entered now is numbered after those
// already there, while a record read before keeps its number.
CChannelData& ReadRecordOrder(CChannelMap& channels, const std::string& id, const DOMNode* element)
{
    // An id already in the map keeps its record and all its fields; inserted.second tells a new
    // record from an old one.
    const auto inserted = channels.try_emplace(id);
    CChannelData& record = inserted.first->second;
    if (const std::optional<int32_t> order = OrderAttribute(element)) {
        record.order = *order;
    } else if (inserted.second) {
        // The size already counts the new record, so the first one in an empty map gets 2 and the
        // next gets 3. The number goes to readOrder, and order is not touched here.
        record.readOrder = static_cast<int32_t>(channels.size()) + 1;
    }
    return record;
}

}  // namespace

// Walks one fixed path, branch, phase, group, channel, looking only at direct children on each
// level, so a channel placed elsewhere is not visited. Only the first element named branch is
// used; without one, visit is not called. Several phases or groups are all walked, in document
// order.
template <typename Visit>
void CNOXXmlGenerator::ForEachBranchChannel(DOMDocument* document, const char* branch, Visit&& visit)
{
    const DOMElement* branchElement = FirstElementNamed(document, branch);
    if (branchElement == nullptr) return;
    ForEachChild(branchElement, [&](const DOMNode* phase) {
        if (!IsNamed(phase, "commonimage:phase")) return;
        ForEachChild(phase, [&](const DOMNode* group) {
            if (!IsNamed(group, "commonphase:group")) return;
            ForEachChild(group, [&](const DOMNode* channel) {
                if (IsNamed(channel, kChannel)) visit(channel);
            });
        });
    });
}

void CNOXXmlGenerator::ReadImageChannelInfo(const char* xml, int32_t length)
{
    // The parser owns the document, so it has to stay alive until the reading below has returned.
    const XmlGeneratorParser parser = GenerateChannelParser(xml, length);
    ReadImageChannelInfo(parser->getDocument());
}

// The order of the steps matters: the image information enters the channels first, because the
// completion at the end only fills records that are already in imageChannelMap.
void CNOXXmlGenerator::ReadImageChannelInfo(DOMDocument* document)
{
    ForEachBranchChannel(document, "commonimage:imageInfo",
                         [&](const DOMNode* channel) { ReadImageChannelInfoCore(channel); });
    if (const DOMElement* imageInfoElement = FirstElementNamed(document, "commonimage:imageInfo")) {
        ForEachChild(imageInfoElement, [&](const DOMNode* child) {
            for (const AcquireRow& row : kAcquireRows) {
                if (!IsNamed(child, row.element)) continue;
                // The key notes that the element was there, even when its text is empty.
                RecordPropertyKey(row.key);
                imageInfo.*row.field = TextContent(child);
            }
        });
    }
    CompleteChannelsFromAcquisition(document);
}

// Fills the record of one channel from its direct children, in document order, so of two children
// with the same name the later one wins. A channel without an id is left out, as the id is the key
// of the map.
void CNOXXmlGenerator::ReadImageChannelInfoCore(const DOMNode* channel)
{
    const std::optional<std::string> id = AttributeText(channel->getAttributes(), "id");
    if (!id) return;
    CChannelData& record = ReadRecordOrder(imageChannelMap, *id, channel);
    // Set before the children are read: an "imageType" inside the image definition must be able to
    // overwrite it. Reading the same id again also resets it.
    record.imageType = kIntensity;

    ForEachChild(channel, [&](const DOMNode* child) {
        if (IsNamed(child, "commonphase:elementChannel")) {
            // An element channel without an id is passed over; its siblings
            // are still read.
            const std::optional<std::string> elementId = AttributeText(child->getAttributes(), "id");
            if (!elementId) return;
            CChannelData& element = ReadRecordOrder(*record.elementChannels, *elementId, child);
            // Differs from a channel: an element channel without the attribute always ends with
            // order 0, even if an earlier read had given it another value.
            if (!OrderAttribute(child)) element.order = 0;
            // The link back to the owning channel, which is otherwise known only from the map the
            // record lies in.
            element.parentId = *id;
            element.imageType = kIntensity;
            ReadChannelFields(*this, child, kElementChannelRows, element);
        } else if (IsNamed(child, "commonphase:imageDefinition")) {
            ReadChannelFields(*this, child, kImageDefinitionRows, record);
        } else if (IsNamed(child, "commonphase:name")) {
            record.name = TextContent(child);
        } else if (IsNamed(child, "commonphase:compression")) {
            record.compression = Utf8ToUtf16(TextContent(child));
        } else if (IsNamed(child, "commonphase:length")) {
            for (const char* key : kPixelLengthKeys) RecordPropertyKey(key);
            ReadChannelLength(*this, child, record);
        }
    });
}

// Fills gaps in channels already read from the image information. An acquisition channel whose id
// is not a top-level key of imageChannelMap is ignored, so this never adds a record, and element
// channels are not looked up.
void CNOXXmlGenerator::CompleteChannelsFromAcquisition(DOMDocument* document)
{
    ForEachBranchChannel(document, "commonimage:acquisition", [&](const DOMNode* channel) {
        const std::optional<std::string> id = AttributeText(channel->getAttributes(), "id");
        if (!id) return;
        const auto found = imageChannelMap.find(*id);
        if (found == imageChannelMap.end()) return;
        CChannelData& record = found->second;
        // Order 0 counts as not given. With order 0 and an acquisition attribute of "3" the record
        // gets 3; a record with order 2 keeps 2, whatever the acquisition says.
        if (record.order == 0) record.order = OrderAttribute(channel).value_or(0);
        ForEachChild(channel, [&](const DOMNode* child) {
            if (IsNamed(child, "commonphase:deviceName")) record.deviceName = TextContent(child);
        });
    });
}

// Takes only ids and orders from the acquisition branch and puts them in acquisitionChannelMap;
// imageChannelMap is not touched.
void CNOXXmlGenerator::ReadAcquisitionChannelInfo(const char* xml, int32_t length)
{
    const XmlGeneratorParser parser = GenerateXmlParser(xml, length);
    ForEachBranchChannel(parser->getDocument(), "commonimage:acquisition", [&](const DOMNode* channel) {
        const std::optional<std::string> id = AttributeText(channel->getAttributes(), "id");
        // Adds the record when the id is new. For a known id the other fields stay, but the order
        // is replaced, by 0 when the attribute is absent.
        if (id) acquisitionChannelMap[*id].order = OrderAttribute(channel).value_or(0);
    });
}
