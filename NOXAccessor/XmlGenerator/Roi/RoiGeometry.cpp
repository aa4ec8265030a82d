// Point-list geometry of regions: corners, bounding rectangle and the test
// whether two or four points describe an axis-parallel rectangle.
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"

#include <algorithm>
#include <cstdlib>

#include "CommonUtil/Logging.h"

namespace {

// Differences of two 32-bit coordinates never overflow in 64 bits.
int64_t Diff(int32_t a, int32_t b) { return static_cast<int64_t>(a) - static_cast<int64_t>(b); }

constexpr size_t kRectCornerCount = 4;
constexpr size_t kRectDiagonalCount = 2;

}  // namespace

CPointData CNOXXmlGenerator::GetMin(const std::vector<CPointData>& points)
{
    VORDAL_ASSERT(!points.empty());
    CPointData candidate = points.front();
    for (const CPointData& p : points) {
        if (candidate > p) candidate = p;
    }
    return candidate;
}

CPointData CNOXXmlGenerator::GetMax(const std::vector<CPointData>& points)
{
    VORDAL_ASSERT(!points.empty());
    CPointData candidate = points.back();
    for (auto it = points.rbegin(); it != points.rend(); ++it) {
        if (candidate < *it) candidate = *it;
    }
    return candidate;
}

CMN_RECT CNOXXmlGenerator::ToRect(const std::vector<CPointData>& points)
{
    VORDAL_ASSERT(!points.empty());
    // The coordinate-wise bounding box: a list whose points are not ordered
    // corner to corner still yields a box with positive sizes.
    int32_t minX = points.front().x, maxX = minX;
    int32_t minY = points.front().y, maxY = minY;
    for (const CPointData& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // Sizes count both end pixels. Coordinates are kept sign-extended so the
    // writers get the 32-bit values back.
    CMN_RECT rect{};
    rect.x = static_cast<uint64_t>(static_cast<int64_t>(minX));
    rect.y = static_cast<uint64_t>(static_cast<int64_t>(minY));
    rect.width = static_cast<uint64_t>(Diff(maxX, minX) + 1);
    rect.height = static_cast<uint64_t>(Diff(maxY, minY) + 1);
    return rect;
}

bool CNOXXmlGenerator::IsEqualX(const std::vector<CPointData>& points)
{
    VORDAL_ASSERT(points.size() == kRectCornerCount);
    return (points[0].x == points[2].x && points[1].x == points[3].x) ||
           (points[1].x == points[2].x && points[0].x == points[3].x);
}

bool CNOXXmlGenerator::IsEqualY(const std::vector<CPointData>& points)
{
    VORDAL_ASSERT(points.size() == kRectCornerCount);
    return (points[0].y == points[2].y && points[1].y == points[3].y) ||
           (points[1].y == points[2].y && points[0].y == points[3].y);
}

bool CNOXXmlGenerator::IsRect(const std::vector<CPointData>& points)
{
    if (points.size() == kRectDiagonalCount && points[0].x != points[1].x && points[0].y != points[1].y) {
        return true;  // two opposite corners
    }
    if (points.size() != kRectCornerCount) return false;

    const int64_t dx01 = Diff(points[0].x, points[1].x);
    const int64_t dy01 = Diff(points[0].y, points[1].y);
    const int64_t dx23 = Diff(points[2].x, points[3].x);
    const int64_t dy23 = Diff(points[2].y, points[3].y);
    if (dx01 == 0 && dy01 != 0) {  // first edge vertical
        return dx23 == 0 && dy23 != 0 && std::llabs(dy01) == std::llabs(dy23) && IsEqualY(points);
    }
    if (dx01 != 0 && dy01 == 0) {  // first edge horizontal
        return dx23 != 0 && dy23 == 0 && std::llabs(dx01) == std::llabs(dx23) && IsEqualX(points);
    }
    if (dx01 != 0 && dy01 != 0) {  // first pair diagonal
        return dx23 != 0 && dy23 != 0 && std::llabs(dx01) == std::llabs(dx23) &&
               std::llabs(dy01) == std::llabs(dy23) && IsEqualX(points) && IsEqualY(points);
    }
    return false;  // p0 = p1
}
