// Images through the entry points, over the test format: finding an image
// by channel and axis positions, walking to the next one, its bytes, its
// positions, channel and rectangle, the axis names and the thumbnail.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "EntryPointSupport.h"

using namespace fakefmt;
using namespace ciatest;

namespace {

// Calls the image entry points on fake documents and checks result codes, logged lines and what is
// written to the caller's variables. Stack and AddTile build a group whose tiles hold their own
// frame as text, so the bytes fetched by Body tell which tile a search has found. An area
// remembers the image found last, and walking on with _AC_GetNextImage needs such an image first.
// Calls that fill a buffer are asked twice, once for the size and once for the data. Out variables
// are often preset to a marker, to show whether a call wrote to them.
constexpr auto kZ = AC_AT_Z;
constexpr auto kT = AC_AT_TIME;
constexpr auto kL = AC_AT_LAMBDA;

// One level of one tile; two channels; Z of zPlanes; a tile per frame whose
// bytes name its frame.
ImageSpec Stack(uint32_t channels, std::vector<DimensionSpec> extra = {})
{
    ImageSpec spec = PyramidImage(256, 256, {{1, 1}});
    spec.channels = channels;
    for (DimensionSpec& d : extra) {
        spec.dimensions.push_back(std::move(d));
    }
    // Adds no tiles itself. Callers append them, and the order in which they do so is the file
    // order that the walking test relies on.
    return spec;
}

// Frame Z 3, channel 0, T 0 gives "z3c0t0". The third coordinate of the index is left out, as it
// is 0 throughout these tests.
std::string Bytes(const CFrameIdx& frame)
{
    return "z" + std::to_string(frame.Z) + "c" + std::to_string(frame.C) + "t" + std::to_string(frame.T);
}

void AddTile(ImageSpec& spec, const CFrameIdx& frame) { spec.tiles.push_back({frame, 0, 0, 0, Bytes(frame)}); }

// The whole stored bytes of an image.
std::string Body(AC_HIMAGE image)
{
    // A rectangle of zeroes asks for the whole tile.
    CMN_RECT whole{};
    uint64_t size = 0;
    // Without a buffer the call only reports the size, which then sets the length of the string
    // for the second call.
    EXPECT_EQ(_AC_GetImageBody(image, &whole, nullptr, 0, &size), AC_RESULT_SUCCESS);
    std::string bytes(size, '\0');
    EXPECT_EQ(_AC_GetImageBody(image, &whole, reinterpret_cast<uint8_t*>(bytes.data()), size, &size),
              AC_RESULT_SUCCESS);
    return bytes;
}

std::wstring ChannelOf(AC_HIMAGE image)
{
    // Zeroed, so the text is terminated even when the call fails and writes nothing.
    wchar_t text[16] = {};
    int size = 0;
    EXPECT_EQ(_AC_GetImageChannelId(image, text, 16, &size), AC_RESULT_SUCCESS);
    return text;
}

}  // namespace

TEST(GetImage, ChannelIdentifiers)
{
    ImageSpec spec = Stack(2);
    AddTile(spec, CFrameIdx(0, 0, 0, 0));
    AddTile(spec, CFrameIdx(0, 1, 0, 0));
    FakeHandles h({spec});
    AC_HIMAGE image = h.Image(L"1");
    EXPECT_EQ(Body(image), "z0c1t0");
    EXPECT_EQ(ChannelOf(image), L"1");

    // Only the plain decimal form of an id is accepted. 4294967297 is 2^32 + 1 and would turn into
    // the existing channel 1 if cut to 32 bits. "2" can be read but lies past the two channels, so
    // it gets a line of its own.
    const struct {
        const wchar_t* channel;
        std::wstring line;
    } refused[] = {
        {L"01", L"Channel ID '01' cannot be converted to integer!"},
        {L"0x1", L"Channel ID '0x1' cannot be converted to integer!"},
        {L" 1", L"Channel ID ' 1' cannot be converted to integer!"},
        {L"4294967297", L"Channel ID '4294967297' cannot be converted to integer!"},
        {L"2", L"Channel ID lies outside the acceptable range!"},
        {nullptr, L"Error: channel ID cannot be NULL!"},
    };
    for (const auto& c : refused) {
        // The document's address serves as a marker: a refused call must leave the caller's handle
        // as it was.
        AC_HIMAGE untouched = &h.doc;
        const Logged call = CallLogging(c.line, [&] { return _AC_GetImage(h.Area(), c.channel, nullptr, 0, &untouched); });
        EXPECT_EQ(call.result, AC_RESULT_INVALID_PARAM) << c.line;
        EXPECT_TRUE(call.sawLine) << c.line;
        EXPECT_EQ(untouched, &h.doc);
    }
    // A count of 1 without a list is refused, whereas no list with a count of 0 is a valid call.
    EXPECT_TRUE(CallLogging(L"Error: params hMultiDimTile or ztlCoordIndexes or phDeepZoomTile are NULL", [&] {
                    return _AC_GetImage(h.Area(), L"0", nullptr, 1, &image);
                }).sawLine);
}

TEST(GetImage, AxisPositions)
{
    // Z of 5 planes; T of 1 point; no lambda.
    ImageSpec spec = Stack(1, {EvenAxis(Z, 0, 1, 5, L"10^-6m^1"), EvenAxis(T, 0, 1, 1, L"10^0s^1")});
    // Each plane has its own tile text, so the bytes show which index was really used.
    for (uint32_t z = 0; z < 5; ++z) {
        AddTile(spec, CFrameIdx(z, 0, 0, 0));
    }
    FakeHandles h({spec});
    EXPECT_EQ(Body(h.Image(L"0", {AxisAt(kZ, 3)})), "z3c0t0");
    // T of one point needs no position.
    EXPECT_EQ(Body(h.Image(L"0", {AxisAt(kZ, 2), AxisAt(kT, 0)})), "z2c0t0");
    // A later record for the same axis wins.
    EXPECT_EQ(Body(h.Image(L"0", {AxisAt(kZ, 1), AxisAt(kZ, 4)})), "z4c0t0");
    // Lambda, which the group lacks, is tolerated at index 0 only.
    const std::wstring noLambda = L"ztlCoords: VORDAL dimension type L invalid for this VORDAL Group!";
    EXPECT_EQ(Body(h.Image(L"0", {AxisAt(kZ, 0), AxisAt(kL, 0)})), "z0c0t0");

    AC_HIMAGE image = nullptr;
    // Some inputs appear twice because one call logs two lines and each case looks for one of
    // them. With no positions given, Z is reported as missing since it has several points, unlike
    // T with its single one.
    const struct {
        std::vector<AC_AXIS_INFO> axes;
        std::wstring line;
    } refused[] = {
        {{}, L"Missing 'Z' coordinate!"},
        {{AxisAt(kZ, 5)}, L"ztlCoords: Invalid coordinate index '5' for VORDAL dimension type 1!"},
        {{AxisAt(kZ, -1)}, L"ztlCoords: Negative coordinate index '-1' for VORDAL dimension type 1!"},
        {{AxisAt(kZ, -1)}, L"ztlCoords: Invalid coordinate index '-1' for VORDAL dimension type 1!"},
        // Would be index 1 in 32 bits.
        {{AxisAt(kZ, -4294967295LL)}, L"ztlCoords: Invalid coordinate index '-4294967295' for VORDAL dimension type 1!"},
        {{AxisAt(kZ, 0), AxisAt(kL, 1)}, noLambda},
        {{AxisAt(kZ, 0), AxisAt(kL, 1)}, L"We will tolerate this only in case it is asking for for coord idx of 0..."},
        {{AxisAt(static_cast<AC_AxisType>(3), 0)}, L"ztlCoords: Unrecognized VORDAL dimension type 3!"},
    };
    for (const auto& c : refused) {
        // A copy, because the table is const and the entry point is handed a pointer to modifiable
        // records.
        std::vector<AC_AXIS_INFO> axes = c.axes;
        const Logged call = CallLogging(c.line, [&] {
            return _AC_GetImage(h.Area(), L"0", axes.data(), static_cast<int>(axes.size()), &image);
        });
        EXPECT_EQ(call.result, AC_RESULT_INVALID_PARAM) << c.line;
        EXPECT_TRUE(call.sawLine) << c.line;
    }
    // An index past 32 bits is an assertion.
    std::vector<AC_AXIS_INFO> huge = {AxisAt(kZ, 4294967295LL)};
    // Ends in a general failure, unlike the invalid-parameter result of the refusals in the table.
    EXPECT_EQ(_AC_GetImage(h.Area(), L"0", huge.data(), 1, &image), AC_RESULT_FAILURE);
}

TEST(GetImage, AMissingTileIsNoImage)
{
    // Two tiles side by side, of which only the left one is stored below.
    ImageSpec spec = PyramidImage(512, 256, {{2, 1}});
    spec.missingTiles = true;
    spec.tiles.push_back({CFrameIdx(0, 0, 0, 0), 0, 0, 0, "left"});
    FakeHandles h({spec});
    // Starts out non-null, so the null found afterwards must have been written by the call.
    // Callers cannot rely on the result alone: a missing tile is a success without an image.
    AC_HIMAGE image = &h.doc;
    EXPECT_EQ(_AC_GetImage(h.Area(1), L"0", nullptr, 0, &image), AC_RESULT_SUCCESS);
    EXPECT_EQ(image, nullptr);
}

TEST(GetNextImage, WalksMatchingTilesInFileOrder)
{
    ImageSpec spec = Stack(2, {EvenAxis(Z, 0, 1, 3, L"10^-6m^1")});
    // File order: z0c0, z0c1, z1c0, z1c1, z2c0, z2c1.
    for (uint32_t z = 0; z < 3; ++z) {
        // The channels alternate within each plane, so a walk limited to channel 1 has to skip
        // every other tile.
        AddTile(spec, CFrameIdx(z, 0, 0, 0));
        AddTile(spec, CFrameIdx(z, 1, 0, 0));
    }
    FakeHandles h({spec});
    AC_HAREA area = h.Area();
    const wchar_t* channels[] = {L"1"};
    AC_HIMAGE image = &h.doc;
    // No image has been found in this area yet, so there is no place to walk on from.
    EXPECT_EQ(_AC_GetNextImage(area, channels, 1, nullptr, 0, &image), AC_RESULT_ILLEGAL_STATE);
    std::vector<AC_AXIS_INFO> z0 = {AxisAt(kZ, 0)};
    // Sets the starting point. It is a channel 0 image, which shows that the start need not match
    // the channels asked for in the walk.
    ASSERT_EQ(_AC_GetImage(area, L"0", z0.data(), 1, &image), AC_RESULT_SUCCESS);
    std::vector<std::string> walked;
    AC_Result result = AC_RESULT_SUCCESS;
    // The result is kept outside the loop, so that the code which ended the walk can be checked
    // afterwards. No axis records means that all planes match.
    while ((result = _AC_GetNextImage(area, channels, 1, nullptr, 0, &image)) == AC_RESULT_SUCCESS) {
        walked.push_back(Body(image));
    }
    // The walk begins after z0c0, so the first match is z0c1 in the same plane.
    EXPECT_EQ(walked, (std::vector<std::string>{"z0c1t0", "z1c1t0", "z2c1t0"}));
    EXPECT_EQ(result, AC_RESULT_NO_MORE_FRAME);
    EXPECT_EQ(image, nullptr);
    // Running off the end also clears the remembered image: a further call is refused just as
    // before the first search.
    EXPECT_EQ(_AC_GetNextImage(area, channels, 1, nullptr, 0, &image), AC_RESULT_ILLEGAL_STATE);

    // No list, a negative count: 1; an empty list is an assertion.
    EXPECT_EQ(_AC_GetNextImage(area, nullptr, 1, nullptr, 0, &image), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(_AC_GetNextImage(area, channels, -1, nullptr, 0, &image), AC_RESULT_INVALID_PARAM);
    // Given a known value, so the outcome does not depend on what earlier calls left in it.
    errno = ENOENT;
    EXPECT_EQ(_AC_GetNextImage(area, channels, 0, nullptr, 0, &image), AC_RESULT_FAILURE);
}

TEST(GetImageBody, SizeProtocolAndRectangles)
{
    ImageSpec spec = Stack(2);
    // Channel 0 is compressed and can only be fetched whole. Channel 1 is raw with 2 bytes per
    // pixel, so parts of it can be cut out.
    spec.perChannel = {ChannelSpec{}, ChannelSpec{}};
    spec.perChannel[0].compression = PixelFrameCompressionType::Jpeg;
    spec.perChannel[1].bits = 16;
    std::string raw(256 * 256 * 2, '\0');
    for (size_t i = 0; i < raw.size(); ++i) {
        // The second term makes rows differ. A row is 512 bytes and 512 * 7 is a multiple of 256,
        // so without it every row would hold the same bytes and a wrong row would go unnoticed.
        raw[i] = static_cast<char>(i * 7 + i / 256);
    }
    spec.tiles = {{CFrameIdx(0, 0, 0, 0), 0, 0, 0, "a JPEG stream"}, {CFrameIdx(0, 1, 0, 0), 0, 0, 0, raw}};
    FakeHandles h({spec});
    AC_HIMAGE jpeg = h.Image(L"0");
    AC_HIMAGE rawTile = h.Image(L"1");

    // Whole tile: size query, one byte short, exact.
    CMN_RECT whole{};
    uint64_t size = 0;
    EXPECT_EQ(_AC_GetImageBody(jpeg, &whole, nullptr, 0, &size), AC_RESULT_SUCCESS);
    EXPECT_EQ(size, 13u);
    // Filled with a marker, so that an untouched buffer can be told from a written one.
    std::string buffer(13, '#');
    auto* data = reinterpret_cast<uint8_t*>(buffer.data());
    // A buffer one byte short is no error: the call succeeds, reports the 13 bytes needed and
    // writes nothing. Callers must compare the size, not only the result.
    EXPECT_EQ(_AC_GetImageBody(jpeg, &whole, data, 12, &size), AC_RESULT_SUCCESS);
    EXPECT_EQ(size, 13u);
    EXPECT_EQ(buffer, std::string(13, '#'));
    EXPECT_EQ(_AC_GetImageBody(jpeg, &whole, data, 13, &size), AC_RESULT_SUCCESS);
    EXPECT_EQ(size, 13u);
    EXPECT_EQ(buffer, "a JPEG stream");
    // The exact full rectangle of a compressed tile is the whole tile.
    CMN_RECT full{0, 0, 256, 256};
    EXPECT_EQ(_AC_GetImageBody(jpeg, &full, nullptr, 0, &size), AC_RESULT_SUCCESS);
    EXPECT_EQ(size, 13u);

    // A raw part: three rows of four 2-byte pixels.
    CMN_RECT part{10, 20, 4, 3};
    EXPECT_EQ(_AC_GetImageBody(rawTile, &part, nullptr, 0, &size), AC_RESULT_SUCCESS);
    // Ends the test on a mismatch, because the buffer below is made for exactly 24 bytes.
    ASSERT_EQ(size, 24u);
    std::string rows(24, '\0');
    EXPECT_EQ(_AC_GetImageBody(rawTile, &part, reinterpret_cast<uint8_t*>(rows.data()), 24, &size),
              AC_RESULT_SUCCESS);
    std::string expected;
    for (size_t y = 20; y < 23; ++y) {
        // Rows are packed without gaps. For y 20 the source starts at byte (20 * 256 + 10) * 2 =
        // 10260 and 8 bytes are taken.
        expected += raw.substr((y * 256 + 10) * 2, 8);
    }
    EXPECT_EQ(rows, expected);

    const std::wstring nonRaw =
        L"For non-raw formats, we do not support returning part of a deepzoom tile! Send in pRect initialized to "
        L"all zeroes instead, OR as requested pRect->width and pRect->height if intialized to the deepzoom tile "
        L"width(256) and deepzoom tile height(256) thereby implying the full tile, will also be accepted.";
    const std::wstring zeroSide =
        L"Error: height or width is 0, but remaining parameters are not all 0, that would have indicated to fetch "
        L"the entire deepzoom tile! Treating this as invalid accordingly...";
    const std::wstring tooWide =
        L"Error: we don't expect a tile's x, y, width or height specification to exceed UINT_MAX (32-bit)!";
    const std::wstring outside = L"Error: The rectangle specified does not lie entirely within the tile!";
    // The limits are met from both sides: 0xFFFFFFFF itself is already too wide, and 250 + 10
    // passes the tile's 256 columns. In the last case both values stay under the 32-bit bound, but
    // their sum does not fit in 32 bits and must still count as outside.
    const struct {
        AC_HIMAGE image;
        CMN_RECT rect;
        std::wstring line;
    } refused[] = {
        {jpeg, {0, 0, 255, 256}, nonRaw},
        {jpeg, {5, 0, 0, 0}, zeroSide},
        {rawTile, {5, 0, 0, 0}, zeroSide},
        {rawTile, {0xFFFFFFFFull, 0, 1, 1}, tooWide},
        {rawTile, {250, 0, 10, 1}, outside},
        {rawTile, {0, 0xFFFFFFFEull, 1, 0xFFFFFFFEull}, outside},
    };
    for (const auto& c : refused) {
        CMN_RECT rect = c.rect;
        // A marker: a refused call must not touch the caller's size.
        size = 77;
        const Logged call = CallLogging(c.line, [&] { return _AC_GetImageBody(c.image, &rect, nullptr, 0, &size); });
        EXPECT_EQ(call.result, AC_RESULT_INVALID_PARAM) << c.line;
        EXPECT_TRUE(call.sawLine) << c.line;
        EXPECT_EQ(size, 77u);
    }
    // A buffer size past 32 bits is an assertion.
    EXPECT_EQ(_AC_GetImageBody(jpeg, &whole, data, 0xFFFFFFFFull, &size), AC_RESULT_FAILURE);
    EXPECT_EQ(_AC_GetImageBody(jpeg, nullptr, nullptr, 0, &size), AC_RESULT_INVALID_PARAM);
}

TEST(GetImageBody, AFailedReadReportsNoBytes)
{
    ImageSpec spec = Stack(1);
    spec.channel.bits = 16;
    // Five bytes where a full 16-bit tile has 131072, so even the first row of the part, 8 bytes,
    // cannot be read.
    spec.tiles = {{CFrameIdx(0, 0, 0, 0), 0, 0, 0, "short"}};
    FakeHandles h({spec});
    CMN_RECT part{0, 0, 4, 4};
    // Exactly the 4 * 4 * 2 bytes needed, so the call goes on to read instead of only reporting a
    // size.
    std::string buffer(32, '\0');
    // Not zero beforehand, so the 0 expected below must come from the failed call.
    uint64_t size = 5;
    EXPECT_EQ(_AC_GetImageBody(h.Image(), &part, reinterpret_cast<uint8_t*>(buffer.data()), 32, &size),
              AC_RESULT_PROPERTY_NOT_FOUND);
    EXPECT_EQ(size, 0u);
}

TEST(ImageDescription, AxesChannelAndRectangles)
{
    ImageSpec spec = Stack(4, {EvenAxis(Z, 0, 1, 3, L"10^-6m^1"), EvenAxis(T, 0, 1, 2, L"10^0s^1")});
    for (uint32_t z = 0; z < 3; ++z) {
        for (uint32_t c = 0; c < 4; ++c) {
            for (uint32_t t = 0; t < 2; ++t) {
                AddTile(spec, CFrameIdx(z, c, 0, t));
            }
        }
    }
    FakeHandles h({spec});
    // T is given before Z on purpose. The positions are read back below as Z, then T, so their
    // order does not follow the caller's.
    AC_HIMAGE image = h.Image(L"3", {AxisAt(kT, 1), AxisAt(kZ, 2)});

    // Lambda is an axis this group lacks, which makes it a visible marker for records that were
    // not written.
    AC_AXIS_INFO axes[2] = {AxisAt(kL, 9), AxisAt(kL, 9)};
    int count = 0;
    // Room for one record where two are needed: the count is reported, the call succeeds and
    // nothing is filled in, not even the first record.
    EXPECT_EQ(_AC_GetImageAxis(image, axes, 1, &count), AC_RESULT_SUCCESS);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(axes[0].nType, kL);
    EXPECT_EQ(_AC_GetImageAxis(image, axes, 2, &count), AC_RESULT_SUCCESS);
    EXPECT_EQ(axes[0].nType, kZ);
    EXPECT_EQ(axes[0].nNumber, 2);
    EXPECT_EQ(axes[1].nType, kT);
    EXPECT_EQ(axes[1].nNumber, 1);

    wchar_t text[2] = {L'#', L'#'};
    int size = 0;
    // The size counts the terminator, so "3" needs 2 characters. With room for 1 the text stays as
    // it was.
    EXPECT_EQ(_AC_GetImageChannelId(image, text, 1, &size), AC_RESULT_SUCCESS);
    EXPECT_EQ(size, 2);
    EXPECT_EQ(text[0], L'#');
    EXPECT_EQ(_AC_GetImageChannelId(image, text, 2, &size), AC_RESULT_SUCCESS);
    EXPECT_EQ(std::wstring(text), L"3");

    CMN_RECT rect{};
    EXPECT_EQ(_AC_GetImageSize(image, &rect), AC_RESULT_SUCCESS);
    EXPECT_EQ(rect.width, 256u);
    EXPECT_EQ(rect.height, 256u);
    EXPECT_TRUE(CallLogging(L"One of the parameters hImage or pRect, are NULL!", [&] {
                    return _AC_GetImageSize(image, nullptr);
                }).sawLine);
    // Comes last among the uses of this handle, as it must not be used once released.
    EXPECT_EQ(_AC_ReleaseImage(image), AC_RESULT_SUCCESS);
    EXPECT_TRUE(CallLogging(L"Error: hDeepZoomTile is NULL!", [&] { return _AC_ReleaseImage(nullptr); }).sawLine);
}

TEST(AxisNames, NamesAndSizes)
{
    // Sizes include the terminator: "Time Dimension" has 14 characters and needs 15.
    const struct {
        AC_AxisType axis;
        int size;
        std::wstring name;
    } cases[] = {
        {kZ, 40, L"Z Dimension (Height from base of slide)"},
        {kT, 15, L"Time Dimension"},
        {kL, 30, L"Lambda (Wavelength) Dimension"},
    };
    for (const auto& c : cases) {
        int size = 0;
        EXPECT_EQ(_AC_GetAxisName(c.axis, nullptr, 0, &size), AC_RESULT_SUCCESS);
        EXPECT_EQ(size, c.size);
        std::wstring buffer(c.size, L'#');
        // One character short follows the same rule as the other buffers: success, with the marker
        // left in place.
        EXPECT_EQ(_AC_GetAxisName(c.axis, buffer.data(), c.size - 1, &size), AC_RESULT_SUCCESS);
        EXPECT_EQ(buffer, std::wstring(c.size, L'#'));
        EXPECT_EQ(_AC_GetAxisName(c.axis, buffer.data(), c.size, &size), AC_RESULT_SUCCESS);
        // Compared through c_str() because the buffer's length includes the terminator, which
        // would make it unequal to the plain name.
        EXPECT_EQ(buffer.c_str(), c.name);
    }
    int size = 0;
    EXPECT_TRUE(CallLogging(L"Unexpected axis type!", [&] {
                    // The value 3 is none of the three axes above, so the cast makes an axis type
                    // the entry point has no name for.
                    return _AC_GetAxisName(static_cast<AC_AxisType>(3), nullptr, 0, &size);
                }).result == AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(_AC_GetAxisName(kZ, nullptr, 0, nullptr), AC_RESULT_INVALID_PARAM);
}

namespace {

// A document whose thumbnail is a fixed bitmap, answered as a document
// answers it: the size alone without a buffer, EINVAL for one too small.
class ThumbnailDoc : public FakeDoc {
public:
    bool Thumbnail(CArrayStartAndSize<unsigned char>& bitmap) override
    {
        // Size goes in as the room available and comes out as the room needed, so it is saved
        // before the next line overwrites it.
        const uint32_t capacity = bitmap.Size;
        // Set on every path, so a caller whose buffer was too small learns the needed size as
        // well.
        bitmap.Size = static_cast<uint32_t>(kBitmap.size());
        if (bitmap.Arr == nullptr) {
            return true;
        }
        if (capacity < kBitmap.size()) {
            // The cause travels in errno beside the false result. The test below sees it as the
            // invalid-parameter result.
            errno = EINVAL;
            return false;
        }
        std::memcpy(bitmap.Arr, kBitmap.data(), kBitmap.size());
        return true;
    }
    const std::string kBitmap = "BM and the rest";
};

}  // namespace

TEST(Thumbnail, SizeThenBitmap)
{
    // The document itself is passed as the handle, without FakeHandles, since no area or image is
    // needed.
    ThumbnailDoc doc;
    uint32_t size = 0;
    EXPECT_EQ(_AC_GetThumbnailData(&doc, nullptr, 0, &size), AC_RESULT_SUCCESS);
    EXPECT_EQ(size, doc.kBitmap.size());
    std::string buffer(size, '\0');
    auto* data = reinterpret_cast<uint8_t*>(buffer.data());
    // One byte short is refused here, unlike the image body, where the call succeeds and reports
    // the size. The next call passes size again, so it must still hold the full 15 bytes.
    EXPECT_EQ(_AC_GetThumbnailData(&doc, data, size - 1, &size), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(_AC_GetThumbnailData(&doc, data, size, &size), AC_RESULT_SUCCESS);
    EXPECT_EQ(buffer, doc.kBitmap);
    EXPECT_TRUE(CallLogging(L"Error: params hImgDoc or numOfEles are NULL!", [&] {
                    return _AC_GetThumbnailData(&doc, data, size, nullptr);
                }).sawLine);
    // The test format has none: its cause is mapped.
    FakeDoc plain;
    EXPECT_EQ(_AC_GetThumbnailData(&plain, nullptr, 0, &size), AC_RESULT_UNSUPPORTED_OPERATION);
}
