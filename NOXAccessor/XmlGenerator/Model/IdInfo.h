#pragma once
// The identity of a file: its id, its family id and the ids of its parents.
#include <string>
#include <vector>

struct CIdInfo {
    std::string id;
    std::string familyId;
    std::vector<std::string> parentIds;
};
