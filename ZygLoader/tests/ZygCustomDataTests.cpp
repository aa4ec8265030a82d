// The document's custom data: its list, the cropped size of a group's
// pyramid level and the slide image of the first stack.
#include <cerrno>
#include <cstring>

#include "OmeTiffFixture.h"
#include "ZygDocumentFixtures.h"
#include "ZygTileStack.h"
#include "tests/support/LogCapture.h"

using namespace vordal::zygtest;

namespace {

constexpr uint32_t kBlobTag = 2024;
constexpr uint32_t kSlideImageId = 6;
constexpr uint32_t kRoiMeasurementsId = 4;

using KeyValues = std::vector<std::pair<const wchar_t*, const wchar_t*>>;

// Host parameter elements over the key and value texts.
struct Params {
    explicit Params(const KeyValues& pairs)
    {
        for (const auto& [key, value] : pairs) {
            AC_PARAM_ELEMENT element;
            element.pszKey = key;
            element.pValue = const_cast<wchar_t*>(value);
            elements.push_back(element);
        }
    }
    // The view points into elements, so this object has to outlive it. An empty list is passed as
    // a null start with size 0.
    CArrayStartAndSize<AC_PARAM_ELEMENT> View()
    {
        return CArrayStartAndSize<AC_PARAM_ELEMENT>(elements.empty() ? nullptr : elements.data(),
                                                    static_cast<uint32_t>(elements.size()));
    }
    std::vector<AC_PARAM_ELEMENT> elements;
};

// What one call left behind: its result, errno, the size it reported and the whole buffer,
// including bytes it did not write.
struct Answer {
    bool ok = false;
    int error = 0;
    uint32_t size = 0;
    std::string bytes;
};

// One call with a buffer of `capacity` bytes (none for -1), filled with 0x55.
Answer Ask(CZygImgDoc& doc, const wchar_t* key, Params params, int64_t capacity)
{
    Answer answer;
    // Bytes that still hold 0x55 afterwards were not written by the call.
    answer.bytes.assign(capacity < 0 ? 0 : static_cast<size_t>(capacity), '\x55');
    CArrayStartAndSize<AC_PARAM_ELEMENT> view = params.View();
    // A capacity of -1 gives a null start, while 0 gives a real pointer with size 0, so the two
    // are different requests.
    CArrayStartAndSize<unsigned char> buf(capacity < 0 ? nullptr : reinterpret_cast<unsigned char*>(answer.bytes.data()),
                                          static_cast<uint32_t>(answer.bytes.size()));
    // Cleared first so that a value from earlier work is not taken for this call's; it is read
    // back right after the call, before other code can change it.
    errno = 0;
    answer.ok = doc.VordaCustomProperty(key, view, buf);
    answer.error = errno;
    // Size works both ways: the capacity going in, the size of the answer coming out.
    answer.size = buf.Size;
    return answer;
}

std::vector<int32_t> Values(const std::string& bytes)
{
    // Bytes that do not fill a whole value at the end are dropped. Copying avoids reading the text
    // buffer through an int32_t pointer.
    std::vector<int32_t> values(bytes.size() / sizeof(int32_t));
    std::memcpy(values.data(), bytes.data(), values.size() * sizeof(int32_t));
    return values;
}

// Stacks 7, 3, 5 in file order, in directories 0, 1, 2, each of its own
// size.
struct ThreeStacks {
    ThreeStacks()
    {
        // The container has to be on disk before libtiff can append to it, and the document is
        // opened only when the directories its stacks name by index exist. The ids, directory
        // order and sizes all differ, so a width alone tells which stack answered.
        vordal::test::WriteFile(file, DocumentContainer({TiffStack(7, 0, 70, 17), TiffStack(3, 1, 30, 13),
                                                         TiffStack(5, 2, 50, 15)}));
        // EXPECT rather than ASSERT, since googletest's fatal assertions cannot be used in a
        // constructor.
        EXPECT_TRUE(AppendTiffDirectories(file, {OmeTiffDirectory(70, 17, 16), OmeTiffDirectory(30, 13, 16),
                                                 OmeTiffDirectory(50, 15, 16)}));
        opened = OpenFile(file);
        EXPECT_EQ(opened.error, 0);
    }
    CZygImgDoc& Doc() { return *opened.doc; }
    // The order of these members matters: file is built from dir, and destruction runs in reverse,
    // so the document goes before its directory.
    vordal::test::TempDir dir;
    std::filesystem::path file = dir / "slide.zyg";
    OpenResult opened;
};

ZygField BlobFrame(std::vector<ZygField> blobs) { return Frame(FrameStore::TiffDirectory, 0, std::move(blobs)); }

}  // namespace

TEST(ZygCustomData, TheList)
{
    const vordal::test::TempDir dir;
    // A document without stacks is enough, as the list does not depend on the content.
    OpenResult opened = OpenBytes(dir, DocumentContainer({}));
    ASSERT_EQ(opened.error, 0);
    StringMap& list = opened.doc->VordaCustomProperties();
    ASSERT_EQ(list.size(), 2u);
    auto it = list.begin();
    EXPECT_EQ(it->first, L"CroppedLevelImageSize");
    EXPECT_STREQ(it->second, L"Level image size of cropped image");
    ++it;
    EXPECT_EQ(it->first, L"SlideImage");
    EXPECT_STREQ(it->second, L"Overview image of the entire slide. Params: none");
    // A second call returns the same map object, not a new one with equal entries.
    EXPECT_EQ(&opened.doc->VordaCustomProperties(), &list);
}

TEST(ZygCustomData, GroupsInStackIdOrder)
{
    ThreeStacks three;
    // The file stores 7, 3, 5, yet the groups come out as 3, 5, 7. A groupId in the custom data
    // requests is an index into this order, not a stack id.
    EXPECT_EQ(three.Doc().VordaGetGroup(0).ID(), 3u);
    EXPECT_EQ(three.Doc().VordaGetGroup(1).ID(), 5u);
    EXPECT_EQ(three.Doc().VordaGetGroup(2).ID(), 7u);
    EXPECT_EQ(&three.Doc().VordaGetGroup(1), &three.Doc().VordaGetGroup(1));
    // An index one past the last group throws a plain string, which a handler for std::exception
    // would not catch.
    EXPECT_THROW(three.Doc().VordaGetGroup(3), const char*);
}

TEST(ZygCustomData, CroppedLevelImageSize)
{
    ThreeStacks three;
    // Group 1 is stack 5; without a levelId its level 0.
    const Answer answer = Ask(three.Doc(), L"CroppedLevelImageSize", Params(KeyValues{{L"groupId", L"1"}}), 16);
    // The answer is four 32-bit values, hence 16 bytes: two zeros, then width and height. Stack 5
    // uses directory 2, which is 50 x 15.
    ASSERT_TRUE(answer.ok);
    EXPECT_EQ(answer.size, 16u);
    EXPECT_EQ(Values(answer.bytes), (std::vector<int32_t>{0, 0, 50, 15}));

    // The buffer is four bytes larger than needed: the size comes back as 16 and the last four
    // bytes keep their fill.
    const Answer withLevel =
        Ask(three.Doc(), L"CroppedLevelImageSize", Params(KeyValues{{L"groupId", L"2"}, {L"levelId", L"0"}}), 20);
    ASSERT_TRUE(withLevel.ok);
    EXPECT_EQ(withLevel.size, 16u);
    EXPECT_EQ(Values(withLevel.bytes.substr(0, 16)), (std::vector<int32_t>{0, 0, 70, 17}));
    EXPECT_EQ(withLevel.bytes.substr(16), std::string(4, '\x55'));

    // Keys other than the expected ones read as 0: group 0, stack 3.
    const Answer otherKeys =
        Ask(three.Doc(), L"CroppedLevelImageSize", Params(KeyValues{{L"group", L"2"}, {L"level", L"5"}}), 16);
    // Had the values been taken by position instead of by key, this would have asked for group 2
    // and level 5.
    ASSERT_TRUE(otherKeys.ok);
    EXPECT_EQ(Values(otherKeys.bytes), (std::vector<int32_t>{0, 0, 30, 13}));

    // A missing or short buffer is not an error: the call succeeds, reports the 16 bytes it needs
    // and writes nothing. A caller can therefore ask for the size first; 15 checks that one byte
    // too few does not lead to a partial answer.
    for (const int64_t capacity : {int64_t{-1}, int64_t{15}}) {
        const Answer small = Ask(three.Doc(), L"CroppedLevelImageSize", Params(KeyValues{{L"groupId", L"1"}}), capacity);
        EXPECT_TRUE(small.ok);
        EXPECT_EQ(small.size, 16u);
        EXPECT_EQ(small.bytes, std::string(static_cast<size_t>(capacity < 0 ? 0 : capacity), '\x55'));
    }
}

TEST(ZygCustomData, CroppedLevelImageSizeRefused)
{
    // One stack whose tile file has levels 0 (two columns) and 2: level 1 is
    // skipped.
    TileStackSpec spec;
    spec.tileFields = {Int32s(2410, {0, 0})};
    auto stack = TileStack::Kuv(KuvTiles({{0, 0, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 0}, {1, 0, 1, 0}, {0, 0, 0, 2}, {0, 0, 1, 2}}), spec);
    CZygImgDoc& doc = *stack->opened.doc;
    ASSERT_EQ(doc.MultiDimImages().size(), 1u);
    // The skipped level still counts, so levelId is the level's number and not an index over the
    // levels that hold tiles.
    ASSERT_EQ((*stack)->DeepZoomPyramidLevels().size(), 3u);
    const Answer level2 =
        Ask(doc, L"CroppedLevelImageSize", Params(KeyValues{{L"groupId", L"0"}, {L"levelId", L"2"}}), 16);
    EXPECT_TRUE(level2.ok);
    EXPECT_EQ(Values(level2.bytes), (std::vector<int32_t>{0, 0, 250, 150}));

    struct Case {
        const char* name;
        KeyValues params;
        bool logged;
    };
    // Only the empty list is expected to log the line about params; the other cases fail with the
    // error code but without that line. The document has one group and level numbers 0 to 2, so
    // groupId 9 and levelId 3 lie past the end, while levelId 1 is in range but has no tiles.
    const Case cases[] = {
        {"no parameters", {}, true},
        {"null key", {{nullptr, L"0"}}, false},
        {"null value", {{L"groupId", nullptr}}, false},
        {"null second key", {{L"groupId", L"0"}, {nullptr, L"0"}}, false},
        {"groupId 9", {{L"groupId", L"9"}}, false},
        {"groupId -1", {{L"groupId", L"-1"}}, false},
        {"skipped level", {{L"groupId", L"0"}, {L"levelId", L"1"}}, false},
        {"level past the last", {{L"groupId", L"0"}, {L"levelId", L"3"}}, false},
        {"negative level", {{L"groupId", L"0"}, {L"levelId", L"-1"}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so a line logged by an earlier one cannot satisfy the check
        // below.
        const vordal::test::LogCapture log;
        const Answer answer = Ask(doc, L"CroppedLevelImageSize", Params(c.params), 16);
        EXPECT_FALSE(answer.ok);
        EXPECT_EQ(answer.error, EINVAL);
        // This is the capacity passed in, left as it was. It happens to equal the size of a real
        // answer, so the untouched bytes are what show that nothing was written.
        EXPECT_EQ(answer.size, 16u);
        EXPECT_EQ(answer.bytes, std::string(16, '\x55'));
        EXPECT_EQ(log.Contains(L"'CroppedLevelImageSize' expects params!"), c.logged);
    }
}

TEST(ZygCustomData, SlideImage)
{
    const Bytes macro = "macro image bytes";
    struct Case {
        const char* name;
        std::vector<ZygField> stacks;
        Bytes expected;
    };
    // Unlike the groups, which are sorted by stack id, the slide image comes from the stack stored
    // first: stack 3 wins over stack 1, whose payload is "other". A blob with another id, no blob
    // or an empty payload is still a success, with size 0.
    const Case cases[] = {
        {"slide image of the first stack in file order",
         {Stack(3, {BlobFrame({Simple(kBlobTag, 0, BlobValue(kSlideImageId, 1, macro))})}),
          Stack(1, {BlobFrame({Simple(kBlobTag, 0, BlobValue(kSlideImageId, 1, "other"))})})},
         macro},
        {"a blob of another id", {Stack(3, {BlobFrame({Simple(kBlobTag, 0, BlobValue(kRoiMeasurementsId, 4, macro))})})},
         ""},
        {"no blob", {Stack(3, {BlobFrame({})})}, ""},
        {"an empty payload", {Stack(3, {BlobFrame({Simple(kBlobTag, 0, BlobValue(kSlideImageId, 1, ""))})})}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const vordal::test::TempDir dir;
        OpenResult opened = OpenBytes(dir, CollectionContainer(c.stacks));
        ASSERT_EQ(opened.error, 0);
        // The first of three calls: ask for the size without a buffer, try one byte too few, then
        // read with the exact size.
        const Answer size = Ask(*opened.doc, L"SlideImage", Params(KeyValues{}), -1);
        EXPECT_TRUE(size.ok);
        EXPECT_EQ(size.size, c.expected.size());
        // For the 17-byte payload this is a 16-byte buffer. For an empty one it comes to -1, which
        // repeats the request without a buffer.
        const Answer small = Ask(*opened.doc, L"SlideImage", Params(KeyValues{}), static_cast<int64_t>(c.expected.size()) - 1);
        EXPECT_TRUE(small.ok);
        EXPECT_EQ(small.size, c.expected.size());
        const Answer read = Ask(*opened.doc, L"SlideImage", Params(KeyValues{}), static_cast<int64_t>(c.expected.size()));
        EXPECT_TRUE(read.ok);
        EXPECT_EQ(read.bytes, c.expected);
    }
}

TEST(ZygCustomData, SlideImageRefused)
{
    // The blob claims 1 << 20 bytes but stores two, so its payload would run past the end of the
    // file.
    ZygField pastEnd = Simple(kBlobTag, 0, BlobValue(kSlideImageId, 1, "ab", 1u << 20));
    const vordal::test::TempDir dir;
    OpenResult opened = OpenBytes(dir, CollectionContainer({Stack(3, {BlobFrame({pastEnd})})}));
    // Opening succeeds all the same; the size is refused only when the image is asked for.
    ASSERT_EQ(opened.error, 0);
    CZygImgDoc& doc = *opened.doc;

    // A payload that does not lie inside the file: nothing is told.
    for (const int64_t capacity : {int64_t{-1}, int64_t{1} << 20}) {
        // The second capacity matches the claimed size exactly, so a short buffer cannot be the
        // reason for the refusal.
        const Answer answer = Ask(doc, L"SlideImage", Params(KeyValues{}), capacity);
        EXPECT_FALSE(answer.ok);
        // ENOEXEC marks trouble in the file's data, whereas a bad key or parameter gives EINVAL.
        EXPECT_EQ(answer.error, ENOEXEC);
        // Set to 0 even when a capacity was passed in, so a caller does not go on to allocate the
        // claimed size.
        EXPECT_EQ(answer.size, 0u);
    }

    struct Case {
        const char* name;
        const wchar_t* key;
        KeyValues params;
        std::wstring line;
    };
    // Keys must match exactly, in letter case and in length, and SlideImage accepts no parameters
    // at all, not even an unknown one.
    const Case cases[] = {
        {"a parameter", L"SlideImage", {{L"x", L"1"}}, L"'SlideImage' does not expect any params!"},
        {"another letter case", L"slideimage", {},
         L"Only key values currently supported are 'SlideImage' and 'CroppedLevelImageSize'!"},
        {"a longer key", L"SlideImage2", {},
         L"Only key values currently supported are 'SlideImage' and 'CroppedLevelImageSize'!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const vordal::test::LogCapture log;
        const Answer answer = Ask(doc, c.key, Params(c.params), 4);
        EXPECT_FALSE(answer.ok);
        EXPECT_EQ(answer.error, EINVAL);
        EXPECT_TRUE(log.Contains(c.line));
    }
}

TEST(ZygCustomData, SlideImageAssertions)
{
    const ZygField blob = Simple(kBlobTag, 0, BlobValue(kSlideImageId, 1, "x"));
    // All three open without error; what they lack matters only once the slide image is requested.
    // In the last one the second stack does have a blob, which shows that the search does not move
    // on from a first stack without frames.
    const Bytes containers[] = {
        ContainerBytes({}),                                // no collection
        CollectionContainer({}),                           // no stacks
        CollectionContainer({Stack(3, {}), Stack(1, {BlobFrame({blob})})}),  // first stack without frames
    };
    for (const Bytes& container : containers) {
        const vordal::test::TempDir dir;
        OpenResult opened = OpenBytes(dir, container);
        ASSERT_EQ(opened.error, 0);
        // These cases throw a string instead of returning false with errno set, so callers have to
        // expect both ways of failing.
        EXPECT_THROW(Ask(*opened.doc, L"SlideImage", Params(KeyValues{}), -1), const char*);
    }
    // The first blob must be a blob field.
    const vordal::test::TempDir dir;
    // The field carries the blob tag but is stored as a nested volume. The mismatch of types
    // surfaces as std::bad_cast, not as one of the strings thrown above.
    OpenResult opened = OpenBytes(dir, CollectionContainer({Stack(3, {BlobFrame({Nested(kBlobTag, RootOf({}))})})}));
    ASSERT_EQ(opened.error, 0);
    EXPECT_THROW(Ask(*opened.doc, L"SlideImage", Params(KeyValues{}), -1), std::bad_cast);
}
