// Conversion of the colour bars of a whole annotation section text.
#include <xercesc/util/XMLString.hpp>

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
    const DOMNode* first = typeElement->getFirstChild();
    if (first == nullptr) return false;
    const auto kind = first->getNodeType();
    if (kind != DOMNode::TEXT_NODE && kind != DOMNode::CDATA_SECTION_NODE) return false;
    return vordal::xml::XmlChToUtf8(first->getNodeValue()) == "ColorBar";
}

}  // namespace

bool CNOXXmlGenerator::ConvertAnnotationToScreen(int32_t width, int32_t height, std::string& xml) const
{
    return ConvertAnnotation(kColorBarToScreen, width, height, xml);
}

bool CNOXXmlGenerator::ConvertAnnotationToBar(int32_t width, int32_t height, std::string& xml) const
{
    return ConvertAnnotation(kColorBarToBar, width, height, xml);
}

bool CNOXXmlGenerator::ConvertAnnotation(int32_t direction, int32_t width, int32_t height, std::string& xml) const
{
    const XmlGeneratorParser parser = GenerateXmlParser(xml);
    const xercesc::DOMNodeList* annotations =
        parser->getDocument()->getElementsByTagName(C2X("annotation:annotation"));
    bool found = false;
    for (XMLSize_t i = 0; i < annotations->getLength(); ++i) {
        const xercesc::DOMNodeList* children = annotations->item(i)->getChildNodes();
        for (XMLSize_t j = 0; j < children->getLength(); ++j) {
            const DOMNode* child = children->item(j);
            if (IsNamed(child, "annotation:annotationType") && IsColorBarType(child)) {
                ConvertAnnotationColorBar(direction, width, height, children);
                found = true;
                break;  // a second type element must not convert the bar again
            }
        }
    }
    if (found) GetXML(*parser, xml);
    return found;
}

void CNOXXmlGenerator::ConvertAnnotationColorBar(int32_t direction, int32_t width, int32_t height,
                                                 const xercesc::DOMNodeList* children) const
{
    for (XMLSize_t i = 0; i < children->getLength(); ++i) {
        const DOMNode* region = children->item(i);
        if (!IsNamed(region, "marker:regionInfo")) continue;
        vordal::xmlgen::ForEachChild(region, [&](DOMNode* coordinates) {
            xercesc::DOMNamedNodeMap* attributes = coordinates->getAttributes();
            if (!IsNamed(coordinates, "marker:coordinates") || attributes == nullptr) return;
            int32_t x = GetAttribute(attributes, "x");
            int32_t y = GetAttribute(attributes, "y");
            int32_t w = GetAttribute(attributes, "width");
            int32_t h = GetAttribute(attributes, "height");
            if (direction == kColorBarToBar) {
                ConvertAnnotationColorBarCoordinatesToBar(width, height, x, y, w, h);
            } else {
                ConvertAnnotationColorBarCoordinatesToScreen(width, height, x, y, w, h);
            }
            SetAttribute(attributes, "x", x);
            SetAttribute(attributes, "y", y);
            SetAttribute(attributes, "width", w);
            SetAttribute(attributes, "height", h);
        });
    }
}

int32_t CNOXXmlGenerator::GetAttribute(const xercesc::DOMNamedNodeMap* attributes, const std::string& name) const
{
    const auto text = vordal::xmlgen::AttributeText(attributes, name.c_str());
    return text ? ToNum(*text) : 0;
}

void CNOXXmlGenerator::SetAttribute(xercesc::DOMNamedNodeMap* attributes, const std::string& name, int32_t value)
{
    DOMNode* attribute = attributes->getNamedItem(C2X(name));
    if (attribute != nullptr) attribute->setNodeValue(C2X(static_cast<int>(value)));
}
