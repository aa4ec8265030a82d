// A new Nox file written the way a host writes one, through the library's
// C interface only, then read back through another accessor.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "NOXAccessor/tests/ImageTestSupport.h"
#include "NOXAccessor/tests/ParamList.h"
#include "NOXAccessor/tests/WriteTestSupport.h"
#include "Vordaldll/Vordal.h"
#include "tests/support/AcValues.h"
#include "tests/support/TempDir.h"

using namespace vordal::test;
namespace fs = std::filesystem;

namespace {

// Builds a new file through the exported C functions, then opens it with a second accessor and
// compares frames, thumbnail and properties with what was sent. In the writing half, the area gets
// its size, channels and axes first, then the frames, then the thumbnail goes to the file handle.
// SetOnArea and ReadOnArea wrap the get, use and release of one property handle. The same counts
// of times and slices drive both halves, so the read loops ask for exactly the frames the write
// loops sent. Handles are given back from the inside out: image, area, group, file, accessor.
constexpr int kTimes = 3;
constexpr int kSlices = 2;
// The number of bytes sent per frame is kWriteFrameSize and is not worked out from these two, so a
// change of width or height has to be matched there.
constexpr int kWidth = 8;
constexpr int kHeight = 4;

// One value set on an area property, as a host does it.
int SetOnArea(VORDA_HANDLE accessor, AC_HAREA area, const wchar_t* key, ParamList::Entries params,
              const wchar_t* name, AC_VALUE value)
{
    // The list owns the parameters and stays in scope past the call that takes its pointer.
    ParamList list(std::move(params));
    AC_HPROPERTY property = nullptr;
    const int got = GetAreaProperty(accessor, area, key, list.get(), &property);
    // A failed lookup returns its own code and leaves before the release, since there is no
    // property to set.
    if (got != VORDA_RESULT_SUCCESS) return got;
    const int set = SetPropertyValue(accessor, property, name, &value, 1);
    // The release runs even when the set failed, and its result is checked apart so that it can't
    // hide the code of the set. It is an EXPECT because the ASSERT macros can't be used in a
    // function that returns a value.
    EXPECT_EQ(ReleaseProperty(accessor, property), VORDA_RESULT_SUCCESS);
    return set;
}

// The values of one area property, read as a host reads them.
std::vector<AC_VALUE> ReadOnArea(VORDA_HANDLE accessor, AC_HAREA area, const wchar_t* key,
                                 ParamList::Entries params, const wchar_t* name, std::vector<std::wstring>& texts)
{
    ParamList list(std::move(params));
    AC_HPROPERTY property = nullptr;
    std::vector<AC_VALUE> values;
    // A failed lookup records no test failure here. It comes back as an empty vector with texts
    // unchanged, so the caller has to check what it got.
    if (GetAreaProperty(accessor, area, key, list.get(), &property) != VORDA_RESULT_SUCCESS) return values;
    int count = 0;
    // Two calls: the first passes no buffer and learns the count, the second fills a vector of
    // that size.
    EXPECT_EQ(GetPropertyValue(accessor, property, name, nullptr, 0, &count), VORDA_RESULT_SUCCESS);
    values.resize(static_cast<size_t>(count));
    EXPECT_EQ(GetPropertyValue(accessor, property, name, values.data(), count, &count), VORDA_RESULT_SUCCESS);
    // Texts are copied while the property is still held. A value that is not a string, or is null,
    // adds an empty text, so one text is appended per value and the positions match when texts
    // starts empty.
    for (const AC_VALUE& value : values) {
        texts.push_back(value.nType == AC_VT_STRING && value.value.pszString != nullptr ? value.value.pszString
                                                                                        : L"");
    }
    EXPECT_EQ(ReleaseProperty(accessor, property), VORDA_RESULT_SUCCESS);
    return values;
}

// Google Test builds a new fixture object per test, so a test starts with its own folder.
class PublicWriteRoundTrip : public Library {
protected:
    TempDir m_dir;
};

}  // namespace

TEST_F(PublicWriteRoundTrip, WrittenThroughTheCInterfaceReadsBack)
{
    const fs::path path = m_dir / "x.nox";
    const std::string thumbnail(29982, 'T');
    {
        VORDA_HANDLE accessor = nullptr;
        ASSERT_EQ(GetAccessorEx(Wide(path).c_str(), &accessor), VORDA_RESULT_SUCCESS);
        ASSERT_EQ(Connect(accessor), VORDA_RESULT_SUCCESS);
        AC_HFILE file = nullptr;
        ASSERT_EQ(Open(accessor, Wide(path).c_str(), AC_OM_WRITE, &file), VORDA_RESULT_SUCCESS);
        AC_HGROUP group = nullptr;
        ASSERT_EQ(AddGroup(accessor, file, nullptr, &group), VORDA_RESULT_SUCCESS);
        AC_HAREA area = nullptr;
        ASSERT_EQ(AddArea(accessor, group, 0, nullptr, nullptr, &area), VORDA_RESULT_SUCCESS);

        ASSERT_EQ(SetOnArea(accessor, area, L"ImageSize", {}, L"size", Point(kWidth, kHeight)),
                  VORDA_RESULT_SUCCESS);
        // The two channels differ in codec, so the one comparison loop below covers a plain and an
        // LZ4 channel. Three values for two channels make six rounds of get, set and release.
        for (const auto& [id, codec] : {std::pair{L"CH1", L"NONE"}, std::pair{L"CH2", L"LZ4"}}) {
            ASSERT_EQ(SetOnArea(accessor, area, L"ChannelInfo", {{L"channelId", id}}, L"depth", Integer(1)),
                      VORDA_RESULT_SUCCESS);
            ASSERT_EQ(SetOnArea(accessor, area, L"ChannelInfo", {{L"channelId", id}}, L"bitCount", Integer(8)),
                      VORDA_RESULT_SUCCESS);
            ASSERT_EQ(SetOnArea(accessor, area, L"ChannelInfo", {{L"channelId", id}}, L"compression",
                                Text(codec)),
                      VORDA_RESULT_SUCCESS);
        }
        ASSERT_EQ(SetOnArea(accessor, area, L"AxisInfo", {{L"axisName", L"ZSTACK"}}, L"maxSize",
                            Integer(kSlices)),
                  VORDA_RESULT_SUCCESS);
        ASSERT_EQ(SetOnArea(accessor, area, L"AxisInfo", {{L"axisName", L"TIMELAPSE"}}, L"maxSize",
                            Integer(kTimes)),
                  VORDA_RESULT_SUCCESS);

        for (int t = 0; t < kTimes; ++t) {
            for (int z = 0; z < kSlices; ++z) {
                for (int channel = 1; channel <= 2; ++channel) {
                    const std::wstring id = L"CH" + std::to_wstring(channel);
                    // Axis positions count from 0 while channel names count from 1: the last of
                    // the 3 x 2 x 2 = 12 images is CH2 at time 2, Z 1.
                    AC_AXIS_INFO axes[] = {{AC_AT_TIME, t}, {AC_AT_Z, z}};
                    AC_HIMAGE image = nullptr;
                    ASSERT_EQ(GetImage(accessor, area, id.c_str(), axes, 2, &image), VORDA_RESULT_SUCCESS);
                    std::string bytes = FrameBytes(kWriteFrameSize, channel, t, z);
                    // The frame goes out in two calls of equal length, the second carrying on
                    // where the first ended. An odd size would lose its last byte to the division,
                    // so kWriteFrameSize has to be even.
                    const size_t half = bytes.size() / 2;
                    for (size_t at : {size_t{0}, half}) {
                        ASSERT_EQ(SetImageBody(accessor, image, nullptr, reinterpret_cast<uint8_t*>(&bytes[at]), half),
                                  VORDA_RESULT_SUCCESS);
                    }
                    ASSERT_EQ(ReleaseImage(accessor, image), VORDA_RESULT_SUCCESS);
                }
            }
        }
        // SetThumbnailData takes a pointer to non-const bytes, so it gets a copy and the original
        // stays for the comparison at the end.
        std::string bitmap = thumbnail;
        ASSERT_EQ(SetThumbnailData(accessor, file, reinterpret_cast<uint8_t*>(bitmap.data()),
                                   static_cast<int>(bitmap.size())),
                  VORDA_RESULT_SUCCESS);
        ASSERT_EQ(ReleaseArea(accessor, area), VORDA_RESULT_SUCCESS);
        ASSERT_EQ(ReleaseGroup(accessor, group), VORDA_RESULT_SUCCESS);
        ASSERT_EQ(Close(accessor, file), VORDA_RESULT_SUCCESS);
        ASSERT_EQ(Disconnect(accessor), VORDA_RESULT_SUCCESS);
        ASSERT_EQ(ReleaseAccessor(&accessor), VORDA_RESULT_SUCCESS);
    }
    ASSERT_TRUE(fs::exists(path));

    VORDA_HANDLE accessor = nullptr;
    // A new accessor on the closed file: nothing held by the writing half can supply the answers.
    ASSERT_EQ(GetAccessor(Wide(path).c_str(), &accessor), VORDA_RESULT_SUCCESS);
    ASSERT_EQ(Connect(accessor), VORDA_RESULT_SUCCESS);
    AC_HFILE file = nullptr;
    ASSERT_EQ(Open(accessor, Wide(path).c_str(), AC_OM_READ, &file), VORDA_RESULT_SUCCESS);
    AC_HGROUP group = nullptr;
    ASSERT_EQ(GetGroup(accessor, file, 0, &group), VORDA_RESULT_SUCCESS);
    AC_HAREA area = nullptr;
    ASSERT_EQ(GetArea(accessor, group, 0, 0, &area), VORDA_RESULT_SUCCESS);
    for (int t = 0; t < kTimes; ++t) {
        for (int z = 0; z < kSlices; ++z) {
            for (int channel = 1; channel <= 2; ++channel) {
                // The loop body fails on the same line for twelve images; the trace tells them
                // apart, as "2 1 0" for channel 2, time 1, Z 0.
                SCOPED_TRACE(std::to_string(channel) + " " + std::to_string(t) + " " + std::to_string(z));
                const std::wstring id = L"CH" + std::to_wstring(channel);
                AC_AXIS_INFO axes[] = {{AC_AT_TIME, t}, {AC_AT_Z, z}};
                AC_HIMAGE image = nullptr;
                ASSERT_EQ(GetImage(accessor, area, id.c_str(), axes, 2, &image), VORDA_RESULT_SUCCESS);
                // The rectangle filled by GetImageSize is passed on to GetImageBody, so the region
                // asked for is the one the library itself reports.
                CMN_RECT rect{};
                ASSERT_EQ(GetImageSize(accessor, image, &rect), VORDA_RESULT_SUCCESS);
                EXPECT_EQ(rect.width, static_cast<uint64_t>(kWidth));
                EXPECT_EQ(rect.height, static_cast<uint64_t>(kHeight));
                uint64_t size = 0;
                // The buffer starts as zeros at full frame size, so a body that comes back short
                // leaves zeros in the compared bytes.
                std::string bytes(kWriteFrameSize, '\0');
                ASSERT_EQ(GetImageBody(accessor, image, &rect, reinterpret_cast<uint8_t*>(bytes.data()), bytes.size(),
                                       &size),
                          VORDA_RESULT_SUCCESS);
                EXPECT_EQ(bytes, FrameBytes(kWriteFrameSize, channel, t, z));
                EXPECT_EQ(ReleaseImage(accessor, image), VORDA_RESULT_SUCCESS);
            }
        }
    }
    uint32_t size = 0;
    // Size first with no buffer, then the data. Comparing strings checks the length along with the
    // bytes.
    ASSERT_EQ(GetThumbnailData(accessor, file, nullptr, 0, &size), VORDA_RESULT_SUCCESS);
    std::string read(size, '\0');
    ASSERT_EQ(GetThumbnailData(accessor, file, reinterpret_cast<uint8_t*>(read.data()), size, &size),
              VORDA_RESULT_SUCCESS);
    EXPECT_EQ(read, thumbnail);

    std::vector<std::wstring> ids;
    // The texts are what counts here, so the returned values are dropped. A failed lookup leaves
    // ids empty and the comparison fails.
    ReadOnArea(accessor, area, L"EnabledChannelIdList", {}, L"id", ids);
    EXPECT_EQ(ids, (std::vector<std::wstring>{L"CH1", L"CH2"}));
    for (const auto& [axis, expected] : {std::pair{L"ZSTACK", kSlices}, std::pair{L"TIMELAPSE", kTimes}}) {
        std::vector<std::wstring> unused;
        const std::vector<AC_VALUE> sizes = ReadOnArea(accessor, area, L"AxisInfo", {{L"axisName", axis}}, L"maxSize",
                                                       unused);
        // Stops before sizes[0] is read from an empty vector. The axis name is wide text, which a
        // narrow message stream can't print directly, hence PrintToString.
        ASSERT_EQ(sizes.size(), 1u) << testing::PrintToString(std::wstring(axis));
        EXPECT_EQ(sizes[0].value.nInteger, expected);
    }
    // EXPECT rather than ASSERT, so one failed release does not skip the ones after it.
    EXPECT_EQ(ReleaseArea(accessor, area), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(ReleaseGroup(accessor, group), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(Close(accessor, file), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(Disconnect(accessor), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(ReleaseAccessor(&accessor), VORDA_RESULT_SUCCESS);
}
