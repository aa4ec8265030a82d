#pragma once
// OME-TIFF tile files written by a second TIFF writer, Debian's
// python3-tifffile, through the scripts beside the tests.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/TempDir.h"

namespace vordal::zygtest {

constexpr const char* kSystemPython = "/usr/bin/python3";

// Whether the second writer can run here.
inline bool TifffileAvailable()
{
    return std::system((std::string(kSystemPython) + " -c 'import tifffile' 2>/dev/null").c_str()) == 0;
}

struct TifffilePyramid {
    uint32_t width;
    uint32_t length;
    uint32_t levels;
    uint32_t planesPerLevel;
    // 3: RGB pixels in each directory; 1: grey.
    uint32_t samplesPerPixel = 1;
};

// Writes the pyramid to `file` with `description` on directory 0 (kept in
// a text file beside it); true when the writer succeeded.
inline bool WriteTifffilePyramid(const std::filesystem::path& file, const std::string& description,
                                 const TifffilePyramid& p)
{
    const std::filesystem::path descriptionFile = file.parent_path() / (file.filename().string() + ".xml");
    vordal::test::WriteFile(descriptionFile, description);
    const std::string script = std::string(VORDAL_ZYG_TESTS_DIR) + "/write_tifffile_pyramid.py";
    const std::string command = std::string(kSystemPython) + " " + script + " '" + file.string() + "' '" +
                                descriptionFile.string() + "' " + std::to_string(p.width) + " " +
                                std::to_string(p.length) + " " + std::to_string(p.levels) + " " +
                                std::to_string(p.planesPerLevel) + " " + std::to_string(p.samplesPerPixel);
    return std::system(command.c_str()) == 0;
}

// Writes one tile file of a layout of write_tifffile_tiles.py to `file`
// with `description` on directory 0 (JPEG streams from jpegFolder); true
// when the writer succeeded. tifffile's decoded pixels lie in file.pixels.
inline bool WriteTifffileTiles(const std::filesystem::path& file, const std::string& description,
                               const std::string& layout, const std::filesystem::path& jpegFolder = {})
{
    const std::filesystem::path descriptionFile = file.parent_path() / (file.filename().string() + ".xml");
    vordal::test::WriteFile(descriptionFile, description);
    const std::string script = std::string(VORDAL_ZYG_TESTS_DIR) + "/write_tifffile_tiles.py";
    const std::string command = std::string(kSystemPython) + " " + script + " '" + file.string() + "' '" +
                                descriptionFile.string() + "' " + layout + " '" + jpegFolder.string() + "'";
    return std::system(command.c_str()) == 0;
}

}  // namespace vordal::zygtest
