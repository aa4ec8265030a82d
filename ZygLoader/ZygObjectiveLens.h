#pragma once
// The objective of a stack, read from the property set of its revolver
// device on every call; the metadata accessors cache what they read.
#include "CommonImageAccess/ObjectiveLens.h"
#include "ZygLoader/ZYGFormat.h"

class CZygMultiDimImage;

class CZygObjectiveLens : public CObjectiveLens {
public:
    // Both outlive the lens: the set belongs to the tag tree, the stack owns
    // the lens.
    CZygObjectiveLens(CZygMetaDataForStackLevelDevicePropSet& metaData, CZygMultiDimImage& stack);
    ~CZygObjectiveLens() override = default;

    const wchar_t* Name() override;
    double Magnification() override;
    const wchar_t* ImmersionMedium() override;
    // The revolver's aperture, else the first channel revolver's one.
    double NumericalAperture() override;
    double WorkingDistance() override;
    const wchar_t* WorkingDistanceUnits() override;
    double RefractiveIndex() override;

private:
    CZygMetaDataForStackLevelDevicePropSet& MetaData;
    CZygMultiDimImage& ParentMultiDimImg;
};
