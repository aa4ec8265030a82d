/*
 * Packs Nox files into an archive through two replaceable functions, one that creates and one that
 * appends. Package first widens each file to its full set of unit files, hands them all to the
 * packer in one call, and deletes them after success. PackArchive is the plain form: it packs the
 * given list as it is and deletes nothing.
 */
#include "NOXAccessor/Packing/Packaging.h"

#include <atomic>

#include "NOXAccessor/Files/FileRetry.h"
#include "NOXWriter/NOXWriter.h"
#include "PlatformAbstractionLayer/PAL_Archive.h"

namespace {

// Atomic because SetArchivePackers may replace a function while another thread is about to call
// it.
std::atomic<decltype(vordal::nox::ArchivePackers::pack)> g_pack{&PAL_Pack};
std::atomic<decltype(vordal::nox::ArchivePackers::append)> g_append{&PAL_PackAppend};

// The pointers borrow from files, which must outlive them and stay unchanged until the packer
// returns.
std::vector<const wchar_t*> Pointers(const std::vector<std::wstring>& files)
{
    std::vector<const wchar_t*> pointers;
    pointers.reserve(files.size());
    for (const std::wstring& file : files) {
        pointers.push_back(file.c_str());
    }
    return pointers;
}

}  // namespace

namespace vordal::nox {

// Returns the former pair so that a caller can put it back later. A null member selects the
// platform's own function.
ArchivePackers SetArchivePackers(ArchivePackers packers)
{
    const ArchivePackers previous{g_pack.load(), g_append.load()};
    g_pack = packers.pack != nullptr ? packers.pack : &PAL_Pack;
    g_append = packers.append != nullptr ? packers.append : &PAL_PackAppend;
    return previous;
}

}  // namespace vordal::nox

std::vector<std::wstring> NoxUnitFiles(const std::wstring& path)
{
    std::wstring main = path;
    std::vector<std::wstring> units;
    int count = 0;
    if (NOXW_GetNumberOfFileUnits(main, units, count) != 0 || units.empty()) {
        // When no units can be had, the path stands for itself, so the result holds at least one
        // name.
        return {path};
    }
    return units;
}

PAL_Result PackArchive(const std::vector<std::wstring>& files, const std::wstring& archive)
{
    const std::vector<const wchar_t*> pointers = Pointers(files);
    return g_pack.load()(pointers.data(), static_cast<unsigned int>(pointers.size()), archive.c_str());
}

AC_Result Package(int type, const std::vector<std::wstring>& files, const std::wstring& archive)
{
    // Tested before the type, so an empty list succeeds with any type and creates no archive.
    if (files.empty()) {
        return AC_RESULT_SUCCESS;
    }
    if (type != AC_OM_WRITE && type != AC_OM_APPEND) {
        return AC_RESULT_UNSUPPORTED_OPERATION;
    }
    std::vector<std::wstring> units;
    for (const std::wstring& file : files) {
        const std::vector<std::wstring> set = NoxUnitFiles(file);
        units.insert(units.end(), set.begin(), set.end());
    }
    const std::vector<const wchar_t*> pointers = Pointers(units);
    const auto count = static_cast<unsigned int>(pointers.size());
    const PAL_Result packed = type == AC_OM_WRITE ? g_pack.load()(pointers.data(), count, archive.c_str())
                                                  : g_append.load()(pointers.data(), count, archive.c_str());
    // The unit files are still in place at this point, so a failed packing loses no input.
    if (packed != PAL_RESULT_SUCCESS) {
        return AC_RESULT_FAILURE;
    }
    for (const std::wstring& unit : units) {
        RemoveFile(unit.c_str());
    }
    return AC_RESULT_SUCCESS;
}
