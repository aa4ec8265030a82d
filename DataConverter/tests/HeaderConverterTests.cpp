/*
 * Calls the NOX converter's conversion function directly and checks how a 1.3 header becomes one
 * of 96 bytes. The first 72 bytes are kept and the last 24 written anew, whatever followed in the
 * input. As with the other converters, a call without a buffer reports the size and a second one
 * delivers the data.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "DataConverter/BuiltInConverters.h"
#include "DataConverter/tests/VersionHelpers.h"

namespace {

using vordal::test::V;

// A 1.3 unit header: every byte holds its own offset, so a byte that moves
// or is lost shows.
std::vector<unsigned char> OldHeader(size_t size)
{
    std::vector<unsigned char> header(size);
    // Values count from 1, so byte 0 holds 1 and byte 79 holds 80; a zero in the output therefore
    // never comes from the input.
    for (size_t i = 0; i < size; ++i) header[i] = static_cast<unsigned char>(i + 1);
    return header;
}

TEST(HeaderConverter, KeepsTheFirst72BytesAndRewritesTheTail)
{
    const std::vector<unsigned char> old = OldHeader(80);
    const CMN_VERSION_INFO from = V(1, 3), to = V(2, 1, 2, 1);
    uint64_t size = 0;
    ASSERT_EQ(CVT_NOXC_Convert(L"NOX_HEADER", old.data(), old.size(), &from, &to, nullptr, 0, nullptr, 0, &size,
                               nullptr, nullptr),
              CVT_RESULT_SUCCESS);
    // The size is 72 kept bytes, 8 for the tag and 16 for the version fields. Bytes 72 to 79 of
    // the input do not come through.
    ASSERT_EQ(size, 96u);

    // 0xAA occurs neither in the input nor in the expected tail, so a byte the converter failed to
    // write would show.
    std::vector<unsigned char> out(96, 0xAA);
    ASSERT_EQ(CVT_NOXC_Convert(L"NOX_HEADER", old.data(), old.size(), &from, &to, nullptr, 0, out.data(), out.size(),
                               &size, nullptr, nullptr),
              CVT_RESULT_SUCCESS);
    EXPECT_EQ(std::vector<unsigned char>(out.begin(), out.begin() + 72),
              std::vector<unsigned char>(old.begin(), old.begin() + 72));
    const unsigned char tail[] = {'B',  'R',  'I',  'S',  'C',  'A',  0,    0,     // creator tag
                                  0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // product minor, major
                                  0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(std::vector<unsigned char>(out.begin() + 72, out.end()), std::vector<unsigned char>(tail, tail + 24));
}

TEST(HeaderConverter, RefusesMissingInputsShortHeadersAndShortBuffers)
{
    const std::vector<unsigned char> old = OldHeader(72);
    const CMN_VERSION_INFO from = V(1, 3), to = V(2, 1);
    uint64_t size = 0;
    std::vector<unsigned char> out(96);
    EXPECT_EQ(CVT_NOXC_Convert(L"NOX_HEADER", nullptr, 72, &from, &to, nullptr, 0, nullptr, 0, &size, nullptr, nullptr),
              CVT_RESULT_INVALID_PARAM);
    EXPECT_EQ(CVT_NOXC_Convert(L"NOX_HEADER", old.data(), 72, nullptr, &to, nullptr, 0, nullptr, 0, &size, nullptr,
                               nullptr),
              CVT_RESULT_INVALID_PARAM);
    // The limits are tested one byte below: 71 bytes of input are too few, while 72 pass that
    // check and then fail on a buffer of 95 instead of 96.
    EXPECT_EQ(CVT_NOXC_Convert(L"NOX_HEADER", old.data(), 71, &from, &to, nullptr, 0, out.data(), 96, &size, nullptr,
                               nullptr),
              CVT_RESULT_INVALID_PARAM);
    EXPECT_EQ(CVT_NOXC_Convert(L"NOX_HEADER", old.data(), 72, &from, &to, nullptr, 0, out.data(), 95, &size, nullptr,
                               nullptr),
              CVT_RESULT_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::wstring(CVT_NOXC_GetName()), L"NOX");
}

}  // namespace
