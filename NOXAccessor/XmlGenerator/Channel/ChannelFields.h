#pragma once
// Child elements of channel and element-channel elements and the record
// fields they fill, shared by the channel readers and the channel moves.
#include <xercesc/dom/DOM.hpp>

#include <cstdint>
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

}  // namespace vordal::xmlgen
