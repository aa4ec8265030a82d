// Connecting, the file check, opening Nox files for reading and closing
// them, driven through the exported interface where a host would.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "NOXAccessor/Files/Connection.h"
#include "NOXAccessor/Files/LastUnitMetainfo.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXAccessor/tests/AccessorTestSupport.h"
#include "NOXAccessor/tests/PackedTestSupport.h"
#include "NOXLoader/NoxFormat.h"
#include "PlatformAbstractionLayer/PAL_Resource.h"
#include "Vordaldll/Vordal.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NoxImageSetBuilder.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using vordal::test::LogCapture;
using vordal::test::NoxImageSetSpec;
using vordal::test::TempDir;
using vordal::test::Wide;
using vordal::test::WriteFile;

// The library started, and a public handle for a file.
class NoxPublic : public ::testing::Test {
protected:
    // A fatal failure here skips the test body, but TearDown still runs, so it has to cope with a
    // handle that was not obtained.
    void SetUp() override { ASSERT_EQ(Initialize(), VORDA_RESULT_SUCCESS); }
    // The handle goes back before Terminate, while the library is still started. ReleaseAccessor
    // is skipped when no handle was obtained or when GetAccessor left it null.
    void TearDown() override
    {
        if (handle_ != nullptr) ReleaseAccessor(&handle_);
        Terminate();
    }
    // The fixture owns the returned handle and keeps one at a time. A second call releases the
    // first handle, so a test must not go on using a handle from an earlier call. EXPECT is used
    // because gtest's ASSERT macros need a function returning void.
    VORDA_HANDLE Accessor(const fs::path& path)
    {
        if (handle_ != nullptr) ReleaseAccessor(&handle_);
        EXPECT_EQ(GetAccessor(Wide(path).c_str(), &handle_), VORDA_RESULT_SUCCESS) << path;
        return handle_;
    }
    // Opens path through the public interface; the file is closed again
    // when it opened. Returns the public code.
    int OpenAndClose(const fs::path& path, int mode = AC_OM_READ)
    {
        VORDA_HANDLE accessor = Accessor(path);
        EXPECT_EQ(Connect(accessor), VORDA_RESULT_SUCCESS);
        AC_HFILE file = nullptr;
        // The result is kept rather than checked, so that tests of failing opens can compare it.
        // Close is tied to success because a refused open leaves no file to close, while
        // Disconnect runs either way to balance the Connect above.
        const int opened = Open(accessor, Wide(path).c_str(), mode, &file);
        if (opened == VORDA_RESULT_SUCCESS) {
            EXPECT_EQ(Close(accessor, file), VORDA_RESULT_SUCCESS);
        }
        EXPECT_EQ(Disconnect(accessor), VORDA_RESULT_SUCCESS);
        return opened;
    }

    TempDir dir_;
    VORDA_HANDLE handle_ = nullptr;
};

std::atomic<int> g_starts{0};
std::atomic<int> g_stops{0};
// Zero lets CountedStart pass through to the built-in start. Another value is returned as the
// start result, and the built-in start is then not called.
int g_startResult = 0;

int CountedStart()
{
    ++g_starts;
    return g_startResult != 0 ? g_startResult : vordal::nox::DefaultConverterControl().start();
}
// Counts and then stops the built-in converters even after a start that was made to fail, so stops
// can outnumber real starts.
void CountedStop()
{
    ++g_stops;
    vordal::nox::DefaultConverterControl().stop();
}

TEST_F(NoxPublic, ConvertersRunWhileConnected)
{
    // The connection count belongs to the process, not to the accessor. The figures below hold
    // only from zero, so a test that leaves a connection behind makes this one fail here.
    ASSERT_EQ(unNumOfNoxAccessorInstances, 0u);
    WriteFile(dir_ / "a.pnox", "x");
    VORDA_HANDLE accessor = Accessor(dir_ / "a.pnox");
    g_starts = 0;
    g_stops = 0;
    g_startResult = 0;
    // The replaced control is kept and put back at the end. The checks in between are EXPECTs, so
    // a failing one does not return early and leave the counting functions installed for later
    // tests.
    const auto previous = vordal::nox::SetConverterControl({CountedStart, CountedStop});

    EXPECT_EQ(Connect(accessor), VORDA_RESULT_SUCCESS);
    // The second Connect only raises the count: two connects give one start. The first Disconnect
    // goes from 2 to 1 without a stop, and the second goes from 1 to 0 and stops the converters.
    EXPECT_EQ(Connect(accessor), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(g_starts, 1);
    EXPECT_EQ(Disconnect(accessor), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(g_stops, 0);
    EXPECT_EQ(Disconnect(accessor), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(g_stops, 1);
    // One Disconnect more than there were connects still succeeds and calls stop again, giving two
    // stops for one start. The count is unsigned and must stay at 0 here instead of wrapping
    // round.
    EXPECT_EQ(Disconnect(accessor), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(g_stops, 2);
    EXPECT_EQ(unNumOfNoxAccessorInstances, 0u);

    {
        LogCapture log;
        g_startResult = 5;
        EXPECT_EQ(_AC_Connect(), AC_RESULT_ILLEGAL_STATE);
        EXPECT_TRUE(log.Contains(L"Error, cvtResult=5"));
        EXPECT_EQ(unNumOfNoxAccessorInstances, 1u);  // counted all the same
        // The refused connect was counted, so it needs its own Disconnect. That takes the count
        // back to 0, which makes the next Connect try the start again and report the same refusal
        // through the public code.
        EXPECT_EQ(Disconnect(accessor), VORDA_RESULT_SUCCESS);
        EXPECT_EQ(Connect(accessor), VORDA_RESULT_ILLEGAL_STATE);
        EXPECT_EQ(Disconnect(accessor), VORDA_RESULT_SUCCESS);
    }
    vordal::nox::SetConverterControl(previous);
}

// The 80 bytes the file check reads: magic, then the block attribute count at 56.
std::string NoxHeader(uint8_t blockAttributes)
{
    // The magic fills bytes 0 to 15 exactly, and resize pads bytes 16 to 79 with zeros. Only byte
    // 56 is then set, so two headers made here differ in nothing but the count.
    std::string header = "HALVORNRAWFORMAT";
    header.resize(80, '\0');
    header[56] = static_cast<char>(blockAttributes);
    return header;
}

// The current folder for one scope.
class InFolder {
public:
    // before_ is initialised before the body runs, so it holds the old folder. The current folder
    // is shared by the whole process, hence the restore in the destructor and the deleted copies,
    // which would restore it a second time.
    explicit InFolder(const fs::path& folder) : before_(fs::current_path()) { fs::current_path(folder); }
    ~InFolder() { fs::current_path(before_); }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    const fs::path before_;
};

// A multi-area document whose one group holds the area file "member.nox".
std::string MultiAreaDocumentOfMember(const fs::path& dir)
{
    // The area file stays in dir, while the document is written to a scratch file, read back as
    // text and removed. The text names the member without a folder, so it has to be saved in the
    // same dir for its member to be found.
    vordal::test::WriteMember(dir / "member.nox", "LSM");
    const fs::path scratch = dir / "document.scratch";
    vordal::test::WriteDocument(scratch, {{true, 1, 1, {{L"member.nox"}}}});
    const std::string text = vordal::test::ReadFile(scratch);
    fs::remove(scratch);
    return text;
}

// An accepted multi-area document opens, and its first area file reads.
void ExpectDocumentOpens(const std::wstring& path)
{
    // An ASSERT that fails here returns from this helper alone, and the caller's loop goes on with
    // its next row. Handles are given back in reverse order: area, group, file, then the
    // connection.
    ASSERT_EQ(_AC_Connect(), AC_RESULT_SUCCESS);
    AC_HFILE file = nullptr;
    ASSERT_EQ(_AC_Open(path.c_str(), AC_OM_READ, &file), AC_RESULT_SUCCESS);
    AC_HGROUP group = nullptr;
    EXPECT_EQ(_AC_GetGroup(file, 0, &group), AC_RESULT_SUCCESS);
    AC_HAREA area = nullptr;
    EXPECT_EQ(_AC_GetArea(group, 0, 0, &area), AC_RESULT_SUCCESS);
    if (area != nullptr) {
        EXPECT_EQ(_AC_ReleaseArea(area), AC_RESULT_SUCCESS);
    }
    if (group != nullptr) {
        EXPECT_EQ(_AC_ReleaseGroup(group), AC_RESULT_SUCCESS);
    }
    EXPECT_EQ(_AC_Close(file), AC_RESULT_SUCCESS);
    _AC_Disconnect();
}

TEST(NoxCanAccess, ChecksTheFileByItsKind)
{
    TempDir dir;
    struct Case {
        const char* name;
        const char* content;  // null: no file
        size_t size;
        int expected;
        const wchar_t* message;
        // Named without a folder, from its own folder.
        bool bare = false;
    };
    const std::string good = NoxHeader(1);
    const std::string count2 = NoxHeader(2);
    // Replaces just the sixteenth character of the magic and keeps the other 64 bytes, so the
    // count at byte 56 is still valid and the magic alone causes the refusal.
    const std::string badMagic = "HALVORNRAWFORMAX" + good.substr(16);
    const std::string multiArea = MultiAreaDocumentOfMember(dir.path());
    // Rows differ from the good header in one respect: 79 bytes instead of 80, a count of 2, a
    // wrong magic or another extension. The packed row holds no archive at all and is still
    // accepted, so its content does not decide the answer. The pointers refer to the strings
    // above, which must outlive the table.
    const std::vector<Case> cases = {
        {"good.nox", good.data(), 80, 1, nullptr},
        {"short.nox", good.data(), 79, 0, nullptr},
        {"count.nox", count2.data(), 80, 0, L"Error: magic word comparison or no. of block attrs failed!"},
        {"magic.nox", badMagic.data(), 80, 0, L"Error: magic word comparison or no. of block attrs failed!"},
        {"missing.nox", nullptr, 0, 0, nullptr},
        {"packed.pnox", "anything", 8, 1, nullptr},
        {"missing.pnox", nullptr, 0, 0, L"FAILED TO OPEN FILE"},
        {"upper.NOX", good.data(), 80, 0, L"Error: extension is neither .tav2info nor .nox"},
        {"other.tif", good.data(), 80, 0, L"Error: extension is neither .tav2info nor .nox"},
        {"noextension", good.data(), 80, 0, L"Error: extension is neither .tav2info nor .nox"},
        {"multi.tav2info", multiArea.data(), multiArea.size(), 1, nullptr, true},
    };
    for (const Case& c : cases) {
        // The size is passed explicitly because the headers contain zero bytes. Built from the
        // pointer alone, the string would end after the 16 bytes of magic, and the 79-byte row
        // could not be cut short.
        if (c.content != nullptr) WriteFile(dir / c.name, std::string(c.content, c.size));
        // For rows that are not bare this sets the current folder to itself. For the bare row it
        // stays in force through ExpectDocumentOpens, so both the document and its member are
        // found without a folder in the path. It ends with the iteration, before the temporary
        // folder goes away.
        const InFolder cwd(c.bare ? dir.path() : fs::current_path());
        const std::wstring path = c.bare ? Wide(c.name) : Wide(dir / c.name);
        // A new capture for each row, so that a message logged for an earlier row cannot satisfy
        // the check of this one.
        LogCapture log;
        EXPECT_EQ(_AC_CanAccess(path.c_str()), c.expected) << c.name;
        if (c.message != nullptr) {
            EXPECT_TRUE(log.Contains(c.message)) << c.name;
        }
        if (c.expected == 1 && fs::path(c.name).extension() == ".tav2info") {
            SCOPED_TRACE(c.name);
            ExpectDocumentOpens(path);
        }
    }
    LogCapture log;
    EXPECT_EQ(_AC_CanAccess(nullptr), 0);
    EXPECT_TRUE(log.Contains(L"Error: filename is null!"));
}

// Each runs in a fresh process, where the stylesheet table is not installed yet.
TEST(NoxResourcesDeathTest, CheckAndOpenInstallTheStylesheetTable)
{
    // In this style gtest starts the test program again for the child instead of only forking. A
    // forked child would inherit a table that an earlier test in this process had already
    // installed.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child's exit code carries the result: 0 needs both an empty table before the call and a
    // filled one after it. A table that was already there gives 1, so the check cannot pass
    // without the call having done the work.
    const auto installsWith = [](auto call) {
        const bool before = g_vorda_nNumOfResources == 0;
        call();
        std::exit(before && g_vorda_nNumOfResources > 0 ? 0 : 1);
    };
    EXPECT_EXIT(installsWith([] { _AC_CanAccess(L"missing.nox"); }), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(installsWith([] {
                    AC_HFILE file = nullptr;
                    // The result is ignored because the file does not exist. What counts is that
                    // the table is installed even on the way to a failed open.
                    _AC_Open(L"missing.nox", AC_OM_READ, &file);
                }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(NoxPublic, UpperCaseExtensionIsRefusedBeforeAnyAccessorExists)
{
    // The content is a regular image set, so the upper-case extension alone leads to the refusals
    // below.
    vordal::test::WriteImageSet(dir_ / "A.NOX", {});
    VORDA_HANDLE accessor = nullptr;
    EXPECT_EQ(GetAccessor(Wide(dir_ / "A.NOX").c_str(), &accessor), VORDA_RESULT_INVALID_FORMAT);
    EXPECT_EQ(accessor, nullptr);

    LogCapture log;
    AC_HFILE file = nullptr;
    EXPECT_EQ(_AC_Open(Wide(dir_ / "A.NOX").c_str(), AC_OM_READ, &file), AC_RESULT_INVALID_PARAM);
    EXPECT_TRUE(log.Contains(L"UNSUPPORTED FILE FORMAT"));
    // This name has no dot, which is reported apart from an extension that is there but not
    // supported. Both give the same result code, so the log text is what tells them apart.
    EXPECT_EQ(_AC_Open(Wide(dir_ / "Anox").c_str(), AC_OM_READ, &file), AC_RESULT_INVALID_PARAM);
    EXPECT_TRUE(log.Contains(L"FAILED TO FIND FILE EXTENSION"));
    EXPECT_EQ(_AC_Open(nullptr, AC_OM_READ, &file), AC_RESULT_INVALID_PARAM);
    EXPECT_TRUE(log.Contains(L"FAILED TO OPEN FILE : INVALID PARAMETER"));
    EXPECT_EQ(file, nullptr);
}

TEST_F(NoxPublic, OpenAndCloseAReadOnlyFile)
{
    NoxImageSetSpec spec;
    // Two units with 1 and 2 frames still make a single group, as the group count below shows.
    spec.framesPerUnit = {1, 2};
    vordal::test::WriteImageSet(dir_ / "a.nox", spec);
    VORDA_HANDLE accessor = Accessor(dir_ / "a.nox");
    ASSERT_EQ(Connect(accessor), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(Open(accessor, nullptr, AC_OM_READ, nullptr), VORDA_RESULT_INVALID_PARAM);

    AC_HFILE file = nullptr;
    ASSERT_EQ(Open(accessor, Wide(dir_ / "a.nox").c_str(), AC_OM_READ, &file), VORDA_RESULT_SUCCESS);
    const tagFILE_HANDLE* record = NOX_AC_GetFileInfoFromHandle(file);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->nfile_kind, NOX_FILE_KIND_NOX);
    EXPECT_EQ(record->ngroup_count, 1u);
    EXPECT_EQ(record->strfile_path, Wide(dir_ / "a.nox"));
    EXPECT_NE(record->pfirst_block, nullptr);
    EXPECT_EQ(std::string(record->pimage_properties_xml), vordal::test::ImageSetXml(spec));
    // Zero also means that no pyramid companion was noticed, since no .hdf5 file lies beside this
    // one. ModeAndCompanionOfAnOpenedFile covers the opposite case.
    EXPECT_EQ(record->ndata_mode, 0u);
    EXPECT_FALSE(record->bread_write);

    EXPECT_EQ(Close(accessor, file), VORDA_RESULT_SUCCESS);
    // The handle value is stale from here on. It is used again on purpose: the lookup must no
    // longer find it, and the second Close must be refused with a code.
    EXPECT_EQ(NOX_AC_GetFileInfoFromHandle(file), nullptr);
    LogCapture log;
    EXPECT_EQ(Close(accessor, file), VORDA_RESULT_INVALID_PARAM);
    EXPECT_TRUE(log.Contains(L"FAILED TO CLOSE FILE : file handle is NULL!"));
    EXPECT_EQ(_AC_Close(nullptr), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(Disconnect(accessor), VORDA_RESULT_SUCCESS);
}

TEST(NoxClose, KindsWithoutACloseStayOpen)
{
    // No kind, or a multi-area record that was neither read nor written:
    // refused, and they stay registered.
    for (const uint32_t kind : {NOX_FILE_KIND_TAV2INFO, NOX_FILE_KIND_NONE}) {
        auto file = std::make_unique<tagFILE_HANDLE>();
        file->nfile_kind = kind;
        RegisterFileHandle(file.get());
        LogCapture log;
        EXPECT_EQ(_AC_Close(file.get()), AC_RESULT_INVALID_PARAM) << kind;
        EXPECT_TRUE(log.Contains(L"FAILED TO CLOSE FILE : file handle is NULL!"));
        EXPECT_EQ(NOX_AC_GetFileInfoFromHandle(file.get()), file.get());
        // Close left the record registered, so the test takes it out itself. The registry was
        // given a raw pointer and the unique_ptr frees the record at the end of the iteration,
        // which would otherwise leave a dangling entry.
        EXPECT_TRUE(UnregisterFileHandle(file.get()));
    }
}

TEST_F(NoxPublic, ModeAndCompanionOfAnOpenedFile)
{
    vordal::test::WriteImageSet(dir_ / "a.nox", {});
    // The companion is found by its name, the full file name with .hdf5 added. Its content here is
    // plain text, so opening the file does not depend on the companion being readable.
    WriteFile(dir_ / "a.nox.hdf5", "pyramid");
    VORDA_HANDLE accessor = Accessor(dir_ / "a.nox");
    AC_HFILE file = nullptr;
    // Write with force is not the write mode: it reads.
    ASSERT_EQ(Open(accessor, Wide(dir_ / "a.nox").c_str(), AC_OM_WRITE | AC_OM_FORCE, &file), VORDA_RESULT_SUCCESS);
    const tagFILE_HANDLE* record = NOX_AC_GetFileInfoFromHandle(file);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->nopen_mode, 3);
    // Masked, so that other bits of the data mode may be set without failing the check.
    EXPECT_EQ(record->ndata_mode & kDataModePyramidCompanion, kDataModePyramidCompanion);
    EXPECT_EQ(Close(accessor, file), VORDA_RESULT_SUCCESS);

    // Write and append go to their own openers.
    ASSERT_EQ(Open(accessor, Wide(dir_ / "b.nox").c_str(), AC_OM_WRITE, &file), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(NOX_AC_GetFileInfoFromHandle(file)->nopen_mode, AC_OM_WRITE);
    EXPECT_EQ(Close(accessor, file), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(Open(accessor, Wide(dir_ / "b.nox").c_str(), AC_OM_APPEND, &file), VORDA_RESULT_UNSUPPORTED_OPERATION);
}

struct FailingOpen {
    const char* what;
    NoxImageSetSpec spec;
    int mode;
    int publicCode;
    const wchar_t* message;  // null: none asked for
};

// Every case starts from the same valid set, two units of 2 frames that together fill a time axis
// of 4. adjust runs last and so can override that base. It is a plain function pointer, which
// means the lambdas passed in cannot capture anything.
FailingOpen Failing(const char* what, int mode, int publicCode, const wchar_t* message,
                    void (*adjust)(NoxImageSetSpec&))
{
    FailingOpen c{what, {}, mode, publicCode, message};
    c.spec.axes = {{"TIMELAPSE", 4}};
    c.spec.framesPerUnit = {2, 2};
    adjust(c.spec);
    return c;
}

TEST_F(NoxPublic, FailedOpensRegisterNothing)
{
    // The cases separate results that lie close together. An incomplete first unit is an
    // incomplete file, but an incomplete second unit, opened for streaming, is a missing one. Too
    // few ranges or none at all count as a missing unit, while ranges that cannot be decoded are
    // an invalid format.
    const std::vector<FailingOpen> cases = {
        Failing("incomplete main unit", AC_OM_READ, VORDA_RESULT_INCOMPLETE_FILE, nullptr,
                [](NoxImageSetSpec& s) { s.incompleteUnits = {0}; }),
        Failing("last unit not written to its end", AC_OM_STREAMING, VORDA_RESULT_MISSING_FILE,
                L"LAST FILE UNIT MISSING", [](NoxImageSetSpec& s) { s.incompleteUnits = {1}; }),
        Failing("one range for two units", AC_OM_READ, VORDA_RESULT_MISSING_FILE, L"FILE UNIT MISSING",
                [](NoxImageSetSpec& s) {
                    // A single range from t1 to t4 covers the whole time axis, yet it names unit 0
                    // only, and the set has two units.
                    s.lastUnitSectionOverrides = {{9, vordal::test::FrameRangeBody({{0, "t1_0_1", "t4_0_1"}})}};
                }),
        Failing("no range section", AC_OM_READ, VORDA_RESULT_MISSING_FILE, L"FILE UNIT MISSING",
                [](NoxImageSetSpec& s) { s.lastUnitSectionsOmitted = {9}; }),
        Failing("range section that does not decode", AC_OM_READ, VORDA_RESULT_INVALID_FORMAT, nullptr,
                [](NoxImageSetSpec& s) {
                    // There is a range for each of the two units, so the number is right. The lone
                    // byte 0xC3 starts a two-byte UTF-8 character that does not continue, which is
                    // what makes decoding fail.
                    s.lastUnitSectionOverrides = {{9, vordal::test::FrameRangeBody({{0, "t1_0_1", "\xc3"}, {1, "a", "b"}})}};
                }),
        Failing("no image properties", AC_OM_READ, VORDA_RESULT_INVALID_FORMAT, nullptr,
                [](NoxImageSetSpec& s) { s.lastUnitSectionsOmitted = {2}; }),
        Failing("read-write of a 1.x file", AC_OM_READ_WRITE, VORDA_RESULT_UNSUPPORTED_OPERATION,
                L"NOXL_Open RESULT_UNSUPPORTED_OPERATION",
                [](NoxImageSetSpec& s) { s.version = {{1, 3}, {1, 3}}; }),
    };
    for (const FailingOpen& c : cases) {
        SCOPED_TRACE(c.what);
        // The description doubles as the file name, so it must be unique in the table and free of
        // characters a file name cannot hold.
        const fs::path path = dir_ / (std::string(c.what) + ".nox");
        vordal::test::WriteImageSet(path, c.spec);
        // Taken anew for each case and compared after the open, so a record left behind is
        // reported against the case that caused it.
        const size_t registered = g_HfileHandleRegGCVect.Size();
        LogCapture log;
        EXPECT_EQ(OpenAndClose(path, c.mode), c.publicCode);
        if (c.message != nullptr) {
            EXPECT_TRUE(log.Contains(c.message));
        }
        EXPECT_EQ(g_HfileHandleRegGCVect.Size(), registered);
    }
}

TEST_F(NoxPublic, UnreadableIndexOfTheLastUnitIsACorruptFile)
{
    NoxImageSetSpec spec;
    spec.axes = {{"TIMELAPSE", 4}};
    spec.framesPerUnit = {2, 2};
    const auto set = vordal::test::WriteImageSet(dir_ / "a.nox", spec);
    // Index 1 is the last of the two units. The damage is done after the set has been written,
    // using the layout that the builder returned for that unit.
    vordal::test::DamageUnit(set.units[1], set.layouts[1], vordal::test::NoxDamage::kIndexMarkerMissing);
    LogCapture log;
    EXPECT_EQ(OpenAndClose(dir_ / "a.nox"), VORDA_RESULT_INVALID_FORMAT);
    // Compared with zero and not with an earlier size, so this also relies on the tests before it
    // having closed their files.
    EXPECT_EQ(g_HfileHandleRegGCVect.Size(), 0u);
}

// Reader answers for the last unit's metainfo block. A version the reader
// does not know the sections of (7) needs a header converter for it, which
// the built-in ones are not: the mapping is checked directly.
TEST(NoxLastUnitMetainfo, ReaderFailuresAsAccessorResults)
{
    const std::vector<std::pair<NOXL_Result, AC_Result>> rows = {
        {NOXL_RESULT_INDEX_READ_FAILED, AC_RESULT_FILE_CORRUPT},
        {NOXL_RESULT_UNSUPPORTED_VERSION, AC_RESULT_FILE_VERSION_INVALID},
        {NOXL_RESULT_NO_DATA, AC_RESULT_MISSING_FILE},
        {NOXL_RESULT_READ_FAILED, AC_RESULT_MISSING_FILE},
    };
    for (const auto& [reader, accessor] : rows) {
        LogCapture log;
        EXPECT_EQ(LastUnitMetainfoFailure(reader, PAL_LOGERROR_FATAL), accessor);
        // Checks both directions: the message has to appear for the two rows that end as a missing
        // file and has to be absent for the other two.
        EXPECT_EQ(log.Contains(L"LAST FILE UNIT MISSING"), accessor == AC_RESULT_MISSING_FILE);
    }
    // The literal numbers pin the public values themselves. Comparing with named constants would
    // still pass if the constants were renumbered.
    EXPECT_EQ(GetVORDAReturnCodeFromACC(AC_RESULT_FILE_VERSION_INVALID), 19);
    EXPECT_EQ(GetVORDAReturnCodeFromACC(AC_RESULT_FILE_CORRUPT), 12);
    EXPECT_EQ(GetVORDAReturnCodeFromACC(AC_RESULT_MISSING_FILE), 24);
}

TEST_F(NoxPublic, OlderUnitsOpenThroughTheConverters)
{
    NoxImageSetSpec spec;
    spec.axes = {{"TIMELAPSE", 4}};
    spec.framesPerUnit = {2, 2};
    // Both units carry 1.3, the version that FailedOpensRegisterNothing sees refused for
    // read-write. Opened for reading it succeeds, and OpenAndClose connects first, which starts
    // the converters.
    spec.version = {{1, 3}, {1, 3}};
    vordal::test::WriteImageSet(dir_ / "old.nox", spec);
    EXPECT_EQ(OpenAndClose(dir_ / "old.nox"), VORDA_RESULT_SUCCESS);
}

}  // namespace
