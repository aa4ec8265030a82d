// Region elements: "marker:regionInfo" with its shape and coordinates, the
// region type, the multipoint properties and the transmissivity.
#include <atomic>
#include <initializer_list>
#include <utility>

#include "CommonUtil/LocaleFreeNumbers.h"
#include "NOXAccessor/XmlGenerator/DomAccess.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"
#include "NOXAccessor/XmlGenerator/Roi/RectFields.h"

using vordal::xmlgen::CreateElement;
using vordal::xmlgen::RectCoordinateToInt32;
using vordal::xmlgen::RectSizeToInt32;
using vordal::xmlgen::SetElementAttribute;
using xercesc::DOMDocument;
using xercesc::DOMElement;

namespace {

// Order numbers of multipoint regions rise across every area of the
// process; areas may be saved on several threads at once.
constexpr int32_t kFirstOrderFactor = 1;
// Shared by all generator objects and not restarted per document. The atomic counter lets two
// saving threads draw numbers without a lock and still get different ones.
std::atomic<int32_t> s_nOrderFactor{kFirstOrderFactor};

constexpr char kMultiPointRoi[] = "MultiPointROI";

// Which "marker:coordinates" a region type gets from its points.
enum class Coordinates {
    RectWhenSeveral,           // the bounding rectangle, from two points on
    EachPoint,                 // one point element per point
    LineOfTwo,                 // a line, for exactly two points
    EachPointWhenMoreThanTwo,  // one point element per point, from three on
    SinglePoint,               // the point, for exactly one
    RectOfTwo,                 // the bounding rectangle, for exactly two
};

// Ties a region type text to the way its "marker:regionInfo" is written: regionType becomes the
// "xsi:type", rotation decides whether "marker:rotation" is present, and coordinates picks the
// form and the point counts that are accepted.
struct RegionRow {
    const char* roiType;
    const char* regionType;
    bool rotation;
    Coordinates coordinates;
};

// Keyed by the texts ConvertRoiTypeAndShape produces, so a type added there needs a row here to
// get its coordinates written. A type without a row, such as "CLIP", still gets a region info with
// its shape, but no "xsi:type", rotation or coordinates.
constexpr RegionRow kRegionRows[] = {
    {"RectangleROI", "marker:rectangleRegion", true, Coordinates::RectWhenSeveral},
    {"PolygonROI", "marker:polygonRegion", true, Coordinates::EachPoint},
    {"EllipseROI", "marker:ellipseRegion", true, Coordinates::RectWhenSeveral},
    {"LineROI", "marker:lineRegion", false, Coordinates::LineOfTwo},
    {"FreeLineROI", "marker:freeLineRegion", true, Coordinates::EachPointWhenMoreThanTwo},
    {"PointROI", "marker:pointRegion", false, Coordinates::SinglePoint},
    {kMultiPointRoi, "marker:pointRegion", false, Coordinates::SinglePoint},
    {"CLVGyrandoROI", "marker:ellipseRegion", false, Coordinates::RectOfTwo},
    {"CAVGyrandoROI", "marker:ellipseRegion", false, Coordinates::RectOfTwo},
    {"MappingROI", "marker:rectangleRegion", true, Coordinates::RectOfTwo},
};

// The result points into the constant table, so it stays valid for the whole run and must not be
// freed. Null means that the type has no row, which both callers accept.
const RegionRow* FindRegionRow(const std::string& roiType)
{
    for (const RegionRow& row : kRegionRows) {
        if (roiType == row.roiType) return &row;
    }
    return nullptr;
}

// Needs a non-empty list, because ToRect starts from the first point; the count check in
// AppendRegionCoordinates sees to that. Points (10,20) and (19,24) give x 10, y 20, width 10 and
// height 5, as both end pixels count. An x of -5 passes through the unsigned field and comes out
// as -5 again.
void AppendRect(DOMDocument* document, DOMElement* region, const std::vector<CPointData>& points)
{
    const CMN_RECT rect = CNOXXmlGenerator::ToRect(points);
    CNOXXmlGenerator::AppendElementRect(document, region, RectCoordinateToInt32(rect.x),
                                        RectCoordinateToInt32(rect.y), RectSizeToInt32(rect.width),
                                        RectSizeToInt32(rect.height));
}

// The elements follow the order of the list, which is what defines the outline or path. An empty
// list adds nothing.
void AppendEachPoint(DOMDocument* document, DOMElement* region, const std::vector<CPointData>& points)
{
    for (const CPointData& p : points) CNOXXmlGenerator::AppendElementPoint(document, region, p.x, p.y);
}

// Whether a region of the kind writes coordinates for n points.
bool WritesCoordinates(Coordinates kind, size_t n)
{
    switch (kind) {
    case Coordinates::RectWhenSeveral:
        return n > 1;
    // True even for no points at all; the loop in AppendEachPoint then simply writes nothing.
    case Coordinates::EachPoint:
        return true;
    case Coordinates::LineOfTwo:
    case Coordinates::RectOfTwo:
        return n == 2;
    case Coordinates::EachPointWhenMoreThanTwo:
        return n > 2;
    case Coordinates::SinglePoint:
        return n == 1;
    }
    // Reached only with a value outside the enumerators; the cases above cover each named one.
    return false;
}

void AppendRegionCoordinates(DOMDocument* document, DOMElement* region, Coordinates kind,
                             const std::vector<CPointData>& points)
{
    // This check is what permits the fixed indexes below: LineOfTwo arrives with exactly two
    // points and SinglePoint with exactly one. Without it points[0] or points[1] could lie past
    // the end of the list.
    if (!WritesCoordinates(kind, points.size())) {
        return;
    }
    switch (kind) {
    case Coordinates::RectWhenSeveral:
    case Coordinates::RectOfTwo:
        AppendRect(document, region, points);
        break;
    case Coordinates::EachPoint:
    case Coordinates::EachPointWhenMoreThanTwo:
        AppendEachPoint(document, region, points);
        break;
    case Coordinates::LineOfTwo:
        CNOXXmlGenerator::AppendElementLine(document, region, points[0].x, points[0].y, points[1].x, points[1].y);
        break;
    case Coordinates::SinglePoint:
        CNOXXmlGenerator::AppendElementPoint(document, region, points[0].x, points[0].y);
        break;
    }
}

// "marker:coordinates" with the named integer attributes, in this order.
void AppendCoordinates(DOMDocument* document, DOMElement* parent,
                       std::initializer_list<std::pair<const char*, int32_t>> attributes)
{
    DOMElement* coordinates = CreateElement(document, "marker:coordinates");
    for (const auto& [name, value] : attributes) SetElementAttribute(coordinates, name, value);
    parent->appendChild(coordinates);
}

}  // namespace

// The next multipoint region gets number 1 again. As the counter is shared, a call while other
// areas are being built makes numbers repeat.
void CNOXXmlGenerator::ResetOrderFactorForTesting() { s_nOrderFactor.store(kFirstOrderFactor); }

void CNOXXmlGenerator::AppendElementPoint(DOMDocument* document, DOMElement* parent, int32_t x, int32_t y)
{
    AppendCoordinates(document, parent, {{"x", x}, {"y", y}});
}

void CNOXXmlGenerator::AppendElementRect(DOMDocument* document, DOMElement* parent, int32_t x, int32_t y,
                                         int32_t width, int32_t height)
{
    AppendCoordinates(document, parent, {{"x", x}, {"y", y}, {"width", width}, {"height", height}});
}

void CNOXXmlGenerator::AppendElementLine(DOMDocument* document, DOMElement* parent, int32_t x1, int32_t y1,
                                         int32_t x2, int32_t y2)
{
    AppendCoordinates(document, parent, {{"x1", x1}, {"y1", y1}, {"x2", x2}, {"y2", y2}});
}

// Tells in advance whether AddNodeRoi would drop the points because their number does not suit the
// region type. It uses the same conversion, table and count rule as the writer, so the two cannot
// disagree on a listed type. A "LINE" with one point becomes "FreeLineROI", which needs more than
// two, so the result is false; with two points it becomes "LineROI" and the result is true. An
// empty list has nothing to lose and counts as kept.
bool CNOXXmlGenerator::KeepsPoints(const CRoiData& roi)
{
    std::string roiType;
    std::string shape;
    ConvertRoiTypeAndShape(roi, roiType, shape);
    const RegionRow* row = FindRegionRow(roiType);
    return roi.points.empty() || row == nullptr || WritesCoordinates(row->coordinates, roi.points.size());
}

// Builds the element without attaching it; the caller has to append the result to its parent. The
// id comes from the map key, the rest from the region data.
DOMElement* CNOXXmlGenerator::AddNodeRoi(DOMDocument* document, const std::string& elementName,
                                         const std::string& xsiType, const std::pair<const int32_t, CRoiData>& entry)
{
    const CRoiData& roi = entry.second;
    std::string roiType;
    std::string shape;
    // Both texts stay empty if no mapping row matches. The region is then written with an empty
    // type and shape and without coordinates.
    ConvertRoiTypeAndShape(roi, roiType, shape);

    DOMElement* element = CreateElement(document, elementName);
    SetElementAttribute(element, "xsi:type", xsiType);
    SetElementAttribute(element, "id", entry.first);
    SetElementAttribute(element, "name", roi.name);

    // The background region is the whole image: no region info of its own.
    if (roiType != kBackgroundRoiType) {
        SetElementAttribute(element, "objectId", roi.objectId);
        DOMElement* region = CreateElement(document, "marker:regionInfo");
        AppendElement(document, region, "marker:shape", shape);
        if (const RegionRow* row = FindRegionRow(roiType)) {
            SetElementAttribute(region, "xsi:type", row->regionType);
            // Written as a whole number, which is also how ReadNodeRoi takes it back.
            if (row->rotation) AppendElement(document, region, "marker:rotation", TruncateToInt32(roi.rotation));
            AppendRegionCoordinates(document, region, row->coordinates, roi.points);
        }
        element->appendChild(region);
        AppendElement(document, element, "marker:coordinateSystem", "XY");
    }
    // This is the converted text, not the model word in roi.type; reading maps it back through its
    // own table.
    AppendElement(document, element, "roi:roiType", roiType);

    if (roiType == kMultiPointRoi) {
        DOMElement* property = CreateElement(document, "roi:property");
        element->appendChild(property);
        SetElementAttribute(property, "xsi:type", "roi:MultipointProperty");
        // fetch_add returns the value before the increment, so the first multipoint region of the
        // process gets 1 and the next one 2.
        AppendElement(document, property, "roi:orderFactor", s_nOrderFactor.fetch_add(1));
        AppendElement(document, property, "roi:xpan", roi.xpan);
        AppendElement(document, property, "roi:ypan", roi.ypan);
        AppendElement(document, property, "roi:zoom", roi.zoom);
        AppendElement(document, property, "roi:zPosition", roi.zPosition);
    }
    // Camera regions carry no transmissivity, so the type passed in by the caller decides this and
    // not the region data.
    if (xsiType == "roi:LSMImagingROI" || xsiType == "roi:LSMStimulationROI") {
        AppendElement(document, element, "roi:transmissivity", roi.transmissivity);
    }
    return element;
}

// The device kind is asked once and applies to all regions of the area. An empty map leaves the
// parent unchanged.
void CNOXXmlGenerator::AddNodeRegion(DOMDocument* document, DOMElement* parent) const
{
    const std::string xsiType = IsCamaraDevice() ? "roi:CameraImagingROI" : "roi:LSMImagingROI";
    for (const auto& entry : imagingRoiMap) {
        parent->appendChild(AddNodeRoi(document, "commonimage:region", xsiType, entry));
    }
}
