#pragma once

// The objective an image was taken with, as the format describes it.
class CObjectiveLens {
public:
    CObjectiveLens() = default;
    virtual ~CObjectiveLens() = default;
    CObjectiveLens(const CObjectiveLens&) = delete;
    CObjectiveLens& operator=(const CObjectiveLens&) = delete;

    virtual const wchar_t* Name() = 0;
    virtual double Magnification() = 0;
    virtual const wchar_t* ImmersionMedium() = 0;
    virtual double NumericalAperture() = 0;
    virtual double WorkingDistance() = 0;
    // The unit text of WorkingDistance() as the format has it.
    virtual const wchar_t* WorkingDistanceUnits() = 0;
    virtual double RefractiveIndex() = 0;
};
