/*
 * Describes one axis of an image from the derived class's initialisers and keeps the answers once
 * known. The path depends on HasEvenlySpacedPoints: an even axis is computed from first point, gap
 * and count, any other is read from an explicit list, and a list whose gaps prove equal is
 * switched to the even form. Value and Idx convert between index and value on both forms. The
 * yes-or-no questions clear errno on entry, so that after a false answer a nonzero errno means
 * failure rather than no.
 */
#include "CommonImageAccess/Dimension/Dimension.h"

#include <cerrno>
#include <cmath>
#include <cwchar>
#include <limits>

#include "CommonImageAccess/Document/ImgDoc.h"
#include "CommonImageAccess/Image/MultiDimImage.h"
#include "CommonImageAccess/UnitStrings.h"
#include "CommonUtil/Logging.h"
#include "CommonUtil/PluginOnly/Containers.h"
#include "CommonUtil/PluginOnly/PluginHelpers.h"

const wchar_t* const kMicrometreUnits = L"10^-6m^1";
const wchar_t* const kMillisecondUnits = L"10^-3s^1";
const wchar_t* const kNanometreUnits = L"10^-9m^1";
const wchar_t* const kNoUnits = L"(This dimension does not have units)";

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// An explicit list must leave room for the not-known count.
constexpr size_t kMaxExplicitPoints = 0xFFFFFFFE;
// Indexes past this cannot be held in 32 bits.
constexpr double kFirstIndexPast32Bits = 4294967296.0;

bool SameUnitText(const wchar_t* a, const wchar_t* b)
{
    // Two missing texts count as equal, a missing and a present one do not; wcscmp must not be
    // given null.
    if (a == nullptr || b == nullptr) {
        return a == b;
    }
    return std::wcscmp(a, b) == 0;
}

}  // namespace

CDimension::CDimension(DimensionType::E type, CMultiDimImage& parent)
    : _Type(type), _ParentMultiDimImg(parent), _FirstPoint(kNaN), _LastPoint(kNaN), _GapBetweenPoints(kNaN)
{
}

// While FirstPoint_init runs, LastPoint would ask for the still unknown first point and trip the
// assertion in _FirstPoint_init.
bool CDimension::DbgIsCallingLastPointAllowed() { return !DbgIsFirstPointBeingInitialized; }

std::vector<double>& CDimension::Points()
{
    if (_Points.empty() && !_Points_init(_Points)) {
        _Points.clear();
    }
    return _Points;
}

bool CDimension::_Points_init(std::vector<double>& out)
{
    if (!Points_init(out)) {
        return false;
    }
    VORDAL_ASSERT(!out.empty() && out.size() <= kMaxExplicitPoints);
    // The first two points set the direction that the rest must keep strictly. Equal neighbours
    // fail either way, so 1, 3, 3 is refused, while a single point passes.
    const bool ascending = out.size() > 1 && out[1] > out[0];
    for (size_t i = 1; i < out.size(); ++i) {
        VORDAL_ASSERT(ascending ? out[i] > out[i - 1] : out[i] < out[i - 1]);
    }
    return true;
}

std::vector<double>& CDimension::ExplicitPoints()
{
    // Call this right after HasEvenlySpacedPoints answered false, with nothing in between that
    // changes errno: it shows here whether that answer was a real no or a failure.
    VORDAL_ASSERT(errno == 0);
    std::vector<double>& points = Points();
    VORDAL_ASSERT(!points.empty() && points.size() <= kMaxExplicitPoints);
    return points;
}

double CDimension::FirstPoint()
{
    if (std::isnan(_FirstPoint) && !_FirstPoint_init(_FirstPoint)) {
        _FirstPoint = kNaN;
    }
    return _FirstPoint;
}

bool CDimension::_FirstPoint_init(double& out)
{
    DbgIsFirstPointInitNotYetCalled = false;
    if (HasEvenlySpacedPoints()) {
        VORDAL_ASSERT(!DbgIsFirstPointBeingInitialized);
        DbgIsFirstPointBeingInitialized = true;
        const bool ok = FirstPoint_init(out);
        VORDAL_ASSERT(ok);
        DbgIsFirstPointBeingInitialized = false;
        return true;
    }
    // On a descending list this is the largest value, so the first point need not be the minimum.
    out = ExplicitPoints().front();
    return true;
}

uint32_t CDimension::NumOfPoints()
{
    if (_NumOfPoints == kUnknownUint32 && !_NumOfPoints_init(_NumOfPoints)) {
        _NumOfPoints = kUnknownUint32;
    }
    return _NumOfPoints;
}

bool CDimension::_NumOfPoints_init(uint32_t& out)
{
    if (HasEvenlySpacedPoints()) {
        // A list that was switched to even spacing also comes this way, so its count is taken from
        // the initialiser and not from the length of the list.
        return NumOfPoints_init(out);
    }
    out = static_cast<uint32_t>(ExplicitPoints().size());
    return true;
}

uint32_t CDimension::MaxIdx()
{
    const uint32_t n = NumOfPoints();
    // An empty axis has no last index; 0 - 1 would wrap round to the largest 32-bit number and let
    // any index pass.
    VORDAL_ASSERT(n != 0);
    return n - 1;
}

double CDimension::GapBetweenPoints()
{
    // Must come before the field is tested, because this call may itself fill _GapBetweenPoints
    // from the list.
    const bool evenlySpaced = HasEvenlySpacedPoints();
    VORDAL_ASSERT(evenlySpaced && errno == 0);
    if (std::isnan(_GapBetweenPoints) && !GapBetweenPoints_init(_GapBetweenPoints)) {
        _GapBetweenPoints = kNaN;
    }
    return _GapBetweenPoints;
}

double CDimension::LastPoint()
{
    if (std::isnan(_LastPoint) && !LastPoint_init(_LastPoint)) {
        _LastPoint = kNaN;
    }
    return _LastPoint;
}

bool CDimension::LastPoint_init(double& out)
{
    if (!HasEvenlySpacedPoints()) {
        out = ExplicitPoints().back();
        return true;
    }
    const double first = FirstPoint();
    const uint32_t n = NumOfPoints();
    const double gap = GapBetweenPoints();
    if (std::isnan(first) || n == kUnknownUint32 || std::isnan(gap)) {
        return false;
    }
    // Five points from 10 with gap 2 end at 4 * 2 + 10 = 18.
    out = static_cast<double>(n - 1) * gap + first;
    const std::vector<double>& points = Points();
    if (!points.empty()) {
        const double listed = points.back();
        // A list can exist beside the even description, and a rounded gap can make the computed
        // end fall short of it. Against a computed 18 on an ascending axis, a listed 18.4 wins and
        // 17.9 does not; on a descending axis the listed point is taken in either case.
        if (gap < 0 || listed > out) {
            out = listed;
        }
    }
    return true;
}

bool CDimension::HasEvenlySpacedPoints()
{
    errno = 0;
    if (!_HasEvenlySpacedPoints__IsInited) {
        // Raised before the initialiser runs, so a nested call from there returns the field as it
        // stands instead of starting the initialiser again. A failure lowers it, and the next call
        // retries.
        _HasEvenlySpacedPoints__IsInited = true;
        if (!HasEvenlySpacedPoints_init_andChangeToEvenlySpacedIfNeeded(_HasEvenlySpacedPoints)) {
            _HasEvenlySpacedPoints__IsInited = false;
            VORDAL_ASSERT(errno != 0);
            return false;
        }
    }
    return _HasEvenlySpacedPoints;
}

bool CDimension::HasEvenlySpacedPoints_init_andChangeToEvenlySpacedIfNeeded(bool& out)
{
    return HasEvenlySpacedPoints_init_andChangeToEvenlySpacedIfNeeded_core(out);
}

bool CDimension::HasEvenlySpacedPoints_init_andChangeToEvenlySpacedIfNeeded_core(bool& out)
{
    if (!HasEvenlySpacedPoints_init(out)) {
        return false;
    }
    if (out) {
        return true;
    }
    const std::vector<double>& points = Points();
    VORDAL_ASSERT(!points.empty());
    // One point has no gap to compute, so the axis stays an explicit list.
    if (points.size() == 1) {
        out = false;
        return true;
    }
    // Two points are even with their exact difference; longer lists compare
    // differences rounded to six significant digits.
    double gap = points[1] - points[0];
    // Compares each gap with the one before: 0, 1, 2 gives 1 and 1 and counts as even, while 0, 1,
    // 3 gives 1 and 2 and ends the loop as uneven.
    for (size_t i = 2; i < points.size(); ++i) {
        const double previousGap = roundTo1stDecimal(gap);
        gap = roundTo1stDecimal(points[i] - points[i - 1]);
        if (std::isnan(previousGap) || std::isnan(gap) || previousGap != gap) {
            out = false;
            return true;
        }
    }
    VORDAL_ASSERT(!std::isnan(gap) && std::isnan(_GapBetweenPoints));
    // From three points on this is the rounded last difference, so computed values can differ
    // slightly from the listed ones. Setting gap and first point here also keeps their getters
    // from calling the initialisers.
    _GapBetweenPoints = gap;
    _FirstPoint = points.front();
    out = true;
    return true;
}

bool CDimension::IsEachPointAPixel()
{
    // Follows the same protocol as HasEvenlySpacedPoints, including the errno rule for a failed
    // initialiser.
    errno = 0;
    if (!_IsEachPointAPixel__IsInited) {
        _IsEachPointAPixel__IsInited = true;
        if (!IsEachPointAPixel_init(_IsEachPointAPixel)) {
            _IsEachPointAPixel__IsInited = false;
            VORDAL_ASSERT(errno != 0);
            return false;
        }
    }
    return _IsEachPointAPixel;
}

const wchar_t* CDimension::Units()
{
    if (_Units == nullptr && !Units_init(_Units)) {
        _Units = nullptr;
    }
    return _Units;
}

bool CDimension::Units_init(const wchar_t*& out)
{
    VORDAL_ASSERT(out == nullptr);
    switch (_Type) {
    case DimensionType::DimensionType_T:
        if (!IsValidUnitOfTime(NativeUnits())) {
            return false;
        }
        out = kMillisecondUnits;
        return true;
    case DimensionType::DimensionType_L:
        if (!IsValidUnitOfLength(NativeUnits())) {
            return false;
        }
        out = kNanometreUnits;
        return true;
    case DimensionType::DimensionType_X:
    case DimensionType::DimensionType_Y:
    case DimensionType::DimensionType_Z:
        // Z gets micrometres whatever its native units are. X and Y without a valid unit of length
        // get no units, and the images must then at least agree on the native text.
        if (IsValidUnitOfLength(NativeUnits()) || _Type == DimensionType::DimensionType_Z) {
            out = kMicrometreUnits;
            return true;
        }
        AssertSameNativeUnitsInAllImages();
        return false;
    default:
        out = kNoUnits;
        return true;
    }
}

void CDimension::AssertSameNativeUnitsInAllImages()
{
    const wchar_t* const own = NativeUnits();
    for (auto& [id, image] : _ParentMultiDimImg.ParentImgDoc().MultiDimImages()) {
        (void)id;
        CDimensions& dimensions = image->Dimensions();
        const auto it = dimensions.find(_Type);
        // Images without this axis are passed over.
        if (it != dimensions.end()) {
            VORDAL_ASSERT(SameUnitText(it->second->NativeUnits(), own));
        }
    }
}

double CDimension::Value(uint32_t index)
{
    const bool pixelAxis = _Type == DimensionType::DimensionType_X || _Type == DimensionType::DimensionType_Y;
    // Tiles and areas sit at pixel positions past the image's own points.
    VORDAL_ASSERT(pixelAxis || index <= MaxIdx());
    if (!HasEvenlySpacedPoints()) {
        const std::vector<double>& points = ExplicitPoints();
        VORDAL_ASSERT(index <= points.size() - 1);
        return points[index];
    }
    // With gap 0.5 and first point 10, index 4 gives 0.5 * 4 + 10 = 12.
    return GapBetweenPoints() * index + FirstPoint();
}

uint32_t CDimension::Idx(double value)
{
    const double first = FirstPoint();
    const double last = LastPoint();
    // A single point makes first and last equal and takes the descending branch, where nothing but
    // that exact value passes.
    const bool ascending = last > first;
    if (ascending ? (value < first || value > last) : (value > first || value < last)) {
        return kUnknownUint32;
    }
    if (!HasEvenlySpacedPoints()) {
        const std::vector<double>& points = ExplicitPoints();
        uint32_t reached = kUnknownUint32;
        const uint32_t maxIdx = MaxIdx();
        // Finds the last point reached, not the nearest: in 0, 10, 30 the value 29 gives index 1.
        for (uint32_t i = 0; i <= maxIdx && i < points.size(); ++i) {
            if (!(ascending ? value >= points[i] : points[i] >= value)) {
                break;
            }
            reached = i;
        }
        return reached;
    }
    const double gap = GapBetweenPoints();
    if (gap == 0) {
        return kUnknownUint32;
    }
    const double d = value - first;
    // The value must lie on the side of the first point towards which the gap runs, or the
    // quotient would be negative.
    if (!(d == 0 || (d > 0 && gap > 0) || (d < 0 && gap < 0))) {
        return kUnknownUint32;
    }
    // With first point 10 and gap 0.5, the value 12 gives 2 / 0.5 = 4.
    const double r = std::trunc(myRound(d / gap));
    // Written as a negated range so that NaN is refused as well; converting NaN or a number too
    // large for uint32_t is undefined.
    if (!(r >= 0 && r < kFirstIndexPast32Bits)) {
        return kUnknownUint32;
    }
    const uint32_t index = static_cast<uint32_t>(r);
    // The last point may come from the list and lie past the computed one, so a value within the
    // ends can still lead past the last index.
    return index > MaxIdx() ? kUnknownUint32 : index;
}

bool CDimension::IsValidCoordIdx(uint32_t index) { return index <= MaxIdx(); }

bool CDimension::IsValidCoordinate(double value)
{
    const double first = FirstPoint();
    const double last = LastPoint();
    // Unlike Idx this does not accept a descending axis, and an unknown end fails here too, since
    // comparing with NaN is false.
    VORDAL_ASSERT(last >= first);
    return first <= value && value <= last;
}
