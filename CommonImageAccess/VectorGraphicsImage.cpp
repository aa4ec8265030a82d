/*
 * Derives the corner points of rectangles and circles from slopes of the lines through the given
 * points, and frees a region's points when the region goes. The circle functions form a chain: the
 * three-point form finds the centre, then hands it with one point of the circle to the two-point
 * form, which builds the square. Points travel as raw pointers, and each function that takes them
 * over wraps them in a unique_ptr first. Slopes may be infinite or NaN, so the formulas branch on
 * them instead of guarding the divisions.
 */
#include "CommonImageAccess/VectorGraphicsImage.h"

#include <cmath>
#include <iterator>
#include <memory>

#include "CommonUtil/Logging.h"
#include "CommonUtil/PluginOnly/Containers.h"

namespace {

using Point = CVectorGraphicsPoint;

// In IEEE arithmetic: a vertical pair gives an infinite slope, a coincident
// pair NaN.
double Slope(const Point& a, const Point& b) { return (b.Y() - a.Y()) / (b.X() - a.X()); }

}  // namespace

CVectorGraphicsImage::CVectorGraphicsImage(uint32_t id, std::wstring name, std::wstring shape, std::wstring shapeType,
                                           double rotation, std::vector<CVectorGraphicsPoint*> points)
    : _ID(id),
      _Name(std::move(name)),
      _Shape(std::move(shape)),
      _ShapeType(std::move(shapeType)),
      _Rotation(rotation),
      _Points(std::move(points))
{
}

// Points() hands out the vector itself, so a pointer a caller removes from it is no longer deleted
// here, while one it adds is.
CVectorGraphicsImage::~CVectorGraphicsImage() { CallDeleteOnAllPointersIn(_Points); }

CVectorGraphicsPoint* Calc4thCoordOf3PtRect(const Point& P1, const Point& P2, const Point& P3)
{
    const double m21 = Slope(P1, P2);
    const double m32 = Slope(P2, P3);
    // Where the line through P1 parallel to P2P3 meets the line through P3
    // parallel to P1P2.
    double x = (P3.Y() - P1.Y() + P1.X() * m32 - P3.X() * m21) / (m32 - m21);
    double y = P1.Y() + (x - P1.X()) * m32;
    // With sides parallel to the axes one slope is infinite and the formula above yields NaN, so
    // the corner is read off directly. For (0,0), (0,2), (3,2) the slopes are infinite and 0,
    // which gives (3,0).
    if (!std::isfinite(m32) && m21 == 0) {
        x = P1.X();
        y = P3.Y();
    } else if (!std::isfinite(m21) && m32 == 0) {
        x = P3.X();
        y = P1.Y();
    }
    return new Point(x, y);
}

CVectorGraphicsPoint* CalcP2FromP1AndMidpoint(const Point& P1, const Point& M)
{
    // M is the mean of both ends, so P2 = 2M - P1: from (1,0) through (3,1) to (5,2).
    return new Point(2 * M.X() - P1.X(), 2 * M.Y() - P1.Y());
}

void GetEnclosingRectCoordsFor2ptCircle(CVectorGraphicsPoint* C, CVectorGraphicsPoint* Q,
                                        std::vector<CVectorGraphicsPoint*>& shapePoints)
{
    // Owned before the assertion, so that leaving by return or exception deletes both.
    const std::unique_ptr<Point> centre(C);
    const std::unique_ptr<Point> onCircle(Q);
    VORDAL_ASSERT(shapePoints.empty());
    // The radius is the distance between the two points: centre (1,1) and (4,5) give 5, hence
    // corners from (-4,6) round to (-4,-4).
    const double r = std::sqrt(std::pow(onCircle->X() - centre->X(), 2) + std::pow(onCircle->Y() - centre->Y(), 2));
    std::unique_ptr<Point> corners[] = {
        std::make_unique<Point>(centre->X() - r, centre->Y() + r),
        std::make_unique<Point>(centre->X() + r, centre->Y() + r),
        std::make_unique<Point>(centre->X() + r, centre->Y() - r),
        std::make_unique<Point>(centre->X() - r, centre->Y() - r),
    };
    // Room is made while the corners are still owned; once one is released, push_back can no
    // longer reallocate and throw, which would leak it.
    shapePoints.reserve(std::size(corners));
    for (auto& corner : corners) {
        shapePoints.push_back(corner.release());
    }
}

CVectorGraphicsPoint* GetCenterOfCircleFor3ptCircle(const Point& P1, const Point& P2, const Point& P3)
{
    const double ma = Slope(P1, P2);
    const double mb = Slope(P2, P3);
    double cx = 0;
    // A vertical P2P3 puts the centre at half its height, which turns the bisector of P1P2 into
    // this shorter form. The general form would compute with infinities.
    if (!std::isfinite(mb)) {
        cx = (P1.X() + P2.X() - ma * (P3.Y() - P1.Y())) / 2;
    } else if (!std::isfinite(ma)) {
        cx = (P2.X() + P3.X() + mb * (P3.Y() - P1.Y())) / 2;
        // Returns here because the cy formula below would divide infinity by infinity.
        return new Point(cx, (P1.Y() + P2.Y()) / 2);
    } else {
        // The X where the bisectors of P1P2 and P2P3 meet. For (0,0), (1,1), (2,0) the slopes are
        // 1 and -1, so cx = 4 / 4 = 1, and cy becomes 0.
        cx = (ma * mb * (P3.Y() - P1.Y()) + ma * (P2.X() + P3.X()) - mb * (P1.X() + P2.X())) / (2 * (ma - mb));
    }
    // With P1P2 horizontal its bisector gives no Y; the centre lies on the
    // bisector of P2P3 instead.
    const double cy = ma == 0 ? (P2.Y() + P3.Y()) / 2 - (cx - (P2.X() + P3.X()) / 2) / mb
                              : (P1.X() + P2.X() - 2 * cx + ma * (P1.Y() + P2.Y())) / (2 * ma);
    return new Point(cx, cy);
}

void GetEnclosingRectCoordsFor3ptCircle(CVectorGraphicsPoint* P1, CVectorGraphicsPoint* P2, CVectorGraphicsPoint* P3,
                                        std::vector<CVectorGraphicsPoint*>& shapePoints)
{
    std::unique_ptr<Point> first(P1);
    const std::unique_ptr<Point> second(P2);
    const std::unique_ptr<Point> third(P3);
    VORDAL_ASSERT(shapePoints.empty());
    Point* const centre = GetCenterOfCircleFor3ptCircle(*first, *second, *third);
    // The centre had to be computed before first is released. The call deletes the centre and P1;
    // P2 and P3 are deleted on return.
    GetEnclosingRectCoordsFor2ptCircle(centre, first.release(), shapePoints);
}
