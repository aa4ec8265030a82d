/*
 * Sorts a name found in a set's folder into main file, further unit, companion, temporary file or
 * none of these, from the text alone and without touching the disk. KindOfSetName builds each
 * expected name from the main file's name and compares it with the entry, leaving the tail of a
 * temporary name to IsLibraryGuid. Anything that does not match in full is kNone.
 */
#include "NOXAccessor/Saving/SetNames.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "PlatformAbstractionLayer/TemporaryNames.h"

namespace vordal::nox {

namespace {

constexpr char kCompanionSuffix[] = ".hdf5";
constexpr char kUnitNumberSeparator = '_';
constexpr size_t kMinUnitDigits = 5;  // "%05u"
constexpr size_t kGuidSize = 36;      // 8-4-4-4-12 hex digits
constexpr std::array<size_t, 4> kGuidDashes = {8, 13, 18, 23};

bool StartsWith(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

bool IsDigits(const std::string& text)
{
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

bool IsUpperHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

}  // namespace

bool IsLibraryGuid(const std::string& text)
{
    // The size is fixed first, so the loop only has to check dashes at 8, 13, 18 and 23 and digits
    // or A to F elsewhere; one lower-case letter refuses the text.
    if (text.size() != kGuidSize) {
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        const bool dash = std::find(kGuidDashes.begin(), kGuidDashes.end(), i) != kGuidDashes.end();
        if (dash ? text[i] != '-' : !IsUpperHex(text[i])) {
            return false;
        }
    }
    return true;
}

SetName KindOfSetName(const std::string& entry, const std::string& main)
{
    if (main.empty() || entry.find('/') != std::string::npos) {
        return SetName::kNone;
    }
    if (entry == main) {
        return SetName::kMain;
    }
    const std::string companion = main + kCompanionSuffix;
    if (entry == companion) {
        return SetName::kCompanion;
    }
    // Tested before the unit's prefix, which "temp_a.nox.hdf5.<GUID>" also starts with: there the
    // rest would be "hdf5.<GUID>", no GUID, and the companion would come out as kNone.
    const std::string tempCompanion = vordal::kTemporaryPrefix + companion + ".";
    if (StartsWith(entry, tempCompanion)) {
        return IsLibraryGuid(entry.substr(tempCompanion.size())) ? SetName::kTempCompanion : SetName::kNone;
    }
    const std::string tempUnit = vordal::kTemporaryPrefix + main + ".";
    if (StartsWith(entry, tempUnit)) {
        return IsLibraryGuid(entry.substr(tempUnit.size())) ? SetName::kTempUnit : SetName::kNone;
    }
    const size_t dot = main.rfind('.');
    // For "a.nox" the prefix is "a_": "a_00001" and "a_123456" match, "a_0001" is too short. A
    // main name with no dot, or only a leading one, has no further units.
    if (dot != std::string::npos && dot > 0) {
        const std::string further = main.substr(0, dot) + kUnitNumberSeparator;
        if (StartsWith(entry, further) && entry.size() >= further.size() + kMinUnitDigits &&
            IsDigits(entry.substr(further.size()))) {
            return SetName::kFurtherUnit;
        }
    }
    return SetName::kNone;
}

}  // namespace vordal::nox
