#pragma once
// Zyg files for the entry-point tests, written by the Zyg tests' own
// writers only (no part of the plug-in): containers, Kuv tile-data files
// and OME-TIFF files.
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "ZygLoader/tests/KuvFileWriter.h"
#include "ZygLoader/tests/OmeTiffFixture.h"
#include "ZygLoader/tests/ZygStackBuilder.h"
#include "tests/support/TempDir.h"

namespace ciatest {

using namespace vordal::zygtest;

// A Kuv file of these entries (column, row, Z, level), each block patterned
// by its entry number.
inline std::string KuvFileOf(const std::vector<std::array<int32_t, 4>>& tiles, uint32_t blockBytes)
{
    const KuvFileContent content = KuvTiles(tiles, blockBytes);
    Bytes bytes = WriteKuv(content);
    for (size_t i = 0; i < content.entries.size(); ++i) {
        bytes += TilePattern(static_cast<uint32_t>(i), content.entries[i].blockSize);
    }
    return bytes;
}

// A container and its companion folder in a folder of their own.
struct Slide {
    explicit Slide(const Bytes& container, const std::string& name = "slide.zyg") : file(dir / name)
    {
        vordal::test::WriteFile(file, container);
    }
    std::filesystem::path StackFolder(uint32_t id) const { return MakeStackFolder(file, id); }
    std::wstring Path() const { return file.wstring(); }

    vordal::test::TempDir dir;
    std::filesystem::path file;
};

}  // namespace ciatest
