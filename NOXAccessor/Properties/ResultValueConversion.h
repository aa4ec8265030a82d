#pragma once
// One value of a rule result as an AC_VALUE, by its xsi:type.
#include <string>

#include "Accessor/AccessorInterface.h"
#include "NOXAccessor/RuleResult/Xslt.h"

constexpr wchar_t kStringValueType[] = L"StringValue";
constexpr wchar_t kDoubleValueType[] = L"DoubleValue";
constexpr wchar_t kIntValueType[] = L"IntValue";
constexpr wchar_t kPointValueType[] = L"PointValue";
constexpr wchar_t kRectValueType[] = L"RectValue";

// The text of a "DoubleValue": a decimal point or a decimal comma, read the
// same whatever locale the process or thread uses.
double ReadDoubleValueText(const wchar_t* text);

// Writes value into out. Texts point into the result (or, for mapped ROI
// names, at library constants); numbers of rectangles are sign-extended.
// False, out unchanged, for an xsi:type that is none of the five.
bool ConvertResultValue(const CTnsValue& value, const std::wstring& propertyKey, const std::wstring& parameterName,
                        AC_VALUE& out);
