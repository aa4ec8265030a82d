#include "NOXLoader/NoxFileUnits.h"

#include <climits>
#include <cwchar>

#include "CommonUtil/FileHelpers.h"
#include "NOXLoader/NoxFormat.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"

namespace vordal::nox {

namespace {

// "%05u" of an unsigned int: at most 10 digits and the terminator.
constexpr size_t kUnitNumberChars = 16;

// Whether a further unit exists. The name is tested as it is, not as a search
// pattern, so names holding "*", "?" or "[" neither match other files nor miss
// their own.
bool UnitFileExists(const std::wstring& path) { return FileExists(Utf16ToUtf8(path)); }

}  // namespace

bool SplitMainUnitPath(std::wstring& path, UnitPathParts& out)
{
    for (wchar_t& c : path) {
        if (c == L'\\') c = L'/';
    }
    const size_t slash = path.rfind(L'/');
    const size_t nameStart = slash == std::wstring::npos ? 0 : slash + 1;
    const size_t dot = path.rfind(L'.');
    if (dot == std::wstring::npos || dot < nameStart) {
        return false;
    }
    out.hasFolder = slash != std::wstring::npos;
    out.folder = out.hasFolder ? path.substr(0, slash) : std::wstring();
    out.stem = path.substr(nameStart, dot - nameStart);
    out.extension = path.substr(dot + 1);
    return true;
}

std::wstring FurtherUnitPath(const UnitPathParts& parts, unsigned number)
{
    wchar_t digits[kUnitNumberChars];
    swprintf(digits, kUnitNumberChars, kUnitNumberFormat, number);
    std::wstring path;
    if (parts.hasFolder) {
        path = parts.folder + L"/";
    }
    return path + parts.stem + kUnitNumberSeparator + digits;
}

bool ListFileUnits(std::wstring& path, std::vector<std::wstring>& units)
{
    UnitPathParts parts;
    if (!SplitMainUnitPath(path, parts)) {
        return false;
    }
    units.assign(1, path);
    // Unit numbers are ints elsewhere; a set cannot have more units than that.
    for (unsigned number = 1; number < static_cast<unsigned>(INT_MAX); ++number) {
        std::wstring candidate = FurtherUnitPath(parts, number);
        if (!UnitFileExists(candidate)) {
            break;
        }
        units.push_back(std::move(candidate));
    }
    return true;
}

}  // namespace vordal::nox
