// Listings of the pyramid tree from raw fixtures, the builder's checks, and
// what PyramidAccessor reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Pyramid/File/MultiResolutionFile.h"
#include "Pyramid/Hdf5/Hdf5Group.h"
#include "Pyramid/PyramidConstants.h"
#include "Pyramid/tests/PyramidTestSupport.h"
#include "tests/support/TempDir.h"

namespace vordal::pyramid {
namespace {

using fixtures::RawId;

// Creates a single group and closes it at once. The parent must already exist, so callers list
// paths from the top down.
void Group(hid_t file, const std::string& path)
{
    H5Gclose(H5Gcreate2(file, path.c_str(), H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
}

void Dataset(hid_t file, const std::string& path, hid_t type = H5T_STD_U8LE)
{
    // The same array serves as size and chunk shape, giving one chunk of 16 elements without a
    // filter.
    const hsize_t dims[4] = {4, 4, 1, 1};
    H5Dclose(fixtures::CreateChunkedDataset(file, path.c_str(), type, dims, dims, 0, {}));
}

class PyramidTree : public ::testing::Test {
protected:
    std::wstring Path() const { return (dir_ / "tree.hdf5").wstring(); }
    // A pyramid file made with raw calls.
    hid_t Raw() const { return fixtures::CreateRawFile(dir_ / "tree.hdf5"); }
    vordal::test::TempDir dir_;
};

// Mixes valid names with near misses and objects of the wrong kind, and checks which of them each
// listing returns and in what order.
TEST_F(PyramidTree, ListingsSortAndSkip)
{
    {
        const RawId file(Raw(), H5Fclose);
        // The x prefix must keep a group out of the listing, while ResolutionLevel_ without a
        // number is kept and read as level 0.
        for (const char* p : {"/Modality_10", "/Modality_2", "/xModality_3", "/Modality_2/ResolutionLevel_",
                              "/Modality_2/ResolutionLevel_/Timelapse_0"}) {
            Group(file, p);
        }
        const std::string time = "/Modality_2/ResolutionLevel_/Timelapse_0/";
        for (const char* c : {"Channel_10", "Channel_2", "Channel_0", "Channel_x", "xChannel_1"}) {
            Group(file, time + c);
        }
        // A dataset whose name fits a channel group; it must be skipped because of its object
        // type.
        Dataset(file, time + "Channel_3");
        Dataset(file, time + "Channel_0/b");
        Dataset(file, time + "Channel_0/a");
        // The reverse case, a group among the datasets of a channel, which must not appear as an
        // intensity dataset.
        Group(file, time + "Channel_0/Timelapse_3");
        // Gives Modality_10 a child with a level's name but the wrong type, so its list of levels
        // comes back empty without an error.
        Dataset(file, "/Modality_10/ResolutionLevel_0");
    }
    MultiResolutionFile file;
    ASSERT_EQ(file.openFile(Path(), AccessMode_ReadOnly), 0);
    std::vector<std::unique_ptr<PyramidAccessor>> pyramids;
    ASSERT_EQ(file.getAllPyramids(pyramids), 0);
    ASSERT_EQ(pyramids.size(), 2u);
    // Pyramid ids sort as text, so 10 comes before 2.
    EXPECT_EQ(pyramids[0]->getPyramidId(), L"10");
    EXPECT_EQ(pyramids[1]->getPyramidId(), L"2");
    std::vector<std::unique_ptr<ResolutionLevelGroup>> levels;
    ASSERT_EQ(pyramids[0]->getGroup()->getResolutionLevelGroups(levels), 0);
    EXPECT_TRUE(levels.empty());
    ASSERT_EQ(pyramids[1]->getGroup()->getResolutionLevelGroups(levels), 0);
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0]->getPyramidLevel(), 0);
    const auto time = levels[0]->getTimelapseGroup(0);
    ASSERT_NE(time, nullptr);
    std::vector<std::unique_ptr<ChannelGroup>> channels;
    ASSERT_EQ(time->getChannelGroups(channels), 0);
    std::vector<int> orders;
    for (const auto& c : channels) orders.push_back(c->getChannelOrder());
    // Channels sort by number instead, so 10 comes last. Channel_3, Channel_x and xChannel_1 are
    // missing from the list.
    EXPECT_EQ(orders, (std::vector<int>{0, 2, 10}));
    std::vector<std::unique_ptr<IntensityDataset>> datasets;
    ASSERT_EQ(channels[0]->getIntensityDatasets(datasets), 0);
    ASSERT_EQ(datasets.size(), 2u);
    EXPECT_EQ(datasets[0]->getChannelId(), L"a");
    EXPECT_EQ(datasets[1]->getChannelId(), L"b");
    EXPECT_EQ(channels[0]->getIntensityDataset(L"c"), nullptr);
    // Object paths end with a slash, even for a dataset.
    EXPECT_EQ(channels[0]->getIntensityDataset(L"b")->getObjectPath(),
              L"/Modality_2/ResolutionLevel_/Timelapse_0/Channel_0/b/");
    EXPECT_EQ(file.getPyramid(L"3"), nullptr);
    EXPECT_EQ(file.getPyramid(L""), nullptr);

    // One pass gives what member-by-member gives.
    Hdf5Group group;
    ASSERT_GE(group.openGroup(file.getRootGroup()->getRootId(),
                              std::string("/Modality_2/ResolutionLevel_/Timelapse_0")),
              0);
    std::vector<ChildInfo> all;
    ASSERT_EQ(group.listChildren(all), 0);
    // Includes the children that the typed listings skip, since listChildren does not filter by
    // name or kind.
    ASSERT_EQ(static_cast<int64_t>(all.size()), group.getNumOfMembers());
    for (size_t i = 0; i < all.size(); ++i) {
        // Position i must name the same child in both ways of listing, so the order is compared as
        // well as the contents.
        const auto child = group.getChildInfoByIndex(static_cast<int64_t>(i));
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->name, all[i].name);
        EXPECT_EQ(child->objectType, all[i].objectType);
    }
}

TEST_F(PyramidTree, BuilderChecksChannelsAndLevels)
{
    MultiResolutionFile file;
    ASSERT_EQ(file.createNewFile(Path()), 0);
    auto builder = file.createPyramid(L"0");
    ASSERT_NE(builder, nullptr);
    // The id is taken as soon as the first builder exists, before any level or channel is built.
    EXPECT_EQ(file.createPyramid(L"0"), nullptr);
    EXPECT_EQ(builder->getPyramidId(), L"0");
    EXPECT_EQ(builder->build(ChannelParam(0, L"C1", 8, 1), 0), -1);  // nothing added

    // A depth of 12 is stored as 16, and a sample count of -1 becomes 1.
    const ChannelParam c1 = builder->addChannel(0, L"C1", 12, -1);
    EXPECT_EQ(c1.getDepth(), 16);
    EXPECT_EQ(c1.getSamplePerPixel(), 1);
    // Refused channels come back with order -1: here a repeated channel, then a depth of 7, a
    // negative order and an empty id.
    EXPECT_EQ(builder->addChannel(0, L"C1", 8, 1).getOrder(), -1);
    EXPECT_EQ(builder->addChannel(0, L"C2", 7, 1).getOrder(), -1);
    EXPECT_EQ(builder->addChannel(-1, L"C3", 8, 1).getOrder(), -1);
    EXPECT_EQ(builder->addChannel(1, L"", 8, 1).getOrder(), -1);
    const ChannelParam c24 = builder->addChannel(1, L"C4", 24, 1);
    EXPECT_EQ(c24.getDepth(), 24);
    // Pairs of given and stored depth: 9 goes up to 16 and 20 to 32, 33 comes down to 32, and 40
    // is kept as it is.
    const std::pair<int, int> depths[] = {{9, 16}, {20, 32}, {33, 32}, {40, 40}, {16, 16}};
    for (const auto& [given, stored] : depths) {
        // The id contains the depth, so the five channels do not collide even though they share
        // order 2.
        EXPECT_EQ(builder->addChannel(2, L"D" + std::to_wstring(given), given, 0).getDepth(), stored) << given;
    }
    EXPECT_EQ(builder->build(c1, 0), -1);  // no level yet

    // The chunk is 16 wide but the level only 8, so the level is refused.
    const LevelParam tooWide = builder->addLevel(8, 8, 16, 8, 1);
    EXPECT_EQ(tooWide.getPyramidLevel(), -1);
    EXPECT_EQ(builder->addLevel(0, 8, 1, 1, 1).getPyramidLevel(), -1);
    const LevelParam szip = builder->addLevel(8, 8, 4, 4, CompressionType_SZIP, nullptr, 0, 1);
    EXPECT_EQ(szip.getPyramidLevel(), -1);
    // A refused level carries placeholder values: compression type -1 and an X of UINT64_MAX,
    // while Z stays 1.
    EXPECT_EQ(szip.getCompression().getType(), -1);
    EXPECT_EQ(szip.getResolution().getX(), UINT64_MAX);
    EXPECT_EQ(szip.getResolution().getZ(), 1u);
    // The product of two such sides is 2 to the power of 64, one more than 64 bits can hold.
    const uint64_t big = uint64_t{1} << 32;
    EXPECT_EQ(builder->addLevel(big, big, 1, 1, 1, 1, CompressionType_None, nullptr, 0, 1).getPyramidLevel(), -1);
    // A factor of 0 gives a product of 0, which is within the limit and not an error here.
    EXPECT_EQ(PyramidBuilder::checkMaxNumberOfElements(2, 3, 0), 0);
    EXPECT_EQ(PyramidBuilder::checkMaxNumberOfElements(big, big, 1), -1);
    for (int level = 0; level < 3; ++level) {
        const uint64_t side = 32u >> level;
        const LevelParam added = builder->addLevel(side, side, 8, 8, 1);
        // The refused levels above used up no numbers, so the first accepted one is level 0.
        EXPECT_EQ(added.getPyramidLevel(), level);
        if (level == 0) {
            // The chunk is 9 wide on a level of 8. This refusal falls between levels 0 and 1, and
            // the next accepted level must still be number 1.
            EXPECT_EQ(builder->addLevel(8, 8, 9, 8, 1).getPyramidLevel(), -1);
        }
    }
    EXPECT_EQ(builder->build(c1, -1), -1);
    // addChannel accepted a depth of 24, but building it fails with -2; the depth of 16 in c1
    // builds.
    EXPECT_EQ(builder->build(c24, 0), -2);
    EXPECT_EQ(builder->build(c1, 0), 0);
    EXPECT_EQ(builder->build(c1, 0), -2);
    // A maximum Z of 0 is accepted by the setter and shows only later, when the build of a new
    // time point fails.
    EXPECT_EQ(builder->setMaxZ(0), 0);
    EXPECT_EQ(builder->build(c1, 1), -1);
}

TEST(CompressionParamValues, JpegAccessors)
{
    // The order is chunk width, chunk height, bits, samples and quality, as in the JPEG filter
    // values.
    const unsigned values[5] = {0, 0, 8, 3, 90};
    CompressionParam jpeg(CompressionType_Jpeg, values, 5);
    EXPECT_EQ(jpeg.getQuality(), 90);
    EXPECT_EQ(jpeg.getSamplePerPixel(), 3);
    EXPECT_EQ(jpeg.getBlockSize(), 1);
    // The setters return 1 when the value was changed and 0 when it could not be.
    EXPECT_EQ(jpeg.setBitsPerSample(12), 1);
    EXPECT_EQ(jpeg.getValues()[2], 12u);
    // The copy must own its values: after the original goes to 1 sample, the copy still reports 3.
    const CompressionParam copy = jpeg;
    jpeg.setSamplePerPixel(1);
    EXPECT_EQ(copy.getSamplePerPixel(), 3);
    // With four values the quality is missing, so the getter gives -1, and even the bits, which
    // are present, can no longer be set.
    CompressionParam short4(CompressionType_Jpeg, values, 4);
    EXPECT_EQ(short4.getQuality(), -1);
    EXPECT_EQ(short4.setBitsPerSample(8), 0);
    const unsigned block = 4096;
    // For LZ4 the first value is the block size. Quality has no meaning there and reads as 1, just
    // as the block size does for JPEG.
    const CompressionParam lz4(CompressionType_LZ4, &block, 1);
    EXPECT_EQ(lz4.getBlockSize(), 4096);
    EXPECT_EQ(lz4.getQuality(), 1);
    CompressionParam none;
    EXPECT_EQ(none.getValues(), nullptr);
    // The sample count can be set without a value array, so it does not depend on JPEG parameters.
    EXPECT_EQ(none.setSamplePerPixel(3), 1);
    EXPECT_EQ(none.getSamplePerPixel(), 3);
    // The third argument is the sample count and the fourth is Z.
    const ResolutionParam size(1, 2, 3, 4);
    EXPECT_EQ(size.getZ(), 4u);
    EXPECT_EQ(size.getSamples(), 3u);
}

TEST_F(PyramidTree, AccessorReportsChannelsAndLevels)
{
    {
        MultiResolutionFile file;
        ASSERT_EQ(file.createNewFile(Path()), 0);
        auto builder = file.createPyramid(L"0");
        const unsigned lz4 = 0;
        for (const uint64_t side : {64u, 32u, 16u}) {
            builder->addLevel(side, side, 2, 16, 16, 1, CompressionType_LZ4, &lz4, 1, 1);
        }
        // The channel with order 1 is added and built before the one with order 0, so the sorted
        // result below cannot come from creation order.
        const ChannelParam second = builder->addChannel(1, L"C2", 16, 1);
        const ChannelParam first = builder->addChannel(0, L"C1", 8, 1);
        const ChannelParam late = builder->addChannel(2, L"C3", 8, 1);
        ASSERT_EQ(builder->build(second, 0), 0);
        ASSERT_EQ(builder->build(first, 0), 0);
        // This channel exists only at time point 1, and the accessor's list is expected to leave
        // it out.
        ASSERT_EQ(builder->build(late, 1), 0);
    }
    MultiResolutionFile file;
    ASSERT_EQ(file.openFile(Path(), AccessMode_ReadWrite), 0);
    EXPECT_EQ(file.createPyramid(L"0"), nullptr);
    auto pyramid = file.getPyramid(L"0");
    ASSERT_NE(pyramid, nullptr);
    std::vector<ChannelParam> channels;
    pyramid->getAllChannels(channels);
    ASSERT_EQ(channels.size(), 2u);
    EXPECT_EQ(channels[0].getOrder(), 0);
    EXPECT_EQ(channels[0].getId(), L"C1");
    EXPECT_EQ(channels[0].getDepth(), 8);
    EXPECT_EQ(channels[1].getOrder(), 1);
    EXPECT_EQ(channels[1].getId(), L"C2");
    EXPECT_EQ(channels[1].getDepth(), 16);
    std::vector<LevelParam> levels;
    pyramid->getAllLevels(levels);
    ASSERT_EQ(levels.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(levels[i].getPyramidLevel(), i);
        EXPECT_EQ(levels[i].getResolution().getX(), 64u >> i);
        // The levels were added with 2 as the third argument, yet the reopened pyramid reports a Z
        // of 1.
        EXPECT_EQ(levels[i].getResolution().getZ(), 1u);
        EXPECT_EQ(levels[i].getChunk().getX(), 16u);
        EXPECT_EQ(levels[i].getChunk().getZ(), 1u);
        EXPECT_EQ(levels[i].getCompression().getType(), CompressionType_LZ4);
        EXPECT_EQ(levels[i].getCompression().getBlockSize(), 0);
    }
    auto reader = pyramid->getLevelDataReader(levels[2], channels[0]);
    // The path is relative to the pyramid's own group and ends with a slash.
    EXPECT_EQ(reader->buildDatasetPath(), L"ResolutionLevel_2/Timelapse_0/Channel_0/C1/");
    EXPECT_EQ(reader->getZ(), 0u);
    EXPECT_EQ(reader->getT(), 0);
    EXPECT_EQ(reader->getPyramidId(), L"0");
    // The first fetch returns 1 and the next one 0, so a loop over fetch ends after one step here.
    EXPECT_EQ(reader->fetch(), 1);
    EXPECT_EQ(reader->fetch(), 0);

    // The pyramid and the reader are still alive at this point, and close must succeed all the
    // same.
    ASSERT_EQ(file.close(), 0);
    ASSERT_EQ(file.openFile(Path(), AccessMode_ReadOnly), 0);
    // The id 1 is unused, so the refusal comes from the read-only mode and not from a name already
    // taken.
    EXPECT_EQ(file.createPyramid(L"1"), nullptr);
}

}  // namespace
}  // namespace vordal::pyramid
