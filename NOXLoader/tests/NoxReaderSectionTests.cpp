// Sections of metainfo and frame-properties blocks: the walk, bodies read
// without conversion, the section header forms of the file versions, and
// the rebuilt block body.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "DataConverter/DataConverter.h"
#include "NOXLoader/NOXLoader.h"
#include "NOXLoader/tests/NoxReaderTestSupport.h"
#include "tests/support/NoxGenerator.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
namespace nox = vordal::nox;
using namespace vordal::test;

namespace {

// The product parts are -1, which the reader also reports for a version part the file doesn't
// give. The headerless tests store it as the unit's version, and one of them also expects each
// section at it.
constexpr CMN_VERSION_INFO kVersion11 = {{1, 1}, {-1, -1}};

// An XML text of exactly size bytes.
std::string XmlOfSize(size_t size)
{
    // The tags take 7 bytes, so size must be at least 7: a smaller one would wrap the unsigned
    // count below. For 100 the filler is 93 characters.
    const std::string open = "<a>";
    const std::string close = "</a>";
    return open + std::string(size - open.size() - close.size(), 'x') + close;
}

// A section at the version the reader expects by default (2.1.1.1): its
// body is delivered as stored.
NoxSection Section(int32_t code, std::string body) { return {code, std::move(body), {{2, 1}, {1, 1}}, {{1, 1}, {0, 0}}}; }

// Reads a little-endian value at a byte offset. The offset isn't checked against the length, so
// callers first assert the size of the body.
template <typename T>
T At(const std::string& bytes, size_t offset)
{
    return nox::GetLE<T>(reinterpret_cast<const uint8_t*>(bytes.data()) + offset);
}

// Each test gets its own converter session and its own directory. The helpers write one unit to
// Main() and hand out blocks and sections in handles that release them.
class NoxSections : public ::testing::Test {
protected:
    // 1.x headers go through the "NOX" converter.
    void SetUp() override { ASSERT_EQ(CVT_Initialize(), CVT_RESULT_SUCCESS); }
    // Runs after the test body has ended, so the files, blocks and sections held in its local
    // handles are gone before the converter is shut down.
    void TearDown() override { CVT_Terminate(); }

    fs::path Main() const { return dir_ / "set.nox"; }

    // A unit whose blocks are given, with a thumbnail after them.
    NoxUnitLayout WriteBlocks(std::vector<NoxBlock> blocks)
    {
        // The given blocks keep their positions: the thumbnail goes last, so the first block of
        // the argument is number 0 for Block().
        NoxUnitSpec spec;
        spec.blocks = std::move(blocks);
        spec.blocks.push_back(ThumbnailBlock(std::string(16, 'b')));
        return WriteUnit(Main(), spec);
    }

    // Takes block n of unit 0. A failure is only recorded and the test goes on, so the handle may
    // then be empty; an empty unique_ptr doesn't call its releaser.
    NoxBlockHandle Block(tagNOX_FILE_INFO* file, uint64_t n)
    {
        tagNOXL_BLOCK* raw = nullptr;
        EXPECT_EQ(NOXL_GetBlock(file, 0, n, &raw), NOXL_RESULT_SUCCESS);
        return NoxBlockHandle(raw);
    }

    // The handle owns the section only. The block stays with the caller, who releases it
    // separately.
    NoxSectionHandle SectionOf(tagNOXL_BLOCK* block, NOXL_SectionType type)
    {
        tagNOXL_SECTION* raw = nullptr;
        EXPECT_EQ(NOXL_GetSection(block, type, &raw), NOXL_RESULT_SUCCESS);
        return NoxSectionHandle(raw);
    }

    TempDir dir_;
};

TEST_F(NoxSections, WalksReturnTheTypesInAscendingOrderThenNoSection)
{
    // The sections are stored with codes 5, 1, 2 and must come out as 1, 2, 5, so storage order
    // would fail the comparison.
    const std::string lut = nox::LutListBody({{"ch1", "<lut/>"}});
    WriteBlocks({MetainfoBlock({Section(5, lut), XmlSection(1), XmlSection(2)}), FramePropertiesBlock("<fp/>"),
                 ImageDataBlock("pixels"), MetainfoBlock({})});
    const NoxFile file = OpenNoxOrFail(Main());
    const NoxBlockHandle meta = Block(file.get(), 0);
    const std::vector<NOXL_SectionType> expected = {NOXL_SECTION_FILE_INFORMATION, NOXL_SECTION_IMAGE_PROPERTIES,
                                                    NOXL_SECTION_LUT};
    // Both cursors must give the same list. The walk has to end in NO_SECTION; another error would
    // also stop SectionWalk, which is why the last result is checked too.
    for (const int cursor : {NOXL_PRIMARY_CURSOR, NOXL_SECONDARY_CURSOR}) {
        // A walk on the primary cursor moves the secondary one too: each
        // walk gets a handle of its own.
        const NoxBlockHandle walked = Block(file.get(), 0);
        NOXL_Result last = NOXL_RESULT_SUCCESS;
        EXPECT_EQ(SectionWalk(walked.get(), cursor, last), expected) << cursor;
        EXPECT_EQ(last, NOXL_RESULT_NO_SECTION);
    }
    const NoxBlockHandle frame = Block(file.get(), 1);
    NOXL_Result last = NOXL_RESULT_SUCCESS;
    EXPECT_EQ(SectionWalk(frame.get(), NOXL_PRIMARY_CURSOR, last),
              std::vector<NOXL_SectionType>{NOXL_SECTION_FRAME_PROPERTIES});
    EXPECT_EQ(last, NOXL_RESULT_NO_SECTION);

    // A block kind without sections answers NO_SECTION, while a metainfo block holding none
    // answers INVALID_PARAM. Callers that loop until NO_SECTION must expect both.
    const NoxBlockHandle data = Block(file.get(), 2);
    tagNOXL_SECTION* section = nullptr;
    EXPECT_EQ(NOXL_GetNextSection(data.get(), &section, NOXL_PRIMARY_CURSOR), NOXL_RESULT_NO_SECTION);
    const NoxBlockHandle empty = Block(file.get(), 3);
    EXPECT_EQ(NOXL_GetNextSection(empty.get(), &section, NOXL_PRIMARY_CURSOR), NOXL_RESULT_INVALID_PARAM);

    // The invalid type is rejected as a parameter. A valid type that the block lacks, or that
    // belongs to another kind of block, is only reported as not found.
    EXPECT_EQ(NOXL_GetSection(meta.get(), NOXL_SECTION_INVALID, &section), NOXL_RESULT_INVALID_PARAM);
    EXPECT_EQ(NOXL_GetSection(meta.get(), NOXL_SECTION_EVENT_LIST, &section), NOXL_RESULT_NO_SECTION);
    EXPECT_EQ(NOXL_GetSection(frame.get(), NOXL_SECTION_FILE_INFORMATION, &section), NOXL_RESULT_NO_SECTION);
}

struct ShortBufferCase {
    const char* name;
    int32_t code;
    NOXL_SectionType type;
    size_t textSize;
};

// An XML body is a 4-byte length followed by the text, so 100 characters need 104 bytes: 103 must
// be refused and 104 must be enough.
TEST_F(NoxSections, XmlBodiesNeedRoomForLengthAndText)
{
    const ShortBufferCase cases[] = {
        {"file information", 1, NOXL_SECTION_FILE_INFORMATION, 100},
        {"image properties", 2, NOXL_SECTION_IMAGE_PROPERTIES, 200},
        {"event list", 14, NOXL_SECTION_EVENT_LIST, 100},
    };
    std::vector<NoxSection> sections;
    for (const auto& c : cases) {
        sections.push_back(Section(c.code, nox::XmlBody(XmlOfSize(c.textSize))));
    }
    WriteBlocks({MetainfoBlock(sections)});
    const NoxFile file = OpenNoxOrFail(Main());
    const NoxBlockHandle meta = Block(file.get(), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const NoxSectionHandle section = SectionOf(meta.get(), c.type);
        const std::string expected = nox::XmlBody(XmlOfSize(c.textSize));
        // The filler shows whether a refused read touched the buffer. The buffer really has the
        // full size; only the size passed to the call is one byte short, so a stray write would
        // stay in bounds and be seen.
        std::string buffer(expected.size(), '#');
        uint64_t size = 0;
        EXPECT_EQ(NOXL_GetSectionBody(section.get(), buffer.data(), c.textSize + 3, &size, nullptr),
                  NOXL_RESULT_INSUFFICIENT_BUFFER);
        EXPECT_EQ(buffer, std::string(expected.size(), '#'));  // nothing written
        ASSERT_EQ(NOXL_GetSectionBody(section.get(), buffer.data(), c.textSize + 4, &size, nullptr),
                  NOXL_RESULT_SUCCESS);
        EXPECT_EQ(size, c.textSize + 4);
        EXPECT_EQ(buffer, expected);
    }
}

TEST_F(NoxSections, ListBodiesAreCopiedAsStored)
{
    const std::string frames = nox::NameValueListBody({{"T0", 1}, {"T1", 7}});
    const std::string units = nox::UnitRangeListBody({{0, "T0", "T1"}});
    WriteBlocks({MetainfoBlock({Section(6, frames), Section(9, units)})});
    const NoxFile file = OpenNoxOrFail(Main());
    const NoxBlockHandle meta = Block(file.get(), 0);
    const NoxSectionHandle location = SectionOf(meta.get(), NOXL_SECTION_FRAME_LOCATION);
    // Three bytes are fewer than the list body has, so the read must be refused. The full reads
    // below ask for the size first and then compare every byte.
    std::string three(3, '\0');
    uint64_t size = 0;
    EXPECT_EQ(NOXL_GetSectionBody(location.get(), three.data(), three.size(), &size, nullptr),
              NOXL_RESULT_INSUFFICIENT_BUFFER);
    NOXL_Result result = NOXL_RESULT_SUCCESS;
    EXPECT_EQ(ReadSectionBody(location.get(), result), frames);
    EXPECT_EQ(result, NOXL_RESULT_SUCCESS);
    const NoxSectionHandle range = SectionOf(meta.get(), NOXL_SECTION_FRAME_CONTAINED_IN_FILE_UNIT);
    EXPECT_EQ(ReadSectionBody(range.get(), result), units);
}

// The short version query combines two stored versions: its base is the first version's base (2.1)
// and its product is the second version's base (4.5), not the first version's product (1.3526).
// The full query returns both versions unchanged.
TEST_F(NoxSections, VersionsComeFromTheSectionHeader)
{
    NoxSection section = XmlSection(1);
    // The two versions share no number pair, so a reader that took a pair from the wrong place
    // would fail.
    section.first = {{2, 1}, {1, 3526}};
    section.second = {{4, 5}, {6, 7}};
    WriteBlocks({MetainfoBlock({section})});
    const NoxFile file = OpenNoxOrFail(Main());
    const NoxBlockHandle meta = Block(file.get(), 0);
    const NoxSectionHandle handle = SectionOf(meta.get(), NOXL_SECTION_FILE_INFORMATION);
    CMN_VERSION_INFO version{};
    ASSERT_EQ(NOXL_GetSectionVersion(handle.get(), &version), NOXL_RESULT_SUCCESS);
    EXPECT_EQ(version.base.unMajor, 2);
    EXPECT_EQ(version.base.unMinor, 1);
    EXPECT_EQ(version.product.unMajor, 4);
    EXPECT_EQ(version.product.unMinor, 5);
    CMN_VERSION_INFO first{};
    CMN_VERSION_INFO second{};
    ASSERT_EQ(NOXL_GetFullSectionVersion(handle.get(), &first, &second), NOXL_RESULT_SUCCESS);
    EXPECT_EQ(std::memcmp(&first, &section.first, sizeof first), 0);
    EXPECT_EQ(std::memcmp(&second, &section.second, sizeof second), 0);
    // Both outputs are required: asking for the first version alone is refused.
    EXPECT_EQ(NOXL_GetFullSectionVersion(handle.get(), &first, nullptr), NOXL_RESULT_INVALID_PARAM);
}

// The rebuilt body is an 8-byte block header (size, block type), then for each section a 36-byte
// header and its body. Here that is 8 + 36 + 10 + 36 + 21 = 111 bytes.
TEST_F(NoxSections, RebuiltBodyIsTheSectionsBehindABlockHeader)
{
    const std::string fileInfo = nox::XmlBody("<info>");              // 10 bytes
    const std::string annotation = nox::XmlBody("<annotation>.</a>");  // 21 bytes
    WriteBlocks({MetainfoBlock({Section(1, fileInfo), Section(3, annotation)}), FramePropertiesBlock("<fp/>")});
    const NoxFile file = OpenNoxOrFail(Main());
    const NoxBlockHandle meta = Block(file.get(), 0);
    // A caller's walk on the secondary cursor does not shorten the rebuild.
    NOXL_Result last = NOXL_RESULT_SUCCESS;
    SectionWalk(meta.get(), NOXL_SECONDARY_CURSOR, last);

    NOXL_Result result = NOXL_RESULT_SUCCESS;
    const std::string body = ReadBlockBody(meta.get(), result);
    ASSERT_EQ(result, NOXL_RESULT_SUCCESS);
    ASSERT_EQ(body.size(), 8u + 36 + fileInfo.size() + 36 + annotation.size());
    // The stored size leaves out the 8-byte block header: 103 for a body of 111 bytes.
    EXPECT_EQ(At<int32_t>(body, 0), static_cast<int32_t>(body.size() - 8));
    EXPECT_EQ(At<int32_t>(body, 4), nox::kBlockMetainfo);
    // Each header: file code, then the delivered version's base and product,
    // each followed by two parts that are not given.
    const std::vector<int32_t> header = {2, 1, -1, -1, 1, 1, -1, -1};
    // Sections start right after the block header and follow each other without gaps: the first
    // header is at 8, the second at 8 + 36 + 10 = 54. A header is the 4-byte code and eight 4-byte
    // version parts.
    size_t at = 8;
    for (const auto& [code, sectionBody] : {std::pair{1, fileInfo}, std::pair{3, annotation}}) {
        EXPECT_EQ(At<int32_t>(body, at), code);
        for (size_t i = 0; i < header.size(); ++i) {
            EXPECT_EQ(At<int32_t>(body, at + 4 + 4 * i), header[i]) << code << " " << i;
        }
        EXPECT_EQ(body.substr(at + 36, sectionBody.size()), sectionBody);
        at += 36 + sectionBody.size();
    }
    // One byte too few is refused as a whole, as with section bodies.
    std::string shortBuffer(body.size() - 1, '\0');
    uint64_t size = 0;
    EXPECT_EQ(NOXL_GetBlockBody(meta.get(), shortBuffer.data(), shortBuffer.size(), &size),
              NOXL_RESULT_INSUFFICIENT_BUFFER);

    const NoxBlockHandle frame = Block(file.get(), 1);
    const std::string frameBody = ReadBlockBody(frame.get(), result);
    ASSERT_EQ(result, NOXL_RESULT_SUCCESS);
    // Block header, section header, then the 4-byte length and the 5 characters of "<fp/>": 53
    // bytes, with the section body starting at 8 + 36 = 44.
    ASSERT_EQ(frameBody.size(), 8u + 36 + 4 + 5);
    EXPECT_EQ(At<int32_t>(frameBody, 4), nox::kBlockFrameProperties);
    // Code 1 is the frame-properties section here, though in a metainfo block the same code is
    // file information. The code has meaning only together with the block type.
    EXPECT_EQ(At<int32_t>(frameBody, 8), 1);
    EXPECT_EQ(frameBody.substr(44), nox::XmlBody("<fp/>"));
}

// Computes the size from the generator's layout instead of from the reader, so the two are
// independent. It matches only while each section is delivered at its stored length.
TEST_F(NoxSections, RebuiltSizeOfAFullMetainfoBlock)
{
    NoxUnitSpec spec;
    spec.blocks = ImageSetBlocks(SmallImageSet(3));
    const NoxUnitLayout layout = WriteUnit(Main(), spec);
    const NoxFile file = OpenNoxOrFail(Main());
    tagNOXL_BLOCK* meta = nullptr;
    ASSERT_EQ(NOXL_GetImageSetMetaInfoBlock(file.get(), 0, &meta), NOXL_RESULT_SUCCESS);
    uint64_t expected = 8;
    // The image set's metainfo is expected to be the last metainfo block of the unit, so its
    // sections are the ones added up, each with a 36-byte header.
    for (const auto& place : layout.blocks[layout.LastMetainfoBlock()].sections) {
        expected += 36 + place.bodySize;
    }
    uint64_t size = 0;
    // With a null buffer and size 0 the call succeeds and only reports the size needed.
    ASSERT_EQ(NOXL_GetBlockBody(meta, nullptr, 0, &size), NOXL_RESULT_SUCCESS);
    EXPECT_EQ(size, expected);
}

// Without section headers nothing in the file names a section, so the reader has to take the type
// from its position. Each stored body must be found under the type its place stands for.
TEST_F(NoxSections, HeaderlessSectionsTakeTheFixedOrder)
{
    const auto sections = SectionsInHeaderlessOrder();
    NoxUnitSpec spec;
    spec.version = kVersion11;
    spec.blocks = {MetainfoBlock(sections, nox::SectionHeaderForm::kNone), ThumbnailBlock()};
    WriteRawUnit(Main(), spec);
    // Every section expected at its stored version: nothing is converted.
    std::vector<tagNOXL_SECTION_VERSION> versions;
    // The list covers every metainfo type, because a type left out would fall to the reader's
    // default expectation and its body might be converted.
    for (int type = 0; type < kMetainfoSectionTypeCount; ++type) {
        versions.push_back({static_cast<NOXL_SectionType>(type), L"stored", kVersion11});
    }
    NOXL_Result result = NOXL_RESULT_SUCCESS;
    const NoxFile file = OpenNox(Main(), result, 0, nullptr, versions.data(), static_cast<int>(versions.size()));
    ASSERT_EQ(result, NOXL_RESULT_SUCCESS);
    NOXL_HEADER_INFO header{};
    ASSERT_EQ(NOXL_GetHeaderInfo(file.get(), &header), NOXL_RESULT_SUCCESS);
    EXPECT_STREQ(header.creatorTag, "BRISCA");
    EXPECT_EQ(header.fileVersion.product.unMajor, -1);

    tagNOXL_BLOCK* meta = nullptr;
    ASSERT_EQ(NOXL_GetImageSetMetaInfoBlock(file.get(), 0, &meta), NOXL_RESULT_SUCCESS);
    for (const NoxSection& stored : sections) {
        SCOPED_TRACE(stored.fileCode);
        // For metainfo sections the file code is one above the enum value, so code 1 is type 0.
        const NoxSectionHandle section = SectionOf(meta, static_cast<NOXL_SectionType>(stored.fileCode - 1));
        // With no section header to carry a version, each section reports the unit's own: base 1.1
        // and product -1.
        CMN_VERSION_INFO version{};
        NOXL_GetSectionVersion(section.get(), &version);
        EXPECT_EQ(version.base.unMajor, 1);
        EXPECT_EQ(version.base.unMinor, 1);
        EXPECT_EQ(version.product.unMajor, -1);
        EXPECT_EQ(ReadSectionBody(section.get(), result), stored.body);
        EXPECT_EQ(result, NOXL_RESULT_SUCCESS);
    }
}

// A section past the end of the fixed order has no type left to take. The repeated first section
// is that surplus; the unit still opens, and the error appears only when the metainfo block is
// asked for.
TEST_F(NoxSections, FifteenthHeaderlessSectionIsAnError)
{
    auto sections = SectionsInHeaderlessOrder();
    sections.push_back(sections.front());
    NoxUnitSpec spec;
    spec.version = kVersion11;
    spec.blocks = {MetainfoBlock(sections, nox::SectionHeaderForm::kNone), ThumbnailBlock()};
    WriteRawUnit(Main(), spec);
    const NoxFile file = OpenNoxOrFail(Main());
    tagNOXL_BLOCK* meta = nullptr;
    EXPECT_EQ(NOXL_GetImageSetMetaInfoBlock(file.get(), 0, &meta), NOXL_RESULT_INVALID_BLOCK_NUMBER);
}

// A short section header gives only a base version. The product 9.9 set here must not come back:
// the reader reports -1 for the first version's product and for the second version.
TEST_F(NoxSections, ShortHeadersGiveTheBaseVersion)
{
    NoxSection section = Section(6, nox::NameValueListBody({{"T0", 1}}));
    section.first = {{1, 3}, {9, 9}};
    NoxUnitSpec spec;
    spec.version = {{1, 3}, {-1, -1}};
    spec.blocks = {MetainfoBlock({section}, nox::SectionHeaderForm::kShort), ThumbnailBlock()};
    WriteRawUnit(Main(), spec);
    const NoxFile file = OpenNoxOrFail(Main());
    tagNOXL_BLOCK* meta = nullptr;
    ASSERT_EQ(NOXL_GetImageSetMetaInfoBlock(file.get(), 0, &meta), NOXL_RESULT_SUCCESS);
    const NoxSectionHandle handle = SectionOf(meta, NOXL_SECTION_FRAME_LOCATION);
    CMN_VERSION_INFO first{};
    CMN_VERSION_INFO second{};
    ASSERT_EQ(NOXL_GetFullSectionVersion(handle.get(), &first, &second), NOXL_RESULT_SUCCESS);
    EXPECT_EQ(first.base.unMajor, 1);
    EXPECT_EQ(first.base.unMinor, 3);
    EXPECT_EQ(first.product.unMajor, -1);
    EXPECT_EQ(second.base.unMajor, -1);
    NOXL_Result result = NOXL_RESULT_SUCCESS;
    // The unit is opened with the default expectations, and this 1.3 list body still comes out
    // exactly as stored.
    EXPECT_EQ(ReadSectionBody(handle.get(), result), section.body);
}

// Opening reads the 1.6 file header without complaint. The version is refused only when a metainfo
// block is requested, so a successful open doesn't promise readable blocks.
TEST_F(NoxSections, VersionWithoutSectionHeadersOpensButItsBlocksCannotBeRead)
{
    NoxUnitSpec spec;
    spec.version = {{1, 6}, {-1, -1}};
    spec.headerForm = NoxHeaderForm::kFull;
    spec.blocks = {MetainfoBlock({XmlSection(1)}), ThumbnailBlock()};
    WriteRawUnit(Main(), spec);
    const NoxFile file = OpenNoxOrFail(Main());
    tagNOXL_BLOCK* meta = nullptr;
    EXPECT_EQ(NOXL_GetImageSetMetaInfoBlock(file.get(), 0, &meta), NOXL_RESULT_UNSUPPORTED_VERSION);
}

}  // namespace
