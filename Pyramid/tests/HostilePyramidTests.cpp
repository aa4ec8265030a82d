// Pyramid files from outside whose tree or datasets are not what this
// system writes: each member is skipped, or its calls fail, without a crash.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Pyramid/Codecs/ChunkCodec.h"
#include "Pyramid/File/MultiResolutionFile.h"
#include "Pyramid/PyramidConstants.h"
#include "Pyramid/tests/PyramidTestSupport.h"
#include "tests/support/TempDir.h"

namespace vordal::pyramid {
namespace {

using fixtures::RawId;

// Builds pyramid files with raw HDF5 calls, putting members of the wrong kind, shape or content
// into the Modality, ResolutionLevel, Timelapse and Channel tree, then opens them with
// MultiResolutionFile and walks down the same path. The raw handles are closed first, by an inner
// scope. Wrong members are left out of listings or give null, while datasets that do open answer
// with zeros or -1. The last test uses a well-formed file instead and closes it under objects that
// are still held.
constexpr char kTime[] = "/Modality_0/ResolutionLevel_0/Timelapse_0";

void Group(hid_t file, const std::string& path)
{
    // Intermediate groups are not created with default properties, so parents have to be made
    // first, from the top down. The new group is closed at once because later calls address it by
    // path.
    H5Gclose(H5Gcreate2(file, path.c_str(), H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
}

// A dataset of any rank and type in Channel_<order> of level 0, time 0.
void Dataset(hid_t file, int order, hid_t type, std::vector<hsize_t> dims, std::vector<hsize_t> chunk = {})
{
    const std::string group = std::string(kTime) + "/Channel_" + std::to_string(order);
    Group(file, group);
    // Unlimited maximum dimensions require a chunked layout, which the creation list below
    // supplies.
    const std::vector<hsize_t> unlimited(dims.size(), H5S_UNLIMITED);
    const RawId space(H5Screate_simple(static_cast<int>(dims.size()), dims.data(), unlimited.data()), H5Sclose);
    const RawId creation(H5Pcreate(H5P_DATASET_CREATE), H5Pclose);
    // Without an explicit chunk the whole extent is one chunk. That suits the 8 by 8 cases, but
    // HDF5 limits a chunk to less than 4 GiB, so the huge extents have to pass their own.
    H5Pset_chunk(creation, static_cast<int>(dims.size()), chunk.empty() ? dims.data() : chunk.data());
    const RawId dataset(H5Dcreate2(file, (group + "/C").c_str(), type, space, H5P_DEFAULT, creation, H5P_DEFAULT),
                        H5Dclose);
    // A fatal assertion leaves only this helper, not the calling test, which goes on with the
    // failure recorded.
    ASSERT_GE(dataset, 0) << order;
}

// Values that the JPEG plug-in would refuse, accepted by a stand-in filter.
size_t PassThrough(unsigned, size_t, const unsigned[], size_t bytes, size_t*, void**) { return bytes; }

class HostilePyramid : public ::testing::Test {
protected:
    std::wstring Path() const { return (dir_ / "hostile.hdf5").wstring(); }
    vordal::test::TempDir dir_;
};

TEST_F(HostilePyramid, MembersOfTheWrongKindOrNameAreSkipped)
{
    {
        const RawId file(fixtures::CreateRawFile(dir_ / "hostile.hdf5"), H5Fclose);
        const hsize_t one[1] = {1};
        const RawId space(H5Screate_simple(1, one, nullptr), H5Sclose);
        // The name has the form of a pyramid, but the object is a dataset. Looking at names alone
        // would list it.
        H5Dclose(H5Dcreate2(file, "Modality_7", H5T_STD_U8LE, space, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
        // The link is stored although other.hdf5 is not created here, and it must not be followed
        // or listed.
        H5Lcreate_external("other.hdf5", "/Modality_0", file, "Modality_1", H5P_DEFAULT, H5P_DEFAULT);
        Group(file, "/Modality_0");
        // 99999999999 does not fit a 32-bit int. Cut to 32 bits it would become 1215752191 and
        // pass for a real level number.
        Group(file, "/Modality_0/ResolutionLevel_99999999999");
        Group(file, "/Modality_0/ResolutionLevel_0");
        Group(file, kTime);
        Group(file, std::string(kTime) + "/Channel_0");
        Group(file, std::string(kTime) + "/Channel_0/C1");  // a channel id as a group
    }
    MultiResolutionFile file;
    ASSERT_EQ(file.openFile(Path(), AccessMode_ReadOnly), 0);
    std::vector<std::unique_ptr<PyramidAccessor>> pyramids;
    file.getAllPyramids(pyramids);
    // Three members have pyramid names, and the one real group among them remains.
    ASSERT_EQ(pyramids.size(), 1u);
    EXPECT_EQ(pyramids[0]->getPyramidId(), L"0");
    EXPECT_EQ(file.getPyramid(L"7"), nullptr);
    EXPECT_EQ(file.getPyramid(L"1"), nullptr);
    std::vector<std::unique_ptr<ResolutionLevelGroup>> levels;
    pyramids[0]->getGroup()->getResolutionLevelGroups(levels);
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0]->getPyramidLevel(), 0);
    // C1 exists but is a group, so asking for it as a dataset gives null, and the channel list
    // below stays empty.
    EXPECT_EQ(levels[0]->getTimelapseGroup(0)->getChannelGroup(0)->getIntensityDataset(L"C1"), nullptr);
    std::vector<ChannelParam> channels;
    pyramids[0]->getAllChannels(channels);
    EXPECT_TRUE(channels.empty());
}

TEST_F(HostilePyramid, DatasetsOfAnotherShapeOrTypeFail)
{
    const hsize_t huge = hsize_t{1} << 40;
    {
        const RawId file(fixtures::CreateRawFile(dir_ / "hostile.hdf5"), H5Fclose);
        // Parents come before children, as Group needs.
        for (const char* p : {"/Modality_0", "/Modality_0/ResolutionLevel_0", kTime}) Group(file, p);
        Dataset(file, 0, H5T_STD_U8LE, {8, 8});
        Dataset(file, 1, H5T_STD_U8LE, {8, 8, 1, 1, 1});
        Dataset(file, 2, H5T_IEEE_F32LE, {8, 8, 1, 1});
        // The two one-byte fields make 2 bytes in total, the size of a 16-bit pixel, so the
        // element size alone does not give this type away.
        const RawId compound(H5Tcreate(H5T_COMPOUND, 2), H5Tclose);
        H5Tinsert(compound, "a", 0, H5T_STD_U8LE);
        H5Tinsert(compound, "b", 1, H5T_STD_U8LE);
        Dataset(file, 3, compound, {8, 8, 1, 1});
        Dataset(file, 4, H5T_STD_I16LE, {8, 8, 1, 1});
        // The extent is 2^40 by 2^40, but HDF5 allocates chunks when they are written by default,
        // so the file stays small.
        Dataset(file, 5, H5T_STD_U8LE, {huge, huge, 1, 1}, {16, 16, 1, 1});
        // 2^31 is one more than the largest 32-bit signed int, so it would turn negative if
        // narrowed.
        Dataset(file, 6, H5T_STD_U8LE, {8, 8, 1, hsize_t{1} << 31}, {8, 8, 1, 1});
    }
    MultiResolutionFile file;
    ASSERT_EQ(file.openFile(Path(), AccessMode_ReadWrite), 0);
    const auto time = file.getPyramid(L"0")->getGroup()->getResolutionLevelGroup(0)->getTimelapseGroup(0);
    std::vector<uint8_t> buffer(4096, 0xEE);
    // Orders 0 to 4 have a wrong rank or element type. The accessor is still returned, and the
    // mismatch appears as zero sizes and failing reads and writes.
    for (int order = 0; order <= 4; ++order) {
        SCOPED_TRACE(order);
        const auto dataset = time->getChannelGroup(order)->getIntensityDataset(L"C");
        ASSERT_NE(dataset, nullptr);
        EXPECT_EQ(dataset->getDepth(), 0);
        EXPECT_EQ(dataset->getSizeX(), 0u);
        EXPECT_EQ(dataset->getChunkX(), 0u);
        EXPECT_EQ(dataset->readPartialData(0, 0, 0, 2, 2, 1, 1, buffer.data(), false), -1);
        EXPECT_EQ(dataset->writePartialData(0, 0, 0, 2, 2, 1, 1, buffer.data(), 4, false), -1);
    }
    const auto huge2d = time->getChannelGroup(5)->getIntensityDataset(L"C");
    EXPECT_EQ(huge2d->getSizeX(), huge);
    // Each side lies within the extent of 2^40, so a bounds check passes. The pixel count is 2^66,
    // which wraps to 0 in 64 bits, and the request must fail on that and not count as empty.
    const uint64_t big = uint64_t{1} << 33;
    EXPECT_EQ(huge2d->readPartialData(0, 0, 0, big, big, 1, 1, buffer.data(), false), -1);
    // The last four pixels of the image are within bounds. Their chunk was never written, so they
    // read as the fill value 0, and the buffer began as 0xEE, so the zeros are not its initial
    // content.
    EXPECT_EQ(huge2d->readPartialData(huge - 2, huge - 2, 0, 2, 2, 1, 1, buffer.data(), false), 0);
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + 4), std::vector<uint8_t>(4, 0));
    // Starts on the last row or column and asks for two, so it crosses the edge by one.
    EXPECT_EQ(huge2d->readPartialData(huge - 1, 0, 0, 2, 1, 1, 1, buffer.data(), false), -1);

    std::vector<ChannelParam> channels;
    file.getPyramid(L"0")->getAllChannels(channels);
    std::vector<std::wstring> ids;
    for (const ChannelParam& c : channels) {
        EXPECT_NE(c.getOrder(), 6);  // C extent 2^31 is skipped
        ids.push_back(c.getId());
    }
    // Seven channels were written and the one with order 6 is dropped. Orders 0 to 5 stay listed
    // even though the first five cannot be read.
    EXPECT_EQ(channels.size(), 6u);
}

TEST_F(HostilePyramid, ChunksThatDoNotMatchTheirDatasetFail)
{
    const H5Z_class2_t standIn = {H5Z_CLASS_T_VERS, CustomFilterType_Jpeg, 1, 1, "stand-in", nullptr, nullptr,
                                  PassThrough};
    // Registration is for the whole process and must come before the datasets are created, as HDF5
    // looks the filter up then. The null callbacks leave out HDF5's checks of whether the values
    // suit the dataset.
    ASSERT_GE(H5Zregister(&standIn), 0);
    const hsize_t chunk[4] = {16, 16, 1, 1};
    const hsize_t origin[4] = {0, 0, 0, 0};
    {
        const RawId file(fixtures::CreateRawFile(dir_ / "hostile.hdf5"), H5Fclose);
        for (const char* p : {"/Modality_0", "/Modality_0/ResolutionLevel_0", kTime}) Group(file, p);
        // Each dataset breaks one thing: three JPEG values where five are needed, a first value of
        // 32 for a chunk of side 16, and correct LZ4 values over a damaged chunk.
        const struct {
            int order;
            int filter;
            std::vector<unsigned> values;
        } datasets[] = {
            {0, CustomFilterType_Jpeg, {16, 16, 8}},
            {1, CustomFilterType_Jpeg, {32, 16, 8, 1, 90}},
            {2, CustomFilterType_LZ4, {0}},
        };
        const std::vector<uint8_t> gray = fixtures::Gradient(16, 16, 1);
        const ChunkShape shape{{16, 16, 1, 1}, 1};
        std::vector<uint8_t> jpeg;
        // This stream is valid for a 16 by 16 chunk, so the JPEG failures come from the values
        // stored with the dataset and not from the data.
        ASSERT_TRUE(MakeChunkCodec(CustomFilterType_Jpeg, {16, 16, 8, 1, 90}, shape)->encode(gray.data(), jpeg));
        std::vector<uint8_t> lz4;
        ASSERT_TRUE(MakeChunkCodec(CustomFilterType_LZ4, {0}, shape)->encode(gray.data(), lz4));
        // Byte 7 is the lowest byte of the big-endian decoded size. The 256 bytes of the chunk are
        // stored as 01 00 in bytes 6 and 7, so the size becomes 257 and no longer matches the
        // chunk.
        lz4[7] = 1;  // decoded size 1
        for (const auto& d : datasets) {
            const std::string group = std::string(kTime) + "/Channel_" + std::to_string(d.order);
            Group(file, group);
            const RawId dataset(fixtures::CreateChunkedDataset(file, (group + "/C").c_str(), H5T_STD_U8LE, chunk,
                                                               chunk, d.filter, d.values),
                                H5Dclose);
            ASSERT_GE(dataset, 0);
            const std::vector<uint8_t>& stored = d.filter == CustomFilterType_LZ4 ? lz4 : jpeg;
            // Writes the prepared bytes directly, past the filter pipeline.
            ASSERT_GE(H5Dwrite_chunk(dataset, H5P_DEFAULT, 0, origin, stored.size(), stored.data()), 0);
        }
    }
    // Comes after the scope that closes the file, because HDF5 does not unregister a filter that
    // an open dataset still uses.
    H5Zunregister(CustomFilterType_Jpeg);
    MultiResolutionFile file;
    ASSERT_EQ(file.openFile(Path(), AccessMode_ReadWrite), 0);
    const auto time = file.getPyramid(L"0")->getGroup()->getResolutionLevelGroup(0)->getTimelapseGroup(0);
    std::vector<uint8_t> pixels(256);
    for (int order = 0; order < 3; ++order) {
        SCOPED_TRACE(order);
        const auto dataset = time->getChannelGroup(order)->getIntensityDataset(L"C");
        ASSERT_NE(dataset, nullptr);
        // Reads the whole chunk, then a 4 by 4 part from its inside. Both need the full chunk
        // decoded first, so both fail.
        EXPECT_EQ(dataset->readPartialData(0, 0, 0, 16, 16, 1, 1, pixels.data(), false), -1);
        EXPECT_EQ(dataset->readPartialData(2, 2, 0, 4, 4, 1, 1, pixels.data(), false), -1);
        // A part of the chunk cannot be merged into a chunk that does not decode.
        EXPECT_EQ(dataset->writePartialData(2, 2, 0, 4, 4, 1, 1, pixels.data(), 16, false), -1);
    }
}

TEST_F(HostilePyramid, ObjectsUsedAfterTheirFileClosedFail)
{
    MultiResolutionFile file;
    ASSERT_EQ(file.createNewFile(Path()), 0);
    auto builder = file.createPyramid(L"0");
    const LevelParam level = builder->addLevel(32, 32, 16, 16, 1);
    const ChannelParam channel = builder->addChannel(0, L"C1", 8, 1);
    ASSERT_EQ(builder->build(channel, 0), 0);
    auto pyramid = file.getPyramid(L"0");
    auto reader = pyramid->getLevelDataReader(level, channel);
    auto writer = pyramid->getLevelDataWriter(level, channel);
    // A fetch that works before closing shows that the failures below come from the close and not
    // from a badly built pyramid.
    ASSERT_EQ(reader->fetch(), 1);
    // Closing succeeds although the builder, pyramid, reader and writer are still held. They stay
    // valid C++ objects, but their calls must now report failure.
    ASSERT_EQ(file.close(), 0);
    std::vector<uint8_t> pixels(16);
    EXPECT_EQ(reader->readPartialData(0, 0, 4, 4, 1, pixels.data(), false), -1);
    EXPECT_EQ(reader->getChunkSize(0, 0), 0u);
    EXPECT_EQ(writer->writePartialData(0, 0, 4, 4, 1, pixels.data(), 16, false), -1);
    EXPECT_EQ(writer->extendZ(2), -1);
    std::vector<LevelParam> levels;
    pyramid->getAllLevels(levels);
    EXPECT_TRUE(levels.empty());
    // The builder reports -2 here, unlike the -1 of the reader and writer.
    EXPECT_EQ(builder->build(channel, 1), -2);
    EXPECT_EQ(file.getPyramid(L"0"), nullptr);
    EXPECT_EQ(file.createPyramid(L"1"), nullptr);
}

}  // namespace
}  // namespace vordal::pyramid
