/*
 * Sends small documents through the XML and reference-image converters and checks the output, the
 * version reached and the log. Convert takes the route of a client, through a handle and
 * CVT_Convert, which chains the steps between two versions; ConvertOnce calls the XML conversion
 * slot for a single step. Tests that bring their own stylesheets or INI file enter a private
 * install first and write below InstallFolder(), where the file name selects section and step.
 * What the converter reads there is kept until the file changes or CVT_Terminate runs, so each
 * test starts without it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "DataConverter/BuiltInConverters.h"
#include "DataConverter/DataConverter.h"
#include "DataConverter/tests/ConverterFixtures.h"
#include "tests/support/PrivateInstall.h"
#include "DataConverter/tests/VersionHelpers.h"
#include "PlatformAbstractionLayer/PAL_Resource.h"
#include "UtilityProjects/XmlUtil/FrameProperty.h"
#include "UtilityProjects/XmlUtil/Total_Num_Of_Frames.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using vordal::test::InstallFolder;
using vordal::test::V;
using vordal::test::WriteIni;

// The embedded sheet changes the version text and leaves the id alone, which gives the tests one
// value that must change and one that must stay.
constexpr char kFileInformation[] =
    R"(<?xml version="1.0" encoding="UTF-8"?><fileinfo:fileInfomation xmlns:fileinfo="urn:test:fileinfo">)"
    R"(<fileinfo:version>1.1.0.0</fileinfo:version><fileinfo:id>ID-1</fileinfo:id></fileinfo:fileInfomation>)";
constexpr wchar_t kNotFoundMessage[] = L"XMLDataConverter.ini not found";

// The converter registry and the embedded stylesheets for one test.
class XmlConversion : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitResources();
        ASSERT_EQ(CVT_Initialize(), CVT_RESULT_SUCCESS);
    }
    void TearDown() override { CVT_Terminate(); }

    // What Convert hands back. The output stays empty if no handle was found or the size query
    // failed outright.
    struct Outcome {
        CVT_Result result = CVT_RESULT_SUCCESS;
        CMN_VERSION_INFO reached{};
        std::string output;
    };

    // Converts through a handle of the named converter: size, then data.
    static Outcome Convert(const wchar_t* converter, const wchar_t* section, const std::string& input,
                           const CMN_VERSION_INFO& from, const CMN_VERSION_INFO& to,
                           const CVT_EXTRA_INPUT* extra = nullptr, int extraCount = 0)
    {
        // The conversion runs twice, once to learn the size and once to fill the output, so a test
        // that counts log records has to expect both runs. The result of the second call replaces
        // that of the first.
        CVT_CONVERTER_INFO* handle = nullptr;
        Outcome outcome;
        outcome.result = CVT_GetConverter(converter, &handle);
        if (outcome.result != CVT_RESULT_SUCCESS) return outcome;
        const auto* data = reinterpret_cast<const unsigned char*>(input.c_str());
        uint64_t size = 0;
        std::string text;
        outcome.result = CVT_Convert(handle, section, data, input.size(), &from, &to, extra, extraCount, nullptr, 0,
                                     &size, &outcome.reached, &text);
        // A partly converted document has data to deliver too, so it goes on to the second call;
        // other results return with no output.
        if (outcome.result == CVT_RESULT_SUCCESS || outcome.result == CVT_RESULT_PARTIALLY_CONVERTED) {
            outcome.output.assign(size, '\0');
            outcome.result = CVT_Convert(handle, section, data, input.size(), &from, &to, extra, extraCount,
                                         reinterpret_cast<unsigned char*>(outcome.output.data()), size, &size,
                                         &outcome.reached, &text);
        }
        CVT_ReleaseConverter(handle);
        return outcome;
    }

    // One direct call of the XML converter's conversion slot.
    static CVT_Result ConvertOnce(const wchar_t* section, const std::string& input, const CMN_VERSION_INFO& from,
                                  const CMN_VERSION_INFO& to, uint64_t& size, std::string& text,
                                  const CVT_EXTRA_INPUT* extra = nullptr, int extraCount = 0)
    {
        // Goes past CVT_Convert, so the versions reach the converter as given, and callers need
        // the full form such as V(1, 1, 0, 0) to match a sheet. With no output buffer, the
        // document comes back in text and its length in size.
        return CVT_XMLC_Convert(section, reinterpret_cast<const unsigned char*>(input.c_str()), input.size(), &from,
                                &to, extra, extraCount, nullptr, 0, &size, nullptr, &text);
    }

    // A folder of stylesheets named in XMLDataConverter.ini.
    static fs::path ConfigureSheetFolder(const std::string& folder = "sheets")
    {
        // The folder is written to the INI file as a relative name and is resolved against the
        // install folder, where it is created here.
        fs::create_directories(InstallFolder() / folder);
        WriteIni(InstallFolder() / "XMLDataConverter.ini", "[Stylesheets]\nfolder=" + folder + "\n");
        return InstallFolder() / folder;
    }
};

TEST_F(XmlConversion, EmbeddedSheetIsUsedWithoutConfiguration)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    const vordal::test::LogCapture log;
    const Outcome outcome = Convert(L"XML", L"FILE_INFORMATION", kFileInformation, V(1, 1, 0, 0), V(2, 1, 0, 0));
    ASSERT_EQ(outcome.result, CVT_RESULT_SUCCESS);
    EXPECT_EQ(outcome.reached, V(2, 1, 0, 0));
    EXPECT_NE(outcome.output.find("<fileinfo:version>2.1.0.0</fileinfo:version>"), std::string::npos)
        << outcome.output;
    EXPECT_NE(outcome.output.find("<fileinfo:id>ID-1</fileinfo:id>"), std::string::npos) << outcome.output;
    EXPECT_EQ(outcome.output.back(), '>');
    // Both calls ran the stylesheet; the message is logged once per process.
    EXPECT_EQ(log.Count(kNotFoundMessage), 1u);
}

TEST_F(XmlConversion, SheetOfTheConfiguredFolderWins)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    const fs::path sheets = ConfigureSheetFolder();
    // The name is built from the section, the source version after "s" and the destination after
    // "d", each with four parts. CVT_Convert finds this sheet for V(1, 1) to V(2, 1) although
    // those leave the product part at -1.
    vordal::test::WriteFile(sheets / "FILE_INFORMATION_s1_1_0_0_d2_1_0_0.xsl",
                            vordal::test::StepMarkingStylesheet("from the folder"));
    const vordal::test::LogCapture log;
    const Outcome outcome = Convert(L"XML", L"FILE_INFORMATION", kFileInformation, V(1, 1), V(2, 1));
    ASSERT_EQ(outcome.result, CVT_RESULT_SUCCESS);
    EXPECT_NE(outcome.output.find("<step>from the folder</step>"), std::string::npos) << outcome.output;
    EXPECT_FALSE(log.Contains(kNotFoundMessage));
}

TEST_F(XmlConversion, ConfiguredFolderWithoutTheSheetFallsBackToTheEmbeddedOne)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    const fs::path sheets = ConfigureSheetFolder();
    // The folder exists and holds a sheet, but for another section, so the lookup for
    // FILE_INFORMATION misses and goes on to the embedded one.
    vordal::test::WriteFile(sheets / "LUT_s1_1_0_0_d2_1_0_0.xsl", vordal::test::StepMarkingStylesheet("LUT"));
    {
        const vordal::test::LogCapture log;
        const Outcome outcome = Convert(L"XML", L"FILE_INFORMATION", kFileInformation, V(1, 1), V(2, 1));
        ASSERT_EQ(outcome.result, CVT_RESULT_SUCCESS);
        EXPECT_NE(outcome.output.find("2.1.0.0"), std::string::npos) << outcome.output;
        EXPECT_TRUE(
            log.Contains(L"XSLT File not found: " + (sheets / "FILE_INFORMATION_s1_1_0_0_d2_1_0_0.xsl").wstring()));
    }

    // An entry without a folder names no folder (not the root folder).
    WriteIni(InstallFolder() / "XMLDataConverter.ini", "[Stylesheets]\nfolder=\n");
    // A new capture, so that the "not found" record of the first part is not counted here. The INI
    // file is shorter than before, which makes the converter read it again.
    const vordal::test::LogCapture log;
    EXPECT_EQ(Convert(L"XML", L"FILE_INFORMATION", kFileInformation, V(1, 1), V(2, 1)).result, CVT_RESULT_SUCCESS);
    for (const auto& record : log.Records()) {
        EXPECT_EQ(record.message.find(L"XSLT File not found"), std::wstring::npos) << record.message.c_str();
    }
}

// Later conversions read neither XMLDataConverter.ini nor a stylesheet file
// again while size and modification time stay: a rewrite that keeps both is
// not seen, a new time stamp is, and CVT_Terminate forgets what was read.
TEST_F(XmlConversion, ConfigurationAndSheetFilesAreReadAgainOnlyWhenTheyChange)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    const std::string name = "FILE_INFORMATION_s1_1_0_0_d2_1_0_0.xsl";
    const fs::path ini = InstallFolder() / "XMLDataConverter.ini";
    const fs::path sheetB = InstallFolder() / "sheetsB" / name;
    // Ten minutes back is old enough for size and time stamp to be taken as proof that a file is
    // unchanged; the last part of the test covers files with a recent stamp.
    const auto longAgo = fs::file_time_type::clock::now() - std::chrono::minutes(10);
    for (const char* folder : {"sheetsA", "sheetsB"}) {
        fs::create_directories(InstallFolder() / folder);
        // The folder names have equal length, so the two sheets, and later the two INI files, have
        // equal size. Only then does the time stamp alone decide whether a change is noticed.
        vordal::test::WriteFile(InstallFolder() / folder / name, vordal::test::StepMarkingStylesheet(folder));
        fs::last_write_time(InstallFolder() / folder / name, longAgo);
    }
    WriteIni(ini, "[Stylesheets]\nfolder=sheetsA\n");
    fs::last_write_time(ini, longAgo);
    // Returns the output from the first <step> to its end, which shows which sheet ran, or an
    // empty string if none left a mark.
    const auto steps = [] {
        const Outcome outcome = Convert(L"XML", L"FILE_INFORMATION", kFileInformation, V(1, 1), V(2, 1));
        EXPECT_EQ(outcome.result, CVT_RESULT_SUCCESS);
        const size_t step = outcome.output.find("<step>");
        return step == std::string::npos ? std::string() : outcome.output.substr(step);
    };
    // Rewritten with the same size, the time stamp put back.
    const auto rewriteUnseen = [](const fs::path& path, const auto& write) {
        // The time is read before the write and put back after it; the caller must write text of
        // the same length, or the size would give the change away.
        const auto time = fs::last_write_time(path);
        write();
        fs::last_write_time(path, time);
    };
    const auto sheet = [&](const std::string& step) {
        // The step is captured by copy because the returned function runs after the argument,
        // often a temporary, is gone.
        return [&, step] { vordal::test::WriteFile(sheetB, vordal::test::StepMarkingStylesheet(step)); };
    };

    EXPECT_EQ(steps(), "<step>sheetsA</step></fileinfo:fileInfomation>");
    // The INI file now names sheetsB, but size and time are as before, so the next conversion
    // still uses sheetsA.
    rewriteUnseen(ini, [&] { WriteIni(ini, "[Stylesheets]\nfolder=sheetsB\n"); });
    EXPECT_EQ(steps(), "<step>sheetsA</step></fileinfo:fileInfomation>");
    // One second more is enough: the INI file is read again and the folder changes.
    fs::last_write_time(ini, longAgo + std::chrono::seconds(1));
    EXPECT_EQ(steps(), "<step>sheetsB</step></fileinfo:fileInfomation>");

    rewriteUnseen(sheetB, sheet("sheetsC"));
    EXPECT_EQ(steps(), "<step>sheetsB</step></fileinfo:fileInfomation>");
    // The rewritten sheet went unnoticed above. Termination drops the kept text, so after the new
    // CVT_Initialize the same file is read and shows sheetsC.
    CVT_Terminate();
    ASSERT_EQ(CVT_Initialize(), CVT_RESULT_SUCCESS);
    EXPECT_EQ(steps(), "<step>sheetsC</step></fileinfo:fileInfomation>");

    // A file changed just now may keep its time stamp through a further
    // change within the file system's clock tick: its text is compared.
    sheet("sheetsD")();
    EXPECT_EQ(steps(), "<step>sheetsD</step></fileinfo:fileInfomation>");
    // Same trick as before, but the time put back is only moments old, so it is not relied on and
    // the new text is found.
    rewriteUnseen(sheetB, sheet("sheetsE"));
    EXPECT_EQ(steps(), "<step>sheetsE</step></fileinfo:fileInfomation>");
}

TEST_F(XmlConversion, FailedTransformationIsReportedAndThePartialResultDelivered)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    const fs::path sheets = ConfigureSheetFolder();
    // The tag is never closed, so the sheet cannot be parsed. It is found in the folder, and its
    // failure does not lead to the embedded sheet.
    vordal::test::WriteFile(sheets / "FILE_INFORMATION_s1_1_0_0_d2_1_0_0.xsl", "<xsl:stylesheet");

    const vordal::test::LogCapture log;
    uint64_t size = 0;
    std::string text;
    // The single step reports plain failure. CVT_Convert below turns the same failure into a
    // partial result: the input unchanged, with the version of the last step that worked, here the
    // starting version with its product part as 0.0.
    EXPECT_EQ(ConvertOnce(L"FILE_INFORMATION", kFileInformation, V(1, 1, 0, 0), V(2, 1, 0, 0), size, text),
              CVT_RESULT_CONVERSION_FAILED);
    EXPECT_TRUE(log.Contains(L"XML conversion failed for : FILE_INFORMATION"));

    const Outcome outcome = Convert(L"XML", L"FILE_INFORMATION", kFileInformation, V(1, 1), V(2, 1));
    EXPECT_EQ(outcome.result, CVT_RESULT_PARTIALLY_CONVERTED);
    EXPECT_EQ(outcome.output, kFileInformation);
    EXPECT_EQ(outcome.reached, V(1, 1, 0, 0));

    // An input that is not XML fails the same way, with the embedded sheet.
    fs::remove(sheets / "FILE_INFORMATION_s1_1_0_0_d2_1_0_0.xsl");
    // With the sheet removed the embedded one is used, so the failure comes from the input alone.
    EXPECT_EQ(ConvertOnce(L"FILE_INFORMATION", "<unclosed", V(1, 1, 0, 0), V(2, 1, 0, 0), size, text),
              CVT_RESULT_CONVERSION_FAILED);
}

TEST_F(XmlConversion, TwoConfiguredFoldersAreAnInternalError)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    // The two folders need not exist; the number of entries is what raises the error.
    WriteIni(InstallFolder() / "XMLDataConverter.ini", "[Stylesheets]\nfirst=a\nsecond=b\n");
    uint64_t size = 0;
    std::string text;
    try {
        ConvertOnce(L"FILE_INFORMATION", kFileInformation, V(1, 1, 0, 0), V(2, 1, 0, 0), size, text);
        // Reached only if nothing was thrown, in which case the test would otherwise pass without
        // a check.
        ADD_FAILURE() << "no internal error raised";
    } catch (const char* message) {
        // The message is thrown as a plain character pointer. A search with rfind from position 0
        // tests for a prefix, so the line number in the message may change freely.
        EXPECT_EQ(std::string(message).rfind("Assertion failed: file XmlSectionConverter.cpp, line ", 0), 0u)
            << message;
    }
}

TEST_F(XmlConversion, MissingEmbeddedSheetAndMissingInputs)
{
    uint64_t size = 0;
    std::string text;
    // Direct calls with the versions a file carries, not the sheets' own.
    EXPECT_EQ(ConvertOnce(L"FILE_INFORMATION", kFileInformation, V(1, 1), V(2, 1), size, text),
              CVT_RESULT_RESOURCE_NOT_FOUND);
    // IMAGE_PROPERTIES needs an array of extra inputs and gets a null pointer here. An array with
    // a count of 0 is accepted, as ImagePropertiesStepReadsTheExtraInputs shows.
    EXPECT_EQ(ConvertOnce(L"IMAGE_PROPERTIES", "<p/>", V(1, 4, 0, 0), V(2, 1, 0, 0), size, text),
              CVT_RESULT_INVALID_PARAM);
    const CMN_VERSION_INFO from = V(1, 1, 0, 0), to = V(2, 1, 0, 0);
    EXPECT_EQ(CVT_XMLC_Convert(nullptr, reinterpret_cast<const unsigned char*>("<a/>"), 4, &from, &to, nullptr, 0,
                               nullptr, 0, &size, nullptr, &text),
              CVT_RESULT_INVALID_PARAM);
    // A short buffer gets nothing.
    ASSERT_EQ(ConvertOnce(L"LUT", "<lut/>", from, to, size, text), CVT_RESULT_SUCCESS);
    // One byte less than the size just reported. The '#' filling must survive whole, so the
    // converter may not copy the part that fits.
    std::string buffer(size - 1, '#');
    EXPECT_EQ(CVT_XMLC_Convert(L"LUT", reinterpret_cast<const unsigned char*>("<lut/>"), 6, &from, &to, nullptr, 0,
                               reinterpret_cast<unsigned char*>(buffer.data()), buffer.size(), &size, nullptr, &text),
              CVT_RESULT_INSUFFICIENT_BUFFER);
    EXPECT_EQ(buffer, std::string(buffer.size(), '#'));
}

TEST_F(XmlConversion, EveryEmbeddedSheetRunsAndKeepsTheContent)
{
    struct Case {
        const wchar_t* section;
        CMN_VERSION_INFO from;
        const char* input;
        const char* expected;  // a piece of the output
    };
    // The inputs use prefixes and namespaces of their own, so a sheet may not depend on a fixed
    // prefix. EVENT_LIST has no content and is only checked for its root. FILE_INFORMATION starts
    // without a version element and must gain one, and IMAGE_PROPERTIES must have its version
    // attribute changed from 0.9 to 1.1.0.0.
    const Case cases[] = {
        {L"FRAME_PROPERTIES", V(1, 1), R"(<f:frameProperties xmlns:f="urn:f"><f:x a="1">7</f:x></f:frameProperties>)",
         R"(<f:x a="1">7</f:x>)"},
        {L"IMAGE_ANNOTATION", V(1, 1), R"(<a:annotationStore xmlns:a="urn:a"><a:n>1</a:n></a:annotationStore>)",
         "<a:n>1</a:n>"},
        {L"CHANNEL", V(1, 1), R"(<c:channel xmlns:c="urn:c"><c:name>Ch1</c:name></c:channel>)",
         "<c:name>Ch1</c:name>"},
        {L"EVENT_LIST", V(1, 1), R"(<event:eventList xmlns:event="urn:e"/>)", "event:eventList"},
        {L"IMAGE_DEFINITION", V(1, 1), R"(<b:imageDefinition xmlns:b="urn:b"><b:w>512</b:w></b:imageDefinition>)",
         "<b:w>512</b:w>"},
        {L"IMAGE_OVERLAY_ITEM", V(1, 1), R"(<o:contents xmlns:o="urn:o"><o:item id="3"/></o:contents>)",
         R"(<o:item id="3"/>)"},
        {L"LUT", V(1, 1), R"(<lut:LUT xmlns:lut="urn:l"><lut:r>0 255</lut:r></lut:LUT>)", "<lut:r>0 255</lut:r>"},
        {L"FILE_INFORMATION", V(1, 1), R"(<fi:fileInfomation xmlns:fi="urn:fi"><fi:id>X</fi:id></fi:fileInfomation>)",
         "<fi:version>2.1.0.0</fi:version>"},
        {L"IMAGE_PROPERTIES", V(1, 4), R"(<p:imageProperties xmlns:p="urn:p" version="0.9"><p:z>1</p:z></p:imageProperties>)",
         R"(version="1.1.0.0")"},
    };
    tagTotalNumOfFrames frames;
    tagFramePropertyInfo frameFile;
    // Handed to each case for simplicity. IMAGE_PROPERTIES needs them, and the other sections must
    // convert with them present.
    CVT_EXTRA_INPUT extra[] = {{L"FRAME_PROPERTIES", &frameFile}, {L"IMAGE_PROPERTIES", &frames}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.input));
        const Outcome outcome = Convert(L"XML", c.section, c.input, c.from, V(2, 1), extra, 2);
        ASSERT_EQ(outcome.result, CVT_RESULT_SUCCESS);
        // The request says V(2, 1) with no product part; the version reached comes back with 0.0
        // there.
        EXPECT_EQ(outcome.reached, V(2, 1, 0, 0));
        EXPECT_NE(outcome.output.find(c.expected), std::string::npos) << outcome.output;
    }
}

TEST_F(XmlConversion, EachStepRunsItsStylesheetFromTheConfiguredFolder)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    const fs::path sheets = ConfigureSheetFolder();
    const char* const names[] = {
        "FRAME_PROPERTIES_s1_1_0_0_d1_2_0_0.xsl", "IMAGE_ANNOTATION_s1_1_0_0_d1_2_0_0.xsl",
        "CHANNEL_s1_1_0_0_d2_1_0_0.xsl",          "EVENT_LIST_s1_1_0_0_d2_1_0_0.xsl",
        "FILE_INFORMATION_s1_1_0_0_d2_1_0_0.xsl", "FRAME_PROPERTIES_s1_2_0_0_d2_1_0_0.xsl",
        "IMAGE_ANNOTATION_s1_2_0_0_d2_1_0_0.xsl", "IMAGE_DEFINITION_s1_1_0_0_d2_1_0_0.xsl",
        "IMAGE_OVERLAY_ITEM_s1_1_0_0_d2_1_0_0.xsl", "LUT_s1_1_0_0_d2_1_0_0.xsl",
        // A step no embedded sheet offers.
        "LUT_s2_1_0_0_d2_2_0_0.xsl",
    };
    for (const char* name : names) {
        // Each sheet appends its own file name as a step, so the output itself records which files
        // ran and in what order.
        vordal::test::WriteFile(sheets / name, vordal::test::StepMarkingStylesheet(name));
    }

    struct Case {
        const wchar_t* section;
        CMN_VERSION_INFO from, to, reached;
        std::vector<std::string> steps;
    };
    // FRAME_PROPERTIES and IMAGE_ANNOTATION have no sheet from 1.1 straight to 2.1 and go by way
    // of 1.2; starting at 1.2 or stopping there runs one sheet. LUT gets to 2.2 through 2.1, its
    // second step known only from the file in the folder.
    const Case cases[] = {
        {L"FRAME_PROPERTIES", V(1, 1), V(2, 1), V(2, 1, 0, 0),
         {"FRAME_PROPERTIES_s1_1_0_0_d1_2_0_0.xsl", "FRAME_PROPERTIES_s1_2_0_0_d2_1_0_0.xsl"}},
        {L"FRAME_PROPERTIES", V(1, 2), V(2, 1), V(2, 1, 0, 0), {"FRAME_PROPERTIES_s1_2_0_0_d2_1_0_0.xsl"}},
        {L"IMAGE_ANNOTATION", V(1, 1), V(2, 1), V(2, 1, 0, 0),
         {"IMAGE_ANNOTATION_s1_1_0_0_d1_2_0_0.xsl", "IMAGE_ANNOTATION_s1_2_0_0_d2_1_0_0.xsl"}},
        {L"IMAGE_ANNOTATION", V(1, 1), V(1, 2), V(1, 2, 0, 0), {"IMAGE_ANNOTATION_s1_1_0_0_d1_2_0_0.xsl"}},
        {L"CHANNEL", V(1, 1), V(2, 1), V(2, 1, 0, 0), {"CHANNEL_s1_1_0_0_d2_1_0_0.xsl"}},
        {L"EVENT_LIST", V(1, 1), V(2, 1), V(2, 1, 0, 0), {"EVENT_LIST_s1_1_0_0_d2_1_0_0.xsl"}},
        {L"FILE_INFORMATION", V(1, 1), V(2, 1), V(2, 1, 0, 0), {"FILE_INFORMATION_s1_1_0_0_d2_1_0_0.xsl"}},
        {L"IMAGE_DEFINITION", V(1, 1), V(2, 1), V(2, 1, 0, 0), {"IMAGE_DEFINITION_s1_1_0_0_d2_1_0_0.xsl"}},
        {L"IMAGE_OVERLAY_ITEM", V(1, 1), V(2, 1), V(2, 1, 0, 0), {"IMAGE_OVERLAY_ITEM_s1_1_0_0_d2_1_0_0.xsl"}},
        {L"LUT", V(1, 1), V(2, 2), V(2, 2, 0, 0), {"LUT_s1_1_0_0_d2_1_0_0.xsl", "LUT_s2_1_0_0_d2_2_0_0.xsl"}},
    };
    for (const Case& c : cases) {
        const Outcome outcome = Convert(L"XML", c.section, "<root/>", c.from, c.to);
        SCOPED_TRACE(outcome.output);
        ASSERT_EQ(outcome.result, CVT_RESULT_SUCCESS);
        EXPECT_EQ(outcome.reached, c.reached);
        // For LUT this builds <root>, the step for 1.1 to 2.1, then the step for 2.1 to 2.2. Since
        // </root> must follow at once, an additional or swapped step fails the search.
        std::string expected = "<root>";
        for (const std::string& step : c.steps) expected += "<step>" + step + "</step>";
        EXPECT_NE(outcome.output.find(expected + "</root>"), std::string::npos);
    }
}

TEST_F(XmlConversion, ImagePropertiesStepReadsTheExtraInputs)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    const fs::path sheets = ConfigureSheetFolder();
    // The parameters take their defaults from the extension functions, so the result shows what
    // the converter passed on from the extra inputs. The text node after the root adds a line feed
    // that must be gone from the output.
    vordal::test::WriteFile(sheets / "IMAGE_PROPERTIES_s1_4_0_0_d2_1_0_0.xsl", R"XSL(<?xml version="1.0"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
                xmlns:external="http://www.vordal.org/xslt/extension" exclude-result-prefixes="external">
  <xsl:param name="Total_Frame" select="external:GetTotalFrames()"/>
  <xsl:param name="file_name" select="external:GetFileName()"/>
  <xsl:template match="/">
    <result frames="{$Total_Frame}" file="{$file_name}"/>
    <xsl:text>&#10;</xsl:text>
  </xsl:template>
</xsl:stylesheet>
)XSL");
    tagTotalNumOfFrames frames;
    frames.totalFrames = 12;
    tagFramePropertyInfo frameFile;
    frameFile.filePath = "/tmp/VORDA_frame.xml";
    tagTotalNumOfFrames ignored;
    ignored.totalFrames = 99;
    // A later entry of the same name overwrites an earlier one; null data is skipped.
    CVT_EXTRA_INPUT extra[] = {{L"IMAGE_PROPERTIES", &ignored},
                               {L"FRAME_PROPERTIES", &frameFile},
                               {L"IMAGE_PROPERTIES", &frames},
                               {L"FRAME_PROPERTIES", nullptr}};

    uint64_t size = 0;
    std::string text;
    ASSERT_EQ(ConvertOnce(L"IMAGE_PROPERTIES", "<p/>", V(1, 4, 0, 0), V(2, 1, 0, 0), size, text, extra, 4),
              CVT_RESULT_SUCCESS);
    EXPECT_NE(text.find(R"(<result frames="12" file="/tmp/VORDA_frame.xml"/>)"), std::string::npos) << text;
    EXPECT_EQ(text.back(), '>') << "the line feed after the root is not part of the output";
    EXPECT_EQ(size, text.size());

    // The array is still passed, but with a count of 0. The values fall back to 0 and an empty
    // name, so nothing of the previous call is left over.
    ASSERT_EQ(ConvertOnce(L"IMAGE_PROPERTIES", "<p/>", V(1, 4, 0, 0), V(2, 1, 0, 0), size, text, extra, 0),
              CVT_RESULT_SUCCESS);
    EXPECT_NE(text.find(R"(<result frames="0" file=""/>)"), std::string::npos) << text;
}

// Packs two documents the way the reference-image converter reads them: a 32-bit length in the
// machine's byte order, then that many bytes without a terminator, channel first. "<channel/>" has
// 10 bytes and "<definition/>" 13, so the envelope takes 4 + 10 + 4 + 13 = 31.
std::string Envelope(const std::string& channel, const std::string& imageDefinition)
{
    std::string bytes;
    for (const std::string* document : {&channel, &imageDefinition}) {
        const int32_t length = static_cast<int32_t>(document->size());
        bytes.append(reinterpret_cast<const char*>(&length), sizeof length);
        bytes += *document;
    }
    return bytes;
}

TEST_F(XmlConversion, ReferenceImageEnvelopeIsRebuiltWithTheNewLengths)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    const fs::path sheets = ConfigureSheetFolder();
    // The step texts differ in length, so both documents grow by different amounts and a stale or
    // swapped length would not match.
    vordal::test::WriteFile(sheets / "CHANNEL_s1_1_0_0_d2_1_0_0.xsl", vordal::test::StepMarkingStylesheet("C"));
    vordal::test::WriteFile(sheets / "IMAGE_DEFINITION_s1_1_0_0_d2_1_0_0.xsl",
                            vordal::test::StepMarkingStylesheet("IMAGE DEFINITION"));
    const std::string input = Envelope("<channel/>", "<definition/>");

    // Each document converted on its own: what the envelope must hold.
    uint64_t size = 0;
    std::string channel, definition;
    ASSERT_EQ(ConvertOnce(L"CHANNEL", "<channel/>", V(1, 1, 0, 0), V(2, 1, 0, 0), size, channel), CVT_RESULT_SUCCESS);
    ASSERT_EQ(ConvertOnce(L"IMAGE_DEFINITION", "<definition/>", V(1, 1, 0, 0), V(2, 1, 0, 0), size, definition),
              CVT_RESULT_SUCCESS);
    ASSERT_NE(channel.find("<step>C</step>"), std::string::npos) << channel;
    ASSERT_NE(definition.find("<step>IMAGE DEFINITION</step>"), std::string::npos) << definition;

    const Outcome outcome = Convert(L"REFERENCE_IMAGE_INFORMATION", L"REFERENCE_IMAGE_INFORMATION", input, V(1, 1),
                                    V(2, 1));
    ASSERT_EQ(outcome.result, CVT_RESULT_SUCCESS);
    // The envelope reports the product part as 2.1, unlike the XML sections, which end at 2.1.0.0.
    EXPECT_EQ(outcome.reached, V(2, 1, 2, 1));
    // The expected envelope is packed from the separate conversions, so the lengths must be those
    // of the new documents, not of the input.
    EXPECT_EQ(outcome.output, Envelope(channel, definition));
}

TEST_F(XmlConversion, ReferenceImageEnvelopeWithoutStylesheetsOrWithBadLengths)
{
    const std::string input = Envelope("<channel/>", "<definition/>");
    // No stylesheet starts at 1.3: both documents come back unchanged.
    const Outcome unchanged = Convert(L"REFERENCE_IMAGE_INFORMATION", L"REFERENCE_IMAGE_INFORMATION", input, V(1, 3),
                                      V(2, 1));
    ASSERT_EQ(unchanged.result, CVT_RESULT_SUCCESS);
    EXPECT_EQ(unchanged.output, input);

    const CMN_VERSION_INFO from = V(1, 3), to = V(2, 1);
    // An arbitrary start value that shows whether a call wrote the size.
    uint64_t size = 7;
    const auto call = [&](const wchar_t* name, const std::string& data) {
        return CVT_REFC_Convert(name, reinterpret_cast<const unsigned char*>(data.data()), data.size(), &from, &to,
                                nullptr, 0, nullptr, 0, &size, nullptr, nullptr);
    };
    EXPECT_EQ(call(L"CHANNEL", input), CVT_RESULT_SUCCESS);
    EXPECT_EQ(size, 7u) << "another data name is left alone";

    std::string tooLong = input;
    // Overwrites the low byte of the first length on a little-endian machine: 10 becomes 31, more
    // than the 27 bytes that follow the field.
    tooLong[0] = static_cast<char>(input.size());
    // The other inputs cut the second document one byte short of its length, end within the first
    // length field, or hold nothing at all. Each is refused as a whole.
    for (const std::string& bad : {tooLong, input.substr(0, input.size() - 1), input.substr(0, 3), std::string()}) {
        EXPECT_EQ(call(L"REFERENCE_IMAGE_INFORMATION", bad), CVT_RESULT_INVALID_PARAM);
    }
}

}  // namespace
