// A host that unloads the core library after writing an LZ4 pyramid ends
// its process cleanly. The core stays loaded once loaded: the HDF5 filter
// plug-in it made HDF5 load is released only by HDF5's own exit handler,
// which must not find its library unmapped under it.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>

#include "tests/support/ChildProcess.h"
#include "tests/support/IniFile.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

std::string StatusText(int status)
{
    if (status == -1) return "not started";
    if (WIFSIGNALED(status)) return std::string("killed by ") + strsignal(WTERMSIG(status));
    return "exit " + std::to_string(WEXITSTATUS(status));
}

}  // namespace

TEST(UnloadedCore, AHostThatUnloadsTheCoreAfterAnLz4PyramidExitsWithZero)
{
    const vordal::test::TempDir dir;
    const fs::path lib = dir / "lib";
    fs::create_directories(lib);
    fs::copy_file(VORDAL_CORE_LIBRARY_FILE, lib / "libVordaldll.so");
    vordal::test::WriteIniFile(lib / "AccessorManager.ini", L"[Accessors]\n");
    const fs::path written = dir / "pyramid.nox";
    const fs::path output = dir / "host.txt";

    const int status = vordal::test::RunChild(VORDAL_UNLOADING_HOST, {(lib / "libVordaldll.so").string(),
                                              written.string()}, "", output.string());
    EXPECT_EQ(StatusText(status), "exit 0") << vordal::test::ReadFile(output);
    EXPECT_TRUE(fs::exists(dir / "pyramid.nox.hdf5"));
}
