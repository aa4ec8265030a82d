#pragma once
// Child elements of channel and element-channel elements and the record
// fields they fill, shared by the channel builders, readers and moves of
// the main and the reference image.
#include <xercesc/dom/DOM.hpp>

#include <cstdint>
#include <optional>
#include <string>

#include "NOXAccessor/XmlGenerator/Core/DomWalk.h"
#include "NOXAccessor/XmlGenerator/DomAccess.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"

namespace vordal::xmlgen {

// A child name and the field it fills: a text, or a number read with ToNum.
struct ChannelFieldRow {
    const char* element;
    std::string CChannelData::*text;
    int32_t CChannelData::*number;
};

// Fills record from the direct children of parent that a row names; a later
// child of the same name wins.
template <size_t N>
void ReadChannelFields(const CNOXXmlGenerator& generator, const xercesc::DOMNode* parent,
                       const ChannelFieldRow (&rows)[N], CChannelData& record)
{
    ForEachChild(parent, [&](const xercesc::DOMNode* child) {
        for (const ChannelFieldRow& row : rows) {
            if (!IsNamed(child, row.element)) continue;
            const std::string text = TextContent(child);
            if (row.text != nullptr) record.*row.text = text;
            if (row.number != nullptr) record.*row.number = generator.ToNum(text);
        }
    });
}

// The "order" attribute as a number (0 when it does not begin with one);
// nothing when it is absent.
std::optional<int32_t> OrderAttribute(const xercesc::DOMNode* element);

// "commonparam:x", "commonparam:y", "commonparam:z" of a "commonphase:length"
// element into the lengths of record.
void ReadChannelLength(const CNOXXmlGenerator& generator, const xercesc::DOMNode* length, CChannelData& record);

// Appends "commonphase:length" (three numbers) and "commonphase:pixelUnit"
// (three texts, each left out when empty) to channel; both always appear.
void AppendChannelLengthAndUnit(xercesc::DOMDocument* document, xercesc::DOMElement* channel,
                                const CChannelData& record);

// Appends what an acquiring device says of a channel: "commonphase:offset"
// with its "x" and "y", device name, image type, depth, bit count and
// colour type.
void AppendChannelDeviceFields(xercesc::DOMDocument* document, xercesc::DOMElement* channel,
                               const CChannelData& record);

}  // namespace vordal::xmlgen
