/*
 * Names the axes for text output and says which of them an image must have. The mandatory set is
 * spelled out twice, as a list and as a test, so a change to one has to be made in the other.
 */
#include "CommonImageAccess/Dimension/DimensionType.h"

#include "CommonUtil/Logging.h"

// Without a default case, an unlisted value leaves the switch and reaches the assertion.
// NumOfDimTypes equals DimensionType_Dummy (both 7), so it yields the dummy text instead.
const char* DimensionTypeToString(const DimensionType::E& type)
{
    switch (type) {
    case DimensionType::DimensionType_X:
        return "X";
    case DimensionType::DimensionType_Y:
        return "Y";
    case DimensionType::DimensionType_Z:
        return "Z";
    case DimensionType::DimensionType_T:
        return "T";
    case DimensionType::DimensionType_L:
        return "L";
    case DimensionType::DimensionType_C:
        return "C";
    case DimensionType::DimensionType_P:
        return "P";
    case DimensionType::DimensionType_Dummy:
        return "dummy dimension (used for file formats having dummy dim metadata)";
    }
    VORDAL_ASSERT_FAIL();
    return nullptr;
}

std::vector<DimensionType::E> GetMandatoryDimensions()
{
    return {DimensionType::DimensionType_X, DimensionType::DimensionType_Y, DimensionType::DimensionType_C,
            DimensionType::DimensionType_P};
}

bool IsMandatoryDimension(DimensionType::E type)
{
    return type == DimensionType::DimensionType_X || type == DimensionType::DimensionType_Y ||
           type == DimensionType::DimensionType_C || type == DimensionType::DimensionType_P;
}
