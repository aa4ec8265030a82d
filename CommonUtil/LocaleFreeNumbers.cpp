/*
 * Reads the number at the front of a text the same way whatever the locale, and narrows doubles to
 * 32 bits. Both parsers skip white space and take the sign first, then work on unsigned digits and
 * apply the sign at the end. The double parser copies its digits into a string that
 * std::from_chars can read, and consults MagnitudeOf only when that call reports a value out of
 * range. Malformed text gives 0.
 */
#include "CommonUtil/LocaleFreeNumbers.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

// The white space C's isspace() accepts in the "C" locale.
bool IsCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char ToLowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// True when text at pos starts with word, compared without case.
bool StartsWithNoCase(std::string_view text, size_t pos, std::string_view word)
{
    // pos must not exceed text.size(), or the unsigned subtraction wraps. word must be given in
    // lower case, because only text is folded.
    if (text.size() - pos < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i) {
        if (ToLowerAscii(text[pos + i]) != word[i]) return false;
    }
    return true;
}

size_t SkipSpace(std::string_view text)
{
    // An empty or blank text gives text.size(), so callers compare pos with the size before they
    // index.
    size_t pos = 0;
    while (pos < text.size() && IsCSpace(text[pos])) ++pos;
    return pos;
}

// Decimal exponent of the first significant digit of a plain decimal text
// ("0.001" → -3, "12.5e3" → 4); used to tell overflow from underflow.
long MagnitudeOf(const std::string& plain)
{
    long exponent = 0;
    const size_t e = plain.find_first_of("eE");
    const std::string_view mantissa(plain.data(), e == std::string::npos ? plain.size() : e);
    if (e != std::string::npos) {
        exponent = std::strtol(plain.c_str() + e + 1, nullptr, 10);
    }
    const size_t point = mantissa.find('.');
    const size_t intEnd = point == std::string_view::npos ? mantissa.size() : point;
    const size_t first = mantissa.find_first_of("123456789");
    // A mantissa of zeros has no significant digit; the smallest long makes the caller's test for
    // a positive magnitude fail.
    if (first == std::string_view::npos) return std::numeric_limits<long>::min();
    // Each branch subtracts the smaller index from the larger, so the unsigned result cannot wrap.
    // "250" has first 0 and intEnd 3, giving 2; "0.05" has first 3 and intEnd 1, giving -2.
    const long position = first < intEnd ? static_cast<long>(intEnd - first) - 1
                                         : -static_cast<long>(first - intEnd);
    return exponent + position;
}

}  // namespace

double ParseDecimalPointOrComma(std::string_view text)
{
    const char separator = text.find(',') != std::string_view::npos ? ',' : '.';
    size_t pos = SkipSpace(text);
    bool negative = false;
    // from_chars accepts no leading plus, so the sign is taken off here and applied to the
    // finished value.
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    // Matching the prefix is enough: "infinity" is caught here too, and whatever follows is
    // ignored.
    if (StartsWithNoCase(text, pos, "inf")) {
        return negative ? -std::numeric_limits<double>::infinity()
                        : std::numeric_limits<double>::infinity();
    }
    if (StartsWithNoCase(text, pos, "nan")) {
        return negative ? -std::numeric_limits<double>::quiet_NaN()
                        : std::numeric_limits<double>::quiet_NaN();
    }

    // Copy the number with "." as its separator so from_chars (which never
    // looks at a locale) can read it.
    std::string plain;
    size_t digits = 0;
    while (pos < text.size() && IsDigit(text[pos])) {
        plain.push_back(text[pos++]);
        ++digits;
    }
    // The separator is accepted once, so "1,2,3" is copied as "1.2" and the second comma ends the
    // number.
    if (pos < text.size() && text[pos] == separator) {
        ++pos;
        plain.push_back('.');
        while (pos < text.size() && IsDigit(text[pos])) {
            plain.push_back(text[pos++]);
            ++digits;
        }
    }
    // Text such as "abc", "-" or "." has no digit on either side of the separator.
    if (digits == 0) return 0.0;
    // The exponent is built apart and added only once a digit is found, so "2e+" still reads as 2.
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        size_t exp = pos + 1;
        std::string exponent = "e";
        if (exp < text.size() && (text[exp] == '+' || text[exp] == '-')) exponent.push_back(text[exp++]);
        if (exp < text.size() && IsDigit(text[exp])) {
            while (exp < text.size() && IsDigit(text[exp])) exponent.push_back(text[exp++]);
            plain += exponent;
        }
    }

    double value = 0.0;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    (void)end;
    // from_chars leaves value unchanged for both overflow and underflow, so the size of the number
    // decides: "1e400" has magnitude 400 and gives infinity, "1e-400" has -400 and gives 0.
    if (error == std::errc::result_out_of_range) {
        value = MagnitudeOf(plain) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (error != std::errc()) {
        value = 0.0;
    }
    return negative ? -value : value;
}

int32_t ParseLeadingInt32(std::string_view text)
{
    size_t pos = SkipSpace(text);
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    if (pos >= text.size() || !IsDigit(text[pos])) return 0;
    // Accumulate in 64 bits and stop growing once past the 32-bit range.
    constexpr int64_t kLimit = static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1;
    int64_t magnitude = 0;
    while (pos < text.size() && IsDigit(text[pos])) {
        // The last step that still grows starts from at most 2147483648, so the result stays far
        // inside 64 bits. "99999999999" stops at 9999999999 and is then clamped to 2147483647; the
        // remaining digits are only skipped.
        if (magnitude <= kLimit) magnitude = magnitude * 10 + (text[pos] - '0');
        ++pos;
    }
    const int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

int32_t TruncateToInt32(double value)
{
    // NaN must go first: it fails both comparisons below and would reach the cast, which is
    // undefined for it.
    if (std::isnan(value)) return 0;
    // Casting an out-of-range double is undefined, so both ends are clamped before the cast. Both
    // limits are exact as doubles.
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(value);
}
