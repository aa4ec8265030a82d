// Rule names and sections of property keys, the keys that may name a rule,
// and the rule folder of NOXAccessor.ini.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "NOXAccessor/Properties/Rules/RuleResources.h"
#include "NOXAccessor/tests/RuleTestSupport.h"
#include "PlatformAbstractionLayer/PAL_Library.h"
#include "PlatformAbstractionLayer/PAL_Resource.h"
#include "tests/support/LogCapture.h"

namespace {

using vordal::test::AreaProperty;
using vordal::test::EchoRule;
using vordal::test::ImageSetArea;
using vordal::test::LogCapture;
using vordal::test::RuleFolderInstall;

// Turns the char array AC_GetResource hands over into a string and frees it. A missing rule
// becomes "<null>", so it can't be mistaken for a rule whose text is empty.
std::string Resource(const wchar_t* name)
{
    const std::unique_ptr<char[]> text(AC_GetResource(name));
    return text ? std::string(text.get()) : std::string("<null>");
}

// Runs each key both ways: RuleNameForKey builds the rule name, and
// AC_GetSectionTypeFromResourceName reads the section back from it. LUTInfo becomes
// GetLUTInfo@ImageLut and returns as NOXL_SECTION_LUT. A name without "@" stands for the image
// properties, as GetImageSize shows.
TEST(RuleNames, KeysGetTheirSectionWords)
{
    struct Case {
        const wchar_t* key;
        const wchar_t* name;
        NOXL_SectionType section;
    };
    const Case cases[] = {
        {L"LUTInfo", L"GetLUTInfo@ImageLut", NOXL_SECTION_LUT},
        {L"ImageSize", L"GetImageSize", NOXL_SECTION_IMAGE_PROPERTIES},
        {L"FrameIndex", L"GetFrameIndex", NOXL_SECTION_IMAGE_PROPERTIES},
        {L"ReferenceLUTInfo", L"GetReferenceLUTInfo@ReferenceImageLut", NOXL_SECTION_REFERENCE_LUT},
        {L"AnnotationList", L"GetAnnotationList@AnnotationStore", NOXL_SECTION_IMAGE_ANNOTATION},
        {L"ReferenceImageSize", L"GetReferenceImageSize@ReferenceImageInformation",
         NOXL_SECTION_REFERENCE_IMAGE_INFORMATION},
        {L"WorkInfo", L"GetWorkInfo", NOXL_SECTION_IMAGE_PROPERTIES},  // the list's last entry
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.key)));
        EXPECT_EQ(RuleNameForKey(c.key, L"Get"), c.name);
        // No case expects NOXL_SECTION_INVALID, so a call that succeeds without setting the
        // section is caught.
        NOXL_SectionType section = NOXL_SECTION_INVALID;
        ASSERT_EQ(AC_GetSectionTypeFromResourceName(c.name, section), AC_RESULT_SUCCESS);
        EXPECT_EQ(section, c.section);
    }
    EXPECT_EQ(RuleNameForKey(L"OverlayItemInfo", L"Update"), L"UpdateOverlayItemInfo@OverlayItem");
}

// The word after "@" is matched with its case, so "@imagelut" is unknown although "@ImageLut" is
// the LUT section. An unknown or empty word is no failure: the call succeeds and reports
// NOXL_SECTION_INVALID, so callers must look at the section as well as the result.
TEST(RuleNames, SectionWordsAreExact)
{
    struct Case {
        const wchar_t* name;
        NOXL_SectionType section;
    };
    const Case cases[] = {
        {L"GetX@FileInformation", NOXL_SECTION_FILE_INFORMATION},
        {L"GetX@RefernceImageLocation", NOXL_SECTION_REFERENCE_FRAME_LOCATION},
        {L"GetX@ReferenceImageLocation", NOXL_SECTION_INVALID},
        {L"GetX@imagelut", NOXL_SECTION_INVALID},
        {L"GetX@EventList", NOXL_SECTION_EVENT_LIST},
        {L"GetX@Bad@ImageLut", NOXL_SECTION_LUT},  // the last "@" counts
        {L"GetX@", NOXL_SECTION_INVALID},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.name)));
        // This start value is expected by none of the cases, so even the rows that want
        // NOXL_SECTION_INVALID prove that the section was written.
        NOXL_SectionType section = NOXL_SECTION_FRAME_PROPERTIES;
        ASSERT_EQ(AC_GetSectionTypeFromResourceName(c.name, section), AC_RESULT_SUCCESS);
        EXPECT_EQ(section, c.section);
    }
    // Unlike an unknown word, an empty name is refused with an error, and the caller's section
    // keeps its value.
    NOXL_SectionType untouched = NOXL_SECTION_FRAME_PROPERTIES;
    EXPECT_EQ(AC_GetSectionTypeFromResourceName(L"", untouched), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(untouched, NOXL_SECTION_FRAME_PROPERTIES);
}

TEST(RuleNames, OnlyPlainKeysNameRules)
{
    for (const wchar_t* key : {L"ChannelInfo", L"LUTInfo@ImageLut", L"INDUSTRY_HdrInfo", L"Axes2"}) {
        EXPECT_TRUE(IsRuleKey(key)) << testing::PrintToString(std::wstring(key));
    }
    // The refused keys hold path separators, wildcard characters, brackets, a blank or a letter
    // outside ASCII; the empty key is refused too.
    for (const wchar_t* key : {L"", L"../x", L"a/b", L"Get*", L"C[1]", L"\u03a9", L"a b", L"a\\b", L"x?"}) {
        EXPECT_FALSE(IsRuleKey(key)) << testing::PrintToString(std::wstring(key));
    }
    EXPECT_FALSE(IsRuleKey(nullptr));
    tagAREA_HANDLE area;
    NOXL_SectionType section = NOXL_SECTION_FRAME_PROPERTIES;
    LogCapture log;
    // A refused key gives null and leaves the section as the caller set it. The next call has a
    // good key but no area, which is refused as well.
    EXPECT_EQ(AC_GetXSLTResource(&area, L"a/b", L"Get", section), nullptr);
    EXPECT_EQ(section, NOXL_SECTION_FRAME_PROPERTIES);
    EXPECT_EQ(AC_GetXSLTResource(nullptr, L"Axes", L"Get", section), nullptr);
    EXPECT_TRUE(log.Contains(L"INVALID INPUT PARAMETER"));
}

// Keys that could steer the lookup are refused before anything is opened:
// the folder holds a rule every one of them would otherwise find.
TEST(RuleFolder, KeysThatAreNoRuleKeysFindNothing)
{
    // Must come before RuleFolderInstall, whose constructor writes the INI into the install
    // folder.
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    const RuleFolderInstall rules;
    // The file names are "Get", the key and ".xsl" taken literally: "Get.xsl" would answer the
    // empty key, and the bytes ce a9 are the UTF-8 form of U+03A9.
    for (const char* name : {"Get*.xsl", "GetGet*.xsl", "GetC[1].xsl", "Get\xce\xa9.xsl", "Get.xsl"}) {
        rules.Add(name, EchoRule());
    }
    // With a real folder called "Get..", the key "../x" would lead to the existing file
    // "Get../x.xsl". "Geta" does the same for the key "a/b".
    std::filesystem::create_directories(rules.folder() / "Get..");
    rules.Add("Get../x.xsl", EchoRule());
    std::filesystem::create_directories(rules.folder() / "Geta");
    rules.Add("Geta/b.xsl", EchoRule());
    // The forced read has keys answered by their rules; on a plain read the metadata model could
    // answer instead.
    ImageSetArea area({}, AC_OM_READ | AC_OM_FORCE);

    for (const wchar_t* key : {L"../x", L"a/b", L"Get*", L"C[1]", L"", L"\u03a9"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(key)));
        LogCapture log;
        const AreaProperty property(area.handle(), key);
        EXPECT_EQ(property.result(), AC_RESULT_PROPERTY_NOT_FOUND);
        // A lookup that fails logs this message, as WithoutIniNoFolderRuleIsFound shows. Its
        // absence tells a key refused up front from one that was looked up and not found.
        EXPECT_FALSE(log.Contains(L"INVALID HANDLE OF RESOURCE"));
    }
    // The same folder answers a plain key.
    rules.Add("GetPlain.xsl", EchoRule());
    EXPECT_EQ(AreaProperty(area.handle(), L"Plain").result(), AC_RESULT_SUCCESS);
}

TEST(RuleFolder, WithoutIniNoFolderRuleIsFound)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    ASSERT_FALSE(std::filesystem::exists(RuleFolderInstall::IniPath()));
    LogCapture log;
    // A rule the library does not embed.
    EXPECT_EQ(AC_GetResource(L"GetIdInfo"), nullptr);
    EXPECT_TRUE(log.Contains(L"INVALID HANDLE OF RESOURCE"));
}

// A file answers when its name starts with the rule name and ends with ".xsl". For GetX both
// GetXa.xsl and GetX.a.xsl qualify, and "." (0x2E) sorts before "a" (0x61), so "dot" wins although
// it was added later. For GetXa only the first file qualifies.
TEST(RuleFolder, FirstNameByBytesWins)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    const RuleFolderInstall rules;
    rules.Add("GetXa.xsl", "letter");
    rules.Add("GetX.a.xsl", "dot");
    rules.Add("GetX.xsl.bak", "not a rule file");
    EXPECT_EQ(Resource(L"GetX"), "dot");
    EXPECT_EQ(Resource(L"GetXa"), "letter");
    // The rule name and ".xsl" do not overlap.
    EXPECT_EQ(Resource(L"GetX.xs"), "<null>");
    // A folder whose name fits is passed over, as only files count as rules.
    std::filesystem::create_directories(rules.folder() / "GetY.xsl");
    EXPECT_EQ(Resource(L"GetY"), "<null>");
}

TEST(RuleFolder, EmbeddedRuleWinsOverFolderFile)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    const RuleFolderInstall rules;
    // The same name exists in both places, so the text returned shows which one is asked first.
    rules.Add("GetWEXONamespace_1.xsl", "from the folder");
    const std::string embedded = Resource(L"GetWEXONamespace_1");
    EXPECT_NE(embedded, "from the folder");
    EXPECT_NE(embedded.find("xsl:stylesheet"), std::string::npos);
}

TEST(RuleFolder, FolderPathWithPatternCharactersAndBlank)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    // Brackets, "*" and "?" in the folder's own path must be taken as plain characters, not as a
    // search pattern, and the blank must survive reading the INI.
    const RuleFolderInstall rules("ru[le]s *x?");
    rules.Add("GetZ.xsl", "found");
    EXPECT_EQ(Resource(L"GetZ"), "found");
}

// A relative folder lies below the library folder; runs of "=" separate.
TEST(RuleFolder, RelativeFolderAndSeparatorRuns)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    const std::filesystem::path folder = vordal::test::InstallFolder() / "relative rules";
    std::filesystem::create_directories(folder);
    vordal::test::WriteFile(folder / "GetR.xsl", "relative");
    // Neither the section name nor the key name matters. The value starts after the run "===" and
    // ends at the next "=", which leaves "relative rules" and drops "ignored".
    vordal::test::WriteIniFile(RuleFolderInstall::IniPath(), L"[any]\r\nkey===relative rules=ignored\r\n");
    EXPECT_EQ(Resource(L"GetR"), "relative");
}

TEST(RuleFolder, TwoKeysAreAnInternalError)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    const RuleFolderInstall rules;
    // Replaces the INI that RuleFolderInstall has just written. Two entries leave the folder
    // ambiguous, and the query throws instead of choosing one.
    vordal::test::WriteIniFile(RuleFolderInstall::IniPath(), L"[Rules]\r\na=/x\r\nb=/y\r\n");
    EXPECT_ANY_THROW(AC_GetResource(L"GetNothing"));
}

// A settled INI is read once; a changed stamp makes the next query read it.
TEST(RuleFolder, IniIsReadAgainOnlyWhenItsStampChanges)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    namespace fs = std::filesystem;
    const RuleFolderInstall first("rulesA");
    const RuleFolderInstall second("rulesB");
    first.Add("GetS.xsl", "A");
    second.Add("GetS.xsl", "B");
    const fs::path ini = RuleFolderInstall::IniPath();
    // Each constructor above wrote the INI, so it now names the second folder; it has to name the
    // first before the first query.
    RuleFolderInstall::WriteIni(first.folder());
    // Thirty seconds back makes the stamp old enough for the INI to count as settled.
    const fs::file_time_type settled = fs::last_write_time(ini) - std::chrono::seconds(30);
    fs::last_write_time(ini, settled);
    EXPECT_EQ(Resource(L"GetS"), "A");

    // Same size, same time stamp: the new text is not read.
    ASSERT_EQ(first.folder().string().size(), second.folder().string().size());
    RuleFolderInstall::WriteIni(second.folder());
    // Writing the INI moved its stamp to the present; putting the old one back hides the change.
    fs::last_write_time(ini, settled);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(Resource(L"GetS"), "A") << i;
    }
    // Only the stamp changes here, since the text for the second folder was already in place. It
    // is still 20 seconds in the past, so the INI stays settled.
    fs::last_write_time(ini, settled + std::chrono::seconds(10));
    EXPECT_EQ(Resource(L"GetS"), "B");
}

}  // namespace
