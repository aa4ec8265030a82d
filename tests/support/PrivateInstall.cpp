#include "tests/support/PrivateInstall.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

#include "tests/support/TempDir.h"

extern char** environ;

namespace vordal::test {

namespace {

constexpr char kInsideCopy[] = "VORDAL_TEST_PRIVATE_INSTALL";
constexpr char kProgramLink[] = "/proc/self/exe";
constexpr char kPassedLine[] = "[  PASSED  ] 1 test.";

// Runs program with args and the extra environment entry; its output goes
// to outputFile. Returns the wait status, or -1 when it could not start.
int Run(const std::string& program, const std::vector<std::string>& args, const std::string& extraEnv,
        const std::string& outputFile)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (char** entry = environ; *entry != nullptr; ++entry) envp.push_back(*entry);
    envp.push_back(const_cast<char*>(extraEnv.c_str()));
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t child = 0;
    const int started = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) {
        return -1;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return status;
}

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

    const int status = Run(program.string(), {filter}, std::string(kInsideCopy) + "=1", output.string());
    const std::string text = ReadFile(output);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the private copy failed:\n" << text;
    EXPECT_NE(text.find(kPassedLine), std::string::npos) << "the private copy ran no passing test:\n" << text;
    return false;
}

std::filesystem::path InstallFolder() { return std::filesystem::read_symlink(kProgramLink).parent_path(); }

}  // namespace vordal::test
