// Reading the reference image back from a reference list: a "list" of
// "entry" elements naming device documents, each a "list" naming the channel
// and image-definition documents of its channels.
#include <xercesc/sax/SAXParseException.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <system_error>

#include "NOXAccessor/XmlGenerator/Channel/ChannelFields.h"
#include "NOXAccessor/XmlGenerator/Core/DomWalk.h"
#include "NOXAccessor/XmlGenerator/DomAccess.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"
#include "UtilityProjects/XmlUtil/XmlText.h"

using vordal::xmlgen::AttributeText;
using vordal::xmlgen::ChannelFieldRow;
using vordal::xmlgen::FirstElementNamed;
using vordal::xmlgen::ForEachChild;
using vordal::xmlgen::IsNamed;
using vordal::xmlgen::OrderAttribute;
using vordal::xmlgen::ReadChannelFields;
using vordal::xmlgen::ReadChannelLength;
using vordal::xmlgen::RootElement;
using xercesc::DOMDocument;
using xercesc::DOMElement;
using xercesc::DOMNode;

namespace {

constexpr char kList[] = "list";
constexpr char kEntry[] = "entry";
constexpr char kEntryName[] = "name";
constexpr char kImageDefinition[] = "base:imageDefinition";
constexpr char kIntensity[] = "INTENSITY";

// Section texts are sized in 32 bits; a named document cannot be larger.
constexpr std::streamsize kMaxDocumentBytes = std::numeric_limits<int32_t>::max();
constexpr size_t kReadChunk = 64 * 1024;

// An image-definition document, applied to the channel read before it.
constexpr ChannelFieldRow kDefinitionRows[] = {
    {"base:depth", nullptr, &CChannelData::depth},
    {"base:bitCounts", nullptr, &CChannelData::bitCount},
    {"base:colorType", &CChannelData::colorType, nullptr},
    {"base:imageType", &CChannelData::imageType, nullptr},
};

// The texts and numbers of a reference channel element. The device name is
// read from the direct children for both devices.
constexpr ChannelFieldRow kChannelRows[] = {
    {"commonphase:deviceName", &CChannelData::deviceName, nullptr},
    {"commonphase:name", &CChannelData::name, nullptr},
    {"commonphase:depth", nullptr, &CChannelData::depth},
    {"commonphase:bitCount", nullptr, &CChannelData::bitCount},
    {"commonphase:colorType", &CChannelData::colorType, nullptr},
    {"commonphase:imageType", &CChannelData::imageType, nullptr},
};

// An element channel's type is both its colour type and its image type.
constexpr ChannelFieldRow kElementChannelRows[] = {
    {"commonphase:name", &CChannelData::name, nullptr},
    {"commonphase:depth", nullptr, &CChannelData::depth},
    {"commonphase:bitCount", nullptr, &CChannelData::bitCount},
    {"commonphase:elementType", &CChannelData::colorType, nullptr},
    {"commonphase:elementType", &CChannelData::imageType, nullptr},
};

[[noreturn]] void ThrowUnreadable(const std::string& path)
{
    const std::u16string message = vordal::xml::Utf8ToXmlCh("cannot read the listed document " + path);
    const std::u16string systemId = vordal::xml::Utf8ToXmlCh(path);
    throw xercesc::SAXParseException(message.c_str(), nullptr, systemId.c_str(), 0, 0);
}

// The text of a document that a list names, up to its first zero byte (the
// accessor ends each document with one). Only a regular file is read: a
// device or a pipe could block or never end. A name that cannot be read
// fails as a parse of it would.
std::string ReadListedDocument(const std::string& path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) ThrowUnreadable(path);
    std::ifstream in(path, std::ios::binary);
    if (!in) ThrowUnreadable(path);
    std::string text;
    char chunk[kReadChunk];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        text.append(chunk, static_cast<size_t>(in.gcount()));
        if (static_cast<std::streamsize>(text.size()) > kMaxDocumentBytes) ThrowUnreadable(path);
    }
    if (in.bad()) ThrowUnreadable(path);
    text.resize(std::min(text.size(), text.find('\0')));
    return text;
}

// Calls visit(document) with the parsed document named by each "entry" of
// the first "list" of document, in order; each document is released after
// its visit. An entry without a name is passed over.
template <typename Visit>
void ForEachListedDocument(DOMDocument* document, Visit&& visit)
{
    const DOMElement* list = FirstElementNamed(document, kList);
    if (list == nullptr) return;
    ForEachChild(list, [&](const DOMNode* entry) {
        if (!IsNamed(entry, kEntry)) return;
        const std::optional<std::string> name = AttributeText(entry->getAttributes(), kEntryName);
        if (!name) return;
        const XmlGeneratorParser parser = CNOXXmlGenerator::GenerateXmlParser(ReadListedDocument(*name));
        visit(parser->getDocument());
    });
}

// The record of id in channels, numbered after the records there when the
// element has no "order".
CChannelData& ReadReferenceRecord(CChannelMap& channels, const std::string& id, const DOMNode* element)
{
    CChannelData& record = channels[id];
    if (const std::optional<int32_t> order = OrderAttribute(element)) {
        record.order = *order;
    } else {
        record.readOrder = static_cast<int32_t>(channels.size()) + 1;
    }
    return record;
}

}  // namespace

void CNOXXmlGenerator::ReadReferenceImageSize(const char* xml, int32_t length, int32_t& width,
                                              int32_t& height) const
{
    width = 0;
    height = 0;
    const XmlGeneratorParser parser = GenerateXmlParser(xml, length);
    ForEachListedDocument(parser->getDocument(), [&](DOMDocument* device) {
        ForEachListedDocument(device, [&](DOMDocument* channel) {
            const DOMElement* root = RootElement(channel);
            if (!IsNamed(root, kImageDefinition)) return;
            // The walk of a definition ends once it gave both values, so a
            // later definition overwrites an earlier one whole.
            std::optional<int32_t> widthRead;
            std::optional<int32_t> heightRead;
            ReadSizeChildren(root, "base:width", "base:height", widthRead, heightRead);
            width = widthRead.value_or(width);
            height = heightRead.value_or(height);
        });
    });
}

void CNOXXmlGenerator::ReadReferenceChannelInfo(const char* xml, int32_t length)
{
    const XmlGeneratorParser parser = GenerateXmlParser(xml, length);
    ForEachListedDocument(parser->getDocument(), [&](DOMDocument* device) {
        // An image definition belongs to the channel read last before it in
        // the same device document.
        std::string currentId;
        ForEachListedDocument(device, [&](DOMDocument* channel) {
            const DOMElement* root = RootElement(channel);
            if (IsNamed(root, kImageDefinition)) {
                ReadChannelFields(*this, root, kDefinitionRows, referenceChannelMap[currentId]);
            } else {
                ReadReferenceChannelCore(root, currentId);
            }
        });
    });
}

void CNOXXmlGenerator::ReadReferenceChannelCore(const DOMNode* channel, std::string& id)
{
    const std::optional<std::string> channelId = AttributeText(channel->getAttributes(), "id");
    if (!channelId) return;
    id = *channelId;
    CChannelData& record = ReadReferenceRecord(referenceChannelMap, id, channel);
    record.parentId.clear();
    record.imageType = kIntensity;

    ReadChannelFields(*this, channel, kChannelRows, record);
    ForEachChild(channel, [&](const DOMNode* child) {
        if (IsNamed(child, "commonphase:offset")) {
            ReadAttributeXY(child->getAttributes(), record.offsetX, record.offsetY);
        } else if (IsNamed(child, "commonphase:length")) {
            ReadChannelLength(*this, child, record);
        } else if (IsNamed(child, "commonphase:elementChannel")) {
            // One without an id is passed over; its siblings are still read.
            const std::optional<std::string> elementId = AttributeText(child->getAttributes(), "id");
            if (!elementId) return;
            CChannelData& element = ReadReferenceRecord(*record.elementChannels, *elementId, child);
            element.parentId = id;
            element.imageType = kIntensity;
            ReadChannelFields(*this, child, kElementChannelRows, element);
        }
    });
}
