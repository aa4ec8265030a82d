#pragma once
// Texts the stacks and the document hand out for tag-tree values.
#include <cstdint>
#include <locale>
#include <sstream>
#include <string>

#include "CommonUtil/PluginOnly/DataWithType.h"

namespace zygtext {

// Enough significant digits to give a double back exactly ("%.17g").
inline constexpr int kDoubleDigits = 17;

// The text up to its NUL, as UTF-8.
inline std::string Utf8Of(CArrayStartAndSize<wchar_t>& text)
{
    return Utf16ToUtf8(std::wstring(text.Arr, CheckLen(text)));
}

// The first `count` elements joined by ",", in the classic locale; false,
// with text untouched, when the array is shorter.
template <typename T>
bool JoinElements(const CArrayStartAndSize<T>* values, uint32_t count, std::string& text)
{
    if (values == nullptr || values->Arr == nullptr || values->Size < count) {
        return false;
    }
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.precision(kDoubleDigits);
    for (uint32_t i = 0; i < count; ++i) {
        if (i != 0) {
            out << ',';
        }
        out << values->Arr[i];
    }
    text = out.str();
    return true;
}

}  // namespace zygtext
