/*
 * Writes answers into the caller's value array by one shared sequence. Single values pass through
 * One and lists through WideStrings; both ask Room first, which stores the count and decides
 * whether anything may be written. UTF-8 texts are widened and then take the same path as wide
 * ones. Copy puts each string into the handle's vvalues, so the pointers handed out stay good
 * after the call.
 */
#include "NOXAccessor/Properties/Model/ModelAnswer.h"

#include <cwchar>
#include <memory>
#include <utility>

#include "CommonUtil/CommonUtil.h"
#include "NOXAccessor/Properties/PropertyRequest.h"

namespace vordal::nox::model {

std::string ModelAnswer::Identifier() const { return ToString(m_handle.strparam_value.c_str()); }

// An entry with an empty text still counts as found; on false, value keeps what the caller had in
// it.
bool ModelAnswer::RequestParameter(const wchar_t* name, std::string& value) const
{
    const auto& params = m_handle.request_info.mPropertyAdditionalInfoMap;
    const auto found = params.find(name);
    if (found == params.end()) {
        return false;
    }
    value = ToString(found->second.c_str());
    return true;
}

bool ModelAnswer::Present(const std::wstring& key, const std::wstring& parameter) const
{
    if (model().isPropertyKeyPresent(key, parameter)) {
        return true;
    }
    *m_count = 0;
    return false;
}

// The count is stored before either test, so a refused caller still learns the size it needs:
// three texts with room for two give *count 3, result 10 and no value written.
bool ModelAnswer::Room(int count, AC_Result& done) const
{
    *m_count = count;
    if (m_values == nullptr) {
        done = AC_RESULT_SUCCESS;
        return false;
    }
    if (m_capacity < count) {
        done = AC_RESULT_INSUFFICIENT_BUFFER;
        return false;
    }
    return true;
}

AC_Result ModelAnswer::Integer(int value) const
{
    return One(AC_VT_INTEGER, [value](AC_VALUE& out) { out.value.nInteger = value; });
}

AC_Result ModelAnswer::Double(double value) const
{
    return One(AC_VT_DOUBLE, [value](AC_VALUE& out) { out.value.dDouble = value; });
}

AC_Result ModelAnswer::Point(int x, int y) const
{
    return One(AC_VT_POINT, [x, y](AC_VALUE& out) { out.value.point = {x, y}; });
}

AC_Result ModelAnswer::Rect(const CMN_RECT& rect) const
{
    return One(AC_VT_RECT, [&rect](AC_VALUE& out) { out.value.rRect = rect; });
}

AC_Result ModelAnswer::Constant(const wchar_t* text) const
{
    return One(AC_VT_STRING, [text](AC_VALUE& out) { out.value.pszString = text; });
}

AC_Result ModelAnswer::Strings(const std::vector<std::string>& texts) const
{
    std::vector<std::wstring> wide;
    wide.reserve(texts.size());
    for (const std::string& text : texts) {
        wide.push_back(Utf8ToUtf16(text));
    }
    return WideStrings(wide);
}

AC_Result ModelAnswer::WideStrings(const std::vector<std::wstring>& texts) const
{
    AC_Result done = AC_RESULT_SUCCESS;
    // Strings are copied only once there is room, so a count query adds nothing to vvalues.
    if (Room(static_cast<int>(texts.size()), done)) {
        for (size_t i = 0; i < texts.size(); ++i) {
            m_values[i].nType = AC_VT_STRING;
            m_values[i].value.pszString = Copy(texts[i]);
        }
    }
    return done;
}

const wchar_t* ModelAnswer::Copy(const std::wstring& text) const
{
    auto copy = std::make_unique<wchar_t[]>(text.size() + 1);
    std::wmemcpy(copy.get(), text.c_str(), text.size() + 1);
    // Taken before the move, which empties copy; the array itself stays where it is when vvalues
    // grows.
    const wchar_t* kept = copy.get();
    m_handle.vvalues.push_back(std::move(copy));
    return kept;
}

}  // namespace vordal::nox::model
