/*
 * Turns key and value texts into the pointer-based tagAC_PARAM that request calls take, with the
 * pointers leading into memory the list owns, so a list must outlive the calls it is passed to.
 */
#pragma once
// Request-parameter lists as a host passes them.
#include <cstddef>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "Accessor/AccessorInterface.h"

namespace vordal::test {

// A tagAC_PARAM over wide key/value texts it owns.
class ParamList {
public:
    using Entries = std::vector<std::pair<std::wstring, std::wstring>>;

    ParamList(std::initializer_list<std::pair<std::wstring, std::wstring>> entries) : ParamList(Entries(entries)) {}
    explicit ParamList(Entries entries) : m_texts(std::move(entries))
    {
        // Bound by reference: pszKey and pValue must point into m_texts itself, which may not
        // change afterwards.
        for (auto& [key, value] : m_texts) {
            tagAC_PARAM_ELEMENT element;
            element.pszKey = key.c_str();
            element.pValue = value.data();
            m_elements.push_back(element);
        }
        m_param.nSize = static_cast<int>(m_elements.size());
        // An empty list is size 0 with a null pointer.
        m_param.pElements = m_elements.empty() ? nullptr : m_elements.data();
    }
    // A copy would still point into the texts of the original.
    ParamList(const ParamList&) = delete;
    ParamList& operator=(const ParamList&) = delete;

    const tagAC_PARAM* get() const { return &m_param; }
    tagAC_PARAM_ELEMENT& element(std::size_t index) { return m_elements.at(index); }

private:
    Entries m_texts;
    std::vector<tagAC_PARAM_ELEMENT> m_elements;
    tagAC_PARAM m_param;
};

}  // namespace vordal::test
