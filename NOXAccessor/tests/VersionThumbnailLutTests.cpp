// File version, thumbnail and LUT tables of opened files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "NOXAccessor/Areas/LutTables.h"
#include "NOXAccessor/Files/VersionAndThumbnail.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXAccessor/tests/AccessorTestSupport.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"
#include "NOXLoader/NoxFormat.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NoxGenerator.h"
#include "tests/support/NoxImageSetBuilder.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using vordal::test::LogCapture;
using vordal::test::OpenedReader;
using vordal::test::RegisteredArea;
using vordal::test::TempDir;
using vordal::test::Wide;

// Checks LUT lookup, file version and thumbnail access through the accessor's entry points, using
// units written to temporary folders or file records filled in by hand. For LUTs, table text
// becomes XML, the XML goes into a section of a written unit, and a reader over that unit is hung
// on a registered area for _AC_GetLut. Version and thumbnail calls take a registered
// tagFILE_HANDLE instead, so a record is registered before its first successful call and
// unregistered while it still exists. The LUT fixture keeps the accessor connected around each
// test body.
constexpr int32_t kLutCode = 5;           // section type 4 + 1
constexpr int32_t kReferenceLutCode = 11;  // section type 10 + 1

// One channel's LUT XML as files carry it, with the given table text.
std::string LutXml(const std::string& table)
{
    CNOXXmlGenerator generator;
    // The table is stored and generated under the same name, "CH", whatever channel it is for. The
    // id a test later asks for, such as CH1, is given to the list entry instead.
    generator.GetLut("CH").data = table;
    std::string xml;
    generator.Generate(NOXL_SECTION_LUT, "", "CH", "", xml);
    return xml;
}

std::string Repeated(const std::string& entry, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) text += entry;
    return text;
}

// A registered file record over a reader, for the file entry points.
class RegisteredFile {
public:
    // The reader is borrowed: the destructor only unregisters the record, so whoever opened the
    // reader must close it, and only after this object is gone.
    explicit RegisteredFile(tagNOX_FILE_INFO* reader)
    {
        file_.nfile_kind = NOX_FILE_KIND_NOX;
        file_.ngroup_count = 1;
        file_.pfile_info = reader;
        RegisterFileHandle(&file_);
    }
    ~RegisteredFile() { UnregisterFileHandle(&file_); }
    // Registration goes by the address of file_. A copy would hold a record that was never
    // registered, and its destructor would try to unregister it.
    RegisteredFile(const RegisteredFile&) = delete;
    RegisteredFile& operator=(const RegisteredFile&) = delete;

    tagFILE_HANDLE* get() { return &file_; }

private:
    tagFILE_HANDLE file_;
};

// LUT sections are read through the converters, which run while the
// accessor is connected.
class NoxLut : public ::testing::Test {
protected:
    // A failed connect is fatal, so the test body is skipped; TearDown still runs.
    void SetUp() override { ASSERT_EQ(_AC_Connect(), AC_RESULT_SUCCESS); }
    void TearDown() override { EXPECT_EQ(_AC_Disconnect(), AC_RESULT_SUCCESS); }
};

// A unit whose LUT sections hold the given entries.
fs::path WriteLutUnit(const fs::path& path, const std::vector<std::pair<std::string, std::string>>& main,
                      const std::vector<std::pair<std::string, std::string>>& reference)
{
    vordal::test::NoxImageSet set = vordal::test::SmallImageSet(1);
    // Drops any main LUT section the small set already has, so the unit holds only the entries
    // passed in.
    set.sections.erase(std::remove_if(set.sections.begin(), set.sections.end(),
                                      [](const vordal::test::NoxSection& s) { return s.fileCode == kLutCode; }),
                       set.sections.end());
    const auto lutList = [](const std::vector<std::pair<std::string, std::string>>& entries) {
        std::vector<std::pair<std::string, std::string>> xml;
        for (const auto& [id, table] : entries) xml.emplace_back(id, LutXml(table));
        return vordal::nox::LutListBody(xml);
    };
    // An empty list writes no section at all rather than an empty one. The tests depend on this to
    // get AC_RESULT_NO_SECTION instead of AC_RESULT_NO_LUT.
    if (!main.empty()) set.sections.push_back({kLutCode, lutList(main)});
    if (!reference.empty()) set.sections.push_back({kReferenceLutCode, lutList(reference)});
    vordal::test::NoxUnitSpec unit;
    unit.blocks = vordal::test::ImageSetBlocks(set);
    vordal::test::WriteSet(path, {unit});
    return path;
}

TEST_F(NoxLut, TablesOfAChannel)
{
    TempDir dir;
    // A table entry is eight hex digits: two each for red, green and blue, then two that reach no
    // colour buffer. "01020300" repeated 256 times therefore gives 256 entries of 1, 2, 3.
    const fs::path path = WriteLutUnit(dir / "lut.nox",
                                       {{"CH1", Repeated("01020300", 256)},
                                        {"LOW", "ff800000"},
                                        {"UP", "FF800000"},
                                        {"SPACE", " "},
                                        {"BAD", "zz800000"},
                                        {"CH2", "00000000"}},
                                       {{"CH1", "0a0b0c00"}});
    OpenedReader reader(path);
    ASSERT_EQ(reader.result(), NOXL_RESULT_SUCCESS);
    RegisteredArea area;
    area->pfile_info = reader.get();

    // The -1 fill lies outside the byte range, so an untouched buffer can be told from a written
    // one.
    std::vector<int> red(256, -1), green(256, -1), blue(256, -1);
    int count = 0;
    EXPECT_EQ(_AC_GetLut(area.get(), L"CH1", nullptr, nullptr, nullptr, 0, &count), AC_RESULT_SUCCESS);
    EXPECT_EQ(count, 256);
    count = 0;
    // Leaving out one colour buffer still makes this a count query: red is passed here with enough
    // room, yet still holds -1 at the check further down.
    EXPECT_EQ(_AC_GetLut(area.get(), L"CH1", red.data(), nullptr, blue.data(), 256, &count), AC_RESULT_SUCCESS);
    EXPECT_EQ(count, 256);
    {
        LogCapture log;
        // One entry too few for 256: the call refuses, still reports the needed count and writes
        // no partial table.
        EXPECT_EQ(_AC_GetLut(area.get(), L"CH1", red.data(), green.data(), blue.data(), 255, &count),
                  AC_RESULT_INSUFFICIENT_BUFFER);
        EXPECT_TRUE(log.Contains(L"BUFFER SIZE IS INSUFFICIENT"));
        EXPECT_EQ(count, 256);
        EXPECT_EQ(red[0], -1);
    }
    EXPECT_EQ(_AC_GetLut(area.get(), L"CH1", red.data(), green.data(), blue.data(), 256, &count), AC_RESULT_SUCCESS);
    // The last index shows that the whole table was copied, not just its start.
    EXPECT_EQ(red[255], 1);
    EXPECT_EQ(green[255], 2);
    EXPECT_EQ(blue[255], 3);

    // The two tables differ only in the case of their hex digits and must both read as 255, 128,
    // 0.
    for (const wchar_t* id : {L"LOW", L"UP"}) {
        EXPECT_EQ(_AC_GetLut(area.get(), id, red.data(), green.data(), blue.data(), 1, &count), AC_RESULT_SUCCESS);
        EXPECT_EQ(count, 1);
        EXPECT_EQ(red[0], 255) << id;
        EXPECT_EQ(green[0], 128) << id;
        EXPECT_EQ(blue[0], 0) << id;
    }
    // A blank table is valid and has zero entries, so a buffer size of 0 is enough.
    EXPECT_EQ(_AC_GetLut(area.get(), L"SPACE", red.data(), green.data(), blue.data(), 0, &count), AC_RESULT_SUCCESS);
    EXPECT_EQ(count, 0);
    // A damaged table is a damaged file, not a crash.
    EXPECT_EQ(_AC_GetLut(area.get(), L"BAD", red.data(), green.data(), blue.data(), 1, &count),
              AC_RESULT_FILE_CORRUPT);

    // The reference channel reads its own section and is kept apart.
    EXPECT_EQ(_AC_GetLut(area.get(), L"CH1_ref", red.data(), green.data(), blue.data(), 1, &count),
              AC_RESULT_SUCCESS);
    EXPECT_EQ(count, 1);
    // 0a, 0b and 0c are 10, 11 and 12. The main table of CH1 would give 1, 2, 3, so these values
    // prove which section was read.
    EXPECT_EQ(red[0], 10);
    EXPECT_EQ(green[0], 11);
    EXPECT_EQ(blue[0], 12);
    // The cache is keyed by the requested name, suffix included, which keeps the two CH1 tables
    // from replacing each other.
    EXPECT_EQ(area->map_lut_cache.count(L"CH1"), 1u);
    EXPECT_EQ(area->map_lut_cache.count(L"CH1_ref"), 1u);

    // What was read once is not read again.
    area->pfile_info = nullptr;
    EXPECT_EQ(_AC_GetLut(area.get(), L"CH1", red.data(), green.data(), blue.data(), 256, &count), AC_RESULT_SUCCESS);
    EXPECT_EQ(count, 256);
    // CH2 is in the file but was never asked for, so it is not cached and cannot be answered
    // without a reader.
    EXPECT_EQ(_AC_GetLut(area.get(), L"CH2", red.data(), green.data(), blue.data(), 1, &count), AC_RESULT_NO_SECTION);
}

TEST_F(NoxLut, MissingSectionEntryOrArgument)
{
    TempDir dir;
    const fs::path path = WriteLutUnit(dir / "lut.nox", {{"CH1", "00000000"}}, {});
    OpenedReader reader(path);
    ASSERT_EQ(reader.result(), NOXL_RESULT_SUCCESS);
    RegisteredArea area;
    area->pfile_info = reader.get();
    int count = 0;
    {
        LogCapture log;
        // The section exists but has no such entry, which is a different answer from the missing
        // reference section below.
        EXPECT_EQ(_AC_GetLut(area.get(), L"CH9", nullptr, nullptr, nullptr, 0, &count), AC_RESULT_NO_LUT);
        EXPECT_TRUE(log.Contains(L"NO LUT PRESENT"));
    }
    EXPECT_EQ(_AC_GetLut(area.get(), L"CH1_ref", nullptr, nullptr, nullptr, 0, &count), AC_RESULT_NO_SECTION);
    // A fresh capture, so the count of three covers just the refused calls that follow.
    LogCapture log;
    EXPECT_EQ(_AC_GetLut(area.get(), nullptr, nullptr, nullptr, nullptr, 0, &count), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(_AC_GetLut(area.get(), L"CH1", nullptr, nullptr, nullptr, 0, nullptr), AC_RESULT_INVALID_PARAM);
    // A reader is not a registered area, so it is refused like a null handle.
    EXPECT_EQ(_AC_GetLut(reader.get(), L"CH1", nullptr, nullptr, nullptr, 0, &count), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(log.Count(L"INVALID INPUT PARAMETER"), 3u);
    EXPECT_EQ(GetVORDAReturnCodeFromACC(AC_RESULT_NO_SECTION), 18);
    EXPECT_EQ(GetVORDAReturnCodeFromACC(AC_RESULT_NO_LUT), 8);
}

TEST(NoxLutText, UnparsableLutXmlIsADamagedFile)
{
    std::string text = "keep";
    // Four zero bytes precede XML whose two elements are never closed. The size is passed
    // explicitly because a zero byte would end a C string.
    const std::string xml = std::string(4, '\0') + "<lut:LUT><lut:data>";
    EXPECT_FALSE(ReadLutText(reinterpret_cast<const unsigned char*>(xml.data()), static_cast<int>(xml.size()), text));
    EXPECT_FALSE(ReadLutText(nullptr, 0, text));
}

TEST(NoxVersion, WriteHandleReportsTheWrittenVersion)
{
    tagFILE_HANDLE file;
    file.nfile_kind = NOX_FILE_KIND_NOX;
    file.nopen_mode = AC_OM_WRITE;
    // The path need not exist: for a write handle the version is answered without reading a file.
    file.strfile_path = L"/nonexistent/never.nox";
    RegisterFileHandle(&file);
    CMN_VERSION_INFO version{};
    EXPECT_EQ(_AC_GetFileVersion(&file, &version), AC_RESULT_SUCCESS);
    EXPECT_EQ(version.base.unMajor, 2);
    EXPECT_EQ(version.base.unMinor, 1);
    EXPECT_EQ(version.product.unMajor, 1);
    EXPECT_EQ(version.product.unMinor, 1);
    EXPECT_EQ(_AC_GetFileVersion(&file, nullptr), AC_RESULT_INVALID_PARAM);
    EXPECT_TRUE(UnregisterFileHandle(&file));
    // The same pointer with a valid output is now refused, so being registered is what made it
    // acceptable.
    EXPECT_EQ(_AC_GetFileVersion(&file, &version), AC_RESULT_INVALID_PARAM);

    NOXL_UNIT_HEADER_INFO info;
    // The non-zero fill makes sure the zeros checked below were written by the call and not there
    // by chance.
    std::memset(&info, 0x5a, sizeof info);
    GetHeaderVersionInfoForWriteMode(info);
    // Explicit lengths compare all nine bytes, the five letters and four zeros; a plain C string
    // comparison would stop at the first zero and miss leftover fill.
    EXPECT_EQ(std::string(info.headerInfo.creatorTag, sizeof info.headerInfo.creatorTag),
              std::string("VORDA\0\0\0\0", 9));
    EXPECT_EQ(info.indexOffset, 0u);
    EXPECT_EQ(info.unitSize, 0u);
    EXPECT_EQ(info.thumbnailOffset, 0u);
    EXPECT_EQ(info.headerInfo.fileVersion.product.unMinor, 1);
}

TEST(NoxThumbnail, HostThumbnailOfAWriteHandle)
{
    tagFILE_HANDLE file;
    file.nfile_kind = NOX_FILE_KIND_NOX;
    file.nopen_mode = AC_OM_WRITE;
    unsigned char bitmap[] = {'B', 'M', 1, 2, 3};
    // The record points at an array on the stack, so the pointer is cleared again before the
    // record is unregistered.
    file.pthumbnail = bitmap;
    file.nthumbnail_size = sizeof bitmap;
    RegisterFileHandle(&file);
    uint32_t size = 0;
    EXPECT_EQ(_AC_GetThumbnailData(&file, nullptr, 0, &size), AC_RESULT_SUCCESS);
    EXPECT_EQ(size, 5u);
    uint8_t copy[5] = {};
    // Four bytes cannot hold the five of the bitmap, so the call fails rather than cutting it
    // short.
    EXPECT_EQ(_AC_GetThumbnailData(&file, copy, 4, &size), AC_RESULT_INSUFFICIENT_BUFFER);
    EXPECT_EQ(_AC_GetThumbnailData(&file, copy, 5, &size), AC_RESULT_SUCCESS);
    EXPECT_EQ(std::string(copy, copy + 5), std::string(bitmap, bitmap + 5));
    LogCapture log;
    EXPECT_EQ(_AC_GetThumbnailData(&file, copy, 5, nullptr), AC_RESULT_INVALID_PARAM);
    EXPECT_TRUE(log.Contains(L"INVALID INPUT PARAMETER"));
    file.pthumbnail = nullptr;
    EXPECT_TRUE(UnregisterFileHandle(&file));
}

TEST(NoxThumbnail, StoredThumbnailAndItsFailures)
{
    TempDir dir;
    const auto set = vordal::test::WriteImageSet(dir / "a.nox", {});
    const std::string bitmap = vordal::test::DefaultThumbnailBitmap();
    {
        OpenedReader reader(dir / "a.nox");
        RegisteredFile file(reader.get());
        std::vector<uint8_t> buffer(bitmap.size());
        uint32_t size = 0;
        // One byte short of the stored bitmap: the call fails but still reports the full size, so
        // a caller can allocate and retry.
        EXPECT_EQ(_AC_GetThumbnailData(file.get(), buffer.data(), static_cast<uint32_t>(buffer.size() - 1), &size),
                  AC_RESULT_INSUFFICIENT_BUFFER);
        EXPECT_EQ(size, bitmap.size());
        EXPECT_EQ(GetVORDAReturnCodeFromACC(AC_RESULT_INSUFFICIENT_BUFFER), 15);
    }
    struct Case {
        const char* what;
        uint64_t thumbnailOffset;
        AC_Result expected;
        int publicCode;
    };
    const std::vector<Case> cases = {
        {"no thumbnail block", vordal::nox::kIncomplete, AC_RESULT_FRAME_NOT_ACQUIRED, 16},
        {"a metainfo block", set.layouts[0].blockOffsets[0], AC_RESULT_FAILURE, 13},
    };
    for (const Case& c : cases) {
        // Each case overwrites the same header field, so nothing has to be restored in between,
        // but the file must be opened again to see the new offset.
        vordal::test::PatchLE<uint64_t>(dir / "a.nox", vordal::nox::header::kThumbnailOffset, c.thumbnailOffset);
        tagNOX_FILE_INFO* reader = nullptr;
        ASSERT_EQ(NOXL_Open(Wide(dir / "a.nox").c_str(), NOXL_OPEN_ACCEPT_INCOMPLETE, nullptr, nullptr, 0, &reader),
                  NOXL_RESULT_SUCCESS);
        {
            // The inner scope unregisters the record before NOXL_Close ends the reader it points
            // to.
            RegisteredFile file(reader);
            uint32_t size = 0;
            EXPECT_EQ(_AC_GetThumbnailData(file.get(), nullptr, 0, &size), c.expected) << c.what;
            EXPECT_EQ(GetVORDAReturnCodeFromACC(c.expected), c.publicCode) << c.what;
        }
        NOXL_Close(reader);
    }
}

}  // namespace
