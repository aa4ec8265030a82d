// Which of Z, T, L and C a stack has, in stored order, how many points
// each has, and the start and step of Z, T and L.
#include <cerrno>

#include "CommonImageAccess/VordaUnits.h"
#include "CommonUtil/Logging.h"
#include "CommonUtil/PluginOnly/DataWithType.h"
#include "ZygLoader/ZygMultiDimImage.h"

namespace {

constexpr uint32_t kDummyCount = 1;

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

double ValueOrZero(const double* value) { return value != nullptr ? *value : 0.0; }

// Stores the record of a dimension, noting one that an earlier node gave.
void Keep(CZygDimMetaDatas& dimMetaDatas, const CZygNonPixDimWithUnits_MetaData& record, const char* alreadyPresent)
{
    const DimensionType::E type = record.DimType();
    if (dimMetaDatas.count(type) != 0) {
        VLOG(alreadyPresent);
    }
    dimMetaDatas[type] = record;
}

}  // namespace

void CZygMultiDimImage::Init_DimensionsRelated() { _NumOfImgDimMeaningTags = kUnknownUint32; }

void CZygMultiDimImage::AssertScanned() const { VORDAL_ASSERT(_NumOfImgDimMeaningTags != kUnknownUint32); }

bool CZygMultiDimImage::GetDimDataFromDimChannels(CZygDimMetaDatas& dimMetaDatas)
{
    // A build retried after a failure starts afresh.
    _NumOfImgDimMeaningTags = kUnknownUint32;
    _ExistenceAndIdxOfZygZtlcDims.clear();
    _ExistenceAndIdxOfZygZtlcDimsIncludingDummyDims.clear();
    _NumOfPointsPerDimWithoutDummyEles.clear();
    _DumminessOfNumOfPointsPerDim.clear();

    uint32_t count = 0;
    for (CZygMetaDataForDimension* dimension : *_MetaData.Dimensions()) {
        std::vector<CZygMetaDataForDimensionChannel*>& channels = *dimension->DimensionChannels();
        if (channels.empty()) {
            VLOG("Warning: encountered a 2007 tag with no 2008 child tags!");
            _ExistenceAndIdxOfZygZtlcDimsIncludingDummyDims.push_back(DimensionType::DimensionType_Dummy);
            continue;
        }
        CZygMetaDataForDimensionChannel& first = *channels.front();
        if (first.ImgDimMeaning() == nullptr && first.ImgDimChannelName() == nullptr) {
            VLOG("ERROR: Could not find the 'dimension meaning' tag!");
            errno = ENOEXEC;
            return false;
        }
        ++count;
        const int32_t meaning = EffectiveMeaning(first);
        for (size_t i = 1; i < channels.size(); ++i) {
            const int32_t* other = channels[i]->ImgDimMeaning();
            VORDAL_ASSERT(other == nullptr || *other == meaning);
        }
        if (!GetDimDataFromDimChannel(dimMetaDatas, first)) {
            return false;
        }
    }
    _NumOfImgDimMeaningTags = count;
    return true;
}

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
    if (_NumOfImgDimMeaningTags == kUnknownUint32) {
        NumOfImgDimMeaningTags_init(_NumOfImgDimMeaningTags);
    }
    return _NumOfImgDimMeaningTags;
}

// The count comes only from the scan.
bool CZygMultiDimImage::NumOfImgDimMeaningTags_init(uint32_t&) { VORDAL_ASSERT_FAIL(); }

CNumOfPointsPerDim& CZygMultiDimImage::NumOfPointsPerDimWithoutDummyEles()
{
    if (_NumOfPointsPerDimWithoutDummyEles.empty() &&
        !NumOfPointsPerDimWithoutDummyEles_init(_NumOfPointsPerDimWithoutDummyEles)) {
        _NumOfPointsPerDimWithoutDummyEles.clear();
    }
    return _NumOfPointsPerDimWithoutDummyEles;
}

std::vector<DimensionType::E>& CZygMultiDimImage::DumminessOfNumOfPointsPerDim()
{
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
    const auto pointsAt = [stored, n](uint32_t index) {
        VORDAL_ASSERT(index < n);
        return stored->Arr[index];
    };
    const std::vector<DimensionType::E>& existing = _ExistenceAndIdxOfZygZtlcDims;
    std::vector<DimensionType::E>& dummies = _DumminessOfNumOfPointsPerDim;

    if (existing.empty()) {
        if (!dummies.empty()) {
            return true;
        }
        for (uint32_t p = 0; p < n; ++p) {
            VORDAL_ASSERT(pointsAt(p) == kDummyCount);
        }
        dummies.assign(n, DimensionType::DimensionType_Dummy);
        return true;
    }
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
    uint32_t k = 0;
    for (uint32_t j = 0; j < m; ++j) {
        if (!exact) {
            k = j;
        }
        const DimensionType::E type = full[j];
        if (type == DimensionType::DimensionType_Dummy) {
            if (!exact && k < n) {
                VORDAL_ASSERT(pointsAt(k) == kDummyCount);
                dummies.push_back(DimensionType::DimensionType_Dummy);
                VORDAL_ASSERT(dummies.size() == k + 1);
            }
            continue;
        }
        VORDAL_ASSERT(exact || j < n);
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
    if (start == nullptr) {
        if (step != nullptr) {
            VLOG("Warning : Start and Unit's are absent for Dimensition Z but Step is Present");
        }
        dimMetaDatas[kZ] = CZygNonPixDimWithUnits_MetaData(CZygNonPixDimWithUnits_MetaData::kNoFirstPoint, 0.0, kZ);
        return true;
    }
    const double* startValue = start->ZStart();
    const std::wstring startUnit = startValue != nullptr ? UnitText(start->ZUnit()) : std::wstring();
    const double first = ConvertToVordaZDimUnits(ValueOrZero(startValue), startUnit);
    const double stepValue = step != nullptr ? ValueOrZero(step->ZStep()) : 0.0;
    const std::wstring stepUnit = step != nullptr ? UnitText(step->ZStepUnits()) : std::wstring();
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
