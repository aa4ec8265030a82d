#include "PlatformAbstractionLayer/Utf8.h"

#include <cstdint>

namespace vordal::utf8 {
namespace {

constexpr char32_t kMaxCodePoint = 0x10FFFF;
constexpr char32_t kSurrogateFirst = 0xD800;
constexpr char32_t kSurrogateLast = 0xDFFF;

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

bool IsEncodable(char32_t cp) { return cp <= kMaxCodePoint && (cp < kSurrogateFirst || cp > kSurrogateLast); }

}  // namespace

std::optional<std::wstring> Decode(const char* text)
{
    std::wstring out;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p != 0) {
        const unsigned char lead = *p;
        char32_t cp = 0;
        int trailing = 0;
        char32_t minimum = 0;
        if (lead < 0x80) {
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            cp = lead & 0x1F;
            trailing = 1;
            minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            cp = lead & 0x0F;
            trailing = 2;
            minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            cp = lead & 0x07;
            trailing = 3;
            minimum = 0x10000;
        } else {
            return std::nullopt;  // continuation byte or invalid lead byte
        }
        ++p;
        for (int i = 0; i < trailing; ++i, ++p) {
            if (!IsContinuation(*p)) {
                return std::nullopt;  // cut off or interrupted sequence
            }
            cp = (cp << 6) | (*p & 0x3F);
        }
        if (cp < minimum || !IsEncodable(cp)) {
            return std::nullopt;  // overlong form, surrogate or out of range
        }
        out.push_back(static_cast<wchar_t>(cp));
    }
    return out;
}

std::optional<std::string> Encode(const wchar_t* text)
{
    std::string out;
    for (const wchar_t* p = text; *p != 0; ++p) {
        const auto cp = static_cast<char32_t>(static_cast<std::uint32_t>(*p));
        if (!IsEncodable(cp)) {
            return std::nullopt;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

}  // namespace vordal::utf8
