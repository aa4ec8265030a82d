#pragma once
// How the multi-area classes read numbers and flags from document text.
#include <string>

namespace vordal::multiarea {

// The leading decimal integer of the text, 0 when there is none.
int TextToInt(const std::wstring& text);
// True exactly for "true" in any letter case.
bool TextToFlag(const std::wstring& text);

}  // namespace vordal::multiarea
