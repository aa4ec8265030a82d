#include <climits>

#include "CommonUtil/Logging.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "PlatformAbstractionLayer/Utf8.h"

// The codec works on its own tables, so no locale switch and no global lock
// is needed around it.

std::wstring Utf8ToUtf16(std::string s)
{
    auto wide = vordal::utf8::Decode(s.c_str());
    if (!wide || wide->size() >= static_cast<size_t>(INT_MAX)) {
        VORDAL_INTERNAL_ERROR();
        return std::wstring();
    }
    return std::move(*wide);
}

std::wstring FixUtf8ToUtf16(std::string s) { return Utf8ToUtf16(std::move(s)); }

std::string Utf16ToUtf8(std::wstring ws)
{
    auto narrow = vordal::utf8::Encode(ws.c_str());
    if (!narrow || narrow->size() >= static_cast<size_t>(INT_MAX)) {
        VORDAL_INTERNAL_ERROR();
        return std::string();
    }
    return std::move(*narrow);
}
