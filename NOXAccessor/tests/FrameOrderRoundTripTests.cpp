// Sets written through the C interface as a host writes them, planes,
// levels and tiles in any order, then read back through the library and,
// for pyramid sets, through HDF5's own reader of the stored datasets: every
// pixel is compared. Also a second group on one write handle, frames a
// read-write session carries while it writes their channel in another
// number of fragments, a set whose stored range names its highest frame
// first, and the first edit of a read-write camera area.
#include <gtest/gtest.h>
#include <hdf5.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "NOXAccessor/Edits/AreaPropertyAdd.h"
#include "NOXAccessor/tests/ImageTestSupport.h"
#include "NOXAccessor/tests/PyramidFileSupport.h"
#include "NOXAccessor/tests/SyncTestSupport.h"
#include "NOXAccessor/tests/UpdateRuleFixtures.h"
#include "NOXAccessor/tests/saves/SaveScenarios.h"
#include "UtilityProjects/XmlUtil/XmlText.h"
#include "Vordaldll/Vordal.h"
#include "tests/support/AcValues.h"
#include "tests/support/TempDir.h"

using namespace vordal::test;
namespace fs = std::filesystem;

namespace {

constexpr const wchar_t* kChannel = L"CH1";
constexpr int kWrittenSeed = 1;
constexpr int kRewrittenSeed = 2;

uint8_t Pixel(int seed, int level, int z, uint64_t x, uint64_t y)
{
    return static_cast<uint8_t>(x * 3 + y * 5 + static_cast<uint64_t>(level) * 17 + static_cast<uint64_t>(z) * 11 +
                                static_cast<uint64_t>(seed) * 101);
}

// One body: a rectangle of a plane of a level.
struct Body {
    int level;
    int z;
    CMN_RECT rect;
};

std::vector<uint8_t> BytesOf(int seed, const Body& body)
{
    std::vector<uint8_t> bytes;
    for (uint64_t y = body.rect.y; y < body.rect.y + body.rect.height; ++y) {
        for (uint64_t x = body.rect.x; x < body.rect.x + body.rect.width; ++x) {
            bytes.push_back(Pixel(seed, body.level, body.z, x, y));
        }
    }
    return bytes;
}

bool Holds(const CMN_RECT& rect, uint64_t x, uint64_t y)
{
    return x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
}

// "" when the plane reads as wanted; else what differs, in short.
std::string Difference(const std::string& got, const std::string& want)
{
    if (got == want) return "";
    if (got.size() != want.size()) return got.size() < 16 ? got : "size " + std::to_string(got.size());
    size_t differing = 0;
    size_t first = got.size();
    for (size_t i = 0; i < got.size(); ++i) {
        if (got[i] != want[i]) {
            ++differing;
            first = std::min(first, i);
        }
    }
    return std::to_string(differing) + " of " + std::to_string(got.size()) + " pixels differ, the first at " +
           std::to_string(first);
}

struct Row {
    const char* name;
    bool pyramid;
    std::vector<uint64_t> sides;  // one per level
    int planes;
    std::vector<Body> written;  // through the write handle, in this order
    bool secondGroup;           // a second AddGroup after the first
    int secondGroupResult;
    std::vector<Body> rewritten;  // by a read-write session, then saved
    int saveResult;
    const wchar_t* codec;
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

// The set as the rows expect it afterwards: every plane of every level.
using Planes = std::map<std::pair<int, int>, std::vector<uint8_t>>;  // level, z

Planes Expected(const Row& row)
{
    Planes planes;
    for (int level = 0; level < static_cast<int>(row.sides.size()); ++level) {
        const uint64_t side = row.sides[static_cast<size_t>(level)];
        for (int z = 0; z < row.planes; ++z) {
            std::vector<uint8_t>& bytes = planes[{level, z}];
            for (uint64_t y = 0; y < side; ++y) {
                for (uint64_t x = 0; x < side; ++x) {
                    int seed = kWrittenSeed;
                    for (const Body& body : row.rewritten) {
                        if (row.saveResult == VORDA_RESULT_SUCCESS && body.level == level && body.z == z &&
                            Holds(body.rect, x, y)) {
                            seed = kRewrittenSeed;
                        }
                    }
                    bytes.push_back(Pixel(seed, level, z, x, y));
                }
            }
        }
    }
    return planes;
}

// The handles of one session of the set; released and closed at the end.
class SetSession {
public:
    explicit SetSession(const fs::path& path) : m_path(Wide(path)), m_accessor(m_path) {}
    ~SetSession()
    {
        if (m_file != nullptr) SetCloseMode(accessor(), m_file, 0);
        for (const auto& [key, image] : m_images) ReleaseImage(m_accessor.get(), image);
        for (AC_HAREA area : m_areas) ReleaseArea(m_accessor.get(), area);
        if (m_group != nullptr) ReleaseGroup(m_accessor.get(), m_group);
        if (m_file != nullptr) Close(m_accessor.get(), m_file);
    }
    SetSession(const SetSession&) = delete;
    SetSession& operator=(const SetSession&) = delete;

    VORDA_HANDLE accessor() const { return m_accessor.get(); }

    // A new set: the group, its levels, an area per level and the image
    // declared; the second group's result when one is asked for.
    int Create(const Row& row, int& secondGroup)
    {
        int result = Open(accessor(), m_path.c_str(), AC_OM_WRITE, &m_file);
        if (result == VORDA_RESULT_SUCCESS && row.pyramid) result = SetDataMode(accessor(), m_file, 1);
        if (result == VORDA_RESULT_SUCCESS) result = AddGroup(accessor(), m_file, nullptr, &m_group);
        if (result == VORDA_RESULT_SUCCESS && row.secondGroup) {
            AC_HGROUP second = nullptr;
            secondGroup = AddGroup(accessor(), m_file, nullptr, &second);
            if (second != nullptr) ReleaseGroup(accessor(), second);
        }
        for (size_t level = 0; result == VORDA_RESULT_SUCCESS && row.pyramid && level < row.sides.size(); ++level) {
            CMN_RECT rect{0, 0, row.sides[level], row.sides[level]};
            result = AddLevel(accessor(), m_group, &rect);
        }
        for (size_t level = 0; result == VORDA_RESULT_SUCCESS && level < row.sides.size(); ++level) {
            AC_HAREA area = nullptr;
            result = AddArea(accessor(), m_group, static_cast<int>(level), nullptr, nullptr, &area);
            m_areas.push_back(area);
        }
        if (result != VORDA_RESULT_SUCCESS) return result;
        const int side = static_cast<int>(row.sides.front());
        const AC_HAREA area = m_areas.front();
        struct Declared {
            const wchar_t* key;
            const wchar_t* request;
            const wchar_t* text;
            const wchar_t* name;
            AC_VALUE value;
        };
        const Declared declared[] = {
            {L"ImageSize", nullptr, nullptr, L"size", Point(side, side)},
            {L"ChannelInfo", L"channelId", kChannel, L"depth", Integer(1)},
            {L"ChannelInfo", L"channelId", kChannel, L"bitCount", Integer(8)},
            {L"ChannelInfo", L"channelId", kChannel, L"compression", Text(row.codec)},
            {L"AxisInfo", L"axisName", L"ZSTACK", L"maxSize", Integer(row.planes)},
        };
        for (const Declared& d : declared) {
            result = saves::SetOnArea(accessor(), area, d.key, d.request, d.text, d.name, d.value);
            if (result != VORDA_RESULT_SUCCESS) return result;
        }
        return result;
    }

    // The stored set opened for reading or editing, with an area per level.
    int Reopen(const Row& row, int mode)
    {
        int result = Open(accessor(), m_path.c_str(), mode, &m_file);
        if (result == VORDA_RESULT_SUCCESS) result = GetGroup(accessor(), m_file, 0, &m_group);
        for (size_t level = 0; result == VORDA_RESULT_SUCCESS && level < row.sides.size(); ++level) {
            AC_HAREA area = nullptr;
            result = GetArea(accessor(), m_group, static_cast<int>(level), 0, &area);
            m_areas.push_back(area);
        }
        return result;
    }

    // One body through the plane's image handle, which stays open: a second
    // body of the plane is its next fragment or tile.
    int Write(bool pyramid, int seed, const Body& body)
    {
        AC_HIMAGE& image = m_images[{body.level, body.z}];
        if (image == nullptr) {
            AC_AXIS_INFO axes[] = {{AC_AT_Z, body.z}};
            const int got = GetImage(accessor(), m_areas.at(static_cast<size_t>(body.level)), kChannel, axes, 1,
                                     &image);
            if (got != VORDA_RESULT_SUCCESS) return got;
        }
        std::vector<uint8_t> bytes = BytesOf(seed, body);
        CMN_RECT rect = body.rect;
        // Plain bodies are row bands in order, one fragment each.
        return SetImageBody(accessor(), image, pyramid ? &rect : nullptr, bytes.data(), bytes.size());
    }

    // The plane's pixels read through the library, or "read N".
    std::string Read(int level, int z, uint64_t side)
    {
        AC_AXIS_INFO axes[] = {{AC_AT_Z, z}};
        AC_HIMAGE image = nullptr;
        int result = GetImage(accessor(), m_areas.at(static_cast<size_t>(level)), kChannel, axes, 1, &image);
        std::string bytes(side * side, '\0');
        if (result == VORDA_RESULT_SUCCESS) {
            CMN_RECT whole{0, 0, side, side};
            uint64_t size = 0;
            result = GetImageBody(accessor(), image, &whole, reinterpret_cast<uint8_t*>(bytes.data()), bytes.size(),
                                  &size);
            ReleaseImage(accessor(), image);
        }
        return result == VORDA_RESULT_SUCCESS ? bytes : "read " + std::to_string(result);
    }

    // Images, then the areas (the last one finishes the unit), the group
    // and the file, with the edits kept; the first failure, which leaves
    // the handles from there on to be given up without the edits.
    int Finish()
    {
        if (m_file != nullptr) SetCloseMode(accessor(), m_file, 1);
        for (const auto& [key, image] : m_images) ReleaseImage(accessor(), image);
        m_images.clear();
        while (!m_areas.empty()) {
            const int released = ReleaseArea(accessor(), m_areas.back());
            if (released != VORDA_RESULT_SUCCESS) return released;
            m_areas.pop_back();
        }
        if (const int released = ReleaseGroup(accessor(), m_group); released != VORDA_RESULT_SUCCESS) return released;
        m_group = nullptr;
        const int closed = Close(accessor(), m_file);
        if (closed == VORDA_RESULT_SUCCESS) m_file = nullptr;
        return closed;
    }

private:
    std::wstring m_path;
    saves::Accessor m_accessor;
    AC_HFILE m_file = nullptr;
    AC_HGROUP m_group = nullptr;
    std::vector<AC_HAREA> m_areas;
    std::map<std::pair<int, int>, AC_HIMAGE> m_images;
};

// Plane z of a stored level dataset ([y, x, z, samples]) as HDF5 reads it.
std::string Hdf5Plane(const fs::path& companion, int level, int z, uint64_t side, int planes)
{
    const std::string path = DatasetPath(level, 0, 0, "CH1");
    const DatasetLayout layout = LayoutOf(companion, path);  // puts the filter plug-in folder first
    const std::vector<hsize_t> dims = {side, side, static_cast<hsize_t>(planes), 1};
    if (layout.dims != dims) return "dims " + testing::PrintToString(layout.dims);
    const Hdf5Id file(H5Fopen(companion.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT), H5Fclose);
    const Hdf5Id data(H5Dopen2(file, path.c_str(), H5P_DEFAULT), H5Dclose);
    std::vector<uint8_t> all(side * side * static_cast<uint64_t>(planes));
    if (H5Dread(data, H5T_NATIVE_UCHAR, H5S_ALL, H5S_ALL, H5P_DEFAULT, all.data()) < 0) return "H5Dread failed";
    std::string plane;
    for (uint64_t i = 0; i < side * side; ++i) {
        plane.push_back(static_cast<char>(all[i * static_cast<uint64_t>(planes) + static_cast<uint64_t>(z)]));
    }
    return plane;
}

// Whole planes of every level, the planes in the given order.
std::vector<Body> WholePlanes(const std::vector<uint64_t>& sides, std::vector<int> order)
{
    std::vector<Body> bodies;
    for (int level = 0; level < static_cast<int>(sides.size()); ++level) {
        const uint64_t side = sides[static_cast<size_t>(level)];
        for (const int z : order) bodies.push_back({level, z, {0, 0, side, side}});
    }
    return bodies;
}

// One plane of the first level in row bands of the given heights.
std::vector<Body> Bands(uint64_t side, int z, const std::vector<uint64_t>& heights)
{
    std::vector<Body> bodies;
    uint64_t y = 0;
    for (const uint64_t height : heights) {
        bodies.push_back({0, z, {0, y, side, height}});
        y += height;
    }
    return bodies;
}

// Every plane of the first level in equal row bands, plane after plane.
std::vector<Body> EqualBands(uint64_t side, int planes, uint64_t bands)
{
    std::vector<Body> bodies;
    for (int z = 0; z < planes; ++z) {
        for (const Body& band : Bands(side, z, std::vector<uint64_t>(bands, side / bands))) bodies.push_back(band);
    }
    return bodies;
}

std::vector<Body> TwoBands(uint64_t side, int planes) { return EqualBands(side, planes, 2); }
std::vector<Body> FourBands(uint64_t side, int planes) { return EqualBands(side, planes, 4); }

// Tiles of every plane of every level, interleaved in a fixed scrambled
// order; with 16 tiles per plane of the first level it starts with a tile
// of Z 1 and ends with one of Z 0.
std::vector<Body> InterleavedTiles(const std::vector<uint64_t>& sides, int planes, uint64_t tile)
{
    std::vector<Body> tiles;
    for (int level = 0; level < static_cast<int>(sides.size()); ++level) {
        const uint64_t side = sides[static_cast<size_t>(level)];
        for (int z = 0; z < planes; ++z) {
            for (uint64_t y = 0; y < side; y += tile) {
                for (uint64_t x = 0; x < side; x += tile) tiles.push_back({level, z, {x, y, tile, tile}});
            }
        }
    }
    constexpr size_t kStride = 7;  // coprime with the tile count of the row
    std::vector<Body> scrambled;
    constexpr size_t kStart = 20;
    for (size_t i = 0; i < tiles.size(); ++i) scrambled.push_back(tiles[(i * kStride + kStart) % tiles.size()]);
    return scrambled;
}

std::vector<Row> Rows()
{
    constexpr int ok = VORDA_RESULT_SUCCESS;
    constexpr int unsupported = VORDA_RESULT_UNSUPPORTED_OPERATION;
    const std::vector<uint64_t> plain = {16};
    const std::vector<uint64_t> oneLevel = {64};
    const std::vector<uint64_t> twoLevels = {64, 32};
    const wchar_t* none = L"NONE";
    const wchar_t* lz4 = L"LZ4";
    const Body wholeZ0{0, 0, {0, 0, 16, 16}};
    return {
        {"PlainZ1BeforeZ0", false, plain, 2, WholePlanes(plain, {1, 0}), false, ok, {}, ok, none},
        {"PlainPlanesShuffled", false, plain, 4, WholePlanes(plain, {2, 0, 3, 1}), false, ok, {}, ok, none},
        {"PyramidZ1BeforeZ0", true, oneLevel, 2, WholePlanes(oneLevel, {1, 0}), false, ok, {}, ok, none},
        {"PyramidTilesOfPlanesAndLevelsInterleaved", true, twoLevels, 3, InterleavedTiles(twoLevels, 3, 16), false, ok,
         {}, ok, none},
        {"PlainSecondGroupRefused", false, plain, 2, WholePlanes(plain, {0, 1}), true, unsupported, {}, ok, none},
        {"PyramidSecondGroupRefused", true, oneLevel, 2, WholePlanes(oneLevel, {0, 1}), true, unsupported, {}, ok,
         none},
        // The unit holds one fragment count per channel: the carried Z 1 is
        // written again in the session's count.
        {"PlainCarriedInTwoBandsZ0RewrittenWhole", false, plain, 2, TwoBands(16, 2), false, ok, {wholeZ0}, ok, none},
        {"Lz4CarriedInTwoBandsZ0RewrittenWhole", false, plain, 2, TwoBands(16, 2), false, ok, {wholeZ0}, ok, lz4},
        {"PlainCarriedInFourBandsZ0RewrittenInTwo", false, plain, 2, FourBands(16, 2), false, ok,
         Bands(16, 0, {8, 8}), ok, none},
        // Five fragments of whole rows, all but the last of one height, do
        // not make 16 rows: the save is refused and the file stays.
        {"PlainCarriedWholeZ0RewrittenInFiveBandsRefused", false, plain, 2, WholePlanes(plain, {0, 1}), false, ok,
         Bands(16, 0, {4, 3, 3, 3, 3}), unsupported, none},
        // Pyramid pixels live in the companion, not in unit fragments: the
        // save goes through and the carried plane keeps its pixels.
        {"PyramidCarriedInTwoBandsZ0RewrittenWhole", true, oneLevel, 2, TwoBands(64, 2), false, ok,
         {{0, 0, {0, 0, 64, 64}}}, ok, none},
    };
}

class FrameOrderRoundTrip : public Library, public testing::WithParamInterface<Row> {
protected:
    TempDir m_dir;
};

}  // namespace

TEST_P(FrameOrderRoundTrip, EveryPixelWrittenReadsBack)
{
    const Row& row = GetParam();
    constexpr int ok = VORDA_RESULT_SUCCESS;
    const fs::path path = m_dir / "set.nox";
    {
        SetSession writer(path);
        int secondGroup = ok;
        ASSERT_EQ(writer.Create(row, secondGroup), ok);
        EXPECT_EQ(secondGroup, row.secondGroupResult);
        for (const Body& body : row.written) ASSERT_EQ(writer.Write(row.pyramid, kWrittenSeed, body), ok);
        ASSERT_EQ(writer.Finish(), ok);
    }
    if (!row.rewritten.empty()) {
        SetSession editor(path);
        ASSERT_EQ(editor.Reopen(row, AC_OM_READ_WRITE), ok);
        for (const Body& body : row.rewritten) ASSERT_EQ(editor.Write(row.pyramid, kRewrittenSeed, body), ok);
        EXPECT_EQ(editor.Finish(), row.saveResult);
    }
    SetSession reader(path);
    ASSERT_EQ(reader.Reopen(row, AC_OM_READ), ok);
    for (const auto& [where, bytes] : Expected(row)) {
        const auto [level, z] = where;
        SCOPED_TRACE("level " + std::to_string(level) + " Z " + std::to_string(z));
        const uint64_t side = row.sides[static_cast<size_t>(level)];
        const std::string want(bytes.begin(), bytes.end());
        EXPECT_EQ(Difference(reader.Read(level, z, side), want), "");
        if (row.pyramid) {
            EXPECT_EQ(Difference(Hdf5Plane(CompanionOf(path), level, z, side, row.planes), want), "");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, FrameOrderRoundTrip, testing::ValuesIn(Rows()),
                         [](const testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

// The first edit of a read-write camera area reaches the model's device
// kind: a new acquisition channel, added alone or beside an image channel,
// is a camera channel.
TEST(FrameOrderFirstEdit, NewChannelOfACameraAreaIsACameraChannel)
{
    const struct {
        const wchar_t* key;
        bool imageChannel;
    } cases[] = {{L"AcquisitionChannelInfo", false}, {L"ChannelInfo", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.key) + (c.imageChannel ? " image" : " acquisition"));
        ImageSetArea area(SyncSpec(CameraSection()), AC_OM_READ_WRITE);
        ParamList params({{L"channelId", L"CH9"}});
        AC_HPROPERTY handle = nullptr;
        ASSERT_EQ(_AC_AddAreaProperty(area.handle(), c.key, const_cast<AC_PARAM*>(params.get()), &handle),
                  AC_RESULT_SUCCESS);
        if (handle != nullptr) _AC_ReleaseProperty(handle);
        const std::string section = area.Section(NOXL_SECTION_IMAGE_PROPERTIES);
        const XmlGeneratorParser parser = CNOXXmlGenerator::GenerateXmlParser(section.substr(4));
        const xercesc::DOMElement* channel =
            CNOXXmlGenerator::SearchChannel(parser->getDocument(), c.imageChannel, "CH9");
        ASSERT_NE(channel, nullptr);
        EXPECT_EQ(vordal::xml::XmlChToUtf8(channel->getAttribute(u"xsi:type")), "cameraimage:CameraChannel");
    }
}

// A set an older write stored out of order names its highest frame first
// in its range: every frame still reads, and the next-image walk visits
// each of them once.
class FrameOrderStoredRange : public Library {};

TEST_F(FrameOrderStoredRange, HighestFrameNamedFirstStillReadsEveryFrame)
{
    NoxImageSetSpec spec;
    spec.channels = {{"CH1"}};
    spec.axes = {{"ZSTACK", 3}};
    constexpr int kRangeFileCode = NOXL_SECTION_FRAME_CONTAINED_IN_FILE_UNIT + 1;  // file codes are types + 1
    spec.lastUnitSectionOverrides[kRangeFileCode] = FrameRangeBody({{0, "z3_0_1", "z1_0_1"}});
    const HostedArea host(spec);
    for (int z = 0; z < 3; ++z) {
        AC_AXIS_INFO axes[] = {{AC_AT_Z, z}};
        AC_HIMAGE image = nullptr;
        ASSERT_EQ(GetImage(host.accessor(), host.area(), kChannel, axes, 1, &image), VORDA_RESULT_SUCCESS) << z;
        EXPECT_EQ(host.WholeFrame(image), ImageSetFramePixels(spec, z, "CH1")) << z;
        EXPECT_EQ(ReleaseImage(host.accessor(), image), VORDA_RESULT_SUCCESS);
    }
    const wchar_t* channels[] = {kChannel};
    AC_AXIS_INFO axes[] = {{AC_AT_Z, 0}};
    std::vector<int64_t> walked;
    AC_HIMAGE image = nullptr;
    while (GetNextImage(host.accessor(), host.area(), channels, 1, axes, 1, &image) == VORDA_RESULT_SUCCESS) {
        walked.push_back(axes[0].nNumber);
        EXPECT_EQ(ReleaseImage(host.accessor(), image), VORDA_RESULT_SUCCESS);
    }
    EXPECT_EQ(walked, (std::vector<int64_t>{0, 1, 2}));
}
