#pragma once
// Zyg containers for the entry-point tests, written by the Zyg tests' own
// writers: stacks of two Z planes whose pixels lie in TIFF directories of
// the container, in an OME-TIFF tile-data file or in a Kuv tile-data file.
#include <filesystem>
#include <string>
#include <vector>

#include "ZygLoader/tests/KuvFileWriter.h"
#include "ZygLoader/tests/OmeTiffFixture.h"
#include "ZygLoader/tests/ZygDimensionCases.h"
#include "ZygLoader/tests/ZygStackBuilder.h"
#include "ZygLoader/tests/ZygTestSupport.h"
#include "ZygLoader/tests/ZygTileStack.h"
#include "tests/support/TempDir.h"

namespace ciatest {

using namespace vordal::zygtest;

// A stack of two Z planes of width x height pixels. Its frames are the
// container's TIFF directories 0 and 1, or lie in its tile-data file.
inline ZygField TwoPlaneStack(uint32_t id, bool tileData, uint32_t width, uint32_t height)
{
    const ZygField boundary = Boundary({0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)});
    std::vector<ZygField> children;
    if (tileData) {
        children.push_back(Frame(FrameStore::TileFile, 0, {FrameProps({})}, {boundary}));
        children.push_back(Frame(FrameStore::TiffDirectory, 1, {FrameProps({})}));
    } else {
        children.push_back(Frame(FrameStore::TiffDirectory, 0, {FrameProps({}), PixelFrameProps({boundary})}));
        children.push_back(Frame(FrameStore::TiffDirectory, 1, {FrameProps({})}));
    }
    children.push_back(Props({}));
    children.push_back(ZDim({ZStart(0), ZStep(1)}));
    children.push_back(PointsPerDim({2}));
    return Stack(id, children);
}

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
