// Codec plug-ins as a host meets them: a copy of the core library with a
// "plugin" folder beside it, driven through its exported functions.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "PlatformAbstractionLayer/PAL_DataCodec.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// The caller names the function pointer type, which dlsym cannot check. A missing symbol gives
// null, which SetUp tests for after binding.
template <typename F>
F Bind(void* library, const char* name)
{
    return reinterpret_cast<F>(dlsym(library, name));
}

// Loads a private copy of the core library from a temporary folder, so that the folder "plugin"
// beside it holds just the two test plug-ins. Calls go through pointers bound from that copy, not
// through functions the test program may be linked with, because codec state belongs to the loaded
// library.
class CopiedCoreLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(dir / "plugin");
        // The library and both plug-ins are in place before dlopen, so the tests do not depend on
        // when the plug-ins are searched for.
        fs::copy_file(VORDAL_CORE_LIBRARY_FILE, core);
        fs::copy_file(VORDAL_CODEC_TEST_PLUGIN, dir / "plugin" / fs::path(VORDAL_CODEC_TEST_PLUGIN).filename());
        fs::copy_file(VORDAL_CODEC_TEST_NO_DECODE_PLUGIN,
                      dir / "plugin" / fs::path(VORDAL_CODEC_TEST_NO_DECODE_PLUGIN).filename());
        // RTLD_LOCAL keeps the copy's symbols out of the global scope, where they could serve
        // other libraries loaded later.
        library = dlopen(core.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        isSupported = Bind<decltype(&PAL_IsSupportedDataCodec)>(library, "PAL_IsSupportedDataCodec");
        encodeBound = Bind<decltype(&PAL_GetEncodeBound)>(library, "PAL_GetEncodeBound");
        encode = Bind<decltype(&PAL_Encode)>(library, "PAL_Encode");
        decode = Bind<decltype(&PAL_Decode)>(library, "PAL_Decode");
        release = Bind<decltype(&PAL_ReleaseDataCodec)>(library, "PAL_ReleaseDataCodec");
        // A null pointer here stops the setup, and with it the test body, before anything is
        // called through it.
        ASSERT_TRUE(isSupported && encodeBound && encode && decode && release);
    }

    bool Supported(const wchar_t* name)
    {
        bool supported = false;
        EXPECT_EQ(isSupported(name, &supported), PAL_RESULT_SUCCESS);
        return supported;
    }

    // RTLD_NOLOAD gives a handle only if the library is already in the process, so asking does not
    // load it. A handle obtained this way adds a reference, which dlclose gives back; without
    // that, the plug-in would stay loaded after the release under test.
    bool PluginLoaded() const
    {
        const std::string plugin = (dir / "plugin" / fs::path(VORDAL_CODEC_TEST_PLUGIN).filename()).string();
        void* handle = dlopen(plugin.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (handle != nullptr) dlclose(handle);
        return handle != nullptr;
    }

    // The path of the core library is built from dir, so dir must come first.
    vordal::test::TempDir dir;
    const fs::path core = dir / "libVordaldll.so";
    void* library = nullptr;
    decltype(&PAL_IsSupportedDataCodec) isSupported = nullptr;
    decltype(&PAL_GetEncodeBound) encodeBound = nullptr;
    decltype(&PAL_Encode) encode = nullptr;
    decltype(&PAL_Decode) decode = nullptr;
    decltype(&PAL_ReleaseDataCodec) release = nullptr;
};

TEST_F(CopiedCoreLibrary, PluginCodecIsFoundUsedByNameAndReleased)
{
    EXPECT_TRUE(Supported(L"TEST"));
    EXPECT_TRUE(Supported(L"LZ4"));
    EXPECT_FALSE(Supported(L"NODECODE")) << "a library without Decode is no codec";

    const std::string input(5000, 'v');
    int64_t bound = 0;
    ASSERT_EQ(encodeBound(L"TEST", static_cast<int64_t>(input.size()), &bound), PAL_RESULT_SUCCESS);
    // The buffer has the size of the bound, but decoding below is given only the bytes really
    // written.
    std::vector<char> encoded(static_cast<size_t>(bound));
    int written = 0;
    ASSERT_EQ(encode(L"TEST", input.data(), static_cast<int>(input.size()), encoded.data(),
                     static_cast<int>(encoded.size()), &written),
              PAL_RESULT_SUCCESS);
    // The block begins with the plug-in's own mark, which shows that the name led to the plug-in
    // and not to a built-in codec.
    EXPECT_EQ(std::string(encoded.data(), 4), "TSTC");
    std::string decoded(input.size(), '\0');
    int decodedSize = 0;
    ASSERT_EQ(decode(L"TEST", encoded.data(), written, decoded.data(), static_cast<int>(decoded.size()), &decodedSize),
              PAL_RESULT_SUCCESS);
    EXPECT_EQ(decoded, input);
    // The built-in codec does not read the plug-in's blocks.
    EXPECT_EQ(decode(L"LZ4", encoded.data(), written, decoded.data(), static_cast<int>(decoded.size()), &decodedSize),
              PAL_RESULT_FAIL);

    EXPECT_TRUE(PluginLoaded());
    // Releasing has to unload the plug-in as well as forget it. The next query by name finds it
    // again, so a release is not final and can be repeated.
    ASSERT_EQ(release(), PAL_RESULT_SUCCESS);
    EXPECT_FALSE(PluginLoaded()) << "released with the codecs";
    EXPECT_TRUE(Supported(L"TEST")) << "searched again after a release";
    ASSERT_EQ(release(), PAL_RESULT_SUCCESS);
}

TEST_F(CopiedCoreLibrary, ExportsExactlyThreeLz4Functions)
{
    for (const char* name : {"LZ4_compressBound", "LZ4_compress_fast", "LZ4_decompress_safe"}) {
        // A lookup through a handle also searches the libraries it depends on, so finding a symbol
        // is not enough; dladdr tells which file it really comes from.
        void* symbol = dlsym(library, name);
        ASSERT_NE(symbol, nullptr) << name;
        Dl_info info{};
        ASSERT_NE(dladdr(symbol, &info), 0);
        EXPECT_EQ(fs::path(info.dli_fname), core) << name;
    }
    // Other LZ4 functions stay inside (a lookup may still find the system's).
    for (const char* name : {"LZ4_compress_default", "LZ4_decompress_safe_partial", "read_long_length_no_check"}) {
        void* symbol = dlsym(library, name);
        Dl_info info{};
        // Both outcomes are fine: the name is not found, or it is found in a file other than the
        // core library.
        if (symbol != nullptr && dladdr(symbol, &info) != 0) {
            EXPECT_NE(fs::path(info.dli_fname), core) << name;
        }
    }
    using Bound = int (*)(int);
    // For 1000 bytes this is 1000 + 3 + 16 = 1019, so the exported function is called and not just
    // found.
    EXPECT_EQ(Bind<Bound>(library, "LZ4_compressBound")(1000), 1000 + 1000 / 255 + 16);
}

}  // namespace
