/*
 * Builds the inputs of the tile tests: the container of one stack, and the bytes of Kuv and
 * OME-TIFF tile files. A Kuv file takes two steps in order: SetKuvEntries works out where each
 * block will lie, then KuvWithPatternedBlocks writes the table and appends the blocks. OME-TIFF
 * bytes are written to a temporary file, patched there and read back.
 */
#include "TileStackContainer.h"

#include <tiffio.h>

#include "ZygDimensionCases.h"
#include "tests/support/TempDir.h"

namespace vordal::zygtest {

Bytes TileStackContainer(const TileStackSpec& spec, bool tileData)
{
    const ZygField boundary = Boundary({0, 0, static_cast<int32_t>(spec.width), static_cast<int32_t>(spec.height)});
    std::vector<ZygField> children;
    if (tileData) {
        std::vector<ZygField> tileFields = spec.tileFields;
        tileFields.insert(tileFields.begin(), boundary);
        children.push_back(Frame(FrameStore::TileFile, 0, {FrameProps({})}, tileFields));
        for (size_t i = 1; i < spec.directories.size(); ++i) {
            children.push_back(Frame(FrameStore::TiffDirectory, spec.directories[i], {FrameProps({})}));
        }
    } else {
        // A TIFF-stored stack needs at least one directory: at(0) throws on an empty list.
        children.push_back(
            Frame(FrameStore::TiffDirectory, spec.directories.at(0), {FrameProps({}), PixelFrameProps({boundary})}));
        for (size_t i = 1; i < spec.directories.size(); ++i) {
            children.push_back(Frame(FrameStore::TiffDirectory, spec.directories[i], {FrameProps({})}));
        }
    }
    // A tile-data stack states two planes whatever the length of directories; a TIFF-stored one
    // states one per frame node.
    const auto planes = static_cast<uint32_t>(tileData ? 2 : spec.directories.size());
    children.push_back(Props(spec.props));
    children.push_back(ZDim({ZStart(0), ZStep(1)}));
    children.push_back(PointsPerDim({planes}));
    return ShownStackContainer({Stack(1, children)});
}

void SetKuvEntries(KuvFileContent& content, const std::vector<std::vector<int32_t>>& tiles, uint32_t blockBytes)
{
    // Block 0 starts where the table ends, and an entry's length depends on how many index values
    // it has. With blockBytes 256, entry 1 points 256 bytes past entry 0.
    uint64_t blocks = static_cast<uint64_t>(content.tableOffset);
    for (const std::vector<int32_t>& values : tiles) {
        blocks += KuvEntryBytes(values.size());
    }
    content.entries.clear();
    for (size_t i = 0; i < tiles.size(); ++i) {
        KuvTableEntry entry;
        entry.values = tiles[i];
        entry.blockOffset = blocks + i * static_cast<uint64_t>(blockBytes);
        entry.blockSize = blockBytes;
        content.entries.push_back(entry);
    }
}

KuvBytes KuvWithPatternedBlocks(const KuvFileContent& content)
{
    KuvBytes bytes = WriteKuv(content);
    // Blocks are appended in entry order, the order in which SetKuvEntries gave out the offsets; a
    // file cut by truncateTo gets none.
    for (size_t i = 0; i < content.entries.size() && !content.truncateTo; ++i) {
        bytes += TilePattern(static_cast<uint32_t>(i), content.entries[i].blockSize);
    }
    return bytes;
}

std::string OmeTiffBytes(const std::vector<OmeTiffDirectory>& directories,
                         const std::optional<std::string>& description, const std::vector<TiffLongPatch>& patches,
                         TiffByteOrder order)
{
    const vordal::test::TempDir dir;
    const auto file = dir / "f.tif";
    // A failed write or patch yields an empty string, not a partly patched file.
    if (!WriteOmeTiff(file, directories, description, order)) {
        return {};
    }
    for (const TiffLongPatch& p : patches) {
        if (!PatchTiffLong(file, p.directory, p.tag, p.value)) {
            return {};
        }
    }
    return vordal::test::ReadFile(file);
}

std::string OmeTiffDeclaringTileSide(uint32_t side, const std::optional<std::string>& description)
{
    constexpr uint32_t kStoredSide = 16;
    OmeTiffDirectory plane(kStoredSide, kStoredSide, kStoredSide);
    plane.patterned = true;
    // Only the tile sides are patched, so the image size and the stored bytes stay those of 16 x
    // 16.
    return OmeTiffBytes({plane, plane}, description,
                        {{0, TIFFTAG_TILEWIDTH, side}, {0, TIFFTAG_TILELENGTH, side}, {1, TIFFTAG_TILEWIDTH, side},
                         {1, TIFFTAG_TILELENGTH, side}});
}

}  // namespace vordal::zygtest
