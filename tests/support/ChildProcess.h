#pragma once
// A program run as a child process of a test, and a test run alone in one.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace vordal::test {

// The file of the running program.
std::filesystem::path RunningProgram();

// Runs program with args, the test's environment and the extra entry (none
// when empty); its output and errors go to outputFile. Returns the wait
// status, or -1 when it could not start.
int RunChild(const std::string& program, const std::vector<std::string>& args, const std::string& extraEnv,
             const std::string& outputFile);

// body run in a forked copy of this process, which ends with what body
// returns (without running exit handlers); -1 when it did not end so.
int RunInFork(const std::function<int()>& body);

// Runs the current test alone in program (this test program or a copy of
// it) with marker=1 in its environment and its output in outputFile, and
// expects it to pass there.
void ExpectCurrentTestPassesIn(const std::string& program, const std::string& marker, const std::string& outputFile);

// In the test program: runs the current test alone in a child process of
// the program, checks that it passed, and returns false (the caller returns
// at once). In the child: returns true, and the test goes on there. For a
// test that leaves the process changed for the tests after it.
bool InChildProcess();

}  // namespace vordal::test

// First statement of a test that runs in a child process of its own.
#define VORDAL_RUN_IN_CHILD_PROCESS()            \
    do {                                         \
        if (!::vordal::test::InChildProcess()) { \
            return;                              \
        }                                        \
    } while (0)
