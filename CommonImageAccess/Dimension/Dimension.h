#pragma once
// One axis of an image: how many points it has, their values (first point
// and constant gap, or an explicit list), their unit and whether each point
// is a pixel. Every property is computed once by a virtual initialiser and
// kept; a failed initialisation leaves the not-known value and is tried
// again on the next request.
#include <cstdint>
#include <map>
#include <vector>

#include "CommonImageAccess/Dimension/DimensionType.h"

class CMultiDimImage;

// Unit texts the point values are expressed in.
extern const wchar_t* const kMicrometreUnits;
extern const wchar_t* const kMillisecondUnits;
extern const wchar_t* const kNanometreUnits;
extern const wchar_t* const kNoUnits;

// Not-known values of the lazily filled fields.
constexpr uint32_t kUnknownUint32 = 0xFFFFFFFF;

class CDimension {
public:
    CDimension(DimensionType::E type, CMultiDimImage& parent);
    virtual ~CDimension() = default;
    CDimension(const CDimension&) = delete;
    CDimension& operator=(const CDimension&) = delete;

    DimensionType::E Type() const { return _Type; }
    CMultiDimImage& ParentMultiDimImg() { return _ParentMultiDimImg; }

    // The explicit list; empty when the points are first point + i * gap.
    std::vector<double>& Points();
    double FirstPoint();
    double LastPoint();
    double GapBetweenPoints();
    uint32_t NumOfPoints();
    uint32_t MaxIdx();
    // Both clear errno on every call: false with errno 0 is a plain no,
    // false with errno set means there is no answer.
    bool HasEvenlySpacedPoints();
    bool IsEachPointAPixel();
    const wchar_t* Units();

    double Value(uint32_t index);
    // kUnknownUint32 when the value reaches no point.
    uint32_t Idx(double value);
    bool IsValidCoordIdx(uint32_t index);
    bool IsValidCoordinate(double value);

    virtual const wchar_t* Name() = 0;
    virtual bool DbgIsCallingLastPointAllowed();

    bool DbgIsFirstPointInitNotYetCalled = true;
    bool DbgIsFirstPointBeingInitialized = false;

protected:
    virtual bool HasEvenlySpacedPoints_init(bool& out) = 0;
    virtual bool FirstPoint_init(double& out) = 0;
    virtual bool NumOfPoints_init(uint32_t& out) = 0;
    virtual bool GapBetweenPoints_init(double& out) = 0;
    virtual bool Points_init(std::vector<double>& out) = 0;
    virtual bool IsEachPointAPixel_init(bool& out) = 0;

public:
    // The unit as the file states it, or null.
    virtual const wchar_t* NativeUnits() = 0;

private:
    bool _Points_init(std::vector<double>& out);
    bool _FirstPoint_init(double& out);
    bool _NumOfPoints_init(uint32_t& out);
    bool LastPoint_init(double& out);
    bool HasEvenlySpacedPoints_init_andChangeToEvenlySpacedIfNeeded(bool& out);
    bool HasEvenlySpacedPoints_init_andChangeToEvenlySpacedIfNeeded_core(bool& out);
    bool Units_init(const wchar_t*& out);
    // X and Y without a known unit: every image of the document must state
    // the same native unit for this axis.
    void AssertSameNativeUnitsInAllImages();
    // The list without an evenly spaced view; errno must be clear.
    std::vector<double>& ExplicitPoints();

    const DimensionType::E _Type;
    CMultiDimImage& _ParentMultiDimImg;
    double _FirstPoint;
    double _LastPoint;
    double _GapBetweenPoints;
    uint32_t _NumOfPoints = kUnknownUint32;
    const wchar_t* _Units = nullptr;
    std::vector<double> _Points;
    bool _HasEvenlySpacedPoints = false;
    bool _HasEvenlySpacedPoints__IsInited = false;
    bool _IsEachPointAPixel__IsInited = false;
    bool _IsEachPointAPixel = false;
};

using CDimensions = std::map<DimensionType::E, CDimension*>;
