/*
 * Checks how a channel's pixel layout is read, combined and kept. A ChannelSpec goes into a
 * one-image FakeDoc through OneChannel, and the tests then query its CPixelFormat and count the
 * init calls behind the answers. Bytes depend on the bits and the component count, and the
 * component count must suit the colour space, so an impossible combination throws from the query
 * that reaches it. Known answers are kept, while unknown, empty or failed ones are asked for again
 * on the next call. The last test covers the printed names.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>
#include <string>

#include "CommonImageAccess/Pixel/PixelFormat.h"
#include "FakeFormat.h"
#include "tests/support/LogCapture.h"

using namespace fakefmt;

namespace {

// A document of one image with one channel of the given layout.
struct OneChannel {
    // The lambda makes the ImageSpec inside the initialiser list, because doc is built from it and
    // needs its image complete at construction.
    explicit OneChannel(ChannelSpec spec)
        : doc({[&] {
              ImageSpec image = PlainImage();
              image.channel = spec;
              return image;
          }()})
    {
    }
    FakeChannel& channel() { return static_cast<FakeChannel&>(*doc.Image(0).Channels().at(0)); }
    CPixelFormat& format() { return *channel().PixelFormat(); }
    CallCounts& calls() { return doc.Image(0).calls; }
    FakeDoc doc;
};

ChannelSpec Layout(uint32_t bits, uint32_t components, uint32_t colorSpace, uint32_t maxUsedBits = kUnknown)
{
    ChannelSpec spec;
    spec.bits = bits;
    spec.components = components;
    spec.colorSpace = colorSpace;
    spec.maxUsedBits = maxUsedBits;
    return spec;
}

// All bits of a pixel are added before rounding up: 10 x 3 = 30 bits take 4 bytes, where rounding
// each component to 2 bytes would give 6.
TEST(PixelFormat, BytesPerPixelRoundUpTheBitsOfAPixel)
{
    struct Case {
        uint32_t bits, components, colorSpace, bytes;
    };
    const Case cases[] = {
        {8, 3, ColorSpaceType::StandardRgb, 3}, {16, 1, ColorSpaceType::GrayScale, 2},
        {12, 1, ColorSpaceType::GrayScale, 2},  {10, 3, ColorSpaceType::Bgr, 4},
        {1, 1, ColorSpaceType::Palette, 1},
    };
    for (const Case& c : cases) {
        OneChannel one(Layout(c.bits, c.components, c.colorSpace));
        EXPECT_EQ(one.format().NumOfBytes(), c.bytes) << c.bits << " x " << c.components;
    }
}

TEST(PixelFormat, UnknownBitsLeaveTheBytesUnknownAndAreAskedAgain)
{
    OneChannel one(Layout(kUnknown, 3, ColorSpaceType::StandardRgb));
    CPixelFormat& format = one.format();
    EXPECT_EQ(format.NumOfBytes(), kUnknown);
    EXPECT_EQ(errno, ENODATA);
    EXPECT_EQ(format.NumOfBytes(), kUnknown);
    // The bits were asked for on both calls because the first answer was unknown; the component
    // count was known and kept.
    EXPECT_EQ(one.calls()["NumOfBitsPerPixelComponent_init"], 2);
    EXPECT_EQ(one.calls()["NumOfPixelComponents_init"], 1);
    // Nothing was remembered as failed, so a later known value is picked up: 8 x 3 bits are 3
    // bytes.
    one.channel().spec.bits = 8;
    EXPECT_EQ(format.NumOfBytes(), 3u);
}

TEST(PixelFormat, SignificantBitsMustFitTheBytesOfAPixel)
{
    // One 8-bit component makes a 1-byte pixel, so 16 used bits are too many.
    OneChannel tooMany(Layout(8, 1, ColorSpaceType::GrayScale, 16));
    EXPECT_THROW(tooMany.format().MaxNumOfUsedBits(), const char*);
    // A failed check keeps nothing: the next call checks again.
    EXPECT_THROW(tooMany.format().NumOfBytes(), const char*);

    OneChannel fits(Layout(8, 1, ColorSpaceType::GrayScale, 12));
    EXPECT_EQ(fits.format().MaxNumOfUsedBits(), 12u);
    EXPECT_EQ(fits.format().NumOfBytes(), 1u);

    // The limit is the whole pixel of 3 bytes, so 24 passes although a single component has 8
    // bits.
    OneChannel wholePixel(Layout(8, 3, ColorSpaceType::StandardRgb, 24));
    EXPECT_EQ(wholePixel.format().MaxNumOfUsedBits(), 24u);
}

TEST(PixelFormat, ComponentsMustMatchTheColorSpace)
{
    struct Case {
        uint32_t components, colorSpace;
        bool fits;
    };
    // Single-value layouts such as GrayScale and Palette go with 1 component and the colour models
    // listed with 3; the value 4 and the not-known value are refused with the counts tried here.
    const Case cases[] = {
        {3, ColorSpaceType::GrayScale, false}, {3, ColorSpaceType::YCbCr, true},   {3, ColorSpaceType::Bgr, true},
        {1, ColorSpaceType::Palette, true},    {3, ColorSpaceType::Hsv, true},     {3, ColorSpaceType::AdobeRgb, true},
        {1, ColorSpaceType::StandardRgb, false}, {3, 4, false},                    {1, kUnknown, false},
    };
    for (const Case& c : cases) {
        OneChannel one(Layout(8, c.components, c.colorSpace));
        if (c.fits) {
            EXPECT_EQ(one.format().NumOfPixelComponents(), c.components) << c.colorSpace;
            EXPECT_EQ(one.format().ColorSpace(), c.colorSpace);
        } else {
            EXPECT_THROW(one.format().NumOfPixelComponents(), const char*) << c.colorSpace;
        }
    }
    // A colour space outside the enumeration fails on its own, before the count.
    OneChannel four(Layout(8, 1, 4));
    EXPECT_THROW(four.format().ColorSpace(), const char*);
    EXPECT_EQ(four.calls()["NumOfPixelComponents_init"], 0);
}

TEST(PixelFormat, EmptyLookupTableIsAskedOnEveryCall)
{
    OneChannel one(Layout(8, 1, ColorSpaceType::Palette));
    EXPECT_TRUE(one.format().ColorLookupTable().empty());
    EXPECT_TRUE(one.format().ColorLookupTable().empty());
    // An empty result is not kept, unlike the table with one colour below, which is read once for
    // two calls.
    EXPECT_EQ(one.calls()["ColorLookupTable_init"], 2);

    ChannelSpec withTable = Layout(8, 1, ColorSpaceType::Palette);
    CColor red;
    red.RedComponent = 255;
    red.GreenComponent = red.BlueComponent = red.AlphaComponent = 0;
    withTable.lookupTable = {red};
    OneChannel table(withTable);
    ASSERT_EQ(table.format().ColorLookupTable().size(), 1u);
    EXPECT_EQ(table.format().ColorLookupTable()[0].RedComponent, 255u);
    EXPECT_EQ(table.calls()["ColorLookupTable_init"], 1);
}

TEST(PixelFrameFormat, ChannelValuesAndAFailingPixelFormat)
{
    ChannelSpec spec = Layout(8, 3, ColorSpaceType::YCbCr);
    spec.compression = PixelFrameCompressionType::Jpeg7;
    OneChannel one(spec);
    FakeChannel& channel = one.channel();
    EXPECT_EQ(channel.ID(), 0);
    EXPECT_STREQ(channel.Name(), L"channel 0");
    EXPECT_EQ(channel.CompressionType(), PixelFrameCompressionType::Jpeg7);
    EXPECT_EQ(channel.CompressionQuality(), 90u);
    EXPECT_EQ(channel.PixelFormat(), channel.PixelFormat());
    EXPECT_EQ(one.calls()["PixelFormat_init"], 1);
    EXPECT_EQ(&channel.PixelFormat()->ParentPixelFrameFormat(), &channel);

    spec.pixelFormatFails = true;
    OneChannel failing(spec);
    vordal::test::LogCapture log;
    // A failed creation is not remembered, so the second call tries again and logs again; callers
    // get null and no exception.
    EXPECT_EQ(failing.channel().PixelFormat(), nullptr);
    EXPECT_EQ(failing.channel().PixelFormat(), nullptr);
    EXPECT_EQ(log.Count(L"Error, returning NULL"), 2u);
}

TEST(PixelTypes, Names)
{
    const std::pair<PixelFrameCompressionType::E, std::wstring> compressions[] = {
        {PixelFrameCompressionType::None, L"RAW"}, {PixelFrameCompressionType::Jpeg, L"JPEG"},
        {PixelFrameCompressionType::Jpeg7, L"JPEG"}, {PixelFrameCompressionType::J2k, L"J2K"},
        {PixelFrameCompressionType::Png, L"PNG"},   {PixelFrameCompressionType::Bmp, L"BMP"},
    };
    // Jpeg and Jpeg7 share one name, so the type cannot be recovered from the string.
    for (const auto& [type, name] : compressions) {
        EXPECT_EQ(CompressionFormatToVordaString(type), name);
    }
    EXPECT_THROW(CompressionFormatToVordaString(static_cast<PixelFrameCompressionType::E>(6)), const char*);

    const std::pair<uint32_t, std::string> formats[] = {
        {1, "PixelComponentFormat_UintOfAnySize"},
        {2, "PixelComponentFormat_IntOfAnySize"},
        {3, "PixelComponentFormat_FloatOfAnySize"},
        {9999, "PixelComponentFormat_Unknown"},
    };
    for (const auto& [value, name] : formats) {
        std::ostringstream os;
        os << static_cast<PixelComponentFormat::E>(value);
        EXPECT_EQ(os.str(), name);
    }
    std::ostringstream os;
    // Unlike 9999, which prints a name for unknown formats, kUnknown has none and throws.
    EXPECT_THROW(os << static_cast<PixelComponentFormat::E>(kUnknown), const char*);
}

}  // namespace
