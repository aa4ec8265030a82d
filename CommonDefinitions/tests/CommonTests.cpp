/*
 * Pins down the memory layout of the shared records, the logged byte order and the integer reads
 * from byte buffers. The read tests share one pattern: a call fills a CMN_VALUE, then both its
 * type and the matching union member are compared. Refused calls are checked for leaving that
 * record as it was.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "CommonDefinitions/common.h"
#include "PlatformAbstractionLayer/PAL.h"
#include "tests/support/LogCapture.h"

using vordal::test::LogCapture;

TEST(CommonDefinitions, RecordLayouts)
{
    static_assert(sizeof(CMN_VERSION_INFO) == 16, "four 32-bit numbers");
    static_assert(offsetof(CMN_VERSION_INFO, product) == 8, "base first, then product");
    static_assert(sizeof(CMN_RECT) == 32, "four 64-bit numbers");
    // The type takes 4 bytes, but the 64-bit member aligns the union to 8, so 4 bytes of padding
    // follow the type.
    static_assert(offsetof(CMN_VALUE, value16) == 8 && offsetof(CMN_VALUE, value64) == 8, "type, then the union");
    EXPECT_EQ(CMN_BYTEORDER, 0);
}

TEST(CommonDefinitions, ByteOrderIsLittleEndianAndLogged)
{
    LogCapture capture;
    EXPECT_EQ(CMN_GetSystemByteOrder(), 0);
    const auto records = capture.Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].id, PAL_LOGINFO_SYSINFO);
    EXPECT_EQ(records[0].message, L"SYSTEM BYTE ORDER IS LITTLE ENDIAN");
}

TEST(CommonDefinitions, SizeofValueTypes)
{
    EXPECT_EQ(CMN_sizeof(CMN_VALUE_TYPE_INT16), 2);
    EXPECT_EQ(CMN_sizeof(CMN_VALUE_TYPE_INT32), 4);
    EXPECT_EQ(CMN_sizeof(CMN_VALUE_TYPE_INT64), 8);
    // 3 is the first value past the enumerators, so the switch falls through to the abort.
    EXPECT_DEATH(CMN_sizeof(static_cast<CMN_ValueType>(3)), "");
}

TEST(CommonDefinitions, GetBinDataReadsLittleEndianBytes)
{
    const unsigned char bytes[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x88, 0x00, 0x00, 0x05, 0x00};
    CMN_VALUE value{};

    ASSERT_EQ(CMN_GetBinData(bytes, 0, CMN_VALUE_TYPE_INT16, &value), 0);
    EXPECT_EQ(value.type, CMN_VALUE_TYPE_INT16);
    // The low byte comes first: 0x01 + 0x02 * 256 = 513.
    EXPECT_EQ(value.value16, 513);

    ASSERT_EQ(CMN_GetBinData(bytes, 0, CMN_VALUE_TYPE_INT32, &value), 0);
    EXPECT_EQ(value.type, CMN_VALUE_TYPE_INT32);
    EXPECT_EQ(static_cast<uint32_t>(value.value32), 0x04030201u);

    ASSERT_EQ(CMN_GetBinData(bytes, 0, CMN_VALUE_TYPE_INT64, &value), 0);
    EXPECT_EQ(value.type, CMN_VALUE_TYPE_INT64);
    // The top byte 0x88 sets the sign bit, so value64 is negative; the bits are compared unsigned.
    EXPECT_EQ(static_cast<uint64_t>(value.value64), 0x8807060504030201u);

    // Base 8 plus offset 2 reaches bytes 10 and 11, 0x05 0x00, which read as 5.
    ASSERT_EQ(CMN_GetBinData(bytes + 8, 2, CMN_VALUE_TYPE_INT16, &value), 0);
    EXPECT_EQ(value.value16, 5);
}

TEST(CommonDefinitions, GetBinDataRefusesNullBufferAndNegativeOffset)
{
    const unsigned char bytes[] = {1, 2};
    CMN_VALUE value{};
    // Recognisable contents, so that a write by any of the three refused calls would show up
    // below.
    value.type = CMN_VALUE_TYPE_INT64;
    value.value64 = 77;
    EXPECT_EQ(CMN_GetBinData(nullptr, 0, CMN_VALUE_TYPE_INT16, &value), 1);
    EXPECT_EQ(CMN_GetBinData(bytes, -1, CMN_VALUE_TYPE_INT16, &value), 1);
    EXPECT_EQ(CMN_GetBinData(bytes, 0, CMN_VALUE_TYPE_INT16, nullptr), 1);
    EXPECT_EQ(value.type, CMN_VALUE_TYPE_INT64);
    EXPECT_EQ(value.value64, 77);
}
