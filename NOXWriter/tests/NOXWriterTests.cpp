/*
 * Checks the NOXW_ functions by calling them on files in a temporary directory and comparing the
 * resulting bytes, result codes and file sizes with values worked out by hand. The small readers
 * at the top pick integers out of a file loaded as a string, and the builders beside them make
 * framed blocks and header records to feed the writer. A typical test opens a handle, writes a
 * header, appends blocks, and then reads the file back. Later groups cover the open modes,
 * switching between the units of a set, refused arguments, failing writes and the naming of unit
 * files.
 */
#include "NOXWriter/NOXWriter.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/NoxGenerator.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
namespace nox = vordal::nox;
using vordal::test::ReadFile;
using vordal::test::TempDir;
using vordal::test::WriteFile;

namespace {

constexpr CMN_VERSION kVersion2_1 = {2, 1};
// All 64 bits set, the same pattern as a signed -1. The tests put it into header fields whose real
// value is not known until the blocks are written.
constexpr uint64_t kMinusOne = UINT64_MAX;

// Copies the bytes out because a field may start at an address not aligned for its type. There is
// no bounds check, so the caller must know that at + 4 lies within the string; tests compare the
// file size first where they can. The value is taken in the byte order of the machine running the
// test.
int32_t I32(const std::string& bytes, size_t at)
{
    int32_t v;
    std::memcpy(&v, bytes.data() + at, sizeof v);
    return v;
}

// Eight-byte counterpart of I32, under the same condition that at + 8 lies within the string.
uint64_t U64(const std::string& bytes, size_t at)
{
    uint64_t v;
    std::memcpy(&v, bytes.data() + at, sizeof v);
    return v;
}

// Reinterprets the unsigned value, so a field with all bits set compares equal to a plain -1.
int64_t I64(const std::string& bytes, size_t at) { return static_cast<int64_t>(U64(bytes, at)); }

// Used for the two-byte bitmap fields, which a four-byte read would merge with their neighbour.
uint16_t U16(const std::string& bytes, size_t at)
{
    uint16_t v;
    std::memcpy(&v, bytes.data() + at, sizeof v);
    return v;
}

// Builds the expected framing independently of the writer's own calls. The size field counts the
// body alone, not the 8 bytes before it: a 40-byte body gives 48 bytes in total, and Block(5, "")
// gives 8 bytes with a size of 0.
std::string Block(int32_t type, const std::string& body)
{
    std::string out;
    nox::AppendLE<int32_t>(out, static_cast<int32_t>(body.size()));
    nox::AppendLE<int32_t>(out, type);
    return out + body;
}

// Takes just the four values that differ between an unfinished and a finished unit; the versions
// and the tag are the same for every caller. A test that needs others overwrites them afterwards.
NOXW_HEADER_INFO HeaderInfo(uint64_t unitSize, uint64_t indexOffset, uint64_t indexCount, uint64_t thumbnailOffset)
{
    NOXW_HEADER_INFO info{};
    info.fileVersion = nox::kNewFileVersion;
    info.productVersion = nox::kNewFileVersion;
    info.unitSize = unitSize;
    info.indexOffset = indexOffset;
    info.indexCount = indexCount;
    info.thumbnailOffset = thumbnailOffset;
    // The literal has seven characters, and its terminating zero is the eighth byte, so the copy
    // fills the tag without reading past the literal.
    std::memcpy(info.creatorTag, "VORDA\0\0", 8);
    return info;
}

// Closes a write handle at the end of a test.
struct HandleGuard {
    // Null means there is nothing to close. A test that closes the handle itself must set this
    // back to null, or the destructor would close it a second time.
    tagNOXFileHandle* handle = nullptr;
    // Also runs when a failed ASSERT returns early from the test body. The guard is a local of
    // that body, so the handle is closed before the fixture's directory object is destroyed.
    ~HandleGuard()
    {
        if (handle != nullptr) NOXW_Close(handle);
    }
};

// The returned string is a temporary, so W(p).c_str() may only be used inside the statement that
// makes it, as in the open calls below.
std::wstring W(const fs::path& p) { return p.wstring(); }

// googletest builds a new fixture object for each test, so tests do not share a directory object
// and may reuse file names.
class NoxWriterTest : public ::testing::Test {
protected:
    TempDir dir;
};

// ---------------------------------------------------------------------------
// A finished unit, byte for byte.

TEST_F(NoxWriterTest, FinishedUnitMatchesTheFormatByteForByte)
{
    const fs::path path = dir / "set.nox";
    HandleGuard h;
    ASSERT_EQ(NOXW_Open(W(path).c_str(), NOXW_OPEN_CREATE, &kVersion2_1, &h.handle), NOXW_RESULT_SUCCESS);

    // The first header only holds the place: it fills bytes 0 to 95, so that the appends continue
    // at 96. Sizes and offsets are still unknown, hence -1 in all four fields.
    NOXW_HEADER_INFO info = HeaderInfo(kMinusOne, kMinusOne, kMinusOne, kMinusOne);
    ASSERT_EQ(NOXW_SetHeaderInfo(h.handle, 0, &info), NOXW_RESULT_SUCCESS);

    // Blocks as the accessor writes them: metainfo, frame properties, image
    // header, image data, commit line, thumbnail, final metainfo.
    const std::string meta(40, 'm');
    const std::string frame(20, 'f');
    const std::string imageHeader(15, 'h');
    const std::string data(33, 'd');
    const std::vector<std::pair<int32_t, std::string>> blocks = {
        {0, meta}, {1, frame}, {3, imageHeader}, {4, data}, {5, ""}};
    std::vector<uint64_t> offsets;
    // The running offset starts behind the 96-byte header and mirrors where each append should
    // land. With the bodies above, the blocks start at 96, 144, 172, 195 and 236, and the
    // thumbnail follows at 244.
    uint64_t offset = 96;
    for (const auto& [type, body] : blocks) {
        const std::string framed = Block(type, body);
        ASSERT_EQ(NOXW_Append(h.handle, 0, 0, framed.data(), framed.size(), true), NOXW_RESULT_SUCCESS);
        offsets.push_back(offset);
        offset += framed.size();
    }
    const std::string bitmap = vordal::test::DefaultThumbnailBitmap();
    const uint64_t thumbnailOffset = offset;
    // Unlike an append, this call is given its position, so the offset tracked here has to match
    // the end of the blocks written so far.
    ASSERT_EQ(NOXW_SetThumbnailData(h.handle, thumbnailOffset, bitmap.data(), bitmap.size()), NOXW_RESULT_SUCCESS);
    offsets.push_back(thumbnailOffset);
    // 8 bytes of size and type, 4 bytes of format tag, then the bitmap: 244 + 12 + 29982 = 30238,
    // where the final metainfo starts.
    offset += 8 + 4 + bitmap.size();
    const std::string finalMeta = Block(0, std::string(44, 'M'));
    ASSERT_EQ(NOXW_Append(h.handle, 0, 0, finalMeta.data(), finalMeta.size(), true), NOXW_RESULT_SUCCESS);
    offsets.push_back(offset);
    offset += finalMeta.size();

    const uint64_t indexOffset = offset;
    std::string index;
    // The index area is not framed like a block. It opens with -1 where a block would have its
    // body size, a value no body size can take.
    nox::AppendLE<int32_t>(index, -1);
    for (const uint64_t o : offsets) nox::AppendLE<uint64_t>(index, o);
    ASSERT_EQ(NOXW_Append(h.handle, 0, 0, index.data(), index.size(), true), NOXW_RESULT_SUCCESS);
    // With seven entries the index takes 4 + 56 = 60 bytes. It starts at 30238 + 52 = 30290, so
    // the unit ends at 30350.
    const uint64_t unitSize = indexOffset + 4 + 8 * offsets.size();
    // Now that every position is known, the header is written again over the first one. This must
    // not move or lengthen anything, which the size check below confirms.
    info = HeaderInfo(unitSize, indexOffset, offsets.size(), thumbnailOffset);
    ASSERT_EQ(NOXW_SetHeaderInfo(h.handle, 0, &info), NOXW_RESULT_SUCCESS);
    ASSERT_EQ(NOXW_Close(h.handle), NOXW_RESULT_SUCCESS);
    // Keeps the guard from closing the handle again.
    h.handle = nullptr;

    const std::string unit = ReadFile(path);
    // Has to be an ASSERT: the reads below use fixed offsets without bounds checks and must not
    // run on a file that is too short.
    ASSERT_EQ(unit.size(), unitSize);
    // Header.
    EXPECT_EQ(unit.substr(0, 16), "HALVORNRAWFORMAT");
    EXPECT_EQ(U64(unit, 16), 12u);
    EXPECT_EQ(I32(unit, 24), 1);  // base minor
    EXPECT_EQ(I32(unit, 28), 2);  // base major
    EXPECT_EQ(U64(unit, 32), unitSize);
    EXPECT_EQ(U64(unit, 40), indexOffset);
    // Five blocks from the list, the thumbnail and the final metainfo.
    EXPECT_EQ(U64(unit, 48), 7u);
    EXPECT_EQ(U64(unit, 56), 1u);
    EXPECT_EQ(U64(unit, 64), thumbnailOffset);
    // The explicit length is needed because a string built from the bare literal would stop at the
    // first zero byte.
    EXPECT_EQ(unit.substr(72, 8), std::string("VORDA\0\0\0", 8));
    EXPECT_EQ(I32(unit, 80), 1);  // product minor
    EXPECT_EQ(I32(unit, 84), 1);  // product major
    EXPECT_EQ(I64(unit, 88), -1);
    // Blocks: the first at 96, each an int32 body size, int32 type and body.
    EXPECT_EQ(offsets.front(), 96u);
    for (size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(unit.substr(offsets[i], 8 + blocks[i].second.size()), Block(blocks[i].first, blocks[i].second))
            << "block " << i;
    }
    // Thumbnail block: body size = bitmap + 4, type 2, "BMP ", the default bitmap.
    EXPECT_EQ(I32(unit, thumbnailOffset), 29982 + 4);
    EXPECT_EQ(I32(unit, thumbnailOffset + 4), 2);
    EXPECT_EQ(unit.substr(thumbnailOffset + 8, 4), "BMP ");
    const size_t bmp = thumbnailOffset + 12;
    EXPECT_EQ(unit.substr(bmp, 2), "BM");
    // 54 header bytes plus 86 rows of 116 * 3 = 348 bytes: 54 + 29928 = 29982. A row length of 348
    // is already a multiple of 4, so rows need no padding.
    EXPECT_EQ(I32(unit, bmp + 2), 29982);     // file size
    EXPECT_EQ(I32(unit, bmp + 6), 0);         // reserved
    EXPECT_EQ(I32(unit, bmp + 10), 54);       // pixel offset
    EXPECT_EQ(I32(unit, bmp + 14), 40);       // info header size
    EXPECT_EQ(I32(unit, bmp + 18), 116);      // width
    EXPECT_EQ(I32(unit, bmp + 22), -86);      // top-down height
    EXPECT_EQ(U16(unit, bmp + 26), 1);        // planes
    EXPECT_EQ(U16(unit, bmp + 28), 24);       // bits per pixel
    // Covers the remaining 24 bytes of the info header as well as all pixels, so the image is
    // entirely black.
    EXPECT_EQ(unit.substr(bmp + 30, 29982 - 30), std::string(29982 - 30, '\0'));
    // Index area: -1, then the block offsets; it ends the unit.
    EXPECT_EQ(I32(unit, indexOffset), -1);
    for (size_t i = 0; i < offsets.size(); ++i) {
        EXPECT_EQ(U64(unit, indexOffset + 4 + 8 * i), offsets[i]) << "entry " << i;
    }
}

TEST_F(NoxWriterTest, IncompleteUnitCarriesMinusOneInSizeIndexAndThumbnailFields)
{
    vordal::test::NoxUnitSpec spec;
    spec.blocks = vordal::test::ImageSetBlocks(vordal::test::SmallImageSet(1));
    spec.complete = false;
    const auto layout = vordal::test::WriteUnit(dir / "a.nox", spec);

    const std::string unit = ReadFile(dir / "a.nox");
    // Unit size, index offset, index count and thumbnail offset. The field at 56 is left out
    // because it holds 1 in an unfinished unit too.
    for (const size_t field : {32, 40, 48, 64}) {
        EXPECT_EQ(U64(unit, field), kMinusOne) << "field " << field;
    }
    EXPECT_EQ(unit.substr(0, 16), "HALVORNRAWFORMAT");
    EXPECT_EQ(U64(unit, 56), 1u);
    EXPECT_EQ(I64(unit, 88), -1);
    EXPECT_EQ(unit.size(), layout.unitSize);  // no index area
}

TEST_F(NoxWriterTest, UnitWrittenThroughTheWriterEqualsTheRawLayout)
{
    vordal::test::NoxUnitSpec spec;
    spec.blocks = vordal::test::ImageSetBlocks(vordal::test::SmallImageSet(3));
    const auto written = vordal::test::WriteUnit(dir / "w.nox", spec);
    const auto raw = vordal::test::WriteRawUnit(dir / "r.nox", spec);
    // The same spec goes through two routes, WriteUnit and WriteRawUnit, and both must give
    // identical bytes. Other tests that build files with either helper depend on this agreement.
    EXPECT_EQ(ReadFile(dir / "w.nox"), ReadFile(dir / "r.nox"));
    EXPECT_EQ(written.unitSize, written.indexOffset + 4 + 8 * written.blockOffsets.size());
    EXPECT_EQ(written.blockOffsets, raw.blockOffsets);
}

// ---------------------------------------------------------------------------
// Opening.

TEST_F(NoxWriterTest, OpenRefusesVersionsBelowTwoAndCreatesNoFile)
{
    for (const CMN_VERSION version : {CMN_VERSION{1, 5}, CMN_VERSION{1, 0}, CMN_VERSION{0, 9}, CMN_VERSION{-1, 1}}) {
        // The file does not exist, so in-place mode would also have reason to report a failed
        // open. Expecting the version error in both modes fixes the order: the version is checked
        // before the file is touched.
        for (const int mode : {NOXW_OPEN_CREATE, NOXW_OPEN_IN_PLACE}) {
            tagNOXFileHandle* handle = nullptr;
            EXPECT_EQ(NOXW_Open(W(dir / "old.nox").c_str(), mode, &version, &handle),
                      NOXW_RESULT_UNSUPPORTED_VERSION)
                << version.unMajor << "." << version.unMinor << " mode " << mode;
            EXPECT_EQ(handle, nullptr);
        }
    }
    // Create mode would have left an empty file behind if the version were checked after the
    // create.
    EXPECT_FALSE(fs::exists(dir / "old.nox"));
}

TEST_F(NoxWriterTest, OpenRefusesNullArguments)
{
    tagNOXFileHandle* handle = nullptr;
    const std::wstring path = W(dir / "x.nox");
    EXPECT_EQ(NOXW_Open(nullptr, NOXW_OPEN_CREATE, &kVersion2_1, &handle), NOXW_RESULT_INVALID_PARAM);
    EXPECT_EQ(NOXW_Open(path.c_str(), NOXW_OPEN_CREATE, nullptr, &handle), NOXW_RESULT_INVALID_PARAM);
    EXPECT_EQ(NOXW_Open(path.c_str(), NOXW_OPEN_CREATE, &kVersion2_1, nullptr), NOXW_RESULT_INVALID_PARAM);
    // The calls with a null version or null handle pointer did have a usable path, so this shows
    // that they were refused before anything was created.
    EXPECT_FALSE(fs::exists(dir / "x.nox"));
}

TEST_F(NoxWriterTest, CreateModeEmptiesAnExistingFile)
{
    WriteFile(dir / "full.nox", std::string(500, 'x'));
    HandleGuard h;
    ASSERT_EQ(NOXW_Open(W(dir / "full.nox").c_str(), NOXW_OPEN_CREATE, &kVersion2_1, &h.handle), NOXW_RESULT_SUCCESS);
    // The open alone empties the file; nothing has been written yet.
    EXPECT_EQ(fs::file_size(dir / "full.nox"), 0u);
}

// The exclusive create refuses every name that already exists, a link to a
// missing or an existing file included, and touches none of them.
TEST_F(NoxWriterTest, CreateNewRefusesEveryExistingName)
{
    WriteFile(dir / "kept.nox", "kept");
    WriteFile(dir / "victim", "victim");
    fs::create_symlink(dir / "victim", dir / "link.nox");
    fs::create_symlink(dir / "nowhere", dir / "dangling.nox");
    for (const char* name : {"kept.nox", "link.nox", "dangling.nox"}) {
        SCOPED_TRACE(name);
        tagNOXFileHandle* handle = nullptr;
        // Cleared so that the EEXIST expected below can only come from this call and not from an
        // earlier one. The function must also leave errno intact after the failed create, since
        // callers can tell the cause by it.
        errno = 0;
        EXPECT_EQ(NOXW_CreateNew(W(dir / name).c_str(), &kVersion2_1, &handle),
                  NOXW_RESULT_OPEN_FAILED);
        EXPECT_EQ(errno, EEXIST);
        EXPECT_EQ(handle, nullptr);
    }
    EXPECT_EQ(ReadFile(dir / "kept.nox"), "kept");
    // The link was not followed: its target keeps its content, and the dangling link did not bring
    // its target into being.
    EXPECT_EQ(ReadFile(dir / "victim"), "victim");
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
}

// Every write goes through the descriptor of the create: a file put under
// the name afterwards receives nothing.
TEST_F(NoxWriterTest, CreateNewWritesThroughItsOwnDescriptor)
{
    const fs::path path = dir / "new.nox";
    HandleGuard h;
    ASSERT_EQ(NOXW_CreateNew(W(path).c_str(), &kVersion2_1, &h.handle), NOXW_RESULT_SUCCESS);
    // An open descriptor stays with the file through a rename, so the handle now belongs to
    // moved.nox while another file takes over the old name. A writer that reopened by path would
    // change the wrong file.
    fs::rename(path, dir / "moved.nox");
    WriteFile(path, "swapped");

    NOXW_HEADER_INFO info = HeaderInfo(kMinusOne, kMinusOne, kMinusOne, kMinusOne);
    ASSERT_EQ(NOXW_SetHeaderInfo(h.handle, 0, &info), NOXW_RESULT_SUCCESS);
    ASSERT_EQ(NOXW_Append(h.handle, 0, 0, "BLOCK", 5, true), NOXW_RESULT_SUCCESS);
    ASSERT_EQ(NOXW_Close(h.handle), NOXW_RESULT_SUCCESS);
    h.handle = nullptr;

    EXPECT_EQ(ReadFile(path), "swapped");
    const std::string written = ReadFile(dir / "moved.nox");
    // The 96-byte header and the five bytes of the block, 101 in all.
    ASSERT_EQ(written.size(), NOXW_GetHeaderSize() + 5);
    EXPECT_EQ(written.substr(0, 16), "HALVORNRAWFORMAT");
    EXPECT_EQ(written.substr(NOXW_GetHeaderSize()), "BLOCK");
}

TEST_F(NoxWriterTest, InPlaceModeOpensTheLastUnitOfTheSet)
{
    const fs::path main = dir / "s.nox";
    WriteFile(main, std::string(200, '0'));
    WriteFile(dir / "s_00001", std::string(200, '1'));
    WriteFile(dir / "s_00002", std::string(200, '2'));
    HandleGuard h;
    ASSERT_EQ(NOXW_Open(W(main).c_str(), NOXW_OPEN_IN_PLACE, &kVersion2_1, &h.handle), NOXW_RESULT_SUCCESS);

    // Right after opening, an append writes at the start of the current (last) unit.
    ASSERT_EQ(NOXW_Append(h.handle, 2, 0, "AB", 2, true), NOXW_RESULT_SUCCESS);
    // The second append continues where the first one ended, giving ABCD at the start, followed by
    // the untouched fifth byte of the old content.
    ASSERT_EQ(NOXW_Append(h.handle, 2, 0, "CD", 2, true), NOXW_RESULT_SUCCESS);
    EXPECT_EQ(ReadFile(dir / "s_00002").substr(0, 5), "ABCD2");
    EXPECT_EQ(ReadFile(dir / "s_00002").size(), 200u);  // written in place, not emptied

    // Units 0 to 2 exist; 3 is out of range.
    EXPECT_EQ(NOXW_Append(h.handle, 3, 0, "x", 1, false), NOXW_RESULT_INVALID_PARAM);
    EXPECT_EQ(NOXW_Append(h.handle, -1, 0, "x", 1, false), NOXW_RESULT_INVALID_PARAM);

    // Naming another unit switches the stream to it.
    ASSERT_EQ(NOXW_Write(h.handle, 0, 10, "main", 4), NOXW_RESULT_SUCCESS);
    ASSERT_EQ(NOXW_Write(h.handle, 1, 20, "one", 3), NOXW_RESULT_SUCCESS);
    // The window from 8 to 15 shows two old bytes on each side of the four written at 10 to 13, so
    // both the offset and the length are checked.
    EXPECT_EQ(ReadFile(main).substr(8, 8), "00main00");
    EXPECT_EQ(ReadFile(dir / "s_00001").substr(18, 7), "11one11");
}

TEST_F(NoxWriterTest, InPlaceModeFailures)
{
    tagNOXFileHandle* handle = nullptr;
    // No unit file: the open fails.
    EXPECT_EQ(NOXW_Open(W(dir / "missing.nox").c_str(), NOXW_OPEN_IN_PLACE, &kVersion2_1, &handle),
              NOXW_RESULT_OPEN_FAILED);
    // No extension: the units cannot be named.
    WriteFile(dir / "noext", "x");
    EXPECT_EQ(NOXW_Open(W(dir / "noext").c_str(), NOXW_OPEN_IN_PLACE, &kVersion2_1, &handle),
              NOXW_RESULT_INVALID_PARAM);
    EXPECT_EQ(handle, nullptr);
}

TEST_F(NoxWriterTest, SwitchingToAUnitThatVanishedFailsAndLeavesTheHandleUsable)
{
    const fs::path main = dir / "v.nox";
    WriteFile(main, std::string(50, '0'));
    WriteFile(dir / "v_00001", std::string(50, '1'));
    HandleGuard h;
    ASSERT_EQ(NOXW_Open(W(main).c_str(), NOXW_OPEN_IN_PLACE, &kVersion2_1, &h.handle), NOXW_RESULT_SUCCESS);
    // The open left the last unit, number 1, as the current one, so removing the main file goes
    // unnoticed until a write names unit 0.
    fs::remove(main);
    EXPECT_EQ(NOXW_Write(h.handle, 0, 0, "x", 1), NOXW_RESULT_OPEN_FAILED);
    // The stream is gone; the current unit cannot be written any more.
    EXPECT_EQ(NOXW_Write(h.handle, 1, 0, "x", 1), NOXW_RESULT_WRITE_FAILED);
    // Switching units must not create a missing file.
    EXPECT_FALSE(fs::exists(main));
}

// ---------------------------------------------------------------------------
// Writes, header, thumbnail, size.

TEST_F(NoxWriterTest, AppendAfterTheHeaderPlacesTheFirstBlockAt96)
{
    HandleGuard h;
    ASSERT_EQ(NOXW_Open(W(dir / "h.nox").c_str(), NOXW_OPEN_CREATE, &kVersion2_1, &h.handle), NOXW_RESULT_SUCCESS);
    EXPECT_EQ(NOXW_GetHeaderSize(), 96u);
    const NOXW_HEADER_INFO info = HeaderInfo(kMinusOne, kMinusOne, kMinusOne, kMinusOne);
    ASSERT_EQ(NOXW_SetHeaderInfo(h.handle, 0, &info), NOXW_RESULT_SUCCESS);
    const std::string block = Block(5, "");
    // The offset of 12345 has no effect on an append: the block still lands at 96, directly behind
    // the header.
    ASSERT_EQ(NOXW_Append(h.handle, 0, 12345, block.data(), block.size(), true), NOXW_RESULT_SUCCESS);
    const std::string unit = ReadFile(dir / "h.nox");
    ASSERT_EQ(unit.size(), 104u);
    EXPECT_EQ(unit.substr(96), block);
}

TEST_F(NoxWriterTest, HeaderWritesBothVersionPartsFromTheirRecords)
{
    HandleGuard h;
    ASSERT_EQ(NOXW_Open(W(dir / "v.nox").c_str(), NOXW_OPEN_CREATE, &kVersion2_1, &h.handle), NOXW_RESULT_SUCCESS);
    // Four different numbers, so that two fields written in each other's place would show up.
    NOXW_HEADER_INFO info = HeaderInfo(1, 2, 3, 4);
    info.fileVersion = {{7, 6}, {99, 99}};     // only the base part is written
    info.productVersion = {{99, 99}, {5, 4}};  // only the product part is written
    std::memcpy(info.creatorTag, "ABCDEFGH", 8);
    ASSERT_EQ(NOXW_SetHeaderInfo(h.handle, 0, &info), NOXW_RESULT_SUCCESS);
    const std::string unit = ReadFile(dir / "v.nox");
    EXPECT_EQ(I32(unit, 24), 6);
    EXPECT_EQ(I32(unit, 28), 7);
    EXPECT_EQ(I32(unit, 80), 4);
    EXPECT_EQ(I32(unit, 84), 5);
    EXPECT_EQ(U64(unit, 32), 1u);
    EXPECT_EQ(U64(unit, 40), 2u);
    EXPECT_EQ(U64(unit, 48), 3u);
    EXPECT_EQ(U64(unit, 64), 4u);
    EXPECT_EQ(unit.substr(72, 8), "ABCDEFGH");
}

TEST_F(NoxWriterTest, ThumbnailBlockOfAHundredByteBitmap)
{
    HandleGuard h;
    ASSERT_EQ(NOXW_Open(W(dir / "t.nox").c_str(), NOXW_OPEN_CREATE, &kVersion2_1, &h.handle), NOXW_RESULT_SUCCESS);
    const std::string bitmap(100, '\x7f');
    // Offset 0 lies inside the header and is refused before anything is written, as the file size
    // of 0 shows.
    EXPECT_EQ(NOXW_SetThumbnailData(h.handle, 0, bitmap.data(), bitmap.size()), NOXW_RESULT_INVALID_OFFSET);
    EXPECT_EQ(fs::file_size(dir / "t.nox"), 0u);

    // No header was written here, so the file starts with a 96-byte gap. The block adds 8 + 4 +
    // 100 = 112 bytes, and its size field says 104 because it counts the format tag with the
    // bitmap.
    ASSERT_EQ(NOXW_SetThumbnailData(h.handle, 96, bitmap.data(), bitmap.size()), NOXW_RESULT_SUCCESS);
    const std::string unit = ReadFile(dir / "t.nox");
    ASSERT_EQ(unit.size(), 96u + 112u);
    EXPECT_EQ(I32(unit, 96), 104);
    EXPECT_EQ(I32(unit, 100), 2);
    EXPECT_EQ(unit.substr(104, 4), "BMP ");
    EXPECT_EQ(unit.substr(108), bitmap);
}

TEST_F(NoxWriterTest, ThumbnailGoesToTheMainUnitWhateverUnitIsOpen)
{
    const fs::path main = dir / "m.nox";
    WriteFile(main, std::string(100, '0'));
    WriteFile(dir / "m_00001", std::string(100, '1'));
    HandleGuard h;
    ASSERT_EQ(NOXW_Open(W(main).c_str(), NOXW_OPEN_IN_PLACE, &kVersion2_1, &h.handle), NOXW_RESULT_SUCCESS);
    // The call takes no unit number, and m_00001 is the unit open at this point. The main file
    // still receives the block: 100 + 8 + 4 + 3 = 115 bytes.
    ASSERT_EQ(NOXW_SetThumbnailData(h.handle, 100, "bmp", 3), NOXW_RESULT_SUCCESS);
    EXPECT_EQ(ReadFile(main).size(), 115u);
    EXPECT_EQ(ReadFile(dir / "m_00001"), std::string(100, '1'));
}

TEST_F(NoxWriterTest, AdjustFileSizeCutsAndExtendsTheOpenUnit)
{
    HandleGuard h;
    ASSERT_EQ(NOXW_Open(W(dir / "c.nox").c_str(), NOXW_OPEN_CREATE, &kVersion2_1, &h.handle), NOXW_RESULT_SUCCESS);
    const std::string bytes(300, 'z');
    ASSERT_EQ(NOXW_Write(h.handle, 0, 0, bytes.data(), bytes.size()), NOXW_RESULT_SUCCESS);
    ASSERT_EQ(NOXW_AdjustFileSize(h.handle, 120), NOXW_RESULT_SUCCESS);
    EXPECT_EQ(ReadFile(dir / "c.nox"), std::string(120, 'z'));
    // Growing the file fills the new part with zeros; the bytes cut off before do not come back.
    ASSERT_EQ(NOXW_AdjustFileSize(h.handle, 130), NOXW_RESULT_SUCCESS);
    EXPECT_EQ(ReadFile(dir / "c.nox"), std::string(120, 'z') + std::string(10, '\0'));
}

TEST_F(NoxWriterTest, FailedWritesAreReported)
{
    // Every write to /dev/full fails with "no space left on device".
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    // The link supplies a name with an extension, which in-place mode requires and /dev/full
    // itself lacks.
    fs::create_symlink("/dev/full", dir / "full.nox");
    HandleGuard h;
    ASSERT_EQ(NOXW_Open(W(dir / "full.nox").c_str(), NOXW_OPEN_IN_PLACE, &kVersion2_1, &h.handle),
              NOXW_RESULT_SUCCESS);
    const NOXW_HEADER_INFO info = HeaderInfo(kMinusOne, kMinusOne, kMinusOne, kMinusOne);
    // The device opens normally and fails only when written to. Each call has to report that
    // itself, so a writer that held data back until the close would fail this test.
    EXPECT_EQ(NOXW_SetHeaderInfo(h.handle, 0, &info), NOXW_RESULT_WRITE_FAILED);
    const std::string block = Block(5, "");
    EXPECT_EQ(NOXW_Append(h.handle, 0, 0, block.data(), block.size(), true), NOXW_RESULT_WRITE_FAILED);
    EXPECT_EQ(NOXW_SetThumbnailData(h.handle, 96, "bmp", 3), NOXW_RESULT_WRITE_FAILED);
}

TEST_F(NoxWriterTest, CallsWithABadHandleOrNullDataAreRefused)
{
    HandleGuard h;
    ASSERT_EQ(NOXW_Open(W(dir / "b.nox").c_str(), NOXW_OPEN_CREATE, &kVersion2_1, &h.handle), NOXW_RESULT_SUCCESS);
    // A non-null pointer to an object that NOXW_Open never returned. A null check alone does not
    // catch it; every function has to tell it apart from a real handle.
    tagNOXFileHandle* stranger = reinterpret_cast<tagNOXFileHandle*>(&h);
    const NOXW_HEADER_INFO info = HeaderInfo(1, 1, 1, 1);
    EXPECT_EQ(NOXW_Append(stranger, 0, 0, "x", 1, true), NOXW_RESULT_INVALID_PARAM);
    EXPECT_EQ(NOXW_SetHeaderInfo(stranger, 0, &info), NOXW_RESULT_INVALID_PARAM);
    EXPECT_EQ(NOXW_SetThumbnailData(stranger, 96, "x", 1), NOXW_RESULT_INVALID_PARAM);
    EXPECT_EQ(NOXW_AdjustFileSize(stranger, 0), NOXW_RESULT_INVALID_PARAM);
    EXPECT_EQ(NOXW_Close(stranger), NOXW_RESULT_INVALID_PARAM);
    EXPECT_EQ(NOXW_Close(nullptr), NOXW_RESULT_INVALID_PARAM);

    EXPECT_EQ(NOXW_Append(h.handle, 0, 0, nullptr, 1, true), NOXW_RESULT_INVALID_PARAM);
    EXPECT_EQ(NOXW_SetHeaderInfo(h.handle, 0, nullptr), NOXW_RESULT_INVALID_PARAM);
    // The set consists of unit 0 alone, so unit 1 is out of range.
    EXPECT_EQ(NOXW_SetHeaderInfo(h.handle, 1, &info), NOXW_RESULT_INVALID_PARAM);
    EXPECT_EQ(NOXW_SetThumbnailData(h.handle, 96, nullptr, 1), NOXW_RESULT_INVALID_PARAM);
    // None of the refused calls wrote a byte through the valid handle.
    EXPECT_EQ(fs::file_size(dir / "b.nox"), 0u);

    ASSERT_EQ(NOXW_Close(h.handle), NOXW_RESULT_SUCCESS);
    // Uses the old pointer value on purpose, so it must come before the reset to null: a closed
    // handle is no longer accepted.
    EXPECT_EQ(NOXW_Close(h.handle), NOXW_RESULT_INVALID_PARAM);
    h.handle = nullptr;
}

// ---------------------------------------------------------------------------
// Units of a set.

TEST_F(NoxWriterTest, FurtherUnitsAreNumberedFromOneAndEndAtTheFirstGap)
{
    WriteFile(dir / "a.nox", "0");
    WriteFile(dir / "a_00001", "1");
    WriteFile(dir / "a_00002", "2");
    WriteFile(dir / "a_00004", "4");  // after the gap: not part of the set
    WriteFile(dir / "a_1", "x");      // not the unit number format
    // Not const, because the function takes the path by reference and may rewrite it.
    std::wstring path = W(dir / "a.nox");
    std::vector<std::wstring> units;
    int count = 0;
    ASSERT_EQ(NOXW_GetNumberOfFileUnits(path, units, count), NOXW_RESULT_SUCCESS);
    EXPECT_EQ(count, 3);
    // The main file comes first, so the position in the list equals the unit number.
    EXPECT_EQ(units, (std::vector<std::wstring>{W(dir / "a.nox"), W(dir / "a_00001"), W(dir / "a_00002")}));
}

TEST_F(NoxWriterTest, UnitNamesTakeBackslashesAsSeparators)
{
    fs::create_directory(dir / "sub.d");
    // Only the last extension is replaced by the number, so .v2 stays in the name. The brackets
    // must be taken literally and not as a search pattern, and the dot in the folder name must not
    // matter.
    WriteFile(dir / "sub.d" / "scan[1].v2.nox", "0");
    WriteFile(dir / "sub.d" / "scan[1].v2_00001", "1");
    // Mixes the separators of the directory path with backslashes, so both kinds occur in one
    // string.
    std::wstring path = W(dir.path()) + L"\\sub.d\\scan[1].v2.nox";
    std::vector<std::wstring> units;
    int count = 0;
    ASSERT_EQ(NOXW_GetNumberOfFileUnits(path, units, count), NOXW_RESULT_SUCCESS);
    EXPECT_EQ(path, W(dir / "sub.d" / "scan[1].v2.nox"));  // the caller's string is normalised
    ASSERT_EQ(count, 2);
    EXPECT_EQ(units[1], W(dir / "sub.d" / "scan[1].v2_00001"));
}

TEST_F(NoxWriterTest, UnitNamesNeedAnExtensionInTheFileName)
{
    fs::create_directory(dir / "folder.d");
    // In the second path the only dot after the test directory belongs to the folder, and it must
    // not pass for an extension of the file.
    for (const fs::path& p : {dir / "plain", dir / "folder.d" / "plain"}) {
        std::wstring path = W(p);
        std::vector<std::wstring> units;
        // A value that no real count can have, so the check below shows that a failing call leaves
        // the output alone.
        int count = -7;
        EXPECT_EQ(NOXW_GetNumberOfFileUnits(path, units, count), NOXW_RESULT_INVALID_PARAM) << p;
        EXPECT_EQ(count, -7);
    }
}

}  // namespace
