/*
 * Works out extensions and companion paths by plain text operations, and tests for a file by
 * opening it. The two companion tests check the extension first, so they open nothing for a path
 * of another kind.
 */
#include "NOXAccessor/Files/CompanionNames.h"

#include "PlatformAbstractionLayer/PAL_FileText.h"

namespace {

constexpr wchar_t kNoxExtension[] = L".nox";
constexpr wchar_t kHdf5Extension[] = L".hdf5";

}  // namespace

std::wstring DottedExtension(const std::wstring& path)
{
    // Searches the whole path, folders included: "run.1/scan" gives ".1/scan".
    const size_t dot = path.rfind(L'.');
    return dot == std::wstring::npos ? std::wstring() : path.substr(dot);
}

std::wstring ExtensionOf(const std::wstring& path)
{
    const size_t dot = path.rfind(L'.');
    return dot == std::wstring::npos ? std::wstring() : path.substr(dot + 1);
}

bool IsExist(const std::wstring& path)
{
    FILE* file = PAL_OpenFile(path.c_str(), L"rb");
    if (file == nullptr) {
        return false;
    }
    PAL_CloseFile(file);
    return true;
}

std::wstring NoxHdf5Name(const std::wstring& path)
{
    return path + kHdf5Extension;
}

std::wstring MapNoxHdf5Name(const std::wstring& path)
{
    // Turns "a.nox" into "a.hdf5"; without a dot, rfind gives npos and the whole path is kept.
    return path.substr(0, path.rfind(L'.')) + kHdf5Extension;
}

bool IsNOX_HDF5(const std::wstring& path)
{
    return DottedExtension(path) == kNoxExtension && IsExist(NoxHdf5Name(path));
}

bool IsMAP_NOX_HDF5(const std::wstring& path)
{
    return DottedExtension(path) == kNoxExtension && IsExist(MapNoxHdf5Name(path));
}
