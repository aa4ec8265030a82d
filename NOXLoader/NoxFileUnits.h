#pragma once
// The file units of one Nox image set: the main unit (the path given) and the
// further units beside it, named folder/stem_00001, folder/stem_00002, ...
// with no extension. The list ends at the first number without a file.
#include <string>
#include <vector>

namespace vordal::nox {

struct UnitPathParts {
    std::wstring folder;     // text before the last "/" (empty when there is none)
    bool hasFolder = false;  // whether the path has a "/"
    std::wstring stem;       // file name without its extension
    std::wstring extension;  // text after the last "." of the file name
};

// Turns every "\" of path into "/" (in path itself) and takes it apart.
// False when the file name has no "." (a "." in a folder name does not count).
bool SplitMainUnitPath(std::wstring& path, UnitPathParts& out);

// Path of further unit number (1, 2, ...): folder + "/" + stem + "_" + "%05u".
// A main path without folder gives further units beside it (relative).
std::wstring FurtherUnitPath(const UnitPathParts& parts, unsigned number);

// The unit paths of the set whose main unit is path (normalised in place as
// above): path itself, then every further unit up to the first missing one.
// False when the path has no extension.
bool ListFileUnits(std::wstring& path, std::vector<std::wstring>& units);

}  // namespace vordal::nox
