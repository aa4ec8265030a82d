/*
 * Pins down the byte layout of Nox units and the names of their files. The format tests compare
 * encoded values with bytes written out by hand and check which header sizes, versions and file
 * codes are accepted; the file tests split a main path and list the units found beside it. Many
 * expected values are literal numbers, so a change of layout fails here even when encoder and
 * decoder still agree with each other.
 */
#include "NOXLoader/NoxFormat.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "NOXLoader/NoxFileUnits.h"
#include "NOXLoader/NoxSectionBodies.h"
#include "tests/support/TempDir.h"

namespace nox = vordal::nox;
using vordal::test::TempDir;
using vordal::test::WriteFile;

namespace {

// Takes ints so that -1 can stand for the byte 0xFF, and appends byte by byte because a string
// built from a literal would be cut at its first zero.
std::string Bytes(std::initializer_list<int> values)
{
    std::string s;
    for (const int v : values) s.push_back(static_cast<char>(v));
    return s;
}

TEST(NoxFormat, HeaderRoundTripAndRefusals)
{
    nox::UnitHeader h;
    h.version = {{2, 1}, {3, 4}};
    h.unitSize = 1000;
    h.indexOffset = 900;
    h.indexCount = 12;
    h.thumbnailOffset = 500;
    // The tag takes 8 bytes, at offsets 72 to 79, so these 11 characters are cut to BRISCA-L.
    h.creatorTag = nox::CreatorTag("BRISCA-LONG");
    const nox::HeaderBytes bytes = nox::EncodeUnitHeader(h);
    EXPECT_EQ(std::string(bytes.begin() + 72, bytes.begin() + 80), "BRISCA-L");

    nox::UnitHeader back;
    ASSERT_TRUE(nox::DecodeUnitHeader(bytes.data(), bytes.size(), back));
    EXPECT_EQ(back.version.product.unMajor, 3);
    EXPECT_EQ(back.unitSize, 1000u);
    EXPECT_EQ(back.thumbnailOffset, 500u);
    // The field was not set above and reads back as -1.
    EXPECT_EQ(back.trailing, -1);

    // The minimum size itself is enough; one byte less is refused.
    EXPECT_FALSE(nox::DecodeUnitHeader(bytes.data(), nox::kMinimumHeaderSize - 1, back));
    EXPECT_TRUE(nox::DecodeUnitHeader(bytes.data(), nox::kMinimumHeaderSize, back));
    nox::HeaderBytes bad = bytes;
    // A single changed byte at offset 15 makes the decoder refuse the header.
    bad[15] = 'X';
    EXPECT_FALSE(nox::DecodeUnitHeader(bad.data(), bad.size(), back));
    EXPECT_FALSE(nox::DecodeUnitHeader(nullptr, 96, back));
}

TEST(NoxFormat, SectionHeaderFormsByBaseVersion)
{
    // In base 1, minor versions 0 and 1 have no section header, 2 and 5 bound the short form, and
    // 6 is already undefined. Both minor versions tried for base 2 have the full form. A negative
    // minor must not pass as merely lower than 1.2.
    const std::pair<CMN_VERSION, nox::SectionHeaderForm> cases[] = {
        {{1, 0}, nox::SectionHeaderForm::kNone},      {{1, 1}, nox::SectionHeaderForm::kNone},
        {{1, 2}, nox::SectionHeaderForm::kShort},     {{1, 5}, nox::SectionHeaderForm::kShort},
        {{1, 6}, nox::SectionHeaderForm::kUndefined}, {{2, 0}, nox::SectionHeaderForm::kFull},
        {{2, 9}, nox::SectionHeaderForm::kFull},      {{0, 1}, nox::SectionHeaderForm::kUndefined},
        {{3, 0}, nox::SectionHeaderForm::kUndefined}, {{1, -1}, nox::SectionHeaderForm::kUndefined},
    };
    for (const auto& [version, form] : cases) {
        EXPECT_EQ(nox::SectionHeaderFormFor(version), form) << version.unMajor << "." << version.unMinor;
    }
    EXPECT_EQ(nox::SectionHeaderSize(nox::SectionHeaderForm::kFull), 36u);
    EXPECT_EQ(nox::SectionHeaderSize(nox::SectionHeaderForm::kShort), 20u);
    EXPECT_EQ(nox::SectionHeaderSize(nox::SectionHeaderForm::kNone), 0u);
}

TEST(NoxFormat, SectionBodyEncodings)
{
    // A text is a 4-byte little-endian length followed by its characters, with no terminator.
    EXPECT_EQ(nox::XmlBody("<a/>"), Bytes({4, 0, 0, 0}) + "<a/>");
    // A count of 1, then name and text, each after its own length: 4 + 4 + 2 + 4 + 4 = 18 bytes.
    EXPECT_EQ(nox::LutListBody({{"c1", "<l/>"}}), Bytes({1, 0, 0, 0, 2, 0, 0, 0}) + "c1" + Bytes({4, 0, 0, 0}) + "<l/>");
    // The value follows the name directly. The second Bytes group therefore holds the value 3 and
    // then the length of T1.
    EXPECT_EQ(nox::NameValueListBody({{"T0", 3}, {"T1", -1}}),
              Bytes({2, 0, 0, 0, 2, 0, 0, 0}) + "T0" + Bytes({3, 0, 0, 0, 2, 0, 0, 0}) + "T1" +
                  Bytes({-1, -1, -1, -1}));
    EXPECT_EQ(nox::UnitRangeListBody({{0, "A", "BC"}}),
              Bytes({1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}) + "A" + Bytes({2, 0, 0, 0}) + "BC");
    // Two counts are nested: one entry, LSM, which holds one pair, whose two texts each carry a
    // length.
    EXPECT_EQ(nox::ReferenceListBody({{"LSM", {{"<c/>", "<d/>"}}}}),
              Bytes({1, 0, 0, 0, 3, 0, 0, 0}) + "LSM" + Bytes({1, 0, 0, 0, 4, 0, 0, 0}) + "<c/>" +
                  Bytes({4, 0, 0, 0}) + "<d/>");
}

TEST(NoxFormat, BodyFormsByFileCode)
{
    // The file code is the section type + 1, so code 5 is NOXL_SECTION_LUT and code 11
    // NOXL_SECTION_REFERENCE_LUT, both L.
    const char* const forms = "?XXXXLNNNURLNNX";  // indexed by file code 0 to 14
    for (int32_t code = 0; code <= 15; ++code) {
        // Code 15 has no letter: forms[15] is the terminating zero, so the expected '?' is
        // supplied here.
        const char expected = code < 15 ? forms[code] : '?';
        char got = '?';
        switch (nox::SectionBodyFormOf(code)) {
        case nox::SectionBodyForm::kXml: got = 'X'; break;
        case nox::SectionBodyForm::kLutList: got = 'L'; break;
        case nox::SectionBodyForm::kNameValueList: got = 'N'; break;
        case nox::SectionBodyForm::kUnitRangeList: got = 'U'; break;
        case nox::SectionBodyForm::kReferenceList: got = 'R'; break;
        case nox::SectionBodyForm::kUnknown: break;
        }
        EXPECT_EQ(got, expected) << "code " << code;
    }
}

TEST(NoxFormat, BlankBitmapIsTheDefaultThumbnail)
{
    // 29982 is 54 header bytes plus 86 rows of 348. The height at offset 22 is negative, which in
    // a BMP means that the rows run from the top down. In the 5 by 2 case a row of 5 * 3 = 15
    // bytes is padded to 16.
    const auto bmp = nox::BlankBitmap(nox::kDefaultThumbnailWidth, nox::kDefaultThumbnailHeight);
    ASSERT_EQ(bmp.size(), 29982u);
    EXPECT_EQ(nox::GetLE<int32_t>(bmp.data() + 22), -86);
    // A width whose rows need padding.
    EXPECT_EQ(nox::BlankBitmap(5, 2).size(), 54u + 2 * 16);
}

TEST(NoxFileUnits, PartsOfTheMainPath)
{
    std::wstring path = L"C:\\data\\run.1\\scan.v2.nox";
    nox::UnitPathParts parts;
    // The path is changed in place, its backslashes turned into slashes. Only the last dot of the
    // file name splits off the extension, so scan.v2 stays whole and the dot in run.1 does not
    // count.
    ASSERT_TRUE(nox::SplitMainUnitPath(path, parts));
    EXPECT_EQ(path, L"C:/data/run.1/scan.v2.nox");
    EXPECT_EQ(parts.folder, L"C:/data/run.1");
    EXPECT_EQ(parts.stem, L"scan.v2");
    EXPECT_EQ(parts.extension, L"nox");
    EXPECT_EQ(nox::FurtherUnitPath(parts, 1), L"C:/data/run.1/scan.v2_00001");
    // Five digits are the least width, not a limit.
    EXPECT_EQ(nox::FurtherUnitPath(parts, 123456), L"C:/data/run.1/scan.v2_123456");

    std::wstring noExtension = L"/data/run.1/scan";
    EXPECT_FALSE(nox::SplitMainUnitPath(noExtension, parts));
}

TEST(NoxFileUnits, AMainPathWithoutFolderHasItsUnitsBesideIt)
{
    TempDir dir;
    WriteFile(dir / "b.nox", "0");
    WriteFile(dir / "b_00001", "1");
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    std::wstring path = L"b.nox";
    std::vector<std::wstring> units;
    const bool listed = nox::ListFileUnits(path, units);
    // The old folder is restored before the result is checked, since a failing ASSERT_TRUE would
    // return and leave the process in the temporary folder.
    ASSERT_EQ(chdir(previous), 0);
    ASSERT_TRUE(listed);
    EXPECT_EQ(units, (std::vector<std::wstring>{L"b.nox", L"b_00001"}));
}

TEST(NoxFileUnits, AFolderNamedLikeAUnitIsNotOne)
{
    TempDir dir;
    WriteFile(dir / "c.nox", "0");
    // The folder takes the name of the first further unit, so a check for existence alone would
    // list it.
    std::filesystem::create_directory(dir / "c_00001");
    std::wstring path = (dir / "c.nox").wstring();
    std::vector<std::wstring> units;
    ASSERT_TRUE(nox::ListFileUnits(path, units));
    EXPECT_EQ(units.size(), 1u);
}

}  // namespace
