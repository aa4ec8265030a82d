/*
 * Number text goes through the platform's conversion; flag text goes through an ASCII-only case
 * fold that ignores the locale.
 */
#include "NOXAccessor/MultiArea/SerializedText.h"

#include "PlatformAbstractionLayer/PAL_nonwin.h"

namespace vordal::multiarea {

int TextToInt(const std::wstring& text) { return _wtoi(text.c_str()); }

bool TextToFlag(const std::wstring& text)
{
    static constexpr wchar_t kTrue[] = L"true";
    // Equal lengths keep the index below inside kTrue; "true " with a trailing space is already
    // false here.
    if (text.size() != std::char_traits<wchar_t>::length(kTrue)) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        const wchar_t lowered = (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
        if (lowered != kTrue[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace vordal::multiarea
