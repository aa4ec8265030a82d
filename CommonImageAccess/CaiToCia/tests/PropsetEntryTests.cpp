// Property sets and look-up tables through the entry points, over the test
// format whose objects answer every set from one table: routing of a set
// name, one handle per name and parameters, reading keys and values, and
// the red, green and blue tables of a channel.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "EntryPointSupport.h"

using namespace fakefmt;
using namespace ciatest;

namespace {

// Each entry point has its own wording for a set name it does not serve, so the logged line also
// shows which of the two refused it.
const std::wstring kNotAreaKey = L"Error: param 'propsetKey' is not a valid key for this function!";
const std::wstring kNotFrameKey = L"Error: param 'propsetKey' is not a valid frame propset key!";

// One level of one tile, a tile for each channel.
ImageSpec Channels(uint32_t channels)
{
    ImageSpec spec = PyramidImage(256, 256, {{1, 1}});
    spec.channels = channels;
    for (uint32_t c = 0; c < channels; ++c) {
        // The second index of CFrameIdx is the channel; the tiles share the same grid position and
        // differ in nothing else.
        spec.tiles.push_back({CFrameIdx(0, c, 0, 0), 0, 0, 0, "tile"});
    }
    return spec;
}

ImageSpec TwoChannels() { return Channels(2); }

// The text under "answeredBy", or "" when the key is missing.
std::wstring AnsweredBy(AC_HPROPERTY set)
{
    AC_VALUE value{};
    int count = 0;
    // The count must be checked as well as the result: for a key with several records the call
    // succeeds but copies nothing into a list of one, which would leave the text pointer null.
    if (_AC_GetPropertyValue(set, L"answeredBy", &value, 1, &count) != AC_RESULT_SUCCESS || count != 1) {
        return L"";
    }
    return value.value.pszString;
}

// A "channelId" parameter as a host passes it (a wide text).
struct ChannelParam {
    // The element points into this object's text and the parameter points at its element. The
    // object must therefore outlive the call and be built in place: a copy would still point into
    // the original.
    explicit ChannelParam(const wchar_t* id) : text(id)
    {
        element.pszKey = L"channelId";
        element.pValue = text.data();
        param.nSize = 1;
        param.pElements = &element;
    }
    std::wstring text;
    AC_PARAM_ELEMENT element{};
    AC_PARAM param{};
};

}  // namespace

TEST(PropsetEntries, Routing)
{
    // No switch is cleared here, unlike in the tests of the model's handlers, so the table answers
    // and names the object that was asked.
    FakeHandles h({TwoChannels()});
    AC_HAREA area = h.Area();
    AC_HIMAGE image = h.Image();
    const struct {
        const char* name;
        bool throughImage;
        const wchar_t* set;
        AC_Result result;
        const wchar_t* answeredBy;
        std::wstring line;
    } cases[] = {
        {"group set", false, L"ChannelInfo", AC_RESULT_SUCCESS, L"group", L""},
        {"document set", false, L"SystemInfo", AC_RESULT_SUCCESS, L"document", L""},
        {"level set", false, L"PixelLength", AC_RESULT_SUCCESS, L"level", L""},
        // The test format's area tile answers through the model's own
        // handler, which names no answering object.
        {"area set", false, L"ImageSize", AC_RESULT_SUCCESS, L"", L""},
        {"frame set through an area", false, L"JpegTables", AC_RESULT_INVALID_PARAM, L"", kNotAreaKey},
        {"name differing in case", false, L"systemInfo", AC_RESULT_INVALID_PARAM, L"", kNotAreaKey},
        {"frame set", true, L"AxisPosition", AC_RESULT_SUCCESS, L"image", L""},
        {"group set through an image", true, L"ChannelInfo", AC_RESULT_INVALID_PARAM, L"", kNotFrameKey},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AC_HPROPERTY set = nullptr;
        // Cases without a log line pass an empty one and go through the same sawLine check, so
        // successes and refusals share this code.
        const Logged logged = CallLogging(c.line, [&] {
            return c.throughImage ? _AC_GetFrameProperty(image, c.set, nullptr, &set)
                                  : _AC_GetAreaProperty(area, c.set, nullptr, &set);
        });
        EXPECT_EQ(logged.result, c.result);
        EXPECT_TRUE(logged.sawLine);
        if (c.result == AC_RESULT_SUCCESS) {
            EXPECT_EQ(AnsweredBy(set), c.answeredBy);
        } else {
            // The handle starts as null in every round, so this shows that a refusal hands out no
            // set.
            EXPECT_EQ(set, nullptr);
        }
    }
    AC_HPROPERTY set = nullptr;
    // The handle, the set name and the result pointer are all required. The parameter list is not:
    // the calls that succeed above pass null for it.
    EXPECT_EQ(_AC_GetAreaProperty(nullptr, L"SystemInfo", nullptr, &set), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(_AC_GetAreaProperty(area, nullptr, nullptr, &set), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(_AC_GetFrameProperty(image, L"AxisPosition", nullptr, nullptr), AC_RESULT_INVALID_PARAM);
}

TEST(PropsetEntries, OneHandlePerNameAndParameters)
{
    FakeHandles h({TwoChannels()});
    AC_HAREA area = h.Area();
    // The first two hold equal text at different addresses. Getting one handle for both shows that
    // sets are found by the content of the parameters, not by their pointers.
    ChannelParam zero(L"0"), zeroAgain(L"0"), one(L"1");
    AC_HPROPERTY a = nullptr, b = nullptr, c = nullptr;
    ASSERT_EQ(_AC_GetAreaProperty(area, L"ChannelInfo", &zero.param, &a), AC_RESULT_SUCCESS);
    ASSERT_EQ(_AC_GetAreaProperty(area, L"ChannelInfo", &zeroAgain.param, &b), AC_RESULT_SUCCESS);
    ASSERT_EQ(_AC_GetAreaProperty(area, L"ChannelInfo", &one.param, &c), AC_RESULT_SUCCESS);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // Released sets stay readable until the document closes.
    EXPECT_EQ(_AC_ReleaseProperty(a), AC_RESULT_SUCCESS);
    EXPECT_EQ(AnsweredBy(a), L"group");
    EXPECT_EQ(_AC_ReleaseProperty(nullptr), AC_RESULT_INVALID_PARAM);
}

TEST(PropsetEntries, Values)
{
    FakeHandles h({TwoChannels()});
    AC_HPROPERTY set = nullptr;
    ASSERT_EQ(_AC_GetAreaProperty(h.Area(), L"SystemInfo", nullptr, &set), AC_RESULT_SUCCESS);
    AC_VALUE sentinel{};
    sentinel.nType = AC_VT_DOUBLE;
    sentinel.value.dDouble = -1;
    // The count reports how many records exist, even when none is copied. Copying is all or
    // nothing: with room for 2 of 3 records the count is 3 and the list stays untouched. The size
    // matters only when a list is given, so -1 is refused with a list and ignored without one. A
    // marker standing alone means an empty list and succeeds with count 0; beside another value it
    // is a failure.
    const struct {
        const char* name;
        const wchar_t* key;
        bool withList;
        int size;
        AC_Result result;
        int count;
        int copied;
    } cases[] = {
        {"null list", L"count", false, 0, AC_RESULT_SUCCESS, 3, 0},
        {"one record short", L"count", true, 2, AC_RESULT_SUCCESS, 3, 0},
        {"room for all", L"count", true, 3, AC_RESULT_SUCCESS, 3, 3},
        {"negative size with a list", L"count", true, -1, AC_RESULT_INVALID_PARAM, 0, 0},
        {"negative size without a list", L"count", false, -1, AC_RESULT_SUCCESS, 3, 0},
        {"integer marker", L"noValue", true, 4, AC_RESULT_SUCCESS, 0, 0},
        {"point marker", L"noPoint", true, 4, AC_RESULT_SUCCESS, 0, 0},
        {"marker beside another value", L"badMarker", true, 4, AC_RESULT_FAILURE, 0, 0},
        {"unknown key", L"Count", true, 4, AC_RESULT_INVALID_PARAM, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The list has room for the largest size in the table. Its double entries cannot be
        // mistaken for the integers of the set, so the type of an entry tells whether the call
        // wrote it.
        std::vector<AC_VALUE> list(4, sentinel);
        // No case expects -5, so the call has to set the count on failures too, where it must be
        // 0.
        int count = -5;
        EXPECT_EQ(_AC_GetPropertyValue(set, c.key, c.withList ? list.data() : nullptr, c.size, &count), c.result);
        EXPECT_EQ(count, c.count);
        for (int i = 0; i < 4; ++i) {
            if (i < c.copied) {
                EXPECT_EQ(list[i].nType, AC_VT_INTEGER);
                EXPECT_EQ(list[i].value.nInteger, i + 1);
            } else {
                EXPECT_EQ(list[i].nType, AC_VT_DOUBLE);
            }
        }
    }
    int count = 0;
    EXPECT_EQ(_AC_GetPropertyValue(nullptr, L"count", nullptr, 0, &count), AC_RESULT_INVALID_PARAM);
    // The count pointer is required even when the caller passes no list.
    EXPECT_EQ(_AC_GetPropertyValue(set, L"count", nullptr, 0, nullptr), AC_RESULT_INVALID_PARAM);
}

TEST(PropsetEntries, KeysInCodeOrder)
{
    FakeHandles h({TwoChannels()});
    AC_HPROPERTY set = nullptr;
    ASSERT_EQ(_AC_GetAreaProperty(h.Area(), L"SystemInfo", nullptr, &set), AC_RESULT_SUCCESS);
    int count = 0;
    // A null list asks for the number of keys alone, which a host needs before it can size its
    // array.
    ASSERT_EQ(_AC_GetPropertyKeyList(set, nullptr, 0, &count), AC_RESULT_SUCCESS);
    ASSERT_EQ(count, 7);
    std::vector<const wchar_t*> keys(7, nullptr);
    // Room for 6 of 7 keys follows the same rule as values: the call succeeds and writes none of
    // them.
    EXPECT_EQ(_AC_GetPropertyKeyList(set, keys.data(), 6, &count), AC_RESULT_SUCCESS);
    EXPECT_EQ(keys[0], nullptr);
    EXPECT_EQ(_AC_GetPropertyKeyList(set, keys.data(), -1, &count), AC_RESULT_INVALID_PARAM);
    ASSERT_EQ(_AC_GetPropertyKeyList(set, keys.data(), 7, &count), AC_RESULT_SUCCESS);
    // Order is by character code, so capitals come first: "Zeta" stands before "answeredBy"
    // because Z is 90 and a is 97.
    const std::vector<std::wstring> expected = {L"Alpha", L"Zeta", L"answeredBy", L"badMarker",
                                                L"count", L"noPoint", L"noValue"};
    // The keys are turned into strings first, since comparing the raw pointers would compare
    // addresses and not text.
    EXPECT_EQ(std::vector<std::wstring>(keys.begin(), keys.end()), expected);
    EXPECT_EQ(_AC_GetPropertyKeyList(nullptr, nullptr, 0, &count), AC_RESULT_INVALID_PARAM);
}

TEST(PropsetEntries, LookUpTables)
{
    ImageSpec spec = Channels(3);
    ChannelSpec gray;
    // Two entries with different values in every component, so a swapped colour or a swapped entry
    // would show in the checks at the end.
    gray.lookupTable = {CColor{}, CColor{}};
    gray.lookupTable[0].RedComponent = 1;
    gray.lookupTable[0].GreenComponent = 2;
    gray.lookupTable[0].BlueComponent = 3;
    gray.lookupTable[1].RedComponent = 255;
    gray.lookupTable[1].GreenComponent = 128;
    gray.lookupTable[1].BlueComponent = 0;
    ChannelSpec rgb;
    rgb.colorSpace = ColorSpaceType::StandardRgb;
    rgb.components = 3;
    ChannelSpec empty;
    // The position in this list is the channel id: 0 has no table, 1 has two entries and 2 is RGB.
    spec.perChannel = {empty, gray, rgb};
    FakeHandles h({spec});
    AC_HAREA area = h.Area();
    int r[2] = {}, g[2] = {}, b[2] = {};
    // Both channels without a table give AC_RESULT_NO_LUT, but the count tells them apart: an
    // empty grey table sets it to 0, while the RGB channel leaves it as it was. The three buffers
    // must be all null, to ask for the count, or all given.
    const struct {
        const char* name;
        const wchar_t* channel;
        bool tables;
        bool onlyRed;
        AC_Result result;
        int count;
        std::wstring line;
    } cases[] = {
        {"three null tables", L"1", false, false, AC_RESULT_SUCCESS, 2, L""},
        {"only the red table", L"1", false, true, AC_RESULT_INVALID_PARAM, -1,
         L"Error: pTableBufferR, pTableBufferG and pTableBufferG must all be uniformly NULL or non-NULL!"},
        {"RGB channel", L"2", true, false, AC_RESULT_NO_LUT, -1, L""},
        {"empty table", L"0", true, false, AC_RESULT_NO_LUT, 0, L""},
        {"prefix base", L"0x1", true, false, AC_RESULT_SUCCESS, 2, L""},
        {"unknown channel", L"7", true, false, AC_RESULT_INVALID_PARAM, -1, L"Invalid ciaChannelID specified!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A count still at -1 after the call shows that it was never written.
        int count = -1;
        const Logged logged = CallLogging(c.line, [&] {
            // The "or" binds tighter than the conditional, so red is passed for both flags, while
            // green and blue need the full set of tables.
            return _AC_GetLUT(area, c.channel, c.tables || c.onlyRed ? r : nullptr, c.tables ? g : nullptr,
                              c.tables ? b : nullptr, 2, &count);
        });
        EXPECT_EQ(logged.result, c.result);
        EXPECT_TRUE(logged.sawLine);
        EXPECT_EQ(count, c.count);
    }
    // These values come from the "0x1" case, the only one that succeeds with buffers. Entry i of
    // the table goes to index i of each array, split by colour, and the refused call after it
    // leaves them alone.
    EXPECT_EQ(r[0], 1);
    EXPECT_EQ(g[0], 2);
    EXPECT_EQ(b[0], 3);
    EXPECT_EQ(r[1], 255);
    EXPECT_EQ(g[1], 128);
    EXPECT_EQ(b[1], 0);
}
