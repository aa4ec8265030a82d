// Nox files whose pixels live in a pyramid companion: the companion's
// layout as HDF5 shows it, levels of any size round-tripping through the
// body entry points, level linkers and rectangle reads.
#include <gtest/gtest.h>
#include <hdf5.h>

#include <algorithm>
#include <filesystem>
#include <tuple>
#include <string>
#include <vector>

#include "NOXAccessor/tests/PyramidFileSupport.h"
#include "Pyramid/Hdf5/Hdf5File.h"
#include "tests/support/TempDir.h"

using namespace vordal::test;
namespace fs = std::filesystem;

namespace {

// One file of three square levels is written once, before the first test, and the tests then only
// read it. They look at it from two sides: HDF5's own calls show attributes, chunk shapes and
// stored bytes, and the accessor's calls show pixels, level sizes and handles. Expected pixels are
// computed by PatternRect from the same level, channel number and sample count that WriteLevel was
// given, so no reference data is kept. The tests share the file and must leave it unchanged.
constexpr uint64_t kLarge = 4096;
constexpr uint64_t kMiddle = 2048;
constexpr uint64_t kSmall = 1024;
// Upper bound of a chunk's side. Level 4096 is cut into 2 by 2 chunks of 2048, level 2048 is
// exactly one chunk, and level 1024 is one chunk of 1024.
constexpr hsize_t kChunk = 2048;

// The type argument is the in-memory type and must have the size of T, because H5Aread writes
// straight into value. A failed read is a non-fatal failure and returns the zero value.
template <typename T>
T RootAttribute(const fs::path& companion, const char* name, hid_t type)
{
    T value{};
    const Hdf5Id file(H5Fopen(companion.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT), H5Fclose);
    const Hdf5Id attribute(H5Aopen(file, name, H5P_DEFAULT), H5Aclose);
    EXPECT_GE(H5Aread(attribute, type, &value), 0) << name;
    return value;
}

// Levels 4096, 2048 and 1024 of one 8-bit and one 16-bit channel.
void WriteThreeLevels(const fs::path& path)
{
    NewPyramidFile file(path, {kLarge, kMiddle, kSmall},
                        PyramidSpec(kLarge, {{"CH1", 8, "0,0,0;255,255,255", 1}, {"CH2", 16, "0,0,0;255,255,255", 2}}));
    const uint64_t sides[] = {kLarge, kMiddle, kSmall};
    for (size_t level = 0; level < 3; ++level) {
        // The third argument is the channel number that goes into the pattern, the last one the
        // samples per pixel: one for the 8-bit channel, two for the 16-bit one.
        ASSERT_EQ(file.WriteLevel(level, L"CH1", 1, sides[level], 1), AC_RESULT_SUCCESS) << level;
        ASSERT_EQ(file.WriteLevel(level, L"CH2", 2, sides[level], 2), AC_RESULT_SUCCESS) << level;
    }
    ASSERT_EQ(file.Finish(), AC_RESULT_SUCCESS);
}

// One written file of three levels serves every test of the suite.
class PyramidCompanion : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new TempDir();
        WriteThreeLevels(Stored());
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    // Valid only between SetUpTestSuite and TearDownTestSuite, since it dereferences s_dir.
    static fs::path Stored() { return *s_dir / "three.nox"; }

private:
    static TempDir* s_dir;
};

TempDir* PyramidCompanion::s_dir = nullptr;

}  // namespace

TEST_F(PyramidCompanion, EveryLevelIsStoredChunkedAtMost2048AndRoundTrips)
{
    const fs::path path = Stored();
    ASSERT_TRUE(fs::exists(path));
    const fs::path companion = CompanionOf(path);
    ASSERT_TRUE(fs::exists(companion));

    char code[4] = {};
    {
        // The size is asserted before the read because H5Aread fills as many bytes as the type
        // has, and code holds four with no terminator. The block closes these handles before the
        // next helper opens the companion again.
        const Hdf5Id file(H5Fopen(companion.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT), H5Fclose);
        const Hdf5Id attribute(H5Aopen(file, "FormatCode", H5P_DEFAULT), H5Aclose);
        const Hdf5Id type(H5Aget_type(attribute), H5Tclose);
        ASSERT_EQ(H5Tget_size(type), 4u);
        ASSERT_GE(H5Aread(attribute, type, code), 0);
    }
    EXPECT_EQ(std::string(code, 4), "KRMT");
    EXPECT_EQ((RootAttribute<uint32_t>(companion, "MajorVersion", H5T_NATIVE_UINT32)), 1u);
    EXPECT_EQ((RootAttribute<uint32_t>(companion, "MinorVersion", H5T_NATIVE_UINT32)), 0u);

    const uint64_t sides[] = {kLarge, kMiddle, kSmall};
    for (int level = 0; level < 3; ++level) {
        // The first value is the zero-based order in the dataset path. The read check further down
        // uses the pattern's channel numbers instead, which start at 1.
        for (const auto& [order, id, samples] : {std::tuple{0, "CH1", 1u}, std::tuple{1, "CH2", 2u}}) {
            const std::string dataset = DatasetPath(level, 0, order, id);
            SCOPED_TRACE(dataset);
            const DatasetLayout layout = LayoutOf(companion, dataset);
            const hsize_t chunk = std::min<hsize_t>(kChunk, sides[level]);
            EXPECT_EQ(layout.dims, (std::vector<hsize_t>{sides[level], sides[level], 1, samples}));
            EXPECT_EQ(layout.chunk, (std::vector<hsize_t>{chunk, chunk, 1, samples}));
            // A 16-bit pixel is stored as two one-byte samples along the last axis, so the element
            // size is 1 for both channels.
            EXPECT_EQ(layout.elementSize, 1u);
            EXPECT_EQ(layout.filter, 32004);
            EXPECT_EQ(layout.values, std::vector<unsigned>{0});
        }
    }

    PyramidReader reader(path);
    ASSERT_EQ(reader.opened(), AC_RESULT_SUCCESS);
    for (int level = 0; level < 3; ++level) {
        const AC_HAREA area = reader.Level(level);
        for (const auto& [number, id, samples] : {std::tuple{1, L"CH1", 1}, std::tuple{2, L"CH2", 2}}) {
            SCOPED_TRACE(std::to_string(level) + " " + std::to_string(number));
            const AC_HIMAGE image = reader.Image(area, id);
            CMN_RECT whole{};
            ASSERT_EQ(_AC_GetImagePosition(image, &whole), AC_RESULT_SUCCESS);
            EXPECT_EQ(whole.width, sides[level]);
            EXPECT_EQ(whole.height, sides[level]);
            // Whole planes are compared as one boolean; the largest, CH2 of level 0, has 4096 *
            // 4096 * 2 = 33,554,432 bytes. The trace names the level and channel that differ.
            EXPECT_TRUE(PyramidReader::Read(image, whole) == PatternRect(level, number, 0, 0, whole, samples));
        }
    }
}

TEST_F(PyramidCompanion, EachLevelIsALinkerThatEveryAreaCallAccepts)
{
    PyramidReader reader(Stored());
    ASSERT_EQ(reader.opened(), AC_RESULT_SUCCESS);
    int levels = 0;
    ASSERT_EQ(_AC_GetNumberOfLevels(reader.group(), &levels), AC_RESULT_SUCCESS);
    EXPECT_EQ(levels, 3);
    // Filled with nines so that the zeros expected in x and y prove that the call wrote them.
    CMN_RECT rect{9, 9, 9, 9};
    ASSERT_EQ(_AC_GetLevelImageSize(reader.group(), 2, &rect), AC_RESULT_SUCCESS);
    EXPECT_EQ(rect.x, 0u);
    EXPECT_EQ(rect.y, 0u);
    EXPECT_EQ(rect.width, kSmall);
    EXPECT_EQ(rect.height, kSmall);
    // With three levels the last index is 2, so 3 is the first one out of range.
    EXPECT_EQ(_AC_GetLevelImageSize(reader.group(), 3, &rect), AC_RESULT_INVALID_PARAM);
    uint64_t size = 0;
    EXPECT_EQ(_AC_GetGroupCustomData(reader.group(), L"CompressionInfo", nullptr, nullptr, 0, &size),
              AC_RESULT_SUCCESS);

    AC_HAREA level2 = nullptr;
    ASSERT_EQ(_AC_GetArea(reader.group(), 2, 0, &level2), AC_RESULT_SUCCESS);
    const tagAREA_HANDLE_LINKER* linker = FindLinker(level2);
    ASSERT_NE(linker, nullptr);
    EXPECT_EQ(linker->nlevel, 2u);
    ASSERT_NE(linker->parea_handle, nullptr);

    CMN_RECT position{};
    ASSERT_EQ(_AC_GetAreaPosition(level2, &position), AC_RESULT_SUCCESS);
    EXPECT_EQ(position.width, kSmall);
    AC_AXIS_INFO axes[] = {{AC_AT_TIME, 0}};
    AC_HIMAGE image = nullptr;
    ASSERT_EQ(_AC_GetImage(level2, L"CH2", axes, 1, &image), AC_RESULT_SUCCESS);
    // The tile ends at 1000 + 24 = 1024, the last row and column of the level, and takes 24 * 24 *
    // 2 = 1152 bytes.
    CMN_RECT tile{1000, 1000, 24, 24};
    std::vector<uint8_t> bytes(24 * 24 * 2);
    ASSERT_EQ(_AC_GetImageBody(image, &tile, bytes.data(), bytes.size(), &size), AC_RESULT_SUCCESS);
    EXPECT_TRUE(bytes == PatternRect(2, 2, 0, 0, tile, 2));
    EXPECT_EQ(_AC_ReleaseImage(image), AC_RESULT_SUCCESS);

    // Releasing clears parea_handle but keeps the linker, so the same handle value can still be
    // looked up. A second release is refused, and opening the level again returns that same
    // handle.
    EXPECT_EQ(_AC_ReleaseArea(level2), AC_RESULT_SUCCESS);
    EXPECT_EQ(FindLinker(level2), linker);
    EXPECT_EQ(linker->parea_handle, nullptr);
    EXPECT_EQ(_AC_ReleaseArea(level2), AC_RESULT_INVALID_PARAM);
    AC_HAREA again = nullptr;
    ASSERT_EQ(_AC_GetArea(reader.group(), 2, 0, &again), AC_RESULT_SUCCESS);
    EXPECT_EQ(again, level2);
    EXPECT_EQ(_AC_ReleaseArea(again), AC_RESULT_SUCCESS);
}

TEST_F(PyramidCompanion, RectanglesAcrossChunksAndStoredChunksReadBack)
{
    PyramidReader reader(Stored());
    ASSERT_EQ(reader.opened(), AC_RESULT_SUCCESS);
    const AC_HAREA level0 = reader.Level(0);
    const AC_HIMAGE wide = reader.Image(level0, L"CH2");
    // The first rectangle crosses 2048 in both directions and touches four chunks. The second
    // takes rows 2047 and 2048 over the full width, again four chunks. The third is the very last
    // pixel.
    for (const CMN_RECT rect : {CMN_RECT{2000, 1990, 100, 120}, CMN_RECT{0, 2047, 4096, 2}, CMN_RECT{4095, 4095, 1, 1}}) {
        SCOPED_TRACE(std::to_string(rect.x) + "," + std::to_string(rect.y));
        EXPECT_TRUE(PyramidReader::Read(wide, rect) == PatternRect(0, 2, 0, 0, rect, 2));
    }

    // The stored chunk at (2048, 0) of CH1, as HDF5 hands it out directly.
    std::vector<uint8_t> direct;
    {
        // Not used after this line; it is declared for the effect of its construction.
        vordal::pyramid::Hdf5File putsPluginFolderFirst;
        const Hdf5Id file(H5Fopen(CompanionOf(Stored()).c_str(), H5F_ACC_RDONLY, H5P_DEFAULT), H5Fclose);
        const Hdf5Id dataset(H5Dopen2(file, DatasetPath(0, 0, 0, "CH1").c_str(), H5P_DEFAULT), H5Dclose);
        // HDF5 offsets run y, x, z, sample, so column 2048 is the second entry, while CMN_RECT
        // puts x first.
        const hsize_t origin[4] = {0, 2048, 0, 0};
        hsize_t stored = 0;
        ASSERT_GE(H5Dget_chunk_storage_size(dataset, origin, &stored), 0);
        direct.resize(stored);
        uint32_t mask = 0;
        // H5Dread_chunk bypasses the filters and returns the bytes as stored, which is why the
        // buffer was sized from the chunk's storage size and not from its pixels.
        ASSERT_GE(H5Dread_chunk(dataset, H5P_DEFAULT, origin, &mask, direct.data()), 0);
    }
    const AC_HIMAGE narrow = reader.Image(level0, L"CH1");
    CMN_RECT chunk{2048, 0, 2048, 2048};
    uint64_t size = 0;
    ASSERT_EQ(_AC_GetImageBodyCompressed(narrow, &chunk, nullptr, 0, &size), AC_RESULT_SUCCESS);
    EXPECT_EQ(size, direct.size());
    // The 100 spare bytes make the buffer larger than the chunk, so the size reported by the full
    // read must be the chunk's and not the buffer's. They are cut off before the comparison.
    std::vector<uint8_t> bytes(direct.size() + 100);
    EXPECT_EQ(_AC_GetImageBodyCompressed(narrow, &chunk, bytes.data(), direct.size() - 1, &size),
              AC_RESULT_INSUFFICIENT_BUFFER);
    ASSERT_EQ(_AC_GetImageBodyCompressed(narrow, &chunk, bytes.data(), bytes.size(), &size), AC_RESULT_SUCCESS);
    EXPECT_EQ(size, direct.size());
    bytes.resize(direct.size());
    EXPECT_TRUE(bytes == direct);

    // It has the size of a chunk but covers columns 100 to 2147, parts of two chunks, so no single
    // stored chunk matches it. The size query is refused just like the read.
    CMN_RECT inside{100, 0, 2048, 2048};
    EXPECT_EQ(_AC_GetImageBodyCompressed(narrow, &inside, nullptr, 0, &size), AC_RESULT_UNSUPPORTED_OPERATION);
    EXPECT_EQ(_AC_GetImageBodyCompressed(narrow, &inside, bytes.data(), bytes.size(), &size),
              AC_RESULT_UNSUPPORTED_OPERATION);
    // The smallest level is one chunk of its own size.
    const AC_HIMAGE small = reader.Image(reader.Level(2), L"CH1");
    CMN_RECT whole{0, 0, kSmall, kSmall};
    EXPECT_EQ(_AC_GetImageBodyCompressed(small, &whole, nullptr, 0, &size), AC_RESULT_SUCCESS);
    EXPECT_GT(size, 0u);
}
