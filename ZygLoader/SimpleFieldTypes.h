#pragma once
// The stored value types of simple data fields and the rules each one sets
// on element size, element count and inline storage.
#include <cstdint>

enum tagSIMPLE_FIELD_TYPES : int32_t {
    NONZYGSPEC_SIMPLE_FIELD_TCHAR = -3,  // element type of text: 2 bytes a unit in the file
    SIMPLE_FIELD_DEFAULT = -1,
    SIMPLE_FIELD_CHAR = 1,
    SIMPLE_FIELD_UCHAR = 2,
    SIMPLE_FIELD_SHORT = 3,
    SIMPLE_FIELD_USHORT = 4,
    SIMPLE_FIELD_INT = 5,
    SIMPLE_FIELD_UINT = 6,
    SIMPLE_FIELD_INT64 = 7,
    SIMPLE_FIELD_UINT64 = 8,
    SIMPLE_FIELD_FLOAT = 9,
    SIMPLE_FIELD_DOUBLE = 10,
    SIMPLE_FIELD_DOUBLE_ARR_2 = 11,
    SIMPLE_FIELD_BOOL = 12,
    SIMPLE_FIELD_TCHAR_ARR = 13,
    SIMPLE_FIELD_DWORD = 14,
    SIMPLE_FIELD_INT64_TIME_STAMP = 18,
    SIMPLE_FIELD_DOUBLE_DATETIME = 19,
    SIMPLE_FIELD_INT_ARR_2 = 256,
    SIMPLE_FIELD_INT_ARR_3 = 257,
    SIMPLE_FIELD_INT_ARR_4_VECT = 258,
    SIMPLE_FIELD_INT_ARR_4_RECT = 259,
    SIMPLE_FIELD_DOUBLE_ARR_2_VECT = 260,
    SIMPLE_FIELD_DOUBLE_ARR_3 = 261,
    SIMPLE_FIELD_DOUBLE_ARR_4_VECT = 262,
    SIMPLE_FIELD_DOUBLE_ARR_4_RECT = 263,
    SIMPLE_FIELD_DOUBLE_ARR_4_2BY2MATRIX = 264,
    SIMPLE_FIELD_DOUBLE_ARR_9 = 265,
    SIMPLE_FIELD_DOUBLE_ARR_16 = 266,
    SIMPLE_FIELD_INT_ARR_2_INTERVAL = 267,
    SIMPLE_FIELD_DOUBLE_ARR_2_INTERVAL = 268,
    SIMPLE_FIELD_BYTE_ARR_3_RGB = 269,
    SIMPLE_FIELD_BYTE_ARR_3_BGR = 270,
    SIMPLE_FIELD_INT_FIELD_TYPE = 271,
    SIMPLE_FIELD_INT_MEMORY_MODEL = 272,
    SIMPLE_FIELD_INT_COLOR_SPACE = 273,
    SIMPLE_FIELD_INT_ARR_2_NUMBERS = 274,
    SIMPLE_FIELD_INT_ARR_3_NUMBERS = 275,
    SIMPLE_FIELD_INT_ARR_4_NUMBERS = 276,
    SIMPLE_FIELD_INT_ARR_5_NUMBERS = 277,
    SIMPLE_FIELD_DOUBLE_ARR_2_NUMBERS = 279,
    SIMPLE_FIELD_DOUBLE_ARR_3_NUMBERS = 280,
    SIMPLE_FIELD_INT64_ARR_2_NUMDEN = 283,
    SIMPLE_FIELD_24_BIT_RGB_VALUE = 4104,
    SIMPLE_FIELD_TCHAR_ARR_UNICODE = 8192,
    SIMPLE_FIELD_ANSI_CHAR_ARR = 8193,
    SIMPLE_FIELD_TCHAR_UNICODE2 = 8194,
    SIMPLE_FIELD_INT_ARR_VARI = 8195,
    SIMPLE_FIELD_INT_ARR_VARI2 = 8199,
    SIMPLE_FIELD_INT_ARR_VOLUME = 8200,
    SIMPLE_FIELD_INT_VARI_PIXELINFO = 8470,
};

namespace zyg {

// How many elements a stored type allows.
enum class CountRule { Any, Exactly, MultipleOf };
// What an inline value (the 4-byte value slot) of the type holds.
enum class InlineRule { Refused, OneElement, ThreeBytes };

struct SimpleFieldTypeRule {
    int32_t code;
    uint32_t eleSize;
    // The element type of an array type; the code itself for a scalar type.
    int32_t eleType;
    bool isArrayType;
    CountRule countRule;
    uint32_t count;
    InlineRule inlineRule;
};

// The rule of a stored type; null for a type the format does not define.
const SimpleFieldTypeRule* FindSimpleFieldTypeRule(int32_t code);

}  // namespace zyg
