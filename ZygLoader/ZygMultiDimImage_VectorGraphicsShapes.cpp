// Shape classes of regions of interest: which are taken and as what, how
// many points each must have in the ROI XML, and how the stored points or
// the geometry fields of a tag tree become the region's points.
#include <cmath>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "CommonUtil/Logging.h"
#include "CommonUtil/PluginOnly/Containers.h"
#include "CommonUtil/PluginOnly/PluginHelpers.h"
#include "ZygLoader/Schema/ShapeSchema.h"
#include "ZygLoader/ZygMultiDimImage.h"
#include "ZygLoader/ZygMultiDimImage_VectorGraphicsImage.h"

namespace {

using Point = CVectorGraphicsPoint;
using Points = std::vector<CVectorGraphicsPoint*>;

// How the points read from the XML are laid out.
enum class XmlLayout { AsStored, TwoPointRectangle, RotatedRectangle, RotatedEllipse, TwoPointCircle, ThreePointCircle,
                       TwoCircleCentres };
// Where a tag tree keeps the points.
enum class TagTreeSource { Rectangle, Circle, Ellipse, SinglePoint, PointList, None };

// One row drives both readers: type and shape serve both, the point count and layout only the XML,
// and the source only the tag tree. The tag tree reader does not check the count.
struct ShapeClassRule {
    const wchar_t* shapeClass;
    const wchar_t* shapeType;
    const wchar_t* shape;
    // The XML must hold exactly this many points, or at least this many.
    size_t points;
    bool atLeast;
    XmlLayout layout;
    TagTreeSource source;
};

// The first three are shape types, and the last two are shapes only; LINE and POINT serve as both.
// In the table, CLIP goes with the closed shapes POLYGON and ELLIPSE.
constexpr const wchar_t* kClip = L"CLIP";
constexpr const wchar_t* kLine = L"LINE";
constexpr const wchar_t* kPoint = L"POINT";
constexpr const wchar_t* kPolygon = L"POLYGON";
constexpr const wchar_t* kEllipse = L"ELLIPSE";

// Class names are matched exactly and the first match wins. A class that is also in RoisToIgnore
// is ignored, as that set is asked first. A layout other than AsStored reads fixed indices, so the
// row's count must cover them. With the source None, a class such as kq.magicwand.meas has points
// when read from XML but none when read from a tag tree.
constexpr ShapeClassRule kTakenClasses[] = {
    {L"kq.twopoint.rectangle", kClip, kPolygon, 2, false, XmlLayout::TwoPointRectangle, TagTreeSource::Rectangle},
    {L"kq.rotrectangle", kClip, kPolygon, 3, false, XmlLayout::RotatedRectangle, TagTreeSource::Rectangle},
    {L"kq.rotellipses", kClip, kEllipse, 3, false, XmlLayout::RotatedEllipse, TagTreeSource::Ellipse},
    {L"kq.circle.twopoint.meas", kClip, kEllipse, 2, false, XmlLayout::TwoPointCircle, TagTreeSource::Circle},
    {L"kq.circle.threepoint", kClip, kEllipse, 3, false, XmlLayout::ThreePointCircle, TagTreeSource::Circle},
    {L"kq.polygon.meas", kClip, kPolygon, 3, true, XmlLayout::AsStored, TagTreeSource::PointList},
    {L"kq.line.meas", kLine, kLine, 2, false, XmlLayout::AsStored, TagTreeSource::PointList},
    {L"kq.dot.meas", kPoint, kPoint, 1, false, XmlLayout::AsStored, TagTreeSource::SinglePoint},
    {L"kq.polyline.meas", kLine, kLine, 2, true, XmlLayout::AsStored, TagTreeSource::PointList},
    {L"kq.freeline.meas", kLine, kLine, 1, true, XmlLayout::AsStored, TagTreeSource::PointList},
    {L"kq.interpoly.meas", kClip, kPolygon, 3, true, XmlLayout::AsStored, TagTreeSource::None},
    {L"kq.freepoly.meas", kClip, kPolygon, 3, true, XmlLayout::AsStored, TagTreeSource::PointList},
    {L"kq.magicwand.meas", kClip, kPolygon, 3, true, XmlLayout::AsStored, TagTreeSource::None},
    {L"kq.origin", kPoint, kPoint, 1, false, XmlLayout::AsStored, TagTreeSource::None},
    {L"kq.perpdist", kLine, kLine, 3, false, XmlLayout::AsStored, TagTreeSource::None},
    {L"kq.circle.threepoint.two", kLine, kLine, 6, false, XmlLayout::TwoCircleCentres, TagTreeSource::None},
};

std::unordered_set<std::wstring> RoisToIgnoreInit()
{
    // These classes give no region, the same as a class found nowhere. The difference is in the
    // log: a note that the skip is intended instead of a warning about an unexpected class.
    return {L"kq.angle.threepoint.meas", L"kq.angle.fourpoint.meas", L"kq.angle.ruler.meas", L"kq.throatthickness",
            L"kq.multipointsonline",     L"kq.multicircle2p",        L"kq.multicircle3p",    L"kq.3dline.meas",
            L"kq.righttriangle.meas",    L"kq.multiperpdist",        L"kq.asymmetrydist"};
}

// Filled when the library is loaded, read-only afterwards.
const std::unordered_set<std::wstring> RoisToIgnore = RoisToIgnoreInit();

// The result points into the constant table, so it stays valid and is not to be freed. Null means
// that the class has no row, which includes the ignored ones.
const ShapeClassRule* RuleOf(const std::wstring& shapeClass)
{
    for (const ShapeClassRule& rule : kTakenClasses) {
        if (shapeClass == rule.shapeClass) {
            return &rule;
        }
    }
    return nullptr;
}

void LogIgnored(const std::wstring& shapeClass)
{
    VLOG("Note: intentionally ignoring the specific ROI '%s'", A(shapeClass).c_str());
}

// Appends a new point; the list owns it.
void Append(Points& points, std::unique_ptr<Point> point)
{
    // Making room is the step that can throw, and it runs while the smart pointer still owns the
    // point. The push_back after it needs no memory, so the released pointer is sure to reach the
    // list.
    points.reserve(points.size() + 1);
    points.push_back(point.release());
}

// A point field of a tag tree: x and y, its first two values.
std::unique_ptr<Point> PointOf(const CArrayStartAndSize<double>* field)
{
    // This check makes a field mandatory for every caller that passes it straight on: an absent
    // field or one with fewer than two values fails here. Further values are not read.
    VORDAL_ASSERT(field != nullptr && field->Arr != nullptr && field->Size >= 2);
    return std::make_unique<Point>(field->Arr[0], field->Arr[1]);
}

// The rectangle enclosing the ellipse of centre c and axis ends a and b,
// corners c - u + v, c + u + v, c + u - v, c - u - v (u = a - c, v = b - c).
void AppendEllipseLayout(const Point& c, const Point& a, const Point& b, Points& points)
{
    // Starts from k = c + u + v, the corner opposite the centre in the rectangle over the two half
    // axes. With c (10, 10), a (14, 10) and b (10, 13), k is (14, 13).
    const std::unique_ptr<Point> k(Calc4thCoordOf3PtRect(a, c, b));
    // The axis ends are the midpoints of the two sides that meet at k, so mirroring k at b and at
    // a gives the neighbouring corners. In the example p is (6, 13), q is (14, 7) and the last
    // corner r is (6, 7).
    std::unique_ptr<Point> p(CalcP2FromP1AndMidpoint(*k, b));
    std::unique_ptr<Point> q(CalcP2FromP1AndMidpoint(*k, a));
    std::unique_ptr<Point> r(Calc4thCoordOf3PtRect(*p, *k, *q));
    // The order p, k, q, r walks round the rectangle. All four are computed before the first is
    // moved into the list, because r needs p and q.
    Append(points, std::move(p));
    Append(points, std::make_unique<Point>(*k));
    Append(points, std::move(q));
    Append(points, std::move(r));
}

// The corners of a rotated rectangle from a corner and its sides' far ends.
void AppendRotatedRectangle(const Point& corner, const Point& first, const Point& second, Points& points)
{
    // The computed corner lies opposite the given one and goes between the two side ends, so that
    // the list follows the outline: corner (0, 0) with ends (4, 0) and (0, 2) gives (0, 0), (4,
    // 0), (4, 2), (0, 2).
    Append(points, std::make_unique<Point>(corner));
    Append(points, std::make_unique<Point>(first));
    Append(points, std::unique_ptr<Point>(Calc4thCoordOf3PtRect(first, corner, second)));
    Append(points, std::make_unique<Point>(second));
}

// The points of a class read from the XML, laid out anew into `laid`.
void LayOut(XmlLayout layout, const Points& in, Points& laid)
{
    // The fixed indices below rely on the caller having checked the point count against the
    // class's row. AsStored builds nothing, as the caller returns before it gets here.
    switch (layout) {
    case XmlLayout::AsStored:
        break;
    case XmlLayout::TwoPointRectangle:
        // The two points are opposite corners: (2, 3) and (8, 7) give (2, 3), (8, 3), (8, 7), (2,
        // 7).
        Append(laid, std::make_unique<Point>(*in[0]));
        Append(laid, std::make_unique<Point>(in[1]->X(), in[0]->Y()));
        Append(laid, std::make_unique<Point>(*in[1]));
        Append(laid, std::make_unique<Point>(in[0]->X(), in[1]->Y()));
        break;
    case XmlLayout::RotatedRectangle:
        AppendRotatedRectangle(*in[0], *in[1], *in[2], laid);
        break;
    case XmlLayout::RotatedEllipse:
        AppendEllipseLayout(*in[0], *in[1], *in[2], laid);
        break;
    case XmlLayout::TwoPointCircle:
        // The helper gets copies, as the points in the input list still belong to that list. The
        // first point takes the place where GetCirclePoints passes the centre, the second that of
        // the point on the circle.
        GetEnclosingRectCoordsFor2ptCircle(new Point(*in[0]), new Point(*in[1]), laid);
        break;
    case XmlLayout::ThreePointCircle:
        GetEnclosingRectCoordsFor3ptCircle(new Point(*in[0]), new Point(*in[1]), new Point(*in[2]), laid);
        break;
    case XmlLayout::TwoCircleCentres:
        // Points 0 to 2 lie on one circle and 3 to 5 on the other; the region becomes the line
        // between the two centres. For example, (0, 0), (4, 0) and (0, 4) lie on a circle round
        // (2, 2).
        Append(laid, std::unique_ptr<Point>(GetCenterOfCircleFor3ptCircle(*in[0], *in[1], *in[2])));
        Append(laid, std::unique_ptr<Point>(GetCenterOfCircleFor3ptCircle(*in[3], *in[4], *in[5])));
        break;
    }
}

// Both Ignored and Unknown mean no region; they are kept apart so that the callers can log them
// differently.
enum class ClassVerdict { Taken, Ignored, Unknown };

ClassVerdict ClassifyShapeClass(const std::wstring& shapeClass, zygroi::ShapeKind& kind)
{
    // The reset matters for the two early returns: a kind with both strings empty is what tells
    // the readers to skip the object.
    kind = zygroi::ShapeKind{};
    if (RoisToIgnore.count(shapeClass) != 0) {
        return ClassVerdict::Ignored;
    }
    const ShapeClassRule* rule = RuleOf(shapeClass);
    if (rule == nullptr) {
        return ClassVerdict::Unknown;
    }
    kind.shapeType = rule->shapeType;
    kind.shape = rule->shape;
    return ClassVerdict::Taken;
}

// Computed corners that are not finite (degenerate geometry) are all
// dropped: the region keeps its shape without points.
void DropPointsThatAreNotFinite(const std::wstring& shapeClass, Points& points)
{
    // A single bad coordinate drops the whole list, since a partial outline would be another
    // shape. Three points on one line, for instance, have no circle through them. An empty list
    // passes unchanged.
    for (const Point* point : points) {
        if (!std::isfinite(point->X()) || !std::isfinite(point->Y())) {
            VLOG("Warning: the points of the '%s' region are degenerate (no finite layout); the region has no points.",
                 A(shapeClass).c_str());
            // This empties the list being iterated, so the function must return at once.
            DeleteAllAndClear(points);
            return;
        }
    }
}

}  // namespace

void ModifyShapePointsAsPerVordalRequirements(std::vector<CVectorGraphicsPoint*>& points,
                                              const std::wstring& shapeClass)
{
    // The caller must already have skipped objects without a shape: a class that has no row fails
    // the check below, and so does a taken class without points.
    VORDAL_ASSERT(!points.empty());
    const ShapeClassRule* rule = RuleOf(shapeClass);
    VORDAL_ASSERT(rule != nullptr);
    // A kq.polygon.meas with four points passes, as its row asks for at least three; a
    // kq.line.meas with three fails, as its row asks for exactly two.
    VORDAL_ASSERT(rule->atLeast ? points.size() >= rule->points : points.size() == rule->points);
    if (rule->layout == XmlLayout::AsStored) {
        return;
    }
    // The new points go into a list of their own because the layout still reads the old ones while
    // it builds.
    OwnedPointers<Points> laid;
    LayOut(rule->layout, points, laid.held);
    // Runs before the swap so that it judges the computed points. If it drops them, the swap hands
    // an empty list to the caller.
    DropPointsThatAreNotFinite(shapeClass, laid.held);
    // After the swap the old points sit in the local holder and no longer in the caller's list.
    points.swap(laid.held);
}

void CZygMultiDimImage::ReadRoiTypeAndShape(const pugi::xml_node& shapeClassProperty, std::wstring& shapeClass,
                                            std::wstring& shapeType, std::wstring& shape)
{
    // The class name is handed back even when the class is not taken, while type and shape then
    // come back empty. The text sits in an element inside the property, not in the property
    // itself.
    shapeClass = zygroi::TextOf(shapeClassProperty.first_child());
    zygroi::ShapeKind kind;
    switch (ClassifyShapeClass(shapeClass, kind)) {
    case ClassVerdict::Ignored:
        LogIgnored(shapeClass);
        break;
    case ClassVerdict::Unknown:
        VLOG("Warning: Ignoring the shape class '%s' as not clear how to map it to the required VORDAL types and "
             "shapes.",
             A(shapeClass).c_str());
        break;
    case ClassVerdict::Taken:
        break;
    }
    shapeType = kind.shapeType;
    shape = kind.shape;
}

bool CZygMultiDimImage::GetShapeAndPoints(const std::wstring& shapeClass, CZygMetaDataForShapeVolumeObject& object,
                                          std::wstring& shapeType, std::wstring& shape,
                                          std::vector<CVectorGraphicsPoint*>& points)
{
    zygroi::ShapeKind kind;
    // Uses the same table as the XML reader, so a class gets the same type and shape from either
    // blob version.
    const ClassVerdict verdict = ClassifyShapeClass(shapeClass, kind);
    if (verdict == ClassVerdict::Ignored) {
        LogIgnored(shapeClass);
    } else if (verdict == ClassVerdict::Unknown) {
        VLOG("Warning: Unexpected shapeClassValue '%s'! Ignoring it...", A(shapeClass).c_str());
    }
    shapeType = kind.shapeType;
    shape = kind.shape;
    if (verdict != ClassVerdict::Taken) {
        return true;
    }
    // The lookup cannot give null here, because Taken is returned only for a class that has a row.
    switch (RuleOf(shapeClass)->source) {
    case TagTreeSource::Rectangle:
        // Serves both rectangle classes; the fields that are present decide the form. The finite
        // check follows the rectangle, circle and ellipse cases, while single points and point
        // lists are kept as stored.
        GetRectanglePoints(object, points);
        DropPointsThatAreNotFinite(shapeClass, points);
        break;
    case TagTreeSource::Circle:
        GetCirclePoints(object, points);
        DropPointsThatAreNotFinite(shapeClass, points);
        break;
    case TagTreeSource::Ellipse:
        GetEllipsePoints(object, points);
        DropPointsThatAreNotFinite(shapeClass, points);
        break;
    case TagTreeSource::SinglePoint:
        GetSinglePoint(object, points);
        break;
    case TagTreeSource::PointList:
        GetMultiplePoints(object, points);
        break;
    case TagTreeSource::None:
        // The class is still taken, so the caller adds a region with its type and shape but an
        // empty point list.
        VLOG("Warning: the points of shape class '%s' cannot be taken from the tag tree, which does not describe "
             "them; the region has no points.",
             A(shapeClass).c_str());
        break;
    }
    return true;
}

void CZygMultiDimImage::GetRectanglePoints(CZygMetaDataForShapeVolumeObject& object,
                                           std::vector<CVectorGraphicsPoint*>& points)
{
    VORDAL_ASSERT(points.empty());
    CArrayStartAndSize<double>* topLeft = object.RectTopLeft();
    CArrayStartAndSize<double>* bottomRight = object.RectBottomRight();
    CArrayStartAndSize<double>* corner = object.RotRectRotationPoint();
    CArrayStartAndSize<double>* firstSide = object.RotRectFirstSide();
    CArrayStartAndSize<double>* secondSide = object.RotRectSecondSide();
    // The first two flags ask whether a form is complete, the next two whether any part of it is
    // present. Exactly one complete form with no part of the other is accepted: both axis-parallel
    // corners plus a stray rotation point fail the assert below.
    const bool axisParallel = topLeft != nullptr && bottomRight != nullptr;
    const bool rotated = corner != nullptr && firstSide != nullptr && secondSide != nullptr;
    const bool anyAxisParallel = topLeft != nullptr || bottomRight != nullptr;
    const bool anyRotated = corner != nullptr || firstSide != nullptr || secondSide != nullptr;
    if (axisParallel && !anyRotated) {
        const std::unique_ptr<Point> t = PointOf(topLeft);
        const std::unique_ptr<Point> b = PointOf(bottomRight);
        // The same corner order as the TwoPointRectangle layout, so both blob versions list the
        // corners alike.
        Append(points, std::make_unique<Point>(t->X(), t->Y()));
        Append(points, std::make_unique<Point>(b->X(), t->Y()));
        Append(points, std::make_unique<Point>(b->X(), b->Y()));
        Append(points, std::make_unique<Point>(t->X(), b->Y()));
        return;
    }
    VORDAL_ASSERT(rotated && !anyAxisParallel);
    AppendRotatedRectangle(*PointOf(corner), *PointOf(firstSide), *PointOf(secondSide), points);
}

void CZygMultiDimImage::GetCirclePoints(CZygMetaDataForShapeVolumeObject& object,
                                        std::vector<CVectorGraphicsPoint*>& points)
{
    VORDAL_ASSERT(points.empty());
    // The first point decides the form: once it is present, the second and third are required as
    // well, and the centre is not looked at.
    if (CArrayStartAndSize<double>* first = object.CircleFirstPoint()) {
        std::unique_ptr<Point> p1 = PointOf(first);
        std::unique_ptr<Point> p2 = PointOf(object.CircleSecondPoint());
        std::unique_ptr<Point> p3 = PointOf(object.CircleThirdPoint());
        // All three are read before any is released, so a missing third point fails while the
        // first two still have an owner.
        GetEnclosingRectCoordsFor3ptCircle(p1.release(), p2.release(), p3.release(), points);
        return;
    }
    std::unique_ptr<Point> centre = PointOf(object.CenterOfCircle());
    // In spite of its name, this field is read as a point with x and y, not as a length.
    std::unique_ptr<Point> onCircle = PointOf(object.RadiusOfCircle());
    GetEnclosingRectCoordsFor2ptCircle(centre.release(), onCircle.release(), points);
}

void CZygMultiDimImage::GetMultiplePoints(CZygMetaDataForShapeVolumeObject& object,
                                          std::vector<CVectorGraphicsPoint*>& points)
{
    VORDAL_ASSERT(points.empty());
    const int32_t* count = object.PolygonNumOfPts();
    VORDAL_ASSERT(count != nullptr);
    const std::vector<CArrayStartAndSize<double>*>& stored = *object.PolygonPts();
    // Tested before the cast to an unsigned type, where -1 would become a huge number. The region
    // is still added, without points.
    if (*count <= 0) {
        return;
    }
    // The list may hold more than the count says: with a count of 3 and five stored points, the
    // first three are used.
    VORDAL_ASSERT(static_cast<size_t>(*count) <= stored.size());
    for (int32_t i = 0; i < *count; ++i) {
        Append(points, PointOf(stored[static_cast<size_t>(i)]));
    }
}

void CZygMultiDimImage::GetEllipsePoints(CZygMetaDataForShapeVolumeObject& object,
                                         std::vector<CVectorGraphicsPoint*>& points)
{
    VORDAL_ASSERT(points.empty());
    const std::unique_ptr<Point> centre = PointOf(object.EllipseCenter());
    // The two axis fields each hold the end point of an axis in image coordinates, not a length or
    // a list of x or y values. All three fields are required.
    const std::unique_ptr<Point> xEnd = PointOf(object.EllipseXCoords());
    const std::unique_ptr<Point> yEnd = PointOf(object.EllipseYCoords());
    AppendEllipseLayout(*centre, *xEnd, *yEnd, points);
}

void CZygMultiDimImage::GetSinglePoint(CZygMetaDataForShapeVolumeObject& object,
                                       std::vector<CVectorGraphicsPoint*>& points)
{
    VORDAL_ASSERT(points.empty());
    Append(points, PointOf(object.SinglePoint()));
}
