// Pyramids built through MultiResolutionFile and PyramidBuilder, checked
// with raw HDF5 calls; compression read back from raw fixtures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Pyramid/File/MultiResolutionFile.h"
#include "Pyramid/Hdf5/Hdf5File.h"
#include "Pyramid/PyramidConstants.h"
#include "Pyramid/tests/PyramidTestSupport.h"
#include "tests/support/TempDir.h"

namespace vordal::pyramid {
namespace {

using fixtures::RawId;

struct LevelSize {
    uint64_t width, height;
};
// Width comes first here, while datasets are ordered [y, x, z, samples]: level 0, 64 by 48, is
// stored with dimensions {48, 64, 1, samples}.
constexpr LevelSize kLevels[] = {{64, 48}, {32, 24}, {16, 12}};
// A chunk of 16 by 12 exactly covers the smallest level and divides the larger ones evenly. The
// two sides differ, so swapped axes would be noticed.
constexpr uint64_t kChunkX = 16;
constexpr uint64_t kChunkY = 12;

// One compression set-up together with what the raw file must contain. The type is what the
// builder is asked for; the filter is what HDF5 must report, and the two differ for deflate.
struct LayoutCase {
    const char* label;
    int type;
    std::vector<unsigned> values;
    int filter;  // expected in the file; 0 for none
    int depth;
    int samples;
    // A predefined HDF5 type that the library owns, so the test does not close it.
    hid_t elementType;
};

class PyramidLayout : public ::testing::Test {
protected:
    std::wstring Path() const { return (dir_ / "layout.hdf5").wstring(); }
    vordal::test::TempDir dir_;
};

// Each case builds a whole pyramid, inspects it with raw calls and then reopens it through the
// class. Four build calls must yield twelve datasets: three levels, two time points and two
// channels.
TEST_F(PyramidLayout, BuilderMakesTheTreeOfTheFormat)
{
    const LayoutCase cases[] = {
        {"LZ4 8-bit", CompressionType_LZ4, {0}, CustomFilterType_LZ4, 8, 1, H5T_STD_U8LE},
        {"LZ4 16-bit", CompressionType_LZ4, {0}, CustomFilterType_LZ4, 16, 1, H5T_STD_U16LE},
        {"none 32-bit", CompressionType_None, {}, 0, 32, 1, H5T_STD_U32LE},
        {"JPEG RGB", CompressionType_Jpeg, {kChunkX, kChunkY, 8, 3, 90}, CustomFilterType_Jpeg, 8, 3, H5T_STD_U8LE},
        {"deflate stored plain", CompressionType_Deflate, {6}, 0, 8, 1, H5T_STD_U8LE},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.label);
        {
            // This scope ends the builder first and the file after it, so the writer is gone
            // before the raw open below.
            MultiResolutionFile file;
            ASSERT_EQ(file.createNewFile(Path()), 0);
            auto builder = file.createPyramid(L"0");
            ASSERT_NE(builder, nullptr);
            for (const LevelSize& level : kLevels) {
                // A refused level comes back with level number -1 rather than as an exception,
                // hence the check for zero or more.
                EXPECT_GE(builder->addLevel(level.width, level.height, 1, kChunkX, kChunkY, 1, c.type,
                                            c.values.data(), static_cast<int>(c.values.size()), c.samples)
                              .getPyramidLevel(),
                          0);
            }
            const ChannelParam first = builder->addChannel(0, L"C1", c.depth, c.samples);
            const ChannelParam second = builder->addChannel(1, L"C2", c.depth, c.samples);
            for (int t = 0; t < 2; ++t) {
                // One call creates the channel's dataset in all levels for that time point, so the
                // levels must have been added before.
                ASSERT_EQ(builder->build(first, t), 0);
                ASSERT_EQ(builder->build(second, t), 0);
            }
            // Building a channel and time point that already exist gives -2, distinct from the -1
            // for bad arguments.
            EXPECT_EQ(builder->build(first, 0), -2);
        }
        Hdf5File putsPluginFolderFirst;
        const RawId file(fixtures::OpenRawFile(dir_ / "layout.hdf5", H5F_ACC_RDONLY), H5Fclose);
        ASSERT_GE(file, 0);
        for (int level = 0; level < 3; ++level) {
            for (int t = 0; t < 2; ++t) {
                for (int channel = 0; channel < 2; ++channel) {
                    // Channel groups count from 0 but the ids from 1, so Channel_0 holds C1 and
                    // Channel_1 holds C2.
                    const std::string path = "/Modality_0/ResolutionLevel_" + std::to_string(level) + "/Timelapse_" +
                                             std::to_string(t) + "/Channel_" + std::to_string(channel) + "/C" +
                                             std::to_string(channel + 1);
                    SCOPED_TRACE(path);
                    const RawId dataset(H5Dopen2(file, path.c_str(), H5P_DEFAULT), H5Dclose);
                    ASSERT_GE(dataset, 0);
                    const RawId space(H5Dget_space(dataset), H5Sclose);
                    hsize_t dims[4] = {};
                    hsize_t maxDims[4] = {};
                    ASSERT_EQ(H5Sget_simple_extent_dims(space, dims, maxDims), 4);
                    // For level 1 of the JPEG case this expects {24, 32, 1, 3}.
                    EXPECT_EQ(std::vector<hsize_t>(dims, dims + 4),
                              (std::vector<hsize_t>{kLevels[level].height, kLevels[level].width, 1,
                                                    static_cast<hsize_t>(c.samples)}));
                    for (const hsize_t max : maxDims) EXPECT_EQ(max, H5S_UNLIMITED);
                    const RawId type(H5Dget_type(dataset), H5Tclose);
                    EXPECT_GT(H5Tequal(type, c.elementType), 0);
                    const RawId creation(H5Dget_create_plist(dataset), H5Pclose);
                    hsize_t chunk[4] = {};
                    ASSERT_EQ(H5Pget_chunk(creation, 4, chunk), 4);
                    EXPECT_EQ(std::vector<hsize_t>(chunk, chunk + 4),
                              (std::vector<hsize_t>{kChunkY, kChunkX, 1, static_cast<hsize_t>(c.samples)}));
                    // Exactly one filter or none: an additional filter such as shuffle would fail
                    // here even if the expected one were present.
                    ASSERT_EQ(H5Pget_nfilters(creation), c.filter == 0 ? 0 : 1);
                    if (c.filter != 0) {
                        unsigned flags = 99;
                        // Passed in as the room in values and set by the call to the number of
                        // parameters stored, for example 5 for JPEG.
                        size_t count = 8;
                        unsigned values[8] = {};
                        EXPECT_EQ(H5Pget_filter2(creation, 0, &flags, &count, values, 0, nullptr, nullptr), c.filter);
                        // Flags of 0 mark the filter as mandatory, so a chunk that cannot be
                        // filtered makes the write fail instead of being stored plain.
                        EXPECT_EQ(flags, 0u);
                        // The JPEG case expects {16, 12, 8, 3, 90}: chunk width, chunk height,
                        // bits, samples and quality.
                        EXPECT_EQ(std::vector<unsigned>(values, values + count), c.values);
                    }
                }
            }
        }
        // The raw handle is still open here; both opens are read-only, so their access modes
        // agree.
        MultiResolutionFile reopened;
        ASSERT_EQ(reopened.openFile(Path(), AccessMode_ReadOnly), 0);
        std::vector<LevelParam> levels;
        reopened.getPyramid(L"0")->getAllLevels(levels);
        ASSERT_EQ(levels.size(), 3u);
        // Deflate is stored without filter and reads back as none.
        EXPECT_EQ(levels[0].getCompression().getType(), c.type == CompressionType_Deflate ? 0 : c.type);
        const RawId group(H5Gopen2(file, "/Modality_0/ResolutionLevel_1", H5P_DEFAULT), H5Gclose);
        const RawId groupCreation(H5Gget_create_plist(group), H5Pclose);
        unsigned maxCompact = 9;
        unsigned minDense = 9;
        H5Pget_attr_phase_change(groupCreation, &maxCompact, &minDense);
        // Both values are unsigned, so one comparison covers the two. If the call failed, the
        // starting values would add up to 18.
        EXPECT_EQ(maxCompact + minDense, 0u);
    }
}

// Writes one dataset per kind of filter pipeline with raw calls, then checks how the class reports
// each of them and which ones it agrees to read.
TEST_F(PyramidLayout, CompressionReadsBackByTheFirstFilter)
{
    {
        Hdf5File putsPluginFolderFirst;
        const RawId file(fixtures::CreateRawFile(dir_ / "layout.hdf5"), H5Fclose);
        // Parents come first, because the default link properties do not create intermediate
        // groups.
        for (const char* path : {"/Modality_0", "/Modality_0/ResolutionLevel_0", "/Modality_0/ResolutionLevel_0/Timelapse_0"}) {
            H5Gclose(H5Gcreate2(file, path, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
        }
        // The position in this table equals the channel number, and the expected array further
        // down is indexed the same way.
        const struct {
            const char* group;
            int filter;
            std::vector<unsigned> values;
        } fixtures_[] = {
            {"Channel_0", 0, {}},
            {"Channel_1", FilterType_Deflate, {6}},
            {"Channel_2", FilterType_SZIP, {}},
            {"Channel_3", CustomFilterType_LZ4, {0}},
            {"Channel_4", CustomFilterType_Jpeg, {8, 8, 8, 1, 90}},
            {"Channel_5", 2, {}},  // shuffle
        };
        // Also used as the chunk shape, so each dataset is a single chunk of 64 bytes.
        const hsize_t dims[4] = {8, 8, 1, 1};
        for (const auto& f : fixtures_) {
            const std::string group = std::string("/Modality_0/ResolutionLevel_0/Timelapse_0/") + f.group;
            H5Gclose(H5Gcreate2(file, group.c_str(), H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
            const RawId creation(H5Pcreate(H5P_DATASET_CREATE), H5Pclose);
            H5Pset_chunk(creation, 4, dims);
            if (f.filter == FilterType_SZIP) {
                H5Pset_szip(creation, H5_SZIP_NN_OPTION_MASK, 8);
            } else if (f.filter == 2) {
                // Filters run in the order in which they are added. Shuffle is therefore the first
                // filter, and deflate behind it must not make the dataset count as deflate.
                H5Pset_shuffle(creation);
                H5Pset_deflate(creation, 1);
            } else if (f.filter != 0) {
                H5Pset_filter(creation, f.filter, 0, f.values.size(), f.values.data());
            }
            const RawId space(H5Screate_simple(4, dims, nullptr), H5Sclose);
            const RawId dataset(H5Dcreate2(file, (group + "/C").c_str(), H5T_STD_U8LE, space, H5P_DEFAULT, creation,
                                           H5P_DEFAULT),
                                H5Dclose);
            ASSERT_GE(dataset, 0) << f.group;
        }
    }
    MultiResolutionFile file;
    ASSERT_EQ(file.openFile(Path(), AccessMode_ReadOnly), 0);
    auto pyramid = file.getPyramid(L"0");
    ASSERT_NE(pyramid, nullptr);
    // Despite its name this is the group of time point 0, from which the channel groups are
    // fetched.
    const auto channel = pyramid->getGroup()->getResolutionLevelGroup(0)->getTimelapseGroup(0);
    ASSERT_NE(channel, nullptr);
    // Indexed by channel order: 0 for no filter, then 100 deflate, 200 szip, 300 LZ4 and 400 JPEG.
    // The -1 stands for the shuffle pipeline, whose first filter is not a known compression.
    const int expected[] = {0, 100, 200, 300, 400, -1};
    for (int order = 0; order < 6; ++order) {
        SCOPED_TRACE(order);
        const auto dataset = channel->getChannelGroup(order)->getIntensityDataset(L"C");
        ASSERT_NE(dataset, nullptr);
        EXPECT_EQ(dataset->getCompressionType(), expected[order]);
    }
    const auto jpeg = channel->getChannelGroup(4)->getIntensityDataset(L"C");
    EXPECT_EQ(jpeg->getCompressionValues(), (std::vector<unsigned>{8, 8, 8, 1, 90}));
    // The size counts the parameters of the filter, while getCompressionNums counts the filters in
    // the pipeline.
    EXPECT_EQ(jpeg->getCompressionSize(), 5);
    EXPECT_EQ(jpeg->getCompressionNums(), 1);
    const auto plain = channel->getChannelGroup(0)->getIntensityDataset(L"C");
    EXPECT_TRUE(plain->getCompressionValues().empty());
    EXPECT_EQ(plain->getCompressionSize(), 0);
    EXPECT_EQ(channel->getChannelGroup(5)->getIntensityDataset(L"C")->getCompressionNums(), 2);
    // A pipeline other than one known filter is not read as pixels.
    std::vector<uint8_t> pixels(64);
    EXPECT_EQ(channel->getChannelGroup(5)->getIntensityDataset(L"C")->readPartialData(0, 0, 0, 8, 8, 1, 1,
                                                                                       pixels.data(), false),
              -1);
    // Szip is recognised and reported as 200, yet reading is still refused, so a known type does
    // not imply readable pixels.
    EXPECT_EQ(channel->getChannelGroup(2)->getIntensityDataset(L"C")->readPartialData(0, 0, 0, 8, 8, 1, 1,
                                                                                       pixels.data(), false),
              -1);
    // Nothing was written to this dataset; HDF5 supplies fill values for chunks that have no
    // storage, so the read can succeed. Only the return code is checked.
    EXPECT_EQ(channel->getChannelGroup(1)->getIntensityDataset(L"C")->readPartialData(0, 0, 0, 8, 8, 1, 1,
                                                                                       pixels.data(), false),
              0);
}

}  // namespace
}  // namespace vordal::pyramid
