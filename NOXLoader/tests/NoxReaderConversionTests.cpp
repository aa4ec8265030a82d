// Older units delivered at the current versions: the header through the
// "NOX" converter, XML sections, LUT items and reference-image items
// through conversion stylesheets, image properties with the set's frame
// count and first frame properties. The stylesheets are the tests' own,
// installed in a folder named by XMLDataConverter.ini beside a private copy
// of this program.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "DataConverter/DataConverter.h"
#include "DataConverter/tests/ConverterFixtures.h"
#include "tests/support/PrivateInstall.h"
#include "NOXLoader/NOXLoader.h"
#include "NOXLoader/NoxTempFiles.h"
#include "NOXLoader/tests/NoxReaderTestSupport.h"
#include "PlatformAbstractionLayer/PAL_Resource.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NoxGenerator.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
namespace nox = vordal::nox;
using namespace vordal::test;

namespace {

// Version 1.1 with both product numbers at -1, which the loader's messages print as 1.1.-1.-1. It
// is the starting version of the conversions that run through the installed stylesheets.
constexpr CMN_VERSION_INFO kVersion11 = {{1, 1}, {-1, -1}};
constexpr char kSheetFolder[] = "sheets";

// Copies the document and adds the set's frame count, the name of the
// frame-properties file and that file's content.
constexpr char kImagePropertiesSheet[] = R"XSL(<?xml version="1.0" encoding="UTF-8"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
                xmlns:external="http://www.vordal.org/xslt/extension" exclude-result-prefixes="external">
  <xsl:output method="xml" encoding="UTF-8"/>
  <xsl:template match="/*">
    <xsl:copy>
      <xsl:copy-of select="@*|node()"/>
      <frames><xsl:value-of select="external:GetTotalFrames()"/></frames>
      <file><xsl:value-of select="external:GetFileName()"/></file>
    </xsl:copy>
  </xsl:template>
</xsl:stylesheet>
)XSL";

// Not a stylesheet: its transformation fails.
constexpr char kBrokenSheet[] = "<xsl:stylesheet";

// Wraps content in one element. The content is not escaped, so callers can pass nested markup, as
// in Xml("fileInformation", "<id>F</id>").
std::string Xml(const std::string& root, const std::string& content = "")
{
    return "<" + root + ">" + content + "</" + root + ">";
}

// The code and versions given here describe the section to the generator. A header-less block
// stores none of them, so the reader has to infer them from the section's position and the unit's
// version.
NoxSection Headerless(int32_t code, std::string body) { return {code, std::move(body), kVersion11, kVersion11}; }

// A unit of a 1.1 set: header-less sections in the fixed order, one frame.
NoxUnitSpec OlderUnit(int frames, bool withReference)
{
    // One key for each frame, all pointing at block 1. The number of keys is what the frame count
    // of the image properties is summed from.
    std::vector<std::pair<std::string, int32_t>> locations;
    for (int f = 0; f < frames; ++f) {
        locations.emplace_back("T" + std::to_string(f), 1);
    }
    std::vector<NoxSection> sections = {
        Headerless(1, nox::XmlBody(Xml("fileInformation", "<id>F</id>"))),
        Headerless(2, nox::XmlBody(Xml("imageProperties", "<size>7</size>"))),
        Headerless(3, nox::XmlBody(Xml("annotations"))),
        Headerless(4, nox::XmlBody(Xml("overlays"))),
        Headerless(5, nox::LutListBody({{"ch1", Xml("lut", "1")}, {"ch2", Xml("lut", "2")}})),
        Headerless(6, nox::NameValueListBody(locations)),
    };
    // The reference section has code 10, and without headers it is found by its position. The
    // sections that precede it in the fixed order (7, 9, 8, 12, 13) must therefore be present,
    // even with empty lists. This brings the unit from 6 to 12 sections.
    if (withReference) {
        sections.push_back(Headerless(7, nox::NameValueListBody({})));
        sections.push_back(Headerless(9, nox::UnitRangeListBody({})));
        sections.push_back(Headerless(8, nox::NameValueListBody({})));
        sections.push_back(Headerless(12, nox::NameValueListBody({})));
        sections.push_back(Headerless(13, nox::NameValueListBody({})));
        sections.push_back(Headerless(10, nox::ReferenceListBody({{"LSM", {{Xml("channel"), Xml("definition")}}}})));
    }
    NoxUnitSpec spec;
    spec.version = kVersion11;
    // The metainfo stands at block 0 and again at block 4, with the frame properties at block 1,
    // where the tests fetch them by number.
    spec.blocks = {MetainfoBlock(sections, nox::SectionHeaderForm::kNone),
                   FramePropertiesBlock(Xml("frameProperties", "<z>4</z>"), nox::SectionHeaderForm::kNone),
                   ImageDataBlock("pixels"), ThumbnailBlock(std::string(8, 'b')),
                   MetainfoBlock(sections, nox::SectionHeaderForm::kNone)};
    return spec;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The text of an XML body (int32 length + text), checking the length.
std::string TextOf(const std::string& body)
{
    EXPECT_GE(body.size(), 4u);
    // EXPECT_GE records a failure but goes on, so a body shorter than its length field has to be
    // left here, before the length is read and substr(4) throws.
    if (body.size() < 4) return {};
    EXPECT_EQ(nox::GetLE<int32_t>(reinterpret_cast<const uint8_t*>(body.data())), static_cast<int32_t>(body.size() - 4));
    return body.substr(4);
}

class NoxConversion : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitResources();
        // If the converter does not start, the fatal failure skips the test body, but TearDown
        // still runs.
        ASSERT_EQ(CVT_Initialize(), CVT_RESULT_SUCCESS);
    }
    void TearDown() override { CVT_Terminate(); }

    // Writes the configuration and the stylesheets into the install folder, so it must run after
    // VORDAL_RUN_IN_PRIVATE_INSTALL. A sheet's file name gives the section, the source version
    // after s and the target version after d; s1_1_0_0_d2_1_0_0 leads from 1.1 to 2.1. The marking
    // sheets add a step element with their name, which shows in the result which ones ran. The
    // folder is returned so that a test can overwrite a sheet.
    static fs::path InstallSheets()
    {
        const fs::path folder = InstallFolder() / kSheetFolder;
        fs::create_directories(folder);
        WriteIni(InstallFolder() / "XMLDataConverter.ini", std::string("[Stylesheets]\nfolder=") + kSheetFolder + "\n");
        WriteFile(folder / "FILE_INFORMATION_s1_1_0_0_d2_1_0_0.xsl", StepMarkingStylesheet("fileinfo"));
        WriteFile(folder / "LUT_s1_1_0_0_d2_1_0_0.xsl", StepMarkingStylesheet("lut"));
        WriteFile(folder / "CHANNEL_s1_1_0_0_d2_1_0_0.xsl", StepMarkingStylesheet("channel"));
        WriteFile(folder / "IMAGE_DEFINITION_s1_1_0_0_d2_1_0_0.xsl", StepMarkingStylesheet("definition"));
        // Frame properties need two steps, 1.1 to 1.2 and 1.2 to 2.1, so they cover the chaining
        // of stylesheets. Breaking the second one leaves the result at 1.2.
        WriteFile(folder / "FRAME_PROPERTIES_s1_1_0_0_d1_2_0_0.xsl", StepMarkingStylesheet("fp12"));
        WriteFile(folder / "FRAME_PROPERTIES_s1_2_0_0_d2_1_0_0.xsl", StepMarkingStylesheet("fp21"));
        WriteFile(folder / "IMAGE_PROPERTIES_s1_1_0_0_d2_1_0_0.xsl", kImagePropertiesSheet);
        return folder;
    }

    // Returns an owning handle. A failed lookup is recorded without stopping the test, so the
    // handle may then be empty.
    static NoxSectionHandle SectionOf(tagNOXL_BLOCK* block, NOXL_SectionType type)
    {
        tagNOXL_SECTION* raw = nullptr;
        EXPECT_EQ(NOXL_GetSection(block, type, &raw), NOXL_RESULT_SUCCESS);
        return NoxSectionHandle(raw);
    }

    TempDir dir_;
};

TEST_F(NoxConversion, OlderUnitIsDeliveredAtTheCurrentVersions)
{
    // Has to come before InstallSheets, so that the configuration and the sheets land beside the
    // private copy of the program.
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    const fs::path sheets = InstallSheets();
    // The environment variable below uses this folder's path, so the folder has to be declared
    // first and thereby outlive it. Being fresh, it also lets the test check that no temporary
    // file stays behind.
    const TempDir temp;
    const ScopedEnv tmpdir("TMPDIR", temp.path().c_str());
    const fs::path main = dir_ / "old.nox";
    WriteSet(main, {OlderUnit(2, true), OlderUnit(1, false)}, true);

    const NoxFile file = OpenNoxOrFail(main);
    ASSERT_TRUE(file);
    NOXL_HEADER_INFO header{};
    ASSERT_EQ(NOXL_GetHeaderInfo(file.get(), &header), NOXL_RESULT_SUCCESS);
    EXPECT_STREQ(header.creatorTag, "BRISCA");
    // The header is converted, but the file version still reports what the unit was stored with.
    EXPECT_EQ(header.fileVersion.base.unMajor, 1);
    EXPECT_EQ(header.fileVersion.product.unMajor, -1);
    tagNOXL_BLOCK* meta = nullptr;
    ASSERT_EQ(NOXL_GetImageSetMetaInfoBlock(file.get(), 0, &meta), NOXL_RESULT_SUCCESS);
    NOXL_Result result = NOXL_RESULT_SUCCESS;
    CMN_VERSION_INFO version{};

    // File information: converted once, on the size query; the read hands
    // out the kept text even after the stylesheet changed.
    {
        const NoxSectionHandle section = SectionOf(meta, NOXL_SECTION_FILE_INFORMATION);
        uint64_t size = 0;
        // The size query already runs the conversion, as the length of the converted text cannot
        // be known without it.
        ASSERT_EQ(NOXL_GetSectionBody(section.get(), nullptr, 0, &size, &version), NOXL_RESULT_SUCCESS);
        EXPECT_EQ(version.base.unMajor, 2);
        EXPECT_EQ(version.base.unMinor, 1);
        // Replaces the stylesheet between the size query and the read. A second conversion would
        // bring in the other step name and perhaps another length than the buffer was made for.
        WriteFile(sheets / "FILE_INFORMATION_s1_1_0_0_d2_1_0_0.xsl", StepMarkingStylesheet("changed"));
        std::string body(size, '\0');
        uint64_t read = 0;
        ASSERT_EQ(NOXL_GetSectionBody(section.get(), body.data(), size, &read, &version), NOXL_RESULT_SUCCESS);
        EXPECT_EQ(read, size);
        const std::string text = TextOf(body);
        // The marker follows the original content, so the step ran on the stored text and kept it.
        EXPECT_TRUE(Contains(text, "<id>F</id><step>fileinfo</step>")) << text;
        // The text ends with the closing tag: no line break or terminating zero is counted in the
        // length.
        EXPECT_EQ(text.back(), '>');
        uint64_t again = 0;
        ASSERT_EQ(NOXL_GetSectionBody(section.get(), nullptr, 0, &again, nullptr), NOXL_RESULT_SUCCESS);
        EXPECT_EQ(again, size);
        // A new handle converts anew.
        const NoxSectionHandle fresh = SectionOf(meta, NOXL_SECTION_FILE_INFORMATION);
        EXPECT_TRUE(Contains(ReadSectionBody(fresh.get(), result), "<step>changed</step>"));
    }
    // LUT items, each converted with its framing rebuilt.
    {
        const NoxSectionHandle section = SectionOf(meta, NOXL_SECTION_LUT);
        const std::string body = ReadSectionBody(section.get(), result, &version);
        ASSERT_EQ(result, NOXL_RESULT_SUCCESS);
        const auto* bytes = reinterpret_cast<const uint8_t*>(body.data());
        // The body starts with the number of items. Each item is then an id length, the id, a text
        // length and the text, with 4-byte lengths. The text lengths must be those of the
        // converted documents, which are longer than the stored ones.
        ASSERT_EQ(nox::GetLE<int32_t>(bytes), 2);
        size_t at = 4;
        for (const char* id : {"ch1", "ch2"}) {
            ASSERT_EQ(nox::GetLE<int32_t>(bytes + at), 3);
            EXPECT_EQ(body.substr(at + 4, 3), id);
            // Passes the 4-byte id length and the 3 characters of the id.
            at += 7;
            const auto length = static_cast<size_t>(nox::GetLE<int32_t>(bytes + at));
            ASSERT_LE(at + 4 + length, body.size());
            EXPECT_TRUE(Contains(body.substr(at + 4, length), "<step>lut</step>"));
            at += 4 + length;
        }
        // Ending exactly at the body's size shows that the lengths add up and nothing trails the
        // last item.
        EXPECT_EQ(at, body.size());
    }
    // Reference images: both documents of the item converted, group kept.
    {
        const NoxSectionHandle section = SectionOf(meta, NOXL_SECTION_REFERENCE_IMAGE_INFORMATION);
        const std::string body = ReadSectionBody(section.get(), result);
        ASSERT_EQ(result, NOXL_RESULT_SUCCESS);
        // Skips the 4-byte count and compares the group name with its length in front: 4 + 3 = 7
        // bytes. The string needs its explicit size because it contains zeros, at which a plain
        // literal would end.
        EXPECT_EQ(body.substr(4, 7), std::string("\x03\0\0\0LSM", 7));
        EXPECT_TRUE(Contains(body, "<step>channel</step>")) << body;
        EXPECT_TRUE(Contains(body, "<step>definition</step>")) << body;
    }
    // Image properties: the frames of both units and the first frame's
    // properties (converted through both frame-properties steps) in a
    // temporary file that is gone afterwards.
    {
        const NoxSectionHandle section = SectionOf(meta, NOXL_SECTION_IMAGE_PROPERTIES);
        const std::string text = TextOf(ReadSectionBody(section.get(), result, &version));
        ASSERT_EQ(result, NOXL_RESULT_SUCCESS);
        // The first unit lists 2 frames and the second 1, so 3 shows that the count covers the
        // whole set and not just the unit being read.
        EXPECT_TRUE(Contains(text, "<size>7</size><frames>3</frames>")) << text;
        const std::string tempFolder = (temp.path() / (".vordal-" + std::to_string(geteuid()))).string();
        // The stylesheet was handed a file inside the user's own folder below TMPDIR. The rest of
        // the name varies, so just its beginning and its extension are compared.
        EXPECT_TRUE(Contains(text, "<file>" + tempFolder + "/VORDA_")) << text;
        EXPECT_TRUE(Contains(text, ".xml</file>")) << text;
        EXPECT_TRUE(fs::is_empty(tempFolder));
    }
    // The rebuilt metainfo body holds every section at 2.1.
    {
        NOXL_Result bodyResult = NOXL_RESULT_SUCCESS;
        const std::string body = ReadBlockBody(meta, bodyResult);
        ASSERT_EQ(bodyResult, NOXL_RESULT_SUCCESS);
        // The first section header starts 8 bytes into the rebuilt body.
        size_t at = 8;
        int sections = 0;
        while (at < body.size()) {
            const auto* header = reinterpret_cast<const uint8_t*>(body.data()) + at;
            // The version follows the code in each section header. It must be 2.1 here even for
            // sections that InstallSheets has no sheet for, such as the annotations.
            EXPECT_EQ(nox::GetLE<int32_t>(header + 4), 2) << sections;
            EXPECT_EQ(nox::GetLE<int32_t>(header + 8), 1) << sections;
            ASSERT_LE(at + 40, body.size());
            const int32_t code = nox::GetLE<int32_t>(header);
            uint64_t size = 0;
            // The reader's section types are one below the stored codes, so code 5 is asked for as
            // type 4.
            const NoxSectionHandle section = SectionOf(meta, static_cast<NOXL_SectionType>(code - 1));
            ASSERT_EQ(NOXL_GetSectionBody(section.get(), nullptr, 0, &size, nullptr), NOXL_RESULT_SUCCESS);
            // Moves on by the 36-byte full header and the size the section reports for itself. The
            // walk ends exactly at the end of the body just if the block and its single sections
            // agree on their sizes.
            at += 36 + size;
            ++sections;
        }
        EXPECT_EQ(at, body.size());
        // The six sections OlderUnit starts with and the six added with the reference.
        EXPECT_EQ(sections, 12);
    }
}

TEST_F(NoxConversion, FramePropertiesStoppedShortAreDeliveredWithAWarning)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    const fs::path sheets = InstallSheets();
    // Overwrites the second step after InstallSheets has written a working one. The first step
    // then succeeds and the chain breaks at 1.2.
    WriteFile(sheets / "FRAME_PROPERTIES_s1_2_0_0_d2_1_0_0.xsl", kBrokenSheet);
    const fs::path main = dir_ / "old.nox";
    WriteRawUnit(main, OlderUnit(1, false));
    const NoxFile file = OpenNoxOrFail(main);
    tagNOXL_BLOCK* raw = nullptr;
    ASSERT_EQ(NOXL_GetBlock(file.get(), 0, 1, &raw), NOXL_RESULT_SUCCESS);
    const NoxBlockHandle frame(raw);
    const NoxSectionHandle section = SectionOf(frame.get(), NOXL_SECTION_FRAME_PROPERTIES);
    // Capturing starts before the body is read, because the conversion and its warning happen
    // during the read and not when the section is fetched.
    const LogCapture log;
    NOXL_Result result = NOXL_RESULT_SUCCESS;
    CMN_VERSION_INFO version{};
    const std::string text = TextOf(ReadSectionBody(section.get(), result, &version));
    EXPECT_EQ(result, NOXL_RESULT_SUCCESS);
    // The result of the last good step is delivered, and the call still succeeds. A caller can
    // tell from the returned version, 1.2 instead of 2.1, and from the log.
    EXPECT_TRUE(Contains(text, "<z>4</z><step>fp12</step>")) << text;
    EXPECT_FALSE(Contains(text, "fp21"));
    EXPECT_EQ(version.base.unMinor, 2);
    EXPECT_TRUE(log.Contains(L"Conversion of section 'FRAME_PROPERTIES' from 1.1.-1.-1 stopped at 1.2.0.0 short of "
                             L"2.1.1.1"));
}

TEST_F(NoxConversion, SectionWithoutStepsIsDeliveredUnchangedWithAWarning)
{
    // A section at 1.3 in the short header form, which stores no product version; the warning
    // below therefore shows it as -1.-1. This test installs no stylesheets, so there is no first
    // step to take.
    NoxSection info{1, nox::XmlBody(Xml("fileInformation")), {{1, 3}, {-1, -1}}, {}};
    NoxUnitSpec spec;
    spec.version = {{1, 3}, {-1, -1}};
    spec.blocks = {MetainfoBlock({info}, nox::SectionHeaderForm::kShort), ThumbnailBlock(std::string(8, 'b'))};
    const fs::path main = dir_ / "old.nox";
    WriteRawUnit(main, spec);
    const NoxFile file = OpenNoxOrFail(main);
    tagNOXL_BLOCK* meta = nullptr;
    ASSERT_EQ(NOXL_GetImageSetMetaInfoBlock(file.get(), 0, &meta), NOXL_RESULT_SUCCESS);
    const NoxSectionHandle section = SectionOf(meta, NOXL_SECTION_FILE_INFORMATION);
    const LogCapture log;
    NOXL_Result result = NOXL_RESULT_SUCCESS;
    // The body has to come back byte for byte, length field included.
    EXPECT_EQ(ReadSectionBody(section.get(), result), info.body);
    EXPECT_EQ(result, NOXL_RESULT_SUCCESS);
    // No step was taken, so the version it stopped at is the one it started from.
    EXPECT_TRUE(log.Contains(L"Conversion of section 'FILE_INFORMATION' from 1.3.-1.-1 stopped at 1.3.-1.-1 short "
                             L"of 2.1.1.1"));
}

TEST_F(NoxConversion, StylesheetFolderOfTheConfiguration)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    // Without a configuration file the path is empty and nothing is thrown.
    EXPECT_EQ(NOXL_GetXSLTDirectoryPath(), L"");
    // A relative folder is resolved against the install folder. The entry with an empty value does
    // not count as a second folder.
    WriteIni(InstallFolder() / "XMLDataConverter.ini", "[Stylesheets]\nfolder=sheets\nempty=\n");
    EXPECT_EQ(NOXL_GetXSLTDirectoryPath(), (InstallFolder() / "sheets").wstring());
    // An absolute folder is returned as it stands, without the install folder in front.
    WriteIni(InstallFolder() / "XMLDataConverter.ini", "[Stylesheets]\nfolder=/abs/sheets\n");
    EXPECT_EQ(NOXL_GetXSLTDirectoryPath(), L"/abs/sheets");
    // The entry names do not matter, but two folders are ambiguous and make the call throw.
    WriteIni(InstallFolder() / "XMLDataConverter.ini", "[Stylesheets]\nfirst=a\nsecond=b\n");
    try {
        // The loader throws a plain character pointer, so the handler has to catch const char*;
        // one for std::exception would miss it. Without a throw, the next statement records the
        // failure.
        NOXL_GetXSLTDirectoryPath();
        ADD_FAILURE() << "two folders were accepted";
    } catch (const char* message) {
        // The message is compared as fixed text, number included, so changing it in the loader
        // means changing it here too.
        EXPECT_STREQ(message, "Assertion failed: file NOXLoader, line 2760");
    }
}

}  // namespace
