#pragma once
// Encoders of the section bodies of a metainfo block. Every text is stored
// with an int32 byte count in front and no terminating NUL.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vordal::nox {

// One entry of a frames-contained-in-file-unit list.
struct UnitRange {
    int32_t unit = 0;
    std::string firstFrameKey;
    std::string lastFrameKey;
};

// One channel item of a reference list: channel XML and image-definition XML.
struct ReferenceItem {
    std::string channelXml;
    std::string imageDefinitionXml;
};

struct ReferenceGroup {
    std::string name;  // "LSM" or "CAMERA" as the accessor writes it
    std::vector<ReferenceItem> items;
};

// int32 n, n bytes.
void AppendSizedText(std::string& out, std::string_view text);

// XML body: int32 n, n bytes of XML.
std::string XmlBody(std::string_view xml);
// LUT list: int32 count; per item the channel id and the LUT XML, each sized.
std::string LutListBody(const std::vector<std::pair<std::string, std::string>>& idAndXml);
// Name/value list: int32 count; per entry the sized name and an int32 value.
std::string NameValueListBody(const std::vector<std::pair<std::string, int32_t>>& entries);
// Unit range list: int32 count; per entry int32 unit, sized first key, sized last key.
std::string UnitRangeListBody(const std::vector<UnitRange>& entries);
// Reference list: int32 group count; per group sized name, int32 item count, items.
std::string ReferenceListBody(const std::vector<ReferenceGroup>& groups);

}  // namespace vordal::nox
