/*
 * Runs the accessor manager against real plug-in libraries in a temporary folder and checks what
 * it registers, returns and logs. The Manager fixture copies two plug-ins into the folder, each
 * test writes the ini text it needs, and Initialize then points the manager at that folder.
 * Results are observed through the public functions, the manager's global containers and a log
 * recorder. Because those containers are shared by the whole process, the manager is terminated
 * after each fixture test. The splitting of ini entries is tested on its own, without the fixture.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>

#include "Accessor/Accessor.h"
#include "AccessorManager/AccessorManager.h"
#include "AccessorManager/PluginList.h"
#include "CommonUtil/CMN_CGlobalContainer.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "PlatformAbstractionLayer/PAL.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "tests/support/FakeAccessor.h"
#include "tests/support/IniFile.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/TempDir.h"

// Declared here so that the tests can compare the registered definitions and count the loaded
// libraries directly.
extern CMN_CGlobalContainerMap<std::wstring, AC_ACCESSOR_DEF*> g_AccessorRegisteryGCMap;
extern CMN_CGlobalContainerVector<void*> g_ActiveLoadLibraryGCVect;

namespace fs = std::filesystem;
using vordal::test::kLogTypeError;
using vordal::test::kLogTypeInfo;
using vordal::test::LogRecorder;
using vordal::test::TempDir;
using vordal::test::WriteFile;
using vordal::test::WriteIniFile;

namespace {

const fs::path kRecordingPlugin = VORDAL_RECORDING_PLUGIN_FILE;
// The build that lacks _AC_ReleaseImage, used to show how an incomplete library is treated.
const fs::path kIncompletePlugin = VORDAL_INCOMPLETE_PLUGIN_FILE;

std::wstring Wide(const fs::path& path) { return Utf8ToUtf16(path.string()); }

// Copies the keys under the registry's own lock. The expected lists in the tests are sorted, so
// the comparison relies on the map's key order.
std::vector<std::wstring> RegisteredKeys()
{
    std::vector<std::wstring> keys;
    CLock lock(g_AccessorRegisteryGCMap.mutex);
    for (const auto& entry : g_AccessorRegisteryGCMap.m_map) keys.push_back(entry.first);
    return keys;
}

// A module folder of its own: AccessorManager.ini and the plug-ins in
// "plugins" below it. The manager is terminated at the end.
class Manager : public ::testing::Test {
protected:
    // Writes no ini file, so a test that skips WriteManagerIni sees the missing-file case. The
    // fixed names librec.so and libnorelease.so are the ones the ini texts refer to.
    void SetUp() override
    {
        fs::create_directory(dir_ / "plugins");
        fs::copy_file(kRecordingPlugin, dir_ / "plugins" / "librec.so");
        fs::copy_file(kIncompletePlugin, dir_ / "plugins" / "libnorelease.so");
    }
    // Also runs after a failed ASSERT, which keeps registrations from leaking into the next test.
    // It comes before the members are destroyed, so the folder and the log recorder still exist
    // while the manager shuts down.
    void TearDown() override { ACM_Terminate(); }
    void WriteManagerIni(const std::wstring& text) { WriteIniFile(dir_ / "AccessorManager.ini", text); }
    ACM_Result Initialize() { return ACM_InitializeFrom(Wide(dir_.path())); }
    // Only the file's existence and name matter to these tests, since the recording plug-in
    // decides by name and does not read the content.
    std::wstring Existing(const std::string& name)
    {
        WriteFile(dir_ / name, "data");
        return Wide(dir_ / name);
    }

    TempDir dir_;
    LogRecorder log_;
};

TEST_F(Manager, WithoutIniOnlyTheBuiltInAccessorIsRegistered)
{
    // A missing ini file is logged as a warning but does not make the initialization fail.
    ASSERT_EQ(Initialize(), ACM_RESULT_SUCCESS);
    EXPECT_EQ(RegisteredKeys(), (std::vector<std::wstring>{L"NOX", L"PNOX", L"TAV2INFO"}));
    EXPECT_TRUE(log_.Saw(L"AccessorManager.ini FILE MISSING", kLogTypeError, PAL_LOGERROR_WARNING));
    for (const wchar_t* name : {L"a.nox", L"a.pnox", L"a.tav2info"}) {
        const AC_ACCESSOR_DEF* def = ACM_GetAccessorDef(name);
        ASSERT_NE(def, nullptr) << name;
        EXPECT_STREQ(def->pszName, L"NOX");
        // Comparing with the linked function proves that the entry belongs to the built-in
        // accessor and not to a plug-in exporting the same name.
        EXPECT_EQ(def->pfnOpen, &_AC_Open);
    }
}

TEST_F(Manager, FirstSectionListsPluginsByExtension)
{
    // Keys are upper-cased before they are stored, so rec and REC are one key and librec.so
    // replaces missing.so. The zyg value is cut before "=ignored", abs shows that an absolute path
    // is accepted, and the other key must not appear because its section is the second one.
    WriteManagerIni(
        L"[Accessors]\n"
        L"rec=plugins/missing.so\n"
        L"REC=plugins/librec.so\n"   // a later duplicate wins
        L"zyg=plugins/librec.so=ignored\n"  // the value ends at its first "="
        L"norel=plugins/libnorelease.so\n"
        L"abs=" + Wide(dir_ / "plugins" / "librec.so") + L"\n"
        L"[image_plugin]\nother=plugins/librec.so\n");
    ASSERT_EQ(Initialize(), ACM_RESULT_SUCCESS);
    EXPECT_EQ(RegisteredKeys(), (std::vector<std::wstring>{L"ABS", L"NOX", L"PNOX", L"REC", L"TAV2INFO", L"ZYG"}));
    EXPECT_TRUE(log_.Saw(L"ACM Initialization completed", kLogTypeInfo, PAL_LOGINFO_APP_INFO));
    EXPECT_FALSE(log_.SawText(L"AccessorManager.ini FILE MISSING"));

    // The file does not exist: this lookup uses the name alone. The mixed-case "Rec" finds the key
    // REC, which is also the definition's name.
    const AC_ACCESSOR_DEF* rec = ACM_GetAccessorDef(L"/x/file.Rec");
    ASSERT_NE(rec, nullptr);
    EXPECT_STREQ(rec->pszName, L"REC");
    EXPECT_NE(rec->pfnOpen, nullptr);
    // A plug-in provides none of the write operations.
    EXPECT_EQ(rec->pfnGetImageBodyCompressed, nullptr);
    EXPECT_EQ(rec->pfnGetGroupSupportedCustomData, nullptr);
    EXPECT_EQ(rec->pfnSetLUT, nullptr);
    EXPECT_EQ(rec->pfnSetGroupCustomData, nullptr);
    EXPECT_NE(rec->pfnGetFileId, nullptr);

    // The library lacking an entry point is logged, kept loaded, not registered.
    const std::wstring incomplete = Wide(dir_.path()) + L"/plugins/libnorelease.so";
    // One failure gives two messages: the first, at error level, names the invalid library, the
    // second, at warning level, says that it could not be loaded.
    EXPECT_TRUE(log_.Saw(L"Invalid dynamic Library : " + incomplete, kLogTypeError, PAL_LOGERROR_ERROR));
    EXPECT_TRUE(log_.Saw(incomplete + L" dll could not be loaded.", kLogTypeError, PAL_LOGERROR_WARNING));
    EXPECT_EQ(ACM_GetAccessorDef(L"a.norel"), nullptr);
    // ABS, NOREL, REC, ZYG in key order; the missing library is not listed.
    EXPECT_EQ(g_ActiveLoadLibraryGCVect.Size(), 4u);

    // Termination has to empty both containers. The library list counts loads and not files:
    // librec.so stands behind three of its four items.
    ACM_Terminate();
    EXPECT_TRUE(RegisteredKeys().empty());
    EXPECT_EQ(g_ActiveLoadLibraryGCVect.Size(), 0u);
    EXPECT_TRUE(log_.Saw(L"ACM Termination completed", kLogTypeInfo, PAL_LOGINFO_APP_INFO));
}

TEST_F(Manager, EveryPluginEntryPointFillsItsOwnEntry)
{
    // Exported name -> entry number of the definition.
    const std::pair<const char*, int> bindings[] = {
        {"_AC_Connect", 2},          {"_AC_Disconnect", 3},         {"_AC_Open", 4},
        {"_AC_GetImage", 5},         {"_AC_CanAccess", 6},          {"_AC_GetNumOfGroups", 7},
        {"_AC_GetGroup", 8},         {"_AC_ReleaseGroup", 9},       {"_AC_GetNumOfLevels", 10},
        {"_AC_GetLevelImageSize", 11}, {"_AC_GetNumOfArea", 12},    {"_AC_GetArea", 13},
        {"_AC_GetAreaProperty", 14}, {"_AC_GetFrameProperty", 15},  {"_AC_ReleaseProperty", 16},
        {"_AC_GetPropertyValue", 17}, {"_AC_GetPropertyKeyList", 18}, {"_AC_GetAreaPosition", 19},
        {"_AC_GetNextImage", 20},    {"_AC_GetImageBody", 21},      {"_AC_GetImageAxis", 23},
        {"_AC_GetImageChannelId", 24}, {"_AC_ReleaseImage", 25},    {"_AC_GetAxisName", 26},
        {"_AC_GetFileVersion", 27},  {"_AC_GetLUT", 28},            {"_AC_GetCustomData", 29},
        {"_AC_GetGroupCustomData", 30}, {"_AC_GetSupportedCustomData", 31}, {"_AC_Close", 33},
        {"_AC_ReleaseArea", 34},     {"_AC_GetImageSize", 35},      {"_AC_GetThumbnailData", 36},
        {"_AC_GetNumOfFiles", 56},   {"_AC_GetFileName", 57},       {"_AC_GetFileId", 58},
    };
    // Guards the table itself; a lost row would otherwise turn up only as an unexpected filled
    // entry further down.
    ASSERT_EQ(std::size(bindings), 36u);
    WriteManagerIni(L"[A]\nrec=plugins/librec.so\n");
    ASSERT_EQ(Initialize(), ACM_RESULT_SUCCESS);
    const AC_ACCESSOR_DEF* def = ACM_GetAccessorDef(L"a.rec");
    ASSERT_NE(def, nullptr);
    // RTLD_NOLOAD returns a handle only if the library is already in the process, so a null result
    // means that the manager did not load this copy. The addresses from dlsym are then comparable
    // with those in the definition.
    void* library = dlopen((dir_ / "plugins" / "librec.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr);
    std::vector<int> filled;
    for (const auto& [name, entry] : bindings) {
        // Comparing addresses one by one reveals two swapped names, which a mere check for
        // non-null would miss.
        EXPECT_EQ(vordal::test::EntryOf(*def, entry), dlsym(library, name)) << name;
        filled.push_back(entry);
    }
    // Even with RTLD_NOLOAD a successful dlopen adds a reference, which is given back here; the
    // manager's own reference keeps the library loaded.
    dlclose(library);
    // Every other entry stays empty.
    for (int entry = 2; entry <= AC_ACCESSOR_DEF_ENTRY_COUNT; ++entry) {
        // The table covers 2 to 21, 23 to 31, 33 to 36 and 56 to 58, so 22, 32 and 37 to 55, for
        // example, must be null.
        if (std::find(filled.begin(), filled.end(), entry) == filled.end()) {
            EXPECT_EQ(vordal::test::EntryOf(*def, entry), nullptr) << "entry " << entry;
        }
    }
}

TEST_F(Manager, APluginUnderNoxReplacesTheBuiltInDefinition)
{
    // The key becomes NOX, which the built-in accessor also uses, so the plug-in has to win.
    WriteManagerIni(L"[A]\nnox=plugins/librec.so\n");
    ASSERT_EQ(Initialize(), ACM_RESULT_SUCCESS);
    const AC_ACCESSOR_DEF* def = ACM_GetAccessorDef(L"a.nox");
    ASSERT_NE(def, nullptr);
    EXPECT_NE(def->pfnOpen, &_AC_Open);
    // Replacement works per key: PNOX still leads to the built-in accessor.
    EXPECT_EQ(ACM_GetAccessorDef(L"a.pnox")->pfnOpen, &_AC_Open);
}

TEST_F(Manager, AnEmptyFirstSectionServesTheBuiltInsWithoutWarning)
{
    // The file has a section, so it is not reported as missing, although that section lists
    // nothing. The rec entry below Other is not picked up, which leaves the three built-in keys.
    WriteManagerIni(L"[Accessors]\n[Other]\nrec=plugins/librec.so\n");
    ASSERT_EQ(Initialize(), ACM_RESULT_SUCCESS);
    EXPECT_EQ(RegisteredKeys().size(), 3u);
    EXPECT_FALSE(log_.SawText(L"AccessorManager.ini FILE MISSING"));
}

TEST_F(Manager, AFirstSectionLongerThanTheUsualBufferIsReadWhole)
{
    // ReadPluginList starts with a buffer of 1024 characters. The header takes 12, ten lines take
    // 31 each, fifty take 33 each and the last takes 22, so the text has 1994 characters and
    // forces a second read.
    std::wstring text = L"[Accessors]\n";
    for (int i = 0; i < 60; ++i) {
        text += L"k" + std::to_wstring(i) + L"=plugins/does-not-exist-" + std::to_wstring(i) + L".so\n";
    }
    // Placed last, so a list cut off at the first buffer would lose exactly this entry. The sixty
    // libraries before it do not exist and must not stop the initialization.
    text += L"zzz=plugins/librec.so\n";
    // Keeps the test meaningful if the entries are ever shortened.
    ASSERT_GT(text.size(), 1024u);
    WriteManagerIni(text);
    ASSERT_EQ(Initialize(), ACM_RESULT_SUCCESS);
    EXPECT_NE(ACM_GetAccessorDef(L"a.zzz"), nullptr);
}

TEST_F(Manager, LookupMatchesTheWholeExtensionIgnoringCase)
{
    // Both keys name the same library but get a definition each, so the pointer comparison below
    // tells which key was matched.
    WriteManagerIni(L"[A]\ntif=plugins/librec.so\nome.tif=plugins/librec.so\n");
    ASSERT_EQ(Initialize(), ACM_RESULT_SUCCESS);
    struct Case {
        const wchar_t* name;
        const wchar_t* key;  // null: no definition
    };
    // The names cover the near misses: x.pnox ends in "nox" but belongs to PNOX, ANOX has no dot,
    // and x.ome.tif fits both TIF and OME.TIF, of which the longer one is expected. An extension
    // inside the name or in a folder does not count.
    const Case cases[] = {
        {L"x.pnox", L"PNOX"}, {L"a.Nox", L"NOX"},           {L"A.NOX", L"NOX"},
        {L"ANOX", nullptr},   {L"x.ome.tif", L"OME.TIF"},   {L"x.tif", L"TIF"},
        {L"x.nox.bak", nullptr}, {L"dir.nox/file", nullptr}, {L"", nullptr},
    };
    for (const Case& c : cases) {
        const AC_ACCESSOR_DEF* def = ACM_GetAccessorDef(c.name);
        // A key in the table that was never registered makes at() throw instead of passing as
        // null.
        AC_ACCESSOR_DEF* expected = c.key != nullptr ? g_AccessorRegisteryGCMap.m_map.at(c.key) : nullptr;
        EXPECT_EQ(def, expected) << c.name;
    }
    EXPECT_EQ(ACM_GetAccessorDef(nullptr), nullptr);
}

TEST_F(Manager, GetAccessorChecksInOrderWithItsMessages)
{
    WriteManagerIni(L"[A]\nrec=plugins/librec.so\n");
    const std::wstring missing = Wide(dir_ / "missing.rec");
    const std::wstring existing = Existing("file.rec");
    // The recording plug-in declines a file whose name contains "refuse", which drives the consent
    // check.
    const std::wstring refused = Existing("refuse.rec");
    const std::wstring unknown = Existing("file.xyz");
    // The extension is a registered one, so only the check for a regular file can turn it down.
    fs::create_directory(dir_ / "folder.rec");
    const std::wstring folder = Wide(dir_ / "folder.rec");

    struct Case {
        const char* what;
        const wchar_t* name;
        bool initialized;
        ACM_Result get;
        ACM_Result getEx;
        const wchar_t* message;  // of GetAccessor
    };
    // The rows fix the order of the checks. With a missing file before initialization, GetAccessor
    // reports the file name while GetAccessorEx, which does not look at the file, reports the
    // illegal state. The refused row shows likewise that only GetAccessor asks the plug-in.
    const Case cases[] = {
        {"null name", nullptr, true, ACM_RESULT_INVALID_PARAM, ACM_RESULT_INVALID_PARAM, L"NULL file name"},
        {"missing file", missing.c_str(), true, ACM_RESULT_INVALID_FILE_NAME, ACM_RESULT_SUCCESS, L"INVALID file name"},
        {"a folder", folder.c_str(), true, ACM_RESULT_INVALID_FILE_NAME, ACM_RESULT_SUCCESS, L"INVALID file name"},
        {"unknown extension", unknown.c_str(), true, ACM_RESULT_INVALID_PARAM, ACM_RESULT_INVALID_PARAM,
         L"Unknown file extension!"},
        {"refused", refused.c_str(), true, ACM_RESULT_INVALID_FORMAT, ACM_RESULT_SUCCESS, L"INVALID FORMAT"},
        {"served", existing.c_str(), true, ACM_RESULT_SUCCESS, ACM_RESULT_SUCCESS, nullptr},
        {"before initialize", existing.c_str(), false, ACM_RESULT_ILLEGAL_STATE, ACM_RESULT_ILLEGAL_STATE,
         L"ILLEGAL STATE"},
        {"missing before initialize", missing.c_str(), false, ACM_RESULT_INVALID_FILE_NAME,
         ACM_RESULT_ILLEGAL_STATE, L"INVALID file name"},
    };
    for (const Case& c : cases) {
        // Puts each case into a known state, whatever the one before it did.
        ACM_Terminate();
        if (c.initialized) {
            ASSERT_EQ(Initialize(), ACM_RESULT_SUCCESS);
        }
        for (const bool ex : {false, true}) {
            log_.Clear();
            // A marker that is never dereferenced. It shows whether a failing call left the
            // caller's pointer alone, which a null start value could not.
            AC_ACCESSOR* untouched = reinterpret_cast<AC_ACCESSOR*>(0x1);
            AC_ACCESSOR* accessor = untouched;
            const ACM_Result result = ex ? ACM_GetAccessorEx(c.name, &accessor) : ACM_GetAccessor(c.name, &accessor);
            EXPECT_EQ(result, ex ? c.getEx : c.get) << c.what << (ex ? " (Ex)" : "");
            if (result == ACM_RESULT_SUCCESS) {
                EXPECT_STREQ(AC_GetName(accessor), L"REC");
                // A successful call hands over an accessor, which the test must dispose of itself.
                EXPECT_EQ(AC_DisposeAccessor(accessor), AC_RESULT_SUCCESS);
            } else {
                EXPECT_EQ(accessor, untouched) << c.what;
            }
            // The expected message belongs to GetAccessor alone, and it is null for the row that
            // succeeds.
            if (!ex && c.message != nullptr) {
                EXPECT_TRUE(log_.Saw(c.message, kLogTypeError, PAL_LOGERROR_ERROR)) << c.what;
            }
        }
    }
}

TEST_F(Manager, ReleaseDisposesOnceAndReportsTheRest)
{
    ASSERT_EQ(Initialize(), ACM_RESULT_SUCCESS);
    VORDA_Info info;
    // No new.nox exists; GetAccessorEx goes by the extension, as needed for files still to be
    // written.
    ASSERT_EQ(ACM_GetAccessorEx(L"new.nox", &info.pAccessor), ACM_RESULT_SUCCESS);
    EXPECT_EQ(ACM_ReleaseAccessor(&info), ACM_RESULT_SUCCESS);
    log_.Clear();
    // The record is used again on purpose: releasing it a second time must be reported as an error
    // and not dispose of the accessor twice.
    EXPECT_EQ(ACM_ReleaseAccessor(&info), ACM_RESULT_INVALID_PARAM);
    EXPECT_TRUE(log_.SawText(L"Error - invalid accessor handle!"));

    log_.Clear();
    // A record that never received an accessor is refused with the same result as a null record.
    VORDA_Info empty;
    EXPECT_EQ(ACM_ReleaseAccessor(&empty), ACM_RESULT_INVALID_PARAM);
    EXPECT_EQ(ACM_ReleaseAccessor(nullptr), ACM_RESULT_INVALID_PARAM);
    EXPECT_TRUE(log_.Saw(L"INVALID INPUT PARAMETER", kLogTypeError, PAL_LOGERROR_ERROR));
}

TEST_F(Manager, AccessorsOutliveTheirDefinitions)
{
    WriteManagerIni(L"[A]\nrec=plugins/librec.so\n");
    ASSERT_EQ(Initialize(), ACM_RESULT_SUCCESS);
    AC_ACCESSOR* accessor = nullptr;
    ASSERT_EQ(ACM_GetAccessorEx(L"a.rec", &accessor), ACM_RESULT_SUCCESS);
    // Initializing again replaces every definition; the accessor keeps its copy.
    ASSERT_EQ(Initialize(), ACM_RESULT_SUCCESS);
    EXPECT_STREQ(AC_GetName(accessor), L"REC");
    // Goes beyond the name and checks that the accessor can still be operated after the
    // definitions were replaced.
    EXPECT_EQ(AC_Connect(accessor), AC_RESULT_SUCCESS);
    EXPECT_EQ(AC_DisposeAccessor(accessor), AC_RESULT_SUCCESS);
}

TEST(PluginEntries, SplitLikeTokensAtEqualsSigns)
{
    struct Case {
        const wchar_t* entry;
        bool ok;
        const wchar_t* key;
        const wchar_t* value;
    };
    // In "==zyg==lib" the key starts at index 2 and ends at 5, and the value starts at 7, which
    // gives zyg and lib. In "=lib" the text after the leading sign is taken as the key, and with
    // no further "=" there is no value, so the split fails.
    const Case cases[] = {
        {L"zyg=lib/plug.so", true, L"zyg", L"lib/plug.so"},
        {L"zyg=lib/plug.so=more", true, L"zyg", L"lib/plug.so"},
        {L"==zyg==lib", true, L"zyg", L"lib"},
        {L"zyg=", false, nullptr, nullptr},
        {L"=lib", false, nullptr, nullptr},
        {L"zyg", false, nullptr, nullptr},
        {L"", false, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        std::wstring key;
        std::wstring value;
        EXPECT_EQ(vordal::acm::SplitPluginEntry(c.entry, key, value), c.ok) << c.entry;
        // Rejected rows hold null pointers, which must not be compared with a std::wstring.
        if (c.ok) {
            EXPECT_EQ(key, c.key);
            EXPECT_EQ(value, c.value);
        }
    }
}

}  // namespace
