/*
 * Converts between UTF-8, the UTF-16 that Xerces uses and wide strings, and escapes text for XML
 * content. The wide form is the hub: the UTF-8 functions go through WideToXmlCh or XmlChToWide, so
 * surrogate pairs are built and taken apart in just those two paths. Malformed UTF-16 and
 * out-of-range values turn into U+FFFD instead of failing.
 */
#include "UtilityProjects/XmlUtil/XmlText.h"

#include <cstdint>

#include "PlatformAbstractionLayer/PAL_nonwin.h"

namespace vordal::xml {
namespace {

static_assert(sizeof(wchar_t) == 4, "wide strings hold one code point per character");

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kMaxCodePoint = 0x10FFFF;
constexpr char32_t kFirstSupplementary = 0x10000;
constexpr char16_t kHighFirst = 0xD800;
constexpr char16_t kHighLast = 0xDBFF;
constexpr char16_t kLowFirst = 0xDC00;
constexpr char16_t kLowLast = 0xDFFF;
constexpr int kSurrogateBits = 10;
constexpr char32_t kSurrogateMask = 0x3FF;

bool IsHigh(char16_t c) { return c >= kHighFirst && c <= kHighLast; }
bool IsLow(char16_t c) { return c >= kLowFirst && c <= kLowLast; }

void AppendUtf16(std::u16string& out, char32_t cp)
{
    // The high and low surrogate ranges adjoin, so one comparison from kHighFirst to kLowLast
    // covers both.
    const bool surrogate = cp >= kHighFirst && cp <= kLowLast;
    if (cp > kMaxCodePoint || surrogate) {
        cp = kReplacement;
    }
    if (cp < kFirstSupplementary) {
        out.push_back(static_cast<char16_t>(cp));
        return;
    }
    // U+1F600 leaves 0xF600 here: the upper bits 0x3D give 0xD83D, the lower ten bits 0x200 give
    // 0xDE00.
    cp -= kFirstSupplementary;
    out.push_back(static_cast<char16_t>(kHighFirst + (cp >> kSurrogateBits)));
    out.push_back(static_cast<char16_t>(kLowFirst + (cp & kSurrogateMask)));
}

}  // namespace

std::u16string WideToXmlCh(std::wstring_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (const wchar_t c : text) {
        // A negative wchar_t becomes a value above kMaxCodePoint, so AppendUtf16 replaces it.
        AppendUtf16(out, static_cast<char32_t>(static_cast<std::uint32_t>(c)));
    }
    return out;
}

std::wstring XmlChToWide(std::u16string_view text)
{
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // The bound is tested before text[i + 1] is read, so a high surrogate at the very end
        // counts as lone.
        if (IsHigh(c) && i + 1 < text.size() && IsLow(text[i + 1])) {
            const char32_t cp = kFirstSupplementary + ((static_cast<char32_t>(c - kHighFirst) << kSurrogateBits) |
                                                       static_cast<char32_t>(text[i + 1] - kLowFirst));
            out.push_back(static_cast<wchar_t>(cp));
            // The low half is already used; without this step it would be seen again as a lone
            // surrogate.
            ++i;
        } else if (IsHigh(c) || IsLow(c)) {
            out.push_back(static_cast<wchar_t>(kReplacement));
        } else {
            out.push_back(static_cast<wchar_t>(c));
        }
    }
    return out;
}

std::wstring XmlChToWide(const XMLCh* text)
{
    // A string_view built from a null pointer would search it for the terminator, hence the test
    // first.
    return text == nullptr ? std::wstring() : XmlChToWide(std::u16string_view(text));
}

std::u16string Utf8ToXmlCh(const std::string& text) { return WideToXmlCh(Utf8ToUtf16(text)); }

std::string XmlChToUtf8(std::u16string_view text) { return Utf16ToUtf8(XmlChToWide(text)); }

std::string XmlChToUtf8(const XMLCh* text)
{
    return text == nullptr ? std::string() : XmlChToUtf8(std::u16string_view(text));
}

// Working byte by byte suits UTF-8, as bytes of multi-byte characters never equal these ASCII
// ones. Quotes stay as they are, so the result does not fit attribute values.
std::string EscapeXmlText(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '\r': escaped += "&#xD;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

}  // namespace vordal::xml
