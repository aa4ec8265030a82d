// The version, the document's custom data and the group custom data
// through the entry points: over the test format for the version texts,
// over Zyg containers for the rest.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "CommonImageAccess/Image/MultiDimImage.h"
#include "EntryPointSupport.h"
#include "ZygLoader/ZygImgDoc.h"
#include "ZygLoader/tests/ZygDeviceFixtures.h"
#include "ZygSlides.h"

using namespace ciatest;

namespace {

// Width and height differ, so that an answer with the two swapped would fail the size checks.
constexpr uint32_t kWidth = 32;
constexpr uint32_t kHeight = 16;

// A Zyg document; groups by stack ID. With TIFF directories appended to the
// container it is opened by _AC_Open (which builds every group's model),
// otherwise only created, as _AC_Open creates it.
struct ZygDoc {
    explicit ZygDoc(const Bytes& container, std::vector<OmeTiffDirectory> directories = {}) : slide(container)
    {
        if (directories.empty()) {
            // A value left in errno by earlier code would otherwise fail the check two lines down,
            // since successful calls need not reset it.
            errno = 0;
            doc.reset(NewImgDoc(slide.Path().c_str(), true));
            EXPECT_EQ(errno, 0);
            return;
        }
        // Appended before the opening, because _AC_Open builds the groups' models from what the
        // file holds at that moment.
        EXPECT_TRUE(AppendTiffDirectories(slide.file, directories));
        AC_HFILE opened = nullptr;
        EXPECT_EQ(_AC_Open(slide.Path().c_str(), AC_OM_READ, &opened), AC_RESULT_SUCCESS) << ErrMsg;
        // The handle is the document's own address, so the unique_ptr can own it and delete it
        // without a call of _AC_Close.
        doc.reset(static_cast<CImgDoc*>(opened));
    }
    CMultiDimImage& Group(uint32_t stackId) { return *doc->MultiDimImages().at(stackId); }
    // Declared before doc for two reasons: the constructor needs its path to create the document,
    // and members are destroyed in reverse order, so the document goes before the slide it was
    // opened from.
    Slide slide;
    std::unique_ptr<CImgDoc> doc;
};

// The two planes of a ZStack kept in the container.
const std::vector<OmeTiffDirectory> kTwoPlanes = {{kWidth, kHeight, 16}, {kWidth, kHeight, 16}};

// On success text holds the delivered bytes; on failure it holds the whole buffer, so that a test
// can see whether anything was written to it.
struct Answer {
    AC_Result result;
    uint64_t size;
    std::string text;
};

// One call with a buffer of `capacity` bytes (none for -1) filled with '#'.
Answer GroupData(CMultiDimImage& group, const wchar_t* key, const AC_PARAM* params = nullptr, int64_t capacity = 64)
{
    std::string buffer(capacity < 0 ? 0 : static_cast<size_t>(capacity), '#');
    // An arbitrary start value that no expected text has as its length, so a success that forgot
    // to write the size is noticed.
    uint64_t size = 12345;
    const AC_Result result =
        _AC_GetGroupCustomData(&group, key, params, capacity < 0 ? nullptr : reinterpret_cast<uint8_t*>(buffer.data()),
                               buffer.size(), &size);
    // The reported size may exceed the buffer: 28 characters asked for with 27 bytes give size 28,
    // and the comparison then covers the 27 bytes that exist.
    const size_t shown = std::min<uint64_t>(size, buffer.size());
    return {result, size, result == AC_RESULT_SUCCESS ? buffer.substr(0, shown) : buffer};
}

// Host parameter elements over key and value texts.
struct Params {
    // The elements keep the pointers and not the texts, so the texts must outlive this object; the
    // tests pass literals.
    Params(std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> pairs)
    {
        for (const auto& [key, value] : pairs) {
            AC_PARAM_ELEMENT element;
            element.pszKey = key;
            element.pValue = const_cast<wchar_t*>(value);
            elements.push_back(element);
        }
        // Set after the loop, since push_back may move the elements. The pointer leads into this
        // object's own vector, so a copy of the struct would still point at the elements of the
        // first one.
        param.nSize = static_cast<int>(elements.size());
        param.pElements = elements.empty() ? nullptr : elements.data();
    }
    std::vector<AC_PARAM_ELEMENT> elements;
    AC_PARAM param;
};

}  // namespace

TEST(FileVersion, Texts)
{
    // The expected numbers are base major and minor, then product major and minor. "2 build 5"
    // therefore fills the product pair alone. The refused texts cover a fifth part, an empty part,
    // a letter, two " build " separators, a sign, an empty text and two numbers too large, of
    // which 2147483648 is the first above INT32_MAX.
    const struct {
        const wchar_t* text;
        std::optional<CMN_VERSION_INFO> version;  // none: internal error
    } cases[] = {
        {L"2 build 5", CMN_VERSION_INFO{{0, 0}, {2, 5}}},
        {L"1.2.3.4", CMN_VERSION_INFO{{1, 2}, {3, 4}}},
        {L"1.2.3 build 4", CMN_VERSION_INFO{{1, 2}, {3, 4}}},
        {L"7", CMN_VERSION_INFO{{0, 0}, {0, 7}}},
        {L"0.0", CMN_VERSION_INFO{{0, 0}, {0, 0}}},
        {L"1.2.3.4 build 5", std::nullopt},
        {L"1..2", std::nullopt},
        {L"1.2a", std::nullopt},
        {L"1 build 2 build 3", std::nullopt},
        {L"99999999999", std::nullopt},
        {L"2147483648", std::nullopt},
        {L"-1", std::nullopt},
        {L"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        fakefmt::DocSpec spec;
        spec.version = c.text;
        fakefmt::FakeDoc doc({}, spec);
        // Filled with nines so that a field the call leaves alone shows up: for "7" the three
        // leading fields must become 0.
        CMN_VERSION_INFO version{{9, 9}, {9, 9}};
        const AC_Result result = _AC_GetFileVersion(&doc, &version);
        // For a refused text the result alone is compared, not what the version fields hold
        // afterwards.
        if (!c.version) {
            EXPECT_EQ(result, AC_RESULT_FAILURE);
            continue;
        }
        ASSERT_EQ(result, AC_RESULT_SUCCESS);
        EXPECT_EQ(version.base.unMajor, c.version->base.unMajor);
        EXPECT_EQ(version.base.unMinor, c.version->base.unMinor);
        EXPECT_EQ(version.product.unMajor, c.version->product.unMajor);
        EXPECT_EQ(version.product.unMinor, c.version->product.unMinor);
    }
    fakefmt::FakeDoc doc;
    CMN_VERSION_INFO version{};
    // The missing output must be both refused and logged; for the missing document further down
    // the result alone is checked.
    const Logged call = CallLogging(L"params hImgDoc or version are NULL!", [&] { return _AC_GetFileVersion(&doc, nullptr); });
    EXPECT_EQ(call.result, AC_RESULT_INVALID_PARAM);
    EXPECT_TRUE(call.sawLine);
    EXPECT_EQ(_AC_GetFileVersion(nullptr, &version), AC_RESULT_INVALID_PARAM);
}

TEST(FileVersion, OfAZygContainer)
{
    const ZygField stack = ZStack(1, false, kWidth, kHeight);
    ZygDoc zyg(CollectionContainer({stack, FlowShowing({stack}), Uint32s(2035, {3, 41})}));
    CMN_VERSION_INFO version{};
    ASSERT_EQ(_AC_GetFileVersion(zyg.doc.get(), &version), AC_RESULT_SUCCESS);
    // The pair 3 and 41 fills the product numbers, and the base numbers stay 0 as for any version
    // of two parts.
    EXPECT_EQ(version.base.unMajor, 0);
    EXPECT_EQ(version.base.unMinor, 0);
    EXPECT_EQ(version.product.unMajor, 3);
    EXPECT_EQ(version.product.unMinor, 41);
}

TEST(DocumentCustomData, TheList)
{
    ZygDoc zyg(ShownStackContainer({ZStack(1, false, kWidth, kHeight)}));
    int count = 0;
    // No array and a capacity of 0 ask for the number of entries alone.
    EXPECT_EQ(_AC_GetSupportedCustomData(zyg.doc.get(), nullptr, 0, &count), AC_RESULT_SUCCESS);
    EXPECT_EQ(count, 2);

    AC_CUSTOM_DATA_INFO info[2] = {};
    // Reset so that the 2 expected below must come from the second call.
    count = 0;
    // Room for one entry of two is still a success, but nothing is filled in: the count reports
    // the need and the first name stays null.
    EXPECT_EQ(_AC_GetSupportedCustomData(zyg.doc.get(), info, 1, &count), AC_RESULT_SUCCESS);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(info[0].pszName, nullptr);

    // With room for both, the entries arrive in a fixed order, which the comparisons below rely
    // on.
    ASSERT_EQ(_AC_GetSupportedCustomData(zyg.doc.get(), info, 2, &count), AC_RESULT_SUCCESS);
    EXPECT_STREQ(info[0].pszName, L"CroppedLevelImageSize");
    EXPECT_STREQ(info[0].pszDescription, L"Level image size of cropped image");
    EXPECT_STREQ(info[1].pszName, L"SlideImage");
    EXPECT_STREQ(info[1].pszDescription, L"Overview image of the entire slide. Params: none");

    EXPECT_EQ(_AC_GetSupportedCustomData(zyg.doc.get(), info, 2, nullptr), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(_AC_GetSupportedCustomData(nullptr, info, 2, &count), AC_RESULT_INVALID_PARAM);
}

TEST(DocumentCustomData, Values)
{
    // The directories make the fixture go through _AC_Open, so the group's model is built before
    // its sizes are asked for.
    ZygDoc zyg(ShownStackContainer({ZStack(1, false, kWidth, kHeight)}), kTwoPlanes);
    CImgDoc* const doc = zyg.doc.get();
    Params group({{L"groupId", L"1"}});
    // Four 32-bit numbers, of which the last two are compared with the width and height of the
    // image.
    int32_t rect[4] = {-1, -1, -1, -1};
    uint64_t size = 0;
    // The group number counts groups from 0: group 1 does not exist.
    EXPECT_EQ(_AC_GetCustomData(doc, L"CroppedLevelImageSize", &group.param, reinterpret_cast<uint8_t*>(rect),
                                sizeof(rect), &size),
              AC_RESULT_INVALID_PARAM);
    Params first({{L"groupId", L"0"}, {L"levelId", L"0"}});
    // The usual exchange in two calls: without a buffer the call gives the size, 4 numbers of 4
    // bytes or 16, and the next call fetches the bytes.
    ASSERT_EQ(_AC_GetCustomData(doc, L"CroppedLevelImageSize", &first.param, nullptr, 0, &size), AC_RESULT_SUCCESS);
    EXPECT_EQ(size, 16u);
    ASSERT_EQ(_AC_GetCustomData(doc, L"CroppedLevelImageSize", &first.param, reinterpret_cast<uint8_t*>(rect),
                                sizeof(rect), &size),
              AC_RESULT_SUCCESS);
    EXPECT_EQ(rect[2], static_cast<int32_t>(kWidth));
    EXPECT_EQ(rect[3], static_cast<int32_t>(kHeight));

    // No blob on the first frame: size 0.
    Params none({});
    // Set to 99 so that the 0 expected below has to be written by the call.
    size = 99;
    EXPECT_EQ(_AC_GetCustomData(doc, L"SlideImage", &none.param, nullptr, 0, &size), AC_RESULT_SUCCESS);
    EXPECT_EQ(size, 0u);

    // An unknown name is refused with a log line that lists the two supported ones.
    const Logged unknown = CallLogging(L"Only key values currently supported are 'SlideImage' and 'CroppedLevelImageSize'!",
                                       [&] { return _AC_GetCustomData(doc, L"Other", &none.param, nullptr, 0, &size); });
    EXPECT_EQ(unknown.result, AC_RESULT_INVALID_PARAM);
    EXPECT_TRUE(unknown.sawLine);

    // Parameters a host cannot mean.
    AC_PARAM negative;
    // A count below zero, and next to it a count of 2 with no elements set; both must be turned
    // away as invalid parameters and not as an internal error.
    negative.nSize = -1;
    AC_PARAM noElements;
    noElements.nSize = 2;
    EXPECT_EQ(_AC_GetCustomData(doc, L"SlideImage", &negative, nullptr, 0, &size), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(_AC_GetCustomData(doc, L"SlideImage", &noElements, nullptr, 0, &size), AC_RESULT_INVALID_PARAM);
    // Null parameters are refused here, though an empty list is accepted for the same name; the
    // group's custom data takes null for the names that need no parameters.
    EXPECT_EQ(_AC_GetCustomData(doc, L"SlideImage", nullptr, nullptr, 0, &size), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(_AC_GetCustomData(doc, nullptr, &none.param, nullptr, 0, &size), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(_AC_GetCustomData(doc, L"SlideImage", &none.param, nullptr, 0, nullptr), AC_RESULT_INVALID_PARAM);
    // A buffer size beyond 32 bits is an internal error.
    EXPECT_EQ(_AC_GetCustomData(doc, L"SlideImage", &none.param, nullptr, uint64_t{1} << 32, &size),
              AC_RESULT_FAILURE);
}

TEST(GroupCustomData, KeysOfAShownStack)
{
    // Type 3; frame origin; frame unit "PIXEL", Y unit micrometre; axis 0
    // meaning 6, axis 1 not stored; an exposure time at the stack level.
    ZygDoc zyg(ShownStackContainer({ZStack(
        1, false, kWidth, kHeight, 2,
        {Int32(2074, 3), Doubles(2018, {0.5, 2}), Text(2020, u"PIXEL"), Text(2064, u"10^-6m^1"), Int32(2451, 6),
         OpticalPath({Device(0, 0, {{Int64(kExposureTag, 500)}})})})}),
               kTwoPlanes);
    // Looked up by the stack ID 1, not by position; the groupId of the document's custom data
    // counts from 0 instead.
    CMultiDimImage& group = zyg.Group(1);
    // Shows that the key of the element does not matter: "someKey" with the value "0" is answered
    // like a channel 0.
    Params otherKey({{L"someKey", L"0"}});
    // Well formed, but the stack has no channel 7, so the refusal comes from the group and not
    // from the reading of the parameters.
    Params unknownChannel({{L"channelId", L"7"}});
    Params noValue({{L"channelId", nullptr}});
    Params none({});
    // Type 3 is not in the table of stack types and becomes "Unknown". "PIXEL" passes as a plane
    // unit and fails as a frame unit, since the two tables differ in that entry. Axis value 6
    // reads "X", and the axis that is not stored still answers "Y". The lower-case name in the
    // last row is refused because names are compared exactly.
    const struct {
        const wchar_t* key;
        const AC_PARAM* params;
        AC_Result result;
        std::string text;
    } cases[] = {
        {L"ZYG_GroupType", nullptr, AC_RESULT_SUCCESS, "Unknown"},
        {L"ZYG_GroupOrder", nullptr, AC_RESULT_SUCCESS, "0"},
        {L"ZYG_GroupRenderOperation", nullptr, AC_RESULT_SUCCESS, "0"},
        {L"ZYG_GroupTransparency", nullptr, AC_RESULT_SUCCESS, "1"},
        {L"ZYG_GroupPlaneUnit", nullptr, AC_RESULT_SUCCESS, "PIXEL"},
        {L"ZYG_GroupPlaneYUnit", nullptr, AC_RESULT_SUCCESS, "PIXEL"},
        {L"ZYG_GroupPlaneOrigin", nullptr, AC_RESULT_PROPERTY_NOT_FOUND, ""},
        {L"ZYG_GroupPlaneSize", nullptr, AC_RESULT_PROPERTY_NOT_FOUND, ""},
        {L"ZYG_GroupFrameOrigin", nullptr, AC_RESULT_SUCCESS, "0.5,2"},
        {L"ZYG_GroupFrameScale", nullptr, AC_RESULT_PROPERTY_NOT_FOUND, ""},
        {L"ZYG_GroupFrameUnit", nullptr, AC_RESULT_FAILURE, ""},
        {L"ZYG_GroupFrameYUnit", nullptr, AC_RESULT_SUCCESS, "MICROMETER"},
        {L"ZYG_GroupAxis0", nullptr, AC_RESULT_SUCCESS, "X"},
        {L"ZYG_GroupAxis1", nullptr, AC_RESULT_SUCCESS, "Y"},
        {L"ZYG_GroupExposureTime", &otherKey.param, AC_RESULT_SUCCESS, "500"},
        {L"ZYG_GroupExposureTime", &unknownChannel.param, AC_RESULT_INVALID_PARAM, ""},
        {L"ZYG_GroupExposureTime", &noValue.param, AC_RESULT_INVALID_PARAM, ""},
        {L"ZYG_GroupExposureTime", &none.param, AC_RESULT_INVALID_PARAM, ""},
        {L"ZYG_GroupExposureTime", nullptr, AC_RESULT_INVALID_PARAM, ""},
        {L"zyg_grouptype", nullptr, AC_RESULT_INVALID_PARAM, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.key)));
        // A fresh buffer for each row, so that no row sees bytes left by the one before.
        const Answer answer = GroupData(group, c.key, c.params);
        EXPECT_EQ(answer.result, c.result);
        if (c.result == AC_RESULT_SUCCESS) {
            EXPECT_EQ(answer.size, c.text.size());
            EXPECT_EQ(answer.text, c.text);
        } else {
            // All 64 filler bytes must survive a failure. The size is not compared, because some
            // failing paths leave it alone and the exposure time sets it to 0.
            EXPECT_EQ(answer.text, std::string(64, '#'));
        }
    }
}

TEST(GroupCustomData, TypesOrderAndTheSizeExchange)
{
    // Two stacks whose one layer shows the first: the second has no order.
    ZygDoc zyg(CollectionContainer({Stack(0, {Frame(FrameStore::TiffDirectory), Props({Int32(2074, 8192)})}),
                                    Stack(5, {Frame(FrameStore::TileFile), Props({Int32(2074, 128)})}),
                                    Flow({ShowLayer(0, 0, {Double(10009, 0.25)}), ShowLayer(1, 0)})}));
    // The stack IDs 0 and 5 leave a gap, so a lookup by position would not find the second group.
    CMultiDimImage& shown = zyg.Group(0);
    CMultiDimImage& hidden = zyg.Group(5);
    EXPECT_EQ(GroupData(shown, L"ZYG_GroupType").text, "Maximum intensity projection");
    // The value 128 falls between the table's 64 and 256 and has no entry of its own.
    EXPECT_EQ(GroupData(hidden, L"ZYG_GroupType").text, "Unknown");
    // The 0.25 given with the layer comes back as text, in place of the "1" used when no display
    // value exists.
    EXPECT_EQ(GroupData(shown, L"ZYG_GroupTransparency").text, "0.25");
    // No layer shows this stack, so the group has no order to give; that is a success with an
    // empty text, not a missing property.
    const Answer order = GroupData(hidden, L"ZYG_GroupOrder");
    EXPECT_EQ(order.result, AC_RESULT_SUCCESS);
    EXPECT_EQ(order.size, 0u);
    EXPECT_EQ(order.text, "");

    // A null buffer: the size alone; one byte short: nothing copied.
    const std::string type = "Maximum intensity projection";
    // The capacity -1 makes the helper pass a null buffer with size 0.
    const Answer sized = GroupData(shown, L"ZYG_GroupType", nullptr, -1);
    EXPECT_EQ(sized.result, AC_RESULT_SUCCESS);
    EXPECT_EQ(sized.size, type.size());
    // The text has 28 characters and the buffer 27 bytes. Filler in all 27 shows that no shortened
    // text is written.
    const Answer shortBuffer = GroupData(shown, L"ZYG_GroupType", nullptr, static_cast<int64_t>(type.size()) - 1);
    EXPECT_EQ(shortBuffer.result, AC_RESULT_SUCCESS);
    EXPECT_EQ(shortBuffer.size, type.size());
    EXPECT_EQ(shortBuffer.text, std::string(type.size() - 1, '#'));
    // Exactly 28 bytes are enough, because no terminating NUL is delivered.
    EXPECT_EQ(GroupData(shown, L"ZYG_GroupType", nullptr, static_cast<int64_t>(type.size())).text, type);

    // Without a stored type.
    ZygDoc plain(ShownStackContainer({ZStack(1, false, kWidth, kHeight)}));
    // A type that is not stored is answered like one that is not in the table.
    EXPECT_EQ(GroupData(plain.Group(1), L"ZYG_GroupType").text, "Unknown");

    uint64_t size = 0;
    // The two blanks before "are" belong to the expected log text.
    const Logged refused = CallLogging(L"Error: hMultiDimImg or pszGroupCustomDataName or params  are NULL!", [&] {
        return _AC_GetGroupCustomData(&shown, nullptr, nullptr, nullptr, 0, &size);
    });
    EXPECT_EQ(refused.result, AC_RESULT_INVALID_PARAM);
    EXPECT_TRUE(refused.sawLine);
    EXPECT_EQ(_AC_GetGroupCustomData(nullptr, L"ZYG_GroupType", nullptr, nullptr, 0, &size), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(_AC_GetGroupCustomData(&shown, L"ZYG_GroupType", nullptr, nullptr, 0, nullptr), AC_RESULT_INVALID_PARAM);
    AC_PARAM negative;
    // The negative count is refused although the group type needs no parameters: they are checked
    // whatever name is asked for.
    negative.nSize = -1;
    EXPECT_EQ(_AC_GetGroupCustomData(&shown, L"ZYG_GroupType", &negative, nullptr, 0, &size), AC_RESULT_INVALID_PARAM);
}
