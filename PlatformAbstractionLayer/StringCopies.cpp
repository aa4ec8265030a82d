/*
 * Bounded copying, appending and lower-casing of wide strings. The copying calls return an error
 * code and, through Fail, leave the same code in errno; success does not reset errno. Their sizes
 * count wide characters including the terminator. wcsncpy_s empties a usable destination when the
 * source is null or too long, while wcscpy_s and wcscat_s measure first and leave the destination
 * as it was on failure.
 */
#include <cctype>
#include <cerrno>

#include "CommonUtil/Logging.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"

namespace {

constexpr wchar_t kLastSingleByteChar = 255;

errno_t Fail(errno_t code)
{
    errno = code;
    return code;
}

}  // namespace

errno_t wcsncpy_s(wchar_t* dest, size_t n, const wchar_t* src, size_t count)
{
    if (dest == nullptr) {
        return Fail(EINVAL);
    }
    if (src == nullptr) {
        if (n > 0) {
            dest[0] = L'\0';
        }
        return Fail(EINVAL);
    }
    if (n == 0) {
        return Fail(EINVAL);
    }
    if (count == _TRUNCATE) {
        // As much as fits, the rest of the buffer zeroed; cutting is no error.
        size_t i = 0;
        for (; i + 1 < n && src[i] != L'\0'; ++i) {
            dest[i] = src[i];
        }
        for (; i < n; ++i) {
            dest[i] = L'\0';
        }
        return 0;
    }
    // With count 3, L"abcdef" gives length 3, so n must be at least 4; n = 3 ends in ERANGE with
    // an empty destination.
    const size_t length = wcsnlen(src, count);
    if (n < length + 1) {
        dest[0] = L'\0';
        return Fail(ERANGE);
    }
    wmemcpy(dest, src, length);
    dest[length] = L'\0';
    return 0;
}

errno_t wcscpy_s(wchar_t* dest, int destSize, const wchar_t* src)
{
    if (dest == nullptr || src == nullptr || destSize <= 0) {
        return Fail(EINVAL);
    }
    const size_t length = wcslen(src);
    if (static_cast<size_t>(destSize) < length + 1) {
        return Fail(EINVAL);
    }
    wmemcpy(dest, src, length + 1);
    return 0;
}

errno_t wcscat_s(wchar_t* dst, int dstSizeInTermsOfNumOfWchars, const wchar_t* src)
{
    if (dst == nullptr || src == nullptr || dstSizeInTermsOfNumOfWchars <= 0) {
        return Fail(EINVAL);
    }
    const size_t size = static_cast<size_t>(dstSizeInTermsOfNumOfWchars);
    // A destination without a terminator inside its size cannot be appended to.
    const size_t present = wcsnlen(dst, size);
    const size_t added = wcslen(src);
    // Size 8 just takes L"abc" plus L"defg": 3 + 4 + 1 = 8.
    if (present + added + 1 > size) {
        return Fail(EINVAL);
    }
    wmemcpy(dst + present, src, added + 1);
    return 0;
}

errno_t _wcslwr_s(wchar_t* str, size_t numberOfElements)
{
    VORDAL_ASSERT(str != nullptr);
    const size_t length = wcslen(str);
    VORDAL_ASSERT(numberOfElements == length || numberOfElements == length + 1);
    for (size_t i = 0; i < length; ++i) {
        // tolower is defined only for EOF and unsigned char values, so wider or negative
        // characters are left unchanged.
        if (str[i] >= 0 && str[i] <= kLastSingleByteChar) {
            str[i] = static_cast<wchar_t>(tolower(static_cast<int>(str[i])));
        }
    }
    return 0;
}
