#pragma once
// The library's own UTF-8 codec: the results and rejections of the C
// library's "en_US.UTF-8" locale, without touching any locale.
#include <cstddef>
#include <optional>
#include <string>

namespace vordal::utf8 {

// Wide text (one code point per wchar_t) from UTF-8, up to the first 0 byte.
// Empty optional for ill-formed input.
std::optional<std::wstring> Decode(const char* text);
// UTF-8 from wide text, up to the first 0 character. Empty optional for a
// character without a UTF-8 form (a surrogate or above U+10FFFF).
std::optional<std::string> Encode(const wchar_t* text);

}  // namespace vordal::utf8
