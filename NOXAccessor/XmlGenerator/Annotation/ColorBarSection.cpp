// Conversion of the colour bars of a whole annotation section text.
#include <xercesc/util/XMLString.hpp>

#include <map>
#include <vector>

#include "NOXAccessor/XmlGenerator/DomAccess.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"
#include "UtilityProjects/XmlUtil/XmlText.h"
#include "UtilityProjects/XmlUtil/XmlUtil.h"

using vordal::xmlgen::IsNamed;
using xercesc::DOMNode;

namespace {

// The annotation type that marks a colour bar, compared exactly.
bool IsColorBarType(const DOMNode* typeElement)
{
    // Only the first child is examined, so a type whose text follows a comment node does not
    // count, nor does one with blanks around the word.
    const DOMNode* first = typeElement->getFirstChild();
    if (first == nullptr) return false;
    const auto kind = first->getNodeType();
    if (kind != DOMNode::TEXT_NODE && kind != DOMNode::CDATA_SECTION_NODE) return false;
    return vordal::xml::XmlChToUtf8(first->getNodeValue()) == "ColorBar";
}

}  // namespace

// The text is replaced only when a colour bar was found, and the result tells which happened.
// Width and height are those of the image the bars lie on.
bool CNOXXmlGenerator::ConvertAnnotationToScreen(int32_t width, int32_t height, std::string& xml) const
{
    return ConvertAnnotation(kColorBarToScreen, width, height, xml);
}

// The counterpart of ConvertAnnotationToScreen. Because of rounding, running one after the other
// need not restore the first values.
bool CNOXXmlGenerator::ConvertAnnotationToBar(int32_t width, int32_t height, std::string& xml) const
{
    return ConvertAnnotation(kColorBarToBar, width, height, xml);
}

// Parses the text, converts each bar inside the tree and writes the tree back. Any direction other
// than kColorBarToBar converts to screen pixels.
bool CNOXXmlGenerator::ConvertAnnotation(int32_t direction, int32_t width, int32_t height, std::string& xml) const
{
    const XmlGeneratorParser parser = GenerateXmlParser(xml);
    const bool found = ForEachColorBarRectangle(*parser, [&](const std::string&, size_t, ColorBarRectangle& bar) {
        if (direction == kColorBarToBar) {
            ConvertAnnotationColorBarCoordinatesToBar(width, height, bar.x, bar.y, bar.width, bar.height);
        } else {
            ConvertAnnotationColorBarCoordinatesToScreen(width, height, bar.x, bar.y, bar.width, bar.height);
        }
    });
    // Skipping this when nothing was found keeps the caller's text exactly as it came, without a
    // trip through the serializer.
    if (found) GetXML(*parser, xml);
    return found;
}

// Converts an edited text to bar units but keeps the stored units of bars that were not moved or
// resized. At an image width of 500, a stored width of 1234 shows as 62 pixels, and 62 pixels
// convert back to 1240, so plain conversion would make bars drift with each edit.
bool CNOXXmlGenerator::ConvertEditedAnnotationToBar(int32_t width, int32_t height, const std::string& stored,
                                                    std::string& xml) const
{
    // The stored bars by object id, in colour-bar units.
    std::map<std::string, std::vector<ColorBarRectangle>> kept;
    const XmlGeneratorParser before = GenerateXmlParser(stored);
    // This pass only collects. The visited values are written back unchanged into the tree of the
    // stored text, which is then discarded.
    ForEachColorBarRectangle(*before, [&](const std::string& objectId, size_t index, ColorBarRectangle& bar) {
        std::vector<ColorBarRectangle>& bars = kept[objectId];
        // The index restarts at 0 for each annotation, so when two share an object id, the first
        // rectangle seen at an index is kept and later ones are ignored.
        if (bars.size() == index) bars.push_back(bar);
    });
    const XmlGeneratorParser parser = GenerateXmlParser(xml);
    const bool found = ForEachColorBarRectangle(*parser, [&](const std::string& objectId, size_t index,
                                                             ColorBarRectangle& bar) {
        const auto same = kept.find(objectId);
        // A bar whose id is new, or that has more rectangles than were stored, has no counterpart
        // and falls through to the normal conversion.
        if (same != kept.end() && index < same->second.size()) {
            ColorBarRectangle shown = same->second[index];
            // Works on a copy, because the stored units are still needed if the bar proves to be
            // unchanged.
            ConvertAnnotationColorBarCoordinatesToScreen(width, height, shown.x, shown.y, shown.width, shown.height);
            if (shown == bar) {
                bar = same->second[index];  // untouched: a round trip would not give the stored units back
                return;
            }
        }
        ConvertAnnotationColorBarCoordinatesToBar(width, height, bar.x, bar.y, bar.width, bar.height);
    });
    if (found) GetXML(*parser, xml);
    return found;
}

// Runs the visitor on the rectangles of each colour-bar annotation and writes its changes into the
// parser's tree. The result is true as soon as an annotation has the type, even if it holds no
// rectangle to visit.
bool CNOXXmlGenerator::ForEachColorBarRectangle(xercesc::XercesDOMParser& parser,
                                                const ColorBarVisit& visit) const
{
    const xercesc::DOMNodeList* annotations =
        parser.getDocument()->getElementsByTagName(C2X("annotation:annotation"));
    bool found = false;
    for (XMLSize_t i = 0; i < annotations->getLength(); ++i) {
        const DOMNode* annotation = annotations->item(i);
        const xercesc::DOMNodeList* children = annotation->getChildNodes();
        for (XMLSize_t j = 0; j < children->getLength(); ++j) {
            const DOMNode* child = children->item(j);
            if (IsNamed(child, "annotation:annotationType") && IsColorBarType(child)) {
                const std::string objectId =
                    vordal::xmlgen::AttributeText(annotation->getAttributes(), "objectId").value_or("");
                VisitColorBar(objectId, children, visit);
                found = true;
                break;  // a second type element must not convert the bar again
            }
        }
    }
    return found;
}

// Scans the children from the start again, since the region may stand before the type element that
// identified the bar. The index counts on across all regions of the annotation, which lets
// ConvertEditedAnnotationToBar pair stored and edited rectangles by position.
void CNOXXmlGenerator::VisitColorBar(const std::string& objectId, const xercesc::DOMNodeList* children,
                                     const ColorBarVisit& visit) const
{
    size_t index = 0;
    for (XMLSize_t i = 0; i < children->getLength(); ++i) {
        const DOMNode* region = children->item(i);
        if (!IsNamed(region, "marker:regionInfo")) continue;
        vordal::xmlgen::ForEachChild(region, [&](DOMNode* coordinates) {
            xercesc::DOMNamedNodeMap* attributes = coordinates->getAttributes();
            if (!IsNamed(coordinates, "marker:coordinates") || attributes == nullptr) return;
            ColorBarRectangle bar{GetAttribute(attributes, "x"), GetAttribute(attributes, "y"),
                                  GetAttribute(attributes, "width"), GetAttribute(attributes, "height")};
            // The visitor changes bar in place, and the four values are then written back whether
            // or not they changed.
            visit(objectId, index++, bar);
            SetAttribute(attributes, "x", bar.x);
            SetAttribute(attributes, "y", bar.y);
            SetAttribute(attributes, "width", bar.width);
            SetAttribute(attributes, "height", bar.height);
        });
    }
}

// An absent attribute reads as 0, which for x and y is the same as the near edge.
int32_t CNOXXmlGenerator::GetAttribute(const xercesc::DOMNamedNodeMap* attributes, const std::string& name) const
{
    const auto text = vordal::xmlgen::AttributeText(attributes, name.c_str());
    return text ? ToNum(*text) : 0;
}

// Only updates an attribute that exists. One that was missing was read as 0, and its converted
// value is dropped instead of being added to the element.
void CNOXXmlGenerator::SetAttribute(xercesc::DOMNamedNodeMap* attributes, const std::string& name, int32_t value)
{
    DOMNode* attribute = attributes->getNamedItem(C2X(name));
    if (attribute != nullptr) attribute->setNodeValue(C2X(static_cast<int>(value)));
}
