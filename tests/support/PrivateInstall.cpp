#include "tests/support/PrivateInstall.h"

#include <cstdlib>
#include <string>
#include <system_error>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace vordal::test {

namespace {

constexpr char kInsideCopy[] = "VORDAL_TEST_PRIVATE_INSTALL";

// A hard link costs nothing, where a copy of a large sanitized program costs
// a noticeable part of the test; a copy is the fallback across file systems.
void PlaceProgram(const std::filesystem::path& original, const std::filesystem::path& place)
{
    std::error_code linkError;
    std::filesystem::create_hard_link(original, place, linkError);
    if (linkError) {
        std::filesystem::copy_file(original, place);
    }
}

}  // namespace

bool InPrivateInstall()
{
    if (std::getenv(kInsideCopy) != nullptr) {
        return true;
    }
    const TempDir folder;
    const std::filesystem::path program = folder / RunningProgram().filename().string();
    PlaceProgram(RunningProgram(), program);
    ExpectCurrentTestPassesIn(program.string(), kInsideCopy, (folder / "output.txt").string());
    return false;
}

std::filesystem::path InstallFolder() { return RunningProgram().parent_path(); }

}  // namespace vordal::test
