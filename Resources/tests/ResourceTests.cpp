/*
 * Checks the embedded stylesheet table and the calls that read it, from raw table entries up to
 * the PAL functions. The first tests compare two tables with the files on disk, then drive
 * LookupResource directly on a small fixture table, which needs no installation. The
 * PAL_GetResource and name list tests work on process-wide state, so they call InitResources
 * first, while the death test looks at the state before that call in its own process.
 * PAL_GetResourceFile is tested against temporary files.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PlatformAbstractionLayer/LogSink.h"
#include "PlatformAbstractionLayer/PAL_Resource.h"
#include "PlatformAbstractionLayer/ResourceTable.h"
#include "tests/support/TempDir.h"

// Passed straight to LookupResource, so the expectations on it do not depend on the library's own
// catalogue or on what has been installed.
extern "C" const vordal::pal::ResourceTable vordal_fixture_resources;

namespace {

using ::testing::ElementsAre;

// Both the embedded table and the installed name list must have this many entries, so adding or
// removing a sheet means changing it together with the indexes and kind counts checked below.
constexpr unsigned kCatalogueSize = 167;
// Buffers are filled with this value before a call, so any byte that no longer holds it was
// written by the call.
constexpr BYTE kUntouched = 0xAB;

// Expected bytes and sizes come from the fixture files themselves, so editing a fixture's text
// needs no change here.
std::string FixtureFile(const std::string& relative)
{
    return vordal::test::ReadFile(std::string(VORDAL_RESOURCE_FIXTURE_DIR) + "/" + relative);
}

// An entry is the half-open range from begins to ends. Callers check for a null begins first,
// because that marks an entry without a file; equal non-null pointers give an empty string.
std::string Bytes(const vordal::pal::ResourceTable& table, unsigned i)
{
    return std::string(reinterpret_cast<const char*>(table.begins[i]), static_cast<size_t>(table.ends[i] - table.begins[i]));
}

// Collects the messages that reach the log sink while it lives.
class LogCapture {
public:
    // The previous observer is kept so that the destructor can put it back, which lets captures
    // nest like scopes.
    LogCapture() { previous_ = vordal::pal::SetLogObserver(&Record); }
    ~LogCapture()
    {
        vordal::pal::SetLogObserver(previous_);
        // The list is static and outlives the object, so it is emptied here to let the next
        // capture start from nothing. An inner capture would therefore also drop what an outer one
        // had collected.
        Messages().clear();
    }
    static std::vector<std::wstring>& Messages()
    {
        static std::vector<std::wstring> messages;
        return messages;
    }

private:
    // Being static, it has no object to store into, which is why the messages live in a
    // function-level static. Only the text is kept; the other arguments are ignored.
    static void Record(int, const wchar_t* msg, const wchar_t*, long, int) { Messages().push_back(msg); }
    vordal::pal::LogObserver previous_;
};

TEST(ResourcePipeline, EmbedsEachSheetOfTheFolderInCatalogueOrder)
{
    const auto& t = vordal_fixture_resources;
    // Stops the test on a wrong count, since the lines below index entries up to 4.
    ASSERT_EQ(t.count, 5u);
    EXPECT_EQ(std::wstring(t.names[0]), L"GetAxes");
    EXPECT_EQ(std::wstring(t.names[1]), L"FRAME_PROPERTIES_s1_1_0_0_d1_2_0_0.xsl");
    EXPECT_EQ(std::wstring(t.names[4]), L"Empty@Section");
    EXPECT_THAT(std::vector<int32_t>(t.ids, t.ids + t.count), ElementsAre(500, 200, 821, 7, -1));

    EXPECT_EQ(Bytes(t, 0), FixtureFile("XSLT_Rule_Files/GetAxes.xsl"));  // raw UTF-8, no terminator
    EXPECT_EQ(Bytes(t, 1), FixtureFile("FRAME_PROPERTIES_s1_1_0_0_d1_2_0_0.xsl"));
    EXPECT_EQ(Bytes(t, 2), FixtureFile("XSLT_Rule_Files/GetAxes_Streaming.xsl"));
    EXPECT_EQ(t.begins[3], nullptr);  // listed, file not there
    EXPECT_EQ(t.ends[3], nullptr);
    ASSERT_NE(t.begins[4], nullptr);  // an empty file is present and empty
    EXPECT_EQ(t.begins[4], t.ends[4]);
}

TEST(ResourcePipeline, EmbeddedSheetsOfTheLibraryEqualTheirFiles)
{
    const auto& t = vordal_embedded_resources;
    ASSERT_EQ(t.count, kCatalogueSize);
    for (unsigned i = 0; i < t.count; ++i) {
        // A listed sheet without a file has nothing to compare and is passed over, so this loop
        // does not report it.
        if (t.begins[i] == nullptr) {
            continue;
        }
        // Narrows character by character, which keeps a name intact only while it is plain ASCII.
        std::string name(t.names[i], t.names[i] + wcslen(t.names[i]));
        // Names that already end in ".xsl" are paths from the resource folder; others are rule
        // names, so "GetAxes" becomes "XSLT_Rule_Files/GetAxes.xsl". The length test must come
        // first, as size() - 4 would wrap around for shorter names.
        const std::string path = name.size() > 4 && name.compare(name.size() - 4, 4, ".xsl") == 0
                                     ? name
                                     : "XSLT_Rule_Files/" + name + ".xsl";
        EXPECT_EQ(Bytes(t, i), vordal::test::ReadFile(std::string(VORDAL_RESOURCE_DIR) + "/" + path)) << name;
    }
}

TEST(LookupResource, FindsExactWholeNamesOnly)
{
    const auto& t = vordal_fixture_resources;
    const unsigned getAxesSize = static_cast<unsigned>(FixtureFile("XSLT_Rule_Files/GetAxes.xsl").size());
    const struct {
        const wchar_t* name;
        PAL_Result result;
        unsigned size;
    } cases[] = {
        {L"GetAxes", PAL_RESULT_SUCCESS, getAxesSize},
        {L"GetAxes_Streaming", PAL_RESULT_SUCCESS,
         static_cast<unsigned>(FixtureFile("XSLT_Rule_Files/GetAxes_Streaming.xsl").size())},
        {L"Empty@Section", PAL_RESULT_SUCCESS, 0},
        {L"getaxes", PAL_RESULT_RESOURCE_NOT_FOUND, 0},
        {L"GetAxe", PAL_RESULT_RESOURCE_NOT_FOUND, 0},
        {L"GetAxes ", PAL_RESULT_RESOURCE_NOT_FOUND, 0},
        {L"FRAME_PROPERTIES_s1_1_0_0_d1_2_0_0", PAL_RESULT_RESOURCE_NOT_FOUND, 0},
        {L"NotWrittenYet", PAL_RESULT_RESOURCE_NOT_FOUND, 0},
        {L"", PAL_RESULT_RESOURCE_NOT_FOUND, 0},
        // Never a path or a pattern, whatever follows.
        {L"./GetAxes", PAL_RESULT_RESOURCE_NOT_FOUND, 0},
        {L"..\\GetAxes", PAL_RESULT_RESOURCE_NOT_FOUND, 0},
        {L"GetAxes*", PAL_RESULT_RESOURCE_NOT_FOUND, 0},
        {L"GetAxe?", PAL_RESULT_RESOURCE_NOT_FOUND, 0},
        {L"GetAxe[s]", PAL_RESULT_RESOURCE_NOT_FOUND, 0},
    };
    for (const auto& c : cases) {
        // The odd starting value shows whether size was written: a name that is not found must
        // leave 12345 in place, while "Empty@Section" must set it to 0.
        unsigned size = 12345;
        // A null buffer with capacity 0 asks for the size only and succeeds even when the resource
        // has bytes.
        EXPECT_EQ(vordal::pal::LookupResource(t, c.name, nullptr, 0, &size), c.result) << c.name;
        EXPECT_EQ(size, c.result == PAL_RESULT_SUCCESS ? c.size : 12345u) << c.name;
    }
}

TEST(LookupResource, CopiesOnlyIntoABufferOfTheWholeSize)
{
    const auto& t = vordal_fixture_resources;
    const std::string expected = FixtureFile("XSLT_Rule_Files/GetAxes.xsl");
    const auto size = static_cast<unsigned>(expected.size());

    // One byte short: the call must report the full size yet copy nothing, not even the part that
    // would fit.
    std::vector<BYTE> small(size - 1, kUntouched);
    unsigned reported = 0;
    EXPECT_EQ(vordal::pal::LookupResource(t, L"GetAxes", small.data(), size - 1, &reported),
              PAL_RESULT_INSUFFICIENT_BUFFER);
    EXPECT_EQ(reported, size);
    EXPECT_EQ(small, std::vector<BYTE>(size - 1, kUntouched));

    // One byte larger than the capacity passed to the call, so the last byte acts as a guard
    // against writing past the end.
    std::vector<BYTE> exact(size + 1, kUntouched);
    EXPECT_EQ(vordal::pal::LookupResource(t, L"GetAxes", exact.data(), size, &reported), PAL_RESULT_SUCCESS);
    EXPECT_EQ(std::string(exact.begin(), exact.end() - 1), expected);
    EXPECT_EQ(exact.back(), kUntouched);  // no terminator written
}

// Runs in a fresh process: nothing has installed the table yet.
[[noreturn]] void LookUpBeforeInstallation()
{
    const LogCapture log;
    unsigned size = 0;
    const bool notFound = PAL_GetResource(PAL_GetCurrentModule(), L"GetAxes", nullptr, 0, &size) == PAL_RESULT_RESOURCE_NOT_FOUND;
    // The whole list is compared, so the text must match character for character and a second
    // message would fail the check as well.
    const bool logged = LogCapture::Messages() ==
                        std::vector<std::wstring>{L"Internal error! Please initalize g_vorda_nNumOfResources, wProperty and id!!!"};
    // Starts at a non-zero value so that reading 0 afterwards proves the call wrote it.
    size = 99;
    const bool emptyList = PAL_GetResourceNameList(nullptr, 0, &size) == PAL_RESULT_SUCCESS && size == 0;
    // The parent process sees only the exit status, so all the checks are folded into it: 0 when
    // every one held, 1 otherwise.
    std::exit(notFound && logged && emptyList && g_xsltStartptrs == nullptr ? 0 : 1);
}

TEST(PAL_GetResourceDeathTest, FindsNothingBeforeTheTableIsInstalled)
{
    // This style runs the test binary again for the child instead of just forking, so a table
    // installed by an earlier test is not inherited.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(LookUpBeforeInstallation(), ::testing::ExitedWithCode(0), "");
}

TEST(PAL_GetResource, RefusesNullArgumentsWithTheMessage)
{
    InitResources();
    const LogCapture log;
    unsigned size = 0;
    EXPECT_EQ(PAL_GetResource(nullptr, L"GetAxes", nullptr, 0, &size), PAL_RESULT_INVALID_PARAM);
    EXPECT_EQ(PAL_GetResource(PAL_GetCurrentModule(), nullptr, nullptr, 0, &size), PAL_RESULT_INVALID_PARAM);
    EXPECT_EQ(PAL_GetResource(PAL_GetCurrentModule(), L"GetAxes", nullptr, 0, nullptr), PAL_RESULT_INVALID_PARAM);
    // One message for each of the three refused calls. The name list call comes after this
    // comparison, so only its result is checked.
    EXPECT_EQ(LogCapture::Messages(),
              std::vector<std::wstring>(3, L"Error: one of non-null-allowed params was NULL!"));
    EXPECT_EQ(PAL_GetResourceNameList(nullptr, 0, nullptr), PAL_RESULT_INVALID_PARAM);
}

TEST(PAL_GetResource, NeverReadsAPathFromDisk)
{
    InitResources();
    const vordal::test::TempDir dir;
    // The file really exists at the path looked up, so a not-found result cannot be put down to a
    // missing file.
    vordal::test::WriteFile(dir / "GetAxes", "<x/>");
    const std::wstring path = Utf8ToUtf16((dir / "GetAxes").string());
    unsigned size = 0;
    EXPECT_EQ(PAL_GetResource(PAL_GetCurrentModule(), path.c_str(), nullptr, 0, &size), PAL_RESULT_RESOURCE_NOT_FOUND);
}

TEST(PAL_GetResourceNameList, ListsTheCatalogueInTableOrder)
{
    InitResources();
    InitResources();  // a second installation changes nothing
    unsigned count = 0;
    ASSERT_EQ(PAL_GetResourceNameList(nullptr, 0, &count), PAL_RESULT_SUCCESS);
    ASSERT_EQ(count, kCatalogueSize);

    std::vector<wchar_t*> slots(kCatalogueSize, nullptr);
    // Reset so that the full count seen next must come from the failing call, which reports the
    // size needed.
    count = 0;
    EXPECT_EQ(PAL_GetResourceNameList(slots.data(), kCatalogueSize - 1, &count), PAL_RESULT_INSUFFICIENT_BUFFER);
    EXPECT_EQ(count, kCatalogueSize);
    EXPECT_EQ(slots[0], nullptr);

    ASSERT_EQ(PAL_GetResourceNameList(slots.data(), kCatalogueSize, &count), PAL_RESULT_SUCCESS);
    // The caller owns each returned text and frees it with delete[]. The raw pointers in slots
    // stay usable below because owned lives to the end of the test.
    std::vector<std::unique_ptr<wchar_t[]>> owned(slots.begin(), slots.end());
    EXPECT_EQ(std::wstring(slots[0]), L"GetImagingROIList");
    EXPECT_EQ(std::wstring(slots[1]), L"FRAME_PROPERTIES_s1_1_0_0_d1_2_0_0.xsl");
    EXPECT_EQ(std::wstring(slots[26]), L"GetAxes_Streaming");
    EXPECT_EQ(std::wstring(slots[166]), L"GetMacroImageInfo");
    // Compares addresses, not text: a name shared with the table would be freed by owned.
    EXPECT_NE(slots[0], vorda_wProperty[0]);  // copies, not the table's own texts
    EXPECT_EQ(vorda_id[0], 100);
    EXPECT_EQ(vorda_id[6], 702);
    EXPECT_EQ(vorda_id[166], 1033);

    // The catalogue's shape: 95 read, 41 update, 8 add, 12 delete rules and
    // 11 converter sheets, every name once.
    std::map<std::wstring, int> kinds;
    std::map<std::wstring, int> seen;
    for (const wchar_t* name : slots) {
        const std::wstring n = name;
        ++seen[n];
        // The suffix is tested before the prefixes, so a converter sheet is counted once whatever
        // its name begins with.
        if (n.size() > 4 && n.compare(n.size() - 4, 4, L".xsl") == 0) {
            ++kinds[L".xsl"];
        } else {
            for (const wchar_t* prefix : {L"Get", L"Update", L"Add", L"Delete"}) {
                // With a start position of 0, rfind can match only at the beginning, which makes
                // this a starts-with test.
                if (n.rfind(prefix, 0) == 0) {
                    ++kinds[prefix];
                }
            }
        }
    }
    // The counts add up to 95 + 41 + 8 + 12 + 11 = 167, so no name falls outside the five kinds.
    EXPECT_EQ(kinds, (std::map<std::wstring, int>{{L".xsl", 11}, {L"Get", 95}, {L"Update", 41}, {L"Add", 8}, {L"Delete", 12}}));
    EXPECT_EQ(seen.size(), kCatalogueSize);
}

TEST(PAL_GetResourceFile, ReadsAStylesheetFileInTwoPhases)
{
    const vordal::test::TempDir dir;
    // 20 bytes: 17 for the tag, one line feed and two for the UTF-8 character. Converting line
    // ends or encoding would change the size or the bytes.
    const std::string text = "<xsl:stylesheet/>\n\xc2\xb5";
    vordal::test::WriteFile(dir / "sheet.xsl", text);
    const std::wstring path = Utf8ToUtf16((dir / "sheet.xsl").string());
    const auto size = static_cast<unsigned>(text.size());

    unsigned reported = 0;
    // First phase: a null buffer asks for the size. The second passes a buffer of that size, and
    // with 19 bytes it must fail and leave the buffer alone.
    ASSERT_EQ(PAL_GetResourceFile(path.c_str(), nullptr, 0, &reported), PAL_RESULT_SUCCESS);
    EXPECT_EQ(reported, size);
    std::vector<BYTE> buffer(size, kUntouched);
    EXPECT_EQ(PAL_GetResourceFile(path.c_str(), buffer.data(), size - 1, &reported), PAL_RESULT_INSUFFICIENT_BUFFER);
    EXPECT_EQ(buffer, std::vector<BYTE>(size, kUntouched));
    ASSERT_EQ(PAL_GetResourceFile(path.c_str(), buffer.data(), size, &reported), PAL_RESULT_SUCCESS);
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), text);

    const std::wstring missing = Utf8ToUtf16((dir / "missing.xsl").string());
    const std::wstring folder = Utf8ToUtf16(dir.path().string());
    EXPECT_EQ(PAL_GetResourceFile(missing.c_str(), nullptr, 0, &reported), PAL_RESULT_RESOURCE_NOT_FOUND);
    // A folder exists but is not a readable sheet, so it gets the same result as a missing file.
    EXPECT_EQ(PAL_GetResourceFile(folder.c_str(), nullptr, 0, &reported), PAL_RESULT_RESOURCE_NOT_FOUND);
    EXPECT_EQ(PAL_GetResourceFile(nullptr, nullptr, 0, &reported), PAL_RESULT_INVALID_PARAM);
    EXPECT_EQ(PAL_GetResourceFile(path.c_str(), nullptr, 0, nullptr), PAL_RESULT_INVALID_PARAM);
}

}  // namespace
