// The dimension build of a stack: X and Y; which of Z, T, L and C it has,
// in stored order, and how many points each has; the start and step of Z,
// T and L, checked against (or replaced by) the coordinates of its frames.
#include <algorithm>
#include <cerrno>
#include <limits>
#include <memory>

#include "CommonImageAccess/VordaUnits.h"
#include "CommonUtil/Logging.h"
#include "CommonUtil/PluginOnly/Containers.h"
#include "CommonUtil/PluginOnly/DataWithType.h"
#include "CommonImageAccess/UnitStrings.h"
#include "ZygLoader/ZygDimensionWithPixels.h"
#include "ZygLoader/ZygMultiDimImage.h"
#include "ZygLoader/ZygNonPixelDimensionWithUnits.h"

namespace {

// Turns the dimension nodes, the point counts and the frame coordinates of a stack into its map of
// dimension objects. DimensionHavingUnits_init drives the build: X and Y first, then a scan of the
// dimension nodes, then a pass over the frames, and last the creation of the Z, T and L objects.
// The scan fills the member lists that hold the stored order, and the point counts are worked out
// from those lists on first request, so nothing may ask for counts or order before the scan.
// Between the steps, one record per dimension carries first point, gap and explicit points.
constexpr uint32_t kDummyCount = 1;
constexpr DimensionType::E kX = DimensionType::DimensionType_X;
constexpr DimensionType::E kY = DimensionType::DimensionType_Y;
constexpr DimensionType::E kT = DimensionType::DimensionType_T;
constexpr DimensionType::E kL = DimensionType::DimensionType_L;
constexpr DimensionType::E kC = DimensionType::DimensionType_C;
// Stands for a product too large for 64 bits. It is the largest uint64_t, so comparing it with a
// real number of frames fails.
constexpr uint64_t kPastAnyFrameCount = std::numeric_limits<uint64_t>::max();
constexpr const char* kPointsFromFrames =
    "Warnign! . If the step value is zero then we need to calculate the points by reading the framesBut it is one "
    "because the number of point is may be 1 (number of point is present at tag number 2007";

DimensionType::E DimensionOfMeaning(int32_t meaning)
{
    using Meaning = CZygMultiDimImage::ZygDimensionMeaning;
    switch (meaning) {
    case Meaning::Z:
        return DimensionType::DimensionType_Z;
    case Meaning::T:
        return DimensionType::DimensionType_T;
    case Meaning::L:
        return DimensionType::DimensionType_L;
    case Meaning::C:
        return DimensionType::DimensionType_C;
    default:
        // Unknown, Phase, Invalid and undefined numbers are refused.
        VORDAL_ASSERT_FAIL();
    }
}

// A channel without a meaning field is the channel dimension.
int32_t EffectiveMeaning(CZygMetaDataForDimensionChannel& channel)
{
    const int32_t* meaning = channel.ImgDimMeaning();
    return meaning != nullptr ? *meaning : CZygMultiDimImage::ZygDimensionMeaning::C;
}

// A unit text of the tree; an absent one is the empty text.
std::wstring UnitText(CArrayStartAndSize<wchar_t>* text)
{
    if (text == nullptr) {
        return std::wstring();
    }
    return std::wstring(text->Arr, CheckLen(*text));
}

// An absent number becomes 0, which for a step means the same as a stored 0: no even spacing is
// known.
double ValueOrZero(const double* value) { return value != nullptr ? *value : 0.0; }

// Stores the record of a dimension, noting one that an earlier node gave.
void Keep(CZygDimMetaDatas& dimMetaDatas, const CZygNonPixDimWithUnits_MetaData& record, const char* alreadyPresent)
{
    const DimensionType::E type = record.DimType();
    // Only a log entry: the later record replaces the earlier one. The repeated dimension itself
    // is refused afterwards, when the point counts are assigned to the dimension nodes.
    if (dimMetaDatas.count(type) != 0) {
        VLOG(alreadyPresent);
    }
    dimMetaDatas[type] = record;
}

// The stored count of a dimension; 0 for one the list does not count.
uint32_t CountOf(const CNumOfPointsPerDim& counts, DimensionType::E type)
{
    // A stored count of 0 and a dimension without a count look the same to callers. Either one
    // turns a product of counts into 0.
    const auto found = counts.find(type);
    return found != counts.end() ? found->second : 0;
}

// Saturates instead of wrapping: an overflowing product matches no frame
// count.
uint64_t TimesSaturated(uint64_t product, uint32_t factor)
{
    // The test divides because the multiplication itself could wrap. For factor 2 the limit is
    // 2^63 - 1, so a product of 2^63 saturates. The check for 0 comes first to keep the division
    // valid, and a factor of 0 then simply gives 0.
    if (factor != 0 && product > kPastAnyFrameCount / factor) {
        return kPastAnyFrameCount;
    }
    return product * factor;
}

// How many frames the point counts call for, and every how many frames a T
// coordinate is taken: the dimensions stored before T vary faster than T.
struct FrameSampling {
    // Both start at 1, the empty product, so a stack without any of these dimensions is expected
    // to have exactly one frame.
    uint64_t expected = 1;
    uint64_t stride = 1;
};

FrameSampling SamplingOf(const std::vector<DimensionType::E>& order, const CNumOfPointsPerDim& counts)
{
    FrameSampling sampling;
    // A T of at most one point does not split the frames.
    const bool beyondT = CountOf(counts, kT) <= 1;
    bool pastT = false;
    // For the order C, Z, T with counts 2, 5, 10, expected is 100 and stride is 10, so frames 0,
    // 10, 20 and so on each begin a new time point. With T stored first, the stride stays 1. For
    // Z, T, C with counts 5, 1, 2, the factors after T count too, and the stride of 10 equals the
    // whole stack.
    for (const DimensionType::E type : order) {
        const uint32_t count = CountOf(counts, type);
        sampling.expected = TimesSaturated(sampling.expected, count);
        if (type == kT) {
            pastT = true;
        } else if (!pastT || beyondT) {
            sampling.stride = TimesSaturated(sampling.stride, count);
        }
    }
    return sampling;
}

// The same without the channel dimension, whose planes may share a frame
// in a tile-data file.
FrameSampling SamplingWithoutChannels(const std::vector<DimensionType::E>& order, const CNumOfPointsPerDim& counts)
{
    FrameSampling sampling;
    bool pastT = false;
    for (const DimensionType::E type : order) {
        if (type == kC) {
            // Channels enter neither product. For C, Z, T with counts 2, 5, 10 this gives 50
            // expected frames and a stride of 5, where SamplingOf gives 100 and 10.
            continue;
        }
        const uint32_t count = CountOf(counts, type);
        sampling.expected = TimesSaturated(sampling.expected, count);
        pastT = pastT || type == kT;
        if (!pastT) {
            sampling.stride = TimesSaturated(sampling.stride, count);
        }
    }
    return sampling;
}

template <typename Coord>
std::optional<CZygFrameCoordMetaData> ViewOf(Coord* coord)
{
    // An empty result means the frame has no such coordinate, which is acceptable. A coordinate
    // that exists but lacks its value or units is passed on and fails the assertions of the
    // methods that convert it.
    if (coord == nullptr) {
        return std::nullopt;
    }
    return CZygFrameCoordMetaData{coord->Value(), coord->Units()};
}

}  // namespace

// The unknown value doubles as the mark that no scan has completed, and AssertScanned tests for
// it.
void CZygMultiDimImage::Init_DimensionsRelated() { _NumOfImgDimMeaningTags = kUnknownUint32; }

void CZygMultiDimImage::AssertScanned() const { VORDAL_ASSERT(_NumOfImgDimMeaningTags != kUnknownUint32); }

bool CZygMultiDimImage::GetDimDataFromDimChannels(CZygDimMetaDatas& dimMetaDatas)
{
    // A build retried after a failure starts afresh.
    _NumOfImgDimMeaningTags = kUnknownUint32;
    // All four containers are derived from the scan. The point counts have to go as well, because
    // their getter recomputes them only when the map is empty and would otherwise keep counts that
    // belong to the previous order.
    _ExistenceAndIdxOfZygZtlcDims.clear();
    _ExistenceAndIdxOfZygZtlcDimsIncludingDummyDims.clear();
    _NumOfPointsPerDimWithoutDummyEles.clear();
    _DumminessOfNumOfPointsPerDim.clear();

    uint32_t count = 0;
    for (CZygMetaDataForDimension* dimension : *_MetaData.Dimensions()) {
        std::vector<CZygMetaDataForDimensionChannel*>& channels = *dimension->DimensionChannels();
        if (channels.empty()) {
            VLOG("Warning: encountered a 2007 tag with no 2008 child tags!");
            // A node without channels is entered only in the list that includes dummies. That list
            // must keep one entry per node, since the stored point counts may be matched to nodes
            // by position.
            _ExistenceAndIdxOfZygZtlcDimsIncludingDummyDims.push_back(DimensionType::DimensionType_Dummy);
            continue;
        }
        CZygMetaDataForDimensionChannel& first = *channels.front();
        // A first channel with a name but no meaning is accepted and taken as the channel
        // dimension. Only when both are absent is there nothing to classify the node by.
        if (first.ImgDimMeaning() == nullptr && first.ImgDimChannelName() == nullptr) {
            VLOG("ERROR: Could not find the 'dimension meaning' tag!");
            errno = ENOEXEC;
            return false;
        }
        ++count;
        const int32_t meaning = EffectiveMeaning(first);
        for (size_t i = 1; i < channels.size(); ++i) {
            const int32_t* other = channels[i]->ImgDimMeaning();
            // Later channels of a node may omit the meaning, but one that is given has to agree
            // with the first, because only the first channel is read for start and step.
            VORDAL_ASSERT(other == nullptr || *other == meaning);
        }
        if (!GetDimDataFromDimChannel(dimMetaDatas, first)) {
            return false;
        }
    }
    // Set only after every node has been read, so a scan that stops early leaves the stack marked
    // as unscanned.
    _NumOfImgDimMeaningTags = count;
    return true;
}

// Enters the dimension in both order lists and lets the matching gatherer make its record. The
// channel dimension is listed but gets no record, and the final step allows for that when it
// compares the number of records with the number of dimensions.
bool CZygMultiDimImage::GetDimDataFromDimChannel(CZygDimMetaDatas& dimMetaDatas,
                                                 CZygMetaDataForDimensionChannel& channel)
{
    const DimensionType::E type = DimensionOfMeaning(EffectiveMeaning(channel));
    _ExistenceAndIdxOfZygZtlcDims.push_back(type);
    bool gathered = true;
    switch (type) {
    case DimensionType::DimensionType_Z:
        gathered = GetZDimDataFromDimChannel(dimMetaDatas, channel);
        break;
    case DimensionType::DimensionType_T:
        gathered = GetTDimDataFromDimChannel(dimMetaDatas, channel);
        break;
    case DimensionType::DimensionType_L:
        gathered = GetLDimDataFromDimChannel(dimMetaDatas, channel);
        break;
    default:
        break;  // C: nothing to gather
    }
    if (!gathered) {
        return false;
    }
    _ExistenceAndIdxOfZygZtlcDimsIncludingDummyDims.push_back(type);
    return true;
}

std::vector<DimensionType::E>& CZygMultiDimImage::ExistenceAndIdxOfZygZtlcDims()
{
    AssertScanned();
    return _ExistenceAndIdxOfZygZtlcDims;
}

std::vector<DimensionType::E> CZygMultiDimImage::ExistenceAndIdxOfZygZtlcDimsIncludingDummyDims()
{
    AssertScanned();
    return _ExistenceAndIdxOfZygZtlcDimsIncludingDummyDims;
}

uint32_t CZygMultiDimImage::NumOfImgDimMeaningTags()
{
    // Before a completed scan this ends in the assertion of NumOfImgDimMeaningTags_init, so the
    // getter can report a count but never produce one.
    if (_NumOfImgDimMeaningTags == kUnknownUint32) {
        NumOfImgDimMeaningTags_init(_NumOfImgDimMeaningTags);
    }
    return _NumOfImgDimMeaningTags;
}

// The count comes only from the scan.
bool CZygMultiDimImage::NumOfImgDimMeaningTags_init(uint32_t&) { VORDAL_ASSERT_FAIL(); }

CNumOfPointsPerDim& CZygMultiDimImage::NumOfPointsPerDimWithoutDummyEles()
{
    // An empty map means not computed yet. A stack whose dimension nodes are all dummies also has
    // an empty map, so for it the calculation is entered again on each call and has to cope with
    // being repeated.
    if (_NumOfPointsPerDimWithoutDummyEles.empty() &&
        !NumOfPointsPerDimWithoutDummyEles_init(_NumOfPointsPerDimWithoutDummyEles)) {
        _NumOfPointsPerDimWithoutDummyEles.clear();
    }
    return _NumOfPointsPerDimWithoutDummyEles;
}

std::vector<DimensionType::E>& CZygMultiDimImage::DumminessOfNumOfPointsPerDim()
{
    // Called for its side effect: working out the counts also fills the dummy list returned here.
    NumOfPointsPerDimWithoutDummyEles();
    return _DumminessOfNumOfPointsPerDim;
}

bool CZygMultiDimImage::NumOfPointsPerDimWithoutDummyEles_init(CNumOfPointsPerDim& out)
{
    VORDAL_ASSERT(out.empty());
    CArrayStartAndSize<unsigned int>* stored = _MetaData.NumOfPointsPerDim();
    if (stored == nullptr) {
        errno = ENOEXEC;
        return false;
    }
    const uint32_t n = stored->Size;
    // Each read of the stored list goes through this bounds check, because the indices below come
    // from the number of dimension nodes, which can differ from the length of the list.
    const auto pointsAt = [stored, n](uint32_t index) {
        VORDAL_ASSERT(index < n);
        return stored->Arr[index];
    };
    const std::vector<DimensionType::E>& existing = _ExistenceAndIdxOfZygZtlcDims;
    std::vector<DimensionType::E>& dummies = _DumminessOfNumOfPointsPerDim;

    if (existing.empty()) {
        // A filled list here means an earlier call already did this work. The map stays empty in
        // this case, so the getter comes back every time.
        if (!dummies.empty()) {
            return true;
        }
        for (uint32_t p = 0; p < n; ++p) {
            VORDAL_ASSERT(pointsAt(p) == kDummyCount);
        }
        dummies.assign(n, DimensionType::DimensionType_Dummy);
        return true;
    }
    // Each existing dimension needs a count, so the list may be longer than the existing
    // dimensions but not shorter.
    VORDAL_ASSERT(n != 0 && n >= existing.size());
    const std::vector<DimensionType::E>& full = _ExistenceAndIdxOfZygZtlcDimsIncludingDummyDims;
    const size_t m = _MetaData.Dimensions()->size();
    VORDAL_ASSERT(full.size() == m);
    if (n < m) {
        VLOG("STRANGE!!! numOf2007tags=%u, numOfPointsPerDim.Size=%u!!!", static_cast<unsigned>(m), n);
    }
    // Exact: one count per existing dimension. Otherwise one entry per
    // dimension node at its position, then trailing dummy entries.
    const bool exact = n == existing.size();
    // Take the nodes Z, empty, T. Stored counts 5, 10 are exact: k stays at 0 across the empty
    // node, and T reads entry 1, which is 10. Stored counts 5, 1, 10, 1 go by position: T reads
    // entry 2, the empty node must hold the 1 at entry 1, and the last 1 becomes a trailing dummy.
    uint32_t k = 0;
    for (uint32_t j = 0; j < m; ++j) {
        if (!exact) {
            k = j;
        }
        const DimensionType::E type = full[j];
        if (type == DimensionType::DimensionType_Dummy) {
            // In the exact case an empty node has no entry to check. Otherwise the list may end
            // before trailing empty nodes, and those are passed over, while a real dimension
            // beyond the end is refused below.
            if (!exact && k < n) {
                VORDAL_ASSERT(pointsAt(k) == kDummyCount);
                dummies.push_back(DimensionType::DimensionType_Dummy);
                VORDAL_ASSERT(dummies.size() == k + 1);
            }
            continue;
        }
        VORDAL_ASSERT(exact || j < n);
        // Real dimensions are entered here too, not only dummies, so that the finished list has
        // one entry per stored count.
        dummies.push_back(type);
        // The same meaning in two dimension nodes.
        VORDAL_ASSERT(out.count(type) == 0);
        out[type] = pointsAt(k);
        if (exact) {
            ++k;
        }
    }
    if (dummies.size() < n) {
        VORDAL_ASSERT(!exact);
        for (size_t p = dummies.size(); p < n; ++p) {
            VORDAL_ASSERT(pointsAt(static_cast<uint32_t>(p)) == kDummyCount);
            dummies.push_back(DimensionType::DimensionType_Dummy);
        }
    }
    return true;
}

bool CZygMultiDimImage::GetZDimDataFromDimChannel(CZygDimMetaDatas& dimMetaDatas,
                                                  CZygMetaDataForDimensionChannel& channel)
{
    constexpr DimensionType::E kZ = DimensionType::DimensionType_Z;
    CZygMetaDataForImgZStart* start = channel.ImgZStart();
    CZygMetaDataForImgZIncrement* step = channel.ImgZIncrement();
    // Without a start the step is dropped even if present. The record then has no first point and
    // a gap of 0, which lets the frame pass number the planes from 1 when the frames carry no
    // coordinates.
    if (start == nullptr) {
        if (step != nullptr) {
            VLOG("Warning : Start and Unit's are absent for Dimensition Z but Step is Present");
        }
        dimMetaDatas[kZ] = CZygNonPixDimWithUnits_MetaData(CZygNonPixDimWithUnits_MetaData::kNoFirstPoint, 0.0, kZ);
        return true;
    }
    const double* startValue = start->ZStart();
    // The unit is read only together with a value. If the value is absent, 0 is converted with an
    // empty unit text.
    const std::wstring startUnit = startValue != nullptr ? UnitText(start->ZUnit()) : std::wstring();
    const double first = ConvertToVordaZDimUnits(ValueOrZero(startValue), startUnit);
    const double stepValue = step != nullptr ? ValueOrZero(step->ZStep()) : 0.0;
    const std::wstring stepUnit = step != nullptr ? UnitText(step->ZStepUnits()) : std::wstring();
    // Differing units are only worth a warning, because start and step are each converted with
    // their own unit.
    if (stepUnit != startUnit) {
        VLOG("WARNING: unexpected: original z-start & z-step units differ!");
    }
    double gap = 0.0;
    if (stepValue != 0.0) {  // NaN counts as a step
        gap = ConvertToVordaZDimUnits(stepValue, stepUnit);
    } else {
        VLOG("Warning: Tag 'imgZStep' absent or has value '0' which is illogical for evenly spaced frames! Also "
             "imgZStart is present with value=%f!",
             first);
    }
    Keep(dimMetaDatas, CZygNonPixDimWithUnits_MetaData(first, gap, kZ), "Warning Z Dimention is already present");
    return true;
}

bool CZygMultiDimImage::GetTDimDataFromDimChannel(CZygDimMetaDatas& dimMetaDatas,
                                                  CZygMetaDataForDimensionChannel& channel)
{
    constexpr DimensionType::E kT = DimensionType::DimensionType_T;
    CZygMetaDataForImgTimeStart* start = channel.ImgTimeStart();
    CZygMetaDataForImgTimeIncrement* step = channel.ImgTimeIncrement();
    // Unlike Z and L, T keeps a step that comes without a start and lets the series begin at 0.
    // Only when both are absent does the record have no first point.
    if (start == nullptr) {
        if (step != nullptr) {
            VLOG("Warning : Start and Unit's are absent for Dimensition T but Step is Present");
            dimMetaDatas[kT] = CZygNonPixDimWithUnits_MetaData(
                0.0, ConvertToVordaTDimUnits(ValueOrZero(step->TStep()), UnitText(step->TStepUnits())), kT);
        } else {
            dimMetaDatas[kT] =
                CZygNonPixDimWithUnits_MetaData(CZygNonPixDimWithUnits_MetaData::kNoFirstPoint, 0.0, kT);
        }
        return true;
    }
    const double first = ConvertToVordaTDimUnits(ValueOrZero(start->TStart()), UnitText(start->TUnit()));
    const double stepValue = step != nullptr ? ValueOrZero(step->TStep()) : 0.0;
    const std::wstring stepUnit = step != nullptr ? UnitText(step->TStepUnits()) : std::wstring();
    // A step of 0 does not fail the build. The time points are then expected from the frame
    // coordinates, collected in the frame pass.
    if (stepValue == 0.0) {
        VLOG("WARNING: imgTStep is 0! Considering that this consciously specifies that T dimension has frames "
             "unevenly spaced in it...");
    }
    const double gap = ConvertToVordaTDimUnits(stepValue, stepUnit);
    Keep(dimMetaDatas, CZygNonPixDimWithUnits_MetaData(first, gap, kT), "Warning Dimention T is already Present");
    return true;
}

bool CZygMultiDimImage::GetLDimDataFromDimChannel(CZygDimMetaDatas& dimMetaDatas,
                                                  CZygMetaDataForDimensionChannel& channel)
{
    constexpr DimensionType::E kL = DimensionType::DimensionType_L;
    CZygMetaDataForImgLambdaStart* start = channel.ImgLambdaStart();
    CZygMetaDataForImgLambdaIncrement* step = channel.ImgLambdaIncrement();
    // As for Z, a step without a start is not used. L is stricter later on: if the frames yield no
    // points either, the whole build fails.
    if (start == nullptr) {
        if (step != nullptr) {
            VLOG("Warning : Start and Unit's are absent for Dimensition L but Step is Present");
        }
        dimMetaDatas[kL] = CZygNonPixDimWithUnits_MetaData(CZygNonPixDimWithUnits_MetaData::kNoFirstPoint, 0.0, kL);
        return true;
    }
    const double first = ConvertToVordaLDimUnits(ValueOrZero(start->LStart()), UnitText(start->LUnit()));
    const double stepValue = step != nullptr ? ValueOrZero(step->LStep()) : 0.0;
    const std::wstring stepUnit = step != nullptr ? UnitText(step->LStepUnits()) : std::wstring();
    const double gap = ConvertToVordaLDimUnits(stepValue, stepUnit);
    Keep(dimMetaDatas, CZygNonPixDimWithUnits_MetaData(first, gap, kL), "Warning L Dimention is already Present");
    return true;
}

bool CZygMultiDimImage::DimensionHavingUnits_init(CDimensions& dimensions)
{
    VORDAL_ASSERT(dimensions.empty());
    // Built aside and handed over only when complete: an assertion halfway
    // leaves the caller's map empty, so the next request builds afresh.
    OwnedPointers<CDimensions> built;
    if (!XyDimensions_init(built.held)) {
        return false;
    }
    VORDAL_ASSERT(built.held.size() == 2 && Exists(built.held, kX) && Exists(built.held, kY));
    CZygDimMetaDatas dimMetaDatas;
    // The order matters and each step runs only if the one before succeeded. The scan provides the
    // order and the records, the frame pass settles for each record whether a gap or a point list
    // describes it, and the last step turns the records into objects.
    if (!GetDimDataFromDimChannels(dimMetaDatas) || !GetOrValidateDimMetaDatasFromFrames(dimMetaDatas) ||
        !FinalizeDimCacheUsingZygFieldForNumOfPointsPerDim(dimMetaDatas, built.held)) {
        return false;
    }
    // The caller's map was asserted empty at the start, so after the swap the local holder has no
    // dimensions left and the caller's map has them all.
    dimensions.swap(built.held);
    return true;
}

bool CZygMultiDimImage::XyDimensions_init(CDimensions& dimensions)
{
    CZygMetaDataForMultiDimImgProps* props = Props();
    if (props == nullptr) {
        VLOG("Missing mandatory tag 2001\\2005 (MultiDimImgProps)!!!");
        return false;
    }
    for (const DimensionType::E type : {kX, kY}) {
        auto dimension = std::make_unique<CZygDimensionWithPixels>(type, *this, *props);
        // The map stores plain pointers, so ownership passes from the smart pointer to the map
        // here.
        dimensions[type] = dimension.release();
    }
    return true;
}

bool CZygMultiDimImage::GetOrValidateDimMetaDatasFromFrames(CZygDimMetaDatas& dimMetaDatas)
{
    std::vector<CZygMetaDataForImgFrame*>& frames = *_MetaData.ImgFrames();
    const uint64_t frameCount = frames.size();
    const CNumOfPointsPerDim counts = NumOfPointsPerDimWithoutDummyEles();
    const std::vector<DimensionType::E>& order = ExistenceAndIdxOfZygZtlcDims();

    FrameSampling sampling = SamplingOf(order, counts);
    // The first try counts every dimension, channels included. A mismatch ends the build for a
    // stack without a tile-data file. With one, the products are taken again without channels, and
    // a mismatch that remains is only logged.
    if (sampling.expected != frameCount) {
        if (!UsesKuvFile() && !IsKuvFileMissing()) {
            VLOG("Warning : KUV File is  missing...");
            return false;
        }
        sampling = SamplingWithoutChannels(order, counts);
        if (sampling.expected != frameCount) {
            VLOG("Warnign! frameCount is not equal to  productOfNumOfPointsOfDimsExceptChannelDim");
        }
    }
    const bool hasT = Exists(order, kT);
    // The loop below takes the frame index modulo the stride, so a stride of 0 must not reach it.
    // Without T the stride is not used, and a 0 does no harm.
    if (hasT && sampling.stride == 0) {
        // A dimension of no points before T: no frame could be sampled.
        VLOG("Error: a dimension stored before T has no points!");
        errno = ENOEXEC;
        return false;
    }
    const uint32_t tCount = CountOf(counts, kT);
    for (uint64_t i = 0; i < frameCount; ++i) {
        CZygMetaDataForFrameProperties* frameProps = frames[i]->FrameProperties();
        // A frame without properties contributes nothing: no coordinate is compared and no plane
        // is numbered for it.
        if (frameProps == nullptr) {
            continue;
        }
        bool dontAddToPointsOfTDim = true;
        if (hasT) {
            // A frame may add a time point only if it lies on the stride and the list is still
            // short of the stored count. With a stride of 10 and 3 time points, these are frames
            // 0, 10 and 20 when each gives a new value.
            const bool tHasRoom = dimMetaDatas.at(kT).Points.size() < tCount;
            dontAddToPointsOfTDim = !(tHasRoom && i % sampling.stride == 0);
        }
        GetOrValidateDimMetaDatasFromFrame(dimMetaDatas, *frameProps, dontAddToPointsOfTDim);
    }

    // After this pass a record is described in one way only: a nonzero gap with an empty point
    // list, or a gap of 0 with at least one explicit point.
    for (auto& [type, dimMetaData] : dimMetaDatas) {
        std::vector<double>& points = dimMetaData.Points;
        if (!(dimMetaData.GapBetweenPoints() == 0.0)) {  // NaN counts as a gap
            if (!points.empty()) {
                VLOG("Warning dimMetaData.Points should be empty");
                points.clear();
            }
            continue;
        }
        // Points collected from the frames are kept as they are. The fallbacks below are for
        // records that have neither a gap nor points.
        if (!points.empty()) {
            continue;
        }
        // Neither a step nor a frame coordinate gave the points.
        const uint32_t count = CountOf(counts, type);
        if (count >= 1) {
            VLOG(kPointsFromFrames);
        }
        // L has no fallback, whatever its count: wavelengths are not made up from plane numbers
        // here, and the build fails.
        if (type == kL) {
            return false;
        }
        if (count > 1) {
            // The planes numbered from 1, as frames without coordinates
            // number them; kept evenly spaced, which is what the list
            // 1, 2, ..., count becomes, without a list as long as the count.
            dimMetaData = CZygNonPixDimWithUnits_MetaData(1.0, 1.0, type);
        } else {
            // A count of 0 or 1 needs no spacing, so a single point at 0 is enough.
            points.push_back(0.0);
        }
    }
    return true;
}

bool CZygMultiDimImage::GetOrValidateDimMetaDatasFromFrame(CZygDimMetaDatas& dimMetaDatas,
                                                           CZygMetaDataForFrameProperties& frameProps,
                                                           bool dontAddToPointsOfTDim)
{
    // Every record sees every frame, since one frame can carry a coordinate for each of Z, T and
    // L. The flag affects only T.
    for (auto& entry : dimMetaDatas) {
        GetOrValidateDimMetaDataFromFrame(entry.second, frameProps, dontAddToPointsOfTDim);
    }
    return true;
}

bool CZygMultiDimImage::GetOrValidateDimMetaDataFromFrame(CZygNonPixDimWithUnits_MetaData& dimMetaData,
                                                          CZygMetaDataForFrameProperties& frameProps,
                                                          bool dontAddToPointsOfTDim)
{
    const DimensionType::E type = dimMetaData.DimType();
    const std::optional<CZygFrameCoordMetaData> coord = FrameCoordMetaData(type, frameProps);
    if (coord) {
        const double value = GetCoordValueFromFrameCoordMetaData(type, *coord);
        // These three calls depend on their order. A coordinate in the frame outranks the stored
        // step, so the record is first re-marked as unevenly spaced. The comparison with the
        // stored first point works only while the point list is empty, so it has to come before
        // the coordinate is added.
        IfNeededUpdateGapBetweenPointsForUnevenlySpacedFrame(dimMetaData);
        ValidateFirstPointVsCoordOfThisFrame(dimMetaData, value);
        ValidateConvertedCoordValueAndIfNeededAddToPoints(dimMetaData, value, dontAddToPointsOfTDim);
        return true;
    }
    // Frames without coordinates number the points from 1.
    std::vector<double>& points = dimMetaData.Points;
    // Numbering applies only to records made without a start. With a count of 3, the first three
    // such frames add 1, 2 and 3, and later frames add nothing.
    if (dimMetaData.FirstPoint() == CZygNonPixDimWithUnits_MetaData::kNoFirstPoint &&
        points.size() < CountOf(NumOfPointsPerDimWithoutDummyEles(), type)) {
        points.push_back(static_cast<double>(points.size() + 1));
    }
    return true;
}

std::optional<CZygFrameCoordMetaData> CZygMultiDimImage::FrameCoordMetaData(DimensionType::E type,
                                                                           CZygMetaDataForFrameProperties& frameProps)
{
    switch (type) {
    case DimensionType::DimensionType_Z:
        return ViewOf(frameProps.ZCoordOfFrame());
    case DimensionType::DimensionType_T:
        return ViewOf(frameProps.TCoordOfFrame());
    case DimensionType::DimensionType_L:
        return ViewOf(frameProps.LCoordOfFrame());
    default:
        // Records exist only for Z, T and L, so any other type arriving here is a programming
        // error.
        VORDAL_ASSERT_FAIL();
    }
}

double CZygMultiDimImage::GetCoordValueFromFrameCoordMetaData(DimensionType::E type,
                                                              const CZygFrameCoordMetaData& coord)
{
    VORDAL_ASSERT(coord.Value != nullptr);
    return ConvertToVordaUnits(*coord.Value, NativeUnitsOfFrameCoord(type, coord), type);
}

const wchar_t* CZygMultiDimImage::NativeUnitsOfFrameCoord(DimensionType::E type, const CZygFrameCoordMetaData& coord)
{
    VORDAL_ASSERT(type == DimensionType::DimensionType_Z || type == kT || type == kL);
    VORDAL_ASSERT(coord.Units != nullptr);
    CheckLen(*coord.Units);
    return coord.Units->Arr;
}

void CZygMultiDimImage::IfNeededUpdateGapBetweenPointsForUnevenlySpacedFrame(
    CZygNonPixDimWithUnits_MetaData& dimMetaData)
{
    // Written as a negated comparison so that a NaN gap is treated as a gap and re-marked too.
    if (!(dimMetaData.GapBetweenPoints() == 0.0)) {
        dimMetaData.ReMarkAsUnevelySpaced();
    }
}

void CZygMultiDimImage::ValidateFirstPointVsCoordOfThisFrame(const CZygNonPixDimWithUnits_MetaData& dimMetaData,
                                                             double coord)
{
    const double first = dimMetaData.FirstPoint();
    // Compares only until the first point is listed, and a difference is merely logged. A record
    // without a first point has nothing to compare with.
    if (dimMetaData.Points.empty() && first != CZygNonPixDimWithUnits_MetaData::kNoFirstPoint &&
        !approximatelyEqual(first, coord)) {
        VLOG("Warning:The input file has invalid data Or Optional fields may be present ");
    }
}

void CZygMultiDimImage::ValidateConvertedCoordValueAndIfNeededAddToPoints(
    CZygNonPixDimWithUnits_MetaData& dimMetaData, double coord, bool dontAddToPointsOfTDim)
{
    // Planes of one time point can each carry their own time. Without this filter those values
    // would be taken for separate time points and would use up the count.
    if (dimMetaData.DimType() == kT && dontAddToPointsOfTDim) {
        return;
    }
    std::vector<double>& points = dimMetaData.Points;
    // Planes recur along the other dimensions: with 5 Z planes per time point, frame 5 brings back
    // the coordinate of frame 0. This test has to come before the count check, which would
    // otherwise fail on the first repeat after the list is full.
    if (Exists(points, coord)) {
        return;
    }
    VORDAL_ASSERT(points.size() < CountOf(NumOfPointsPerDimWithoutDummyEles(), dimMetaData.DimType()));
    // From the fourth point on, the order of the first two holds.
    if (points.size() > 2) {
        // With points 3, 2, 1 the direction is descending, so 0.5 is accepted next and 1.5 fails
        // the assertion.
        const bool ascending = points[1] > points[0];
        VORDAL_ASSERT(ascending ? coord > points.back() : coord < points.back());
    }
    points.push_back(coord);
}

bool CZygMultiDimImage::FinalizeDimCacheUsingZygFieldForNumOfPointsPerDim(CZygDimMetaDatas& dimMetaDatas,
                                                                        CDimensions& dimensions)
{
    const std::vector<DimensionType::E>& order = ExistenceAndIdxOfZygZtlcDims();
    // The channel dimension is part of the order but has no record, so it is subtracted before the
    // comparison.
    const size_t channelDims = Exists(order, kC) ? 1 : 0;
    VORDAL_ASSERT(dimMetaDatas.size() == order.size() - channelDims);
    const CNumOfPointsPerDim& counts = NumOfPointsPerDimWithoutDummyEles();
    if (counts.size() != order.size()) {
        VLOG("size of numOfPointsPerDim should not equal to  size of ExistenceAndIdxOfZygZtlcDims");
    }
    for (auto& [type, dimMetaData] : dimMetaDatas) {
        if (!dimMetaData.Points.empty()) {
            VLOG(kPointsFromFrames);
        }
        // The number of points is taken from the stored counts, not from the length of the point
        // list, which is empty for evenly spaced dimensions. A dimension without a stored count
        // gets 0.
        dimMetaData.NumOfPoints = CountOf(counts, type);
        auto dimension = std::make_unique<CZygNonPixelDimensionWithUnits>(type, *this, dimMetaData);
        // A reference into the map, so the assignment below fills the entry directly. The map owns
        // its objects through plain pointers, which is why an object already there is deleted
        // before being replaced.
        CDimension*& slot = dimensions[type];
        if (slot != nullptr) {
            VLOG("Warnig : Element is already present");
            delete slot;
        }
        slot = dimension.release();
    }
    return true;
}
