#pragma once
// A program run as a child process of a test.
#include <string>
#include <vector>

namespace vordal::test {

// Runs program with args, the test's environment and the extra entry (none
// when empty); its output and errors go to outputFile. Returns the wait
// status, or -1 when it could not start.
int RunChild(const std::string& program, const std::vector<std::string>& args, const std::string& extraEnv,
             const std::string& outputFile);

}  // namespace vordal::test
