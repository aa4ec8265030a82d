#pragma once
// Reading written Kuv files through the table readers, with the stack's
// layout given as a value.
#include <cerrno>
#include <memory>
#include <string>

#include "KuvFileWriter.h"
#include "ZygLoader/fuzz/TileFileExercise.h"
#include "ZygLoader/TileFile/KuvTileTable.h"
#include "tests/support/TempDir.h"

namespace vordal::zygtest {

constexpr DimensionType::E kZ = DimensionType::DimensionType_Z;
constexpr DimensionType::E kT = DimensionType::DimensionType_T;
constexpr DimensionType::E kL = DimensionType::DimensionType_L;
constexpr DimensionType::E kC = DimensionType::DimensionType_C;
constexpr DimensionType::E kDummy = DimensionType::DimensionType_Dummy;

// A layout whose list entries count the given dimensions (Dummy for a
// placeholder entry) with these points.
inline KuvStackLayout Layout(std::vector<DimensionType::E> entries, std::map<DimensionType::E, uint32_t> points = {})
{
    return vordal::zyg::MakeKuvLayout(std::move(entries), std::move(points), "stack one");
}

struct KuvReadResult {
    bool ok = false;
    int error = 0;
    bool internalError = false;
    CKuvVolumeHeader header;
    CKuvAdditionalHeader additional;
    KuvTileTable table;
};

// Header, additional header and tile table, as the tile-data file reads them.
inline std::unique_ptr<KuvReadResult> ReadKuvBytes(const KuvBytes& bytes, const KuvStackLayout& layout)
{
    vordal::test::TempDir dir;
    const auto file = dir / "frame_t.kuv";
    vordal::test::WriteFile(file, bytes);
    auto result = std::make_unique<KuvReadResult>();
    CommonUtil::CBinaryFileReader reader(file.wstring(), false);
    try {
        errno = 0;
        ReadKuvVolumeHeader(reader, result->header);
        result->ok = ReadKuvAdditionalHeader(reader, result->header.AdditionalHeaderOffset, result->additional) &&
                     ReadKuvTileTable(reader, result->header, layout, result->table);
        result->error = errno;
    } catch (const char*) {
        result->internalError = true;
    }
    return result;
}

// n values per entry: column, row, middle values, level.
inline KuvTableEntry Entry(int32_t col, int32_t row, std::vector<int32_t> middle, int32_t level)
{
    KuvTableEntry entry;
    entry.values.push_back(col);
    entry.values.push_back(row);
    entry.values.insert(entry.values.end(), middle.begin(), middle.end());
    entry.values.push_back(level);
    return entry;
}

}  // namespace vordal::zygtest
