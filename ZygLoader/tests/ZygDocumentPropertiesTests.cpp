// The document's properties from its property sets.
#include <cerrno>

#include "ZygStackSupport.h"

using namespace vordal::zygtest;

namespace {

// A container with the document property set, the version number and the
// old document properties as given (absent when empty / null).
Bytes PropertiesContainer(std::optional<std::vector<ZygField>> propSet, std::optional<std::vector<uint32_t>> version,
                          std::optional<std::u16string> persistentId = {})
{
    std::vector<ZygField> coll;
    // An empty but present list still writes both nested volumes, whereas nullopt leaves them out.
    // The tests need the two apart.
    if (propSet) {
        coll.push_back(Nested(2004, RootOf({Nested(2109, RootOf(*propSet))})));
    }
    if (version) {
        coll.push_back(Uint32s(2035, *version));
    }
    std::vector<ZygField> root = {Nested(2000, RootOf(coll))};
    // The persistent ID lies in the old document properties under the root, beside the collection
    // and not inside it.
    if (persistentId) {
        root.push_back(Nested(2, RootOf({Text(50, *persistentId)})));
    }
    return ContainerBytes(RootOf(root));
}

// Filled by position, both in Read and in the expected rows, so a new or moved member means
// changing all of them in the same order.
struct DocProps {
    std::wstring description, creation, author, creator, version, build, hwName, hwVersion, update, family, pid;
};

// Calls each getter in one go, which lets the caller check errno once for all of them.
DocProps Read(CZygImgDoc& doc)
{
    return {doc.Description(),         doc.CreationTime(),        doc.Author(),
            doc.CreatorSoftwareName(), doc.CreatorSoftwareVersion(), doc.CreatorSoftwareBuildNumber(),
            doc.CreatorHardwareName(), doc.CreatorHardwareVersion(), doc.UpdateDateTime(),
            doc.FamilyId(),            doc.DocPersistentID()};
}

}  // namespace

// Checks the getters against full, partial, empty and absent property sets. An absent field must
// read as an empty string and leave errno at 0, in strict opening as well.
TEST(ZygDocumentProperties, FromThePropertySets)
{
    struct Case {
        const char* name;
        std::optional<std::vector<ZygField>> propSet;
        std::optional<std::u16string> pid;
        bool strict;
        DocProps expected;
    };
    // Times are seconds since 1970: 0 gives the first of January and 86400 the day after. Fields
    // 18, 19 and 20 join to "2.7.13", and 21 is the build number, where -1 is kept as a value.
    const std::vector<ZygField> full = {
        Text(13, u"Slide 1"), Int64(14, 0),          Text(15, u"Ann"),     Text(17, u"Scanner SW"),
        Int32(18, 2),         Int32(19, 7),          Int32(20, 13),        Int32(21, -1),
        Text(34, u"Scanner"), Text(35, u"HW 3"),     Int64(23, 86400),     Text(54, u"family-9"),
    };
    // Field 19, the middle part of the version, is missing. Lenient opening puts 0 in its place
    // and gives "2.0.13"; strict opening gives no version at all. The hardware version in field 35
    // is expected to be empty in both rows, where the hardware name in field 34 is absent.
    const std::vector<ZygField> noMinor = {Int32(18, 2), Int32(20, 13), Text(35, u"HW 3")};
    const std::vector<Case> cases = {
        {"every field", full, u"pid-1", true,
         {L"Slide 1", L"1970-01-01T00:00:00+00:00", L"Ann", L"Scanner SW", L"2.7.13", L"-1", L"Scanner", L"HW 3",
          L"1970-01-02T00:00:00+00:00", L"family-9", L"pid-1"}},
        {"minor missing, lenient", noMinor, {}, false, {L"", L"", L"", L"", L"2.0.13", L"", L"", L"", L"", L"", L""}},
        {"minor missing, strict", noMinor, {}, true, {}},
        {"empty property set", std::vector<ZygField>{}, {}, true, {}},
        {"no property set", std::nullopt, {}, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const vordal::test::TempDir dir;
        vordal::test::WriteFile(dir / "d.zyg", PropertiesContainer(c.propSet, std::vector<uint32_t>{2, 18}, c.pid));
        OpenResult opened = OpenFile(dir / "d.zyg", c.strict);
        ASSERT_EQ(opened.error, 0);
        CZygImgDoc& doc = *opened.doc;
        // Cleared after opening, so that the check below sees just what the getters set.
        errno = 0;
        const DocProps got = Read(doc);
        EXPECT_EQ(errno, 0);
        EXPECT_EQ(got.description, c.expected.description);
        EXPECT_EQ(got.creation, c.expected.creation);
        EXPECT_EQ(got.author, c.expected.author);
        EXPECT_EQ(got.creator, c.expected.creator);
        EXPECT_EQ(got.version, c.expected.version);
        EXPECT_EQ(got.build, c.expected.build);
        EXPECT_EQ(got.hwName, c.expected.hwName);
        EXPECT_EQ(got.hwVersion, c.expected.hwVersion);
        EXPECT_EQ(got.update, c.expected.update);
        EXPECT_EQ(got.family, c.expected.family);
        EXPECT_EQ(got.pid, c.expected.pid);
        // The version field 2, 18 is written for each case, so this answer must not depend on the
        // property set.
        EXPECT_EQ(doc.FileFormatVersion(), L"2 build 18");
        // From here on the answers are the same for each row: the container stores nothing that
        // would give a name, a company, user-defined or slide properties.
        EXPECT_EQ(doc.Format(), eZYG);
        EXPECT_EQ(doc.Name(), std::wstring());
        EXPECT_EQ(doc.AuthorCompany(), std::wstring());
        EXPECT_EQ(doc.UserDefinedProperties(), nullptr);
        EXPECT_TRUE(doc.SlideProperties().empty());
    }
}

// Three elements fail just as one does, so the length must be exactly two. With 2, 18 as the valid
// form, 0, 18 has the right length and is refused for its first element.
TEST(ZygDocumentProperties, FileFormatVersionNeedsTwoElementsAndAFirstNotZero)
{
    struct Case {
        const char* name;
        std::optional<std::vector<uint32_t>> version;
    };
    const Case cases[] = {{"three elements", std::vector<uint32_t>{2, 18, 1}},
                          {"first 0", std::vector<uint32_t>{0, 18}},
                          {"one element", std::vector<uint32_t>{2}},
                          {"none", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const vordal::test::TempDir dir;
        vordal::test::WriteFile(dir / "d.zyg", PropertiesContainer({}, c.version));
        OpenResult opened = OpenFile(dir / "d.zyg");
        // Opening succeeds even with a bad or absent version field; the failure appears when the
        // version is asked for.
        ASSERT_EQ(opened.error, 0);
        EXPECT_THROW(opened.doc->FileFormatVersion(), const char*);
    }
}

TEST(ZygDocumentProperties, ATimeBeyondFourDigitYearsIsAnAssertion)
{
    const vordal::test::TempDir dir;
    // The largest 64-bit count of seconds lies far beyond the year 9999, which the four-digit year
    // of the time text cannot hold.
    vordal::test::WriteFile(dir / "d.zyg", PropertiesContainer(std::vector<ZygField>{Int64(14, INT64_MAX)}, {}));
    OpenResult opened = OpenFile(dir / "d.zyg");
    ASSERT_EQ(opened.error, 0);
    // The assertion arrives as a thrown const char*, so a handler for std::exception would not
    // catch it.
    EXPECT_THROW(opened.doc->CreationTime(), const char*);
}
