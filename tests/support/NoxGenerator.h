#pragma once
// Nox units for tests: written through the NOXW_ writer where it can
// (current-version units), or as raw bytes laid out from the format tables for
// what the writer refuses (1.x headers, header-less and short section
// headers), and damaged on purpose by patching bytes.
//
// Functions throw std::runtime_error when they cannot do what was asked.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "CommonDefinitions/common.h"
#include "NOXLoader/NoxFormat.h"
#include "NOXLoader/NoxSectionBodies.h"

namespace vordal::test {

// ---------------------------------------------------------------------------
// Sections and blocks.

// Version records the generator gives sections unless told otherwise.
inline constexpr CMN_VERSION_INFO kNoxSectionFirstRecord = {{2, 1}, {1, 1}};
inline constexpr CMN_VERSION_INFO kNoxSectionSecondRecord = {{0, 0}, {0, 0}};

// One section of a metainfo block: its file code and its whole body
// (framing included, see NOXLoader/NoxSectionBodies.h). The records go into
// a 36-byte header; a 20-byte header takes the base major and minor of first.
struct NoxSection {
    int32_t fileCode = 0;
    std::string body;
    CMN_VERSION_INFO first = kNoxSectionFirstRecord;
    CMN_VERSION_INFO second = kNoxSectionSecondRecord;
};

// Where a section lies within its block body.
struct NoxSectionPlace {
    int32_t fileCode = 0;
    size_t headerOffset = 0;  // == bodyOffset for header-less sections
    size_t bodyOffset = 0;
    size_t bodySize = 0;
};

// One block: type (file code) and body; sections are filled for metainfo
// and frame-properties blocks.
struct NoxBlock {
    int32_t type = 0;
    std::string body;
    std::vector<NoxSectionPlace> sections;
};

// A metainfo block holding the sections in the given order, each with the
// header of the form (no header for kNone).
NoxBlock MetainfoBlock(const std::vector<NoxSection>& sections,
                       nox::SectionHeaderForm form = nox::SectionHeaderForm::kFull);
// A frame-properties block: one section with file code 1 and an XML body.
NoxBlock FramePropertiesBlock(std::string_view xml, nox::SectionHeaderForm form = nox::SectionHeaderForm::kFull,
                              const CMN_VERSION_INFO& first = kNoxSectionFirstRecord,
                              const CMN_VERSION_INFO& second = kNoxSectionSecondRecord);
// The same with the section body as given (prefix included), e.g. damaged.
NoxBlock FramePropertiesBodyBlock(std::string body, nox::SectionHeaderForm form = nox::SectionHeaderForm::kFull);
// "BMP " + bitmap; the default is the blank 116 x 86 bitmap.
NoxBlock ThumbnailBlock(std::string bitmap = {});
NoxBlock ImageHeaderBlock(int32_t runningTotal, int32_t rawSize, std::string_view name);
NoxBlock ImageDataBlock(std::string bytes);
NoxBlock CommitLineBlock();

// The blank default thumbnail bitmap.
std::string DefaultThumbnailBitmap();

// An XML section of the given file code with a small document naming it.
NoxSection XmlSection(int32_t fileCode, std::string_view rootElement = "section");
// Fourteen sections, one of each file code, with bodies of their forms, in
// the fixed order of header-less (1.0, 1.1) metainfo blocks.
std::vector<NoxSection> SectionsInHeaderlessOrder();

// ---------------------------------------------------------------------------
// Units.

enum class NoxHeaderForm {
    kAuto,    // 72 bytes for base major 1, else 96
    kFull,    // 96 bytes
    kLegacy,  // 72 bytes (fields 0 to 71), header length 9 words
};

struct NoxUnitSpec {
    CMN_VERSION_INFO version = nox::kNewFileVersion;
    std::array<char, nox::kCreatorTagSize> creatorTag = nox::CreatorTag(nox::kCreatorTag);
    std::vector<NoxBlock> blocks;
    // false: the unit is left as an interrupted write leaves it: header
    // fields 32, 40, 48 and 64 at -1 and no index area.
    bool complete = true;
    NoxHeaderForm headerForm = NoxHeaderForm::kAuto;  // raw units only
};

// What was written where.
struct NoxUnitLayout {
    uint64_t headerSize = 0;
    std::vector<uint64_t> blockOffsets;
    std::vector<NoxBlock> blocks;
    uint64_t indexOffset = nox::kIncomplete;
    uint64_t thumbnailOffset = nox::kIncomplete;  // first thumbnail block
    uint64_t unitSize = 0;

    // Absolute position of section i's body in block b, and of its header.
    uint64_t SectionBodyOffset(size_t block, size_t section) const;
    uint64_t SectionHeaderOffset(size_t block, size_t section) const;
    // Index of the last metainfo block (the valid one).
    size_t LastMetainfoBlock() const;
};

// Writes a unit through NOXW_Open (create), NOXW_SetHeaderInfo,
// NOXW_Append, NOXW_SetThumbnailData in the order the accessor follows:
// incomplete header, blocks, then index area and complete header.
NoxUnitLayout WriteUnit(const std::filesystem::path& path, const NoxUnitSpec& spec);
// The same unit laid out byte by byte from the format tables; any version.
NoxUnitLayout WriteRawUnit(const std::filesystem::path& path, const NoxUnitSpec& spec);
std::string EncodeRawUnit(const NoxUnitSpec& spec, NoxUnitLayout* layout = nullptr);

// The path of further unit number (1, 2, ...) of a main unit.
std::filesystem::path NoxFurtherUnitPath(const std::filesystem::path& mainUnit, unsigned number);

// A complete image set: unit 0 at mainUnit, unit k at NoxFurtherUnitPath.
// Raw units are used when raw is true or a version is below 2.
std::vector<NoxUnitLayout> WriteSet(const std::filesystem::path& mainUnit, const std::vector<NoxUnitSpec>& units,
                                    bool raw = false);

// ---------------------------------------------------------------------------
// Frames: the blocks of a unit in the order the accessor writes them.

struct NoxFragment {
    std::string channel;  // channel id
    std::string bytes;    // stored bytes (raw size = their size)
};

struct NoxFrame {
    std::string key;  // frame key
    std::string propertiesXml;
    std::vector<NoxFragment> fragments;
};

struct NoxImageSet {
    std::vector<NoxSection> sections;  // metainfo sections besides the frame bookkeeping
    std::vector<NoxFrame> frames;
    bool thumbnail = true;
    std::string thumbnailBitmap;  // empty: the blank default
    nox::SectionHeaderForm form = nox::SectionHeaderForm::kFull;
};

// First metainfo block (the given sections), per frame a commit line before
// every frame but the first, its frame-properties block and per fragment an
// image header and an image data block; then a commit line, the thumbnail
// and the final metainfo block, to which frame location (6), fragment
// location (7), fragments per channel (8) and frames contained in file unit
// (9) are added from the frames unless given. Sections are sorted by code
// (header-less blocks: in their fixed order).
std::vector<NoxBlock> ImageSetBlocks(const NoxImageSet& set);
// Fragment key: frame key + "_" + channel + "_" + fragment number (from 0).
std::string NoxFragmentKey(const std::string& frameKey, const std::string& channel, int number);
// A small image set: two channels, the given number of frames, one fragment
// per channel and frame, the usual XML sections and a LUT list.
NoxImageSet SmallImageSet(int frames = 2);

// ---------------------------------------------------------------------------
// Rewriting and damaging.

// Rewrites the valid metainfo block of a unit as the accessor does when the
// new body has another size and the old block is not the last: header with
// index and thumbnail -1, new block where the index began, a new index with
// one more entry, complete header. Through NOXW_Open (in place).
void AppendMetainfoRewrite(const std::filesystem::path& mainUnit, int unit, NoxUnitLayout& layout,
                           const NoxBlock& block);

void PatchBytes(const std::filesystem::path& path, uint64_t offset, std::string_view bytes);
template <typename T>
void PatchLE(const std::filesystem::path& path, uint64_t offset, T value)
{
    std::string bytes;
    nox::AppendLE<T>(bytes, value);
    PatchBytes(path, offset, bytes);
}
void CutFile(const std::filesystem::path& path, uint64_t size);

// Ways to damage a complete unit, each a bad file the reader must refuse
// with a failure code (never a crash).
enum class NoxDamage {
    kBadMagic,                // first magic byte changed
    kTruncatedHeader,         // unit cut to 40 bytes
    kShortHeader,             // unit cut just before the trailing word's end (< 96, >= 88)
    kHugeHeaderLength,        // header length 2^40 words
    kNegativeBlockSize,       // body size of the last metainfo block -2
    kHugeBlockSize,           // body size of the last metainfo block INT32_MAX
    kIndexPastEnd,            // index offset beyond the end of the file
    kHugeIndexCount,          // index count 2^40
    kIndexCountPastEnd,       // index count one more than the entries present
    kIndexMarkerMissing,      // the int32 at the index offset is 0
    kIndexEntryPastEnd,       // the first index entry points beyond the end
    kIndexEntryInsideBlock,   // the last index entry points into the middle of a block
    kTruncatedIndex,          // unit cut in the middle of the index area
    kNegativeSectionLength,   // first section body's int32 length -5
    kHugeSectionLength,       // first section body's int32 length INT32_MAX
    kUnknownSectionCode,      // first section's file code 99
    kThumbnailPastEnd,        // thumbnail offset beyond the end of the file
};
inline constexpr NoxDamage kAllNoxDamages[] = {
    NoxDamage::kBadMagic,           NoxDamage::kTruncatedHeader,       NoxDamage::kShortHeader,
    NoxDamage::kHugeHeaderLength,   NoxDamage::kNegativeBlockSize,     NoxDamage::kHugeBlockSize,
    NoxDamage::kIndexPastEnd,       NoxDamage::kHugeIndexCount,        NoxDamage::kIndexCountPastEnd,
    NoxDamage::kIndexMarkerMissing, NoxDamage::kIndexEntryPastEnd,     NoxDamage::kIndexEntryInsideBlock,
    NoxDamage::kTruncatedIndex,     NoxDamage::kNegativeSectionLength, NoxDamage::kHugeSectionLength,
    NoxDamage::kUnknownSectionCode, NoxDamage::kThumbnailPastEnd,
};
const char* NoxDamageName(NoxDamage damage);
// Damages the unit at path, which layout describes (a complete 2.x unit with
// a metainfo block holding at least one section).
void DamageUnit(const std::filesystem::path& path, const NoxUnitLayout& layout, NoxDamage damage);

}  // namespace vordal::test
