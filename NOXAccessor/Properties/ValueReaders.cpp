/*
 * Reads host values into plain C++ types and converts texts and value lists to numbers. The
 * GetValue overloads all go through Checked, which compares the type tag before a member of the
 * value union is read.
 */
#include "NOXAccessor/Properties/ValueReaders.h"

#include "CommonUtil/LocaleFreeNumbers.h"
#include "CommonUtil/Logging.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"

namespace {

// The returned reference points into the caller's value and lives no longer than it.
const AC_VALUE& Checked(const AC_VALUE* value, AC_ValueType type)
{
    VORDAL_ASSERT(value != nullptr && value->nType == type);
    return *value;
}

}  // namespace

void GetValue(const AC_VALUE* value, std::string& out)
{
    const wchar_t* text = Checked(value, AC_VT_STRING).value.pszString;
    if (text != nullptr) {
        out = Utf16ToUtf8(text);
    }
}

void GetValue(const AC_VALUE* value, std::wstring& out)
{
    const wchar_t* text = Checked(value, AC_VT_STRING).value.pszString;
    if (text != nullptr) {
        out = text;
    }
}

void GetValue(const AC_VALUE* value, int& out) { out = Checked(value, AC_VT_INTEGER).value.nInteger; }

void GetValue(const AC_VALUE* value, double& out) { out = Checked(value, AC_VT_DOUBLE).value.dDouble; }

void GetValue(const AC_VALUE* value, AC_POINT& out) { out = Checked(value, AC_VT_POINT).value.point; }

void GetValue(const AC_VALUE* value, bool& out) { out = Checked(value, AC_VT_INTEGER).value.nInteger != 0; }

void GetValue(const AC_VALUE* value, CMN_RECT& out) { out = Checked(value, AC_VT_RECT).value.rRect; }

int ToNum(const std::string& text) { return ParseLeadingInt32(text); }

int ToNum(const std::wstring& text)
{
    // Digits, signs and white space are ASCII; anything else only has to
    // stop the scan, which any non-digit byte does.
    constexpr wchar_t kLastAscii = 0x7F;
    // The placeholder is no digit, so it ends the number where a non-ASCII character stood: "12µm"
    // becomes "12?m" and gives 12.
    std::string narrow(text.size(), '?');
    for (size_t i = 0; i < text.size(); ++i) {
        // The lower bound matters where wchar_t is signed.
        if (text[i] >= 0 && text[i] <= kLastAscii) narrow[i] = static_cast<char>(text[i]);
    }
    return ToNum(narrow);
}

// Numbers before the first unsuitable value have already been written when false is returned, so
// callers should pass a scratch array. A count of 0 succeeds without touching either array.
bool ValuesToNumbers(const AC_VALUE* values, int count, double* numbers)
{
    for (int i = 0; i < count; ++i) {
        if (values[i].nType == AC_VT_DOUBLE) {
            numbers[i] = values[i].value.dDouble;
        } else if (values[i].nType == AC_VT_INTEGER) {
            numbers[i] = values[i].value.nInteger;
        } else {
            return false;
        }
    }
    return true;
}
