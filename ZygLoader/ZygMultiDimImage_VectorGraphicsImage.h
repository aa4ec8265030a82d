#pragma once
// Regions of interest of a stack: what the ROI XML reader and the shape
// layout share.
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "CommonImageAccess/VectorGraphicsImage.h"

namespace zygroi {

// A region's shape type and shape; both empty: the object gives no region.
struct ShapeKind {
    std::wstring shapeType;
    std::wstring shape;
};

// The text of an element: the value of its first child node, widened; ""
// when it has none.
std::wstring TextOf(const pugi::xml_node& element);

}  // namespace zygroi

// True when any attribute of the element has exactly this name and value.
bool HasAttribute(const pugi::xml_node& element, const char* name, const char* value);

// The points read from the XML for a taken class: the count checked, then
// laid out in place (corner points of rectangles, circles and ellipses; no
// points where degenerate geometry gives no finite layout).
void ModifyShapePointsAsPerVordalRequirements(std::vector<CVectorGraphicsPoint*>& points,
                                              const std::wstring& shapeClass);
