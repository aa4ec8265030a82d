#pragma once
// Windows type names and the emulated Windows calls the library is written
// against, supplied by the platform layer on Linux.
#include <string>

// Wide text from UTF-8 and back; "" for input without a valid form (after an
// internal error report). Both stop at the first 0 element.
std::wstring Utf8ToUtf16(std::string s);
std::wstring FixUtf8ToUtf16(std::string s);
std::string Utf16ToUtf8(std::wstring ws);
