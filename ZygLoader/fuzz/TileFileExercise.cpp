/*
 * Takes one input through a tile-data reader and reports how far it got. The bytes go to a file in
 * the given folder, the file is opened and read into a tile table, and the table is cut into
 * levels whose grids are counted and checked. Internal errors arrive as a thrown const char* and
 * end up as a flag in the summary; the reads and the level checks are guarded apart, so the
 * summary keeps what was reached before a refusal.
 */
#include "ZygLoader/fuzz/TileFileExercise.h"

#include <cerrno>
#include <fstream>
#include <memory>

#include "CommonImageAccess/Tiff/tiffio_CiaDebug.h"
#include "CommonUtil/CommonUtil.h"
#include "UtilityProjects/XmlUtil/XmlUtil.h"
#include "ZygLoader/TileFile/KuvDeepZoomPyramidLevel.h"
#include "ZygLoader/TileFile/OmeTiffTileTable.h"

namespace vordal::zyg {
namespace {

constexpr DimensionType::E Z = DimensionType::DimensionType_Z;
constexpr DimensionType::E T = DimensionType::DimensionType_T;
constexpr DimensionType::E L = DimensionType::DimensionType_L;
constexpr DimensionType::E C = DimensionType::DimensionType_C;
constexpr DimensionType::E Dummy = DimensionType::DimensionType_Dummy;

KuvStackLayout MakeLayout(std::vector<DimensionType::E> entries, std::map<DimensionType::E, uint32_t> points)
{
    return MakeKuvLayout(std::move(entries), std::move(points), "fuzz");
}

std::filesystem::path WriteInput(const std::filesystem::path& folder, const char* name, const uint8_t* data,
                                 size_t size)
{
    const std::filesystem::path file = folder / name;
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a reader opens it.
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
    return file;
}

// A throw skips the rest of the step, but what the step stored before it stays. The flag is set
// and never cleared, so it tells that some step was refused, not which one.
template <typename Step>
void Refusable(TileFileExerciseSummary& summary, Step&& step)
{
    try {
        step();
    } catch (const char*) {
        summary.internalError = true;
    }
}

// The table cut into runs of one level in file order, as the stack does;
// each run's grid is counted and its frame indexes checked.
void ExerciseLevels(const CKuvTiles& tiles, const std::map<DimensionType::E, uint32_t>& points,
                    TileFileExerciseSummary& summary)
{
    // A fixed level 0 extent, passed as a callable, because there is no stack here to supply one.
    const auto extent = [] { return KuvLevel0Extent{256, 1000}; };
    size_t start = 0;
    // Runs are made of neighbours only: PIdx values 0 0 1 1 0 give the runs [0,2), [2,4) and
    // [4,5), so a level that comes back is counted again. Each run holds at least one tile, which
    // keeps the loop moving; an empty table gives no levels.
    while (start < tiles.size()) {
        size_t end = start + 1;
        while (end < tiles.size() && tiles[end]->Idx.PIdx == tiles[start]->Idx.PIdx) {
            ++end;
        }
        // Copies the tile pointers only, so the table must outlive the run.
        const CKuvTiles run(tiles.begin() + static_cast<std::ptrdiff_t>(start),
                            tiles.begin() + static_cast<std::ptrdiff_t>(end));
        uint32_t count = 0;
        KuvLevelTileCount(run, KuvGridAxis::Columns, static_cast<uint16_t>(tiles[start]->Idx.PIdx), extent, count);
        KuvLevelTileCount(run, KuvGridAxis::Rows, static_cast<uint16_t>(tiles[start]->Idx.PIdx), extent, count);
        // A refused run still counts as a level, and the runs after it are still checked.
        Refusable(summary, [&] { CheckKuvLevelTiles(run, points); });
        ++summary.levels;
        start = end;
    }
}

struct TiffCloser {
    void operator()(TIFF* tif) const { CIA::TIFFClose(tif); }
};

}  // namespace

KuvStackLayout MakeKuvLayout(std::vector<DimensionType::E> entries, std::map<DimensionType::E, uint32_t> points,
                             std::string stackName)
{
    KuvStackLayout layout;
    layout.entries = std::move(entries);
    // Has to be read before the next line moves the map away.
    layout.hasZtlcDimension = !points.empty();
    layout.pointsPerDimension = std::move(points);
    layout.stackName = std::move(stackName);
    return layout;
}

const std::vector<KuvStackLayout>& KuvFuzzLayouts()
{
    // The order is part of the input format: byte 0 picks a layout by position, so adding,
    // removing or moving an entry changes what stored inputs exercise. The seed writer's table of
    // middle values follows the same order.
    static const std::vector<KuvStackLayout> layouts = {
        MakeLayout({}, {}),
        MakeLayout({Dummy}, {}),
        MakeLayout({Z}, {{Z, 5}}),
        MakeLayout({Z, C}, {{Z, 5}, {C, 3}}),
        MakeLayout({Z, T, L, C}, {{Z, 2}, {T, 2}, {L, 2}, {C, 2}}),
        MakeLayout({Z, Dummy, C}, {{Z, 2}, {C, 2}}),
        MakeLayout({Dummy, Dummy}, {}),
        MakeLayout({Z, T, L, C, Dummy}, {{Z, 1}, {T, 1}, {L, 1}, {C, 1}}),
    };
    return layouts;
}

// Layout 0 becomes a real NUL byte in front of the file, not an empty prefix.
std::string KuvFuzzInput(uint8_t layout, const std::string& file) { return std::string(1, char(layout)) + file; }

TileFileExerciseSummary ExerciseKuvFile(const std::filesystem::path& folder, const uint8_t* data, size_t size)
{
    TileFileExerciseSummary summary;
    // Without a first byte there is no layout to pick, and size - 1 below would wrap.
    if (size == 0) {
        return summary;
    }
    // With eight layouts, byte 10 picks 10 % 8 = 2, the single Z entry with five points.
    const KuvStackLayout& layout = KuvFuzzLayouts()[data[0] % KuvFuzzLayouts().size()];
    const auto file = WriteInput(folder, "frame_t.kuv", data + 1, size - 1);
    CommonUtil::CBinaryFileReader reader(file.wstring(), false);
    if (errno != 0) {
        summary.error = errno;
        return summary;
    }
    CKuvVolumeHeader header;
    CKuvAdditionalHeader additional;
    KuvTileTable table;
    Refusable(summary, [&] {
        // Clears what earlier calls left, so that the errno saved below comes from these reads.
        errno = 0;
        ReadKuvVolumeHeader(reader, header);
        // The volume header must come first, since it gives the offset of the additional header. A
        // refused additional header skips the table. After a throw neither assignment runs, so
        // read stays false and error stays 0.
        summary.read = ReadKuvAdditionalHeader(reader, header.AdditionalHeaderOffset, additional) &&
                       ReadKuvTileTable(reader, header, layout, table);
        summary.error = errno;
    });
    summary.tiles = table.KuvTiles.Tiles().size();
    if (summary.read) {
        // The results are dropped; the calls are made to run these conversions on values taken
        // from the input.
        additional.PixelComponentSizeInBytes();
        additional.GetPixelComponentFormat();
        for (const CKuvTile* tile : table.KuvTiles.Tiles()) {
            tile->Idx.ToString();
        }
        ExerciseLevels(table.KuvTiles.Tiles(), layout.pointsPerDimension, summary);
    }
    return summary;
}

TileFileExerciseSummary ExerciseOmeTiffTileFile(const std::filesystem::path& folder, const uint8_t* data,
                                                size_t size)
{
    TileFileExerciseSummary summary;
    const auto file = WriteInput(folder, "frame_t.tif", data, size);
    const std::unique_ptr<TIFF, TiffCloser> tif(CIA::TIFFOpenW(file.wstring().c_str(), "r"));
    if (tif == nullptr) {
        summary.error = ENOEXEC;
        return summary;
    }
    std::wstring xml;
    Refusable(summary, [&] {
        CIA::TIFFSetDirectory(tif.get(), 0);
        const char* description = nullptr;
        // The text belongs to the TIFF handle, so it is converted at once, before the table walk
        // moves to other directories.
        if (CIA::TIFFGetField_mayFail(tif.get(), TIFFTAG_IMAGEDESCRIPTION, &description) == 1 &&
            description != nullptr) {
            xml = ToWide(description);
        }
    });
    if (summary.internalError) {
        return summary;
    }
    XmlParser* parser = nullptr;
    XmlDoc* metadata = nullptr;
    if (!xml.empty()) {
        try {
            // The parser owns the document, so metadata is valid only until the parser is deleted.
            // A throw leaves through the handler, which deletes it early; deleting a null parser
            // does nothing.
            metadata = XmlDocument(xml, &parser);
        } catch (...) {
            delete parser;
            summary.error = ENOEXEC;
            return summary;
        }
    }
    COwnedKuvTiles tiles;
    std::vector<XmlElement*> planes;
    Refusable(summary, [&] {
        // Without a description metadata is null here, and the table is read all the same. The
        // input's length serves as the file size.
        ReadOmeTiffTileTable(tif.get(), size, metadata, tiles, planes);
        summary.read = true;
    });
    summary.tiles = tiles.Tiles().size();
    if (summary.read) {
        ExerciseLevels(tiles.Tiles(), {}, summary);
    }
    delete parser;  // frees its document
    return summary;
}

}  // namespace vordal::zyg
