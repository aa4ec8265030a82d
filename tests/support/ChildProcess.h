#pragma once
// A program run as a child process of a test.
#include <functional>
#include <string>
#include <vector>

namespace vordal::test {

// Runs program with args, the test's environment and the extra entry (none
// when empty); its output and errors go to outputFile. Returns the wait
// status, or -1 when it could not start.
int RunChild(const std::string& program, const std::vector<std::string>& args, const std::string& extraEnv,
             const std::string& outputFile);

// body run in a forked copy of this process, which ends with what body
// returns (without running exit handlers); -1 when it did not end so.
int RunInFork(const std::function<int()>& body);

}  // namespace vordal::test
