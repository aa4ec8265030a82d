/*
 * Runs buffers through the built-in LZ4 codec by way of the PAL calls and compares the result with
 * the LZ4 library called directly. Encode is the shared path: it asks for the bound, allocates
 * that much, encodes and trims to the size written. Round trips are parameterised over several
 * kinds of input, while separate tests cover refused sizes, damaged blocks, missing arguments and
 * use after a release. The last test checks how a codec name is derived from a library file name.
 */
#include <gtest/gtest.h>
#include <lz4.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "PlatformAbstractionLayer/DataCodecName.h"
#include "PlatformAbstractionLayer/PAL_DataCodec.h"

namespace {

constexpr wchar_t kLz4[] = L"LZ4";

// The fixed seed gives the same bytes in every run, so a failure can be repeated.
std::vector<char> RandomBytes(size_t size, unsigned seed)
{
    std::mt19937 generator(seed);
    std::vector<char> bytes(size);
    for (char& b : bytes) b = static_cast<char>(generator());
    return bytes;
}

// Repetitive but not trivial: compresses well, differently per acceleration.
std::vector<char> ImageLikeBytes(size_t size)
{
    std::vector<char> bytes(size);
    // The pattern repeats every 251 bytes and is altered every 4096. At i = 4096 the parts are 80
    // and 1, which gives 81, where the first block alone would have had 80.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i % 251) ^ (i / 4096));
    return bytes;
}

std::vector<char> Encode(const std::vector<char>& input)
{
    int64_t bound = 0;
    EXPECT_EQ(PAL_GetEncodeBound(kLz4, static_cast<int64_t>(input.size()), &bound), PAL_RESULT_SUCCESS);
    std::vector<char> encoded(static_cast<size_t>(bound));
    int written = -1;
    // An empty vector may hand out a null pointer, and the codec refuses null input even for zero
    // bytes, so empty input borrows the address of this byte.
    const char dummy = 0;
    EXPECT_EQ(PAL_Encode(kLz4, input.empty() ? &dummy : input.data(), static_cast<int>(input.size()),
                         encoded.data(), static_cast<int>(encoded.size()), &written),
              PAL_RESULT_SUCCESS);
    // The bound is the worst case; the tail beyond the written size is cut off so that results can
    // be compared byte for byte.
    encoded.resize(static_cast<size_t>(written));
    return encoded;
}

// The bytes are made when a case runs, not when the cases are registered:
// registration happens in every process ctest starts for any one test.
struct RoundTripCase {
    const char* label;
    std::vector<char> (*make)();

    // GoogleTest finds this overload when it prints a parameter and so shows the label instead of
    // the raw bytes of the struct.
    friend void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.label; }
};

class Lz4RoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(Lz4RoundTrip, DecodeGivesBackWhatEncodeWasGiven)
{
    const std::vector<char> input = GetParam().make();
    const std::vector<char> encoded = Encode(input);
    // Even empty input gives a block, as LZ4 encodes it with a single token byte.
    ASSERT_FALSE(encoded.empty());

    // The codec writes raw LZ4 blocks at acceleration 17.
    std::vector<char> direct(static_cast<size_t>(LZ4_compressBound(static_cast<int>(input.size()))) + 1);
    const int directSize = LZ4_compress_fast(input.data(), direct.data(), static_cast<int>(input.size()),
                                             static_cast<int>(direct.size()), 17);
    // Equality in every byte also rules out an added header or a stored length: the caller has to
    // keep the original size itself.
    EXPECT_EQ(std::vector<char>(direct.begin(), direct.begin() + directSize), encoded);

    // The buffer is one byte longer than the capacity passed to the decoder. That last byte serves
    // as a guard and must still hold its mark afterwards; for empty input it is the whole buffer.
    std::vector<char> decoded(input.size() + 1, '\x55');
    int decodedSize = -1;
    ASSERT_EQ(PAL_Decode(kLz4, encoded.data(), static_cast<int>(encoded.size()), decoded.data(),
                         static_cast<int>(input.size()), &decodedSize),
              PAL_RESULT_SUCCESS);
    ASSERT_EQ(decodedSize, static_cast<int>(input.size()));
    EXPECT_TRUE(std::equal(input.begin(), input.end(), decoded.begin()));
    EXPECT_EQ(decoded.back(), '\x55') << "nothing written past the capacity";
}

// The labels double as test names, which may hold only letters, digits and underscores. The cases
// run from no bytes at all to 6 << 20, which is 6291456, and the random one does not shrink, so
// its output needs the room that the bound adds.
INSTANTIATE_TEST_SUITE_P(Buffers, Lz4RoundTrip,
                         ::testing::Values(
                             RoundTripCase{"empty", [] { return std::vector<char>{}; }},
                             RoundTripCase{"small", [] { return std::vector<char>{'N', 'o', 'x', '!', 'N', 'o', 'x', '!'}; }},
                             RoundTripCase{"incompressible", [] { return RandomBytes(70000, 7); }},
                             RoundTripCase{"multi_megabyte", [] { return ImageLikeBytes(6 << 20); }}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(Lz4Codec, AccelerationChangesTheEncoding)
{
    // Guards the round-trip comparison above: acceleration 1 would differ.
    const std::vector<char> input = ImageLikeBytes(1 << 20);
    std::vector<char> fast(static_cast<size_t>(LZ4_compressBound(static_cast<int>(input.size()))));
    std::vector<char> slow(fast.size());
    const int n17 = LZ4_compress_fast(input.data(), fast.data(), static_cast<int>(input.size()), static_cast<int>(fast.size()), 17);
    const int n1 = LZ4_compress_fast(input.data(), slow.data(), static_cast<int>(input.size()), static_cast<int>(slow.size()), 1);
    // Different sizes are enough to prove different encodings, so the bytes need not be compared.
    EXPECT_NE(n17, n1);
}

TEST(Lz4Codec, TooSmallOutputAndCorruptInputFail)
{
    // Random bytes do not compress, so 4096 of them cannot fit into the 100 bytes offered.
    const std::vector<char> input = RandomBytes(4096, 3);
    std::vector<char> small(100);
    int written = -1;
    EXPECT_EQ(PAL_Encode(kLz4, input.data(), static_cast<int>(input.size()), small.data(),
                         static_cast<int>(small.size()), &written),
              PAL_RESULT_FAIL);

    const std::vector<char> encoded = Encode(input);
    std::vector<char> output(input.size());
    int decoded = -1;
    // One byte short of the original size.
    EXPECT_EQ(PAL_Decode(kLz4, encoded.data(), static_cast<int>(encoded.size()), output.data(),
                         static_cast<int>(input.size()) - 1, &decoded),
              PAL_RESULT_FAIL);
    // Cut short, and a block whose match offset points before its start.
    EXPECT_EQ(PAL_Decode(kLz4, encoded.data(), static_cast<int>(encoded.size()) / 2, output.data(),
                         static_cast<int>(output.size()), &decoded),
              PAL_RESULT_FAIL);
    // The block holds one literal, 'a', followed by a match with the little-endian offset 0x0040.
    // That reaches 64 bytes back when only one byte has been produced.
    const char badOffset[] = {'\x1f', 'a', '\x40', '\x00', '\x00'};
    EXPECT_EQ(PAL_Decode(kLz4, badOffset, sizeof badOffset, output.data(), static_cast<int>(output.size()), &decoded),
              PAL_RESULT_FAIL);
}

TEST(Lz4Codec, EncodeBoundRefusesSizesLz4CannotTake)
{
    int64_t bound = -1;
    // The largest size LZ4 accepts must still pass, so the limit is tested from both sides.
    ASSERT_EQ(PAL_GetEncodeBound(kLz4, LZ4_MAX_INPUT_SIZE, &bound), PAL_RESULT_SUCCESS);
    EXPECT_EQ(bound, LZ4_compressBound(LZ4_MAX_INPUT_SIZE));
    // Sizes that would look small once cut to 32 bits.
    for (const int64_t size : {int64_t{LZ4_MAX_INPUT_SIZE} + 1, (int64_t{1} << 32) + 10, int64_t{-1}}) {
        EXPECT_EQ(PAL_GetEncodeBound(kLz4, size, &bound), PAL_RESULT_FAIL) << size;
        EXPECT_EQ(bound, 0) << size;
    }
}

TEST(DataCodecRegistry, NamesAreExactAndNoneIsOnlyASupportAnswer)
{
    bool supported = false;
    // "NONE" is reported as supported, yet there is no codec behind it: encoding or asking for a
    // bound under that name finds nothing. Callers have to handle uncompressed data themselves.
    ASSERT_EQ(PAL_IsSupportedDataCodec(L"NONE", &supported), PAL_RESULT_SUCCESS);
    EXPECT_TRUE(supported);
    ASSERT_EQ(PAL_IsSupportedDataCodec(kLz4, &supported), PAL_RESULT_SUCCESS);
    EXPECT_TRUE(supported);
    // Case matters: the lower-case name is neither supported nor found for decoding.
    ASSERT_EQ(PAL_IsSupportedDataCodec(L"lz4", &supported), PAL_RESULT_SUCCESS);
    EXPECT_FALSE(supported);

    const char input[] = "data";
    char output[64];
    int written = 0;
    int64_t bound = 0;
    // An unknown name has a result of its own, distinct from the failure of a codec that was found
    // and from a missing argument.
    EXPECT_EQ(PAL_Encode(L"NONE", input, 4, output, 64, &written), PAL_RESULT_RESOURCE_NOT_FOUND);
    EXPECT_EQ(PAL_Decode(L"lz4", input, 4, output, 64, &written), PAL_RESULT_RESOURCE_NOT_FOUND);
    EXPECT_EQ(PAL_GetEncodeBound(L"NONE", 4, &bound), PAL_RESULT_RESOURCE_NOT_FOUND);
}

TEST(DataCodecRegistry, MissingArgumentsAreInvalid)
{
    const char input[] = "data";
    char output[64];
    int written = 0;
    int64_t bound = 0;
    bool supported = false;
    // The remaining arguments in each call are valid, so the one null pointer must be what is
    // refused.
    EXPECT_EQ(PAL_Encode(nullptr, input, 4, output, 64, &written), PAL_RESULT_INVALID_PARAM);
    EXPECT_EQ(PAL_Encode(kLz4, nullptr, 4, output, 64, &written), PAL_RESULT_INVALID_PARAM);
    EXPECT_EQ(PAL_Decode(kLz4, input, 4, nullptr, 64, &written), PAL_RESULT_INVALID_PARAM);
    EXPECT_EQ(PAL_Decode(kLz4, input, 4, output, 64, nullptr), PAL_RESULT_INVALID_PARAM);
    EXPECT_EQ(PAL_GetEncodeBound(nullptr, 4, &bound), PAL_RESULT_INVALID_PARAM);
    EXPECT_EQ(PAL_GetEncodeBound(kLz4, 4, nullptr), PAL_RESULT_INVALID_PARAM);
    EXPECT_EQ(PAL_IsSupportedDataCodec(nullptr, &supported), PAL_RESULT_INVALID_PARAM);
    EXPECT_EQ(PAL_IsSupportedDataCodec(kLz4, nullptr), PAL_RESULT_INVALID_PARAM);
}

TEST(DataCodecRegistry, WorksAgainAfterRelease)
{
    const std::vector<char> input = ImageLikeBytes(10000);
    const std::vector<char> before = Encode(input);
    ASSERT_EQ(PAL_ReleaseDataCodec(), PAL_RESULT_SUCCESS);
    // A second release with nothing used in between succeeds too.
    EXPECT_EQ(PAL_ReleaseDataCodec(), PAL_RESULT_SUCCESS);
    // No call is needed to set the codecs up again; the next use does it and gives the same bytes.
    EXPECT_EQ(Encode(input), before);
}

TEST(DataCodecName, FollowsTheLibraryFileName)
{
    // The name is what stands before a known ending, in upper case: "ZstdDataCodec.dll" gives
    // "ZSTD". Without such an ending, or with nothing before it, the name is empty. The prefix
    // "lib" is dropped from ".so" files only, so "libTestDataCodec.dll" keeps it and gives
    // "LIBTEST".
    const struct {
        const wchar_t* file;
        const wchar_t* codec;
    } cases[] = {
        {L"lz4Plugin_ForHdf5.dll", L"LZ4"},
        {L"ZstdDataCodec.dll", L"ZSTD"},
        {L"fooDll.dll", L"FOO"},
        {L"foo.dll", L""},
        {L"DataCodec.dll", L""},
        {L"libZstdDataCodec.so", L"ZSTD"},
        {L"ZstdDataCodec.dll.so", L"ZSTD"},
        {L"liblz4Plugin_ForHdf5.so", L"LZ4"},
        {L"libDataCodec.so", L""},
        {L"libfoo.so", L""},
        {L"libTestDataCodec.dll", L"LIBTEST"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vordal::datacodec::GetDataCodecName(c.file), c.codec) << c.file;
    }
}

}  // namespace
