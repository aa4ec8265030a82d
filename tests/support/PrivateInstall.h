#pragma once
// The converters read their configuration from the folder of the core
// library, which in this test program is the program's own folder. A test
// that writes configuration runs the program again from a fresh folder of
// its own (a hard link, or a copy), so tests running side by side never
// share files.
#include <filesystem>

namespace vordal::test {

// In the original program: runs the current test in a private copy, checks
// that it passed, and returns false (the caller returns at once). In the
// copy: returns true, and the test goes on in its private folder.
bool InPrivateInstall();

// The folder of the running program (the private folder inside the copy).
std::filesystem::path InstallFolder();

}  // namespace vordal::test

// First statement of a test that writes configuration beside the library.
#define VORDAL_RUN_IN_PRIVATE_INSTALL()            \
    do {                                           \
        if (!::vordal::test::InPrivateInstall()) { \
            return;                                \
        }                                          \
    } while (0)
