// Pixel reads of image handles: size queries, rectangle checks, rows cut
// from the fragments that overlap the rectangle, partly stored frames,
// odd fragment sizes and codecs the library lacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXAccessor/tests/ImageTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using vordal::test::HostedArea;
using vordal::test::ImageSetFramePixels;
using vordal::test::Library;
using vordal::test::LogCapture;
using vordal::test::NoxImageSetSpec;

// One time-0 frame of 512 × 300 two-byte pixels in three 100-row fragments.
NoxImageSetSpec WideSpec()
{
    // A row takes 512 * 2 = 1024 bytes, a fragment 100 rows or 102400 bytes, and the frame 307200
    // bytes.
    NoxImageSetSpec spec;
    spec.width = 512;
    spec.height = 300;
    spec.channels = {{"CH1", 16, "0,0,0;255,255,255", 2}};
    spec.axes = {{"TIMELAPSE", 1}};
    spec.fragmentsPerFrame = 3;
    return spec;
}

// The rows [y, y + height) of columns [x, x + width) of a frame.
std::string Cut(const std::string& frame, uint64_t frameWidth, uint64_t depth, const CMN_RECT& rect)
{
    std::string out;
    for (uint64_t row = rect.y; row < rect.y + rect.height; ++row) {
        // Rows lie one after another, so a row's cut starts at (row * frameWidth + x) * depth. For
        // row 95 and x 7 that is (95 * 512 + 7) * 2 = 97294, and a width of 33 takes 66 bytes from
        // there.
        out += frame.substr((row * frameWidth + rect.x) * depth, rect.width * depth);
    }
    return out;
}

class ImageBody : public Library {
protected:
    AC_HIMAGE Image(const HostedArea& host, const wchar_t* channel = L"CH1")
    {
        AC_AXIS_INFO t0[] = {{AC_AT_TIME, 0}};
        AC_HIMAGE image = nullptr;
        // The function returns a value, so ASSERT cannot be used; if the call fails without
        // setting the handle, null goes back to the test.
        EXPECT_EQ(_AC_GetImage(host.area(), channel, t0, 1, &image), AC_RESULT_SUCCESS);
        return image;
    }
    AC_Result Read(AC_HIMAGE image, CMN_RECT rect, std::string& bytes, uint64_t bufferSize)
    {
        // Filling the buffer with 0x55 first makes bytes that the read left alone recognisable.
        // bufferSize may be larger than the rectangle needs, to leave guard bytes at the end.
        bytes.assign(bufferSize, '\x55');
        uint64_t size = 0;
        return _AC_GetImageBody(image, &rect, reinterpret_cast<uint8_t*>(bytes.data()), bufferSize, &size);
    }
};

TEST_F(ImageBody, SizeQueryAndRectangleChecks)
{
    const HostedArea host(WideSpec());
    const AC_HIMAGE image = Image(host);
    CMN_RECT rect{0, 0, 100, 50};
    uint64_t size = 0;
    // With a null buffer the call reports the need alone: 100 * 50 pixels of 2 bytes are 10000.
    EXPECT_EQ(_AC_GetImageBody(image, &rect, nullptr, 0, &size), AC_RESULT_SUCCESS);
    EXPECT_EQ(size, 10000u);
    std::vector<uint8_t> buffer(9999);
    size = 0;
    // One byte short of the need. The size is reported with the refusal too, and it was reset to 0
    // above to prove that this call set it.
    EXPECT_EQ(_AC_GetImageBody(image, &rect, buffer.data(), buffer.size(), &size), AC_RESULT_INSUFFICIENT_BUFFER);
    EXPECT_EQ(size, 10000u);
    // 500 + 13 = 513 passes the width of 512, a width of 0 is empty, and 299 + 2 = 301 passes the
    // height of 300. In the last one x + width wraps around to 1, which a plain comparison of the
    // sum with 512 would let through.
    for (const CMN_RECT& bad : {CMN_RECT{500, 0, 13, 1}, CMN_RECT{0, 0, 0, 1}, CMN_RECT{0, 299, 1, 2},
                                CMN_RECT{UINT64_MAX, 0, 2, 1}}) {
        rect = bad;
        EXPECT_EQ(_AC_GetImageBody(image, &rect, nullptr, 0, &size), AC_RESULT_INVALID_PARAM);
    }
    EXPECT_EQ(_AC_GetImageBody(image, nullptr, nullptr, 0, &size), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(_AC_GetImageBody(image, &rect, nullptr, 0, nullptr), AC_RESULT_INVALID_PARAM);
    // Stored chunks come only from a pyramid companion.
    rect = {0, 0, 512, 300};
    EXPECT_EQ(_AC_GetImageBodyCompressed(image, &rect, nullptr, 0, &size), AC_RESULT_UNSUPPORTED_OPERATION);
    EXPECT_EQ(_AC_ReleaseImage(image), AC_RESULT_SUCCESS);
}

TEST_F(ImageBody, RectanglesTakeTheRowsOfTheOverlappingFragments)
{
    const NoxImageSetSpec spec = WideSpec();
    const std::string frame = ImageSetFramePixels(spec, 0, "CH1");
    const HostedArea host(spec);
    const AC_HIMAGE image = Image(host);
    for (const CMN_RECT& rect : {CMN_RECT{0, 100, 512, 50},     // fragment 2, rows 0-49
                                 CMN_RECT{0, 95, 512, 10},      // rows 95-99 of 1, 0-4 of 2
                                 CMN_RECT{7, 95, 33, 110},      // three fragments, inner columns
                                 CMN_RECT{511, 299, 1, 1},      // the last pixel
                                 CMN_RECT{0, 0, 512, 300}}) {   // whole frame, back to back
        std::string bytes;
        const uint64_t needed = rect.width * rect.height * 2;
        // The buffer has 6 bytes more than the rectangle fills, and they must still hold 0x55
        // afterwards.
        ASSERT_EQ(Read(image, rect, bytes, needed + 6), AC_RESULT_SUCCESS);
        EXPECT_EQ(bytes.substr(0, needed), Cut(frame, 512, 2, rect)) << rect.x << "," << rect.y;
        EXPECT_EQ(bytes.substr(needed), std::string(6, '\x55')) << "written past the rectangle";
    }
    EXPECT_EQ(_AC_ReleaseImage(image), AC_RESULT_SUCCESS);
}

TEST_F(ImageBody, PartlyStoredFrameEndsInZeros)
{
    NoxImageSetSpec spec = WideSpec();
    // The key ends in the fragment's index, counted from 0, so this leaves out the last of the
    // three: rows 200 to 299.
    spec.unindexedFragments = {"t1_0_1_CH1_2"};
    const std::string frame = ImageSetFramePixels(spec, 0, "CH1");
    const HostedArea host(spec);
    const AC_HIMAGE image = Image(host);
    std::string bytes;
    const uint64_t whole = 512 * 300 * 2;
    ASSERT_EQ(Read(image, {0, 0, 512, 300}, bytes, whole + 10), AC_RESULT_SUCCESS);
    EXPECT_EQ(bytes.substr(0, 512 * 200 * 2), frame.substr(0, 512 * 200 * 2));
    // The zeros run to the end of the buffer, not of the rectangle: 307210 - 204800 = 102410
    // bytes, 10 of them past the frame. When the fragments are complete, the extra bytes stay
    // untouched instead.
    EXPECT_EQ(bytes.substr(512 * 200 * 2), std::string(whole + 10 - 512 * 200 * 2, '\0'));
    EXPECT_EQ(_AC_ReleaseImage(image), AC_RESULT_SUCCESS);
}

TEST_F(ImageBody, FrameWithoutStoredFragmentAnswersOnlyTheSize)
{
    NoxImageSetSpec spec = WideSpec();
    spec.unindexedFragments = {"t1_0_1_CH1_0", "t1_0_1_CH1_1", "t1_0_1_CH1_2"};
    const HostedArea host(spec);
    const AC_HIMAGE image = Image(host);
    CMN_RECT rect{0, 0, 4, 4};
    uint64_t size = 0;
    // The size follows from the rectangle and the pixel depth, 4 * 4 * 2 = 32, and needs no stored
    // fragment. The read with a buffer does, and is refused.
    EXPECT_EQ(_AC_GetImageBody(image, &rect, nullptr, 0, &size), AC_RESULT_SUCCESS);
    EXPECT_EQ(size, 32u);
    std::vector<uint8_t> buffer(32);
    EXPECT_EQ(_AC_GetImageBody(image, &rect, buffer.data(), buffer.size(), &size), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(_AC_ReleaseImage(image), AC_RESULT_SUCCESS);
}

TEST_F(ImageBody, PlainFragmentLargerThanTheFirstIsLoggedAndReadWhole)
{
    NoxImageSetSpec spec;
    spec.width = 6;
    spec.height = 3;
    spec.channels = {{"CH1"}};
    spec.axes = {{"TIMELAPSE", 1}};
    spec.rowsPerFragment = 1;  // fragments of 1 and 2 rows
    const std::string frame = ImageSetFramePixels(spec, 0, "CH1");
    const HostedArea host(spec);
    const AC_HIMAGE image = Image(host);
    const LogCapture log;
    std::string bytes;
    // The fragments hold 6 and 12 bytes. The second exceeds the size given by the first, which is
    // logged but does not stop the read, so the 18 bytes arrive complete.
    ASSERT_EQ(Read(image, {0, 0, 6, 3}, bytes, 18), AC_RESULT_SUCCESS);
    EXPECT_EQ(bytes, frame);
    EXPECT_TRUE(log.Contains(L"INVALID FRAGMENT SIZE"));
    EXPECT_EQ(_AC_ReleaseImage(image), AC_RESULT_SUCCESS);
}

TEST_F(ImageBody, CodecTheLibraryLacksIsRefused)
{
    NoxImageSetSpec spec = WideSpec();
    spec.channels.front().codec = "NOSUCHCODEC";
    const HostedArea host(spec);
    // Getting the image handle works even with an unknown codec; the refusal comes when the body
    // has to be decoded.
    const AC_HIMAGE image = Image(host);
    CMN_RECT rect{0, 0, 4, 4};
    std::vector<uint8_t> buffer(32);
    uint64_t size = 0;
    EXPECT_EQ(_AC_GetImageBody(image, &rect, buffer.data(), buffer.size(), &size), AC_RESULT_UNSUPPORTED_COMPRESSION);
    // The exported call gives the same refusal as its public number.
    EXPECT_EQ(GetImageBody(host.accessor(), image, &rect, buffer.data(), buffer.size(), &size), 25);
    EXPECT_EQ(_AC_ReleaseImage(image), AC_RESULT_SUCCESS);
}

}  // namespace
