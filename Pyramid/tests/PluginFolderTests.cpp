// The filter plug-in folder put in front of HDF5's search path. Each test
// runs in a private copy of the program, whose folder stands for the core
// library's, so each starts with HDF5's own search path.
#include <gtest/gtest.h>
#include <hdf5.h>

#include <string>
#include <thread>
#include <vector>

#include "tests/support/PrivateInstall.h"
#include "Pyramid/Hdf5/Hdf5File.h"
#include "Pyramid/Hdf5/Hdf5PluginFolder.h"
#include "Pyramid/PyramidConstants.h"
#include "tests/support/IniFile.h"

namespace vordal::pyramid {
namespace {

namespace fs = std::filesystem;

// Checks how making an Hdf5File puts a plug-in folder at the front of HDF5's search path, which
// belongs to the whole process. Each test enters its private install first, prepares the folder or
// the configuration, notes the path where needed, and only then makes files, because that is when
// the path changes.
constexpr int kThreads = 8;

unsigned SearchPathSize()
{
    unsigned size = 0;
    EXPECT_GE(H5PLsize(&size), 0);
    return size;
}

std::string SearchPathEntry(unsigned index)
{
    // The array starts zeroed and HDF5 is told of one byte less, so the text always ends in a
    // zero. A failed lookup gives an empty string.
    char entry[1024] = {};
    return H5PLget(index, entry, sizeof entry - 1) < 0 ? std::string() : std::string(entry);
}

void WriteConfiguration(const std::wstring& text)
{
    vordal::test::WriteIniFile(vordal::test::InstallFolder() / "AccessorManager.ini", text);
}

TEST(PluginFolder, WithoutImagePluginSectionIsPluginBesideTheLibrary)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    // The configuration exists but has no image_plugin section, so the folder name falls back to
    // "plugin".
    WriteConfiguration(L"[accessors]\r\nNOX=core\r\n");
    const fs::path expected = vordal::test::InstallFolder() / "plugin";
    fs::create_directory(expected);
    EXPECT_EQ(PluginFolderPath(), expected.wstring());
    const unsigned before = SearchPathSize();
    { Hdf5File file; }
    EXPECT_EQ(SearchPathSize(), before + 1);
    EXPECT_EQ(SearchPathEntry(0), expected.string());
}

TEST(PluginFolder, SubFolderNameIsTakenBesideTheLibrary)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    WriteConfiguration(L"[image_plugin]\r\nSubFolderName=filters\r\n");
    const fs::path expected = vordal::test::InstallFolder() / "filters";
    // The folder has to exist before the first Hdf5File, since an absent one is not put on the
    // path.
    fs::create_directory(expected);
    { Hdf5File file; }
    EXPECT_EQ(PluginFolderPath(), expected.wstring());
    EXPECT_EQ(SearchPathEntry(0), expected.string());
}

TEST(PluginFolder, TwoFilesPutItFirstOnce)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    fs::create_directory(vordal::test::InstallFolder() / "plugin");
    const unsigned before = SearchPathSize();
    const std::string system = SearchPathEntry(0);
    Hdf5File first;
    Hdf5File second;
    EXPECT_EQ(SearchPathSize(), before + 1);
    EXPECT_EQ(SearchPathEntry(0), (vordal::test::InstallFolder() / "plugin").string());
    // The former first entry moves to index 1, so the folder is inserted and replaces nothing.
    EXPECT_EQ(SearchPathEntry(1), system);
}

TEST(PluginFolder, AbsentFolderIsNotPutFirstAndLz4StaysAvailable)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    ASSERT_FALSE(fs::exists(vordal::test::InstallFolder() / "plugin"));
    const unsigned before = SearchPathSize();
    { Hdf5File file; }
    EXPECT_EQ(SearchPathSize(), before);
    // LZ4 must be usable even though there is no plug-in folder to load it from.
    EXPECT_GT(H5Zfilter_avail(CustomFilterType_LZ4), 0);
}

TEST(PluginFolder, ThreadsMakingTheirFirstFileAtOncePutItFirstOnce)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    fs::create_directory(vordal::test::InstallFolder() / "plugin");
    const unsigned before = SearchPathSize();
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        // No file was made before, so the threads compete for the first-time setup, and one entry
        // more than before shows that it ran once.
        threads.emplace_back([] { Hdf5File file; });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(SearchPathSize(), before + 1);
    EXPECT_EQ(SearchPathEntry(0), (vordal::test::InstallFolder() / "plugin").string());
}

}  // namespace
}  // namespace vordal::pyramid
