#pragma once
// Building .pnox archives from Nox files at close.
#include <string>
#include <vector>

#include "Accessor/AccessorInterface.h"
#include "PlatformAbstractionLayer/PAL.h"

// The unit files of the Nox set whose main unit is path (main unit first);
// the path alone when its units cannot be listed.
std::vector<std::wstring> NoxUnitFiles(const std::wstring& path);

// Packs the files into a new archive at archive (PAL_Pack; the old archive
// is replaced only once the new one is complete).
PAL_Result PackArchive(const std::vector<std::wstring>& files, const std::wstring& archive);

// Type 1 (write) packs every file with all its further units into a new
// archive, type 16 (append) adds them to the existing one; the packed
// sources are removed afterwards. No files: 0, nothing done. Another type:
// 6. A failed pack: 8, sources and the old archive kept.
AC_Result Package(int type, const std::vector<std::wstring>& files, const std::wstring& archive);

namespace vordal::nox {

// The archive calls Package and RePackage make; replaceable by tests.
struct ArchivePackers {
    PAL_Result (*pack)(const wchar_t* const* files, unsigned int count, const wchar_t* archive);
    PAL_Result (*append)(const wchar_t* const* files, unsigned int count, const wchar_t* archive);
};
// Installs packers (null members restore the platform's); returns the
// previous ones.
ArchivePackers SetArchivePackers(ArchivePackers packers);

}  // namespace vordal::nox
