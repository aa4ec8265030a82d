// The channels of a stack: which dimension channels become channels, their
// names, and the compression of their stored tiles.
#include <cerrno>

#include "ZygTileStack.h"
#include "ZygLoader/ZygChannel.h"
#include "tests/support/LogCapture.h"

using namespace vordal::zygtest;

namespace {

// Expected once for each dimension channel that is dropped, so the tests count it.
const std::wstring kSkipLine = L"Skipping a dimension channel without a 'Wavelength' field";
const std::wstring kMismatchLine =
    L"Even the 'wavelength' field logic has failed to select the number of dimChannels that should match "
    L"numOfChannelsAsPerNumOfPointsPerDim!!!";

// An empty volume is enough, because the cases depend on the field being there and not on its
// content.
ZygField Wavelength() { return Nested(2417, RootOf({})); }
// All channels made here have meaning 4; the name tells in the results which of them were kept.
ZygField Chan(const char16_t* name, bool wavelength = false)
{
    return DimChannel(4, name, wavelength ? std::vector<ZygField>{Wavelength()} : std::vector<ZygField>{});
}

}  // namespace

// When the points list asks for as many channels as the dimension has, all are kept, with or
// without a wavelength. When it asks for fewer, those without a wavelength are dropped, and the
// remainder must match the number asked for.
TEST(ZygStackChannels, ChannelsFromTheChannelDimension)
{
    struct Case {
        const char* name;
        std::vector<ZygField> children;
        std::vector<std::wstring> names;  // empty: the build fails
        bool assertion;
        int error;
        size_t skipLines;
        bool mismatchLine;
    };
    // Four channels for two points: with wavelengths on b and d, a and c are skipped and two
    // remain. With one on b alone, three are skipped and one remains, so the build fails with
    // ENOEXEC. In the cases with an empty dimension, the lists {3, 2} and {3, 1, 2} both end in
    // the 2 that matches channels a and b.
    const Case cases[] = {
        {"no channel dimension", {ZDim({ZStart(0), ZStep(1)}), PointsPerDim({1})},
         {L"Channel ID 0 (Single Channel)"}, false, 0, 0, false},
        {"first channel without meaning", {Dimension({DimChannel(std::nullopt, u"red")}), PointsPerDim({1})},
         {L"red"}, false, 0, 0, false},
        {"Z, empty, C; points of m entries",
         {ZDim({}), Dimension({}), Dimension({Chan(u"a"), Chan(u"b")}), PointsPerDim({3, 2})}, {L"a", L"b"}, false, 0, 0,
         false},
        {"Z, empty, C; points of m + 1 entries",
         {ZDim({}), Dimension({}), Dimension({Chan(u"a"), Chan(u"b")}), PointsPerDim({3, 1, 2})}, {L"a", L"b"}, false,
         0, 0, false},
        {"three of three", {Dimension({Chan(u"a"), Chan(u"b", true), Chan(u"c")}), PointsPerDim({3})},
         {L"a", L"b", L"c"}, false, 0, 0, false},
        {"four for two, wavelengths on 2 and 4",
         {Dimension({Chan(u"a"), Chan(u"b", true), Chan(u"c"), Chan(u"d", true)}), PointsPerDim({2})}, {L"b", L"d"},
         false, 0, 2, false},
        {"four for two, one wavelength",
         {Dimension({Chan(u"a"), Chan(u"b", true), Chan(u"c"), Chan(u"d")}), PointsPerDim({2})}, {}, false, ENOEXEC, 3,
         true},
        {"two for three", {Dimension({Chan(u"a"), Chan(u"b")}), PointsPerDim({3})}, {}, true, 0, 0, false},
        {"no points list", {Dimension({Chan(u"a"), Chan(u"b")})}, {}, false, ENOEXEC, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ZygField> children = c.children;
        children.push_back(Frame(FrameStore::TiffDirectory));
        children.push_back(Props({}));
        StackSet set(OneStack(children));
        CZygDimMetaDatas records;
        // Called ahead of Channels() and before the capture is created, so that the lines counted
        // below come from building the channels.
        set[0].GetDimDataFromDimChannels(records);
        const vordal::test::LogCapture log;
        if (c.assertion) {
            // Too few channels for the points list ends in a thrown string, not in errno, so the
            // checks below do not apply.
            EXPECT_THROW(set[0].Channels(), const char*);
            continue;
        }
        // A successful call need not reset errno, so an old value would look like a failure.
        errno = 0;
        CChannels& channels = set[0].Channels();
        EXPECT_EQ(errno, c.error);
        // A failed build must leave no channels, which the empty name list expresses. The ASSERT
        // also protects the lookups below.
        ASSERT_EQ(channels.size(), c.names.size());
        for (size_t id = 0; id < c.names.size(); ++id) {
            // IDs are consecutive after skipping: b and d of the four-channel case become 0 and 1,
            // not 1 and 3.
            CChannel& channel = *channels.at(static_cast<uint32_t>(id));
            EXPECT_EQ(channel.ID(), static_cast<int>(id));
            EXPECT_STREQ(channel.Name(), c.names[id].c_str());
        }
        EXPECT_EQ(log.Count(kSkipLine), c.skipLines);
        EXPECT_EQ(log.Contains(kMismatchLine), c.mismatchLine);
        // The stand-alone channel is not made from a dimension channel, so it has no metadata to
        // point to.
        if (c.names.size() == 1 && c.names[0] == L"Channel ID 0 (Single Channel)") {
            EXPECT_EQ(dynamic_cast<CZygChannel&>(*channels.at(0)).MetaData(), nullptr);
        }
    }
}

// The format code stored in the Kuv content decides the channel's compression type.
TEST(ZygStackChannels, KuvCompression)
{
    struct Case {
        uint32_t code;
        PixelFrameCompressionType::E type;
    };
    const Case cases[] = {
        {0, PixelFrameCompressionType::None}, {2, PixelFrameCompressionType::Jpeg},
        {3, PixelFrameCompressionType::J2k},  {5, PixelFrameCompressionType::Jpeg7},
        {8, PixelFrameCompressionType::Png},  {9, PixelFrameCompressionType::Bmp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        KuvFileContent content = KuvTiles({{0, 0, 0, 0}, {0, 0, 1, 0}});
        content.compressionFormat = c.code;
        // Set for code 0 too, so the throw below comes from the compression type and not from a
        // missing quality.
        content.compressionQuality = 80;
        auto fixture = TileStack::Kuv(content);
        CChannel& channel = *(*fixture)->Channels().at(0);
        EXPECT_EQ(channel.CompressionType(), c.type);
        if (c.code == 0) {
            // Uncompressed tiles have no quality.
            EXPECT_THROW(channel.CompressionQuality(), const char*);
        } else {
            EXPECT_EQ(channel.CompressionQuality(), 80u);
        }
    }
}

// For TIFF frames the type comes from the directories, which must all agree.
TEST(ZygStackChannels, TiffCompression)
{
    // Values of the TIFF Compression tag.
    constexpr uint16_t kJpeg = 7;
    constexpr uint16_t kNone = 1;
    struct Case {
        const char* name;
        uint16_t second;
        bool assertion;
    };
    const Case cases[] = {
        {"all JPEG", kJpeg, false},
        {"one frame differs", kNone, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OmeTiffDirectory jpeg{64, 64, 16};
        jpeg.compression = kJpeg;
        // A copy, so the two directories can differ in nothing but the compression.
        OmeTiffDirectory second = jpeg;
        second.compression = c.second;
        auto fixture = TileStack::Tiff({jpeg, second});
        CChannel& channel = *(*fixture)->Channels().at(0);
        if (c.assertion) {
            // Channels() has already succeeded here; frames that disagree show up when the type is
            // asked for.
            EXPECT_THROW(channel.CompressionType(), const char*);
            continue;
        }
        EXPECT_EQ(channel.CompressionType(), PixelFrameCompressionType::Jpeg7);
        // Only a Kuv file stores a quality.
        errno = 0;
        // The all-ones value alone marks the missing quality, and errno gives the reason, which is
        // why it is cleared first.
        EXPECT_EQ(channel.CompressionQuality(), 0xFFFFFFFFu);
        EXPECT_EQ(errno, ENODATA);
    }
}
