#pragma once
// The Nox pyramid part of the example host.
#include <string>

namespace vordal::example {

// Writes folder/demo.nox with its pyramid companion through the C interface
// of an initialised library, reopens it and prints a summary; false on any
// failure or when a tile read back differs from the pattern written.
bool RunNoxPyramidDemo(const std::string& folder);

}  // namespace vordal::example
