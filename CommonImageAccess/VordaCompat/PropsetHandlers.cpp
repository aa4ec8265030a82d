/*
 * Builds the typed values that property sets hold and reads the parameters a handler is given. A
 * handler can let RefusalOfSingleParam check the list, turn the text it stored into a number or an
 * axis, and fill its set through the value makers. Texts are passed on as pointers, so one
 * computed on the fly has to go through KeepComputedText first.
 */
#include "CommonImageAccess/VordaCompat/PropsetHandlers.h"

#include <cstdlib>
#include <memory>

#include "CommonImageAccess/UnitStrings.h"

namespace vordacompat {

namespace {

// The base follows the text's prefix.
constexpr int kBaseFromPrefix = 0;
constexpr unsigned long kLow32Bits = 0xFFFFFFFFul;

// Milliseconds as a power of ten of the second.
constexpr char kSecondSymbol[] = "s";
constexpr unsigned int kMillisecondPower = 3;

}  // namespace

const AxisName kAxisNames[3] = {
    {DimensionType::DimensionType_Z, L"ZSTACK"},
    {DimensionType::DimensionType_T, L"TIMELAPSE"},
    {DimensionType::DimensionType_L, L"LAMBDA"},
};

bool AxisOfName(const wchar_t* name, DimensionType::E& type)
{
    for (const AxisName& axis : kAxisNames) {
        // A null name matches no entry, and type is left as it was when nothing matches.
        if (name != nullptr && std::wcscmp(name, axis.name) == 0) {
            type = axis.type;
            return true;
        }
    }
    return false;
}

double SecondsToMilliseconds(double seconds)
{
    return ConvertToUnits(seconds, kSecondUnits, kSecondSymbol, kMillisecondPower);
}

AC_VALUE IntegerValue(int value)
{
    AC_VALUE v{};
    v.nType = AC_VT_INTEGER;
    v.value.nInteger = value;
    return v;
}

AC_VALUE DoubleValue(double value)
{
    AC_VALUE v{};
    v.nType = AC_VT_DOUBLE;
    v.value.dDouble = value;
    return v;
}

AC_VALUE StringValue(const wchar_t* text)
{
    AC_VALUE v{};
    v.nType = AC_VT_STRING;
    v.value.pszString = text;
    return v;
}

AC_VALUE PointValue(int32_t x, int32_t y)
{
    AC_VALUE v{};
    v.nType = AC_VT_POINT;
    v.value.point.x = x;
    v.value.point.y = y;
    return v;
}

const wchar_t* KeepComputedText(CVordaPropsetProvider& provider, std::wstring text)
{
    // The unique_ptr frees the string if push_back throws; release() comes once the provider's
    // list holds the pointer. Growth of the list moves just pointers, so the returned text stays
    // in place.
    auto kept = std::make_unique<std::wstring>(std::move(text));
    provider.UserCalculatedStringPropertyValues.push_back(kept.get());
    return kept.release()->c_str();
}

uint32_t Low32BitsOfNumberIn(const wchar_t* text)
{
    // wcstoul sets ERANGE on overflow, and DispatchPropset would take a leftover code for the
    // handler's own.
    const int saved = errno;
    const unsigned long number = std::wcstoul(text, nullptr, kBaseFromPrefix);
    errno = saved;
    // With a 64-bit unsigned long, "0x100000001" gives 1.
    return static_cast<uint32_t>(number & kLow32Bits);
}

const char* RefusalOfSingleParam(const AC_PARAM& params, const wchar_t* key, const char* wrongCount,
                                 const char* wrongKey, const wchar_t*& value)
{
    if (params.nSize != 1 || params.pElements == nullptr) {
        return wrongCount;
    }
    const AC_PARAM_ELEMENT& element = params.pElements[0];
    // Tested apart from the key comparison, since KeyIs also answers false for a null key and
    // wrongKey would then be reported.
    if (element.pszKey == nullptr) {
        return "parameter does not have a name!";
    }
    if (!KeyIs(element, key)) {
        return wrongKey;
    }
    if (element.pValue == nullptr) {
        return "Value of the first parameter cannot be NULL!";
    }
    value = TextOf(element);
    return nullptr;
}

}  // namespace vordacompat
