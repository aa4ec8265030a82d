/*
 * Converts one rule-result value into the host's AC_VALUE, choosing the type tag and the member to
 * fill from the xsi:type text. GetResultPropertyValue calls it for each value it keeps and skips
 * those that return false.
 */
#include "NOXAccessor/Properties/ResultValueConversion.h"

#include <cstdint>

#include "CommonUtil/LocaleFreeNumbers.h"
#include "NOXAccessor/Properties/RoiNameMapping.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"

namespace {

// -5 becomes 2^64 - 5, which reads as -5 again when taken as a signed 64-bit number.
uint64_t SignExtended(int number) { return static_cast<uint64_t>(static_cast<int64_t>(number)); }

}  // namespace

double ReadDoubleValueText(const wchar_t* text)
{
    // Null text counts as 0.0; "1,5" and "1.5" both give 1.5.
    return text == nullptr ? 0.0 : ParseDecimalPointOrComma(Utf16ToUtf8(text));
}

bool ConvertResultValue(const CTnsValue& value, const std::wstring& propertyKey, const std::wstring& parameterName,
                        AC_VALUE& out)
{
    const std::wstring type = value.getXsiType();
    if (type == kStringValueType) {
        const wchar_t* mapped = MapRoiNameForInterface(propertyKey, parameterName, value.getValue());
        out.nType = AC_VT_STRING;
        // Null from the mapping means no interface name applies, so the stored text goes out.
        out.value.pszString = mapped != nullptr ? mapped : value.getValue();
    } else if (type == kDoubleValueType) {
        out.nType = AC_VT_DOUBLE;
        out.value.dDouble = ReadDoubleValueText(value.getValue());
    } else if (type == kIntValueType) {
        out.nType = AC_VT_INTEGER;
        // Text without a leading number becomes 0, not an error.
        out.value.nInteger = _wtoi(value.getValue());
    } else if (type == kPointValueType) {
        out.nType = AC_VT_POINT;
        out.value.point.x = value.getXvalue();
        out.value.point.y = value.getYvalue();
    } else if (type == kRectValueType) {
        out.nType = AC_VT_RECT;
        out.value.rRect.x = SignExtended(value.getXvalue());
        out.value.rRect.y = SignExtended(value.getYvalue());
        out.value.rRect.width = SignExtended(value.getWidthValue());
        out.value.rRect.height = SignExtended(value.getHeightValue());
    } else {
        return false;
    }
    return true;
}
