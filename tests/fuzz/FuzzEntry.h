#pragma once
// The libFuzzer entry points of a fuzz target whose exercise reads one input
// in a scratch folder of its own:
//   VORDAL_FUZZ_ENTRY(Setup, Exercise)
// with void Setup() run once and
//   void Exercise(const std::filesystem::path& folder, const uint8_t* data, size_t size).
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "CommonUtil/Logging.h"

namespace vordal::fuzz {

// A new private folder below the temporary folder for the whole run,
// removed when the run ends normally.
class ScratchFolder {
public:
    ScratchFolder()
    {
        std::string folder = (std::filesystem::temp_directory_path() / "vordal-fuzz-XXXXXX").string();
        if (mkdtemp(folder.data()) == nullptr) {
            abort();
        }
        m_path = folder;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

}  // namespace vordal::fuzz

#define VORDAL_FUZZ_ENTRY(setup, exercise)                                         \
    namespace {                                                                    \
    std::unique_ptr<vordal::fuzz::ScratchFolder> g_fuzzFolder;                     \
    }                                                                              \
    extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)           \
    {                                                                              \
        EnablePrintfOntoScreen = false;                                            \
        setup();                                                                   \
        g_fuzzFolder = std::make_unique<vordal::fuzz::ScratchFolder>();            \
        return 0;                                                                  \
    }                                                                              \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)        \
    {                                                                              \
        exercise(g_fuzzFolder->path(), data, size);                                \
        return 0;                                                                  \
    }
