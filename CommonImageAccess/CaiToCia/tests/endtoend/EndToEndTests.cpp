// The road of one read as a host takes it: copies of the built core library
// and plug-in in a folder of their own, AccessorManager.ini listing "zyg",
// and every call through the core's public C interface: over one document per
// store, and over one container whose stacks keep their pixels in every
// store. The bytes of each image are compared with what libtiff wrote and
// reads, or with the bytes a Kuv file stores; the thumbnail with the bitmap
// the container stores.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "Vordaldll/Vordal.h"
#include "CommonImageAccess/CaiToCia/tests/ZygSlides.h"
#include "CommonImageAccess/CaiToCia/tests/endtoend/Installation.h"
#include "ZygLoader/Schema/DeviceSchema.h"
#include "ZygLoader/tests/ZygDocumentFixtures.h"
#include "ZygLoader/tests/ZygRoiFixtures.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LoadedLibrary.h"

namespace fs = std::filesystem;
using namespace ciatest;

namespace {

// Looks a function up in the loaded core by its own name and takes the pointer type from the
// header's declaration. decltype does not evaluate its operand, so no link to the core library is
// needed. A Loaded object named core must be in scope, be it a local, a fixture member or the
// member of Host.
#define FN(name) core.Get<decltype(&::name)>(#name)

// What libtiff reads of a directory of a file.
class Libtiff {
public:
    Libtiff(const fs::path& file, tdir_t directory) : tif_(TIFFOpen(file.c_str(), "r"))
    {
        EXPECT_NE(tif_, nullptr) << file;
        // Directories count from 0, as do the directory numbers in the frames of a stack.
        EXPECT_TRUE(TIFFSetDirectory(tif_, directory));
    }
    ~Libtiff() { TIFFClose(tif_); }
    // Gives the tile as the file stores it, without decoding. A raw JPEG tile may therefore lack
    // the tables that its directory keeps in a tag of its own.
    std::string RawTile(ttile_t tile)
    {
        std::string out(static_cast<size_t>(TIFFGetStrileByteCount(tif_, tile)), '\0');
        TIFFReadRawTile(tif_, tile, out.data(), static_cast<tmsize_t>(out.size()));
        return out;
    }
    std::string DecodedTile(ttile_t tile)
    {
        // TIFFTileSize is the decoded size of a full tile, here 16 x 16 x 1 = 256 bytes.
        std::string out(static_cast<size_t>(TIFFTileSize(tif_)), '\0');
        TIFFReadEncodedTile(tif_, tile, out.data(), static_cast<tmsize_t>(out.size()));
        return out;
    }
    std::string DecodedStrip(tstrip_t strip)
    {
        // The size of a full strip. The directories read this way hold all their rows in strip 0,
        // so the result is the complete picture, 32 x 16 = 512 bytes.
        std::string out(static_cast<size_t>(TIFFStripSize(tif_)), '\0');
        TIFFReadEncodedStrip(tif_, strip, out.data(), static_cast<tmsize_t>(out.size()));
        return out;
    }

private:
    // Owned by this object and closed in its destructor, so an object must not be copied.
    TIFF* tif_;
};

// 8-bit grey pixels of a stand-alone JPEG stream.
std::string DecodeJpeg(const std::string& stream)
{
    jpeg_decompress_struct info{};
    jpeg_error_mgr error{};
    // Set before jpeg_create_decompress, which can already report errors through it.
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    // libjpeg reads straight from the string, so the stream has to stay alive and unchanged until
    // decoding ends.
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(stream.data()), static_cast<unsigned long>(stream.size()));
    std::string pixels;
    // No tables are supplied from elsewhere, so a stream decodes to the right pixels only if it
    // carries its own. This is what makes the function a test of a stand-alone stream.
    if (jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK && jpeg_start_decompress(&info)) {
        // The output dimensions are valid only after jpeg_start_decompress. A grey picture of 32 x
        // 16 gives 32 * 16 * 1 = 512 bytes.
        pixels.resize(static_cast<size_t>(info.output_width) * info.output_height * info.output_components);
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = reinterpret_cast<JSAMPROW>(pixels.data()) +
                           static_cast<size_t>(info.output_scanline) * info.output_width * info.output_components;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
    }
    // Needed on both paths, also when the header was not accepted. In that case pixels stays empty
    // and the caller's comparison fails.
    jpeg_destroy_decompress(&info);
    return pixels;
}

// A stored tile is handed out whole; a reader may pad it to the
// directory's tile size with zeros.
void ExpectStoredBytes(const std::string& body, const std::string& stored, const std::string& what)
{
    // A body shorter than the stored tile ends the check here. ASSERT leaves only this function,
    // so the caller goes on with its next step.
    ASSERT_GE(body.size(), stored.size()) << what;
    EXPECT_EQ(body.substr(0, stored.size()), stored) << what;
    // Searches behind the stored bytes for anything but zero. With 64 stored bytes the search
    // starts at index 64; if the body has exactly the stored length, it starts at the end and
    // finds nothing, which passes too.
    EXPECT_EQ(body.find_first_not_of('\0', stored.size()), std::string::npos) << what;
}

// With a level of 32 x 16 pixels this gives one row of two tiles: area 0 starts at x 0 and area 1
// at x 16. Tile numbers and area numbers are therefore the same.
constexpr uint32_t kTile = 16;
constexpr uint32_t kWidth = 32;  // two tiles across
constexpr uint32_t kHeight = 16;
constexpr uint32_t kKuvTile = 256;
// Bytes of one stored block, far fewer than the pixels of a 256 x 256 tile. It suffices where
// blocks are only compared byte for byte; KuvRectangle, which cuts out pixels, writes full blocks
// instead.
constexpr uint32_t kKuvBlock = 64;

OmeTiffDirectory Tiled(uint16_t compression)
{
    // Both compressions share this geometry, so a raw and a JPEG plane can be checked with the
    // same loops over two tiles.
    OmeTiffDirectory d{kWidth, kHeight, kTile};
    d.compression = compression;
    d.patterned = true;
    return d;
}

// The body of a rectangle of an image through the public interface: a size
// query, then the read.
template <typename GetImageBodyFn>
std::string Body(GetImageBodyFn getImageBody, VORDA_HANDLE h, AC_HIMAGE image, CMN_RECT rect)
{
    uint64_t size = 0;
    // A null buffer of size 0 asks for the size alone.
    EXPECT_EQ(getImageBody(h, image, &rect, nullptr, 0, &size), VORDA_RESULT_SUCCESS);
    // Filled with a byte other than zero, so that bytes the read leaves untouched cannot pass for
    // the zero padding that ExpectStoredBytes accepts.
    std::string body(size, '\x5A');
    EXPECT_EQ(getImageBody(h, image, &rect, reinterpret_cast<uint8_t*>(body.data()), size, &size),
              VORDA_RESULT_SUCCESS);
    // The read must report the size the query announced, or the buffer would hold a part that was
    // never filled.
    EXPECT_EQ(size, body.size());
    return body;
}

// The whole body (the all-zero rectangle).
template <typename GetImageBodyFn>
std::string WholeBody(GetImageBodyFn getImageBody, VORDA_HANDLE h, AC_HIMAGE image)
{
    return Body(getImageBody, h, image, CMN_RECT{});
}

// Expected bytes by (plane, area); absent: no image there.
using StoredTiles = std::map<std::pair<int, uint64_t>, std::string>;

// One slide of one stack of two Z planes and the bytes its images must give.
struct StoreOfTiles {
    const char* name;
    // Owns the folder with the files, so it must live as long as a document is open on them. It is
    // null in ZygSlide, where several stores share one slide.
    std::unique_ptr<Slide> slide;
    StoredTiles tiles;
    // The width of a single image, while levelWidth covers the two tiles side by side.
    uint32_t tileWidth;
    uint32_t levelWidth;
};

// Directories 0 and 1 of the container, uncompressed tiles.
StoreOfTiles ContainerDirectories(const Bytes& container = ShownStackContainer({ZStack(1, false, kWidth, kHeight)}))
{
    StoreOfTiles store{"container directories", std::make_unique<Slide>(container), {}, kTile, kWidth};
    // Appending keeps the bytes that Slide has written and gives the new directories the numbers 0
    // and 1, which the frames of the stack refer to.
    EXPECT_TRUE(AppendTiffDirectories(store.slide->file, {Tiled(COMPRESSION_NONE), Tiled(COMPRESSION_NONE)}));
    for (int plane = 0; plane < 2; ++plane) {
        // Opened per plane and closed at the end of each round, so no libtiff handle is left on
        // the file when the document is opened.
        Libtiff container(store.slide->file, static_cast<tdir_t>(plane));
        for (uint64_t area = 0; area < 2; ++area) {
            // The expected bytes are read back from the finished file, so they hold whatever
            // compression the directory uses.
            store.tiles[{plane, area}] = container.RawTile(static_cast<ttile_t>(area));
        }
    }
    return store;
}

// An OME-TIFF file of a raw and a JPEG plane.
StoreOfTiles OmeTiff()
{
    // The true makes the first frame of the stack refer to its tile file, so the container needs
    // no directories of its own here.
    StoreOfTiles store{"OME-TIFF", std::make_unique<Slide>(ShownStackContainer({ZStack(1, true, kWidth, kHeight)})), {},
                kTile, kWidth};
    const fs::path ome = store.slide->StackFolder(1) / "frame_t.tif";
    // One level of two planes, one directory each.
    const OmeLevel level{{OmePlane{{{"TheZ", "0"}}}, OmePlane{{{"TheZ", "1"}}}}, "1"};
    EXPECT_TRUE(WriteOmeTiff(ome, {Tiled(COMPRESSION_NONE), Tiled(COMPRESSION_JPEG)}, OmeXml({level})));
    for (int plane = 0; plane < 2; ++plane) {
        Libtiff omeFile(ome, static_cast<tdir_t>(plane));
        for (uint64_t area = 0; area < 2; ++area) {
            // For plane 1 these are compressed JPEG bytes. ReadTiled compares them undecoded, so a
            // tile must come out as it is stored.
            store.tiles[{plane, area}] = omeFile.RawTile(static_cast<ttile_t>(area));
        }
    }
    return store;
}

// A Kuv file of 2 x 1 tiles whose plane 1 lacks tile (1, 0).
StoreOfTiles Kuv()
{
    StoreOfTiles store{"Kuv", std::make_unique<Slide>(ShownStackContainer({ZStack(1, true, 2 * kKuvTile, kKuvTile)})),
                {}, kKuvTile, 2 * kKuvTile};
    // The entries are column, row, Z and level: two tiles at Z 0 and one at Z 1. There is no entry
    // for column 1 at Z 1.
    vordal::test::WriteFile(store.slide->StackFolder(1) / "frame_t_0.kuv",
                            KuvFileOf({{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}}, kKuvBlock));
    // The pattern number is the position of the entry in the file and not that of the tile: entry
    // 2 is plane 1, area 0. The key (1, 1) stays out of the map, so ReadTiled expects a null image
    // there and three images in all.
    store.tiles[{0, 0}] = TilePattern(0, kKuvBlock);
    store.tiles[{0, 1}] = TilePattern(1, kKuvBlock);
    store.tiles[{1, 0}] = TilePattern(2, kKuvBlock);
    return store;
}


// The public interface of the loaded core and one opened document.
class Host {
public:
    // Picks the accessor by the path, connects it and then opens the document. The handles are
    // used by the other methods without a further check.
    Host(const vordal::test::Loaded& core, const std::wstring& path) : core(core)
    {
        EXPECT_EQ(FN(GetAccessor)(path.c_str(), &h), VORDA_RESULT_SUCCESS);
        EXPECT_EQ(FN(Connect)(h), VORDA_RESULT_SUCCESS);
        EXPECT_EQ(FN(Open)(h, path.c_str(), AC_OM_READ, &file), VORDA_RESULT_SUCCESS);
    }
    // Undoes the constructor in reverse order. It calls into the core, so a Host must be gone
    // before Terminate; the tests enclose it in a block, a loop body or a fixture reset for this
    // reason.
    ~Host()
    {
        EXPECT_EQ(FN(Close)(h, file), VORDA_RESULT_SUCCESS);
        EXPECT_EQ(FN(Disconnect)(h), VORDA_RESULT_SUCCESS);
        EXPECT_EQ(FN(ReleaseAccessor)(&h), VORDA_RESULT_SUCCESS);
    }
    // A copy would close the same document and release the same accessor a second time.
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    int32_t Groups()
    {
        int32_t groups = 0;
        EXPECT_EQ(FN(GetNumOfGroups)(h, file, &groups), VORDA_RESULT_SUCCESS);
        return groups;
    }

    // Level 0 of the group: its width and every image of channel 0 at Z 0
    // and 1 in each of its two areas.
    void ReadTiled(int groupId, const StoreOfTiles& store)
    {
        SCOPED_TRACE(store.name);
        AC_HGROUP group = nullptr;
        ASSERT_EQ(FN(GetGroup)(h, file, groupId, &group), VORDA_RESULT_SUCCESS);
        int levels = 0;
        EXPECT_EQ(FN(GetNumOfLevels)(h, group, &levels), VORDA_RESULT_SUCCESS);
        // Only a lower bound: the stores say nothing of further levels, and the checks below stay
        // on level 0.
        EXPECT_GE(levels, 1);
        CMN_RECT levelRect{};
        EXPECT_EQ(FN(GetLevelImageSize)(h, group, 0, &levelRect), VORDA_RESULT_SUCCESS);
        EXPECT_EQ(levelRect.width, store.levelWidth);
        int32_t areas = 0;
        EXPECT_EQ(FN(GetNumOfArea)(h, group, 0, &areas), VORDA_RESULT_SUCCESS);
        // The loop asks for areas 0 and 1, so another count has to stop the test here.
        ASSERT_EQ(areas, 2);
        size_t images = 0;
        for (uint64_t a = 0; a < 2; ++a) {
            AC_HAREA area = nullptr;
            ASSERT_EQ(FN(GetArea)(h, group, 0, a, &area), VORDA_RESULT_SUCCESS);
            // The stacks store no display table for their grayscale channel.
            int entries = -1;
            EXPECT_EQ(FN(GetLUT)(h, area, L"0", nullptr, nullptr, nullptr, 0, &entries), VORDA_RESULT_NO_LUT);
            for (int plane = 0; plane < 2; ++plane) {
                const std::string what = "plane " + std::to_string(plane) + " area " + std::to_string(a);
                AC_AXIS_INFO z{};
                z.nType = AC_AT_Z;
                z.nNumber = plane;
                // Starts as a pointer that is not null and not an image. The null expected for a
                // missing tile must then have been written by GetImage; with a null start, a call
                // that leaves the pointer alone would pass as well.
                AC_HIMAGE image = &z;
                // A missing tile is no error: the call succeeds and tells the absence by a null
                // image.
                ASSERT_EQ(FN(GetImage)(h, area, L"0", &z, 1, &image), VORDA_RESULT_SUCCESS) << what;
                const auto stored = store.tiles.find({plane, a});
                if (stored == store.tiles.end()) {
                    EXPECT_EQ(image, nullptr) << what;
                    continue;
                }
                ASSERT_NE(image, nullptr) << what;
                CMN_RECT rect{};
                EXPECT_EQ(FN(GetImageSize)(h, image, &rect), VORDA_RESULT_SUCCESS);
                EXPECT_EQ(rect.width, store.tileWidth) << what;
                // Released in the reverse order of getting them: the image after its body is read,
                // the area after its planes, the group last.
                ExpectStoredBytes(WholeBody(FN(GetImageBody), h, image), stored->second, what);
                EXPECT_EQ(FN(ReleaseImage)(h, image), VORDA_RESULT_SUCCESS);
                ++images;
            }
            EXPECT_EQ(FN(ReleaseArea)(h, area), VORDA_RESULT_SUCCESS);
        }
        // Counts the images found against the tiles listed: 2 planes x 2 areas = 4 for the TIFF
        // stores, 3 for the Kuv store.
        EXPECT_EQ(images, store.tiles.size());
        EXPECT_EQ(FN(ReleaseGroup)(h, group), VORDA_RESULT_SUCCESS);
    }

    // The whole body of the group's only image.
    std::string OnlyImage(int groupId)
    {
        AC_HGROUP group = nullptr;
        EXPECT_EQ(FN(GetGroup)(h, file, groupId, &group), VORDA_RESULT_SUCCESS);
        AC_HAREA area = nullptr;
        EXPECT_EQ(FN(GetArea)(h, group, 0, 0, &area), VORDA_RESULT_SUCCESS);
        AC_HIMAGE image = nullptr;
        // No axis position is passed, because the stack behind this group has a single frame and
        // no Z dimension.
        EXPECT_EQ(FN(GetImage)(h, area, L"0", nullptr, 0, &image), VORDA_RESULT_SUCCESS);
        // The empty string cannot equal the expected pixels, so a missing image shows up in the
        // caller's comparison too.
        if (image == nullptr) {
            return {};
        }
        std::string body = WholeBody(FN(GetImageBody), h, image);
        EXPECT_EQ(FN(ReleaseImage)(h, image), VORDA_RESULT_SUCCESS);
        return body;
    }

    // Only a reference, so the loaded library must outlive the Host. The name matters, as the FN
    // macro looks for core.
    const vordal::test::Loaded& core;
    VORDA_HANDLE h = nullptr;
    AC_HFILE file = nullptr;
};

// A stored 8-bit bitmap: information header, 256 palette entries, pixels.
constexpr uint32_t kStoredBitmapBytes = 3126;
constexpr uint32_t kBmpFileHeaderBytes = 14;
// 14 + 40 + 256 * 4 = 1078: the pixels follow the file header, the information header and a
// palette of four-byte entries.
constexpr uint32_t kBmpPixelOffset = kBmpFileHeaderBytes + 40 + 256 * 4;

// One directory whose rows are one strip.
OmeTiffDirectory OneStrip(uint32_t width, uint32_t height, uint16_t compression)
{
    // No tile size is given, and the rows per strip equal the height, so the directory has exactly
    // one strip.
    OmeTiffDirectory d{width, height, std::nullopt, height};
    d.compression = compression;
    d.patterned = true;
    return d;
}

// Copies the bytes because offsets such as 2 are not aligned for a uint32_t. The value is taken in
// the byte order of the machine, which fits the little-endian fields of a BMP file on a
// little-endian host.
uint32_t U32At(const std::string& bytes, size_t at)
{
    uint32_t v = 0;
    std::memcpy(&v, bytes.data() + at, sizeof(v));
    return v;
}

// The stack IDs also select the companion folders. Group numbers start at 0, so stack 1 is group 0
// and stack 4 is group 3.
constexpr uint32_t kContainerStack = 1;
constexpr uint32_t kOmeStack = 2;
constexpr uint32_t kKuvStack = 3;
constexpr uint32_t kStripStack = 4;
// Follows the two directories of stack 1, so the strip has to be the third directory appended to
// the file.
constexpr uint32_t kStripDirectory = 2;

// One container of stacks in every store, each placed by its origin: stack 1
// keeps its planes in directories 0 and 1 (uncompressed tiles), stack 2 in an
// OME-TIFF tile file (a raw and a JPEG plane), stack 3 in a Kuv file of 2 x 1
// tiles whose plane 1 lacks tile (1, 0), and stack 4 is one single-strip JPEG
// directory (2). Groups follow the stack IDs. The document's thumbnail is a
// bitmap stored in its properties.
struct ZygSlide {
    ZygSlide()
        : slide(DocumentContainer(
              {ZStack(kContainerStack, false, kWidth, kHeight, 2, PlacedStack()),
               ZStack(kOmeStack, true, kWidth, kHeight, 2, PlacedStack()),
               ZStack(kKuvStack, true, 2 * kKuvTile, kKuvTile, 2, PlacedStack()),
               Stack(kStripStack, {Frame(FrameStore::TiffDirectory, kStripDirectory,
                                         {PixelFrameProps({Boundary({0, 0, kWidth, kHeight})})}),
                                   Props(PlacedStack())})},
              {DocPropSet({ThumbnailOf(StoredBitmap(kStoredBitmapBytes))})}))
    {
        // The order fixes the directory numbers: the two tiled planes become 0 and 1, the strip
        // becomes 2. Swapping them would make the frames of stacks 1 and 4 refer to the wrong
        // pixels.
        EXPECT_TRUE(AppendTiffDirectories(
            slide.file, {Tiled(COMPRESSION_NONE), Tiled(COMPRESSION_NONE), OneStrip(kWidth, kHeight, COMPRESSION_JPEG)}));
        // The groups lie in this slide: their stores carry none of their own.
        StoreOfTiles container{"container directories", nullptr, {}, kTile, kWidth};
        for (int plane = 0; plane < 2; ++plane) {
            Libtiff directory(slide.file, static_cast<tdir_t>(plane));
            for (uint64_t area = 0; area < 2; ++area) {
                container.tiles[{plane, area}] = directory.RawTile(static_cast<ttile_t>(area));
            }
        }

        // Written to the folder of stack 2, next to the container. The directories of this file
        // count from 0 again, independently of those in the container.
        const fs::path ome = slide.StackFolder(kOmeStack) / "frame_t.tif";
        const OmeLevel level{{OmePlane{{{"TheZ", "0"}}}, OmePlane{{{"TheZ", "1"}}}}, "1"};
        EXPECT_TRUE(WriteOmeTiff(ome, {Tiled(COMPRESSION_NONE), Tiled(COMPRESSION_JPEG)}, OmeXml({level})));
        StoreOfTiles omeTiff{"OME-TIFF", nullptr, {}, kTile, kWidth};
        for (int plane = 0; plane < 2; ++plane) {
            Libtiff directory(ome, static_cast<tdir_t>(plane));
            for (uint64_t area = 0; area < 2; ++area) {
                omeTiff.tiles[{plane, area}] = directory.RawTile(static_cast<ttile_t>(area));
            }
        }

        // The folder of stack 3 holds the same three tiles as the separate Kuv store, so here too
        // the tile at plane 1, area 1 is left out of the expectations.
        vordal::test::WriteFile(slide.StackFolder(kKuvStack) / "frame_t_0.kuv",
                                KuvFileOf({{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}}, kKuvBlock));
        StoreOfTiles kuv{"Kuv", nullptr, {}, kKuvTile, 2 * kKuvTile};
        kuv.tiles[{0, 0}] = TilePattern(0, kKuvBlock);
        kuv.tiles[{0, 1}] = TilePattern(1, kKuvBlock);
        kuv.tiles[{1, 0}] = TilePattern(2, kKuvBlock);

        // Pushed in the order of the stack IDs, because the index in this vector serves as the
        // group number. The stores are moved, since their unique_ptr member rules out copies.
        tiled.push_back(std::move(container));
        tiled.push_back(std::move(omeTiff));
        tiled.push_back(std::move(kuv));
        // The temporary reader closes the file at the end of the statement.
        stripPixels = Libtiff(slide.file, kStripDirectory).DecodedStrip(0);
    }

    Slide slide;
    std::vector<StoreOfTiles> tiled;  // groups 0, 1, 2
    std::string stripPixels;          // group 3
    // Built by a second call with the same size as the bitmap in the container, so StoredBitmap
    // has to give the same bytes for the same size.
    const std::string storedBitmap = StoredBitmap(kStoredBitmapBytes);
};

// The container, the installed core initialised, and the container opened.
class ZygOneContainer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without a loaded library the macro has nothing to look names up in, so the set-up stops
        // here.
        ASSERT_TRUE(core.ok()) << dlerror();
        ASSERT_EQ(FN(Initialize)(), VORDA_RESULT_SUCCESS);
        host = std::make_unique<Host>(core, fixture.slide.Path());
    }
    void TearDown() override
    {
        // The destructor of Host closes the document through the core, which must still be
        // initialised at that point.
        host.reset();
        EXPECT_EQ(FN(Terminate)(), VORDA_RESULT_SUCCESS);
    }

    const ZygSlide fixture;
    // Declared before core, whose initialiser needs the path of the installed copy. Members are
    // destroyed in reverse, so the folder also outlasts the library object.
    Installation installed;
    const vordal::test::Loaded core{installed.lib / "libVordaldll.so", RTLD_NOW | RTLD_LOCAL};
    std::unique_ptr<Host> host;
};

}  // namespace

TEST(ZygEndToEnd, TheRoadOfOneReadInEachStore)
{
    Installation installed;
    // RTLD_LOCAL keeps the names of this copy out of the global scope, so that libraries loaded by
    // later tests do not bind to it.
    const vordal::test::Loaded core(installed.lib / "libVordaldll.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(core.ok()) << dlerror();
    ASSERT_EQ(FN(Initialize)(), VORDA_RESULT_SUCCESS);
    // All files are written and all expected bytes read back before the first document is opened.
    StoreOfTiles stores[] = {ContainerDirectories(), OmeTiff(), Kuv()};
    for (StoreOfTiles& store : stores) {
        // One Host per round: each document is closed before the next is opened, and the last one
        // before Terminate, all within a single Initialize.
        Host host(core, store.slide->Path());
        ASSERT_EQ(host.Groups(), 1);
        host.ReadTiled(0, store);
    }
    EXPECT_EQ(FN(Terminate)(), VORDA_RESULT_SUCCESS);
}

TEST_F(ZygOneContainer, TheRoadOfEveryRead)
{
    ASSERT_EQ(host->Groups(), 4);
    // Groups 0 to 2 are the tiled stores, and the index doubles as the group number. Group 3, the
    // strip, has one image and no second area, so it is read separately below.
    for (size_t g = 0; g < fixture.tiled.size(); ++g) {
        host->ReadTiled(static_cast<int>(g), fixture.tiled[g]);
    }
    // A single-strip JPEG directory: a whole stream that libjpeg decodes to
    // libtiff's pixels.
    EXPECT_EQ(DecodeJpeg(host->OnlyImage(3)), fixture.stripPixels);
}

TEST_F(ZygOneContainer, TheThumbnailIsTheStoredBitmapAsABmpFile)
{
    // 14 + 3126 = 3140 bytes.
    constexpr uint32_t kBmpBytes = kBmpFileHeaderBytes + kStoredBitmapBytes;
    uint32_t size = 0;
    EXPECT_EQ(FN(GetThumbnailData)(host->h, host->file, nullptr, 0, &size), VORDA_RESULT_SUCCESS);
    ASSERT_EQ(size, kBmpBytes);

    // One byte short: refused, nothing written.
    std::string bmp(size, '\x5A');
    auto* const buffer = reinterpret_cast<uint8_t*>(bmp.data());
    // Passes 3139 as the buffer size. The call also gets the address of size and may change it,
    // which is why size is set again before the complete read.
    EXPECT_EQ(FN(GetThumbnailData)(host->h, host->file, buffer, size - 1, &size), VORDA_RESULT_INVALID_PARAM);
    // The fill byte must still stand at every position, so a partly written buffer is noticed as
    // well.
    EXPECT_EQ(bmp, std::string(kBmpBytes, '\x5A'));

    // Whole: the file header ("BM", file size, reserved, pixel offset), then
    // the stored bitmap.
    size = kBmpBytes;
    EXPECT_EQ(FN(GetThumbnailData)(host->h, host->file, buffer, size, &size), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(size, kBmpBytes);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    // The fields follow the two letters without a gap: file size at 2, four reserved bytes at 6,
    // pixel offset at 10. The last one must be 1078, counted from the start of the file and not
    // from the stored bitmap.
    EXPECT_EQ(U32At(bmp, 2), kBmpBytes);
    EXPECT_EQ(U32At(bmp, 6), 0u);
    EXPECT_EQ(U32At(bmp, 10), kBmpPixelOffset);
    // From byte 14 on the file is the stored bitmap, unchanged.
    EXPECT_EQ(bmp.substr(kBmpFileHeaderBytes), fixture.storedBitmap);
}

TEST(ZygEndToEnd, ASingleStripJpegDirectoryIsAWholeStream)
{
    OmeTiffDirectory strip{kWidth, kHeight, std::nullopt, kHeight};
    strip.compression = COMPRESSION_JPEG;
    strip.patterned = true;
    Slide slide(ShownStackContainer({Stack(1, {Frame(FrameStore::TiffDirectory, 0,
                                                {PixelFrameProps({Boundary({0, 0, kWidth, kHeight})})}),
                                          Props({})})}));
    ASSERT_TRUE(AppendTiffDirectories(slide.file, {strip}));
    // The expected pixels come from libtiff, which reads the strip together with its directory,
    // before the core is loaded.
    const std::string pixels = Libtiff(slide.file, 0).DecodedStrip(0);

    Installation installed;
    const vordal::test::Loaded core(installed.lib / "libVordaldll.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(core.ok()) << dlerror();
    ASSERT_EQ(FN(Initialize)(), VORDA_RESULT_SUCCESS);
    VORDA_HANDLE h = nullptr;
    // Drives the interface by hand and opens the document straight after getting the accessor,
    // where Host calls Connect in between.
    ASSERT_EQ(FN(GetAccessor)(slide.Path().c_str(), &h), VORDA_RESULT_SUCCESS);
    AC_HFILE file = nullptr;
    ASSERT_EQ(FN(Open)(h, slide.Path().c_str(), AC_OM_READ, &file), VORDA_RESULT_SUCCESS);
    AC_HGROUP group = nullptr;
    ASSERT_EQ(FN(GetGroup)(h, file, 0, &group), VORDA_RESULT_SUCCESS);
    AC_HAREA area = nullptr;
    ASSERT_EQ(FN(GetArea)(h, group, 0, 0, &area), VORDA_RESULT_SUCCESS);
    AC_HIMAGE image = nullptr;
    ASSERT_EQ(FN(GetImage)(h, area, L"0", nullptr, 0, &image), VORDA_RESULT_SUCCESS);
    ASSERT_NE(image, nullptr);
    const std::string stream = WholeBody(FN(GetImageBody), h, image);
    // Compares pixels instead of bytes, because the body has to be a complete stream while the
    // stored strip may keep its tables in the directory.
    EXPECT_EQ(DecodeJpeg(stream), pixels);
    EXPECT_EQ(FN(Close)(h, file), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(FN(ReleaseAccessor)(&h), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(FN(Terminate)(), VORDA_RESULT_SUCCESS);
}

namespace {

// A whole property set through the public interface: key count, keys, then
// for each key its value count and values.
template <typename KeysFn, typename ValuesFn>
std::map<std::wstring, std::vector<AC_VALUE>> ReadSet(KeysFn getKeys, ValuesFn getValues, VORDA_HANDLE h,
                                                      AC_HPROPERTY set)
{
    std::map<std::wstring, std::vector<AC_VALUE>> values;
    int numOfKeys = 0;
    // Two calls, first for the count and then for the keys. The vector is sized from the first
    // answer.
    EXPECT_EQ(getKeys(h, set, nullptr, 0, &numOfKeys), VORDA_RESULT_SUCCESS);
    std::vector<const wchar_t*> keys(static_cast<size_t>(numOfKeys));
    EXPECT_EQ(getKeys(h, set, keys.data(), numOfKeys, &numOfKeys), VORDA_RESULT_SUCCESS);
    for (const wchar_t* key : keys) {
        int count = 0;
        EXPECT_EQ(getValues(h, set, key, nullptr, 0, &count), VORDA_RESULT_SUCCESS);
        // The copied values are plain structures: a text or buffer value is still a pointer to
        // memory outside the map. Callers therefore have to read such values before they release
        // the set.
        std::vector<AC_VALUE>& list = values[key];
        list.resize(static_cast<size_t>(count));
        EXPECT_EQ(getValues(h, set, key, list.data(), count, &count), VORDA_RESULT_SUCCESS);
    }
    return values;
}

// One "key" parameter as a host passes it.
struct OneParam {
    OneParam(const wchar_t* key, std::wstring value) : text(std::move(value))
    {
        // Stored as a pointer, so the key text must outlive this object; the callers pass
        // literals.
        element.pszKey = key;
        // Points into the object's own text, just as param points to its element. A copied or
        // moved object would still refer to the old one, so it must stay where it was built.
        element.pValue = text.data();
        param.nSize = 1;
        param.pElements = &element;
    }
    std::wstring text;
    AC_PARAM_ELEMENT element;
    VORDA_PARAM param;
};

// The JPEG tables libtiff reads from a directory of a file.
std::string LibtiffJpegTables(const fs::path& file, tdir_t directory)
{
    TIFF* tif = TIFFOpen(file.c_str(), "r");
    EXPECT_NE(tif, nullptr);
    std::string tables;
    uint32_t count = 0;
    void* data = nullptr;
    // The checks run from left to right: the directory is selected only in an open file, and the
    // tag is read only from the selected directory. A directory without the tag gives an empty
    // string.
    if (tif != nullptr && TIFFSetDirectory(tif, directory) && TIFFGetField(tif, TIFFTAG_JPEGTABLES, &count, &data)) {
        // The buffer belongs to libtiff, so it is copied before the file is closed. The count is
        // passed along because the tables contain zero bytes.
        tables.assign(static_cast<const char*>(data), count);
    }
    TIFFClose(tif);
    return tables;
}

}  // namespace

// Property sets of a JPEG-compressed OME-TIFF stack, its level, its area,
// its document and one of its images, then that image's bytes.
TEST(ZygEndToEnd, PropertySetsOfAJpegStack)
{
    // Display limits of 0 to 255: eight significant bits.
    std::vector<ZygField> props = PlacedStack();
    props.push_back(Doubles(2003, {0, 255}));
    // Placed at the origin with a pixel size of 1, so stored coordinates and pixels differ only by
    // the half pixel mentioned below.
    ZygField stack = ZStack(1, true, kWidth, kHeight, 2, props);
    // Two regions, IDs 0 and 1; a region holds the stored points less half a
    // pixel.
    using vordal::zygtest::RoiClass;
    using vordal::zygtest::RoiName;
    using vordal::zygtest::RoiObject;
    using vordal::zygtest::RoiPointsOf;
    stack.volume->children.push_back(vordal::zygtest::XmlRoiBlob(
        {RoiObject({RoiName(u"cells"), RoiClass(u"kq.polygon.meas"),
                    RoiPointsOf({{16.5, 2.5}, {20.5, 10.5}, {30.5, 4.5}})}),
         RoiObject({RoiName(u"spot"), RoiClass(u"kq.dot.meas"), RoiPointsOf({{3.5, 4.5}})})}));
    Slide slide(DocumentContainer(
        {stack},
        {DocPropSet({Text(34, u"Scanner"), Text(35, u"2.1"), Int32(21, 1234), Text(15, u"Ann")})}));
    const fs::path ome = slide.StackFolder(1) / "frame_t.tif";
    const OmeLevel level{{OmePlane{{{"TheZ", "0"}}}, OmePlane{{{"TheZ", "1"}}}}, "1"};
    ASSERT_TRUE(WriteOmeTiff(ome, {Tiled(COMPRESSION_JPEG), Tiled(COMPRESSION_JPEG)}, OmeXml({level})));
    const std::string tables = LibtiffJpegTables(ome, 1);
    // The start and end markers of a JPEG stream take two bytes each, so only more than four bytes
    // can hold a table.
    ASSERT_GT(tables.size(), 4u);
    // Tables of the same quality: every directory holds the same.
    ASSERT_EQ(LibtiffJpegTables(ome, 0), tables);
    // Tile 1 of directory 1, to match the area and the Z position requested further down.
    const std::string stored = Libtiff(ome, 1).RawTile(1);

    Installation installed;
    const vordal::test::Loaded core(installed.lib / "libVordaldll.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(core.ok()) << dlerror();
    ASSERT_EQ(FN(Initialize)(), VORDA_RESULT_SUCCESS);
    {
        // The enclosing block destroys the Host before Terminate is called.
        Host host(core, slide.Path());
        const VORDA_HANDLE h = host.h;
        AC_HGROUP group = nullptr;
        ASSERT_EQ(FN(GetGroup)(h, host.file, 0, &group), VORDA_RESULT_SUCCESS);
        AC_HAREA area = nullptr;
        // Area 1 begins at x 16, so a missing shift into area coordinates would show in the region
        // points. Area 0 begins at 0 and would hide it.
        ASSERT_EQ(FN(GetArea)(h, group, 0, 1, &area), VORDA_RESULT_SUCCESS);
        // Requests a set of the area and reads all of it. After a failed request the map is empty,
        // so the lookups below meet empty lists instead of a null handle.
        auto set = [&](const wchar_t* name, const VORDA_PARAM* param) {
            AC_HPROPERTY handle = nullptr;
            EXPECT_EQ(FN(GetAreaProperty)(h, area, name, param, &handle), VORDA_RESULT_SUCCESS)
                << std::string(name, name + std::wcslen(name));
            return handle == nullptr ? std::map<std::wstring, std::vector<AC_VALUE>>{}
                                     : ReadSet(FN(GetPropertyKeyList), FN(GetPropertyValue), h, handle);
        };
        // These three readers accept exactly one value of the right type. Otherwise they return a
        // marker that no equality check below expects: "?" for texts and -1 for numbers.
        auto text = [](const std::vector<AC_VALUE>& values) {
            return values.size() == 1 && values[0].nType == AC_VT_STRING ? std::wstring(values[0].value.pszString)
                                                                         : std::wstring(L"?");
        };
        auto number = [](const std::vector<AC_VALUE>& values) {
            return values.size() == 1 && values[0].nType == AC_VT_DOUBLE ? values[0].value.dDouble : -1.0;
        };
        auto integer = [](const std::vector<AC_VALUE>& values) {
            return values.size() == 1 && values[0].nType == AC_VT_INTEGER ? values[0].value.nInteger : -1;
        };

        // Kept in a named variable, because the request receives a pointer into it.
        const OneParam channel(L"channelId", L"0");
        auto channelInfo = set(L"ChannelInfo", &channel.param);
        // Checked before the lookups, since operator[] on a map adds a key that is missing. The
        // six keys are the ones read below.
        EXPECT_EQ(channelInfo.size(), 6u);
        EXPECT_EQ(integer(channelInfo[L"depth"]), 1);
        EXPECT_EQ(integer(channelInfo[L"bitCount"]), 8);
        EXPECT_EQ(text(channelInfo[L"format"]), L"JPEG");
        EXPECT_EQ(text(channelInfo[L"compression"]), L"NONE");
        EXPECT_EQ(text(channelInfo[L"colorSpace"]), L"GRAYSCALE");
        // The text itself is left open; only a single value of type text is required.
        EXPECT_NE(text(channelInfo[L"name"]), L"?");

        const OneParam axis(L"axisName", L"ZSTACK");
        auto axisInfo = set(L"AxisInfo", &axis.param);
        EXPECT_EQ(number(axisInfo[L"start"]), 0);
        // The last position: start 0 plus one step of 1 for the second of two planes.
        EXPECT_EQ(number(axisInfo[L"end"]), 1);
        EXPECT_EQ(number(axisInfo[L"step"]), 1);
        EXPECT_EQ(integer(axisInfo[L"maxSize"]), 2);
        EXPECT_EQ(text(axisInfo[L"units"]), L"10^-6m^1");

        auto pixelLength = set(L"PixelLength", nullptr);
        EXPECT_EQ(number(pixelLength[L"xLength"]), 1);
        EXPECT_EQ(number(pixelLength[L"yLength"]), 1);

        auto systemInfo = set(L"SystemInfo", nullptr);
        EXPECT_EQ(text(systemInfo[L"name"]), L"Scanner");
        // Joined from two stored properties, the text "2.1" and the number 1234.
        EXPECT_EQ(text(systemInfo[L"version"]), L"2.1 (Build 1234)");
        // The document stores no device name. The key must still be there with an empty text,
        // since a missing key would read as "?".
        EXPECT_EQ(text(systemInfo[L"deviceName"]), L"");
        EXPECT_EQ(text(systemInfo[L"userName"]), L"Ann");

        auto regions = set(L"AnalysisROIList", nullptr);
        // Stops the test unless there are two entries, as both are indexed next.
        ASSERT_EQ(regions[L"id"].size(), 2u);
        EXPECT_EQ(std::wstring(regions[L"id"][0].value.pszString), L"0");
        EXPECT_EQ(std::wstring(regions[L"id"][1].value.pszString), L"1");
        // In pixels of the area, which starts at x 16.
        const struct {
            const wchar_t* id;
            const wchar_t* name;
            const wchar_t* type;
            const wchar_t* shape;
            // Traced for the first point of "cells": stored as (16.5, 2.5), less half a pixel (16,
            // 2), less the area's x of 16 gives (0, 2). The dot at (3.5, 4.5) becomes (-13, 4): it
            // lies left of this area, yet is listed with a negative x.
            std::vector<std::pair<int, int>> points;
        } regionCases[] = {
            {L"0", L"cells", L"CLIP", L"POLYGON", {{0, 2}, {4, 10}, {14, 4}}},
            {L"1", L"spot", L"POINT", L"POINT", {{-13, 4}}},
        };
        for (const auto& r : regionCases) {
            const OneParam roi(L"roiId", r.id);
            auto info = set(L"AnalysisROIInfo", &roi.param);
            EXPECT_EQ(text(info[L"name"]), r.name);
            EXPECT_EQ(text(info[L"type"]), r.type);
            EXPECT_EQ(text(info[L"shape"]), r.shape);
            EXPECT_EQ(number(info[L"rotation"]), 0);
            std::vector<std::pair<int, int>> points;
            // The vertices are collected in the order the set gives them, so the comparison checks
            // their order as well.
            for (const AC_VALUE& point : info[L"data"]) {
                EXPECT_EQ(point.nType, AC_VT_POINT);
                points.emplace_back(point.value.point.x, point.value.point.y);
            }
            EXPECT_EQ(points, r.points);
        }

        auto imageSize = set(L"ImageSize", nullptr);
        ASSERT_EQ(imageSize[L"size"].size(), 1u);
        // The size of one image, hence the tile width of 16 and not the 32 of the level.
        EXPECT_EQ(imageSize[L"size"][0].value.point.x, static_cast<int>(kTile));

        AC_AXIS_INFO z{};
        z.nType = AC_AT_Z;
        // Plane 1 in area 1 is the tile whose raw bytes and tables were read with libtiff above.
        z.nNumber = 1;
        AC_HIMAGE image = nullptr;
        ASSERT_EQ(FN(GetImage)(h, area, L"0", &z, 1, &image), VORDA_RESULT_SUCCESS);
        ASSERT_NE(image, nullptr);
        AC_HPROPERTY jpegTables = nullptr;
        ASSERT_EQ(FN(GetFrameProperty)(h, image, L"JpegTables", nullptr, &jpegTables), VORDA_RESULT_SUCCESS);
        auto frameSet = ReadSet(FN(GetPropertyKeyList), FN(GetPropertyValue), h, jpegTables);
        // Must hold before the buffer is read, since the length of the comparison below comes from
        // the expected tables and the buffer has no terminator to stop at.
        ASSERT_EQ(integer(frameSet[L"bufSize"]), static_cast<int>(tables.size()));
        ASSERT_EQ(frameSet[L"bufPtr"].size(), 1u);
        // Bytes, NULs included, behind a text-typed pointer.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(frameSet[L"bufPtr"][0].value.pszString), tables.size()),
                  tables);
        // The body begins with the stored tile itself. The tables are not put in front of it, so a
        // host takes them from the JpegTables set.
        ExpectStoredBytes(WholeBody(FN(GetImageBody), h, image), stored, "plane 1 area 1");
        // Released only after its buffer has been compared, because the map holds just the pointer
        // to it.
        EXPECT_EQ(FN(ReleaseProperty)(h, jpegTables), VORDA_RESULT_SUCCESS);
        EXPECT_EQ(FN(ReleaseImage)(h, image), VORDA_RESULT_SUCCESS);
        EXPECT_EQ(FN(ReleaseArea)(h, area), VORDA_RESULT_SUCCESS);
        EXPECT_EQ(FN(ReleaseGroup)(h, group), VORDA_RESULT_SUCCESS);
    }
    EXPECT_EQ(FN(Terminate)(), VORDA_RESULT_SUCCESS);
}

namespace {

// Rows y .. y + height - 1, columns x .. x + width - 1 of pixels laid out row
// after row, width w, bpp bytes each.
std::string RowsOf(const std::string& pixels, uint32_t w, uint32_t bpp, const CMN_RECT& r)
{
    // For w 256, bpp 2 and a rectangle at x 10, y 20 of 4 x 3 pixels, the first row starts at byte
    // (20 * 256 + 10) * 2 = 10260 and gives 8 bytes. The next rows start 512 bytes further each,
    // which makes 24 bytes in all. The rectangle must lie within the width, or a row would run on
    // into the next one.
    std::string rows;
    for (uint64_t y = r.y; y < r.y + r.height; ++y) {
        rows += pixels.substr((y * w + r.x) * bpp, r.width * bpp);
    }
    return rows;
}

struct RectangleCase {
    const char* name;
    // Keeps the files alive until the rectangle has been read.
    std::unique_ptr<Slide> slide;
    CMN_RECT rect;
    std::string expected;
};

// A raw 256 x 256 tile of 2-byte pixels per Z plane in a Kuv file.
RectangleCase KuvRectangle()
{
    constexpr uint32_t kSide = 256;
    // 256 * 256 * 2 = 131072 bytes, the complete raw tile, since the rectangle is cut from real
    // rows.
    constexpr uint32_t kBytes = kSide * kSide * 2;
    RectangleCase c{"Kuv", std::make_unique<Slide>(ShownStackContainer({ZStack(1, true, kSide, kSide)})),
                    {10, 20, 4, 3}, {}};
    KuvFileContent content = KuvTiles({{0, 0, 0, 0}, {0, 0, 1, 0}}, kBytes);
    content.componentType = 4;
    const std::string tile = TilePattern(0, kBytes);
    // The blocks follow the header in the order of the entries, so pattern 0 is the tile at Z 0.
    // The second plane has another pattern and would give different bytes if the wrong plane were
    // read.
    vordal::test::WriteFile(c.slide->StackFolder(1) / "frame_t_0.kuv",
                            WriteKuv(content) + tile + TilePattern(1, kBytes));
    c.expected = RowsOf(tile, kSide, 2, c.rect);
    // 4 x 3 pixels of 2 bytes; guards the expectation itself against a wrong cut.
    EXPECT_EQ(c.expected.size(), 24u);
    return c;
}

RectangleCase ContainerRectangle()
{
    StoreOfTiles store = ContainerDirectories();
    // Takes over only the slide. The stored tiles of the store are not needed, since the expected
    // bytes are cut from the decoded tile.
    RectangleCase c{"container directory", std::move(store.slide), {3, 5, 4, 2}, {}};
    // The row length is the tile width of 16 and not the level width of 32, because the rectangle
    // counts within the image of one tile.
    c.expected = RowsOf(Libtiff(c.slide->file, 0).DecodedTile(0), kTile, 1, c.rect);
    return c;
}

RectangleCase OmeRectangle()
{
    StoreOfTiles store = OmeTiff();
    // x 7 plus width 9 and y 9 plus height 7 both give 16, so the rectangle ends exactly at the
    // right and lower edge of the tile.
    RectangleCase c{"OME-TIFF raw tile", std::move(store.slide), {7, 9, 9, 7}, {}};
    // Directory 0 is the uncompressed plane of this file; the JPEG plane takes no part in this
    // case.
    c.expected = RowsOf(Libtiff(c.slide->StackFolder(1) / "frame_t.tif", 0).DecodedTile(0), kTile, 1, c.rect);
    return c;
}

// The whole tile as a rectangle: the stored bytes as they stand.
RectangleCase ContainerWholeTileRectangle()
{
    StoreOfTiles store = ContainerDirectories();
    // The size is given in full here, unlike the all-zero rectangle that WholeBody passes. Both
    // have to lead to the same bytes.
    RectangleCase c{"container directory, whole tile", std::move(store.slide), {0, 0, kTile, kTile}, {}};
    c.expected = store.tiles.at({0, 0});
    return c;
}

}  // namespace

TEST(ZygEndToEnd, RawSubRectangles)
{
    Installation installed;
    const vordal::test::Loaded core(installed.lib / "libVordaldll.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(core.ok()) << dlerror();
    RectangleCase cases[] = {KuvRectangle(), ContainerRectangle(), OmeRectangle(), ContainerWholeTileRectangle()};
    for (RectangleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The core is initialised and terminated once per case while the library stays loaded, so
        // this also runs repeated start-ups.
        ASSERT_EQ(FN(Initialize)(), VORDA_RESULT_SUCCESS);
        const std::wstring path = c.slide->Path();
        VORDA_HANDLE h = nullptr;
        ASSERT_EQ(FN(GetAccessor)(path.c_str(), &h), VORDA_RESULT_SUCCESS);
        EXPECT_EQ(FN(Connect)(h), VORDA_RESULT_SUCCESS);
        AC_HFILE file = nullptr;
        ASSERT_EQ(FN(Open)(h, path.c_str(), AC_OM_READ, &file), VORDA_RESULT_SUCCESS);
        AC_HGROUP group = nullptr;
        ASSERT_EQ(FN(GetGroup)(h, file, 0, &group), VORDA_RESULT_SUCCESS);
        AC_HAREA area = nullptr;
        ASSERT_EQ(FN(GetArea)(h, group, 0, 0, &area), VORDA_RESULT_SUCCESS);
        AC_AXIS_INFO z{};
        // The number stays 0 from the braces, which selects the plane the expected bytes were
        // taken from.
        z.nType = AC_AT_Z;
        AC_HIMAGE image = nullptr;
        ASSERT_EQ(FN(GetImage)(h, area, L"0", &z, 1, &image), VORDA_RESULT_SUCCESS);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(Body(FN(GetImageBody), h, image, c.rect), c.expected);
        // Everything is given back in reverse order before Terminate, so the next case starts
        // without open handles.
        EXPECT_EQ(FN(ReleaseImage)(h, image), VORDA_RESULT_SUCCESS);
        EXPECT_EQ(FN(ReleaseArea)(h, area), VORDA_RESULT_SUCCESS);
        EXPECT_EQ(FN(ReleaseGroup)(h, group), VORDA_RESULT_SUCCESS);
        EXPECT_EQ(FN(Close)(h, file), VORDA_RESULT_SUCCESS);
        EXPECT_EQ(FN(Disconnect)(h), VORDA_RESULT_SUCCESS);
        EXPECT_EQ(FN(ReleaseAccessor)(&h), VORDA_RESULT_SUCCESS);
        EXPECT_EQ(FN(Terminate)(), VORDA_RESULT_SUCCESS);
    }
}

// Regions of interest in all four places a stack reads them (its own
// volume, a frame, a channel and the document) leave the road of a read
// as it is: the tiles are libtiff's bytes.
TEST(ZygEndToEnd, StacksWithRegionBlobsInEveryPlace)
{
    using vordal::zygtest::RoiClass;
    using vordal::zygtest::RoiObject;
    using vordal::zygtest::RoiPointsOf;
    const std::u16string line = RoiObject({RoiClass(u"kq.line.meas"), RoiPointsOf({{1, 2}, {3, 4}})});
    const ZygVolume dot = vordal::zygtest::ShapeTree(u"kq.dot.meas", u"dot", {vordal::zygtest::PointField(21249, 5, 6)});
    ZygField stack = ZStack(1, false, kWidth, kHeight);
    stack.volume->children.push_back(vordal::zygtest::XmlRoiBlob({line}));
    // The first child of a stack built by ZStack is its first frame, so this blob lands inside
    // that frame and not beside it.
    stack.volume->children.front().volume->children.push_back(vordal::zygtest::TagTreeRoiBlob({dot}));
    stack.volume->children.push_back(Nested(2036, RootOf({vordal::zygtest::XmlRoiBlob({line})})));
    // Only the container differs from the plain case. The same two directories are appended and
    // read back, so any change in the tiles must come from the region blobs.
    const StoreOfTiles store = ContainerDirectories(
        CollectionContainer({stack, FlowShowing({stack}), vordal::zygtest::TagTreeRoiBlob({dot, dot})}));

    Installation installed;
    const vordal::test::Loaded core(installed.lib / "libVordaldll.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(core.ok()) << dlerror();
    ASSERT_EQ(FN(Initialize)(), VORDA_RESULT_SUCCESS);
    {
        Host host(core, store.slide->Path());
        ASSERT_EQ(host.Groups(), 1);
        host.ReadTiled(0, store);
    }
    EXPECT_EQ(FN(Terminate)(), VORDA_RESULT_SUCCESS);
}

namespace {

// A stack-level optical path of one exposure device with the time.
ZygField StackExposure(int64_t value)
{
    using namespace zygschema;
    // The value sits three levels deep: the optical path holds the device, the device holds its
    // property set, and that set holds the time.
    const ZygField device = Nested(
        0, RootOf({Int32(kDeviceSubTypeTag, 0), Nested(kDevicePropSetTag, RootOf({Int64(kExposureTag, value)}))}));
    return Nested(kOpticalPathTag, RootOf({device}));
}

// One stack of two planes in directories 0 and 1 of a container of version
// 3 build 41: type 8192, placed at (0.5, 2), an exposure time of 500 at the
// stack level, and a slide image in a blob of its first frame. Its
// companion folder holds one further file.
struct CustomDataSlide {
    CustomDataSlide()
        : slide(DocumentContainer(
              {Stack(1, {Frame(FrameStore::TiffDirectory, 0,
                               {FrameProps({}), PixelFrameProps({Boundary({0, 0, kWidth, kHeight})}),
                                Simple(2024, 0, BlobValue(6, 1, slideImage))}),
                         Frame(FrameStore::TiffDirectory, 1, {FrameProps({})}),
                         Props({Int32(2074, 8192), Doubles(2018, {0.5, 2}), Doubles(2019, {1, 1}),
                                Text(2020, u"10^-6m^1"),
                                StackExposure(500)}),
                         ZDim({ZStart(0), ZStep(1)}), PointsPerDim({2})})},
              {Uint32s(2035, {3, 41})}))
    {
        EXPECT_TRUE(AppendTiffDirectories(slide.file, {Tiled(COMPRESSION_NONE), Tiled(COMPRESSION_NONE)}));
        tile = Libtiff(slide.file, 0).RawTile(0);
        // The companion folder of slide.zyg lies beside it. The file is put one folder deeper, so
        // the file list has to descend to find it.
        extra = slide.dir / "_slide_" / "notes" / "scan.txt";
        fs::create_directories(extra.parent_path());
        vordal::test::WriteFile(extra, "notes");
    }
    // Declared before slide, whose initialiser puts this text into the container. Members are
    // initialised in the order of declaration, so moving it down would use it before it exists.
    const std::string slideImage = "macro image bytes";
    Slide slide;
    std::string tile;
    fs::path extra;
};

}  // namespace

TEST(ZygEndToEnd, VersionCustomDataAndTheFileList)
{
    const CustomDataSlide fixture;
    Installation installed;
    const vordal::test::Loaded core(installed.lib / "libVordaldll.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(core.ok()) << dlerror();
    ASSERT_EQ(FN(Initialize)(), VORDA_RESULT_SUCCESS);
    const std::wstring path = fixture.slide.Path();
    {
        Host host(core, path);
        CMN_VERSION_INFO version{};
        ASSERT_EQ(FN(GetFileVersion)(host.h, host.file, &version), VORDA_RESULT_SUCCESS);
        // The stored pair {3, 41} is split: the version becomes the major number and the build the
        // minor one.
        EXPECT_EQ(version.product.unMajor, 3);
        EXPECT_EQ(version.product.unMinor, 41);

        AC_CUSTOM_DATA_INFO info[2] = {};
        int count = 0;
        ASSERT_EQ(FN(GetSupportedCustomData)(host.h, host.file, info, 2, &count), VORDA_RESULT_SUCCESS);
        // Exactly fills the array of two, and the names are compared by position, so the order
        // counts as well.
        ASSERT_EQ(count, 2);
        EXPECT_STREQ(info[0].pszName, L"CroppedLevelImageSize");
        EXPECT_STREQ(info[1].pszName, L"SlideImage");

        // An empty parameter list passed by address, since this item needs no parameter.
        VORDA_PARAM none;
        uint64_t size = 0;
        ASSERT_EQ(FN(GetCustomData)(host.h, host.file, L"SlideImage", &none, nullptr, 0, &size), VORDA_RESULT_SUCCESS);
        std::string slideImage(size, '\0');
        EXPECT_EQ(FN(GetCustomData)(host.h, host.file, L"SlideImage", &none,
                                    reinterpret_cast<uint8_t*>(slideImage.data()), size, &size),
                  VORDA_RESULT_SUCCESS);
        EXPECT_EQ(slideImage, fixture.slideImage);
        AC_PARAM_ELEMENT groupId;
        groupId.pszKey = L"groupId";
        // pValue is not const, so the literal needs a cast; it must still never be written to.
        groupId.pValue = const_cast<wchar_t*>(L"0");
        VORDA_PARAM cropped;
        cropped.nSize = 1;
        cropped.pElements = &groupId;
        int32_t rect[4] = {};
        // No size query first: the answer is four 32-bit numbers, 16 bytes, which the size check
        // below confirms. Elements 2 and 3 are the width and the height.
        ASSERT_EQ(FN(GetCustomData)(host.h, host.file, L"CroppedLevelImageSize", &cropped,
                                    reinterpret_cast<uint8_t*>(rect), sizeof(rect), &size),
                  VORDA_RESULT_SUCCESS);
        EXPECT_EQ(size, sizeof(rect));
        EXPECT_EQ(rect[2], static_cast<int32_t>(kWidth));
        EXPECT_EQ(rect[3], static_cast<int32_t>(kHeight));

        AC_HGROUP group = nullptr;
        ASSERT_EQ(FN(GetGroup)(host.h, host.file, 0, &group), VORDA_RESULT_SUCCESS);
        // Asks for the size, then for the text. The string keeps every byte returned, so a
        // terminating zero in the answer would make the comparisons below fail.
        const auto groupText = [&](const wchar_t* key, const VORDA_PARAM* params) {
            uint64_t bytes = 0;
            EXPECT_EQ(FN(GetGroupCustomData)(host.h, group, key, params, nullptr, 0, &bytes), VORDA_RESULT_SUCCESS);
            std::string text(bytes, '\0');
            EXPECT_EQ(FN(GetGroupCustomData)(host.h, group, key, params, reinterpret_cast<uint8_t*>(text.data()),
                                             bytes, &bytes),
                      VORDA_RESULT_SUCCESS);
            return text;
        };
        // Follows from the type 8192 stored with the stack.
        EXPECT_EQ(groupText(L"ZYG_GroupType", nullptr), "Maximum intensity projection");
        // The origin (0.5, 2) as text: whole numbers appear without decimals.
        EXPECT_EQ(groupText(L"ZYG_GroupFrameOrigin", nullptr), "0.5,2");
        AC_PARAM_ELEMENT channel;
        channel.pszKey = L"channelId";
        channel.pValue = const_cast<wchar_t*>(L"0");
        VORDA_PARAM exposure;
        exposure.nSize = 1;
        exposure.pElements = &channel;
        // The time is stored for the stack as a whole and must still answer a request for channel
        // 0.
        EXPECT_EQ(groupText(L"ZYG_GroupExposureTime", &exposure), "500");

        int levels = 0;
        EXPECT_EQ(FN(GetNumOfLevels)(host.h, group, &levels), VORDA_RESULT_SUCCESS);
        AC_HAREA area = nullptr;
        ASSERT_EQ(FN(GetArea)(host.h, group, 0, 0, &area), VORDA_RESULT_SUCCESS);
        AC_AXIS_INFO z{};
        z.nType = AC_AT_Z;
        AC_HIMAGE image = nullptr;
        ASSERT_EQ(FN(GetImage)(host.h, area, L"0", &z, 1, &image), VORDA_RESULT_SUCCESS);
        ASSERT_NE(image, nullptr);
        // The extra data in the container must leave the pixels as they are: the body is still
        // tile 0 as libtiff reads it.
        ExpectStoredBytes(WholeBody(FN(GetImageBody), host.h, image), fixture.tile, "tile 0 of plane 0");
        EXPECT_EQ(FN(ReleaseImage)(host.h, image), VORDA_RESULT_SUCCESS);
        EXPECT_EQ(FN(ReleaseArea)(host.h, area), VORDA_RESULT_SUCCESS);
        EXPECT_EQ(FN(ReleaseGroup)(host.h, group), VORDA_RESULT_SUCCESS);
    }

    // These calls take a path instead of a handle, so they work after the document has been
    // closed. The two files are the container and the one in its companion folder.
    uint32_t files = 0;
    ASSERT_EQ(FN(GetNumOfFiles)(path.c_str(), &files), VORDA_RESULT_SUCCESS);
    ASSERT_EQ(files, 2u);
    uint32_t bytes = 0;
    ASSERT_EQ(FN(GetFileName)(path.c_str(), 1, nullptr, &bytes), VORDA_RESULT_SUCCESS);
    // The size comes in bytes, so it is divided by the size of a wchar_t to get the number of
    // characters.
    std::vector<wchar_t> name(bytes / sizeof(wchar_t));
    ASSERT_EQ(FN(GetFileName)(path.c_str(), 1, name.data(), &bytes), VORDA_RESULT_SUCCESS);
    // Built from the pointer, so the text ends at the terminator and not at the end of the buffer.
    // The name is a full path.
    EXPECT_EQ(std::wstring(name.data()), fixture.extra.wstring());
    wchar_t id[129] = {};
    EXPECT_EQ(FN(GetFileId)(path.c_str(), id), VORDA_RESULT_UNSUPPORTED_OPERATION);
    EXPECT_EQ(FN(Terminate)(), VORDA_RESULT_SUCCESS);
}

// A host that links the core library has its names in the global scope; the
// plug-in's own calls (the file list opens the container) still reach the
// plug-in, not the core's functions of the same names. A core loaded into the
// global scope stays loaded after it is closed, and the plug-ins of later
// copies would bind to it: the test runs in a process of its own.
TEST(ZygEndToEnd, TheFileListWithTheCoreInTheGlobalScope)
{
    VORDAL_RUN_IN_CHILD_PROCESS();
    const CustomDataSlide fixture;
    Installation installed;
    // The one difference from the other tests is RTLD_GLOBAL, which offers the core's names to
    // libraries loaded later.
    const vordal::test::Loaded core(installed.lib / "libVordaldll.so", RTLD_NOW | RTLD_GLOBAL);
    ASSERT_TRUE(core.ok()) << dlerror();
    ASSERT_EQ(FN(Initialize)(), VORDA_RESULT_SUCCESS);
    uint32_t files = 0;
    // The count can only be 2 if the container was really opened and its companion folder
    // searched. The test itself opens no document, so that work happens inside this call.
    EXPECT_EQ(FN(GetNumOfFiles)(fixture.slide.Path().c_str(), &files), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(files, 2u);
    EXPECT_EQ(FN(Terminate)(), VORDA_RESULT_SUCCESS);
}
