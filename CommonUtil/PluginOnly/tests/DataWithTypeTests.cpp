/*
 * Covers the typed value, the array class it can own, its named form and CheckLen. The text form
 * is checked under a locale with decimal commas, because ToString must not depend on the global
 * locale. Ownership is checked through refused copies and through memory that the tests hand over
 * and do not free themselves. Assertions show up as a thrown const char*.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "CommonUtil/PluginOnly/DataWithType.h"
#include "tests/support/CommaDecimalLocale.h"

namespace {

using vordal::test::ScopedCommaDecimalLocale;

TEST(DataWithType, ToStringPerType)
{
    // The suffixes and casts pick the constructor, and with it the type code. 1234567.0 gives
    // 1.23457e+06 because a stream writes six significant digits by default.
    const struct {
        CDataWithType value;
        DWT_TYPE::E type;
        std::string text;
    } cases[] = {
        {CDataWithType(-7), DWT_TYPE::DWT_INT, "type=DWT_INT, value = -7"},
        {CDataWithType(4000000000u), DWT_TYPE::DWT_UINT, "type=DWT_UINT, value = 4000000000"},
        {CDataWithType(static_cast<short>(-3)), DWT_TYPE::DWT_SHORT, "type=DWT_SHORT, value = -3"},
        {CDataWithType(static_cast<unsigned short>(65535)), DWT_TYPE::DWT_USHORT, "type=DWT_USHORT, value = 65535"},
        {CDataWithType(-5000000000LL), DWT_TYPE::DWT_INT64, "type=DWT_INT64, value = -5000000000"},
        {CDataWithType(18446744073709551615ULL), DWT_TYPE::DWT_UINT64,
         "type=DWT_UINT64, value = 18446744073709551615"},
        {CDataWithType(0.25f), DWT_TYPE::DWT_FLOAT, "type=DWT_FLOAT, value = 0.25"},
        {CDataWithType(7ul), DWT_TYPE::DWT_DWORD, "type=DWT_DWORD, value = 7"},
        {CDataWithType(3.5), DWT_TYPE::DWT_DOUBLE, "type=DWT_DOUBLE, value = 3.5"},
        {CDataWithType(1234567.0), DWT_TYPE::DWT_DOUBLE, "type=DWT_DOUBLE, value = 1.23457e+06"},
        {CDataWithType('A'), DWT_TYPE::DWT_CHAR, "type=DWT_CHAR, value = A(65)"},
        {CDataWithType(static_cast<unsigned char>('z')), DWT_TYPE::DWT_UCHAR, "type=DWT_UCHAR, value = z"},
        {CDataWithType(L'\u00e9'), DWT_TYPE::DWT_WCHAR, "type=DWT_WCHAR, value = 233"},
    };
    ScopedCommaDecimalLocale commas;
    std::ostringstream plain;
    plain << 1234567.5 << ' ' << 1234567;
    // Proves that the comma locale is in force for ordinary streams; without this the loop below
    // could pass for the wrong reason.
    ASSERT_EQ(plain.str(), "1,23457e+06 1.234.567");
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.GetType(), c.type);
        EXPECT_EQ(c.value.ToString(), c.text);
    }
}

TEST(DataWithType, ArrayValueOwnsItsArray)
{
    auto* buffer = new unsigned char[10];
    // Two bytes times five elements fill the 10-byte buffer. The buffer passes to the array and
    // the array to the value, so nothing is deleted here.
    auto* array = new CBasicArray(buffer, 2, 5, 3);
    CDataWithType value(*array);
    ScopedCommaDecimalLocale commas;
    EXPECT_EQ(value.ToString(), "type=DWT_BASEARRAY, size of each element = 2 bytes, num of eles = 5");
    EXPECT_EQ(value.GetData(), array);
    EXPECT_EQ(static_cast<CBasicArray*>(value.GetData())->Ptr(), buffer);
    EXPECT_EQ(array->ElementType(), 3);
    // The array has one owner: copies are refused.
    EXPECT_THROW(CDataWithType{value}, const char*);
    CDataWithType scalar(1);
    // Refused although the target is a scalar, since the source holds an array; value stays its
    // only owner.
    EXPECT_THROW(scalar = value, const char*);
}

TEST(DataWithType, ScalarsCopyAndPointInsideTheValue)
{
    CDataWithType value(2.5);
    auto* data = static_cast<double*>(value.GetData());
    EXPECT_EQ(*data, 2.5);
    // The address must fall within the bytes of the object itself, which shows that the scalar is
    // stored inline and not allocated.
    EXPECT_GE(reinterpret_cast<char*>(data), reinterpret_cast<char*>(&value));
    EXPECT_LT(reinterpret_cast<char*>(data), reinterpret_cast<char*>(&value) + sizeof value);
    const CDataWithType copy = value;
    EXPECT_EQ(copy.ToString(), "type=DWT_DOUBLE, value = 2.5");
}

TEST(BasicArray, EmptyArrayHasNoBufferAndABufferNeedsElements)
{
    CBasicArray empty(nullptr, 4, 0, 0);
    EXPECT_EQ(empty.Ptr(), nullptr);
    EXPECT_EQ(empty.NumOfElements(), 0u);
    EXPECT_EQ(empty.ElementSize(), 4u);
    // The buffer handed over is freed on the assertion path too (ASan sees
    // no leak).
    EXPECT_THROW(CBasicArray(new unsigned char[4], 4, 0, 0), const char*);
}

TEST(DataWithNameAndType, DestructionLeavesTheValue)
{
    CDataWithType value(5);
    {
        CDataWithNameAndType named(L"Width", &value);
        EXPECT_EQ(named.Name, L"Width");
        EXPECT_EQ(named.DataType, &value);
    }
    // Reading the value after the named object is gone shows that its destructor left DataType
    // alone.
    EXPECT_EQ(value.ToString(), "type=DWT_INT, value = 5");
}

TEST(CheckLen, TerminatorMustLieInsideTheView)
{
    wchar_t text[4] = {L'a', L'b', L'c', L'\0'};
    CArrayStartAndSize<wchar_t> size4(text, 4);
    EXPECT_EQ(CheckLen(size4), 3u);
    // The view ends just before the NUL, so the text counts as unterminated even though the array
    // behind it has one.
    CArrayStartAndSize<wchar_t> size3(text, 3);
    EXPECT_THROW(CheckLen(size3), const char*);
    // Exactly as long as the view and no NUL: ASan proves nothing past it is read.
    auto* noNul = new wchar_t[3]{L'x', L'y', L'z'};
    CArrayStartAndSize<wchar_t> view(noNul, 3);
    EXPECT_THROW(CheckLen(view), const char*);
    delete[] noNul;
    // Caught by the null check, before the length is measured.
    CArrayStartAndSize<wchar_t> empty(nullptr, 0);
    EXPECT_THROW(CheckLen(empty), const char*);
}

}  // namespace
