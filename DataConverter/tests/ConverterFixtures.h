#pragma once
// Files the converter tests install beside the library.
#include <filesystem>
#include <string>

namespace vordal::test {

// An INI file as the platform's reader takes it: UTF-16 little-endian with a
// byte-order mark. text is ASCII.
void WriteIni(const std::filesystem::path& path, const std::string& text);

// A stylesheet that copies its input and appends an element <step> to the
// root's children, whose text names the step, so a test sees which sheets
// ran and in which order.
std::string StepMarkingStylesheet(const std::string& stepName);

}  // namespace vordal::test
