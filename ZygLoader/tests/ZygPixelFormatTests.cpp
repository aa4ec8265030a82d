// The pixel format of a Zyg channel: where bits, components, component
// format and colour space come from, the significant bits from display
// limits or the pixels, and the look-up table.
#include <cerrno>
#include <cstring>
#include <string>

#include "PixelFormatFixtures.h"
#include "ZygTileStack.h"
#include "CommonImageAccess/Pixel/LazyValue.h"
#include "ZygLoader/ZygChannel.h"
#include "ZygLoader/ZygPixelFormat.h"
#include "tests/support/LogCapture.h"

using namespace vordal::zygtest;

namespace {

// The not-known answer for bit counts, with all 32 bits set. It differs from 0, which is a real
// answer for a tile whose pixels are all 0.
constexpr uint32_t kUnknown = 0xFFFFFFFF;
// The tables also use this value to mark cases in which asking for the colour space throws.
constexpr ColorSpaceType::E kSpaceUnknown = NotKnown<ColorSpaceType::E>();
constexpr uint32_t kJpeg = 2;
constexpr auto kUint = PixelComponentFormat::PixelComponentFormat_UintOfAnySize;
constexpr auto kInt = PixelComponentFormat::PixelComponentFormat_IntOfAnySize;
constexpr auto kFloat = PixelComponentFormat::PixelComponentFormat_FloatOfAnySize;
constexpr auto kUnknownFormat = PixelComponentFormat::PixelComponentFormat_Unknown;

const std::wstring kTodoLine = L"TODO";
const std::wstring kMissingText = L"TODO: handle missing KUV file using 'coarse data'";
const std::wstring kNotUintLine =
    L"TODO: Implement minPixelValue and maxPixelValue calculation for component format that is other than ''uint "
    L"of any size'!";
const std::wstring kSampleErrorLine = L"ERROR: unexpected/unhandled TIFF Pixel Component Format type 5!";
std::wstring SampleWarningLine(uint16_t value)
{
    return L"Warning: unexpected/unhandled TIFF Pixel Component Format type " + std::to_wstring(value) +
           L"!Considering this as garbage/unitialized value and assuming the format to be the most common type "
           L"(UintOfAnySize)...";
}

// The channels follow the dimensions, as at an open.
CPixelFormat& FormatOf(TileStack& fixture, uint32_t channel = 0)
{
    fixture->Dimensions();
    CPixelFormat* format = fixture->Channels().at(channel)->PixelFormat();
    EXPECT_NE(format, nullptr);
    return *format;
}

// Tiles of 4 x 4 pixels; the stack is one tile.
constexpr uint32_t kSide = 4;
// 16 pixels, so a block takes 16 bytes at one byte per pixel and 48 at three.
constexpr uint32_t kPixels = kSide * kSide;

// A square stack; the side can be raised together with the tile side, so that one tile still
// covers the plane.
TileStackSpec SmallStack(std::vector<ZygField> props = {}, uint32_t side = kSide)
{
    TileStackSpec spec;
    spec.width = side;
    spec.height = side;
    spec.props = std::move(props);
    return spec;
}

// A Kuv file of one tile per Z plane with these blocks.
KuvBytes KuvWithBlocks(KuvFileContent content, const std::vector<std::vector<int32_t>>& tiles,
                       const std::vector<std::string>& blocks)
{
    // The entries must be set before the content is written. All of them get the length of the
    // first block, so the blocks of one call must be equally long, and there must be at least one.
    SetKuvEntries(content, tiles, static_cast<uint32_t>(blocks.at(0).size()));
    KuvBytes bytes = WriteKuv(content);
    for (const std::string& block : blocks) {
        // The pixel data follows the written content in the order of the tile list: block i
        // belongs to tile i.
        bytes += block;
    }
    return bytes;
}

// A block of zero pixels with some set: (pixel, its bytes).
using SetPixels = std::vector<std::pair<uint32_t, std::string>>;
// Pixels are counted from 0 and placed by their width: pixel 5 at two bytes per pixel fills bytes
// 10 and 11. Bytes shorter than a pixel set its first bytes and leave the others 0.
std::string Block(uint32_t bytesPerPixel, const SetPixels& set = {}, uint32_t pixels = kPixels)
{
    std::string block(static_cast<size_t>(pixels) * bytesPerPixel, '\0');
    for (const auto& [pixel, bytes] : set) {
        // As many bytes are replaced as are put in, which keeps the block at its full length as
        // long as the value fits before its end.
        block.replace(static_cast<size_t>(pixel) * bytesPerPixel, bytes.size(), bytes);
    }
    return block;
}

}  // namespace

// Bits and component format follow from the pixel type alone; the colour space also needs the
// code, the order and the presence of a table. The same code 4 gives Bgr with order 1, StandardRgb
// with order 2, and a failure with order 0 or with a table.
TEST(ZygPixelFormat, FromTheTileDataHeader)
{
    enum class Space { Known, Unknown, Assertion };
    struct Case {
        const char* name;
        KuvPixels pixels;
        bool lut;
        uint32_t bits;
        PixelComponentFormat::E format;
        Space space;
        ColorSpaceType::E value;
        bool todoLine;
    };
    const auto gray = ColorSpaceType::GrayScale;
    // Type 11 has neither a known width nor a known format, yet its colour space is still grey.
    // Code 5 is accepted with order -1 and refused with order 1.
    const Case cases[] = {
        {"type 1", {1}, false, 8, kInt, Space::Known, gray, false},
        {"type 2", {2}, false, 8, kUint, Space::Known, gray, false},
        {"type 3", {3}, false, 16, kInt, Space::Known, gray, false},
        {"type 4", {4}, false, 16, kUint, Space::Known, gray, false},
        {"type 5", {5}, false, 32, kInt, Space::Known, gray, false},
        {"type 6", {6}, false, 32, kUint, Space::Known, gray, false},
        {"type 7", {7}, false, 64, kInt, Space::Known, gray, false},
        {"type 8", {8}, false, 64, kUint, Space::Known, gray, false},
        {"type 9", {9}, false, 32, kFloat, Space::Known, gray, false},
        {"type 10", {10}, false, 64, kFloat, Space::Known, gray, false},
        {"type 11", {11}, false, kUnknown, kUnknownFormat, Space::Known, gray, false},
        {"palette", {2, 1, 2}, false, 8, kUint, Space::Unknown, kSpaceUnknown, true},
        {"code 7", {2, 1, 7}, false, 8, kUint, Space::Unknown, kSpaceUnknown, false},
        {"code 4, order 1", {2, 3, 4, 1}, false, 8, kUint, Space::Known, ColorSpaceType::Bgr, false},
        {"code 4, order 2", {2, 3, 4, 2}, false, 8, kUint, Space::Known, ColorSpaceType::StandardRgb, false},
        {"code 4, order 0", {2, 3, 4, 0, kJpeg}, false, 8, kUint, Space::Assertion, kSpaceUnknown, false},
        {"code 5", {2, 3, 5, -1, kJpeg}, false, 8, kUint, Space::Known, ColorSpaceType::Hsv, false},
        {"code 5, order 1", {2, 3, 5, 1}, false, 8, kUint, Space::Assertion, kSpaceUnknown, false},
        {"code 19", {2, 3, 19, 0, kJpeg}, false, 8, kUint, Space::Known, ColorSpaceType::AdobeRgb, false},
        {"code 1 with a table", {2}, true, 8, kUint, Space::Known, gray, false},
        {"code 4 with a table", {2, 3, 4, 2}, true, 8, kUint, Space::Assertion, kSpaceUnknown, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KuvFileContent content = KuvHeaderOf(c.pixels, kSide);
        // The block length stays 16 for all types, even where 16 pixels would take more, because
        // this test compares no pixel values.
        SetKuvEntries(content, {{0, 0, 0, 0}, {0, 0, 1, 0}}, 16);
        std::vector<ZygField> props;
        if (c.lut) {
            props.push_back(LutVolume("abc"));
        }
        auto fixture = TileStack::Kuv(content, SmallStack(props));
        CPixelFormat& format = FormatOf(*fixture);
        EXPECT_EQ(format.NumOfBitsPerPixelComponent(), c.bits);
        EXPECT_EQ(format.ComponentFormat(), c.format);
        const vordal::test::LogCapture log;
        errno = 0;
        switch (c.space) {
        case Space::Assertion:
            EXPECT_THROW(format.ColorSpace(), const char*);
            break;
        case Space::Unknown:
            EXPECT_EQ(format.ColorSpace(), kSpaceUnknown);
            EXPECT_EQ(errno, 0);
            // The component count cannot agree with an unknown colour space.
            EXPECT_THROW(format.NumOfPixelComponents(), const char*);
            break;
        case Space::Known:
            EXPECT_EQ(format.ColorSpace(), c.value);
            // The count is asked after the colour space has been checked, as the two have to
            // agree: three components for Bgr, one for grey.
            EXPECT_EQ(format.NumOfPixelComponents(), c.pixels.count);
            break;
        }
        EXPECT_EQ(log.Contains(kTodoLine), c.todoLine);
    }
}

// The same directories are read through two stores, an OME-TIFF file and the container itself.
// Bits and component format agree between them, but YCbCr is accepted from the OME-TIFF and
// refused in the container. A palette is refused in both.
TEST(ZygPixelFormat, FromTiffTags)
{
    enum class Store { Ome, Container };
    struct Case {
        const char* name;
        TiffPixels pixels;
        PixelComponentFormat::E format;
        ColorSpaceType::E omeSpace;        // kSpaceUnknown: assertion
        ColorSpaceType::E containerSpace;  // kSpaceUnknown: assertion
        bool errorLine;
    };
    const auto gray = ColorSpaceType::GrayScale;
    const auto rgb = ColorSpaceType::StandardRgb;
    const Case cases[] = {
        {"grey, no SampleFormat", {1, 1, 8, std::nullopt}, kUnknownFormat, gray, gray, false},
        {"grey, SampleFormat 1", {1, 1, 16, 1}, kUint, gray, gray, false},
        {"grey, SampleFormat 2", {1, 1, 8, 2}, kInt, gray, gray, false},
        {"grey, SampleFormat 3", {1, 1, 32, 3}, kFloat, gray, gray, false},
        {"grey, SampleFormat 5", {1, 1, 8, 5}, kUnknownFormat, gray, gray, true},
        {"RGB", {2, 3, 8, 1}, kUint, rgb, rgb, false},
        {"YCbCr", {6, 3, 8, 1}, kUint, ColorSpaceType::YCbCr, kSpaceUnknown, false},
        {"palette", {3, 1, 8, 1}, kUint, kSpaceUnknown, kSpaceUnknown, false},
    };
    for (const Case& c : cases) {
        for (const Store store : {Store::Ome, Store::Container}) {
            SCOPED_TRACE(std::string(c.name) + (store == Store::Ome ? ", OME-TIFF" : ", container"));
            // Used twice below, once for each of the two Z planes, so both planes have the same
            // pixel layout.
            const OmeTiffDirectory d = WithPixels({16, 16, 16}, c.pixels);
            TileStackSpec spec;
            spec.width = 16;
            spec.height = 16;
            const OmeLevel level{{OmePlane{{{"TheZ", "0"}}}, OmePlane{{{"TheZ", "1"}}}}, "1"};
            // The OME-TIFF names its planes in XML, TheZ 0 and 1, while the container needs the
            // directories alone.
            auto fixture = store == Store::Ome ? TileStack::Ome({d, d}, OmeXml({level}), spec)
                                               : TileStack::Tiff({d, d}, spec);
            CPixelFormat& format = FormatOf(*fixture);
            EXPECT_EQ(format.NumOfBitsPerPixelComponent(), c.pixels.bits);
            const vordal::test::LogCapture log;
            EXPECT_EQ(format.ComponentFormat(), c.format);
            EXPECT_EQ(log.Contains(kSampleErrorLine), c.errorLine);
            const ColorSpaceType::E space = store == Store::Ome ? c.omeSpace : c.containerSpace;
            // The component count is not asked for these cases; a throwing colour space ends the
            // case.
            if (space == kSpaceUnknown) {
                EXPECT_THROW(format.ColorSpace(), const char*);
                continue;
            }
            EXPECT_EQ(format.ColorSpace(), space);
            EXPECT_EQ(format.NumOfPixelComponents(), c.pixels.samples);
        }
    }
}

// libtiff refuses a directory whose SampleFormat is outside 1 to 6, so the
// values a file can carry beyond that are checked on the mapping itself.
TEST(ZygPixelFormat, SampleFormatValues)
{
    struct Case {
        bool present;
        uint16_t value;
        PixelComponentFormat::E format;
        bool errorLine;
        bool warningLine;
    };
    // An absent tag gives an unknown format without any line, even though its value reads 0. When
    // present, 1 to 3 are mapped, 4 and 6 are unknown with an error line, and 0, 7 and 65535 are
    // taken as unsigned with a warning.
    const Case cases[] = {
        {false, 0, kUnknownFormat, false, false}, {true, 1, kUint, false, false},
        {true, 2, kInt, false, false},            {true, 3, kFloat, false, false},
        {true, 4, kUnknownFormat, true, false},   {true, 6, kUnknownFormat, true, false},
        {true, 0, kUint, false, true},            {true, 7, kUint, false, true},
        {true, 65535, kUint, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const vordal::test::LogCapture log;
        EXPECT_EQ(ComponentFormatOfTiffSampleFormat(c.present, c.value), c.format);
        // Both lines are checked in each case, so a value that logs the wrong one of the two fails
        // as well.
        EXPECT_EQ(log.Contains(L"ERROR: unexpected/unhandled TIFF Pixel Component Format type " +
                               std::to_wstring(c.value) + L"!"),
                  c.errorLine);
        EXPECT_EQ(log.Contains(SampleWarningLine(c.value)),
                  c.warningLine);
    }
}

// All four questions need the tile-data file, and each must fail in the same way: the same text
// thrown and errno set to EREMOTE.
TEST(ZygPixelFormat, AMissingTileDataFileFailsEveryAnswer)
{
    // The first frame names a tile-data file; the stack folder is empty.
    StackSet set(TileStackContainer(SmallStack(), true));
    MakeStackFolder(set.file, 1);
    // Channel and format are built by hand on the stack, which leaves each question in the list to
    // meet the missing file by itself.
    CZygChannel channel(0, nullptr, set[0]);
    CZygPixelFormat format(channel, nullptr);
    const std::function<void()> asks[] = {
        [&] { format.NumOfBitsPerPixelComponent(); },
        [&] { format.NumOfPixelComponents(); },
        [&] { format.ComponentFormat(); },
        [&] { format.ColorSpace(); },
    };
    for (const auto& ask : asks) {
        // Cleared before each question; otherwise EREMOTE left by the first would satisfy the
        // checks for the others.
        errno = 0;
        try {
            ask();
            // Reached when nothing was thrown. It records a failure without throwing, so the
            // remaining questions are still tried.
            ADD_FAILURE() << "no failure";
        } catch (const char* text) {
            // The thrown text is narrow and the expected one wide. Widening it character by
            // character is enough because the text is plain ASCII.
            EXPECT_EQ(std::wstring(text, text + std::strlen(text)), kMissingText);
        }
        EXPECT_EQ(errno, EREMOTE);
    }
}

// Limits of the form 0 and a power of two give the exponent, capped at the component width: 4096
// gives 12, and 65536 on 8 bits gives 8, not 16. Limits 0 and 1 would give 0 bits, so the pixels
// are scanned instead. Without limits the largest pixel decides: 1000 lies between 512 and 1023
// and needs 10 bits.
TEST(ZygPixelFormat, SignificantBits)
{
    // The two planes are filled separately, so a case can put its largest pixel into the second
    // one and prove that the scan goes on past the first.
    struct Case {
        const char* name;
        KuvPixels pixels;
        std::optional<std::vector<double>> limits;
        SetPixels plane0;
        SetPixels plane1;
        uint32_t bits;  // kUnknown with error: a failure
        bool assertion;
        int error;
        bool notUintLine;
        // Bytes after the pixels of each block: not a whole pixel.
        std::string tail = {};
    };
    // The length is given because the literal contains zero bytes; without it the string would end
    // after 0x64. That byte is 100, which needs 7 bits.
    const std::string rgb8{"\x64\x00\x00", 3};
    // For RGB, a nonzero byte beyond the first component gives the full component width, even if
    // it is just 1; first bytes alone are measured, so 100 gives 7. Compressed tiles without
    // limits stay not known with errno 0, while three limits give ENOEXEC. Float and signed pixels
    // are not scanned and answer their full width with a line in the log.
    const Case cases[] = {
        {"0/4096 on 16-bit grey", {4}, std::vector<double>{0, 4096}, {}, {}, 12, false, 0, false},
        {"0/256 on 8-bit", {2}, std::vector<double>{0, 256}, {}, {}, 8, false, 0, false},
        {"0/65536 on 8-bit", {2}, std::vector<double>{0, 65536}, {}, {}, 8, false, 0, false},
        {"0/1 scans", {4}, std::vector<double>{0, 1}, {}, {{5, U16(1000)}}, 10, false, 0, false},
        {"0/0", {4}, std::vector<double>{0, 0}, {}, {}, kUnknown, true, 0, false},
        {"-1/256", {4}, std::vector<double>{-1, 256}, {}, {}, kUnknown, true, 0, false},
        {"0.5/256", {4}, std::vector<double>{0.5, 256}, {}, {}, kUnknown, true, 0, false},
        {"0/2^64", {4}, std::vector<double>{0, 18446744073709551616.0}, {}, {}, kUnknown, true, 0, false},
        {"three values", {4}, std::vector<double>{0, 256, 512}, {}, {}, kUnknown, false, ENOEXEC, false},
        {"no limits, all 0", {4}, std::nullopt, {}, {}, 0, false, 0, false},
        {"largest 16-bit pixel 1000", {4}, std::nullopt, {{0, U16(999)}}, {{15, U16(1000)}}, 10, false, 0, false},
        {"8-bit RGB, second byte", {2, 3, 4, 2}, std::nullopt, {{3, rgb8}}, {{7, std::string("\x00\x01\x00", 3)}}, 8,
         false, 0, false},
        {"8-bit RGB, third byte", {2, 3, 4, 2}, std::nullopt, {}, {{7, std::string("\x00\x00\x01", 3)}}, 8, false, 0,
         false},
        {"8-bit RGB, first bytes only", {2, 3, 4, 2}, std::nullopt, {{3, rgb8}}, {{9, std::string("\x10", 1)}}, 7,
         false, 0, false},
        {"16-bit RGB, fourth and sixth bytes", {4, 3, 4, 2}, std::nullopt, {},
         {{2, std::string("\x00\x00\x00\x01\x00\x01", 6)}}, 16, false, 0, false},
        {"compressed, no limits", {4, 1, 1, -1, kJpeg}, std::nullopt, {}, {}, kUnknown, false, 0, false},
        {"compressed with limits", {4, 1, 1, -1, kJpeg}, std::vector<double>{0, 4096}, {}, {}, 12, false, 0, false},
        {"float", {9}, std::nullopt, {}, {}, 32, false, 0, true},
        {"signed", {3}, std::nullopt, {}, {}, 16, false, 0, true},
        {"a byte after the last whole pixel", {4}, std::nullopt, {{5, U16(3)}}, {}, 2, false, 0, false, "\xFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KuvFileContent content = KuvHeaderOf(c.pixels, kSide);
        const uint32_t bytesPerPixel = KuvBytesPerPixel(c.pixels);
        // The tail makes each block one byte longer than its whole pixels. In the last case that
        // byte is 0xFF and must not count: the largest pixel is 3, so the answer is 2 bits.
        const std::vector<std::string> blocks = {Block(bytesPerPixel, c.plane0) + c.tail,
                                                 Block(bytesPerPixel, c.plane1) + c.tail};
        const KuvBytes file = KuvWithBlocks(content, {{0, 0, 0, 0}, {0, 0, 1, 0}}, blocks);
        // Field 2003 carries the limits on the stack. Without limits the property list stays
        // empty, which is a different case from limits of 0 and 0.
        auto fixture = TileStack::KuvOfBytes(
            file, SmallStack(c.limits ? std::vector{Doubles(2003, *c.limits)} : std::vector<ZygField>{}));
        CPixelFormat& format = FormatOf(*fixture);
        const vordal::test::LogCapture log;
        errno = 0;
        // A case that throws ends here, so its bits and errno entries in the table are not
        // compared.
        if (c.assertion) {
            EXPECT_THROW(format.MaxNumOfUsedBits(), const char*);
            continue;
        }
        EXPECT_EQ(format.MaxNumOfUsedBits(), c.bits);
        EXPECT_EQ(errno, c.error);
        EXPECT_EQ(log.Contains(kNotUintLine), c.notUintLine);
        // A not-known answer is asked again, and stays not known.
        EXPECT_EQ(format.MaxNumOfUsedBits(), c.bits);
        // The size of a pixel in bytes does not depend on how many bits are used, so it holds even
        // where that answer is not known.
        EXPECT_EQ(format.NumOfBytes(), bytesPerPixel);
    }
}

// Tiles of many pixels: the scan reads them in runs of whole lanes and a
// rest; the largest pixel counts wherever it lies.
TEST(ZygPixelFormat, TheScanOfLargeTiles)
{
    // 17 is odd, so the 289 pixels of a tile do not divide evenly into lanes of 2, 4, 8 or 16
    // pixels and leave a rest. The last pixel, number 288, is in that rest.
    constexpr uint32_t kLargeSide = 17;
    constexpr uint32_t kLargePixels = kLargeSide * kLargeSide;
    struct Case {
        KuvPixels pixels;
        uint32_t at;
        std::string value;
        uint32_t bits;
    };
    // The positions cover the inside of a long run and the very last pixel. The values reach
    // beyond narrower types: 70000 needs 17 bits and would be cut in 16, and 2 to the power of 40
    // needs 41 and would be 0 in its low 32 bits. The RGB case has its only nonzero byte in the
    // third component, hence the full 8.
    const Case cases[] = {
        {{2}, 130, "\x64", 7},
        {{2}, kLargePixels - 1, "\x64", 7},
        {{4}, 200, U16(1000), 10},
        {{4}, kLargePixels - 1, U16(1000), 10},
        {{6}, 150, U32(70000), 17},
        {{8}, 3, U64(1ULL << 40), 41},
        {{2, 3, 4, 2}, 100, std::string("\x00\x00\x01", 3), 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        const uint32_t bytesPerPixel = KuvBytesPerPixel(c.pixels);
        // The second plane is all zero, so the expected bits can come only from the pixel set in
        // the first plane.
        const std::vector<std::string> blocks = {Block(bytesPerPixel, {{c.at, c.value}}, kLargePixels),
                                                 Block(bytesPerPixel, {}, kLargePixels)};
        auto fixture = TileStack::KuvOfBytes(
            KuvWithBlocks(KuvHeaderOf(c.pixels, kLargeSide), {{0, 0, 0, 0}, {0, 0, 1, 0}}, blocks),
            SmallStack({}, kLargeSide));
        EXPECT_EQ(FormatOf(*fixture).MaxNumOfUsedBits(), c.bits);
    }
}

namespace {

// A stack of two channels over C, whose Kuv file holds a level-0 tile of
// each and a level-1 tile of channel 0; `a` and `b` are the channels'
// further fields, `props` the stack's.
std::unique_ptr<TileStack> TwoChannels(std::vector<ZygField> a, std::vector<ZygField> b, std::vector<ZygField> props,
                                       const std::vector<std::string>& blocks, const KuvPixels& pixels = {})
{
    TileStackSpec spec = SmallStack(std::move(props));
    // Builds a container in which channel, not Z, is the stack's one dimension, with two points
    // and one frame for each. The first frame names the tile file and carries the boundary of one
    // tile.
    auto container = [&spec, &a, &b] {
        const ZygField boundary = Boundary({0, 0, static_cast<int32_t>(kSide), static_cast<int32_t>(kSide)});
        return ShownStackContainer({Stack(1, {Frame(FrameStore::TileFile, 0, {FrameProps({})}, {boundary}),
                                              Frame(FrameStore::TiffDirectory, 1, {FrameProps({})}),
                                              Props(spec.props),
                                              Dimension({DimChannel(4, u"a", a), DimChannel(4, u"b", b)}),
                                              PointsPerDim({2})})});
    };
    // The third number of a tile, the Z plane in the other tests, is the channel here, and the
    // fourth is the level. The blocks must come in this order: channel 0, channel 1, then level 1
    // of channel 0.
    auto fixture = TileStack::KuvOfBytes(
        KuvWithBlocks(KuvHeaderOf(pixels, kSide), {{0, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}, blocks), spec);
    // The same stack folder, with the container of two channels.
    vordal::test::WriteFile(fixture->file, container());
    // The fixture was made with another container, so the document has to be opened again after
    // the file is replaced; the tile file stays as it was.
    fixture->Reopen();
    return fixture;
}

}  // namespace

TEST(ZygPixelFormat, TheScanReadsOnlyTheChannelsFullResolutionTiles)
{
    // Tiles the scan must not read hold the largest 16-bit value.
    const std::string full = Block(2, {{3, U16(0xFFFF)}});
    // Channel 0's own block has 1000 as its largest pixel, giving 10 bits. Reading either of the
    // other two blocks by mistake would give 16, and using the stack's limits would give 12.
    auto fixture = TwoChannels({}, {Doubles(2003, {0, 256})}, {Doubles(2003, {0, 4096})},
                               {Block(2, {{4, U16(1000)}}), full, full});
    // Channel 0 has no limits of its own: it is scanned although the stack
    // has limits.
    EXPECT_EQ(FormatOf(*fixture, 0).MaxNumOfUsedBits(), 10u);
    // Channel 1 has limits of its own, 0 and 256. They win over the stack's 4096 and over its
    // pixels, whose largest value would give 16.
    EXPECT_EQ(FormatOf(*fixture, 1).MaxNumOfUsedBits(), 8u);
}

TEST(ZygPixelFormat, LookUpTables)
{
    std::string entries256;
    // 770 bytes make 256 entries of three bytes, which takes 768, and leave two over. The expected
    // 256 entries show that the incomplete rest is dropped.
    for (int i = 0; i < 770; ++i) {
        entries256 += static_cast<char>(i % 256);
    }
    struct Case {
        const char* name;
        std::vector<ZygField> props;
        size_t entries;
        bool assertion;
    };
    // The table may be stored as a volume or as a plain field, with the same result. A missing
    // table is a normal empty answer, whereas a field 2004 that is there but has no usable bytes
    // throws.
    const Case cases[] = {
        {"none", {}, 0, false},
        {"volume, 10 20 30", {LutVolume("\x0a\x14\x1e")}, 1, false},
        {"plain field, 10 20 30", {LutField("\x0a\x14\x1e")}, 1, false},
        {"770 bytes", {LutVolume(entries256)}, 256, false},
        {"a volume without the array", {Nested(2004, RootOf({}))}, 0, true},
        {"a plain field of doubles", {Doubles(2004, {1, 2, 3})}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KuvFileContent content = KuvHeaderOf({2}, kSide);
        SetKuvEntries(content, {{0, 0, 0, 0}, {0, 0, 1, 0}}, 16);
        auto fixture = TileStack::Kuv(content, SmallStack(c.props));
        CPixelFormat& format = FormatOf(*fixture);
        if (c.assertion) {
            EXPECT_THROW(format.ColorLookupTable(), const char*);
            continue;
        }
        // Set to a wrong value on purpose: an empty table must reset errno to 0, so a caller can
        // tell "no table" from a failure.
        errno = EINVAL;
        const std::vector<CColor>& table = format.ColorLookupTable();
        ASSERT_EQ(table.size(), c.entries);
        if (c.entries == 0) {
            EXPECT_EQ(errno, 0);
            continue;
        }
        EXPECT_EQ(dynamic_cast<CZygPixelFormat&>(format).HasLutZygDataField(), true);
        // The stored order is blue, green, red: the bytes 10, 20, 30 come back as red 30, green
        // 20, blue 10. Alpha is not stored and reads 1.
        if (c.entries == 1) {
            EXPECT_EQ(table[0].RedComponent, 30u);
            EXPECT_EQ(table[0].GreenComponent, 20u);
            EXPECT_EQ(table[0].BlueComponent, 10u);
            EXPECT_EQ(table[0].AlphaComponent, 1u);
        }
    }
}

// The table is looked up at the channel first and at the stack after that, unlike the display
// limits, which a channel does not take over from its stack.
TEST(ZygPixelFormat, AChannelsTableWinsOverTheStacks)
{
    // The pixels play no part here, so one block of zeros serves all three tiles, at one byte per
    // pixel.
    const std::string block = Block(1);
    auto fixture = TwoChannels({LutVolume("\x01\x02\x03")}, {}, {LutVolume("\x0a\x14\x1e")}, {block, block, block},
                               {2});
    const std::vector<CColor>& own = FormatOf(*fixture, 0).ColorLookupTable();
    ASSERT_EQ(own.size(), 1u);
    // The bytes 1, 2, 3 are read in the order blue, green, red, so red is 3. A red of 30 would
    // mean that the stack's table was taken.
    EXPECT_EQ(own[0].RedComponent, 3u);
    EXPECT_EQ(own[0].BlueComponent, 1u);
    const std::vector<CColor>& shared = FormatOf(*fixture, 1).ColorLookupTable();
    ASSERT_EQ(shared.size(), 1u);
    // Channel 1 has no table of its own and gets the stack's.
    EXPECT_EQ(shared[0].RedComponent, 30u);
    EXPECT_EQ(shared[0].BlueComponent, 10u);
}

// Asking a StandardRgb channel for its table throws even though none is stored, so callers have to
// check the colour space first. A grey channel without a table answers an empty one instead.
TEST(ZygPixelFormat, OnlyGrayscaleChannelsHaveATable)
{
    KuvFileContent content = KuvHeaderOf({2, 3, 4, 2}, kSide);
    // 48 bytes are 16 pixels of three components with one byte each.
    SetKuvEntries(content, {{0, 0, 0, 0}, {0, 0, 1, 0}}, 48);
    auto fixture = TileStack::Kuv(content, SmallStack());
    EXPECT_THROW(FormatOf(*fixture).ColorLookupTable(), const char*);
}
