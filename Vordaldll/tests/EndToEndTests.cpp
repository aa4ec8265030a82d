// The core library as a host sees it: a copy of libVordaldll.so loaded from
// a folder of its own, with AccessorManager.ini and the recording accessor
// plug-in beside it.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "Vordaldll/Vordal.h"
#include "tests/support/IniFile.h"
#include "tests/support/LoadedLibrary.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using vordal::test::TempDir;
using vordal::test::WriteFile;
using vordal::test::WriteIniFile;
using vordal::test::Loaded;

namespace {

// The build passes these paths in as macros. SetUp copies the files from there, so the tests load
// the copies.
const fs::path kCoreLibrary = VORDAL_CORE_LIBRARY_FILE;
const fs::path kRecordingPlugin = VORDAL_RECORDING_PLUGIN_FILE;
const fs::path kIncompletePlugin = VORDAL_INCOMPLETE_PLUGIN_FILE;

// Goes through UTF-8, since the public interface takes wchar_t text while a path on this platform
// holds bytes.
std::wstring Wide(const fs::path& path) { return Utf8ToUtf16(path.string()); }

#define FN(name) core_->Get<decltype(&::name)>(#name)

// An installation in a folder of its own: lib/ holds the copied core library,
// its INI files and the plug-ins; data/ holds the files to open.
class Installed : public ::testing::Test {
protected:
    // Leaves the library unloaded, because a test first writes the INI files it wants and then
    // calls Load.
    void SetUp() override
    {
        // Creates lib_ as well as the plugins folder inside it; copy_file would fail without them.
        fs::create_directories(lib_ / "plugins");
        fs::create_directories(data_);
        fs::copy_file(kCoreLibrary, lib_ / "libVordaldll.so");
        fs::copy_file(kRecordingPlugin, lib_ / "plugins" / "librec.so");
        fs::copy_file(kIncompletePlugin, lib_ / "plugins" / "libnorelease.so");
        // These files must exist, since GetAccessor answers VORDA_RESULT_FILE_NOT_FOUND for a name
        // without a file.
        WriteFile(data_ / "x.rec", "data");
        WriteFile(data_ / "refuse.rec", "data");
        WriteFile(data_ / "x.norel", "data");
    }
    void Load()
    {
        // RTLD_LOCAL keeps the symbols of the copy out of the global scope, so they are reached
        // through this handle.
        core_ = std::make_unique<Loaded>(lib_ / "libVordaldll.so", RTLD_NOW | RTLD_LOCAL);
        ASSERT_TRUE(core_->ok()) << dlerror();
    }
    void WriteManagerIni(const std::wstring& text) { WriteIniFile(lib_ / "AccessorManager.ini", text); }
    // What the plug-in loaded by the core library recorded so far.
    std::string PluginCalls()
    {
        // RTLD_NOLOAD yields a handle just when the library is already in the process, so asking
        // for the log cannot load the plug-in by itself. The path has to name the same file the
        // core library loaded.
        Loaded plugin(lib_ / "plugins" / "librec.so", RTLD_NOW | RTLD_NOLOAD);
        if (!plugin.ok()) return "(plug-in not loaded)";
        // Called twice: with a null buffer it returns the size to allocate, then it fills the
        // buffer. The result is read as a C string and so ends at the first zero byte.
        const auto calls = plugin.Get<size_t (*)(char*, size_t)>("RecordingPluginCalls");
        std::vector<char> buffer(calls(nullptr, 0));
        calls(buffer.data(), buffer.size());
        return buffer.data();
    }

    // The order of these members matters: lib_ and data_ are built from dir_, and core_, declared
    // last, is destroyed first, before the folder object it was loaded from.
    TempDir dir_;
    const fs::path lib_ = dir_ / "lib";
    const fs::path data_ = dir_ / "data";
    std::unique_ptr<Loaded> core_;
};

// The extension rec is listed twice, first with a library that does not exist, then in capitals
// with the real one. The tests reach librec.so through x.rec, so a failed entry does not stop the
// later ones and case does not matter.
constexpr wchar_t kPluginList[] =
    L"[Accessors]\n"
    L"rec=plugins/missing.so\n"
    L"REC=plugins/librec.so\n"
    L"norel=plugins/libnorelease.so\n";

TEST_F(Installed, TheRoadOfOneReadThroughAPlugin)
{
    WriteManagerIni(kPluginList);
    Load();
    ASSERT_EQ(FN(Initialize)(), VORDA_RESULT_SUCCESS);

    VORDA_HANDLE h = nullptr;
    ASSERT_EQ(FN(GetAccessor)(Wide(data_ / "x.rec").c_str(), &h), VORDA_RESULT_SUCCESS);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(FN(Connect)(h), VORDA_RESULT_SUCCESS);
    AC_HFILE file = nullptr;
    // The backslashes reach the plug-in as slashes: the log below shows dir/sub/x.rec. No such
    // file exists, so the name is passed on without a check.
    EXPECT_EQ(FN(Open)(h, L"dir\\sub\\x.rec", AC_OM_READ, &file), VORDA_RESULT_SUCCESS);
    int32_t groups = 0;
    EXPECT_EQ(FN(GetNumOfGroups)(h, file, &groups), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(groups, 1);
    AC_HGROUP group = nullptr;
    EXPECT_EQ(FN(GetGroup)(h, file, 0, &group), VORDA_RESULT_SUCCESS);
    int levels = 0;
    EXPECT_EQ(FN(GetNumOfLevels)(h, group, &levels), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(levels, 2);
    CMN_RECT rect{};
    EXPECT_EQ(FN(GetLevelImageSize)(h, group, 1, &rect), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(rect.width, 640u);
    int32_t areas = 0;
    EXPECT_EQ(FN(GetNumOfArea)(h, group, 1, &areas), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(areas, 3);
    AC_HAREA area = nullptr;
    // Level 1 and area 2 appear in the log as the single number 102.
    EXPECT_EQ(FN(GetArea)(h, group, 1, 2, &area), VORDA_RESULT_SUCCESS);
    AC_HIMAGE image = nullptr;
    EXPECT_EQ(FN(GetImage)(h, area, L"c0", nullptr, 0, &image), VORDA_RESULT_SUCCESS);
    // Starts as zeros so that the end of the written part shows: 20 bytes are reported, so
    // body[19] is the last one and body[20] must still be 0.
    uint8_t body[64] = {};
    uint64_t size = 0;
    EXPECT_EQ(FN(GetImageBody)(h, image, nullptr, body, sizeof body, &size), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(size, 20u);
    EXPECT_EQ(body[0], 0x5A);
    EXPECT_EQ(body[20], 0);
    // Accessor results reach the host through the table.
    int values = 0;
    EXPECT_EQ(FN(GetPropertyValue)(h, nullptr, L"key", nullptr, 0, &values), VORDA_RESULT_PROPERTY_NOT_FOUND);
    // What a plug-in does not provide.
    EXPECT_EQ(FN(GetImageBodyCompressed)(h, image, nullptr, body, sizeof body, &size),
              VORDA_RESULT_UNSUPPORTED_OPERATION);
    // Starts as a non-null value, so the null seen afterwards must have been written by the call.
    AC_HGROUP added = &added;
    EXPECT_EQ(FN(AddGroup)(h, file, L"g", &added), VORDA_RESULT_UNSUPPORTED_OPERATION);
    EXPECT_EQ(added, nullptr);
    // A handle that is not one of ours: refused, the output preset.
    int bogus = 0;
    AC_HGROUP other = &other;
    EXPECT_EQ(FN(GetGroup)(&bogus, file, 0, &other), VORDA_RESULT_INVALID_PARAM);
    EXPECT_EQ(other, nullptr);

    EXPECT_EQ(FN(ReleaseImage)(h, image), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(FN(ReleaseArea)(h, area), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(FN(ReleaseGroup)(h, group), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(FN(Close)(h, file), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(FN(Disconnect)(h), VORDA_RESULT_SUCCESS);
    // The log also proves what did not arrive: the two unsupported calls and the GetGroup on the
    // bogus handle have no line. The 64 after GetImageBody is the buffer size passed in, not the
    // 20 bytes returned.
    EXPECT_EQ(PluginCalls(),
              "CanAccess " + (data_ / "x.rec").string() +
                  "\n"
                  "Connect\n"
                  "Open dir/sub/x.rec mode 0\n"
                  "GetNumOfGroups ok\n"
                  "GetGroup ok 0\n"
                  "GetNumOfLevels ok\n"
                  "GetLevelImageSize ok 1\n"
                  "GetNumOfArea ok 1\n"
                  "GetArea ok 102\n"
                  "GetImage c0 0\n"
                  "GetImageBody ok 64\n"
                  "GetPropertyValue key 0\n"
                  "ReleaseImage ok\n"
                  "ReleaseArea ok\n"
                  "ReleaseGroup ok\n"
                  "Close ok\n"
                  "Disconnect\n");
    EXPECT_EQ(FN(ReleaseAccessor)(&h), VORDA_RESULT_SUCCESS);
    // The first release leaves the value in h, so this passes a stale handle rather than null.
    EXPECT_EQ(FN(ReleaseAccessor)(&h), VORDA_RESULT_INVALID_PARAM);
    EXPECT_EQ(FN(Terminate)(), VORDA_RESULT_SUCCESS);
}

TEST_F(Installed, ManagerCodesThroughThePublicInterface)
{
    WriteManagerIni(kPluginList);
    Load();
    VORDA_HANDLE h = nullptr;
    // Nothing is registered before Initialize. The file is checked first all the same: an existing
    // one gives the illegal state, the one on the next line is reported as not found.
    EXPECT_EQ(FN(GetAccessor)(Wide(data_ / "x.rec").c_str(), &h), VORDA_RESULT_ILLEGAL_STATE);
    EXPECT_EQ(FN(GetAccessor)(Wide(data_ / "missing.rec").c_str(), &h), VORDA_RESULT_FILE_NOT_FOUND);
    EXPECT_EQ(FN(GetFileId)(nullptr, nullptr), VORDA_RESULT_UNSUPPORTED_OPERATION);
    // An accessor result, outside the accessor table.
    EXPECT_EQ(FN(GetLastImageSetMetainfoBlockBody)(nullptr, nullptr, nullptr), AC_RESULT_INVALID_PARAM);
    ASSERT_EQ(FN(Initialize)(), VORDA_RESULT_SUCCESS);
    // The library lacking _AC_ReleaseImage was skipped.
    EXPECT_EQ(FN(GetAccessor)(Wide(data_ / "x.norel").c_str(), &h), VORDA_RESULT_INVALID_PARAM);
    // The extension is served here, so the refusal comes from the plug-in judging the file, unlike
    // x.norel, whose extension has no accessor at all.
    EXPECT_EQ(FN(GetAccessor)(Wide(data_ / "refuse.rec").c_str(), &h), VORDA_RESULT_INVALID_FORMAT);
    EXPECT_EQ(FN(GetAccessor)(Wide(data_ / "missing.rec").c_str(), &h), VORDA_RESULT_FILE_NOT_FOUND);
    // The built-in accessor serves its extensions; a file without the Nox header is refused.
    WriteFile(data_ / "x.nox", "not a nox file");
    EXPECT_EQ(FN(GetAccessor)(Wide(data_ / "x.nox").c_str(), &h), VORDA_RESULT_INVALID_FORMAT);
    // The file does not exist yet; GetAccessorEx accepts that, as it serves writing new files.
    ASSERT_EQ(FN(GetAccessorEx)(Wide(data_ / "new.nox").c_str(), &h), VORDA_RESULT_SUCCESS);
    // Handles still held at termination end with it.
    EXPECT_EQ(FN(Terminate)(), VORDA_RESULT_SUCCESS);
    // h still holds its old value, so the refusal shows that Terminate ended the handle.
    EXPECT_EQ(FN(Connect)(h), VORDA_RESULT_INVALID_PARAM);
    EXPECT_EQ(FN(ReleaseAccessor)(&h), VORDA_RESULT_INVALID_PARAM);
}

TEST_F(Installed, NetworkAccessorsConnectWithTheConfiguredRate)
{
    WriteManagerIni(kPluginList);
    // Has to be in place before Connect, which is the call that reads the rate.
    WriteIniFile(lib_ / "NetworkAccessor.ini", L"[NetworkDelay]\nKBYTE_PER_SEC=1000000\n");
    Load();
    ASSERT_EQ(FN(Initialize)(), VORDA_RESULT_SUCCESS);
    VORDA_HANDLE h = nullptr;
    ASSERT_EQ(FN(GetNetworkAccessor)(Wide(data_ / "x.rec").c_str(), &h), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(FN(Connect)(h), VORDA_RESULT_SUCCESS);
    AC_HFILE file = nullptr;
    EXPECT_EQ(FN(Open)(h, L"x.rec", AC_OM_READ, &file), VORDA_RESULT_SUCCESS);
    // A write call on a network handle is refused before the plug-in, so it leaves no line in the
    // log below.
    EXPECT_EQ(FN(SetCloseMode)(h, file, 0), VORDA_RESULT_UNSUPPORTED_OPERATION);
    uint32_t files = 0;
    EXPECT_EQ(FN(Close)(h, file), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(FN(Disconnect)(h), VORDA_RESULT_SUCCESS);
    // Needs no handle: it connects, asks and disconnects on its own, which gives the second
    // Connect and Disconnect in the log. It does not ask CanAccess again.
    EXPECT_EQ(FN(GetNumOfFiles)(Wide(data_ / "x.rec").c_str(), &files), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(files, 1u);
    EXPECT_EQ(PluginCalls(), "CanAccess " + (data_ / "x.rec").string() +
                                 "\nConnect\nOpen x.rec mode 0\nClose ok\nDisconnect\n"
                                 "Connect\nGetNumOfFiles " + (data_ / "x.rec").string() + "\nDisconnect\n");
    EXPECT_EQ(FN(ReleaseAccessor)(&h), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(FN(Terminate)(), VORDA_RESULT_SUCCESS);
}

TEST_F(Installed, ANegativeRateFailsTheConnect)
{
    WriteManagerIni(kPluginList);
    WriteIniFile(lib_ / "NetworkAccessor.ini", L"[NetworkDelay]\nKBYTE_PER_SEC=-1\n");
    Load();
    ASSERT_EQ(FN(Initialize)(), VORDA_RESULT_SUCCESS);
    VORDA_HANDLE h = nullptr;
    // Succeeds in spite of the bad rate, because the rate is not looked at before Connect.
    ASSERT_EQ(FN(GetNetworkAccessor)(Wide(data_ / "x.rec").c_str(), &h), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(FN(Connect)(h), VORDA_RESULT_FAILURE);
    // The plug-in itself was not connected.
    EXPECT_EQ(PluginCalls(), "CanAccess " + (data_ / "x.rec").string() + "\n");
    EXPECT_EQ(FN(Terminate)(), VORDA_RESULT_SUCCESS);
}

TEST_F(Installed, ABrokenManagerIniFailsInitialize)
{
    // UTF-8 instead of UTF-16: the reader raises an internal error.
    WriteFile(lib_ / "AccessorManager.ini", "[Accessors]\nrec=plugins/librec.so\n");
    Load();
    EXPECT_EQ(FN(Initialize)(), VORDA_RESULT_ILLEGAL_STATE);
    // The failed start was undone: not even the built-in accessor stays registered.
    VORDA_HANDLE h = nullptr;
    // GetAccessorEx does not check that the file exists, so the absent x.nox cannot be the cause
    // of this failure; the empty registration is.
    EXPECT_NE(FN(GetAccessorEx)(Wide(data_ / "x.nox").c_str(), &h), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(h, nullptr);
    EXPECT_EQ(FN(Terminate)(), VORDA_RESULT_SUCCESS);
    // A key line without "=" in the list is a broken file too.
    WriteManagerIni(L"[Accessors]\nrec\n");
    // The library was not loaded again, so this also shows that Initialize reads the INI file anew
    // after a Terminate.
    EXPECT_EQ(FN(Initialize)(), VORDA_RESULT_ILLEGAL_STATE);
    EXPECT_EQ(FN(Terminate)(), VORDA_RESULT_SUCCESS);
}

}  // namespace
