// A small host of libVordaldll: initialises the library, reports the
// accessors it has, then writes a Nox file whose pixels live in a pyramid
// companion (three levels, an 8-bit and a 16-bit channel, Z 2 x T 2, LZ4)
// through the C interface, reopens it and prints what it holds, checking a
// tile of every level and channel against the pattern it wrote. Any failure
// or mismatch ends the program with a non-zero status.
//
//   vordal_example_host [folder]     (default: a fresh temporary folder)
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "examples/NoxPyramidDemo.h"

#include "PlatformAbstractionLayer/PAL.h"
#include "Vordaldll/Vordal.h"

namespace {

// The folder the core library was loaded from: its AccessorManager.ini and
// plug-in folders are looked for there.
void PrintCoreLibraryFolder()
{
    int size = 0;
    const PAL_HMODULE core = PAL_GetCurrentModule();
    if (PAL_GetModulePath(core, nullptr, 0, &size) != PAL_RESULT_SUCCESS) {
        std::printf("Core library folder: unknown\n");
        return;
    }
    std::vector<wchar_t> wide(static_cast<size_t>(size));
    PAL_GetModulePath(core, wide.data(), size, &size);
    int bytes = 0;
    PAL_ConvertFromUnicode(wide.data(), nullptr, 0, &bytes);
    std::vector<char> narrow(static_cast<size_t>(bytes));
    PAL_ConvertFromUnicode(wide.data(), narrow.data(), bytes, &bytes);
    const std::string path = narrow.data();
    const std::string folder = path.substr(0, path.rfind('/'));
    FILE* const ini = std::fopen((folder + "/AccessorManager.ini").c_str(), "rb");
    std::printf("Core library folder: %s\n", folder.c_str());
    std::printf("AccessorManager.ini: %s\n", ini != nullptr ? "present" : "absent");
    if (ini != nullptr) {
        std::fclose(ini);
    }
}

// The extensions worth asking about: the built-in ones and those listed in
// the first section of AccessorManager.ini beside the library.
std::set<std::wstring> CandidateExtensions()
{
    std::set<std::wstring> extensions = {L"NOX", L"PNOX", L"TAV2INFO"};
    int size = 0;
    PAL_GetModulePath(PAL_GetCurrentModule(), nullptr, 0, &size);
    std::vector<wchar_t> path(static_cast<size_t>(size > 0 ? size : 1), L'\0');
    PAL_GetModulePath(PAL_GetCurrentModule(), path.data(), size, &size);
    std::wstring ini = path.data();
    ini = ini.substr(0, ini.rfind(L'/')) + L"/AccessorManager.ini";

    constexpr unsigned int kListCapacity = 1024;
    std::vector<wchar_t> names(kListCapacity, L'\0');
    std::vector<wchar_t> entries(kListCapacity, L'\0');
    unsigned int filled = 0;
    try {
        if (PAL_GetPrivateProfileSectionNames(names.data(), kListCapacity, ini.c_str(), &filled) !=
                PAL_RESULT_SUCCESS ||
            filled < 2) {
            return extensions;
        }
        if (PAL_GetPrivateProfileSection(names.data(), entries.data(), kListCapacity, ini.c_str(), &filled) !=
            PAL_RESULT_SUCCESS) {
            return extensions;
        }
    } catch (const char* error) {
        // The platform calls raise internal errors (e.g. an INI file that is not UTF-16LE).
        std::printf("AccessorManager.ini not readable: %s\n", error);
        return extensions;
    }
    for (size_t offset = 0; offset < filled && entries[offset] != L'\0';) {
        const std::wstring entry = entries.data() + offset;
        offset += entry.size() + 1;
        extensions.insert(entry.substr(0, entry.find(L'=')));
    }
    return extensions;
}

// Registered extensions are those the library makes an accessor for.
void ReportRegisteredExtensions()
{
    for (const std::wstring& extension : CandidateExtensions()) {
        VORDA_HANDLE handle = nullptr;
        const std::wstring probe = L"probe." + extension;
        if (GetAccessorEx(probe.c_str(), &handle) == VORDA_RESULT_SUCCESS) {
            std::printf("Registered extension: .%ls\n", extension.c_str());
            ReleaseAccessor(&handle);
        }
    }
}

// The folder named on the command line, else a new one under the system's
// temporary folder; empty when none can be made.
std::string DemoFolder(int argc, char** argv)
{
    if (argc > 1) {
        return argv[1];
    }
    const char* base = std::getenv("TMPDIR");
    std::string folder = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/vordal-demo-XXXXXX";
    return mkdtemp(folder.data()) != nullptr ? folder : std::string();
}

}  // namespace

int main(int argc, char** argv)
{
    PrintCoreLibraryFolder();
    const int initResult = Initialize();
    std::printf("Initialize: %d\n", initResult);
    if (initResult != 0) {
        return 1;
    }
    ReportRegisteredExtensions();
    const std::string folder = DemoFolder(argc, argv);
    const bool demo = !folder.empty() && vordal::example::RunNoxPyramidDemo(folder);
    const int termResult = Terminate();
    std::printf("Terminate: %d\n", termResult);
    return termResult == 0 && demo ? 0 : 1;
}
