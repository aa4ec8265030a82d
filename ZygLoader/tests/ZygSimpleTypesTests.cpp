/*
 * Checks how a stored field of each listed type code is read back, using a table in which every
 * row holds the code, the stored bytes and the expected result. A row is written into a container
 * as field 2000 with a plain field 2001 behind it, opened leniently, and compared as a scalar, an
 * array or text. Rows that must be refused end at the open, and rows with an unknown code must
 * lose field 2000 alone. Two further tests cover the log line for a wrong element count and the
 * strict open, where an unknown code fails the whole root.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "ZygLoader/SimpleFieldTypes.h"
#include "ZygTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace vordal::zygtest;

// Refused means that the open itself reports an internal error. Unknown means that the open
// succeeds and the field is left out of the root's children.
enum class Outcome { Scalar, Array, Text, Refused, Unknown };

// The helpers below fill the first four members by position, so their order matters. Which of the
// later members the test reads depends on outcome.
struct Row {
    int32_t code;
    Bytes value;
    bool inlineValue;
    Outcome outcome;
    // Scalar: the value kind and its bytes. Array: the element type, size,
    // count and the elements' bytes. Text: the wide characters, NUL included.
    DWT_TYPE::E kind = DWT_TYPE::DWT_BASEARRAY;
    // The type expected of the elements, which can differ from code: code 11 with two doubles is
    // expected as elements of type 10, 8 bytes each.
    int eleType = 0;
    size_t eleSize = 0;
    uint32_t count = 0;
    Bytes elements = {};
    std::wstring text = {};
};

// The length of stored decides how many bytes of the value are compared. An inline row passes a
// whole slot as value and just the leading bytes as stored, as with the four-byte slot "Zxyz" and
// the expected "Z".
Row ScalarRow(int32_t code, Bytes value, DWT_TYPE::E kind, Bytes stored, bool inl = false)
{
    Row r{code, std::move(value), inl, Outcome::Scalar};
    r.kind = kind;
    r.elements = std::move(stored);
    return r;
}

// Derives the expected count instead of taking it from the table. Stored outside the slot,
// Ints({1, 2, 3}) is 12 bytes, and 12 / 4 gives 3 elements.
Row ArrayRow(int32_t code, Bytes value, int eleType, size_t eleSize, bool inl = false)
{
    // Copied, not moved, because the count and the elements are still computed from value below.
    Row r{code, value, inl, Outcome::Array};
    r.eleType = eleType;
    r.eleSize = eleSize;
    // An inline slot does not tell how many of its bytes are used, so the count comes from the
    // code: 3 for 269, 270 and 4104, otherwise 1. The test for size 0 keeps the division defined.
    r.count = static_cast<uint32_t>(eleSize == 0 ? 0 : (inl ? (code == 269 || code == 270 || code == 4104 ? 3 : 1)
                                                          : value.size() / eleSize));
    // Inline, just the first count * eleSize bytes are expected back; any rest of the slot is
    // padding.
    r.elements = inl ? value.substr(0, r.count * eleSize) : value;
    return r;
}

// Pass text without its NUL; the test loop adds one to both the expected count and the compared
// string.
Row TextRow(int32_t code, Bytes value, std::wstring text, bool inl = false)
{
    Row r{code, std::move(value), inl, Outcome::Text};
    r.text = std::move(text);
    return r;
}

// Shares its name with the enumerator without a clash, since Outcome is a scoped enum.
Row Refused(int32_t code, Bytes value, bool inl = false) { return Row{code, std::move(value), inl, Outcome::Refused}; }

Bytes Doubles(std::initializer_list<double> values)
{
    Bytes out;
    for (const double d : values) {
        out += F64(d);
    }
    return out;
}

// Four bytes a value. An empty list gives empty bytes, which the row for code 8199 uses to ask for
// an array of no elements.
Bytes Ints(std::initializer_list<uint32_t> values)
{
    Bytes out;
    for (const uint32_t v : values) {
        out += U32(v);
    }
    return out;
}

// Every stored type code, and the edges of the count and inline rules.
std::vector<Row> Rows()
{
    using D = DWT_TYPE::E;
    // These are 16, 24 and 32 bytes long. Using the same bytes under several codes shows which
    // counts a code takes: code 11 accepts d2 and refuses d3, while 261 accepts d3 and 260 needs
    // d4.
    const Bytes d2 = Doubles({1, 2}), d3 = Doubles({1, 2, 3}), d4 = Doubles({1, 2, 3, 4});
    return {
        ScalarRow(1, "A", D::DWT_CHAR, "A"),
        ScalarRow(2, "\xff", D::DWT_CHAR, "\xff"),
        ScalarRow(12, "\x02", D::DWT_CHAR, "\x02"),
        ScalarRow(3, U16(0x8001), D::DWT_SHORT, U16(0x8001)),
        ScalarRow(4, U16(65535), D::DWT_SHORT, U16(65535)),
        ScalarRow(5, U32(0xFFFFFFF9), D::DWT_INT, U32(0xFFFFFFF9)),
        ScalarRow(6, U32(7), D::DWT_INT, U32(7)),
        ScalarRow(271, U32(1), D::DWT_INT, U32(1)),
        ScalarRow(272, U32(2), D::DWT_INT, U32(2)),
        ScalarRow(273, U32(3), D::DWT_INT, U32(3)),
        ScalarRow(14, U32(0xFFFFFFFF), D::DWT_UINT, U32(0xFFFFFFFF)),
        ScalarRow(9, F32(1.5f), D::DWT_FLOAT, F32(1.5f)),
        ScalarRow(7, U64(1ull << 40), D::DWT_INT64, U64(1ull << 40)),
        ScalarRow(8, U64(~0ull), D::DWT_INT64, U64(~0ull)),
        ScalarRow(18, U64(1700000000), D::DWT_INT64, U64(1700000000)),
        ScalarRow(10, F64(-0.0), D::DWT_DOUBLE, F64(-0.0)),
        ScalarRow(19, F64(45000.25), D::DWT_DOUBLE, F64(45000.25)),
        // Inline scalars take the first bytes of the slot.
        ScalarRow(4, "\xfe\xff\x12\x34", D::DWT_SHORT, "\xfe\xff", true),
        ScalarRow(1, "Zxyz", D::DWT_CHAR, "Z", true),
        ScalarRow(5, U32(42), D::DWT_INT, U32(42), true),
        ScalarRow(9, F32(-2.0f), D::DWT_FLOAT, F32(-2.0f), true),
        Refused(10, F64(1), true),
        Refused(7, U64(1), true),
        // Scalar types with a count other than 1 are arrays of the type.
        ArrayRow(5, Ints({1, 2}), 5, 4),
        ArrayRow(5, "", 5, 4),
        ArrayRow(3, U16(1) + U16(2) + U16(3), 3, 2),
        Refused(10, Bytes(12, '\0')),
        Refused(5, "abcde"),

        ArrayRow(11, d2, 10, 8),
        Refused(11, d3),
        ArrayRow(256, Ints({1, 2}), 5, 4),
        ArrayRow(257, Ints({1, 2, 3}), 5, 4),
        ArrayRow(258, Ints({1, 2, 3, 4, 5, 6, 7, 8}), 5, 4),
        Refused(258, Ints({1, 2, 3, 4, 5})),
        ArrayRow(259, Ints({1, 2, 3, 4}), 5, 4),
        Refused(259, Ints({1, 2, 3, 4, 5, 6, 7, 8})),
        ArrayRow(260, d4, 10, 8),
        Refused(260, d3),
        ArrayRow(261, d3, 10, 8),
        ArrayRow(262, Doubles({1, 2, 3, 4, 5, 6, 7, 8}), 10, 8),
        Refused(262, d2),
        ArrayRow(263, d4, 10, 8),
        ArrayRow(264, d4, 10, 8),
        ArrayRow(265, Doubles({1, 2, 3, 4, 5, 6, 7, 8, 9}), 10, 8),
        ArrayRow(266, Bytes(128, '\x01'), 10, 8),
        Refused(266, d4),
        ArrayRow(267, Ints({1, 2}), 5, 4),
        ArrayRow(268, d2, 10, 8),
        ArrayRow(268, d3, 10, 8),  // logged, read as found
        ArrayRow(269, "\x0a\x14\x1e\x28\x32\x3c", 2, 1),
        ArrayRow(269, "\x0a\x14\x1e", 2, 1, true),
        ArrayRow(270, "\x01\x02\x03", 2, 1),
        ArrayRow(4104, "\x0a\x14\x1e\x00", 2, 1, true),
        Refused(4104, "\x01\x02"),
        ArrayRow(274, Ints({1, 2}), 5, 4),
        ArrayRow(275, Ints({1, 2, 3}), 5, 4),
        ArrayRow(276, Ints({1, 2, 3, 4}), 5, 4),
        ArrayRow(277, Ints({1, 2, 3, 4, 5}), 5, 4),
        Refused(277, Ints({1, 2, 3, 4})),
        ArrayRow(279, d2, 10, 8),
        ArrayRow(280, d3, 10, 8),
        ArrayRow(283, U64(3) + U64(4), 7, 8),
        Refused(283, d2, true),
        ArrayRow(8193, "ansi!", 1, 1),
        ArrayRow(8195, Ints({9}), 5, 4),
        ArrayRow(8199, Ints({}), 5, 4),
        ArrayRow(8200, Ints({1, 2, 3}), 5, 4),
        ArrayRow(8470, Ints({4, 5}), 5, 4),
        Refused(8195, Ints({1}), true),

        TextRow(13, Utf16(u"ab"), L"ab"),
        TextRow(13, Utf16(u"q") + "\xff\xff", L"q", true),  // one code unit of the slot
        TextRow(8192, Utf16(u"abc"), L"abc"),
        TextRow(8192, "", L""),
        TextRow(8192, Utf16(u"x\U0001F600"), std::wstring{L'x', wchar_t{0xD83D}, wchar_t{0xDE00}}),
        TextRow(8194, Utf16(u"\u00e9t\u00e9"), L"\u00e9t\u00e9"),
        Refused(8192, "abc"),
        Refused(8192, Utf16(u"a"), true),

        Row{15, U32(0), false, Outcome::Unknown},
        Row{0, U32(0), false, Outcome::Unknown},
        Row{16, U32(0), true, Outcome::Unknown},
    };
}

// Names the row in a failure message, as all rows run inside one test.
std::string Describe(const Row& row)
{
    return "code " + std::to_string(row.code) + ", " + std::to_string(row.value.size()) + " bytes" +
           (row.inlineValue ? ", inline" : "");
}

// A failed ASSERT returns from the test, so the rows after it do not run; a failed EXPECT lets the
// loop go on.
TEST(ZygSimpleTypes, EveryStoredTypeReadsAsItsTableSays)
{
    for (const Row& row : Rows()) {
        SCOPED_TRACE(Describe(row));
        const ZygField field = row.inlineValue ? Inline(2000, static_cast<uint32_t>(row.code), row.value)
                                               : Simple(2000, static_cast<uint32_t>(row.code), row.value);
        const vordal::test::TempDir dir;
        // Field 2001 shows that reading goes on correctly behind the field under test. The final
        // false asks for the lenient open, without which an unknown code would fail the root.
        OpenResult opened = OpenBytes(dir, ContainerBytes(RootOf({field, Simple(2001, 5, U32(1))})), false);
        // Decided before Root() is called, because a refused container has no tree to inspect.
        if (row.outcome == Outcome::Refused) {
            EXPECT_TRUE(opened.internalError);
            continue;
        }
        ASSERT_FALSE(opened.internalError);
        ASSERT_EQ(opened.error, 0);
        auto& root = opened.Root();
        if (row.outcome == Outcome::Unknown) {
            // Lenient: only the field is missing.
            ASSERT_EQ(root.Children().size(), 1u);
            EXPECT_EQ(root.Children()[0]->Tag(), 2001u);
            continue;
        }
        ASSERT_EQ(root.Children().size(), 2u);
        auto& node = ChildAs<CZygDataFieldForSimpleTypes>(root, 0);
        // The node keeps the stored code even where the elements get another type: code 256 stays
        // 256 although its elements are of type 5.
        EXPECT_EQ(node.OrigFieldType(), row.code);
        CDataWithType& data = node.DataWithType();
        if (row.outcome == Outcome::Scalar) {
            // Must hold before the data pointer is read, since the kind tells what it points to.
            ASSERT_EQ(data.GetType(), row.kind);
            // Compared as bytes, not as numbers: -0.0 equals 0.0 as a double, and the byte
            // comparison catches a lost sign.
            EXPECT_EQ(Bytes(static_cast<const char*>(data.GetData()), row.elements.size()), row.elements);
            continue;
        }
        // The cast below is unchecked, so a wrong kind has to stop the test here.
        ASSERT_EQ(data.GetType(), DWT_TYPE::DWT_BASEARRAY);
        auto* array = static_cast<CBasicArray*>(data.GetData());
        if (row.outcome == Outcome::Text) {
            EXPECT_EQ(array->ElementType(), NONZYGSPEC_SIMPLE_FIELD_TCHAR);
            EXPECT_EQ(array->ElementSize(), sizeof(wchar_t));
            // "ab" gives 3 elements. The character outside the basic plane stays a surrogate pair,
            // so "x" with it gives 1 + 2 + 1 = 4. The comparison below reads this many elements.
            ASSERT_EQ(array->NumOfElements(), row.text.size() + 1);  // the NUL
            EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(array->Ptr()), row.text.size() + 1),
                      row.text + L'\0');
            continue;
        }
        EXPECT_EQ(array->ElementType(), row.eleType);
        EXPECT_EQ(array->ElementSize(), row.eleSize);
        // Bounds the read below: 128 bytes under code 266 must give 16 elements of 8 bytes.
        ASSERT_EQ(array->NumOfElements(), row.count);
        // An empty array has a null pointer, from which no byte string may be built.
        if (row.count == 0) {
            EXPECT_EQ(array->Ptr(), nullptr);
        } else {
            EXPECT_EQ(Bytes(static_cast<const char*>(array->Ptr()), row.count * row.eleSize), row.elements);
        }
    }
}

// The field sits one level down so that the logged path has two tags to join.
TEST(ZygSimpleTypes, IntervalOfOtherThanTwoIsLoggedWithItsTagPath)
{
    const vordal::test::TempDir dir;
    // Has to exist before the open, during which the line is logged.
    const vordal::test::LogCapture log;
    OpenResult opened =
        OpenBytes(dir, ContainerBytes(RootOf({Nested(2000, RootOf({Simple(2001, 268, Doubles({1, 2, 3}))}))})));
    ASSERT_EQ(opened.error, 0);
    EXPECT_TRUE(log.Contains(L"PLEASE CLARIFY: rather than 2 elements as per spec, fieldType 268 has 3 elements! Tag "
                             L"path: \\2000\\2001"));
}

TEST(ZygSimpleTypes, UnknownTypeFailsTheRootInStrictMode)
{
    // The same codes and bytes appear as Unknown rows in the table, so the result differs through
    // the mode alone, here the default of OpenBytes.
    for (const int32_t code : {15, 0}) {
        const vordal::test::TempDir dir;
        EXPECT_EQ(OpenBytes(dir, ContainerBytes(RootOf({Simple(2000, static_cast<uint32_t>(code), U32(0))}))).error,
                  ENOEXEC);
    }
}

}  // namespace
