#pragma once
// Annotations and the drawing attributes of overlay items.
#include <cstdint>
#include <string>
#include <vector>

#include "NOXAccessor/XmlGenerator/Model/RoiData.h"

struct CAnnotationData {
    std::string name;
    std::string shape;  // "POLYGON", "LINE" or "POINT"
    std::vector<CPointData> points;  // in image pixels
    std::string type;  // "COLOR_BAR", "SCALE", "TEXT", "GRID" or "ARROW"
    std::string text;
    CPointData textPosition;
};

struct COverlayItemData {
    std::string id;
    std::string overlayType;  // "ANNOTATION", "AUXILIARY", "UNKNOWN" or any other text
    std::string fontName;
    int32_t size = 0;
    int32_t textColorR = 0;
    int32_t textColorG = 0;
    int32_t textColorB = 0;
    std::vector<std::string> fontStyles;
    bool fillBackground = false;
    int32_t lineColorR = 0;
    int32_t lineColorG = 0;
    int32_t lineColorB = 0;
    int32_t lineWidth = 0;
    std::string lineStyle;
};
