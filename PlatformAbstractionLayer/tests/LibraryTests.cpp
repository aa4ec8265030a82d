/*
 * Checks the loading of shared libraries and the reporting of where a module's file lies. The
 * loading tests copy one plugin file under various names into a temporary folder, load it through
 * the Library guard, and then compare the path from ModulePath and the plugin's answer with what
 * is expected. Other tests ask the same path calls about the running program and about a second
 * copy of the platform layer inside the core library. Declaration order matters in these tests:
 * locals are destroyed in reverse, so a library is released and the working folder restored before
 * the temporary folder object goes away.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CommonUtil/FileHelpers.h"
#include "PlatformAbstractionLayer/PAL.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using vordal::test::LogCapture;
using vordal::test::TempDir;

namespace {

const fs::path kPluginFile = VORDAL_TEST_PLUGIN_FILE;
const fs::path kCoreLibraryFile = VORDAL_CORE_LIBRARY_FILE;
// Looked up by its exact spelling and called through AnswerFunction. Getting kPluginAnswer back
// shows that the loaded file really is a copy of the plugin.
constexpr char kPluginFunction[] = "PalTestPluginAnswer";
constexpr int kPluginAnswer = 42;

using AnswerFunction = int (*)();
using GetCurrentModuleFunction = PAL_HMODULE (*)();
using GetModulePathFunction = PAL_Result (*)(PAL_HMODULE, wchar_t*, int, int*);

// A loaded library, released at the end of the scope.
class Library {
public:
    // A failed load is not reported here: the handle stays null, so a test must check get() before
    // using the library.
    explicit Library(const std::wstring& name) : handle_(PAL_LoadLibrary(name.c_str())) {}
    ~Library()
    {
        // PAL_ReleaseLibrary answers a null handle with PAL_RESULT_INVALID_PARAM, so without this
        // check the tests that expect loading to fail would break here.
        if (handle_ != nullptr) {
            EXPECT_EQ(PAL_ReleaseLibrary(handle_), PAL_RESULT_SUCCESS);
        }
    }
    // A copy would hold the same handle and release it a second time.
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    PAL_HMODULE get() const { return handle_; }

private:
    PAL_HMODULE handle_;
};

std::wstring Wide(const fs::path& path) { return Utf8ToUtf16(path.string()); }

// The path a library reports, asked for its size first.
std::wstring ModulePath(GetModulePathFunction getPath, PAL_HMODULE handle)
{
    // A null buffer with size 0 asks for the size, which counts the terminator. A path of 20
    // characters gives 21, so a result of 1 would mean an empty path.
    int size = 0;
    EXPECT_EQ(getPath(handle, nullptr, 0, &size), PAL_RESULT_SUCCESS);
    EXPECT_GT(size, 1);
    // The filler makes sure that the terminator checked at the end was written by the call and was
    // not there beforehand.
    std::vector<wchar_t> buffer(static_cast<size_t>(size), L'#');
    int filled = 0;
    EXPECT_EQ(getPath(handle, buffer.data(), size, &filled), PAL_RESULT_SUCCESS);
    EXPECT_EQ(filled, size);
    EXPECT_EQ(buffer.back(), L'\0');
    return buffer.data();
}

// Restores the working folder at the end of a test.
class ScopedWorkingFolder {
public:
    // The old folder is stored in the member initializer, before the body changes to the new one.
    explicit ScopedWorkingFolder(const fs::path& folder) : previous_(fs::current_path()) { fs::current_path(folder); }
    ~ScopedWorkingFolder() { fs::current_path(previous_); }
    ScopedWorkingFolder(const ScopedWorkingFolder&) = delete;
    ScopedWorkingFolder& operator=(const ScopedWorkingFolder&) = delete;

private:
    fs::path previous_;
};

struct NameCase {
    const char* description;
    std::vector<const char*> filesPresent;
    const char* requested;
    const char* expectedFile;  // nullptr: loading fails
};

}  // namespace

TEST(LoadLibrary, ChoosesTheFileByTheNamingRules)
{
    // A bare name tries its own ".so" file before the "lib" form, so "Foo" takes Foo.so when both
    // files exist. A name that already contains ".so" gets no further suffix but may still gain
    // the prefix: "Foo.so" ends at libFoo.so. With the prefix already present and no such file,
    // loading fails.
    const std::vector<NameCase> cases = {
        {"bare name, only lib form present", {"libFoo.so"}, "Foo", "libFoo.so"},
        {"bare name, both forms present", {"Foo.so", "libFoo.so"}, "Foo", "Foo.so"},
        {"suffix given, only lib form present", {"libFoo.so"}, "Foo.so", "libFoo.so"},
        {"'.so' inside the name counts as a suffix", {"x.solver"}, "x.solver", "x.solver"},
        {"versioned library name used unchanged", {"libBar.so.2"}, "libBar.so.2", "libBar.so.2"},
        {"foreign extension before the suffix", {"Baz.dll.so"}, "Baz.dll.so", "Baz.dll.so"},
        {"missing lib-prefixed file is not changed again", {}, "libFoo.so", nullptr},
        {"missing bare name", {"Other.so"}, "Foo", nullptr},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.description);
        // Each case gets a new folder, so a file copied for an earlier case cannot satisfy a later
        // one.
        const TempDir dir;
        for (const char* file : c.filesPresent) {
            fs::copy_file(kPluginFile, dir / file);
        }
        // Must exist before the load, since the error record is written while Library is being
        // constructed.
        const LogCapture log;
        const Library library(Wide(dir / c.requested));
        if (c.expectedFile == nullptr) {
            EXPECT_EQ(library.get(), nullptr);
            const auto records = log.Records();
            // One failed load gives one record, even for a bare name where more than one file name
            // is possible. The assertion also protects the access to records[0].
            ASSERT_EQ(records.size(), 1u);
            EXPECT_EQ(records[0].message.rfind(L"Error loading Library - ", 0), 0u) << Utf16ToUtf8(records[0].message);
            continue;
        }
        ASSERT_NE(library.get(), nullptr);
        // The reported path has its links resolved, so the expected one must be made canonical
        // too, in case the temporary folder is itself reached through a link.
        EXPECT_EQ(ModulePath(&PAL_GetModulePath, library.get()), Wide(fs::canonical(dir / c.expectedFile)));
        const auto answer = reinterpret_cast<AnswerFunction>(PAL_GetProcAddress(library.get(), kPluginFunction));
        ASSERT_NE(answer, nullptr);
        EXPECT_EQ(answer(), kPluginAnswer);
    }
}

TEST(LoadLibrary, SearchesTheLoaderPathForANameWithoutFolder)
{
    // Without a slash in the name, the dynamic loader searches its own list of folders and not the
    // current one.
    const Library library(L"libm.so.6");
    ASSERT_NE(library.get(), nullptr);
    EXPECT_NE(PAL_GetProcAddress(library.get(), "cos"), nullptr);
}

TEST(LoadLibrary, MissingPiecesFailCleanly)
{
    // Null arguments are answered with a null result or an error code, so callers can pass on a
    // failed load without a crash.
    EXPECT_EQ(PAL_LoadLibrary(nullptr), nullptr);
    EXPECT_EQ(PAL_GetProcAddress(nullptr, kPluginFunction), nullptr);
    EXPECT_EQ(PAL_ReleaseLibrary(nullptr), PAL_RESULT_INVALID_PARAM);

    const TempDir dir;
    fs::copy_file(kPluginFile, dir / "libFoo.so");
    const Library library(Wide(dir / "libFoo.so"));
    ASSERT_NE(library.get(), nullptr);
    EXPECT_EQ(PAL_GetProcAddress(library.get(), nullptr), nullptr);
    EXPECT_EQ(PAL_GetProcAddress(library.get(), "NoSuchFunction"), nullptr);
    // Names are looked up exactly: no decoration, no case folding.
    EXPECT_EQ(PAL_GetProcAddress(library.get(), "palTestPluginAnswer"), nullptr);
}

TEST(ModulePath, RelativeNameIsReportedAbsolute)
{
    const TempDir dir;
    fs::create_directory(dir / "plugins");
    fs::copy_file(kPluginFile, dir / "plugins" / "libFoo.so");
    // Declared after dir, so the old working folder is back before the temporary one is destroyed.
    const ScopedWorkingFolder inDir(dir.path());
    // The name has a folder part, so it is taken relative to the working folder, and the naming
    // rules still turn Foo into libFoo.so.
    const Library library(L"plugins/Foo");
    ASSERT_NE(library.get(), nullptr);
    EXPECT_EQ(ModulePath(&PAL_GetModulePath, library.get()), Wide(fs::canonical(dir / "plugins" / "libFoo.so")));
}

TEST(ModulePath, BufferAndSizeMustComeTogether)
{
    const PAL_HMODULE self = PAL_GetCurrentModule();
    wchar_t buffer[8] = {};
    // A value no size can have, which shows below that the two refused calls leave the output
    // alone.
    int size = -1;
    const LogCapture log;
    EXPECT_EQ(PAL_GetModulePath(self, buffer, 0, &size), PAL_RESULT_INVALID_PARAM);
    EXPECT_TRUE(log.Contains(L"pBuffer and nBufferSize must either be non-NULL and non-zero respectively, or be "
                             L"NULL and zero respectively."));
    EXPECT_EQ(PAL_GetModulePath(self, nullptr, 5, &size), PAL_RESULT_INVALID_PARAM);
    EXPECT_EQ(size, -1);
    // The buffer arguments are a valid size query here, so the null module alone causes the
    // failure, and it has a different code from the mismatched arguments.
    EXPECT_EQ(PAL_GetModulePath(nullptr, nullptr, 0, &size), PAL_RESULT_FAIL);
}

TEST(ModulePath, ShortBufferIsLeftUntouchedAndTheSizeReported)
{
    const PAL_HMODULE self = PAL_GetCurrentModule();
    int needed = 0;
    ASSERT_EQ(PAL_GetModulePath(self, nullptr, 0, &needed), PAL_RESULT_SUCCESS);
    // One element less than needed, the largest size that is still too small.
    std::vector<wchar_t> buffer(static_cast<size_t>(needed - 1), L'#');
    int reported = 0;
    // A short buffer still counts as success. A caller has to compare the reported size with its
    // own to learn that nothing was copied.
    EXPECT_EQ(PAL_GetModulePath(self, buffer.data(), needed - 1, &reported), PAL_RESULT_SUCCESS);
    EXPECT_EQ(reported, needed);
    EXPECT_EQ(std::wstring(buffer.begin(), buffer.end()), std::wstring(buffer.size(), L'#'));
}

// The core library reached through a link in another folder names the folder
// of its real file: that is where its configuration files are looked for.
TEST(ModulePath, CoreLibraryNamesTheFolderOfItsRealFile)
{
    const TempDir dir;
    const fs::path installed = dir / "install" / "libVordaldll.so";
    fs::create_directory(dir / "install");
    fs::create_directory(dir / "elsewhere");
    fs::copy_file(kCoreLibraryFile, installed);
    fs::create_symlink(installed, dir / "elsewhere" / "libVordaldll.so");

    const Library core(Wide(dir / "elsewhere" / "libVordaldll.so"));
    ASSERT_NE(core.get(), nullptr);
    // Both functions are taken from the loaded library. Calling the ones linked into this test
    // would describe the test program instead.
    const auto getCurrent = reinterpret_cast<GetCurrentModuleFunction>(
        PAL_GetProcAddress(core.get(), "PAL_GetCurrentModule"));
    const auto getPath =
        reinterpret_cast<GetModulePathFunction>(PAL_GetProcAddress(core.get(), "PAL_GetModulePath"));
    ASSERT_NE(getCurrent, nullptr);
    ASSERT_NE(getPath, nullptr);

    const PAL_HMODULE own = getCurrent();
    // The library finds the same handle for itself that the loader returned for the link, and
    // asking again gives the same one.
    EXPECT_EQ(own, core.get());
    EXPECT_EQ(getCurrent(), own);
    const std::wstring path = ModulePath(getPath, own);
    EXPECT_EQ(path, Wide(fs::canonical(installed)));
    EXPECT_EQ(path.substr(0, path.rfind(L'/')), Wide(fs::canonical(dir / "install")));
}

// Linked into a program, the platform layer's file is the program itself.
TEST(ModuleFolder, IsTheFolderOfTheFileHoldingThePlatformLayer)
{
    const PAL_HMODULE self = PAL_GetCurrentModule();
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(PAL_GetCurrentModule(), self);
    // A null name means the module that holds the platform layer, not an error.
    EXPECT_EQ(GetModuleHandle(nullptr), self);

    const fs::path program = fs::canonical("/proc/self/exe");
    EXPECT_EQ(ModulePath(&PAL_GetModulePath, self), Wide(program));
    // The folder comes without a trailing slash, as parent_path() gives it.
    EXPECT_EQ(DirOfCurrentModule(), Wide(program.parent_path()));
}

// Asking by name gives null; a null name is answered with the current module.
TEST(ModuleHandle, NamedModulesAreNotSupported) { EXPECT_EQ(GetModuleHandle(L"libVordaldll.so"), nullptr); }

TEST(ProgramFileName, IsTheCanonicalPathOfTheRunningProgram)
{
    const std::wstring expected = Wide(fs::canonical("/proc/self/exe"));
    // Exactly the path and its terminator, the smallest buffer that works.
    std::vector<wchar_t> buffer(expected.size() + 1, L'#');
    // The result is 1 for success, not the number of characters as on Windows.
    EXPECT_EQ(GetModuleFileNameW(nullptr, buffer.data(), static_cast<int>(buffer.size())), 1);
    EXPECT_EQ(std::wstring(buffer.data()), expected);

    // One element short, with no room for the terminator. Unlike PAL_GetModulePath, this call
    // throws a text instead of reporting the size.
    std::vector<wchar_t> shortBuffer(expected.size(), L'#');
    EXPECT_THROW(GetModuleFileNameW(nullptr, shortBuffer.data(), static_cast<int>(shortBuffer.size())),
                 const char*);
}
