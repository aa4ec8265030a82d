/*
 * Converts the parts of a channel that are shared by its readers and writers between CChannelData
 * and DOM elements. Writing builds an element with its children and then appends it to the
 * channel, so the order of the calls is the order in the document. Reading goes the other way and
 * overwrites only the values found in the element. Both directions of the length use one table of
 * child names, which keeps them in step.
 */
#include "NOXAccessor/XmlGenerator/Channel/ChannelFields.h"

#include "CommonUtil/LocaleFreeNumbers.h"

using xercesc::DOMDocument;
using xercesc::DOMElement;
using xercesc::DOMNode;

namespace vordal::xmlgen {

namespace {

// Appends <name> holding the three children with the three values.
template <typename T>
void AppendTriple(DOMDocument* document, DOMElement* parent, const char* name, const char* const (&children)[3],
                  const T& x, const T& y, const T& z)
{
    // Takes the children array by reference to exactly three entries, so a table of another size
    // does not compile. T is deduced once from x, y and z, so they must share a type.
    DOMElement* element = CreateElement(document, name);
    CNOXXmlGenerator::AppendElement(document, element, children[0], x);
    CNOXXmlGenerator::AppendElement(document, element, children[1], y);
    CNOXXmlGenerator::AppendElement(document, element, children[2], z);
    parent->appendChild(element);
}

// The position is the axis: 0 is x, 1 is y, 2 is z. ReadChannelLength relies on it to pair names
// with fields.
constexpr const char* kLengthChildren[3] = {"commonparam:x", "commonparam:y", "commonparam:z"};
// The unit children use the commonphase prefix, the length children commonparam, so the tables
// cannot be merged.
constexpr const char* kPixelUnitChildren[3] = {"commonphase:x", "commonphase:y", "commonphase:z"};

}  // namespace

// An empty result means that the attribute is missing, which lets a caller tell it from an order
// of 0.
std::optional<int32_t> OrderAttribute(const DOMNode* element)
{
    const std::optional<std::string> order = AttributeText(element->getAttributes(), "order");
    if (!order) return std::nullopt;
    return ParseLeadingInt32(*order);
}

void ReadChannelLength(const CNOXXmlGenerator& generator, const DOMNode* length, CChannelData& record)
{
    // Must follow the order of kLengthChildren, since one index is used for both.
    double CChannelData::*const fields[3] = {&CChannelData::lengthX, &CChannelData::lengthY, &CChannelData::lengthZ};
    ForEachChild(length, [&](const DOMNode* value) {
        for (size_t axis = 0; axis < 3; ++axis) {
            // An axis without an element keeps the value already in record.
            if (IsNamed(value, kLengthChildren[axis])) record.*fields[axis] = generator.ToDouble(TextContent(value));
        }
    });
}

void AppendChannelLengthAndUnit(DOMDocument* document, DOMElement* channel, const CChannelData& record)
{
    AppendTriple(document, channel, "commonphase:length", kLengthChildren, record.lengthX, record.lengthY,
                 record.lengthZ);
    AppendTriple(document, channel, "commonphase:pixelUnit", kPixelUnitChildren, record.pixelUnitX,
                 record.pixelUnitY, record.pixelUnitZ);
}

void AppendChannelDeviceFields(DOMDocument* document, DOMElement* channel, const CChannelData& record)
{
    // The offset holds its values as attributes, while the fields after it become child elements
    // of the channel.
    DOMElement* offset = CreateElement(document, "commonphase:offset");
    SetElementAttribute(offset, "x", record.offsetX);
    SetElementAttribute(offset, "y", record.offsetY);
    channel->appendChild(offset);
    CNOXXmlGenerator::AppendElement(document, channel, "commonphase:deviceName", record.deviceName);
    CNOXXmlGenerator::AppendElement(document, channel, "commonphase:imageType", record.imageType);
    CNOXXmlGenerator::AppendElement(document, channel, "commonphase:depth", record.depth);
    CNOXXmlGenerator::AppendElement(document, channel, "commonphase:bitCount", record.bitCount);
    CNOXXmlGenerator::AppendElement(document, channel, "commonphase:colorType", record.colorType);
}

}  // namespace vordal::xmlgen
