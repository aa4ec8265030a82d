/*
 * Copies a test plug-in library into folders of a private install, names those folders in
 * DataConverter.ini and checks what CVT_Initialize makes of them. Files and environment variables
 * have to be in place before CVT_Initialize, which searches the folders and registers what it
 * accepts. The tests then look at the registry through handles, and tell the origin of a
 * definition by comparing its conversion slot with the one exported by a given plug-in file.
 * CVT_Terminate ends each test and lets the loaded libraries go.
 */
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "DataConverter/ConverterRegistry.h"
#include "DataConverter/DataConverter.h"
#include "DataConverter/tests/ConverterFixtures.h"
#include "tests/support/PrivateInstall.h"
#include "DataConverter/tests/VersionHelpers.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using vordal::test::InstallFolder;
using vordal::test::V;

constexpr char kPluginName[] = "NOXConverterTest.so";

// Creates the folder if needed and overwrites an older copy. The returned full path is what
// ConvertSlotOf needs to find the loaded library again.
fs::path InstallPlugin(const std::string& folder, const std::string& fileName = kPluginName)
{
    const fs::path target = InstallFolder() / folder / fileName;
    fs::create_directories(target.parent_path());
    fs::copy_file(VORDAL_TEST_CONVERTER_PLUGIN, target, fs::copy_options::overwrite_existing);
    return target;
}

// The conversion slot of a plug-in file this process has loaded.
void* ConvertSlotOf(const fs::path& library)
{
    // RTLD_NOLOAD yields a handle only for a library already in the process, so asking for a slot
    // cannot load a plug-in that initialization passed over. The dlclose below gives back just the
    // reference taken here; the slot stays usable while the converter library holds its own.
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) return nullptr;
    void* slot = dlsym(handle, "CVT_Convert");
    dlclose(handle);
    return slot;
}

// Asks for the size with no buffer, then fetches the list. The size is in bytes, hence the
// division by the character size.
std::wstring NamesList()
{
    int size = 0;
    CVT_GetConverterNames(nullptr, 0, &size);
    std::vector<wchar_t> buffer(static_cast<size_t>(size) / sizeof(wchar_t));
    wchar_t* pointer = buffer.data();
    CVT_GetConverterNames(&pointer, size, &size);
    return std::wstring(buffer.begin(), buffer.end());
}

TEST(ConverterPlugins, PluginWithANewNameAddsAConverter)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    InstallPlugin("plugins");
    InstallPlugin("plugins", "OtherConverter.so");  // not a converter plug-in name
    vordal::test::WriteIni(InstallFolder() / "DataConverter.ini", "[Converters]\nfirst = plugins/\n");

    ASSERT_EQ(CVT_Initialize(), CVT_RESULT_SUCCESS);
    // TEST sorts between the built-in names because the list follows key order. The copy named
    // OtherConverter.so is the same library, yet it adds nothing.
    EXPECT_EQ(NamesList(), L"NOX\nREFERENCE_IMAGE_INFORMATION\nTEST\nXML\n\n");
    CVT_CONVERTER_INFO* test = nullptr;
    ASSERT_EQ(CVT_GetConverter(L"TEST", &test), CVT_RESULT_SUCCESS);
    ASSERT_EQ(test->converterDefs.size(), 1u);

    const std::string input = "abc";
    const CMN_VERSION_INFO from = V(3, 0), to = V(3, 1);
    uint64_t size = 0;
    CMN_VERSION_INFO reached{};
    std::string text;
    // Without an output buffer the call only reports the size, here 14 bytes for "abc [3.0->3.1]";
    // the second call fills a buffer of that size.
    ASSERT_EQ(CVT_Convert(test, L"DATA", reinterpret_cast<const unsigned char*>(input.c_str()), input.size(), &from,
                          &to, nullptr, 0, nullptr, 0, &size, &reached, &text),
              CVT_RESULT_SUCCESS);
    std::string output(size, '\0');
    ASSERT_EQ(CVT_Convert(test, L"DATA", reinterpret_cast<const unsigned char*>(input.c_str()), input.size(), &from,
                          &to, nullptr, 0, reinterpret_cast<unsigned char*>(output.data()), output.size(), &size,
                          &reached, &text),
              CVT_RESULT_SUCCESS);
    EXPECT_EQ(output, "abc [3.0->3.1]");
    EXPECT_EQ(reached, V(3, 1));
    EXPECT_EQ(CVT_Terminate(), CVT_RESULT_SUCCESS);
    EXPECT_EQ(g_DCActiveLoadLibraryGCVect.Size(), 0u);
}

TEST(ConverterPlugins, PluginReportingXmlExtendsTheXmlChain)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    // Has to be set before CVT_Initialize, when the plug-in is asked for its name.
    const vordal::test::ScopedEnv name("VORDAL_TEST_CONVERTER_NAME", "XML");
    const fs::path plugin = InstallPlugin("plugins");
    vordal::test::WriteIni(InstallFolder() / "DataConverter.ini", "[Converters]\nfirst=plugins\n");

    ASSERT_EQ(CVT_Initialize(), CVT_RESULT_SUCCESS);
    // Still three names: a definition under a known name joins that chain and makes no new entry.
    EXPECT_EQ(DC_RegisteryGCMap.Size(), 3u);
    CVT_CONVERTER_INFO* xml = nullptr;
    ASSERT_EQ(CVT_GetConverter(L"XML", &xml), CVT_RESULT_SUCCESS);
    ASSERT_EQ(xml->converterDefs.size(), 2u);
    EXPECT_EQ(reinterpret_cast<void*>(xml->converterDefs[1].pfnConvert), ConvertSlotOf(plugin));
    EXPECT_NE(reinterpret_cast<void*>(xml->converterDefs[0].pfnConvert), ConvertSlotOf(plugin));
    CVT_Terminate();
}

TEST(ConverterPlugins, FoldersAreSearchedInKeyOrder)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    // Two copies at different paths are different files to the loader, so both get loaded and
    // their slots have different addresses.
    const fs::path fromA = InstallPlugin("a");
    const fs::path fromB = InstallPlugin("b");
    // Keys order the folders, not their place in the file; of two equal
    // keys the later counts; an entry without a value is skipped. One folder
    // is absolute, with a trailing slash.
    vordal::test::WriteIni(InstallFolder() / "DataConverter.ini",
                           "[Converters]\n2=" + (InstallFolder() / "b").string() + "/\n1=nowhere\n1=a\n3=\n");

    ASSERT_EQ(CVT_Initialize(), CVT_RESULT_SUCCESS);
    CVT_CONVERTER_INFO* test = nullptr;
    ASSERT_EQ(CVT_GetConverter(L"TEST", &test), CVT_RESULT_SUCCESS);
    // Key 1 ends up as "a" and key 2 as the absolute path of "b"; "nowhere" was replaced and key 3
    // has no value, which leaves two definitions.
    ASSERT_EQ(test->converterDefs.size(), 2u);
    EXPECT_EQ(reinterpret_cast<void*>(test->converterDefs[0].pfnConvert), ConvertSlotOf(fromA));
    EXPECT_EQ(reinterpret_cast<void*>(test->converterDefs[1].pfnConvert), ConvertSlotOf(fromB));
    CVT_Terminate();
}

TEST(ConverterPlugins, RejectedLibrariesAreLoggedAndSkipped)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    // With an empty name the plug-in loads but is not registered, while the text file below
    // already fails to load, so both ways of being rejected are covered.
    const vordal::test::ScopedEnv name("VORDAL_TEST_CONVERTER_NAME", "");
    const fs::path plugin = InstallPlugin("plugins");
    vordal::test::WriteFile(InstallFolder() / "plugins" / "NOXConverterBroken.so", "not a library");
    vordal::test::WriteIni(InstallFolder() / "DataConverter.ini", "[Converters]\nfirst=plugins\n");

    const vordal::test::LogCapture log;
    ASSERT_EQ(CVT_Initialize(), CVT_RESULT_SUCCESS);
    EXPECT_TRUE(log.Contains(L"PAL_LoadLibrary error"));
    EXPECT_TRUE(log.Contains(plugin.wstring() + L" dll could not be loaded."));
    EXPECT_EQ(DC_RegisteryGCMap.Size(), 3u);
    EXPECT_EQ(g_DCActiveLoadLibraryGCVect.Size(), 1u) << "a rejected library stays loaded until termination";
    CVT_Terminate();
    EXPECT_EQ(g_DCActiveLoadLibraryGCVect.Size(), 0u);
}

}  // namespace
