/*
 * Runs a gtest test again in a process of its own. Without the marker in its environment,
 * InChildProcess has ExpectCurrentTestPassesIn start the program through RunChild, filtered to the
 * current test. The child reaches InChildProcess again, now finds the marker and goes on with the
 * test body, so there is no further level. RunInFork is a separate route that shares only WaitFor.
 */
#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>

#include "tests/support/TempDir.h"

extern char** environ;

namespace vordal::test {

namespace {

constexpr char kInChild[] = "VORDAL_TEST_CHILD_PROCESS";
constexpr char kProgramLink[] = "/proc/self/exe";
// Needed besides the exit status: gtest also exits with 0 when the filter matches no test.
constexpr char kPassedLine[] = "[  PASSED  ] 1 test.";

// The wait status of child, or -1 when it cannot be waited for.
int WaitFor(pid_t child)
{
    int status = 0;
    // A signal can interrupt the wait while the child still runs, so EINTR means try again.
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return status;
}

}  // namespace

std::filesystem::path RunningProgram() { return std::filesystem::read_symlink(kProgramLink); }

int RunChild(const std::string& program, const std::vector<std::string>& args, const std::string& extraEnv,
             const std::string& outputFile)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (char** entry = environ; *entry != nullptr; ++entry) envp.push_back(*entry);
    if (!extraEnv.empty()) envp.push_back(const_cast<char*>(extraEnv.c_str()));
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // File actions run in the order added: stdout is already the file when stderr is made a copy
    // of it.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t child = 0;
    const int started = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) {
        return -1;
    }
    return WaitFor(child);
}

int RunInFork(const std::function<int()>& body)
{
    const pid_t child = fork();
    if (child == 0) {
        // _exit leaves the stdio buffers copied from the parent unflushed. Only the low 8 bits of
        // the value arrive, so 256 reads as 0.
        _exit(body());
    }
    if (child < 0) return -1;
    const int status = WaitFor(child);
    return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ExpectCurrentTestPassesIn(const std::string& program, const std::string& marker, const std::string& outputFile)
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    const int status = RunChild(program, {filter}, marker + "=1", outputFile);
    const std::string text = ReadFile(outputFile);
    // A status of -1 from RunChild does not count as a normal exit, so a failed start is reported
    // here too.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child process failed:\n" << text;
    EXPECT_NE(text.find(kPassedLine), std::string::npos) << "the child process ran no passing test:\n" << text;
}

bool InChildProcess()
{
    if (std::getenv(kInChild) != nullptr) {
        return true;
    }
    const TempDir folder;
    ExpectCurrentTestPassesIn(RunningProgram().string(), kInChild, (folder / "output.txt").string());
    return false;
}

}  // namespace vordal::test
