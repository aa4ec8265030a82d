// Reading LUT texts: the table text alone, or every value into lutMap.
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

constexpr const char* kPlaneElements[] = {"lut:all", "lut:red", "lut:green", "lut:blue", "lut:alpha"};

struct LutParamRow {
    const char* element;
    double CLutParamData::*number;
    int32_t CLutParamData::*count;
};

const LutParamRow kLutParamRows[] = {
    {"lut:intensity", &CLutParamData::intensity, nullptr},
    {"lut:contrast", &CLutParamData::contrast, nullptr},
    {"lut:gamma", &CLutParamData::gamma, nullptr},
    {"lut:highlightHighResolutionPercent", &CLutParamData::highlightHighResolutionPercent, nullptr},
    {"lut:shadowHighResolutionPercent", &CLutParamData::shadowHighResolutionPercent, nullptr},
    {"lut:highlight", nullptr, &CLutParamData::highlight},
    {"lut:highlightPercent", nullptr, &CLutParamData::highlightPercent},
    {"lut:shadow", nullptr, &CLutParamData::shadow},
    {"lut:shadowPercent", nullptr, &CLutParamData::shadowPercent},
};

bool IsPlane(const DOMNode* node)
{
    for (const char* plane : kPlaneElements) {
        if (IsNamed(node, plane)) return true;
    }
    return false;
}

}  // namespace

void CNOXXmlGenerator::ReadLutData(const char* xml, int32_t length, std::string& table)
{
    const XmlGeneratorParser parser = GenerateXmlParser(xml, length);
    if (const DOMElement* data = FirstElementNamed(parser->getDocument(), "lut:data")) table = TextContent(data);
}

void CNOXXmlGenerator::ReadLutInfo(const char* xml, int32_t length, const std::string& channelId)
{
    const XmlGeneratorParser parser = GenerateXmlParser(xml, length);
    const DOMElement* root = FirstElementNamed(parser->getDocument(), "lut:LUT");
    if (root == nullptr) return;
    RecordPropertyKey("LUTInfo_lut");
    CLutData& lut = lutMap[channelId];
    ForEachChild(root, [&](const DOMNode* child) {
        if (IsNamed(child, "lut:name")) {
            lut.name = TextContent(child);
        } else if (IsNamed(child, "lut:resolution")) {
            lut.resolution = ToNum(TextContent(child));
        } else if (IsNamed(child, "lut:linear")) {
            lut.linear = TextContent(child) != ToBoolStr(false);
        } else if (IsPlane(child)) {
            CLutParamData values;
            ForEachChild(child, [&](const DOMNode* value) {
                for (const LutParamRow& row : kLutParamRows) {
                    if (!IsNamed(value, row.element)) continue;
                    const std::string text = TextContent(value);
                    if (row.number != nullptr) values.*row.number = ToDouble(text);
                    if (row.count != nullptr) values.*row.count = ToNum(text);
                }
            });
            lut.params[NodeName(child)] = values;
        }
    });
}
