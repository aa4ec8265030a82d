/*
 * Runs tables of property-set requests against an area or an image and compares each answer with
 * its expected text. CheckAreaCases and CheckFrameCases bind a handle and a set name into a
 * callable, and CheckCases passes it the parameters and log line of each case. The request then
 * runs inside Ask, which captures the log around it and lets SetText flatten a successful set into
 * one line.
 */
#include "PropsetSetSupport.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/LogCapture.h"

namespace ciatest {

HostParams::HostParams(const Entries& entries)
{
    for (const Entry& entry : entries) {
        AC_PARAM_ELEMENT element;
        if (entry.first) {
            // The element keeps a bare pointer into texts_. A deque leaves its strings in place
            // when it grows at the end; in a vector, growth would move short strings and leave
            // earlier elements dangling.
            element.pszKey = texts_.emplace_back(*entry.first).c_str();
        }
        if (entry.second) {
            element.pValue = texts_.emplace_back(*entry.second).data();
        }
        elements_.push_back(element);
    }
    // Taken after the loop, because push_back may move the elements while the list grows.
    param_.nSize = static_cast<int>(elements_.size());
    param_.pElements = elements_.data();
}

std::wstring SetText(AC_HPROPERTY set)
{
    int numOfKeys = 0;
    // With a null buffer the call gives only the count, which sizes the vector for the second
    // call. The values of each key are read the same way.
    _AC_GetPropertyKeyList(set, nullptr, 0, &numOfKeys);
    std::vector<const wchar_t*> keys(static_cast<size_t>(numOfKeys));
    _AC_GetPropertyKeyList(set, keys.data(), numOfKeys, &numOfKeys);
    std::wostringstream text;
    for (size_t k = 0; k < keys.size(); ++k) {
        text << (k == 0 ? L"" : L"; ") << keys[k] << L'=';
        int count = 0;
        _AC_GetPropertyValue(set, keys[k], nullptr, 0, &count);
        std::vector<AC_VALUE> values(static_cast<size_t>(count));
        _AC_GetPropertyValue(set, keys[k], values.data(), count, &count);
        for (size_t v = 0; v < values.size(); ++v) {
            text << (v == 0 ? L"" : L",");
            const AC_VALUE& value = values[v];
            switch (value.nType) {
            case AC_VT_INTEGER:
                text << value.value.nInteger;
                break;
            case AC_VT_DOUBLE:
                text << value.value.dDouble;
                break;
            case AC_VT_STRING:
                // "bufPtr" points to bytes, not to a text.
                if (std::wstring(keys[k]) == L"bufPtr") {
                    text << L"<bytes>";
                } else {
                    text << value.value.pszString;
                }
                break;
            case AC_VT_POINT:
                text << L'(' << value.value.point.x << L',' << value.value.point.y << L')';
                break;
            default:
                text << L'?';
            }
        }
    }
    return text.str();
}

namespace {

template <typename Request>
Asked Ask(const std::wstring& line, Request&& request)
{
    // The capture must exist before the request, or lines logged during the request would be
    // missed.
    vordal::test::LogCapture log;
    AC_HPROPERTY set = nullptr;
    const AC_Result result = request(&set);
    return {result, result == AC_RESULT_SUCCESS ? SetText(set) : L"", line.empty() || log.Contains(line), set};
}

}  // namespace

Asked AskArea(AC_HAREA area, const wchar_t* name, const HostParams& params, const std::wstring& line)
{
    return Ask(line, [&](AC_HPROPERTY* set) { return _AC_GetAreaProperty(area, name, params.get(), set); });
}

Asked AskFrame(AC_HIMAGE image, const wchar_t* name, const HostParams& params, const std::wstring& line)
{
    return Ask(line, [&](AC_HPROPERTY* set) { return _AC_GetFrameProperty(image, name, params.get(), set); });
}

namespace {

template <typename AskFn>
void CheckCases(AskFn ask, const std::vector<SetCase>& cases)
{
    for (const SetCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The HostParams temporary lives until the end of this statement, so its pointers hold for
        // the length of the request.
        const Asked asked = ask(HostParams(c.params), c.line);
        EXPECT_EQ(asked.result, c.result);
        EXPECT_EQ(asked.text, c.text);
        // Widening is undone character by character for the message, which keeps ASCII lines
        // readable.
        EXPECT_TRUE(asked.sawLine) << "no line " << std::string(c.line.begin(), c.line.end());
    }
}

}  // namespace

void CheckAreaCases(AC_HAREA area, const wchar_t* set, const std::vector<SetCase>& cases)
{
    CheckCases([&](const HostParams& params, const std::wstring& line) { return AskArea(area, set, params, line); },
               cases);
}

void CheckFrameCases(AC_HIMAGE image, const wchar_t* set, const std::vector<SetCase>& cases)
{
    CheckCases([&](const HostParams& params, const std::wstring& line) { return AskFrame(image, set, params, line); },
               cases);
}

}  // namespace ciatest
