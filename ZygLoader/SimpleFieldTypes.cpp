/*
 * Keeps one rule per stored value type in a constant table and finds it by type code. Two
 * constexpr helpers build the rows: a scalar names itself as its element type, an array names
 * another type. Nothing here checks a field; the caller gets the rule and applies it to its data.
 * A new type code needs a row here, or the lookup reports it as undefined.
 */
#include "ZygLoader/SimpleFieldTypes.h"

namespace zyg {
namespace {

// Fills the count of a row that has no number to compare with; it is not a limit of zero elements.
constexpr uint32_t kNoCount = 0;

// The count rule stays Any, so what marks a single value is isArrayType being false, not the
// count.
constexpr SimpleFieldTypeRule Scalar(int32_t code, uint32_t size, InlineRule inlineRule)
{
    return {code, size, code, false, CountRule::Any, kNoCount, inlineRule};
}

// The size is that of one element: SIMPLE_FIELD_INT_ARR_4_RECT has size 4 and exactly 4 elements,
// so 16 bytes in all. Inline storage is refused unless a row asks for it, since two ints already
// exceed the 4-byte slot.
constexpr SimpleFieldTypeRule Array(int32_t code, uint32_t size, int32_t eleType, CountRule rule, uint32_t count,
                                    InlineRule inlineRule = InlineRule::Refused)
{
    return {code, size, eleType, true, rule, count, inlineRule};
}

// One element fits the 4-byte slot up to a size of 4, so the stored scalars of 1, 2 and 4 bytes
// use kOne and those of 8 bytes kRefused.
constexpr auto kOne = InlineRule::OneElement;
constexpr auto kRefused = InlineRule::Refused;
constexpr auto kAny = CountRule::Any;
constexpr auto kExactly = CountRule::Exactly;
constexpr auto kMultipleOf = CountRule::MultipleOf;

const SimpleFieldTypeRule kRules[] = {
    Scalar(SIMPLE_FIELD_CHAR, 1, kOne),
    Scalar(SIMPLE_FIELD_UCHAR, 1, kOne),
    Scalar(SIMPLE_FIELD_BOOL, 1, kOne),
    Scalar(SIMPLE_FIELD_SHORT, 2, kOne),
    Scalar(SIMPLE_FIELD_USHORT, 2, kOne),
    Scalar(SIMPLE_FIELD_INT, 4, kOne),
    Scalar(SIMPLE_FIELD_UINT, 4, kOne),
    Scalar(SIMPLE_FIELD_INT_FIELD_TYPE, 4, kOne),
    Scalar(SIMPLE_FIELD_INT_MEMORY_MODEL, 4, kOne),
    Scalar(SIMPLE_FIELD_INT_COLOR_SPACE, 4, kOne),
    Scalar(SIMPLE_FIELD_DWORD, 4, kOne),
    Scalar(SIMPLE_FIELD_FLOAT, 4, kOne),
    Scalar(SIMPLE_FIELD_INT64, 8, kRefused),
    Scalar(SIMPLE_FIELD_UINT64, 8, kRefused),
    Scalar(SIMPLE_FIELD_INT64_TIME_STAMP, 8, kRefused),
    Scalar(SIMPLE_FIELD_DOUBLE, 8, kRefused),
    Scalar(SIMPLE_FIELD_DOUBLE_DATETIME, 8, kRefused),
    // Only ever an element type, never stored.
    Scalar(NONZYGSPEC_SIMPLE_FIELD_TCHAR, 2, kRefused),

    Array(SIMPLE_FIELD_DOUBLE_ARR_2, 8, SIMPLE_FIELD_DOUBLE, kExactly, 2),
    Array(SIMPLE_FIELD_TCHAR_ARR, 2, NONZYGSPEC_SIMPLE_FIELD_TCHAR, kAny, kNoCount, kOne),
    Array(SIMPLE_FIELD_INT_ARR_2, 4, SIMPLE_FIELD_INT, kExactly, 2),
    Array(SIMPLE_FIELD_INT_ARR_3, 4, SIMPLE_FIELD_INT, kExactly, 3),
    Array(SIMPLE_FIELD_INT_ARR_4_VECT, 4, SIMPLE_FIELD_INT, kMultipleOf, 4),
    Array(SIMPLE_FIELD_INT_ARR_4_RECT, 4, SIMPLE_FIELD_INT, kExactly, 4),
    Array(SIMPLE_FIELD_DOUBLE_ARR_2_VECT, 8, SIMPLE_FIELD_DOUBLE, kMultipleOf, 2),
    Array(SIMPLE_FIELD_DOUBLE_ARR_3, 8, SIMPLE_FIELD_DOUBLE, kExactly, 3),
    Array(SIMPLE_FIELD_DOUBLE_ARR_4_VECT, 8, SIMPLE_FIELD_DOUBLE, kMultipleOf, 4),
    Array(SIMPLE_FIELD_DOUBLE_ARR_4_RECT, 8, SIMPLE_FIELD_DOUBLE, kExactly, 4),
    Array(SIMPLE_FIELD_DOUBLE_ARR_4_2BY2MATRIX, 8, SIMPLE_FIELD_DOUBLE, kExactly, 4),
    Array(SIMPLE_FIELD_DOUBLE_ARR_9, 8, SIMPLE_FIELD_DOUBLE, kExactly, 9),
    Array(SIMPLE_FIELD_DOUBLE_ARR_16, 8, SIMPLE_FIELD_DOUBLE, kExactly, 16),
    Array(SIMPLE_FIELD_INT_ARR_2_INTERVAL, 4, SIMPLE_FIELD_INT, kExactly, 2),
    // Other counts are only logged.
    Array(SIMPLE_FIELD_DOUBLE_ARR_2_INTERVAL, 8, SIMPLE_FIELD_DOUBLE, kAny, 2),
    Array(SIMPLE_FIELD_BYTE_ARR_3_RGB, 1, SIMPLE_FIELD_UCHAR, kMultipleOf, 3, InlineRule::ThreeBytes),
    Array(SIMPLE_FIELD_BYTE_ARR_3_BGR, 1, SIMPLE_FIELD_UCHAR, kMultipleOf, 3, InlineRule::ThreeBytes),
    Array(SIMPLE_FIELD_24_BIT_RGB_VALUE, 1, SIMPLE_FIELD_UCHAR, kMultipleOf, 3, InlineRule::ThreeBytes),
    Array(SIMPLE_FIELD_INT_ARR_2_NUMBERS, 4, SIMPLE_FIELD_INT, kExactly, 2),
    Array(SIMPLE_FIELD_INT_ARR_3_NUMBERS, 4, SIMPLE_FIELD_INT, kExactly, 3),
    Array(SIMPLE_FIELD_INT_ARR_4_NUMBERS, 4, SIMPLE_FIELD_INT, kExactly, 4),
    Array(SIMPLE_FIELD_INT_ARR_5_NUMBERS, 4, SIMPLE_FIELD_INT, kExactly, 5),
    Array(SIMPLE_FIELD_DOUBLE_ARR_2_NUMBERS, 8, SIMPLE_FIELD_DOUBLE, kExactly, 2),
    Array(SIMPLE_FIELD_DOUBLE_ARR_3_NUMBERS, 8, SIMPLE_FIELD_DOUBLE, kExactly, 3),
    Array(SIMPLE_FIELD_INT64_ARR_2_NUMDEN, 8, SIMPLE_FIELD_INT64, kExactly, 2),
    Array(SIMPLE_FIELD_TCHAR_ARR_UNICODE, 2, NONZYGSPEC_SIMPLE_FIELD_TCHAR, kAny, kNoCount),
    Array(SIMPLE_FIELD_ANSI_CHAR_ARR, 1, SIMPLE_FIELD_CHAR, kAny, kNoCount),
    Array(SIMPLE_FIELD_TCHAR_UNICODE2, 2, NONZYGSPEC_SIMPLE_FIELD_TCHAR, kAny, kNoCount),
    Array(SIMPLE_FIELD_INT_ARR_VARI, 4, SIMPLE_FIELD_INT, kAny, kNoCount),
    Array(SIMPLE_FIELD_INT_ARR_VARI2, 4, SIMPLE_FIELD_INT, kAny, kNoCount),
    Array(SIMPLE_FIELD_INT_ARR_VOLUME, 4, SIMPLE_FIELD_INT, kAny, kNoCount),
    Array(SIMPLE_FIELD_INT_VARI_PIXELINFO, 4, SIMPLE_FIELD_INT, kAny, kNoCount),
};

}  // namespace

// Scans the table from the start, because the codes run from -3 to 8470 with wide gaps and would
// make a poor index. The element type of text, -3, is found too, so an array rule's eleType can be
// looked up in the same way.
const SimpleFieldTypeRule* FindSimpleFieldTypeRule(int32_t code)
{
    for (const SimpleFieldTypeRule& rule : kRules) {
        if (rule.code == code) {
            // Points into the constant table, so the caller must not free it.
            return &rule;
        }
    }
    // SIMPLE_FIELD_DEFAULT (-1) ends here too, as it has no row.
    return nullptr;
}

}  // namespace zyg
