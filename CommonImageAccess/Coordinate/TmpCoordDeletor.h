#pragma once
// Frees temporary coordinates at the end of a scope.
#include <vector>

#include "CommonImageAccess/Coordinate/Coordinate.h"

class CTmpCoordDeletor {
public:
    CTmpCoordDeletor() = default;
    ~CTmpCoordDeletor();
    CTmpCoordDeletor(const CTmpCoordDeletor&) = delete;
    CTmpCoordDeletor& operator=(const CTmpCoordDeletor&) = delete;

    void push_back(CCoordinate* coordinate) { v.push_back(coordinate); }

    std::vector<CCoordinate*> v;
};
