#pragma once
// Every temporary file the library writes beside a file it makes or
// replaces is named this prefix + the file's name + "." + an upper-case
// GUID; cleanups know the library's own files by that shape alone.
namespace vordal {

inline constexpr char kTemporaryPrefix[] = "temp_";
// The same prefix for wide paths.
inline constexpr wchar_t kTemporaryPrefixWide[] = L"temp_";

}  // namespace vordal
