#pragma once
// The names a file set has in its folder. Records and cleanups act only on
// these, so that a record that came with a copied folder, or a user's file
// of a similar name, is never touched.
#include <string>

namespace vordal::nox {

enum class SetName {
    kNone,           // not a file of the set
    kMain,           // "a.nox"
    kFurtherUnit,    // "a_00001", ...
    kCompanion,      // "a.nox.hdf5"
    kTempUnit,       // "temp_a.nox.<GUID>", a unit being written
    kTempCompanion,  // "temp_a.nox.hdf5.<GUID>", a companion being written
};

// What entry (a name in the set's folder) is to the set whose main file is
// named main.
SetName KindOfSetName(const std::string& entry, const std::string& main);
// Whether text is a GUID as the library writes them (upper-case).
bool IsLibraryGuid(const std::string& text);

}  // namespace vordal::nox
