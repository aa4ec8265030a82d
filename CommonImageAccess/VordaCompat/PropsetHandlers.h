#pragma once
// What the property-set handlers of the document, the groups, the levels,
// the areas and the images share: typed values, texts a handler computes
// (kept by the answering provider), the reading of parameters, and the
// dispatch of a set name to its handler.
#include <cerrno>
#include <cstdint>
#include <cwchar>
#include <string>

#include "Accessor/AccessorInterface.h"
#include "CommonImageAccess/Dimension/DimensionType.h"
#include "CommonImageAccess/VordaPropsetProvider.h"
#include "CommonUtil/Logging.h"

namespace vordacompat {

AC_VALUE IntegerValue(int value);
AC_VALUE DoubleValue(double value);
// The text is not copied: it must live as long as the set.
AC_VALUE StringValue(const wchar_t* text);
AC_VALUE PointValue(int32_t x, int32_t y);

// A copy of text owned by the provider, valid as long as it lives.
const wchar_t* KeepComputedText(CVordaPropsetProvider& provider, std::wstring text);

// Whether the host passed any parameter (an absent list arrives empty).
inline bool HasParams(const AC_PARAM& params) { return params.nSize != 0; }

// The value of a parameter, which the host passes as a wide text.
inline const wchar_t* TextOf(const AC_PARAM_ELEMENT& element)
{
    return static_cast<const wchar_t*>(element.pValue);
}

inline bool KeyIs(const AC_PARAM_ELEMENT& element, const wchar_t* key)
{
    return element.pszKey != nullptr && std::wcscmp(element.pszKey, key) == 0;
}

// An unsigned number as the C library reads it with the base its prefix
// chooses ("0x" hexadecimal, a leading "0" octal): leading blanks and a
// sign accepted, reading stops at the first character that does not fit,
// no number gives 0; the low 32 bits are kept. errno is left as it was.
uint32_t Low32BitsOfNumberIn(const wchar_t* text);

// Null when the list holds exactly one element, named key and with a
// value, which is then stored in value; else the refusal to log, whose
// texts for the count and for another key the set chooses.
const char* RefusalOfSingleParam(const AC_PARAM& params, const wchar_t* key, const char* wrongCount,
                                 const char* wrongKey, const wchar_t*& value);

// The accessor's names of the axes Z, T and L, in the order the sets list
// them.
struct AxisName {
    DimensionType::E type;
    const wchar_t* name;
};
extern const AxisName kAxisNames[3];
// The axis an accessor name selects (exact, upper case); false for any
// other text.
bool AxisOfName(const wchar_t* name, DimensionType::E& type);

// The unit of the times the model holds.
inline constexpr wchar_t kSecondUnits[] = L"10^0s^1";
// A time the model holds in seconds, in the milliseconds the sets report.
double SecondsToMilliseconds(double seconds);

// The one failure return of a handler: false with errno set.
inline bool Failed(int code)
{
    errno = code;
    return false;
}

template <typename Object>
struct PropsetHandler {
    const wchar_t* name;
    bool (Object::*handle)(AC_PARAM& params, CVordaPropset& out);
};

// Runs the handler of the first entry named name (exact comparison) with
// errno cleared; a name no entry has fails with EINVAL. A set that is not
// empty on entry, or a handler failing without an error code, is an
// internal error.
template <typename Object, size_t N>
bool DispatchPropset(Object& object, const PropsetHandler<Object> (&handlers)[N], const wchar_t* name,
                     AC_PARAM& params, CVordaPropset& out)
{
    VORDAL_ASSERT(out.empty());
    errno = 0;
    for (const PropsetHandler<Object>& handler : handlers) {
        if (std::wcscmp(handler.name, name) != 0) {
            continue;
        }
        if ((object.*handler.handle)(params, out)) {
            return true;
        }
        VORDAL_ASSERT(errno != 0);
        return false;
    }
    return Failed(EINVAL);
}

}  // namespace vordacompat
