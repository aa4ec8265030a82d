// Zyg images through the core library's public interface, as a host reads
// them: copies of the built core library and plug-in in a folder of their
// own. Whole 256 x 256 RGB tiles through GetImageBody beside the bare reads
// of the same bytes (TIFFReadRawTile of an uncompressed container directory
// and of a JPEG OME-TIFF file, pread of a Kuv file's stored ranges); then
// GetImage + ReleaseImage per frame of a 1,000-frame Kuv stack at the first,
// middle and last frame, and the time from Open to the first tile's bytes;
// raw 64 x 64 sub-rectangles of 512 x 512 2-byte Kuv tiles beside pread of
// their rows, and the significant-bits scan that the first rectangle of a
// channel without display limits runs beside pread of the tiles it reads.
// Prints the throughput ratios (bare time over interface time).
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <tiffio.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CommonImageAccess/CaiToCia/tests/ZygSlides.h"
#include "TimeRatioReporter.h"
#include "Vordaldll/Vordal.h"
#include "tests/support/IniFile.h"

namespace fs = std::filesystem;
using namespace ciatest;

namespace {

constexpr uint32_t kTile = 256;
constexpr uint32_t kSamples = 3;
// One tile of raw pixels is 256 * 256 * 3 = 196,608 bytes; the block sizes and buffers of the
// 256-pixel benchmarks follow from it.
constexpr uint32_t kTileBytes = kTile * kTile * kSamples;
constexpr uint32_t kSide = 1024;  // 4 x 4 tiles per plane
constexpr uint32_t kTilesPerPlane = (kSide / kTile) * (kSide / kTile);
constexpr uint32_t kPlanes = 2;
constexpr uint32_t kKuvFrames = 1000;

// RGB directories of 256 x 256 tiles, each tile's bytes patterned.
bool WriteRgbDirectories(const fs::path& file, const char* mode, uint16_t compression, uint32_t count,
                         const std::string& description = {})
{
    // The mode decides what happens to a file already there: "a" adds directories behind its
    // contents, "w" starts it afresh.
    TIFF* tif = TIFFOpen(file.c_str(), mode);
    if (tif == nullptr) return false;
    bool ok = true;
    for (uint32_t d = 0; d < count && ok; ++d) {
        // Every tag is set again for each directory, because TIFFWriteDirectory leaves libtiff
        // with a new directory at default values.
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, kSide);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, kSide);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, kSamples);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, kTile);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, kTile);
        // The OME-XML belongs in the image description of the first directory alone, where it
        // speaks for the whole file.
        if (d == 0 && !description.empty()) TIFFSetField(tif, TIFFTAG_IMAGEDESCRIPTION, description.c_str());
        for (ttile_t t = 0; t < TIFFNumberOfTiles(tif) && ok; ++t) {
            // The pattern number runs on across directories, so no two tiles share one: tile 3 of
            // directory 1 gets 1 * 16 + 3 = 19.
            std::string tile = TilePattern(d * kTilesPerPlane + t, kTileBytes);
            // libtiff compresses here according to the tag set above, so the same raw pattern
            // serves both the uncompressed and the JPEG file. A negative result ends both loops.
            ok = TIFFWriteEncodedTile(tif, t, tile.data(), static_cast<tmsize_t>(tile.size())) >= 0;
        }
        // After a failed tile the directory is not written; control still reaches TIFFClose, which
        // frees the handle in either case.
        ok = ok && TIFFWriteDirectory(tif) != 0;
    }
    TIFFClose(tif);
    return ok;
}

// The three slides and the bare view of their bytes.
struct Fixture {
    // The body runs after the member initialisers below, so the slides and the temporary folder
    // exist before files are written into them.
    Fixture()
    {
        // The container slide gets its pixels as directories appended to the container file
        // itself, unlike the others, whose tiles lie in a separate file in the stack folder.
        WriteRgbDirectories(container.file, "a", COMPRESSION_NONE, kPlanes);
        // One level with two planes, TheZ 0 and 1, to match the kPlanes directories written next;
        // a change of kPlanes needs a change here too.
        const OmeLevel level{{OmePlane{{{"TheZ", "0"}}}, OmePlane{{{"TheZ", "1"}}}}, "1"};
        WriteRgbDirectories(ome.StackFolder(1) / "frame_t.tif", "w", COMPRESSION_JPEG, kPlanes, OmeXml({level}));
        std::vector<std::array<int32_t, 4>> tiles;
        for (int32_t z = 0; z < static_cast<int32_t>(kPlanes); ++z) {
            // The 4 is kSide / kTile. Columns run fastest, then rows, then planes, which gives 2 *
            // 4 * 4 = 32 tiles.
            for (int32_t row = 0; row < 4; ++row) {
                for (int32_t col = 0; col < 4; ++col) tiles.push_back({col, row, z, 0});
            }
        }
        // Kept for the pread benchmark, which takes block offsets and sizes from its entries. It
        // must come from the same tile list and block size as the file written next, or the
        // offsets would not fit that file.
        kuvContent = KuvTiles(tiles, kTileBytes);
        WriteFile(kuv.StackFolder(1) / "frame_t_0.kuv", KuvFileOf(tiles, kTileBytes));
        std::vector<std::array<int32_t, 4>> frames;
        // A frame of this stack is a single tile, so column and row stay 0 and only Z counts up to
        // 999. The blocks are just 64 bytes each, as the benchmarks on this slide look at the
        // number of frames, not at pixel throughput.
        for (int32_t z = 0; z < static_cast<int32_t>(kKuvFrames); ++z) frames.push_back({0, 0, z, 0});
        WriteFile(manyFrames.StackFolder(1) / "frame_t_0.kuv", KuvFileOf(frames, 64));

        fs::create_directories(lib / "plugins");
        fs::copy_file(VORDAL_CORE_LIBRARY_FILE, lib / "libVordaldll.so");
        fs::copy_file(VORDAL_PLUGIN_LIBRARY_FILE, lib / "plugins" / "libZygPluginForVordal.so");
        // The path in the ini text has to agree with the folder and name of the plug-in copy made
        // just above.
        vordal::test::WriteIniFile(lib / "AccessorManager.ini", L"[Accessors]\nzyg=plugins/libZygPluginForVordal.so\n");
        // RTLD_NOW binds the library's symbols at load, so lazy binding does not slip into the
        // first timed calls. RTLD_LOCAL keeps them out of the global scope, which is why functions
        // are fetched with dlsym on this handle. A failed load leaves null, which main checks.
        core = dlopen((lib / "libVordaldll.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    static void WriteFile(const fs::path& file, const std::string& bytes) { vordal::test::WriteFile(file, bytes); }

    template <typename Function>
    Function Get(const char* name) const
    {
        return reinterpret_cast<Function>(dlsym(core, name));
    }

    Slide container{ShownStackContainer({ZStack(1, false, kSide, kSide)})};
    Slide ome{ShownStackContainer({ZStack(1, true, kSide, kSide)})};
    Slide kuv{ShownStackContainer({ZStack(1, true, kSide, kSide)})};
    Slide manyFrames{ShownStackContainer({ZStack(1, true, kTile, kTile, kKuvFrames)})};
    KuvFileContent kuvContent;
    // Must stay declared before lib, since members are initialised in declaration order and lib is
    // built from it.
    vordal::test::TempDir installDir;
    const fs::path lib = installDir / "lib";
    void* core = nullptr;
};

// Set by main before any benchmark runs. The benchmarks are registered earlier, during static
// initialisation, so they may read it only when they run.
Fixture* g_fixture = nullptr;

// FN(Open) becomes g_fixture->Get<decltype(&::Open)>("Open"): the header's declaration supplies
// the pointer type and the spelled name the symbol to look up. The operand of decltype is not
// evaluated, so this makes no link-time reference to the library. Each use costs a dlsym call.
#define FN(name) g_fixture->Get<decltype(&::name)>(#name)

// An open slide through the public interface and its images by plane and
// area (level 0), fetched once.
class OpenedSlide {
public:
    // The order matters, as each step uses what the one before filled in: the accessor handle,
    // then its connection, then the file, then group 0 of that file.
    explicit OpenedSlide(const Slide& slide)
    {
        const std::wstring path = slide.Path();
        FN(GetAccessor)(path.c_str(), &h_);
        FN(Connect)(h_);
        FN(Open)(h_, path.c_str(), AC_OM_READ, &file_);
        FN(GetGroup)(h_, file_, 0, &group_);
    }
    ~OpenedSlide()
    {
        // Undoes the constructor in reverse: the file is closed while the accessor is still
        // connected, and the accessor is released last.
        FN(Close)(h_, file_);
        FN(Disconnect)(h_);
        FN(ReleaseAccessor)(&h_);
    }
    AC_HAREA Area(uint64_t id)
    {
        // Starts as null, so a call that stores nothing yields a null handle and not an
        // indeterminate one.
        AC_HAREA area = nullptr;
        FN(GetArea)(h_, group_, 0, id, &area);
        return area;
    }
    AC_HIMAGE Image(AC_HAREA area, uint32_t plane)
    {
        // The plane is chosen by one axis entry, Z with the plane's number, passed as an array of
        // length 1.
        AC_AXIS_INFO z{};
        z.nType = AC_AT_Z;
        z.nNumber = plane;
        AC_HIMAGE image = nullptr;
        FN(GetImage)(h_, area, L"0", &z, 1, &image);
        return image;
    }
    std::vector<AC_HIMAGE> AllImages()
    {
        // Images come plane by plane, so area a of plane p is at index p * 16 + a. The bounds fit
        // only slides with kPlanes planes of 4 x 4 tiles, not the 1,000-frame or the raw ones.
        std::vector<AC_HIMAGE> images;
        for (uint32_t plane = 0; plane < kPlanes; ++plane) {
            for (uint64_t a = 0; a < kTilesPerPlane; ++a) images.push_back(Image(Area(a), plane));
        }
        return images;
    }
    VORDA_HANDLE Handle() const { return h_; }

private:
    VORDA_HANDLE h_ = nullptr;
    AC_HFILE file_ = nullptr;
    AC_HGROUP group_ = nullptr;
};

// Whole bodies of every image through GetImageBody.
void InterfaceBodies(benchmark::State& state, const Slide& slide)
{
    // Opening the slide and fetching the images happen before the loop, so only the GetImageBody
    // calls and their checks are timed.
    OpenedSlide opened(slide);
    const std::vector<AC_HIMAGE> images = opened.AllImages();
    // Looked up once, to keep dlsym out of the timed loop.
    const auto getBody = FN(GetImageBody);
    // Twice the raw tile size leaves room for a stored body longer than its pixels; the libtiff
    // side uses the same size.
    std::vector<uint8_t> buffer(kTileBytes * 2);
    uint64_t bytes = 0;
    for (auto _ : state) {
        for (AC_HIMAGE image : images) {
            // An all-zero rectangle asks for the whole tile. It is made anew for each call because
            // the call receives its address.
            CMN_RECT whole{};
            uint64_t size = 0;
            if (image == nullptr) {
                state.SkipWithError("no image");
                return;
            }
            const int result = getBody(opened.Handle(), image, &whole, buffer.data(), buffer.size(), &size);
            if (result != 0) {
                state.SkipWithError(("GetImageBody failed: " + std::to_string(result)).c_str());
                return;
            }
            // Counts what the call reports, not the buffer's size, so the byte rate reflects the
            // bodies as delivered.
            bytes += size;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

// TIFFReadRawTile of every tile of every plane.
void BareRawTiles(benchmark::State& state, const fs::path& file)
{
    // Opened once outside the loop, as the interface side opens its slide, so file opening counts
    // on neither side.
    TIFF* tif = TIFFOpen(file.c_str(), "r");
    std::vector<uint8_t> buffer(kTileBytes * 2);
    uint64_t bytes = 0;
    for (auto _ : state) {
        for (uint32_t plane = 0; plane < kPlanes; ++plane) {
            // The plane number serves as directory number. Going back and forth between
            // directories makes libtiff load them again in each iteration, and that work is part
            // of the bare time.
            TIFFSetDirectory(tif, static_cast<tdir_t>(plane));
            for (ttile_t t = 0; t < kTilesPerPlane; ++t) {
                // Returns the tile's stored bytes without decoding them, so the JPEG tiles are not
                // decompressed here; a negative result means failure.
                const tmsize_t read = TIFFReadRawTile(tif, t, buffer.data(), static_cast<tmsize_t>(buffer.size()));
                if (read < 0) {
                    state.SkipWithError("TIFFReadRawTile failed");
                    TIFFClose(tif);
                    return;
                }
                bytes += static_cast<uint64_t>(read);
            }
        }
    }
    TIFFClose(tif);
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

// The names of these functions are also the keys by which main looks up their times, so a rename
// has to be made there as well.
void BM_ContainerTiles_Interface(benchmark::State& state) { InterfaceBodies(state, g_fixture->container); }
void BM_ContainerTiles_Libtiff(benchmark::State& state) { BareRawTiles(state, g_fixture->container.file); }
void BM_OmeJpegTiles_Interface(benchmark::State& state) { InterfaceBodies(state, g_fixture->ome); }
void BM_OmeJpegTiles_Libtiff(benchmark::State& state)
{
    BareRawTiles(state, g_fixture->ome.StackFolder(1) / "frame_t.tif");
}
void BM_KuvTiles_Interface(benchmark::State& state) { InterfaceBodies(state, g_fixture->kuv); }
void BM_KuvTiles_Pread(benchmark::State& state)
{
    const int fd = open((g_fixture->kuv.StackFolder(1) / "frame_t_0.kuv").c_str(), O_RDONLY);
    // Holds one block; the entries were made with kTileBytes as block size, so a larger block size
    // there needs a larger buffer here.
    std::vector<uint8_t> buffer(kTileBytes);
    uint64_t bytes = 0;
    for (auto _ : state) {
        // Offsets and sizes come from memory, so the bare side spends no time on finding the tiles
        // in the file.
        for (const KuvTableEntry& entry : g_fixture->kuvContent.entries) {
            bytes += static_cast<uint64_t>(
                pread(fd, buffer.data(), entry.blockSize, static_cast<off_t>(entry.blockOffset)));
        }
    }
    close(fd);
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

// GetImage + ReleaseImage of one frame of the 1,000-frame stack.
void BM_KuvFrame_GetImageRelease(benchmark::State& state)
{
    OpenedSlide opened(g_fixture->manyFrames);
    // Each frame has a single tile, so area 0 serves for every frame, and it is fetched outside
    // the timing.
    AC_HAREA area = opened.Area(0);
    const auto getImage = FN(GetImage);
    const auto releaseImage = FN(ReleaseImage);
    AC_AXIS_INFO z{};
    z.nType = AC_AT_Z;
    // The frame index is the benchmark's argument: 0, 500 or 999.
    z.nNumber = state.range(0);
    for (auto _ : state) {
        AC_HIMAGE image = nullptr;
        const int result = getImage(opened.Handle(), area, L"0", &z, 1, &image);
        if (result != 0 || image == nullptr) {
            state.SkipWithError(("GetImage failed: " + std::to_string(result)).c_str());
            return;
        }
        // Releasing within the iteration keeps images from piling up over many iterations, and
        // makes the measured time that of the pair.
        releaseImage(opened.Handle(), image);
    }
}

// Open to the first tile's bytes, and close.
void FirstTile(benchmark::State& state, const Slide& slide)
{
    std::vector<uint8_t> buffer(kTileBytes);
    for (auto _ : state) {
        // Lives for one iteration, so its destructor's Close, Disconnect and ReleaseAccessor are
        // timed too, as are the dlsym lookups behind each FN.
        OpenedSlide opened(slide);
        CMN_RECT whole{};
        uint64_t size = 0;
        if (FN(GetImageBody)(opened.Handle(), opened.Image(opened.Area(0), 0), &whole, buffer.data(), buffer.size(),
                             &size) != 0) {
            state.SkipWithError("first tile failed");
            return;
        }
    }
}
void BM_FirstTile_Container(benchmark::State& state) { FirstTile(state, g_fixture->container); }
void BM_FirstTile_Kuv1000Frames(benchmark::State& state) { FirstTile(state, g_fixture->manyFrames); }

// Raw sub-rectangles and the significant-bits scan over Kuv files of 2 x 2
// raw 512 x 512 tiles of 2-byte grey pixels per plane: one stack with
// display limits (no scan), one without (its first rectangle scans every
// level-0 tile of the channel).
constexpr uint32_t kRawTile = 512;
// 512 * 512 * 2 = 524,288 bytes per tile.
constexpr uint32_t kRawBytes = kRawTile * kRawTile * 2;
constexpr uint32_t kRawSide = 2 * kRawTile;
constexpr uint32_t kRawTilesPerPlane = 4;
// Both sides read this rectangle, columns 100 to 163 and rows 200 to 263. It must stay inside a
// 512 x 512 tile, or the pread offsets would run into other rows or the next block.
constexpr CMN_RECT kRawRect{100, 200, 64, 64};

struct RawSlides {
    RawSlides()
    {
        std::vector<std::array<int32_t, 4>> tiles;
        for (int32_t z = 0; z < static_cast<int32_t>(kPlanes); ++z) {
            for (int32_t row = 0; row < 2; ++row) {
                for (int32_t col = 0; col < 2; ++col) tiles.push_back({col, row, z, 0});
            }
        }
        content = KuvTiles(tiles, kRawBytes);
        // These fields describe the tiles in the file's own records, so they have to be set before
        // WriteKuv turns the content into bytes.
        content.componentType = 4;
        content.tileX = kRawTile;
        content.tileY = kRawTile;
        Bytes file = WriteKuv(content);
        // The blocks follow the written structures in the order of the tile list, which is the
        // order the offsets in content.entries count on.
        for (size_t i = 0; i < tiles.size(); ++i) file += TilePattern(static_cast<uint32_t>(i), kRawBytes);
        // Both slides get identical tile files, so a difference in their times comes from the
        // display limits in the container.
        Fixture::WriteFile(limited.StackFolder(1) / "frame_t_0.kuv", file);
        Fixture::WriteFile(scanned.StackFolder(1) / "frame_t_0.kuv", file);
    }
    Slide limited{ShownStackContainer({ZStack(1, true, kRawSide, kRawSide, kPlanes, {Doubles(2003, {0, 4096})})})};
    Slide scanned{ShownStackContainer({ZStack(1, true, kRawSide, kRawSide)})};
    KuvFileContent content;
};

RawSlides& Raw()
{
    // Built on the first call and shared afterwards. The benchmarks first call this ahead of their
    // timed loops, so writing the files is not measured.
    static RawSlides slides;
    return slides;
}

// The rectangle of every tile of every plane through GetImageBody, after a
// first read that makes the pixel format.
void BM_KuvRectangles_Interface(benchmark::State& state)
{
    OpenedSlide opened(Raw().scanned);
    std::vector<AC_HIMAGE> images;
    for (uint32_t plane = 0; plane < kPlanes; ++plane) {
        for (uint64_t a = 0; a < kRawTilesPerPlane; ++a) images.push_back(opened.Image(opened.Area(a), plane));
    }
    const auto getBody = FN(GetImageBody);
    // 64 * 64 * 2 = 8,192 bytes, just the rectangle and not the tile.
    std::vector<uint8_t> buffer(kRawRect.width * kRawRect.height * 2);
    uint64_t bytes = 0;
    CMN_RECT rect = kRawRect;
    uint64_t size = 0;
    // This slide has no display limits, so its first rectangle brings on the scan; done here, it
    // stays out of the loop below.
    if (images[0] == nullptr || getBody(opened.Handle(), images[0], &rect, buffer.data(), buffer.size(), &size) != 0) {
        state.SkipWithError("first rectangle failed");
        return;
    }
    for (auto _ : state) {
        for (AC_HIMAGE image : images) {
            // Set again before each call, because the call gets a pointer to it and could change
            // it.
            rect = kRawRect;
            if (getBody(opened.Handle(), image, &rect, buffer.data(), buffer.size(), &size) != 0) {
                state.SkipWithError("GetImageBody failed");
                return;
            }
            bytes += size;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

// pread of exactly the rectangle's rows of every tile.
void BM_KuvRectangles_Pread(benchmark::State& state)
{
    const int fd = open((Raw().scanned.StackFolder(1) / "frame_t_0.kuv").c_str(), O_RDONLY);
    const uint64_t rowBytes = kRawRect.width * 2;
    std::vector<uint8_t> buffer(rowBytes * kRawRect.height);
    uint64_t bytes = 0;
    for (auto _ : state) {
        for (const KuvTableEntry& entry : Raw().content.entries) {
            for (uint64_t row = 0; row < kRawRect.height; ++row) {
                // A tile row is 512 * 2 = 1,024 bytes. For row 0 the offset is (200 * 512 + 100) *
                // 2 = 205,000 bytes into the block, and each further row starts 1,024 bytes later.
                const uint64_t at = entry.blockOffset + ((kRawRect.y + row) * kRawTile + kRawRect.x) * 2;
                bytes += static_cast<uint64_t>(
                    pread(fd, buffer.data() + row * rowBytes, rowBytes, static_cast<off_t>(at)));
            }
        }
    }
    close(fd);
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

// Open to the first rectangle of the first tile, and close: with display
// limits nothing is scanned, without them every level-0 tile is.
void FirstRectangle(benchmark::State& state, const Slide& slide)
{
    std::vector<uint8_t> buffer(kRawRect.width * kRawRect.height * 2);
    for (auto _ : state) {
        // A new opening in each iteration is what makes the scan happen every time; on a slide
        // kept open only the first rectangle would show it.
        OpenedSlide opened(slide);
        CMN_RECT rect = kRawRect;
        uint64_t size = 0;
        if (FN(GetImageBody)(opened.Handle(), opened.Image(opened.Area(0), 0), &rect, buffer.data(), buffer.size(),
                             &size) != 0) {
            state.SkipWithError("first rectangle failed");
            return;
        }
    }
}
// Differs from the next benchmark only in the slide, so that main can subtract the one time from
// the other.
void BM_FirstRectangle_Limits(benchmark::State& state) { FirstRectangle(state, Raw().limited); }
void BM_FirstRectangle_Scan(benchmark::State& state) { FirstRectangle(state, Raw().scanned); }

// pread of every level-0 tile the scan reads.
void BM_ScanTiles_Pread(benchmark::State& state)
{
    const int fd = open((Raw().scanned.StackFolder(1) / "frame_t_0.kuv").c_str(), O_RDONLY);
    std::vector<uint8_t> buffer(kRawBytes);
    uint64_t bytes = 0;
    for (auto _ : state) {
        // Both planes together have 8 tiles of 524,288 bytes, so one iteration reads 4,194,304
        // bytes.
        for (const KuvTableEntry& entry : Raw().content.entries) {
            bytes += static_cast<uint64_t>(
                pread(fd, buffer.data(), entry.blockSize, static_cast<off_t>(entry.blockOffset)));
        }
    }
    close(fd);
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

// Benchmarks that main compares with each other are registered with the same time unit; keep it so
// when changing one.
BENCHMARK(BM_ContainerTiles_Interface)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContainerTiles_Libtiff)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OmeJpegTiles_Interface)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OmeJpegTiles_Libtiff)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KuvTiles_Interface)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KuvTiles_Pread)->Unit(benchmark::kMillisecond);
// The last argument is kFrames-style zero-based: 999 is the highest frame index of the 1,000.
BENCHMARK(BM_KuvFrame_GetImageRelease)->Arg(0)->Arg(kKuvFrames / 2)->Arg(kKuvFrames - 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstTile_Container)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstTile_Kuv1000Frames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KuvRectangles_Interface)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KuvRectangles_Pread)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstRectangle_Limits)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstRectangle_Scan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanTiles_Pread)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Fixture fixture;
    // Has to come before the first FN, which reaches the library through this pointer.
    g_fixture = &fixture;
    // The null test comes first, so Initialize is looked up only in a library that loaded. It has
    // to succeed before any benchmark opens a slide.
    if (fixture.core == nullptr || FN(Initialize)() != 0) {
        std::fprintf(stderr, "cannot load the installed core library: %s\n", dlerror());
        return 1;
    }
    // Keeps the measured times, so that they can be asked for by benchmark name after the run.
    TimeRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const struct {
        const char* label;
        const char* bare;
        const char* interface;
    } ratios[] = {
        {"container tiles, libtiff / GetImageBody time", "BM_ContainerTiles_Libtiff", "BM_ContainerTiles_Interface"},
        {"OME-TIFF JPEG tiles, libtiff / GetImageBody time", "BM_OmeJpegTiles_Libtiff", "BM_OmeJpegTiles_Interface"},
        {"Kuv tiles, pread / GetImageBody time", "BM_KuvTiles_Pread", "BM_KuvTiles_Interface"},
        {"Kuv 64 x 64 raw rectangles, pread / GetImageBody time", "BM_KuvRectangles_Pread",
         "BM_KuvRectangles_Interface"},
    };
    for (const auto& r : ratios) {
        const double bare = reporter.Time(r.bare);
        const double through = reporter.Time(r.interface);
        // With 2 ms bare and 2.5 ms through the interface this prints 0.800; 1 would mean that the
        // interface adds nothing. A pair without two positive times is left out, which also avoids
        // a division by zero.
        if (bare > 0 && through > 0) std::printf("%s: %.3f\n", r.label, bare / through);
    }
    // The scan's own time: the first rectangle without limits less the one
    // with limits (the same open and read otherwise).
    const double scan = reporter.Time("BM_FirstRectangle_Scan") - reporter.Time("BM_FirstRectangle_Limits");
    const double bareScan = reporter.Time("BM_ScanTiles_Pread");
    // The scan time is a difference of two measurements, so noise can make it zero or negative,
    // and then no ratio is printed. With 12 ms without limits, 2 ms with them and 4 ms bare, the
    // scan takes 10 ms and the ratio is 0.400.
    if (scan > 0 && bareScan > 0) {
        // The 8 in the text is 2 planes of 4 tiles, written out by hand, so it has to follow
        // kPlanes and kRawTilesPerPlane.
        std::printf("significant-bits scan of 8 level-0 tiles, pread / scan time: %.3f (%.3f ms vs %.3f ms)\n",
                    bareScan / scan, bareScan, scan);
    }
    // Each OpenedSlide is local to a benchmark function, so all of them have been closed and
    // released by now.
    FN(Terminate)();
    return 0;
}
