// Reading LUT texts: the table text alone, or every value into lutMap.
#include <optional>
#include <string>

#include "NOXAccessor/XmlGenerator/Core/DomWalk.h"
#include "NOXAccessor/XmlGenerator/Core/GeneratorText.h"
#include "NOXAccessor/XmlGenerator/DomAccess.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"

using vordal::xmlgen::FirstElementNamed;
using vordal::xmlgen::ForEachChild;
using vordal::xmlgen::IsNamed;
using vordal::xmlgen::NodeName;
using vordal::xmlgen::TextContent;
using xercesc::DOMElement;
using xercesc::DOMNode;

namespace {

struct LutParamRow {
    const char* element;
    double CLutParamData::*number;
    int32_t CLutParamData::*count;
    std::optional<double> CLutParamData::*optional;
};

// Elements without a row are ignored when read. A new display parameter therefore needs a row here
// as well as a line in AddElementLutParam, or it is lost on one of the two ways.
const LutParamRow kLutParamRows[] = {
    {"lut:intensity", &CLutParamData::intensity, nullptr, nullptr},
    {"lut:contrast", &CLutParamData::contrast, nullptr, nullptr},
    {"lut:gamma", &CLutParamData::gamma, nullptr, nullptr},
    {"lut:highlightHighResolutionPercent", nullptr, nullptr, &CLutParamData::highlightHighResolutionPercent},
    {"lut:shadowHighResolutionPercent", nullptr, nullptr, &CLutParamData::shadowHighResolutionPercent},
    {"lut:highlight", nullptr, &CLutParamData::highlight, nullptr},
    {"lut:highlightPercent", nullptr, &CLutParamData::highlightPercent, nullptr},
    {"lut:shadow", nullptr, &CLutParamData::shadow, nullptr},
    {"lut:shadowPercent", nullptr, &CLutParamData::shadowPercent, nullptr},
};

// Compares with the prefixed names of kLutPlanes, so "lut:red" is a plane and "lut:data" is not.
bool IsPlane(const DOMNode* node)
{
    for (const char* plane : kLutPlanes) {
        if (IsNamed(node, std::string(kLutElementPrefix) + plane)) return true;
    }
    return false;
}

}  // namespace

void CNOXXmlGenerator::ReadLutData(const char* xml, int32_t length, std::string& table)
{
    const XmlGeneratorParser parser = GenerateXmlParser(xml, length);
    // Without a "lut:data" element the caller's table is left as it was, so old content in it does
    // not prove a successful read.
    if (const DOMElement* data = FirstElementNamed(parser->getDocument(), "lut:data")) table = TextContent(data);
}

void CNOXXmlGenerator::ReadLutInfo(const char* xml, int32_t length, const std::string& channelId)
{
    const XmlGeneratorParser parser = GenerateXmlParser(xml, length);
    const DOMElement* root = FirstElementNamed(parser->getDocument(), "lut:LUT");
    if (root == nullptr) return;
    RecordPropertyKey("LUTInfo_lut");
    // Taken only after the root was found, so a text that is no LUT adds no entry. An existing
    // entry is updated in place: name, resolution and linear keep their values when their elements
    // are absent.
    CLutData& lut = lutMap[channelId];
    ForEachChild(root, [&](const DOMNode* child) {
        if (IsNamed(child, "lut:name")) {
            lut.name = TextContent(child);
        } else if (IsNamed(child, "lut:resolution")) {
            lut.resolution = ToNum(TextContent(child));
        } else if (IsNamed(child, "lut:linear")) {
            // Only the exact text that ToBoolStr gives for false counts as false; any other text
            // reads as true.
            lut.linear = TextContent(child) != ToBoolStr(false);
        } else if (IsPlane(child)) {
            // Each plane starts from fresh defaults and replaces the stored one as a whole, so
            // nothing from an earlier read lingers in it.
            CLutParamData values;
            ForEachChild(child, [&](const DOMNode* value) {
                for (const LutParamRow& row : kLutParamRows) {
                    if (!IsNamed(value, row.element)) continue;
                    const std::string text = TextContent(value);
                    if (row.number != nullptr) values.*row.number = ToDouble(text);
                    if (row.count != nullptr) values.*row.count = ToNum(text);
                    // The assignment sets the optional even when the value is 0, so an element
                    // that was read is written again by AddElementLutParam.
                    if (row.optional != nullptr) values.*row.optional = ToDouble(text);
                }
            });
            // The key is the full element name, such as "lut:red", not "red". AddElementLutParam
            // tries this form second, which lets a record read here be written back.
            lut.params[NodeName(child)] = values;
        }
    });
}
