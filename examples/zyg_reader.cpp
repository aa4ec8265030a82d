// A host that reads a Zyg file through libVordaldll's C interface. It first
// writes a small Zyg file set into the folder named on its command line
// (the tag tree by the container writer the tests use, every pixel by
// libtiff): a container of two stacks of two Z planes each, one kept in the
// container's own TIFF directories, one in an OME-TIFF tile file in its
// companion folder. Then it opens the container and prints what it reads.
// The core library finds the Zyg plug-in through the AccessorManager.ini
// beside it.
#include <tiffio.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Vordaldll/Vordal.h"
#include "ZygLoader/tests/OmeTiffFixture.h"
#include "ZygLoader/tests/ZygDimensionCases.h"
#include "ZygLoader/tests/ZygDocumentFixtures.h"
#include "ZygLoader/tests/ZygStackBuilder.h"

namespace fs = std::filesystem;
using namespace vordal::zygtest;

namespace {

constexpr uint32_t kWidth = 64;   // two tiles across
constexpr uint32_t kHeight = 32;  // one tile down
constexpr uint32_t kTile = 32;
constexpr uint32_t kPlanes = 2;
constexpr uint32_t kContainerStack = 1;
// Serves both as the id in the tag tree and as the number MakeStackFolder gets, so the tile file
// ends up in the folder of the right stack.
constexpr uint32_t kOmeStack = 2;
constexpr uint32_t kThumbnailBitmapBytes = 3126;

OmeTiffDirectory TiledPlane()
{
    OmeTiffDirectory d{kWidth, kHeight, kTile};
    // Uncompressed tiles hold the pixel bytes themselves, so what libtiff reads raw can be
    // compared directly with what GetImageBody returns.
    d.compression = COMPRESSION_NONE;
    d.patterned = true;
    return d;
}

// A stack of kPlanes Z planes, placed at (x, 0) in micrometres; its frames
// are TIFF directories 0, 1 of the container or lie in its tile file.
ZygField ZStack(uint32_t id, bool inTileFile, double x)
{
    // Covers the whole plane, from (0, 0) to 64 x 32.
    const ZygField boundary = Boundary({0, 0, static_cast<int32_t>(kWidth), static_cast<int32_t>(kHeight)});
    std::vector<ZygField> children;
    // Plane 0 is built apart from the others because it alone carries the boundary. For a tile
    // file the boundary is handed to the frame beside its properties; for the container it goes
    // inside PixelFrameProps.
    if (inTileFile) {
        children.push_back(Frame(FrameStore::TileFile, 0, {FrameProps({})}, {boundary}));
    } else {
        children.push_back(Frame(FrameStore::TiffDirectory, 0, {FrameProps({}), PixelFrameProps({boundary})}));
    }
    // Starts at 1 because plane 0 has been added above.
    for (uint32_t plane = 1; plane < kPlanes; ++plane) {
        children.push_back(Frame(FrameStore::TiffDirectory, plane, {FrameProps({})}));
    }
    children.push_back(Props({Doubles(2018, {x, 0}), Doubles(2019, {1, 1}), Text(2020, u"10^-6m^1")}));
    children.push_back(ZDim({ZStart(0), ZStep(1)}));
    // Has to equal the number of frames pushed above, one for each plane.
    children.push_back(PointsPerDim({kPlanes}));
    return Stack(id, children);
}

// The raw tiles of each plane as libtiff reads them, by stack.
struct WrittenSet {
    fs::path container;
    // The outer index follows the order of the stacks in the container, and ReadZygSet uses it as
    // the group number.
    std::vector<std::vector<std::string>> firstTiles;  // [stack][plane]: tile 0
};

// Returns an empty string when the file does not open or has no such directory.
std::string RawTile(const fs::path& file, tdir_t directory, ttile_t tile)
{
    std::string out;
    TIFF* tif = TIFFOpen(file.c_str(), "r");
    if (tif != nullptr && TIFFSetDirectory(tif, directory)) {
        // The buffer has to be sized from the stored byte count before the read, since
        // TIFFReadRawTile writes straight into it.
        out.resize(static_cast<size_t>(TIFFGetStrileByteCount(tif, tile)));
        TIFFReadRawTile(tif, tile, out.data(), static_cast<tmsize_t>(out.size()));
    }
    // Closes the file also when it opened but the directory was not found.
    if (tif != nullptr) {
        TIFFClose(tif);
    }
    return out;
}

// Builds the set in a fixed order: tag tree, TIFF directories appended to it, then the companion
// tile file. The tiles are read back last, when both files are complete. False means that some
// file could not be written.
bool WriteZygSet(const fs::path& folder, WrittenSet& set)
{
    fs::create_directories(folder);
    set.container = folder / "demo.zyg";
    // Clears what an earlier run left in the companion folder; a folder that is not there is no
    // error for remove_all.
    fs::remove_all(folder / "_demo_");
    // The second stack is placed at x = 64, the width of the first, so the two do not share a
    // position.
    const Bytes container =
        DocumentContainer({ZStack(kContainerStack, false, 0), ZStack(kOmeStack, true, kWidth)},
                          {DocPropSet({ThumbnailOf(StoredBitmap(kThumbnailBitmapBytes))}), Uint32s(2035, {3, 41})});
    FILE* out = std::fopen(set.container.c_str(), "wb");
    // A short write counts as a failure, and the file is closed on that path too.
    if (out == nullptr || std::fwrite(container.data(), 1, container.size(), out) != container.size()) {
        if (out != nullptr) {
            std::fclose(out);
        }
        return false;
    }
    // Closing flushes the buffered bytes, which must be in the file before AppendTiffDirectories
    // goes to it by path.
    std::fclose(out);
    // Adds directories 0 and 1, the numbers that the frames of the container's own stack refer to.
    if (!AppendTiffDirectories(set.container, std::vector<OmeTiffDirectory>(kPlanes, TiledPlane()))) {
        return false;
    }
    const fs::path stackFolder = MakeStackFolder(set.container, kOmeStack);
    const fs::path ome = stackFolder / "frame_t.tif";
    std::vector<OmePlane> planes;
    for (uint32_t plane = 0; plane < kPlanes; ++plane) {
        // Tags each plane with its Z index as text, "0" and then "1", in the order of the
        // directories.
        planes.push_back(OmePlane{{{"TheZ", std::to_string(plane)}}});
    }
    if (!WriteOmeTiff(ome, std::vector<OmeTiffDirectory>(kPlanes, TiledPlane()), OmeXml({OmeLevel{planes, "1"}}))) {
        return false;
    }
    set.firstTiles.assign(2, {});
    for (uint32_t plane = 0; plane < kPlanes; ++plane) {
        // Entry 0 takes its tiles from the container and entry 1 from the OME-TIFF file, with the
        // plane number as the directory in both.
        set.firstTiles[0].push_back(RawTile(set.container, static_cast<tdir_t>(plane), 0));
        set.firstTiles[1].push_back(RawTile(ome, static_cast<tdir_t>(plane), 0));
    }
    return true;
}

std::string Narrow(const std::wstring& text)
{
    std::string out;
    for (const wchar_t c : text) {
        // Anything beyond ASCII becomes a question mark, so a micro sign followed by m prints as
        // "?m".
        out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    }
    return out;
}

// Every key of a set and its values.
void PrintSet(VORDA_HANDLE h, AC_HAREA area, const wchar_t* name, const VORDA_PARAM* params, const char* indent)
{
    AC_HPROPERTY set = nullptr;
    // The call takes a non-const parameter pointer, hence the cast. A set that is not answered is
    // printed with its result, and the program goes on.
    const int result = GetAreaProperty(h, area, name, const_cast<VORDA_PARAM*>(params), &set);
    if (result != VORDA_RESULT_SUCCESS) {
        std::printf("%s%s: not answered (result %d)\n", indent, Narrow(name).c_str(), result);
        return;
    }
    std::printf("%s%s:\n", indent, Narrow(name).c_str());
    int keys = 0;
    // Keys and values are both fetched in two calls, the first with a null buffer to learn the
    // count, the second to fill a vector of that size.
    GetPropertyKeyList(h, set, nullptr, 0, &keys);
    // These are pointers handed out by the library, not copies, so the set is released only after
    // the last of them has been used.
    std::vector<const wchar_t*> names(static_cast<size_t>(keys));
    GetPropertyKeyList(h, set, names.data(), keys, &keys);
    for (const wchar_t* key : names) {
        int count = 0;
        GetPropertyValue(h, set, key, nullptr, 0, &count);
        std::vector<AC_VALUE> values(static_cast<size_t>(count));
        GetPropertyValue(h, set, key, values.data(), count, &count);
        std::printf("%s  %s =", indent, Narrow(key).c_str());
        for (const AC_VALUE& v : values) {
            // The tag decides which member may be read. Types without a case of their own end in
            // the default branch, and a null string prints as empty quotes.
            switch (v.nType) {
            case AC_VT_INTEGER: std::printf(" %d", v.value.nInteger); break;
            case AC_VT_DOUBLE: std::printf(" %g", v.value.dDouble); break;
            case AC_VT_STRING: std::printf(" \"%s\"", v.value.pszString ? Narrow(v.value.pszString).c_str() : ""); break;
            case AC_VT_POINT: std::printf(" (%d, %d)", v.value.point.x, v.value.point.y); break;
            default: std::printf(" (rectangle)"); break;
            }
        }
        std::printf("\n");
    }
    ReleaseProperty(h, set);
}

// Levels, areas, channels and axes of a group, and tile 0 of each plane.
void PrintGroup(VORDA_HANDLE h, AC_HFILE file, int g, const std::vector<std::string>& libtiffTiles)
{
    AC_HGROUP group = nullptr;
    if (GetGroup(h, file, g, &group) != VORDA_RESULT_SUCCESS) {
        std::printf("Group %d: not readable\n", g);
        return;
    }
    std::printf("Group %d\n", g);
    int levels = 0;
    GetNumOfLevels(h, group, &levels);
    for (int level = 0; level < levels; ++level) {
        CMN_RECT size{};
        int32_t areas = 0;
        GetLevelImageSize(h, group, level, &size);
        GetNumOfArea(h, group, level, &areas);
        std::printf("  level %d: %llu x %llu pixels, %d areas\n", level, static_cast<unsigned long long>(size.width),
                    static_cast<unsigned long long>(size.height), areas);
    }
    AC_HAREA area = nullptr;
    // Properties and pixels are taken from the first area of level 0 alone; the other levels are
    // covered by the size lines above.
    if (GetArea(h, group, 0, 0, &area) == VORDA_RESULT_SUCCESS) {
        // "ChannelInfo" describes one channel, named by its id.
        AC_PARAM_ELEMENT channel;
        channel.pszKey = L"channelId";
        // pValue is not a pointer to const, but a string literal must never be written to, so this
        // element is for input only. The same id selects the channel in GetImage below.
        channel.pValue = const_cast<wchar_t*>(L"0");
        VORDA_PARAM firstChannel;
        firstChannel.nSize = 1;
        firstChannel.pElements = &channel;
        PrintSet(h, area, L"ChannelInfo", &firstChannel, "  ");
        PrintSet(h, area, L"Axes", nullptr, "  ");
        for (size_t plane = 0; plane < libtiffTiles.size(); ++plane) {
            AC_AXIS_INFO z{};
            z.nType = AC_AT_Z;
            z.nNumber = static_cast<int64_t>(plane);
            AC_HIMAGE image = nullptr;
            CMN_RECT whole{};
            uint64_t bytes = 0;
            // The null buffer makes this a question about the size, which then sets the length of
            // body. A plane that fails here is reported, and the loop moves on to the next.
            if (GetImage(h, area, L"0", &z, 1, &image) != VORDA_RESULT_SUCCESS || image == nullptr ||
                GetImageBody(h, image, &whole, nullptr, 0, &bytes) != VORDA_RESULT_SUCCESS) {
                std::printf("  Z %zu, tile 0: not readable\n", plane);
                continue;
            }
            std::string body(bytes, '\0');
            // bytes goes in as the capacity and comes back as the size that is printed below.
            GetImageBody(h, image, &whole, reinterpret_cast<uint8_t*>(body.data()), bytes, &bytes);
            const std::string& stored = libtiffTiles[plane];
            // Compares only as many bytes as libtiff read: a longer body passes if it begins with
            // them, a shorter one counts as different. The length test comes first so that a short
            // body is settled at once.
            const bool same = body.size() >= stored.size() && body.compare(0, stored.size(), stored) == 0;
            std::printf("  Z %zu, tile 0: %llu bytes, %s libtiff's read\n", plane,
                        static_cast<unsigned long long>(bytes), same ? "equal to" : "DIFFERENT FROM");
            ReleaseImage(h, image);
        }
        ReleaseArea(h, area);
    }
    ReleaseGroup(h, group);
}

void PrintFileList(const std::wstring& path)
{
    uint32_t files = 0;
    const int result = GetNumOfFiles(path.c_str(), &files);
    if (result != VORDA_RESULT_SUCCESS) {
        std::printf("Files: not listed (result %d)\n", result);
        return;
    }
    std::printf("Files: %u\n", files);
    for (uint32_t n = 0; n < files; ++n) {
        uint32_t bytes = 0;
        GetFileName(path.c_str(), n, nullptr, &bytes);
        // The size is taken as bytes here: 40 bytes with a four-byte wchar_t give 40 / 4 + 1 = 11
        // elements, the last a zero that ends the name.
        std::vector<wchar_t> name(bytes / sizeof(wchar_t) + 1, L'\0');
        GetFileName(path.c_str(), n, name.data(), &bytes);
        std::printf("  %u: %s\n", n, Narrow(name.data()).c_str());
    }
    wchar_t id[129] = {};
    std::printf("File identity: result %d (unsupported operation in this build)\n", GetFileId(path.c_str(), id));
}

// Returns an exit status, 1 when no accessor is found or the file does not open. Later failures,
// differing tiles included, are only printed and leave it at 0.
int ReadZygSet(const WrittenSet& set)
{
    const std::wstring path = set.container.wstring();
    VORDA_HANDLE h = nullptr;
    AC_HFILE file = nullptr;
    int result = GetAccessor(path.c_str(), &h);
    if (result != VORDA_RESULT_SUCCESS) {
        std::printf("No accessor for %s (result %d): is \"zyg\" listed in AccessorManager.ini?\n",
                    set.container.c_str(), result);
        return 1;
    }
    Connect(h);
    if ((result = Open(h, path.c_str(), AC_OM_READ, &file)) != VORDA_RESULT_SUCCESS) {
        std::printf("Open: result %d\n", result);
        ReleaseAccessor(&h);
        return 1;
    }
    std::printf("Opened %s\n", set.container.c_str());
    CMN_VERSION_INFO version{};
    if (GetFileVersion(h, file, &version) == VORDA_RESULT_SUCCESS) {
        std::printf("Version: %d.%d.%d.%d\n", version.base.unMajor, version.base.unMinor, version.product.unMajor,
                    version.product.unMinor);
    }
    uint32_t thumbnail = 0;
    // With a null buffer this asks for the size only; the bitmap itself is not fetched.
    if (GetThumbnailData(h, file, nullptr, 0, &thumbnail) == VORDA_RESULT_SUCCESS) {
        std::printf("Thumbnail: %u bytes (BMP)\n", thumbnail);
    }
    int32_t groups = 0;
    GetNumOfGroups(h, file, &groups);
    std::printf("Groups: %d\n", groups);
    // Bounded by both counts, because a group beyond the stacks written has no tiles to be
    // compared with.
    for (int g = 0; g < groups && static_cast<size_t>(g) < set.firstTiles.size(); ++g) {
        PrintGroup(h, file, g, set.firstTiles[static_cast<size_t>(g)]);
    }
    // Undoes the steps above in reverse: file, connection, accessor. The file list that follows
    // needs only the path.
    Close(h, file);
    Disconnect(h);
    ReleaseAccessor(&h);
    PrintFileList(path);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::current_path() / "zyg-demo";
    WrittenSet set;
    // Writing uses the fixtures and libtiff, so it can come before Initialize.
    if (!WriteZygSet(folder, set)) {
        std::printf("Could not write the Zyg file set in %s\n", folder.c_str());
        return 1;
    }
    std::printf("Wrote %s and its companion folder\n", set.container.c_str());
    if (Initialize() != VORDA_RESULT_SUCCESS) {
        std::printf("Initialize failed\n");
        return 1;
    }
    const int result = ReadZygSet(set);
    // Runs whatever the reading returned, and both results have to be 0 for the program to
    // succeed.
    const int terminated = Terminate();
    std::printf("Terminate: %d\n", terminated);
    return result == 0 && terminated == 0 ? 0 : 1;
}
