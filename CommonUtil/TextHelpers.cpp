/*
 * Text helpers for narrow and wide strings: replacing, prefix and suffix tests, splitting,
 * upper-casing and trimming. Where both widths are offered for replacing or for prefix and suffix
 * tests, they forward to one shared template. The helpers return new values, except that chop
 * writes into the caller's buffer.
 */
#include <cctype>

#include "CommonUtil/CommonUtil.h"
#include "CommonUtil/DelimiterText.h"

namespace {

template <typename String>
String ReplaceAll(const String& s, const String& strToFind, const String& strToReplaceWith)
{
    // An empty search text would match at from without moving it, so the loop would never end.
    VORDAL_ASSERT(!strToFind.empty());
    String result;
    size_t from = 0;
    for (size_t at = s.find(strToFind); at != String::npos; at = s.find(strToFind, from)) {
        result.append(s, from, at - from);
        result += strToReplaceWith;
        // Going on behind the match in s means that inserted text is never searched.
        from = at + strToFind.size();
    }
    result.append(s, from, String::npos);
    return result;
}

template <typename String>
bool EndsWithT(const String& s1, const String& delim)
{
    // The size test must come first: with a longer delim the subtraction would wrap around. An
    // empty delim matches.
    return s1.size() >= delim.size() && s1.compare(s1.size() - delim.size(), delim.size(), delim) == 0;
}

template <typename String>
bool StartsWithT(const String& s1, const String& delim)
{
    return s1.size() >= delim.size() && s1.compare(0, delim.size(), delim) == 0;
}

// Characters a single-byte ctype function can see.
constexpr wchar_t kLastSingleByteChar = 255;

}  // namespace

std::wstring Replace(std::wstring s, std::wstring strToFind, std::wstring strToReplaceWith)
{
    return ReplaceAll(s, strToFind, strToReplaceWith);
}

std::string Replace(std::string s, std::string strToFind, std::string strToReplaceWith)
{
    return ReplaceAll(s, strToFind, strToReplaceWith);
}

bool EndsWith(const std::wstring& s1, const std::wstring& delim) { return EndsWithT(s1, delim); }
bool EndsWith(const std::string& s1, const std::string& delim) { return EndsWithT(s1, delim); }
bool StartsWith(const std::wstring& s1, const std::wstring& delim) { return StartsWithT(s1, delim); }
bool StartsWith(const std::string& s1, const std::string& delim) { return StartsWithT(s1, delim); }

bool Contains(std::string s, std::string strToFind) { return s.find(strToFind) != std::string::npos; }

std::wstring LeftOf(std::wstring s, std::wstring delim) { return vordal::text::LeftOfFirst(s, delim); }

std::wstring RightOf(std::wstring s, std::wstring delim) { return vordal::text::RightOfFirst(s, delim); }

std::wstring ToUpper(std::wstring ws)
{
    for (wchar_t& c : ws) {
        // toupper is defined only for unsigned char values and EOF, so wider characters stay
        // unchanged.
        if (c >= 0 && c <= kLastSingleByteChar) {
            c = static_cast<wchar_t>(toupper(static_cast<int>(c)));
        }
    }
    return ws;
}

bool IsWhiteSpaceChar(wchar_t c) { return c == L'\t' || c == L'\n' || c == L'\r' || c == L' '; }

std::wstring TrimWhiteSpace(std::wstring s)
{
    size_t first = 0;
    while (first < s.size() && IsWhiteSpaceChar(s[first])) {
        ++first;
    }
    size_t end = s.size();
    // Stopping at first keeps the length below from wrapping around when the text is all white
    // space.
    while (end > first && IsWhiteSpaceChar(s[end - 1])) {
        --end;
    }
    return s.substr(first, end - first);
}

wchar_t* chop(wchar_t* str, wchar_t ch)
{
    wchar_t* at = wcschr(str, ch);
    // For a zero ch wcschr finds the terminator, and at + 1 would point behind the string.
    if (at == nullptr || ch == L'\0') {
        return nullptr;
    }
    *at = L'\0';
    return at + 1;
}
