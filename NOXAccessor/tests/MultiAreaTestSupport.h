#pragma once
// Helpers of the multi-area tests: custom-data lists as a host passes them
// and the written document with its random id replaced.
#include <initializer_list>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "Accessor/AccessorInterface.h"
#include "CommonDefinitions/Namespaces.h"
#include "NOXAccessor/tests/ParamList.h"

namespace vordal::test {

// Expected document text: "{base}" stands for the namespace base and every
// line ends with CR LF.
inline std::string ExpectedText(const std::string& lines)
{
    std::string text;
    for (const char c : lines) {
        if (c == '\n') {
            text += "\r\n";
        } else {
            text += c;
        }
    }
    static const std::regex kBase(R"(\{base\})");
    return std::regex_replace(text, kBase, kNamespaceBase);
}

// The root id written as 36 upper-case hexadecimal digits and dashes.
inline const std::regex& GuidIdPattern()
{
    static const std::regex kPattern(R"( id="[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}")");
    return kPattern;
}

// The text with its root id replaced by "GUID".
inline std::string WithoutGuid(const std::string& text)
{
    return std::regex_replace(text, GuidIdPattern(), R"( id="GUID")", std::regex_constants::format_first_only);
}

}  // namespace vordal::test
