// Reading one region element back into a CRoiData.
#include "CommonUtil/LocaleFreeNumbers.h"
#include "NOXAccessor/XmlGenerator/Core/DomWalk.h"
#include "NOXAccessor/XmlGenerator/DomAccess.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"

using vordal::xmlgen::AttributeText;
using vordal::xmlgen::ForEachChild;
using vordal::xmlgen::IsNamed;
using vordal::xmlgen::TextContent;
using xercesc::DOMNamedNodeMap;
using xercesc::DOMNode;

namespace {

// A stored size counts both end pixels; the far corner lies size - 1 away.
int32_t FarCornerOffset(int32_t size) { return size > 0 ? size - 1 : size; }

}  // namespace

// Returns a copy, so changes to it do not reach the map. An unknown id gives a default CRoiData,
// which a caller cannot tell from a stored region with default values.
CRoiData CNOXXmlGenerator::GetAnalysisRoi(int32_t id) const
{
    const auto found = analysisRoiMap.find(id);
    return found == analysisRoiMap.end() ? CRoiData() : found->second;
}

// Same lookup on the imaging regions; find is used because operator[] would insert an entry and is
// not available on a const map.
CRoiData CNOXXmlGenerator::GetImagingRoi(int32_t id) const
{
    const auto found = imagingRoiMap.find(id);
    return found == imagingRoiMap.end() ? CRoiData() : found->second;
}

// A missing attribute leaves its argument untouched, so callers must set both values beforehand.
void CNOXXmlGenerator::ReadAttributeXY(const DOMNamedNodeMap* attributes, int32_t& x, int32_t& y) const
{
    if (const auto text = AttributeText(attributes, "x")) x = ToNum(*text);
    if (const auto text = AttributeText(attributes, "y")) y = ToNum(*text);
}

// The attributes present decide the form: a height means a rectangle, otherwise one of x1, y1, x2
// or y2 means a line, and anything else is a point. Points are appended to the list and not
// replaced, so a polygon stored as several coordinates elements builds up over repeated calls.
void CNOXXmlGenerator::ReadNodeMarkerCoordinates(const DOMNode* node, CRoiData& roi) const
{
    const DOMNamedNodeMap* attributes = node->getAttributes();
    int32_t x = 0;
    int32_t y = 0;
    if (const auto heightText = AttributeText(attributes, "height")) {
        // A rectangle without a width is read as zero wide.
        const int32_t h = FarCornerOffset(ToNum(*heightText));
        const int32_t w = FarCornerOffset(ToNum(AttributeText(attributes, "width").value_or("0")));
        ReadAttributeXY(attributes, x, y);
        // Corners beyond the 32-bit range are clamped (sums are exact in a double).
        const auto add = [](int32_t a, int32_t b) { return TruncateToInt32(static_cast<double>(a) + b); };
        // The corners run round the rectangle, with the first edge horizontal. For x 10, y 20,
        // width 10 and height 5 the offsets are 9 and 4, giving (10,20), (19,20), (19,24) and
        // (10,24). IsRect recognises this order, and ToRect turns it back into width 10 and height
        // 5.
        roi.points.emplace_back(x, y);
        roi.points.emplace_back(add(x, w), y);
        roi.points.emplace_back(add(x, w), add(y, h));
        roi.points.emplace_back(x, add(y, h));
        return;
    }
    const auto x1 = AttributeText(attributes, "x1");
    const auto y1 = AttributeText(attributes, "y1");
    const auto x2 = AttributeText(attributes, "x2");
    const auto y2 = AttributeText(attributes, "y2");
    // One of the four is enough and the missing ones count as 0: x2 = 7 alone gives the ends (0,0)
    // and (7,0).
    if (x1 || y1 || x2 || y2) {
        // A line keeps both ends, so a line region written again stays a line.
        const auto value = [this](const std::optional<std::string>& text) { return text ? ToNum(*text) : 0; };
        roi.points.emplace_back(value(x1), value(y1));
        roi.points.emplace_back(value(x2), value(y2));
        return;
    }
    ReadAttributeXY(attributes, x, y);
    roi.points.emplace_back(x, y);
}

// Fields whose element or attribute is absent keep the defaults of CRoiData, and children with
// other names are ignored. The document argument is not used.
CRoiData CNOXXmlGenerator::ReadNodeRoi(xercesc::DOMDocument* /*document*/, const DOMNode* node) const
{
    CRoiData roi;
    const DOMNamedNodeMap* attributes = node->getAttributes();
    if (auto name = AttributeText(attributes, "name")) roi.name = std::move(*name);
    if (auto objectId = AttributeText(attributes, "objectId")) roi.objectId = std::move(*objectId);

    ForEachChild(node, [&](const DOMNode* child) {
        if (IsNamed(child, "roi:roiType")) {
            roi.type = TextContent(child);
        } else if (IsNamed(child, "marker:regionInfo")) {
            ForEachChild(child, [&](const DOMNode* part) {
                if (IsNamed(part, "marker:shape")) {
                    roi.shape = TextContent(part);
                } else if (IsNamed(part, "marker:coordinates")) {
                    // Called once per coordinates element, so the points end up in the order the
                    // walk meets them.
                    ReadNodeMarkerCoordinates(part, roi);
                } else if (IsNamed(part, "marker:rotation")) {
                    roi.rotation = ToNum(TextContent(part));
                }
            });
        } else if (IsNamed(child, "roi:transmissivity")) {
            roi.transmissivity = ToNum(TextContent(child));
        } else if (IsNamed(child, "roi:property")) {
            // The order number "roi:orderFactor" is not read back; a region written again draws a
            // new one from the counter.
            ForEachChild(child, [&](const DOMNode* property) {
                if (IsNamed(property, "roi:xpan")) {
                    roi.xpan = ToDouble(TextContent(property));
                } else if (IsNamed(property, "roi:ypan")) {
                    roi.ypan = ToDouble(TextContent(property));
                } else if (IsNamed(property, "roi:zoom")) {
                    roi.zoom = ToDouble(TextContent(property));
                } else if (IsNamed(property, "roi:zPosition")) {
                    roi.zPosition = ToDouble(TextContent(property));
                }
            });
        }
    });
    // Has to come after the walk, since type and shape hold the raw XML texts until here.
    // "LineROI" with "Line" becomes "LINE" with "LINE", the words the write mapping expects.
    ConvertRoiTypeAndShape(roi);
    return roi;
}
