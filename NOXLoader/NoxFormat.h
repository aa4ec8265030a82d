#pragma once
// The Nox raw image file on disk: the one description of its constants and
// layouts, shared by the reader, the writer, the section bookkeeping and the
// test generators. All integers in a unit are little-endian and every offset
// is an absolute byte position within the unit that holds it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "CommonDefinitions/common.h"

namespace vordal::nox {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "Nox files are little-endian like their hosts");

// ---------------------------------------------------------------------------
// Little-endian values in byte buffers.

template <typename T>
void PutLE(uint8_t* dst, T value)
{
    std::memcpy(dst, &value, sizeof value);
}

template <typename T>
T GetLE(const uint8_t* src)
{
    T value;
    std::memcpy(&value, src, sizeof value);
    return value;
}

// Appends value to out (a string or a byte vector) as stored.
template <typename T, typename Bytes>
void AppendLE(Bytes& out, T value)
{
    const size_t at = out.size();
    out.resize(at + sizeof value);
    std::memcpy(&out[at], &value, sizeof value);
}

// ---------------------------------------------------------------------------
// Unit header: 96 bytes at offset 0 of every unit.

inline constexpr char kMagic[] = "HALVORNRAWFORMAT";
inline constexpr size_t kMagicSize = 16;  // no NUL in the file
static_assert(sizeof kMagic == kMagicSize + 1);

inline constexpr size_t kHeaderSize = 96;
inline constexpr uint64_t kWordSize = 8;  // the header length counts 8-byte words
inline constexpr uint64_t kHeaderLengthWords = kHeaderSize / kWordSize;

// Byte positions of the header fields.
namespace header {
inline constexpr size_t kMagic = 0;             // 16 bytes ASCII
inline constexpr size_t kHeaderLength = 16;     // uint64, in words; also the first block's position / 8
inline constexpr size_t kBaseMinor = 24;        // int32
inline constexpr size_t kBaseMajor = 28;        // int32
inline constexpr size_t kUnitSize = 32;         // uint64, -1 while incomplete
inline constexpr size_t kIndexOffset = 40;      // uint64, -1 while incomplete
inline constexpr size_t kIndexCount = 48;       // uint64, -1 while incomplete
inline constexpr size_t kConstant = 56;         // uint64, always 1
inline constexpr size_t kThumbnailOffset = 64;  // uint64, -1 while incomplete
inline constexpr size_t kCreatorTag = 72;       // 8 bytes ASCII, NUL-padded
inline constexpr size_t kProductMinor = 80;     // int32
inline constexpr size_t kProductMajor = 84;     // int32
inline constexpr size_t kTrailing = 88;         // int64, always -1
}  // namespace header

// Value of the size, index and thumbnail fields of a unit not yet complete.
inline constexpr uint64_t kIncomplete = UINT64_MAX;
inline constexpr uint64_t kHeaderConstant = 1;
inline constexpr int64_t kTrailingWord = -1;

inline constexpr size_t kCreatorTagSize = 8;
inline constexpr char kCreatorTag[] = "VORDA";
// Creator tag that the header converter gives headers of 1.x files.
inline constexpr char kLegacyCreatorTag[] = "BRISCA";

// Version of new files: base 2.1, product 1.1.
inline constexpr CMN_VERSION_INFO kNewFileVersion = {{2, 1}, {1, 1}};
// Base version a reader expects unless told otherwise (product not given).
inline constexpr CMN_VERSION_INFO kExpectedFileVersion = {{2, 1}, {-1, -1}};

// Base majors: 2 is the current format, 1 the older one; the writer refuses
// anything below the current one.
inline constexpr int32_t kCurrentBaseMajor = 2;
inline constexpr int32_t kLegacyBaseMajor = 1;

// Headers of base version 1.x define only the fields before the creator tag.
inline constexpr size_t kLegacyHeaderSize = header::kCreatorTag;
inline constexpr uint64_t kLegacyHeaderLengthWords = kLegacyHeaderSize / kWordSize;
// A header shorter than this cannot be taken apart.
inline constexpr size_t kMinimumHeaderSize = header::kTrailing;
// The base major from which on a file cannot be read.
inline constexpr int32_t kFirstUnsupportedBaseMajor = 3;

// The creator tag as 8 NUL-padded bytes (longer text is cut).
constexpr std::array<char, kCreatorTagSize> CreatorTag(const char* text)
{
    std::array<char, kCreatorTagSize> tag{};
    for (size_t i = 0; i < kCreatorTagSize && text[i] != '\0'; ++i) {
        tag[i] = text[i];
    }
    return tag;
}

// The values of one unit header.
struct UnitHeader {
    uint64_t headerLengthWords = kHeaderLengthWords;
    CMN_VERSION_INFO version = kNewFileVersion;  // base at 24/28, product at 80/84
    uint64_t unitSize = kIncomplete;
    uint64_t indexOffset = kIncomplete;
    uint64_t indexCount = kIncomplete;
    uint64_t constant = kHeaderConstant;
    uint64_t thumbnailOffset = kIncomplete;
    std::array<char, kCreatorTagSize> creatorTag = CreatorTag(kCreatorTag);
    int64_t trailing = kTrailingWord;
};

using HeaderBytes = std::array<uint8_t, kHeaderSize>;

// The 96 header bytes of a unit.
HeaderBytes EncodeUnitHeader(const UnitHeader& h);
// Takes a header apart; false when fewer than kMinimumHeaderSize bytes are
// given or the magic is wrong. The trailing word is read only when present.
bool DecodeUnitHeader(const uint8_t* bytes, size_t size, UnitHeader& out);

// ---------------------------------------------------------------------------
// Blocks: int32 body size, int32 block type, body.

inline constexpr size_t kBlockHeaderSize = 8;
inline constexpr size_t kBlockTypeOffset = 4;  // within the block header
inline constexpr int64_t kMaxBlockBodySize = INT32_MAX;

// Block types as stored in the file.
enum BlockCode : int32_t {
    kBlockMetainfo = 0,
    kBlockFrameProperties = 1,
    kBlockThumbnail = 2,
    kBlockImageHeader = 3,
    kBlockImageData = 4,
    kBlockCommitLine = 5,
};

// Image header body: running raw total, raw fragment size, name length, name.
inline constexpr size_t kImageHeaderFixedSize = 12;

// ---------------------------------------------------------------------------
// Index area: int32 marker -1, then one uint64 offset per block.

inline constexpr int32_t kIndexMarker = -1;
inline constexpr size_t kIndexMarkerSize = 4;
inline constexpr size_t kIndexEntrySize = 8;

constexpr uint64_t IndexAreaSize(uint64_t entries) { return kIndexMarkerSize + kIndexEntrySize * entries; }

// ---------------------------------------------------------------------------
// Sections of a metainfo block.

// 2.x: int32 file code, first version record (4 x int32), second (4 x int32).
inline constexpr size_t kSectionHeaderSize = 36;
// 1.2 to 1.5: int32 file code, int32 base major, int32 base minor, 8 bytes unused.
inline constexpr size_t kShortSectionHeaderSize = 20;

enum class SectionHeaderForm {
    kNone,       // 1.0, 1.1: no header, fixed order
    kShort,      // 1.2 to 1.5
    kFull,       // 2.x
    kUndefined,  // any other base version: blocks cannot be read
};

SectionHeaderForm SectionHeaderFormFor(const CMN_VERSION& base);
// Bytes of the section header of a form (0 for kNone and kUndefined).
size_t SectionHeaderSize(SectionHeaderForm form);

// File codes of the sections of header-less (1.0, 1.1) metainfo blocks, in order.
inline constexpr std::array<int32_t, 14> kHeaderlessSectionOrder = {1, 2, 3, 4, 5, 6, 7, 9, 8, 12, 13, 10, 11, 14};
// Version of header-less sections: base 1.1, product not given.
inline constexpr CMN_VERSION_INFO kHeaderlessSectionVersion = {{1, 1}, {-1, -1}};

// Section file codes (the in-memory section type is the code minus 1).
inline constexpr int32_t kFirstSectionCode = 1;
inline constexpr int32_t kLastSectionCode = 14;
// Section file code of the frame properties inside a frame-properties block.
inline constexpr int32_t kFramePropertiesSectionCode = 1;

enum class SectionBodyForm {
    kXml,            // int32 n, n bytes XML
    kLutList,        // int32 count; per item: int32 n, id; int32 m, LUT XML
    kNameValueList,  // int32 count; per entry: int32 n, name; int32 value
    kUnitRangeList,  // int32 count; per entry: int32 unit; int32 n, first key; int32 m, last key
    kReferenceList,  // int32 groups; per group: int32 n, name; int32 k; k x (int32 a, XML; int32 b, XML)
    kUnknown,
};

SectionBodyForm SectionBodyFormOf(int32_t fileCode);

// ---------------------------------------------------------------------------
// Thumbnail block: "BMP " then a complete BMP file.

inline constexpr char kThumbnailTag[] = "BMP ";
inline constexpr size_t kThumbnailTagSize = 4;

inline constexpr int32_t kDefaultThumbnailWidth = 116;
inline constexpr int32_t kDefaultThumbnailHeight = 86;
inline constexpr size_t kBmpFileHeaderSize = 14;
inline constexpr size_t kBmpInfoHeaderSize = 40;
inline constexpr size_t kBmpHeaderSize = kBmpFileHeaderSize + kBmpInfoHeaderSize;
inline constexpr uint16_t kBmpBitsPerPixel = 24;
inline constexpr size_t kBmpBytesPerPixel = kBmpBitsPerPixel / 8;
inline constexpr size_t kBmpRowAlignment = 4;

constexpr size_t BmpRowStride(size_t width)
{
    return (width * kBmpBytesPerPixel + kBmpRowAlignment - 1) / kBmpRowAlignment * kBmpRowAlignment;
}
constexpr size_t BmpFileSize(size_t width, size_t height) { return kBmpHeaderSize + BmpRowStride(width) * height; }
inline constexpr size_t kDefaultThumbnailSize = BmpFileSize(kDefaultThumbnailWidth, kDefaultThumbnailHeight);
static_assert(kDefaultThumbnailSize == 29982);

// An all-black, 24-bit, top-down BMP file image of the given size.
std::vector<uint8_t> BlankBitmap(int32_t width, int32_t height);

// ---------------------------------------------------------------------------
// Further units: folder + "/" + stem + "_" + number ("%05u", from 1).

inline constexpr wchar_t kUnitNumberSeparator[] = L"_";
inline constexpr wchar_t kUnitNumberFormat[] = L"%05u";
// Extension of a main unit (compared exactly).
inline constexpr wchar_t kMainUnitExtension[] = L"nox";

}  // namespace vordal::nox
