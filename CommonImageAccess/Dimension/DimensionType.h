#pragma once
// The axes an image of the model can span. Maps keyed by the type walk them
// in the order X, Y, Z, T, L, C, P.
#include <cstdint>
#include <vector>

struct DimensionType {
    enum E : uint32_t {
        DimensionType_X = 0,
        DimensionType_Y = 1,
        DimensionType_Z = 2,
        DimensionType_T = 3,
        DimensionType_L = 4,
        DimensionType_C = 5,
        DimensionType_P = 6,
        DimensionType_Dummy = 7,
        // Real types only: the placeholder is not counted.
        NumOfDimTypes = 7,
    };
};

// The type's text; a value outside the enumeration is an assertion.
const char* DimensionTypeToString(const DimensionType::E& type);
// X, Y, C and P, in this order: every image has them.
std::vector<DimensionType::E> GetMandatoryDimensions();
bool IsMandatoryDimension(DimensionType::E type);
