// The tile-data file object of a stack: opening, naming, registration with
// the document, and the OME-TIFF tile table built from libtiff-written
// files (and from one written by a second TIFF writer).
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>

#include "OmeTiffFixture.h"
#include "TifffileWriter.h"
#include "ZygStackSupport.h"
#include "ZygLoader/TileFile/KuvFile.h"
#include "tests/support/LogCapture.h"

using namespace vordal::zygtest;

namespace {

namespace fs = std::filesystem;

// One stack (ID 1) of a written container and its tile-data file.
struct OpenedTileFile {
    OpenedTileFile() : set(OneStack({})) {}

    // Constructs the stack's tile-data file at path; a failed construction
    // is deleted here, a successful one belongs to the document.
    void Open(const fs::path& path, bool isOmeTiff)
    {
        try {
            errno = 0;
            auto made = std::make_unique<CKuvFile>(path.wstring(), true, set[0], isOmeTiff);
            error = errno;
            file = made.get();
            if (error == 0) {
                made.release();
            } else {
                file = nullptr;
            }
        } catch (const char*) {
            internalError = true;
        }
    }

    fs::path Path(const char* name) const { return set.dir / name; }

    StackSet set;
    CKuvFile* file = nullptr;
    int error = 0;
    bool internalError = false;
};

// Writes the OME-TIFF file and opens it as the stack's tile-data file.
std::unique_ptr<OpenedTileFile> OpenOme(const std::vector<OmeTiffDirectory>& directories,
                                        const std::optional<std::string>& description)
{
    auto opened = std::make_unique<OpenedTileFile>();
    const fs::path path = opened->Path("frame_t.tif");
    EXPECT_TRUE(WriteOmeTiff(path, directories, description));
    opened->Open(path, true);
    return opened;
}

OmeTiffDirectory Tiled(uint32_t width, uint32_t length, uint32_t tile = 256) { return {width, length, tile, 1}; }

OmePlane Plane(std::vector<std::pair<std::string, std::string>> attributes) { return {std::move(attributes)}; }

struct TileSummary {
    int32_t col;
    int32_t row;
    uint32_t c;
    uint32_t level;
    uint16_t ifd;
    bool operator==(const TileSummary& o) const
    {
        return col == o.col && row == o.row && c == o.c && level == o.level && ifd == o.ifd;
    }
};

std::ostream& operator<<(std::ostream& out, const TileSummary& t)
{
    return out << "(" << t.col << "," << t.row << " C" << t.c << " P" << t.level << " ifd" << t.ifd << ")";
}

std::vector<TileSummary> Summary(CKuvFile& file)
{
    std::vector<TileSummary> out;
    for (const CKuvTile* t : file.KuvTiles()) {
        out.push_back({t->Idx.ColIdx, t->Idx.RowIdx, t->Idx.CIdx, t->Idx.PIdx, t->TiffIFD});
    }
    return out;
}

}  // namespace

TEST(KuvFile, OpenedFileRegistersUnderTheStackIdAndPath)
{
    auto opened = OpenOme({Tiled(256, 256)}, std::nullopt);
    ASSERT_FALSE(opened->internalError);
    ASSERT_EQ(opened->error, 0);
    ASSERT_NE(opened->file, nullptr);
    CImgDoc& doc = *opened->set.opened.doc;
    EXPECT_EQ(doc.FileUnits().at(1), opened->file);
    EXPECT_EQ(doc.FileUnitFileNames().count(opened->Path("frame_t.tif").wstring()), 1u);
    EXPECT_TRUE(opened->file->IsOmeType());
    EXPECT_EQ(CKuvFile::InitExpectedFileExtensions(), std::vector<std::wstring>({L"kuv", L"tif", L"tiff"}));

    // A second file of the same stack is refused.
    const fs::path other = opened->Path("frame_t_0.tif");
    ASSERT_TRUE(WriteOmeTiff(other, {Tiled(256, 256)}, std::nullopt));
    opened->Open(other, true);
    EXPECT_TRUE(opened->internalError);
}

TEST(KuvFile, RefusedBeforeAnythingIsRead)
{
    struct Case {
        const char* name;
        const char* fileName;
        std::string bytes;
        bool isOmeTiff;
        int error;
        const wchar_t* log;
    };
    const std::vector<Case> cases = {
        {"missing file", nullptr, "", false, ENOENT, L"Error in Opening file:"},
        {"capital extension", "frame_t.KUV", "x", false, EINVAL, L"Error: Invalid File Type"},
        {"no dot", "frame_t", "x", false, EINVAL, nullptr},
        {"no TIFF", "frame_t.tif", std::string(100, 'x'), true, ENOEXEC, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenedTileFile opened;
        const fs::path path = opened.Path(c.fileName != nullptr ? c.fileName : "absent.kuv");
        if (c.fileName != nullptr) {
            vordal::test::WriteFile(path, c.bytes);
        }
        vordal::test::LogCapture log;
        opened.Open(path, c.isOmeTiff);
        EXPECT_FALSE(opened.internalError);
        EXPECT_EQ(opened.error, c.error);
        if (c.log != nullptr) {
            EXPECT_TRUE(log.Contains(c.log));
        }
        EXPECT_TRUE(opened.set.opened.doc->FileUnits().empty());
    }
}

TEST(OmeTiffTileFile, WalksTheEdgeList)
{
    const auto planes3 = [](const char* samples) {
        return OmeLevel{{Plane({{"TheC", "0"}}), Plane({{"TheC", "1"}}), Plane({{"TheC", "2"}})}, samples};
    };
    const OmeLevel twoPlanes{{Plane({{"TheC", "0"}}), Plane({{"TheC", "1"}})}, "1"};
    const OmeLevel rgbPlane{{Plane({{"TheC", "0"}})}, "3"};
    struct Case {
        const char* name;
        std::vector<OmeTiffDirectory> directories;
        std::optional<std::string> description;
        std::vector<TileSummary> tiles;
        // Each tile's next tile, as an index into the table (-1: none).
        std::vector<int> next;
    };
    const std::vector<Case> cases = {
        {"no XML, 1000 x 600",
         {Tiled(1000, 600)},
         std::nullopt,
         {{0, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {2, 0, 0, 0, 0}, {3, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {1, 1, 0, 0, 0},
          {2, 1, 0, 0, 0}, {3, 1, 0, 0, 0}, {0, 2, 0, 0, 0}, {1, 2, 0, 0, 0}, {2, 2, 0, 0, 0}, {3, 2, 0, 0, 0}},
         std::vector<int>(12, -1)},
        {"empty description is no XML", {Tiled(256, 256)}, "", {{0, 0, 0, 0, 0}}, {-1}},
        {"3 planes, step 3", {Tiled(512, 256)}, OmeXml({planes3("3")}), {{0, 0, 0, 0, 0}, {1, 0, 0, 0, 0}}, {-1, -1}},
        {"step 1 over three directories, next level at 3",
         {Tiled(512, 256), Tiled(512, 256), Tiled(512, 256), Tiled(256, 128), Tiled(256, 128), Tiled(256, 128)},
         OmeXml({planes3("1"), planes3("1")}),
         {{0, 0, 0, 0, 0}, {0, 0, 1, 0, 1}, {0, 0, 2, 0, 2}, {1, 0, 0, 0, 0}, {1, 0, 1, 0, 1}, {1, 0, 2, 0, 2},
          {0, 0, 0, 1, 3}, {0, 0, 1, 1, 4}, {0, 0, 2, 1, 5}},
         {1, 2, -1, 4, 5, -1, 7, 8, -1}},
        {"two levels of two planes",
         {Tiled(256, 256), Tiled(256, 256), Tiled(128, 128), Tiled(128, 128)},
         OmeXml({twoPlanes, twoPlanes}),
         {{0, 0, 0, 0, 0}, {0, 0, 1, 0, 1}, {0, 0, 0, 1, 2}, {0, 0, 1, 1, 3}},
         {1, -1, 3, -1}},
        // RGB as common writers store it: one plane of three samples per
        // level, so the step does not divide the plane count.
        {"three levels of one plane, step 3",
         {Tiled(512, 256), Tiled(256, 128), Tiled(128, 64)},
         OmeXml({rgbPlane, rgbPlane, rgbPlane}),
         {{0, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {0, 0, 0, 1, 1}, {0, 0, 0, 2, 2}},
         {-1, -1, -1, -1}},
        {"5 strips",
         {{40, 5, std::nullopt, 1}},
         std::nullopt,
         {{0, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 2, 0, 0, 0}, {0, 3, 0, 0, 0}, {0, 4, 0, 0, 0}},
         std::vector<int>(5, -1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto opened = OpenOme(c.directories, c.description);
        ASSERT_FALSE(opened->internalError);
        ASSERT_EQ(opened->error, 0);
        EXPECT_EQ(Summary(*opened->file), c.tiles);
        const CKuvTiles& tiles = opened->file->KuvTiles();
        ASSERT_EQ(tiles.size(), c.next.size());
        for (size_t i = 0; i < tiles.size(); ++i) {
            EXPECT_TRUE(tiles[i]->_IsOmeTiff);
            EXPECT_EQ(tiles[i]->BlockOffset, 0u);
            EXPECT_EQ(tiles[i]->BlockSize, 0u);
            EXPECT_EQ(tiles[i]->NextTileOnDisk, c.next[i] < 0 ? nullptr : tiles[c.next[i]]) << i;
        }
        if (!c.description || c.description->empty()) {
            EXPECT_EQ(opened->file->_imageTags, std::vector<xercesc::DOMElement*>({nullptr}));
        }
    }
}

TEST(OmeTiffTileFile, PlaneAttributes)
{
    const std::string xml = OmeXml({{{Plane({{"TheT", ""}, {"TheC", "2"}, {"TheL", "4x"}})}, "1"}});
    auto opened = OpenOme({Tiled(256, 256)}, xml);
    ASSERT_EQ(opened->error, 0);
    ASSERT_EQ(opened->file->KuvTiles().size(), 1u);
    // TheZ absent and TheT empty give 0; TheL reads as its leading digits.
    EXPECT_EQ(opened->file->KuvTiles()[0]->Idx.ToString(),
              "{ColIdx=0, RowIdx=0, ZIdx=0, TIdx=0, CIdx=2, LIdx=4, PIdx=0}");
    EXPECT_EQ(opened->file->_imageTags.size(), 1u);
}

TEST(OmeTiffTileFile, RefusedDescriptionsAndWalks)
{
    const OmeLevel onePlane{{Plane({})}, "1"};
    const auto withSamples = [&](std::optional<std::string> samples) {
        OmeLevel level = onePlane;
        level.samplesPerPixel = std::move(samples);
        return OmeXml({level});
    };
    const std::string bomb =
        "<?xml version=\"1.0\"?><!DOCTYPE OME [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
        "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\"><!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">"
        "<!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\"><!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\">]>"
        "<OME>&h;</OME>";
    std::vector<OmeTiffDirectory> manyLevels(101, OmeTiffDirectory{1, 1, std::nullopt, 1});
    struct Case {
        const char* name;
        std::vector<OmeTiffDirectory> directories;
        std::string description;
        bool internalError;
        int error;
    };
    const std::vector<Case> cases = {
        {"another top element", {Tiled(256, 256)}, "<Other><OME/></Other>", true, 0},
        {"unprefixed names", {Tiled(256, 256)}, OmeXml({onePlane}, ""), true, 0},
        {"SamplesPerPixel absent", {Tiled(256, 256)}, withSamples(std::nullopt), true, 0},
        {"SamplesPerPixel 0", {Tiled(256, 256)}, withSamples("0"), true, 0},
        {"SamplesPerPixel x", {Tiled(256, 256)}, withSamples("x"), true, 0},
        {"more levels than images", {Tiled(256, 256), Tiled(128, 128)}, OmeXml({onePlane}), true, 0},
        {"not well-formed", {Tiled(256, 256)}, "<OME>", false, ENOEXEC},
        {"entity expansion", {Tiled(256, 256)}, bomb, false, ENOEXEC},
        {"level 100", manyLevels, "", true, 0},
        {"levels up to 99", std::vector<OmeTiffDirectory>(100, manyLevels[0]), "", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vordal::test::LogCapture log;
        auto opened = OpenOme(c.directories, c.description);
        EXPECT_EQ(opened->internalError, c.internalError);
        EXPECT_EQ(opened->error, c.error);
    }
}

// The pyramid written by python3-tifffile gives the table of the one
// written by libtiff.
TEST(OmeTiffTileFile, SecondWriterGivesTheSameTable)
{
    if (!TifffileAvailable()) {
        GTEST_SKIP() << "python3-tifffile is not installed (scripts/setup installs it)";
    }
    const OmeLevel level{{Plane({{"TheC", "0"}}), Plane({{"TheC", "1"}})}, "1"};
    const std::string xml = OmeXml({level, level, level});
    auto fromLibtiff = OpenOme(HalvingPyramid(1000, 600, 3, 2), xml);
    ASSERT_EQ(fromLibtiff->error, 0);

    OpenedTileFile fromTifffile;
    const fs::path path = fromTifffile.Path("frame_t.tiff");
    ASSERT_TRUE(WriteTifffilePyramid(path, xml, {1000, 600, 3, 2}));
    fromTifffile.Open(path, true);
    ASSERT_FALSE(fromTifffile.internalError);
    ASSERT_EQ(fromTifffile.error, 0);
    const std::vector<TileSummary> expected = Summary(*fromLibtiff->file);
    EXPECT_EQ(expected.size(), (12u + 4u + 1u) * 2u);
    EXPECT_EQ(Summary(*fromTifffile.file), expected);
}
