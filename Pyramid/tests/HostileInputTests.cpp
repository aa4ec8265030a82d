// Files and chunks from outside that must fail cleanly: root attributes of
// the wrong shape, paths that are no HDF5 file, and stored chunks that do
// not decode to exactly one chunk.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Pyramid/Codecs/ChunkCodec.h"
#include "Pyramid/File/MultiResolutionFile.h"
#include "Pyramid/Hdf5/Hdf5Dataset.h"
#include "Pyramid/Hdf5/Hdf5File.h"
#include "Pyramid/PyramidConstants.h"
#include "Pyramid/tests/PyramidTestSupport.h"
#include "tests/support/TempDir.h"

namespace vordal::pyramid {
namespace {

using fixtures::RawId;
namespace fs = std::filesystem;

// Feeds malformed attributes, files and chunks to the reading code and checks that each call
// reports failure and leaves the caller's memory alone. The file tests write with raw HDF5 calls,
// close, and reopen through MultiResolutionFile. The chunk tests start from a valid encoding and
// change one thing, so that a refusal can be traced to that change, and they decode the unchanged
// chunks as a control. The last test joins both paths: it stores a damaged chunk in a file, reads
// it back with Hdf5Dataset and hands it to the codec.
constexpr uint8_t kUntouched = 0xEE;

// ---------------------------------------------------------------------------
// Root attributes

struct AttributeCase {
    const char* label;
    // Called with the id of a newly created, still open file. It may write more than one
    // attribute.
    std::function<void(hid_t)> write;
    int major;          // what getMajorVersion gives
    bool formatCode;    // getFormatCode succeeds
    int64_t macroSize;  // what getMacroImage gives
};

void WriteU32(hid_t file, const char* name, std::vector<hsize_t> dims)
{
    // HDF5 reads as many elements as the dimensions multiply to, so their product must not exceed
    // these 16. Each one is 2, a plausible version, so a reader that ignored the shape would
    // return 2 and not the expected 0.
    std::vector<uint32_t> values(16, 2);
    fixtures::WriteRawAttribute(file, name, H5T_STD_U32LE, dims, values.data());
}

void WriteBytes(hid_t file, const char* name, std::vector<hsize_t> dims)
{
    // The first four bytes are 1 to 4 and the rest are zero. As above, the product of the
    // dimensions may be at most 16.
    const uint8_t bytes[16] = {1, 2, 3, 4};
    fixtures::WriteRawAttribute(file, name, H5T_STD_B8LE, dims, bytes);
}

void WriteKrmt(hid_t file)
{
    // On a little-endian machine the bytes in memory are 4B 52 4D 54, the characters "KRMT".
    const uint32_t krmt = 0x544D524B;
    fixtures::WriteRawAttribute(file, "FormatCode", H5T_STD_U32LE, {1}, &krmt);
}

TEST(HostileFiles, RootAttributesOfAnotherShapeAreNotRead)
{
    const AttributeCase cases[] = {
        {"version U32[4]", [](hid_t f) { WriteU32(f, "MajorVersion", {4}); }, 0, false, 0},
        {"version I64",
         [](hid_t f) {
             // The value would fit, but the stored type is 8 bytes wide and signed, so it does not
             // count as a U32.
             const int64_t two = 2;
             fixtures::WriteRawAttribute(f, "MajorVersion", H5T_STD_I64LE, {1}, &two);
         },
         0, false, 0},
        {"version string",
         [](hid_t f) {
             const RawId type(H5Tcopy(H5T_C_S1), H5Tclose);
             // The string is 4 bytes long, the size of a U32, so a check of the size alone would
             // let it through.
             H5Tset_size(type, 4);
             fixtures::WriteRawAttribute(f, "MajorVersion", type, {1}, "2222");
         },
         0, false, 0},
        {"version U32 scalar",
         [](hid_t f) {
             const uint32_t two = 2;
             // Type and value are right here. What differs is the dataspace: a scalar has rank 0,
             // while a readable attribute has one dimension of length 1.
             const RawId space(H5Screate(H5S_SCALAR), H5Sclose);
             const RawId a(H5Acreate2(f, "MajorVersion", H5T_STD_U32LE, space, H5P_DEFAULT, H5P_DEFAULT), H5Aclose);
             H5Awrite(a, H5T_STD_U32LE, &two);
         },
         0, false, 0},
        {"FormatCode U32[2]", [](hid_t f) { WriteU32(f, "FormatCode", {2}); }, 0, false, 0},
        {"MacroImage U32[3]", [](hid_t f) { WriteU32(f, "MacroImage", {3}); WriteKrmt(f); }, 0, true, 0},
        {"MacroImage B8[2][2]", [](hid_t f) { WriteBytes(f, "MacroImage", {2, 2}); }, 0, false, 0},
        {"MacroImage variable-length",
         [](hid_t f) {
             // Reading a variable-length type yields hvl_t records, a length and a pointer, and
             // not the bytes themselves. Copied out as an image they would be meaningless and
             // could overrun a buffer sized for the data.
             const RawId type(H5Tvlen_create(H5T_STD_U8LE), H5Tclose);
             uint8_t data[3] = {1, 2, 3};
             hvl_t value{3, data};
             fixtures::WriteRawAttribute(f, "MacroImage", type, {1}, &value);
         },
         0, false, 0},
        {"MacroImage B8[4] readable", [](hid_t f) { WriteBytes(f, "MacroImage", {4}); }, 0, false, 4},
    };
    vordal::test::TempDir dir;
    const fs::path path = dir / "hostile.hdf5";
    for (const AttributeCase& c : cases) {
        SCOPED_TRACE(c.label);
        {
            // The inner scope closes the raw handle before MultiResolutionFile opens the same
            // path. Each case creates the file anew under one name.
            const RawId file(fixtures::CreateRawFile(path), H5Fclose);
            ASSERT_GE(file, 0);
            c.write(file);
        }
        MultiResolutionFile file;
        // A malformed root attribute does not stop the file from opening. It shows up only in the
        // getter concerned.
        ASSERT_EQ(file.openFile(path.wstring(), AccessMode_ReadWrite), 0);
        EXPECT_EQ(file.getMajorVersion(), c.major);
        char code[4] = {};
        EXPECT_EQ(file.getFormatCode(code) == 0, c.formatCode);
        std::vector<uint8_t> out(64, kUntouched);
        // With a null buffer the call returns the size alone, so a caller can allocate first. Both
        // forms must agree.
        EXPECT_EQ(file.getMacroImage(nullptr), c.macroSize);
        EXPECT_EQ(file.getMacroImage(out.data()), c.macroSize);
        // Checks the byte just after the expected data: index 0 when nothing may be written, index
        // 4 for the readable image of 4 bytes.
        EXPECT_EQ(out[static_cast<size_t>(c.macroSize)], kUntouched);
        int value = 12345;
        // Applies to the cases that stored a MajorVersion of the wrong shape. The FormatCode and
        // MacroImage cases also give version 0, but because the attribute is absent.
        if (c.major == 0 && file.getRootGroup()->isAttributeExist(AttributeName_MajorVersion)) {
            EXPECT_EQ(file.getRootGroup()->getUIntegerValue(AttributeName_MajorVersion, &value), -1);
            EXPECT_EQ(value, 12345);
            // Writing one value into it would read past that value.
            EXPECT_EQ(file.getRootGroup()->setMajorVersion(1), -1);
        }
    }
}

TEST(HostileFiles, PathsThatAreNoPyramidFileFailToOpen)
{
    vordal::test::TempDir dir;
    {
        MultiResolutionFile file;
        // The object leaves scope before the file is read as plain bytes, so that what HDF5 had
        // buffered is on disk by then.
        ASSERT_EQ(file.createNewFile((dir / "whole.hdf5").wstring()), 0);
    }
    const std::string whole = vordal::test::ReadFile(dir / "whole.hdf5");
    // The start of the file is intact, but the superblock records where the file should end, and
    // the data stops well short of that.
    vordal::test::WriteFile(dir / "truncated.hdf5", whole.substr(0, whole.size() / 2));
    // The 8-byte HDF5 signature survives in these 48 bytes, so the file still looks like HDF5 at
    // first glance.
    vordal::test::WriteFile(dir / "header-only.hdf5", whole.substr(0, 48));
    vordal::test::WriteFile(dir / "empty.hdf5", "");
    fs::create_directory(dir / "folder.hdf5");
    for (const char* name : {"truncated.hdf5", "header-only.hdf5", "empty.hdf5", "folder.hdf5"}) {
        SCOPED_TRACE(name);
        MultiResolutionFile file;
        // One object is used for both modes, so a failed open must leave it closed and ready for
        // another attempt.
        for (const int mode : {AccessMode_ReadOnly, AccessMode_ReadWrite}) {
            EXPECT_LT(file.openFile((dir / name).wstring(), mode), 0);
            EXPECT_FALSE(file.isOpen());
        }
    }
    // Opening for writing made nothing of the empty file.
    EXPECT_EQ(fs::file_size(dir / "empty.hdf5"), 0u);
}

// ---------------------------------------------------------------------------
// Stored chunks

constexpr unsigned kSide = 16;
// One chunk is 16 * 16 * 1 * 1 elements of one byte, 256 bytes in all.
const ChunkShape kGrayShape{{kSide, kSide, 1, 1}, 1};
const std::vector<unsigned> kGrayJpeg{kSide, kSide, 8, 1, 90};

// Encodes one raw chunk with the codec under test. A failure is recorded but does not end the
// test, and the result may then be empty. The null check comes first so that encode is not called
// on a missing codec.
std::vector<uint8_t> Encoded(int filter, const std::vector<unsigned>& values, const ChunkShape& shape,
                             const std::vector<uint8_t>& raw)
{
    const std::unique_ptr<ChunkCodec> codec = MakeChunkCodec(filter, values, shape);
    std::vector<uint8_t> stored;
    EXPECT_TRUE(codec != nullptr && codec->encode(raw.data(), stored));
    return stored;
}

std::vector<uint8_t> Lz4Chunk() { return Encoded(CustomFilterType_LZ4, {0}, kGrayShape, fixtures::Gradient(kSide, kSide, 1)); }

// Returns a copy with count bytes from offset at replaced by value, highest byte first. The loop
// fills from the last byte backwards: 100000000000 is 0x174876E800, so with a count of 8 the bytes
// become 00 00 00 17 48 76 E8 00. The range must lie inside the vector, as nothing checks it.
std::vector<uint8_t> WithBigEndian(std::vector<uint8_t> bytes, size_t at, uint64_t value, int count)
{
    for (int i = count - 1; i >= 0; --i, value >>= 8) {
        bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value & 0xFF);
    }
    return bytes;
}

// Makes a valid zlib stream that decodes to exactly size bytes. The length goes in as the capacity
// given by compressBound and comes out as the bytes used, so the vector has to be trimmed to it
// afterwards.
std::vector<uint8_t> Deflated(size_t size)
{
    const std::vector<uint8_t> raw = fixtures::Gradient(static_cast<unsigned>(size), 1, 1);
    uLongf storedSize = compressBound(static_cast<uLong>(size));
    std::vector<uint8_t> stored(storedSize);
    EXPECT_EQ(compress2(stored.data(), &storedSize, raw.data(), static_cast<uLong>(size), 6), Z_OK);
    stored.resize(storedSize);
    return stored;
}

std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t size)
{
    // Expects a size below the current one, since resize would pad a longer result with zeros.
    bytes.resize(size);
    return bytes;
}

struct ChunkCase {
    const char* label;
    int filter;
    std::vector<unsigned> values;
    std::vector<uint8_t> stored;
};

TEST(HostileChunks, ChunksThatDoNotDecodeToExactlyOneChunkFail)
{
    const std::vector<uint8_t> lz4 = Lz4Chunk();
    // The cases below patch an 8-byte decoded size at offset 0, a 4-byte block size at 8 and the
    // block's stored length at 12. Data starts at 16, so a shorter chunk would leave nothing to
    // damage.
    ASSERT_GT(lz4.size(), 16u);
    std::vector<uint8_t> lz4Corrupt = lz4;
    std::fill(lz4Corrupt.begin() + 16, lz4Corrupt.end(), 0xFF);
    const std::vector<uint8_t> jpeg =
        Encoded(CustomFilterType_Jpeg, kGrayJpeg, kGrayShape, fixtures::Gradient(kSide, kSide, 1));
    // The filter values give the width first and the shape gives the height first: 16 wide and 8
    // high is {16, 8, ...} in one and {8, 16, 1, 1} in the other. The stream is valid in itself
    // and wrong only for a 16 by 16 chunk.
    const std::vector<uint8_t> jpegHalfHeight = Encoded(CustomFilterType_Jpeg, {kSide, kSide / 2, 8, 1, 90},
                                                        {{kSide / 2, kSide, 1, 1}, 1}, fixtures::Gradient(kSide, kSide / 2, 1));
    const std::vector<uint8_t> jpegColour = Encoded(CustomFilterType_Jpeg, {kSide, kSide, 8, 3, 90},
                                                    {{kSide, kSide, 1, 3}, 1}, fixtures::Gradient(kSide, kSide, 3));
    const std::string text = "this is no JPEG at all, just text";
    const size_t raw = kGrayShape.RawBytes();

    // The sizes sit close to the limit where that matters: with a raw size of 256, deflate gets
    // 255 and 257 bytes, and the plain chunk gets 257. A JPEG stream ends with a two-byte end
    // marker, which is what the case without its end takes off.
    const ChunkCase cases[] = {
        {"LZ4 original size 1", CustomFilterType_LZ4, {0}, WithBigEndian(lz4, 0, 1, 8)},
        {"LZ4 original size 10^11", CustomFilterType_LZ4, {0}, WithBigEndian(lz4, 0, 100000000000ull, 8)},
        {"LZ4 block size 0", CustomFilterType_LZ4, {0}, WithBigEndian(lz4, 8, 0, 4)},
        {"LZ4 block past the end", CustomFilterType_LZ4, {0}, WithBigEndian(lz4, 12, 0x7FFFFFFF, 4)},
        {"LZ4 block longer than its bytes", CustomFilterType_LZ4, {0}, WithBigEndian(lz4, 12, raw + 1, 4)},
        {"LZ4 cut short", CustomFilterType_LZ4, {0}, Cut(lz4, lz4.size() - 3)},
        {"LZ4 header only", CustomFilterType_LZ4, {0}, Cut(lz4, 12)},
        {"LZ4 shorter than its header", CustomFilterType_LZ4, {0}, Cut(lz4, 7)},
        {"LZ4 corrupt data", CustomFilterType_LZ4, {0}, lz4Corrupt},
        {"JPEG not JPEG", CustomFilterType_Jpeg, kGrayJpeg, std::vector<uint8_t>(text.begin(), text.end())},
        {"JPEG truncated", CustomFilterType_Jpeg, kGrayJpeg, Cut(jpeg, jpeg.size() / 2)},
        {"JPEG without its end", CustomFilterType_Jpeg, kGrayJpeg, Cut(jpeg, jpeg.size() - 2)},
        {"JPEG empty", CustomFilterType_Jpeg, kGrayJpeg, {}},
        {"JPEG of another size", CustomFilterType_Jpeg, kGrayJpeg, jpegHalfHeight},
        {"JPEG of other components", CustomFilterType_Jpeg, kGrayJpeg, jpegColour},
        {"deflate short", FilterType_Deflate, {6}, Deflated(raw - 1)},
        {"deflate long", FilterType_Deflate, {6}, Deflated(raw + 1)},
        {"deflate cut", FilterType_Deflate, {6}, Cut(Deflated(raw), 20)},
        {"deflate corrupt", FilterType_Deflate, {6}, std::vector<uint8_t>(text.begin(), text.end())},
        {"plain 10 bytes", 0, {}, std::vector<uint8_t>(10, 1)},
        {"plain one byte long", 0, {}, std::vector<uint8_t>(raw + 1, 1)},
    };
    for (const ChunkCase& c : cases) {
        SCOPED_TRACE(c.label);
        const std::unique_ptr<ChunkCodec> codec = MakeChunkCodec(c.filter, c.values, kGrayShape);
        ASSERT_NE(codec, nullptr);
        // Exactly one chunk of room: a write past it is a sanitizer error.
        std::vector<uint8_t> out(codec->rawBytes());
        // The stored size is passed separately and may be 0, in which case data() may be null.
        EXPECT_FALSE(codec->decode(c.stored.data(), c.stored.size(), out.data()));
    }
    // The untouched chunks decode.
    for (const auto& [filter, values, stored] :
         {std::make_tuple(CustomFilterType_LZ4, std::vector<unsigned>{0}, lz4),
          std::make_tuple(CustomFilterType_Jpeg, kGrayJpeg, jpeg),
          std::make_tuple(FilterType_Deflate, std::vector<unsigned>{6}, Deflated(raw))}) {
        std::vector<uint8_t> out(raw);
        EXPECT_TRUE(MakeChunkCodec(filter, values, kGrayShape)->decode(stored.data(), stored.size(), out.data()));
    }
}

TEST(HostileChunks, CodecsAreRefusedForChunksTheyCannotDescribe)
{
    // The product of two such sides is 2^80, which wraps to 0 in 64 bits. An unchecked
    // multiplication would take the chunk for an empty one.
    const uint64_t huge = uint64_t{1} << 40;
    EXPECT_EQ(MakeChunkCodec(FilterType_SZIP, {}, kGrayShape), nullptr);
    EXPECT_EQ(MakeChunkCodec(32001, {}, kGrayShape), nullptr);
    EXPECT_EQ(MakeChunkCodec(0, {}, ChunkShape{{huge, huge, 1, 1}, 1}), nullptr);
    EXPECT_EQ(MakeChunkCodec(0, {}, ChunkShape{{0, kSide, 1, 1}, 1}), nullptr);
    // 65536 * 65536 is 2^32 bytes, one more than a 32-bit size can hold.
    EXPECT_EQ(MakeChunkCodec(CustomFilterType_LZ4, {0}, ChunkShape{{65536, 65536, 1, 1}, 1}), nullptr);
    // JPEG takes exactly five values: four are refused here and six on the next line.
    EXPECT_EQ(MakeChunkCodec(CustomFilterType_Jpeg, {kSide, kSide, 8, 1}, kGrayShape), nullptr);
    EXPECT_EQ(MakeChunkCodec(CustomFilterType_Jpeg, {kSide, kSide, 8, 1, 90, 0}, kGrayShape), nullptr);
    // The values say 8 bits per sample, but this shape has 2 bytes per element.
    EXPECT_EQ(MakeChunkCodec(CustomFilterType_Jpeg, {kSide, kSide, 8, 1, 90}, ChunkShape{{kSide, kSide, 1, 1}, 2}),
              nullptr);
    EXPECT_EQ(MakeChunkCodec(CustomFilterType_Jpeg, {kSide, kSide, 8, 3, 90}, kGrayShape), nullptr);
    EXPECT_NE(MakeChunkCodec(CustomFilterType_Jpeg, kGrayJpeg, kGrayShape), nullptr);
}

TEST(HostileChunks, StoredChunksAreReadDirectlyOnlyIntoRoomEnough)
{
    vordal::test::TempDir dir;
    const RawId file(fixtures::CreateRawFile(dir / "chunks.hdf5"), H5Fclose);
    const hsize_t chunk[4] = {kSide, kSide, 1, 1};
    const RawId raw(fixtures::CreateChunkedDataset(file, "lz4", H5T_STD_U8LE, chunk, chunk, CustomFilterType_LZ4, {0}),
                    H5Dclose);
    ASSERT_GE(raw, 0);
    // A chunk claiming one decoded byte, as a hostile file would hold it.
    const std::vector<uint8_t> hostile = WithBigEndian(Lz4Chunk(), 0, 1, 8);
    const hsize_t origin[4] = {0, 0, 0, 0};
    // H5Dwrite_chunk stores the bytes as given, past the filter pipeline, which is how a damaged
    // chunk can get into the dataset. A filter mask of 0 marks all filters as applied.
    ASSERT_GE(H5Dwrite_chunk(raw, H5P_DEFAULT, 0, origin, hostile.size(), hostile.data()), 0);

    Hdf5Dataset dataset;
    ASSERT_EQ(dataset.openDataset(file, std::string("lz4")), 0);
    EXPECT_EQ(dataset.getChunkSize(origin), hostile.size());
    // One byte too few must be refused before anything is read, since HDF5's own direct read is
    // not told the size of the buffer in its classic form.
    std::vector<uint8_t> small(hostile.size() - 1);
    EXPECT_LT(dataset.readDirect(origin, small.data(), small.size()), 0);
    std::vector<uint8_t> stored(hostile.size());
    // Starts at a value other than the expected 0, so the check shows that the call really set it.
    uint32_t mask = 99;
    ASSERT_GE(dataset.readDirect(origin, stored.data(), stored.size(), &mask), 0);
    EXPECT_EQ(mask, 0u);
    EXPECT_EQ(stored, hostile);
    std::vector<uint8_t> out(kGrayShape.RawBytes());
    EXPECT_FALSE(MakeChunkCodec(CustomFilterType_LZ4, {0}, kGrayShape)->decode(stored.data(), stored.size(), out.data()));
}

}  // namespace
}  // namespace vordal::pyramid
