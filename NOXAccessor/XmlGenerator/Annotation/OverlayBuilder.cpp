// The overlay-item section: text and line attributes of every overlay item,
// the top layer before the middle layer.
#include "NOXAccessor/XmlGenerator/DomAccess.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"

using vordal::xmlgen::CreateElement;
using vordal::xmlgen::SetElementAttribute;
using xercesc::DOMDocument;
using xercesc::DOMElement;

// The colour goes in at the parent's current end, so the moment of the call decides its place
// among the siblings.
void CNOXXmlGenerator::AppendElementOverlayColor(DOMDocument* document, DOMElement* parent, int32_t red,
                                                 int32_t green, int32_t blue)
{
    DOMElement* color = CreateElement(document, "overlay:color");
    SetElementAttribute(color, "red", red);
    SetElementAttribute(color, "green", green);
    SetElementAttribute(color, "blue", blue);
    parent->appendChild(color);
}

// The caller creates the layer element, whose name is the only difference between top and middle
// layer; this method attaches and fills it. Children are appended in written order: object id,
// overlay type, text attributes, line attributes.
void CNOXXmlGenerator::AddNodeOverlay(DOMDocument* document, xercesc::DOMNode* parent, DOMElement* layer,
                                      const std::string& objectId, const COverlayItemData& item)
{
    SetElementAttribute(layer, "id", item.id);
    parent->appendChild(layer);
    AppendElement(document, layer, "overlay:objectId", objectId);
    AppendElement(document, layer, "overlay:overlayType", ConvertOverlayType(item.overlayType));

    DOMElement* text = CreateElement(document, "overlay:textAttribute");
    layer->appendChild(text);
    AppendElement(document, text, "overlay:facename", item.fontName);
    AppendElement(document, text, "overlay:size", item.size);
    AppendElementOverlayColor(document, text, item.textColorR, item.textColorG, item.textColorB);
    // One element per style in list order, and none at all for an empty list.
    for (const std::string& style : item.fontStyles) AppendElement(document, text, "overlay:style", style);
    AppendElement(document, text, "overlay:fillBackground", item.fillBackground);

    // Both attribute groups have an "overlay:style" child, so a reader has to tell them apart by
    // their parent: repeated font styles under the text, a single line style here.
    DOMElement* line = CreateElement(document, "overlay:lineAttribute");
    layer->appendChild(line);
    AppendElementOverlayColor(document, line, item.lineColorR, item.lineColorG, item.lineColorB);
    AppendElement(document, line, "overlay:width", item.lineWidth);
    AppendElement(document, line, "overlay:style", item.lineStyle);
}

// The layer elements become direct children of the root, with no section element around them, so
// empty maps write nothing. An object id present in both maps gets one element in each layer.
void CNOXXmlGenerator::AddNodeOverlayTopMiddleLayer(DOMDocument* document) const
{
    // The root element must already be the document's first child.
    xercesc::DOMNode* root = document->getFirstChild();
    for (const auto& [objectId, item] : overlayTopLayerMap) {
        AddNodeOverlay(document, root, CreateElement(document, "overlay:topLayer"), objectId, item);
    }
    for (const auto& [objectId, item] : overlayMiddleLayerMap) {
        AddNodeOverlay(document, root, CreateElement(document, "overlay:middleLayer"), objectId, item);
    }
}
