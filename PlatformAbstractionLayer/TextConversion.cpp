#include <climits>
#include <cstring>

#include "CommonUtil/Logging.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "PlatformAbstractionLayer/Utf8.h"

// The codec works on its own tables: the conversions switch no locale and
// need no lock; g_LocaleMutex serialises what still changes a thread's
// locale.
CMyMutex g_LocaleMutex;

namespace {

constexpr size_t kConversionFailed = static_cast<size_t>(-1);
// Longest text (in elements, without terminator) the int-sized interfaces
// can report.
constexpr size_t kMaxTextLength = static_cast<size_t>(INT_MAX) - 1;
constexpr const char kThreadLocaleName[] = "en_US.UTF-8";

// Last mode set by _configthreadlocale (0 until its first call).
int Locale_Set_type = 0;

// The locale a thread was given by _configthreadlocale; freed when the
// thread ends or is given a new one.
class ThreadLocale {
public:
    ThreadLocale() = default;
    ThreadLocale(const ThreadLocale&) = delete;
    ThreadLocale& operator=(const ThreadLocale&) = delete;
    ~ThreadLocale() { Reset(nullptr); }

    void Reset(locale_t locale)
    {
        uselocale(locale != nullptr ? locale : LC_GLOBAL_LOCALE);
        if (locale_ != nullptr) {
            freelocale(locale_);
        }
        locale_ = locale;
    }

private:
    locale_t locale_ = nullptr;
};

thread_local ThreadLocale t_threadLocale;

}  // namespace

std::wstring Utf8ToUtf16(std::string s)
{
    auto wide = vordal::utf8::Decode(s.c_str());
    if (!wide || wide->size() > kMaxTextLength) {
        VORDAL_INTERNAL_ERROR();
        return std::wstring();
    }
    return std::move(*wide);
}

std::wstring FixUtf8ToUtf16(std::string s) { return Utf8ToUtf16(std::move(s)); }

std::string Utf16ToUtf8(std::wstring ws)
{
    auto narrow = vordal::utf8::Encode(ws.c_str());
    if (!narrow || narrow->size() > kMaxTextLength) {
        VORDAL_INTERNAL_ERROR();
        return std::string();
    }
    return std::move(*narrow);
}

size_t mbstowcs_l(wchar_t* dest, const char* src, size_t count, locale_t /*locale*/)
{
    size_t converted = 0;
    while (dest == nullptr || converted < count) {
        if (*src == '\0') {
            if (dest != nullptr) {
                dest[converted] = L'\0';
            }
            return converted;
        }
        char32_t cp = 0;
        const size_t used = vordal::utf8::DecodeOne(src, cp);
        if (used == 0) {
            return kConversionFailed;
        }
        if (dest != nullptr) {
            dest[converted] = static_cast<wchar_t>(cp);
        }
        ++converted;
        src += used;
    }
    return converted;
}

size_t wcstombs_l(char* dest, const wchar_t* src, size_t count, locale_t /*locale*/)
{
    size_t written = 0;
    char bytes[vordal::utf8::kMaxSequenceBytes];
    for (; *src != L'\0'; ++src) {
        const size_t used = vordal::utf8::EncodeOne(static_cast<char32_t>(static_cast<uint32_t>(*src)), bytes);
        if (used == 0) {
            return kConversionFailed;
        }
        if (dest != nullptr) {
            if (count - written < used) {
                return written;  // only whole characters are written
            }
            std::memcpy(dest + written, bytes, used);
        }
        written += used;
    }
    if (dest != nullptr && written < count) {
        dest[written] = '\0';
    }
    return written;
}

namespace {

// The checks the two code-page calls share; each failure is an internal
// error report.
bool CodePageCallSupported(long codePage, long flags, int sourceLength, const void* source)
{
    if (codePage != CP_UTF8 && codePage != CP_UTF8_ALIAS) {
        VORDAL_INTERNAL_ERROR();
        return false;
    }
    if (flags != 0) {
        VORDAL_INTERNAL_ERROR();
        return false;
    }
    if (sourceLength != -1 || source == nullptr) {
        VORDAL_INTERNAL_ERROR();
        return false;
    }
    return true;
}

// Copies text and terminator when the buffer holds both; returns the size
// with the terminator, or 0 when that does not fit an int.
template <typename Char>
int CopyIfRoom(const std::basic_string<Char>& text, Char* buffer, int bufferSize)
{
    if (text.size() > kMaxTextLength) {
        VORDAL_INTERNAL_ERROR();
        return 0;
    }
    const int needed = static_cast<int>(text.size()) + 1;
    if (buffer != nullptr && bufferSize >= needed) {
        std::memcpy(buffer, text.c_str(), static_cast<size_t>(needed) * sizeof(Char));
    }
    return needed;
}

}  // namespace

int WideCharToMultiByte(UINT codePage, DWORD dwFlags, const wchar_t* lpWideCharStr, int widecharlen,
                        LPSTR lpMultiByteStr, int multibytelen, LPCSTR lpDefaultChar, LPBOOL lpUsedDefaultChar)
{
    if (static_cast<const void*>(lpWideCharStr) == static_cast<const void*>(lpMultiByteStr)) {
        VORDAL_INTERNAL_ERROR();
        return 0;
    }
    if (codePage != CP_UTF8 && codePage != CP_UTF8_ALIAS) {
        VORDAL_INTERNAL_ERROR();
        return 0;
    }
    if (lpDefaultChar != nullptr || lpUsedDefaultChar != nullptr) {
        VORDAL_INTERNAL_ERROR();
        return 0;
    }
    if (!CodePageCallSupported(static_cast<long>(codePage), static_cast<long>(dwFlags), widecharlen, lpWideCharStr)) {
        return 0;
    }
    return CopyIfRoom(Utf16ToUtf8(lpWideCharStr), lpMultiByteStr, multibytelen);
}

int MultiByteToWideChar(int codePage, int dwFlags, LPCSTR lpMultiByteStr, int multibytelen, wchar_t* lpWideCharStr,
                        int sizeInCharsOfLpWideCharStr)
{
    if (!CodePageCallSupported(codePage, dwFlags, multibytelen, lpMultiByteStr)) {
        return 0;
    }
    return CopyIfRoom(Utf8ToUtf16(lpMultiByteStr), lpWideCharStr, sizeInCharsOfLpWideCharStr);
}

int _configthreadlocale(int mode)
{
    CLock lock(g_LocaleMutex);
    if (mode == _DISABLE_PER_THREAD_LOCALE) {
        Locale_Set_type = _DISABLE_PER_THREAD_LOCALE;
        return Locale_Set_type;
    }
    const locale_t locale = newlocale(LC_ALL_MASK, kThreadLocaleName, static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr)) {
        VORDAL_INTERNAL_ERROR();
    } else {
        t_threadLocale.Reset(locale);
    }
    Locale_Set_type = _ENABLE_PER_THREAD_LOCALE;
    return Locale_Set_type;
}
