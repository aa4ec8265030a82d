#pragma once
// Drives the tile-data file readers over one input: a Kuv file read with a
// stack layout picked by the input's first byte, or an OME-TIFF file. Used
// by the fuzz targets and by the tests that replay their corpora.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "ZygLoader/TileFile/KuvTileTable.h"

namespace vordal::zyg {

struct TileFileExerciseSummary {
    bool read = false;
    int error = 0;
    bool internalError = false;
    size_t tiles = 0;
    size_t levels = 0;
};

// A stack layout whose list entries count the given dimensions (Dummy for
// a placeholder entry), the stack having these points.
KuvStackLayout MakeKuvLayout(std::vector<DimensionType::E> entries, std::map<DimensionType::E, uint32_t> points,
                             std::string stackName);

// The layouts a Kuv input can pick; input byte 0 modulo their count.
const std::vector<KuvStackLayout>& KuvFuzzLayouts();
// A Kuv input: the layout's number, then the file.
std::string KuvFuzzInput(uint8_t layout, const std::string& file);

// Headers and table, then the levels cut from the table in file order.
TileFileExerciseSummary ExerciseKuvFile(const std::filesystem::path& folder, const uint8_t* data, size_t size);
// The input as a TIFF file: its description parsed, the table walked, the
// levels counted.
TileFileExerciseSummary ExerciseOmeTiffTileFile(const std::filesystem::path& folder, const uint8_t* data,
                                                size_t size);

}  // namespace vordal::zyg
