// Model type and shape words of regions against the texts of the XML.
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"


namespace {

// One row of the write mapping; a null text is left unassigned. Rows are
// tried in order; the first whose type and shape match (a null shape
// matches any) and whose point condition holds decides.
enum class PointRule { Any, RectangleCorners, NotRectangleCorners, TwoPoints, NotTwoPoints };

// The first three fields are the conditions and the last two the results. Here type and shape are
// model words, while roiType and shapeText are XML texts.
struct RoiWriteRow {
    const char* type;
    const char* shape;
    PointRule rule;
    const char* roiType;
    const char* shapeText;
};

// Order matters for "CLIP": its row without a shape matches any clip region and must stay behind
// the specific ones, or it would take polygons and ellipses too. A "CLIP" "POLYGON" with two
// points becomes "RectangleROI", one with five points "PolygonROI".
constexpr RoiWriteRow kRoiWriteRows[] = {
    {"CLIP", "POLYGON", PointRule::RectangleCorners, "RectangleROI", "Rectangle"},
    {"CLIP", "POLYGON", PointRule::NotRectangleCorners, "PolygonROI", "Polygon"},
    {"CLIP", "ELLIPSE", PointRule::Any, "EllipseROI", "Ellipse"},
    {"CLIP", nullptr, PointRule::Any, "CLIP", nullptr},
    {"LINE", "LINE", PointRule::TwoPoints, "LineROI", "Line"},
    {"LINE", "LINE", PointRule::NotTwoPoints, "FreeLineROI", "Free Line"},
    {"POINT", "POINT", PointRule::Any, "PointROI", "Point"},
    {"CLV_GYRANDO", "ELLIPSE", PointRule::Any, "CLVGyrandoROI", "Ellipse"},
    {"CAV_GYRANDO", "ELLIPSE", PointRule::Any, "CAVGyrandoROI", "Ellipse"},
    {"MULTI_POINT", "POINT", PointRule::Any, "MultiPointROI", "MultiPoint"},
    {"MAPPING", "POLYGON", PointRule::Any, "MappingROI", "Rectangle"},
    {"BackgroundROI", nullptr, PointRule::Any, "BackgroundROI", "Rectangle"},
};

struct TextPair {
    const char* from;
    const char* to;
};

// Several XML types fold into one model word, so the exact type is not kept; on writing it is
// chosen anew from shape and points. "PolylineROI" is read as "LINE" and written as "LineROI" or
// "FreeLineROI" depending on the point count. "BackgroundROI" has no row because both sides use
// the same word.
constexpr TextPair kRoiTypeReadRows[] = {
    {"RectangleROI", "CLIP"},  {"EllipseROI", "CLIP"},      {"PolygonROI", "CLIP"},
    {"FreeRegionROI", "CLIP"}, {"LineROI", "LINE"},         {"FreeLineROI", "LINE"},
    {"PolylineROI", "LINE"},   {"PointROI", "POINT"},       {"CLVGyrandoROI", "CLV_GYRANDO"},
    {"CAVGyrandoROI", "CAV_GYRANDO"}, {"MultiPointROI", "MULTI_POINT"}, {"MappingROI", "MAPPING"},
};

// "Free Line" is the text the writer gives a free line, so a region read
// back keeps its model shape.
constexpr TextPair kRoiShapeReadRows[] = {
    {"FreeRegion", "POLYGON"}, {"Polygon", "POLYGON"}, {"Rectangle", "POLYGON"},
    {"Ellipse", "ELLIPSE"},    {"Line", "LINE"},       {"FreeLine", "LINE"},
    {"Free Line", "LINE"},     {"Polyline", "LINE"},   {"Point", "POINT"},
    {"MultiPoint", "POINT"},
};

constexpr size_t kLinePointCount = 2;
constexpr size_t kDiagonalPointCount = 2;
constexpr size_t kCornerPointCount = 4;

bool RuleHolds(PointRule rule, const std::vector<CPointData>& points)
{
    // Two points count as opposite corners without asking IsRect, which would refuse a pair
    // sharing an x or a y. Four points must pass its test.
    const bool rectangle = points.size() == kDiagonalPointCount ||
                           (points.size() == kCornerPointCount && CNOXXmlGenerator::IsRect(points));
    switch (rule) {
    case PointRule::Any: return true;
    case PointRule::RectangleCorners: return rectangle;
    // The exact opposite of the rule above, so one of the two polygon rows holds for any list; an
    // empty one is a polygon.
    case PointRule::NotRectangleCorners: return !rectangle;
    case PointRule::TwoPoints: return points.size() == kLinePointCount;
    case PointRule::NotTwoPoints: return points.size() != kLinePointCount;
    }
    return false;
}

// Text without a row stays as it is. The size N is deduced from the array, so tables can grow
// without a count to maintain.
template <size_t N>
void MapInPlace(const TextPair (&rows)[N], std::string& text)
{
    for (const TextPair& row : rows) {
        if (text == row.from) {
            text = row.to;
            return;
        }
    }
}

}  // namespace

// Assigns nothing when no row matches or the row has a null text, so the outputs keep what the
// caller put in; callers here pass fresh empty strings.
void CNOXXmlGenerator::ConvertRoiTypeAndShape(const CRoiData& roi, std::string& roiType, std::string& shape)
{
    for (const RoiWriteRow& row : kRoiWriteRows) {
        if (roi.type != row.type) continue;
        if (row.shape != nullptr && roi.shape != row.shape) continue;
        if (!RuleHolds(row.rule, roi.points)) continue;
        if (row.roiType != nullptr) roiType = row.roiType;
        if (row.shapeText != nullptr) shape = row.shapeText;
        return;
    }
}

// The reverse direction, overwriting the region's own words. Type and shape are looked up
// independently of each other and of the points.
void CNOXXmlGenerator::ConvertRoiTypeAndShape(CRoiData& roi)
{
    MapInPlace(kRoiTypeReadRows, roi.type);
    MapInPlace(kRoiShapeReadRows, roi.shape);
}
