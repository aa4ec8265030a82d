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

namespace vordal::test {

// A tagAC_PARAM over wide key/value texts it owns.
class ParamList {
public:
    ParamList(std::initializer_list<std::pair<std::wstring, std::wstring>> entries) : m_texts(entries)
    {
        for (auto& [key, value] : m_texts) {
            tagAC_PARAM_ELEMENT element;
            element.pszKey = key.c_str();
            element.pValue = value.data();
            m_elements.push_back(element);
        }
        m_param.nSize = static_cast<int>(m_elements.size());
        m_param.pElements = m_elements.data();
    }
    ParamList(const ParamList&) = delete;
    ParamList& operator=(const ParamList&) = delete;

    const tagAC_PARAM* get() const { return &m_param; }
    tagAC_PARAM_ELEMENT& element(std::size_t index) { return m_elements.at(index); }

private:
    std::vector<std::pair<std::wstring, std::wstring>> m_texts;
    std::vector<tagAC_PARAM_ELEMENT> m_elements;
    tagAC_PARAM m_param;
};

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
