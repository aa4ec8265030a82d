/*
 * Builds unit files for tests, both well-formed and deliberately damaged. Helpers assemble
 * sections and blocks in memory; PlaceBlocks then computes the offsets from the block sizes, and
 * the header and index are derived from that layout, so it must run before anything is written.
 * WriteUnit sends the blocks through the NOXW calls, while EncodeRawUnit joins the bytes itself
 * and also handles the legacy header. The resulting NoxUnitLayout tells AppendMetainfoRewrite and
 * DamageUnit which bytes to change, so it must match the file on disk. Errors surface as
 * std::runtime_error.
 */
#include "tests/support/NoxGenerator.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <stdexcept>

#include "NOXWriter/NOXWriter.h"
#include "tests/support/TempDir.h"

namespace vordal::test {

namespace {

using nox::SectionHeaderForm;

// Used as a header length and as an index count. As a count of eight-byte entries it means 2^43
// bytes, far beyond a test file yet without overflowing 64 bits.
constexpr uint64_t kHugeCount = uint64_t{1} << 40;
constexpr int32_t kUnknownSectionCode = 99;
constexpr int32_t kNegativeBlockSize = -2;
constexpr int32_t kNegativeLength = -5;
constexpr uint64_t kTruncatedHeaderSize = 40;
constexpr uint64_t kShortHeaderSize = 90;
// Filler of the unused bytes of a 20-byte section header, so a reader that
// took them for something would show it.
constexpr char kUnusedHeaderByte = '\xEE';
// The three int32 fields of the short header take 12 bytes, and these 8 bring it to 20.
constexpr size_t kShortHeaderUnusedBytes = 8;

void Fail(const std::string& what) { throw std::runtime_error("Nox generator: " + what); }

// Turns a failed writer result into an exception. Since it throws, an open handle has to be closed
// before its final result is checked.
void Check(int result, const char* call)
{
    if (result != NOXW_RESULT_SUCCESS) {
        Fail(std::string(call) + " returned " + std::to_string(result));
    }
}

void AppendVersion(std::string& out, const CMN_VERSION_INFO& v)
{
    for (const int32_t part : {v.base.unMajor, v.base.unMinor, v.product.unMajor, v.product.unMinor}) {
        nox::AppendLE<int32_t>(out, part);
    }
}

// Appends one section (header of the form, then body) and records its place.
void AppendSection(std::string& body, std::vector<NoxSectionPlace>& places, const NoxSection& s,
                   SectionHeaderForm form)
{
    NoxSectionPlace place;
    place.fileCode = s.fileCode;
    // Places are relative to the start of the block body, because the block's position in the file
    // is not known yet. SectionHeaderOffset and SectionBodyOffset add that later.
    place.headerOffset = body.size();
    switch (form) {
    // The full header is 36 bytes: 4 for the code and 16 for each version of four int32 parts. The
    // first section of a block thus has headerOffset 0 and bodyOffset 36.
    case SectionHeaderForm::kFull:
        nox::AppendLE<int32_t>(body, s.fileCode);
        AppendVersion(body, s.first);
        AppendVersion(body, s.second);
        break;
    case SectionHeaderForm::kShort:
        nox::AppendLE<int32_t>(body, s.fileCode);
        nox::AppendLE<int32_t>(body, s.first.base.unMajor);
        nox::AppendLE<int32_t>(body, s.first.base.unMinor);
        body.append(kShortHeaderUnusedBytes, kUnusedHeaderByte);
        break;
    // Nothing is written, so headerOffset and bodyOffset of the section are equal.
    case SectionHeaderForm::kNone:
        break;
    case SectionHeaderForm::kUndefined:
        Fail("no section header is defined for this version");
    }
    place.bodyOffset = body.size();
    place.bodySize = s.body.size();
    body += s.body;
    places.push_back(place);
}

// The size field counts the body alone, without the eight bytes of size and type in front of it.
// The limit is checked before the size is narrowed to int32.
std::string FrameBlock(const NoxBlock& block)
{
    std::string out;
    if (block.body.size() > static_cast<size_t>(nox::kMaxBlockBodySize)) {
        Fail("block body too large");
    }
    nox::AppendLE<int32_t>(out, static_cast<int32_t>(block.body.size()));
    nox::AppendLE<int32_t>(out, block.type);
    out += block.body;
    return out;
}

// One int32 marker is followed by a uint64 offset per block, so three blocks give 4 + 24 = 28
// bytes. The number of entries is not stored here but in the unit header. The length has to agree
// with nox::IndexAreaSize, from which the unit size is computed.
std::string IndexArea(const std::vector<uint64_t>& offsets)
{
    std::string out;
    nox::AppendLE<int32_t>(out, nox::kIndexMarker);
    for (const uint64_t offset : offsets) {
        nox::AppendLE<uint64_t>(out, offset);
    }
    return out;
}

// Offsets of the blocks after a header of headerSize bytes.
void PlaceBlocks(const NoxUnitSpec& spec, uint64_t headerSize, NoxUnitLayout& layout)
{
    layout.headerSize = headerSize;
    layout.blocks = spec.blocks;
    layout.blockOffsets.clear();
    // Stays kIncomplete when there is no thumbnail block; with several, the first one is recorded.
    layout.thumbnailOffset = nox::kIncomplete;
    uint64_t offset = headerSize;
    for (const auto& block : spec.blocks) {
        layout.blockOffsets.push_back(offset);
        if (block.type == nox::kBlockThumbnail && layout.thumbnailOffset == nox::kIncomplete) {
            layout.thumbnailOffset = offset;
        }
        // With a header of 100 bytes and two bodies of 10 and 0 bytes, each behind an eight-byte
        // block header, the blocks lie at 100 and 118 and the index starts at 126.
        offset += nox::kBlockHeaderSize + block.body.size();
    }
    if (spec.complete) {
        layout.indexOffset = offset;
        layout.unitSize = offset + nox::IndexAreaSize(spec.blocks.size());
    } else {
        layout.indexOffset = nox::kIncomplete;
        layout.unitSize = offset;
    }
}

nox::UnitHeader HeaderFor(const NoxUnitSpec& spec, const NoxUnitLayout& layout)
{
    nox::UnitHeader h;
    // The header stores its own length in words, so headerSize has to be a multiple of kWordSize
    // or the division drops the remainder.
    h.headerLengthWords = layout.headerSize / nox::kWordSize;
    h.version = spec.version;
    h.creatorTag = spec.creatorTag;
    // An incomplete unit leaves these four fields at the defaults of UnitHeader, even if the
    // layout already knows where a thumbnail lies.
    if (spec.complete) {
        h.unitSize = layout.unitSize;
        h.indexOffset = layout.indexOffset;
        h.indexCount = spec.blocks.size();
        h.thumbnailOffset = layout.thumbnailOffset;
    }
    return h;
}

// Converts to the structure NOXW_SetHeaderInfo takes. The single version fills both the file and
// the product version, and the header length is not passed on.
NOXW_HEADER_INFO WriterHeader(const nox::UnitHeader& h)
{
    NOXW_HEADER_INFO info{};
    info.fileVersion = h.version;
    info.productVersion = h.version;
    info.unitSize = h.unitSize;
    info.indexOffset = h.indexOffset;
    info.indexCount = h.indexCount;
    info.thumbnailOffset = h.thumbnailOffset;
    std::copy(h.creatorTag.begin(), h.creatorTag.end(), info.creatorTag);
    return info;
}

// The content is inserted without escaping, so it must already be valid XML text. Empty content
// gives an element with a start and an end tag.
std::string XmlText(std::string_view rootElement, std::string_view content = {})
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><" + std::string(rootElement) + ">" + std::string(content) +
           "</" + std::string(rootElement) + ">";
}

// Sections in the order of their block: by file code, or for header-less
// blocks in the fixed order those take.
void SortForBlock(std::vector<NoxSection>& sections, SectionHeaderForm form)
{
    const auto rank = [form](int32_t code) -> int32_t {
        if (form != SectionHeaderForm::kNone) {
            return code;
        }
        const auto& order = nox::kHeaderlessSectionOrder;
        // A code that is not in the fixed order gets the length of the order as its rank and so
        // sorts behind the known ones.
        return static_cast<int32_t>(std::find(order.begin(), order.end(), code) - order.begin());
    };
    // The stable sort keeps sections with the same rank in the order the caller gave them.
    std::stable_sort(sections.begin(), sections.end(),
                     [&rank](const NoxSection& a, const NoxSection& b) { return rank(a.fileCode) < rank(b.fileCode); });
}

bool HasCode(const std::vector<NoxSection>& sections, int32_t code)
{
    return std::any_of(sections.begin(), sections.end(), [code](const NoxSection& s) { return s.fileCode == code; });
}

// File codes of the bookkeeping sections the final metainfo block gets.
constexpr int32_t kFrameLocationCode = 6;
constexpr int32_t kFragmentLocationCode = 7;
constexpr int32_t kFragmentsPerChannelCode = 8;
constexpr int32_t kFramesInUnitCode = 9;

}  // namespace

// ---------------------------------------------------------------------------
// Blocks

NoxBlock MetainfoBlock(const std::vector<NoxSection>& sections, SectionHeaderForm form)
{
    NoxBlock block;
    block.type = nox::kBlockMetainfo;
    // Sections are written in the order given. Sorting is left to the caller, as ImageSetBlocks
    // does, so a test can also build a block in another order.
    for (const auto& s : sections) {
        AppendSection(block.body, block.sections, s, form);
    }
    return block;
}

namespace {

// Shared by the two public variants: one passes XML wrapped by nox::XmlBody, the other passes
// finished body bytes. Either way the block holds exactly one section.
NoxBlock FramePropertiesOf(std::string body, SectionHeaderForm form, const CMN_VERSION_INFO& first,
                           const CMN_VERSION_INFO& second)
{
    NoxBlock block;
    block.type = nox::kBlockFrameProperties;
    AppendSection(block.body, block.sections, {nox::kFramePropertiesSectionCode, std::move(body), first, second},
                  form);
    return block;
}

}  // namespace

NoxBlock FramePropertiesBlock(std::string_view xml, SectionHeaderForm form, const CMN_VERSION_INFO& first,
                              const CMN_VERSION_INFO& second)
{
    return FramePropertiesOf(nox::XmlBody(xml), form, first, second);
}

// The body is taken as it is, without nox::XmlBody, so a test can supply bytes that the wrapping
// would not produce.
NoxBlock FramePropertiesBodyBlock(std::string body, SectionHeaderForm form)
{
    return FramePropertiesOf(std::move(body), form, kNoxSectionFirstRecord, kNoxSectionSecondRecord);
}

std::string DefaultThumbnailBitmap()
{
    const auto bmp = nox::BlankBitmap(nox::kDefaultThumbnailWidth, nox::kDefaultThumbnailHeight);
    return std::string(bmp.begin(), bmp.end());
}

NoxBlock ThumbnailBlock(std::string bitmap)
{
    if (bitmap.empty()) {
        bitmap = DefaultThumbnailBitmap();
    }
    // The tag is copied by its explicit size and becomes part of the block body. WriteUnit strips
    // it again before it hands over the bitmap.
    return {nox::kBlockThumbnail, std::string(nox::kThumbnailTag, nox::kThumbnailTagSize) + bitmap, {}};
}

// runningTotal is the number of raw bytes the channel already has in the frame before this
// fragment, and rawSize is the length of the fragment itself.
NoxBlock ImageHeaderBlock(int32_t runningTotal, int32_t rawSize, std::string_view name)
{
    NoxBlock block;
    block.type = nox::kBlockImageHeader;
    nox::AppendLE<int32_t>(block.body, runningTotal);
    nox::AppendLE<int32_t>(block.body, rawSize);
    nox::AppendSizedText(block.body, name);
    return block;
}

NoxBlock ImageDataBlock(std::string bytes) { return {nox::kBlockImageData, std::move(bytes), {}}; }

NoxBlock CommitLineBlock() { return {nox::kBlockCommitLine, {}, {}}; }

NoxSection XmlSection(int32_t fileCode, std::string_view rootElement)
{
    NoxSection s;
    s.fileCode = fileCode;
    s.body = nox::XmlBody(XmlText(rootElement, "code " + std::to_string(fileCode)));
    return s;
}

std::vector<NoxSection> SectionsInHeaderlessOrder()
{
    // Sections without headers carry no file code in the file, so their position identifies them.
    // One section is therefore made for each code of the fixed order, with a body in the form that
    // code requires.
    std::vector<NoxSection> sections;
    for (const int32_t code : nox::kHeaderlessSectionOrder) {
        NoxSection s;
        s.fileCode = code;
        s.first = nox::kHeaderlessSectionVersion;
        // AppendSection writes neither version in the kNone form, so these values reach a file
        // only if the sections are used with another form.
        s.second = {{-1, -1}, {-1, -1}};
        switch (nox::SectionBodyFormOf(code)) {
        case nox::SectionBodyForm::kXml:
            s.body = nox::XmlBody(XmlText("section" + std::to_string(code)));
            break;
        case nox::SectionBodyForm::kLutList:
            s.body = nox::LutListBody({{"ch" + std::to_string(code), XmlText("lut")}});
            break;
        case nox::SectionBodyForm::kNameValueList:
            // The second entry is the negated code, so the list holds a negative value beside a
            // positive one.
            s.body = nox::NameValueListBody({{"name" + std::to_string(code), code}, {"other", -code}});
            break;
        case nox::SectionBodyForm::kUnitRangeList:
            s.body = nox::UnitRangeListBody({{0, "first", "last"}});
            break;
        case nox::SectionBodyForm::kReferenceList:
            s.body = nox::ReferenceListBody({{"LSM", {{XmlText("Channel"), XmlText("ImageDefinition")}}}});
            break;
        case nox::SectionBodyForm::kUnknown:
            // Stops the test when a code in the order has no known body form, instead of writing a
            // section with an empty body.
            Fail("no body form for section code " + std::to_string(code));
        }
        sections.push_back(std::move(s));
    }
    return sections;
}

// ---------------------------------------------------------------------------
// Units

uint64_t NoxUnitLayout::SectionBodyOffset(size_t block, size_t section) const
{
    // Converts a place inside the block body to a file offset: a block at 100 with a section
    // bodyOffset of 36 gives 100 + 8 + 36 = 144. The at() calls throw for a block or section that
    // does not exist.
    return blockOffsets.at(block) + nox::kBlockHeaderSize + blocks.at(block).sections.at(section).bodyOffset;
}

uint64_t NoxUnitLayout::SectionHeaderOffset(size_t block, size_t section) const
{
    return blockOffsets.at(block) + nox::kBlockHeaderSize + blocks.at(block).sections.at(section).headerOffset;
}

size_t NoxUnitLayout::LastMetainfoBlock() const
{
    // Searches from the end, since a unit can hold several metainfo blocks. The index is tested
    // before it is decremented, so the unsigned value does not wrap and an empty list goes
    // straight to Fail.
    for (size_t i = blocks.size(); i-- > 0;) {
        if (blocks[i].type == nox::kBlockMetainfo) {
            return i;
        }
    }
    Fail("the unit has no metainfo block");
    // Not reached, because Fail throws.
    return 0;
}

NoxUnitLayout WriteUnit(const std::filesystem::path& path, const NoxUnitSpec& spec)
{
    if (spec.version.base.unMajor < nox::kCurrentBaseMajor) {
        Fail("the writer refuses version 1.x units; write them with WriteRawUnit");
    }
    NoxUnitLayout layout;
    PlaceBlocks(spec, nox::kHeaderSize, layout);

    tagNOXFileHandle* handle = nullptr;
    Check(NOXW_Open(path.wstring().c_str(), NOXW_OPEN_CREATE, &spec.version.base, &handle), "NOXW_Open");
    // The first header describes the unit as incomplete. The complete one follows only after the
    // blocks and the index are written, so a failure in between leaves no header that points to a
    // missing index.
    NoxUnitSpec incomplete = spec;
    incomplete.complete = false;
    NOXW_HEADER_INFO header = WriterHeader(HeaderFor(incomplete, layout));
    int result = NOXW_SetHeaderInfo(handle, 0, &header);
    // The loop ends at the first failure and keeps the result, so the handle can still be closed
    // before Check throws.
    for (size_t i = 0; i < spec.blocks.size() && result == NOXW_RESULT_SUCCESS; ++i) {
        const NoxBlock& block = spec.blocks[i];
        // The thumbnail goes through its own writer call, which gets the bitmap without the tag
        // and the offset from the layout. A body too short to contain the tag cannot be split and
        // is appended like other blocks.
        if (block.type == nox::kBlockThumbnail && block.body.size() >= nox::kThumbnailTagSize) {
            const std::string bitmap = block.body.substr(nox::kThumbnailTagSize);
            result = NOXW_SetThumbnailData(handle, layout.blockOffsets[i], bitmap.data(), bitmap.size());
        } else {
            const std::string framed = FrameBlock(block);
            result = NOXW_Append(handle, 0, 0, framed.data(), framed.size(), true);
        }
    }
    if (result == NOXW_RESULT_SUCCESS && spec.complete) {
        // The index lists the offsets PlaceBlocks computed, not positions reported by the writer,
        // so the blocks must have been written in the order and with the sizes of the spec.
        const std::string index = IndexArea(layout.blockOffsets);
        result = NOXW_Append(handle, 0, 0, index.data(), index.size(), true);
        if (result == NOXW_RESULT_SUCCESS) {
            header = WriterHeader(HeaderFor(spec, layout));
            result = NOXW_SetHeaderInfo(handle, 0, &header);
        }
    }
    NOXW_Close(handle);
    Check(result, "writing the unit");
    return layout;
}

std::string EncodeRawUnit(const NoxUnitSpec& spec, NoxUnitLayout* layoutOut)
{
    // An explicit header form wins over the version; only kAuto lets the base major version
    // decide. A test can so combine a version with the other header.
    const bool legacy = spec.headerForm == NoxHeaderForm::kLegacy ||
                        (spec.headerForm == NoxHeaderForm::kAuto &&
                         spec.version.base.unMajor == nox::kLegacyBaseMajor);
    NoxUnitLayout layout;
    PlaceBlocks(spec, legacy ? nox::kLegacyHeaderSize : nox::kHeaderSize, layout);
    const nox::HeaderBytes header = nox::EncodeUnitHeader(HeaderFor(spec, layout));
    // Takes just headerSize bytes of the encoded header, so that the first block starts at the
    // offset PlaceBlocks gave it.
    std::string bytes(reinterpret_cast<const char*>(header.data()), layout.headerSize);
    for (const auto& block : spec.blocks) {
        bytes += FrameBlock(block);
    }
    if (spec.complete) {
        bytes += IndexArea(layout.blockOffsets);
    }
    // The layout is moved out last, because the index above still needs its block offsets.
    if (layoutOut != nullptr) {
        *layoutOut = std::move(layout);
    }
    return bytes;
}

NoxUnitLayout WriteRawUnit(const std::filesystem::path& path, const NoxUnitSpec& spec)
{
    NoxUnitLayout layout;
    WriteFile(path, EncodeRawUnit(spec, &layout));
    return layout;
}

std::filesystem::path NoxFurtherUnitPath(const std::filesystem::path& mainUnit, unsigned number)
{
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "_%05u", number);
    // The extension of the main unit is dropped: number 1 of dir/scan.nox is dir/scan_00001. The
    // buffer has room for the underscore, ten digits and the terminator, enough for a 32-bit
    // number.
    return mainUnit.parent_path() / (mainUnit.stem().string() + suffix);
}

std::vector<NoxUnitLayout> WriteSet(const std::filesystem::path& mainUnit, const std::vector<NoxUnitSpec>& units,
                                    bool raw)
{
    std::vector<NoxUnitLayout> layouts;
    for (size_t k = 0; k < units.size(); ++k) {
        const auto path = k == 0 ? mainUnit : NoxFurtherUnitPath(mainUnit, static_cast<unsigned>(k));
        // WriteUnit refuses versions below the current base major, so such units are written raw
        // even when the caller did not ask for it.
        const bool useRaw = raw || units[k].version.base.unMajor < nox::kCurrentBaseMajor;
        layouts.push_back(useRaw ? WriteRawUnit(path, units[k]) : WriteUnit(path, units[k]));
    }
    return layouts;
}

// ---------------------------------------------------------------------------
// Frames

std::string NoxFragmentKey(const std::string& frameKey, const std::string& channel, int number)
{
    // For frame T0, channel ch1 and number 0 the key is T0_ch1_0.
    return frameKey + "_" + channel + "_" + std::to_string(number);
}

// Lays out metainfo, the frames, a commit line, an optional thumbnail and metainfo again.
// SmallImageSet(2) gives metainfo at block 0, frame T0 at 1 with fragment headers at 2 and 4, a
// commit line at 6, frame T1 at 7 and the closing commit line at 12.
std::vector<NoxBlock> ImageSetBlocks(const NoxImageSet& set)
{
    std::vector<NoxSection> first = set.sections;
    SortForBlock(first, set.form);
    std::vector<NoxBlock> blocks;
    blocks.push_back(MetainfoBlock(first, set.form));

    std::vector<std::pair<std::string, int32_t>> frameLocation;
    std::vector<std::pair<std::string, int32_t>> fragmentLocation;
    std::map<std::string, int32_t> fragmentsPerChannel;
    for (size_t f = 0; f < set.frames.size(); ++f) {
        const NoxFrame& frame = set.frames[f];
        if (f > 0) {
            blocks.push_back(CommitLineBlock());
        }
        // The location is a block index, not a byte offset. It is read before the push, when the
        // size of the list equals the index of the block about to be added.
        frameLocation.emplace_back(frame.key, static_cast<int32_t>(blocks.size()));
        blocks.push_back(FramePropertiesBlock(frame.propertiesXml, set.form));
        // Both maps start anew for each frame, so fragment numbers and running totals count from
        // zero again. Two ch1 fragments of 16 and 8 bytes get numbers 0 and 1 and running totals 0
        // and 16.
        std::map<std::string, int32_t> number;   // per channel
        std::map<std::string, int32_t> running;  // raw bytes before, per channel
        for (const auto& fragment : frame.fragments) {
            const std::string key = NoxFragmentKey(frame.key, fragment.channel, number[fragment.channel]++);
            // Points to the image header block; the data of the fragment is the block right after
            // it.
            fragmentLocation.emplace_back(key, static_cast<int32_t>(blocks.size()));
            const auto rawSize = static_cast<int32_t>(fragment.bytes.size());
            blocks.push_back(ImageHeaderBlock(running[fragment.channel], rawSize, key));
            blocks.push_back(ImageDataBlock(fragment.bytes));
            // Added only after the header block is built, because the header states the bytes
            // before this fragment.
            running[fragment.channel] += rawSize;
        }
        for (const auto& [channel, count] : number) {
            // The count is per frame and not a sum: two frames with one ch1 fragment each give 1.
            // If frames differ, the last one that has the channel decides.
            fragmentsPerChannel[channel] = count;
        }
    }
    blocks.push_back(CommitLineBlock());
    if (set.thumbnail) {
        blocks.push_back(ThumbnailBlock(set.thumbnailBitmap));
    }

    std::vector<NoxSection> last = set.sections;
    // Without frames there is nothing to locate, and front() and back() below need a non-empty
    // list.
    if (!set.frames.empty()) {
        const auto add = [&last](int32_t code, std::string body) {
            // A section the caller already supplied under this code is kept, so a test can replace
            // the generated bookkeeping with its own.
            if (!HasCode(last, code)) {
                last.push_back({code, std::move(body), kNoxSectionFirstRecord, kNoxSectionSecondRecord});
            }
        };
        add(kFrameLocationCode, nox::NameValueListBody(frameLocation));
        add(kFragmentLocationCode, nox::NameValueListBody(fragmentLocation));
        add(kFragmentsPerChannelCode, nox::NameValueListBody({fragmentsPerChannel.begin(), fragmentsPerChannel.end()}));
        add(kFramesInUnitCode, nox::UnitRangeListBody({{0, set.frames.front().key, set.frames.back().key}}));
    }
    // Sorted again, because the bookkeeping sections were added at the end.
    SortForBlock(last, set.form);
    blocks.push_back(MetainfoBlock(last, set.form));
    return blocks;
}

NoxImageSet SmallImageSet(int frames)
{
    NoxImageSet set;
    set.sections.push_back(XmlSection(1, "fileInformation"));
    set.sections.push_back(XmlSection(2, "imageProperties"));
    set.sections.push_back(XmlSection(3, "annotationStore"));
    set.sections.push_back(XmlSection(4, "contents"));
    // Section 5 holds a list of lookup tables instead of plain XML, so it is not made with
    // XmlSection.
    set.sections.push_back({5, nox::LutListBody({{"ch1", XmlText("lut", "1")}, {"ch2", XmlText("lut", "2")}}),
                            kNoxSectionFirstRecord, kNoxSectionSecondRecord});
    set.sections.push_back(XmlSection(14, "eventList"));
    for (int f = 0; f < frames; ++f) {
        NoxFrame frame;
        frame.key = "T" + std::to_string(f);
        frame.propertiesXml = XmlText("frameProperties", frame.key);
        for (const char* channel : {"ch1", "ch2"}) {
            // Each fragment is 16 bytes of one letter chosen by the frame, a for frame 0 and b for
            // frame 1, so mixed-up frames show in the data. The two channels of a frame have equal
            // bytes.
            frame.fragments.push_back({channel, std::string(16, static_cast<char>('a' + f))});
        }
        set.frames.push_back(std::move(frame));
    }
    return set;
}

// ---------------------------------------------------------------------------
// Rewriting and damaging

void AppendMetainfoRewrite(const std::filesystem::path& mainUnit, int unit, NoxUnitLayout& layout,
                           const NoxBlock& block)
{
    // The new block is written over the old index and a new index follows it, so the old index
    // offset must be known. Earlier blocks, including the previous metainfo, stay in the file and
    // in the index.
    if (layout.indexOffset == nox::kIncomplete) {
        Fail("only a complete unit can be rewritten");
    }
    const std::string unitText = ReadFile(unit == 0 ? mainUnit : NoxFurtherUnitPath(mainUnit, unit));
    nox::UnitHeader header;
    if (!nox::DecodeUnitHeader(reinterpret_cast<const uint8_t*>(unitText.data()), unitText.size(), header)) {
        Fail("the unit to rewrite has no readable header");
    }

    tagNOXFileHandle* handle = nullptr;
    const CMN_VERSION version = header.version.base;
    Check(NOXW_Open(mainUnit.wstring().c_str(), NOXW_OPEN_IN_PLACE, &version, &handle), "NOXW_Open");
    // The header gives up its index and thumbnail offsets before the old index is overwritten, so
    // it does not point to an index that is only half replaced.
    nox::UnitHeader interim = header;
    interim.indexOffset = nox::kIncomplete;
    interim.thumbnailOffset = nox::kIncomplete;
    NOXW_HEADER_INFO info = WriterHeader(interim);
    int result = NOXW_SetHeaderInfo(handle, unit, &info);

    const uint64_t blockOffset = layout.indexOffset;
    const std::string framed = FrameBlock(block);
    if (result == NOXW_RESULT_SUCCESS) {
        result = NOXW_Write(handle, unit, blockOffset, framed.data(), framed.size());
    }
    // The layout changes before the index is written, since the index is built from it. When a
    // write fails, Check throws at the end with the layout already changed.
    layout.blockOffsets.push_back(blockOffset);
    layout.blocks.push_back(block);
    // With the old index at 126 and a framed block of 28 bytes, the new index starts at 154. If
    // the unit then has three blocks, the index takes 28 bytes and the unit ends at 182.
    layout.indexOffset = blockOffset + framed.size();
    layout.unitSize = layout.indexOffset + nox::IndexAreaSize(layout.blockOffsets.size());
    if (result == NOXW_RESULT_SUCCESS) {
        const std::string index = IndexArea(layout.blockOffsets);
        result = NOXW_Write(handle, unit, layout.indexOffset, index.data(), index.size());
    }
    if (result == NOXW_RESULT_SUCCESS) {
        // Starts from the header as it was read, which brings back the thumbnail offset that the
        // interim header had cleared.
        nox::UnitHeader complete = header;
        complete.unitSize = layout.unitSize;
        complete.indexOffset = layout.indexOffset;
        complete.indexCount = layout.blockOffsets.size();
        info = WriterHeader(complete);
        result = NOXW_SetHeaderInfo(handle, unit, &info);
    }
    NOXW_Close(handle);
    Check(result, "rewriting the metainfo block");
}

void PatchBytes(const std::filesystem::path& path, uint64_t offset, std::string_view bytes)
{
    // Opening with both in and out keeps the existing content, where out alone would empty the
    // file. A file that does not exist is an error.
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    if (!file) {
        Fail("cannot open " + path.string() + " to patch it");
    }
    file.seekp(static_cast<std::streamoff>(offset));
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        Fail("cannot patch " + path.string());
    }
}

void CutFile(const std::filesystem::path& path, uint64_t size)
{
    // truncate lengthens a shorter file with zero bytes, so size has to be below the current file
    // size for this to be a cut.
    if (truncate(path.c_str(), static_cast<off_t>(size)) != 0) {
        Fail("cannot cut " + path.string());
    }
}

const char* NoxDamageName(NoxDamage damage)
{
    switch (damage) {
    case NoxDamage::kBadMagic: return "BadMagic";
    case NoxDamage::kTruncatedHeader: return "TruncatedHeader";
    case NoxDamage::kShortHeader: return "ShortHeader";
    case NoxDamage::kHugeHeaderLength: return "HugeHeaderLength";
    case NoxDamage::kNegativeBlockSize: return "NegativeBlockSize";
    case NoxDamage::kHugeBlockSize: return "HugeBlockSize";
    case NoxDamage::kIndexPastEnd: return "IndexPastEnd";
    case NoxDamage::kHugeIndexCount: return "HugeIndexCount";
    case NoxDamage::kIndexCountPastEnd: return "IndexCountPastEnd";
    case NoxDamage::kIndexMarkerMissing: return "IndexMarkerMissing";
    case NoxDamage::kIndexEntryPastEnd: return "IndexEntryPastEnd";
    case NoxDamage::kIndexEntryInsideBlock: return "IndexEntryInsideBlock";
    case NoxDamage::kTruncatedIndex: return "TruncatedIndex";
    case NoxDamage::kNegativeSectionLength: return "NegativeSectionLength";
    case NoxDamage::kHugeSectionLength: return "HugeSectionLength";
    case NoxDamage::kUnknownSectionCode: return "UnknownSectionCode";
    case NoxDamage::kThumbnailPastEnd: return "ThumbnailPastEnd";
    }
    return "?";
}

void DamageUnit(const std::filesystem::path& path, const NoxUnitLayout& layout, NoxDamage damage)
{
    if (layout.indexOffset == nox::kIncomplete || layout.blockOffsets.empty()) {
        Fail("only a complete unit with blocks can be damaged");
    }
    // Looked up before the damage is chosen, so a unit without a metainfo block is rejected even
    // for damage to the header.
    const size_t meta = layout.LastMetainfoBlock();
    const uint64_t metaOffset = layout.blockOffsets[meta];
    const uint64_t pastEnd = layout.unitSize + 1000;
    switch (damage) {
    case NoxDamage::kBadMagic:
        PatchBytes(path, nox::header::kMagic, "X");
        break;
    case NoxDamage::kTruncatedHeader:
        CutFile(path, kTruncatedHeaderSize);
        break;
    case NoxDamage::kShortHeader:
        CutFile(path, kShortHeaderSize);
        break;
    case NoxDamage::kHugeHeaderLength:
        PatchLE<uint64_t>(path, nox::header::kHeaderLength, kHugeCount);
        break;
    case NoxDamage::kNegativeBlockSize:
        // The size is the first field of a block, so the offset of the block is also the offset of
        // its size.
        PatchLE<int32_t>(path, metaOffset, kNegativeBlockSize);
        break;
    case NoxDamage::kHugeBlockSize:
        PatchLE<int32_t>(path, metaOffset, INT32_MAX);
        break;
    case NoxDamage::kIndexPastEnd:
        PatchLE<uint64_t>(path, nox::header::kIndexOffset, pastEnd);
        break;
    case NoxDamage::kHugeIndexCount:
        PatchLE<uint64_t>(path, nox::header::kIndexCount, kHugeCount);
        break;
    case NoxDamage::kIndexCountPastEnd:
        // One entry more than there are blocks. As the index ends the unit, reading that entry
        // would go eight bytes past the end.
        PatchLE<uint64_t>(path, nox::header::kIndexCount, layout.blockOffsets.size() + 1);
        break;
    case NoxDamage::kIndexMarkerMissing:
        PatchLE<int32_t>(path, layout.indexOffset, 0);
        break;
    case NoxDamage::kIndexEntryPastEnd:
        // The first entry follows directly after the marker; the remaining entries stay intact.
        PatchLE<uint64_t>(path, layout.indexOffset + nox::kIndexMarkerSize, pastEnd);
        break;
    case NoxDamage::kIndexEntryInsideBlock: {
        // The last of three entries lies 4 + 8 * 2 = 20 bytes into the index. It is redirected to
        // two bytes inside the body of the last metainfo block, a position within the file where
        // no block starts.
        const uint64_t lastEntry =
            layout.indexOffset + nox::kIndexMarkerSize + nox::kIndexEntrySize * (layout.blockOffsets.size() - 1);
        PatchLE<uint64_t>(path, lastEntry, metaOffset + nox::kBlockHeaderSize + 2);
        break;
    }
    case NoxDamage::kTruncatedIndex:
        // Leaves the marker and half of the first entry, eight bytes of index in total, while the
        // header still states the full count.
        CutFile(path, layout.indexOffset + nox::kIndexMarkerSize + nox::kIndexEntrySize / 2);
        break;
    case NoxDamage::kNegativeSectionLength:
    case NoxDamage::kHugeSectionLength:
    case NoxDamage::kUnknownSectionCode:
        if (layout.blocks[meta].sections.empty()) {
            Fail("the metainfo block has no section to damage");
        }
        if (damage == NoxDamage::kUnknownSectionCode) {
            // The file code is the first field of a section header, so this replaces the code and
            // leaves the versions and the body alone.
            PatchLE<int32_t>(path, layout.SectionHeaderOffset(meta, 0), kUnknownSectionCode);
        } else {
            // Overwrites the first four bytes of the first section's body as its length, with
            // either the largest int32 or a negative value.
            PatchLE<int32_t>(path, layout.SectionBodyOffset(meta, 0),
                             damage == NoxDamage::kHugeSectionLength ? INT32_MAX : kNegativeLength);
        }
        break;
    case NoxDamage::kThumbnailPastEnd:
        PatchLE<uint64_t>(path, nox::header::kThumbnailOffset, pastEnd);
        break;
    }
}

}  // namespace vordal::test
