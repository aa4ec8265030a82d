#include "tests/support/PrivateInstall.h"

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <system_error>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace vordal::test {

namespace {

constexpr char kInsideCopy[] = "VORDAL_TEST_PRIVATE_INSTALL";
constexpr char kProgramLink[] = "/proc/self/exe";
constexpr char kPassedLine[] = "[  PASSED  ] 1 test.";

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
    const std::filesystem::path program = folder / std::filesystem::read_symlink(kProgramLink).filename().string();
    PlaceProgram(std::filesystem::read_symlink(kProgramLink), program);
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    const std::filesystem::path output = folder / "output.txt";

    const int status = RunChild(program.string(), {filter}, std::string(kInsideCopy) + "=1", output.string());
    const std::string text = ReadFile(output);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the private copy failed:\n" << text;
    EXPECT_NE(text.find(kPassedLine), std::string::npos) << "the private copy ran no passing test:\n" << text;
    return false;
}

std::filesystem::path InstallFolder() { return std::filesystem::read_symlink(kProgramLink).parent_path(); }

}  // namespace vordal::test
