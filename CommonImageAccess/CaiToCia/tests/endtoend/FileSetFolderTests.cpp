// File sets in folders as users name them: a Zyg file set (container,
// OME-TIFF and Kuv tile files in its companion folder), a Nox file with its
// pyramid companion and a packed archive, written into folders whose names
// hold "[", "]", "*", "?" and spaces, or whose first entry cannot be
// opened, with the temporary folder (where archives are unpacked) under
// such a name too. Through the public interface of the installed core each
// set lists, opens and reads exactly as in a plain folder, and copies of it
// (by its file list, or by CopyFiles) hold every file.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "CommonImageAccess/CaiToCia/tests/ZygSlides.h"
#include "CommonImageAccess/CaiToCia/tests/endtoend/Installation.h"
#include "Vordaldll/Vordal.h"
#include "ZygLoader/tests/ZygDocumentFixtures.h"
#include "tests/support/LoadedLibrary.h"

namespace fs = std::filesystem;
using namespace ciatest;
using vordal::test::Loaded;
using vordal::test::ReadFile;
using vordal::test::TempDir;

namespace {

#define FN(name) core.Get<decltype(&::name)>(#name)

// The Zyg set: stack 1 in directories 0 and 1 of the container, stack 2 in
// an OME-TIFF tile file, stack 3 in a Kuv tile file.
constexpr uint32_t kZygWidth = 32;
constexpr uint32_t kZygHeight = 16;
constexpr uint32_t kZygTile = 16;
constexpr uint32_t kKuvTile = 256;
constexpr uint32_t kKuvBlock = 64;
const std::vector<std::wstring> kZygFiles = {L"slide.zyg", L"_slide_/stack2/frame_t.tif",
                                             L"_slide_/stack3/frame_t_0.kuv"};

// The Nox sets: levels of one 8-bit channel, both levels in a pyramid
// companion, the first alone in a plain file packed into an archive.
constexpr uint64_t kNoxSides[] = {256, 128};
constexpr wchar_t kNoxChannel[] = L"CH1";
const std::vector<std::wstring> kNoxFiles = {L"demo.nox", L"demo.nox.hdf5"};
constexpr char kPackedMember[] = "member.nox";

// How a host reads one kind of set: its name, the channel of its images,
// the axis whose position 0 it reads, whether a whole tile is asked for by
// the empty rectangle (else by the image's own), and whether it has a file
// list.
struct SetKind {
    const char* name;
    const wchar_t* channel;
    AC_AxisType axis;
    bool wholeByEmptyRect;
    bool listed;
};
constexpr SetKind kZygSet{"slide.zyg", L"0", AC_AT_Z, true, true};
constexpr SetKind kNoxSet{"demo.nox", kNoxChannel, AC_AT_TIME, false, true};
constexpr SetKind kPnoxSet{"packed.pnox", kNoxChannel, AC_AT_TIME, false, false};

std::wstring Wide(const fs::path& path) { return path.wstring(); }

OmeTiffDirectory RawTiles()
{
    OmeTiffDirectory d{kZygWidth, kZygHeight, kZygTile};
    d.compression = COMPRESSION_NONE;
    d.patterned = true;
    return d;
}

void WriteZygSet(const fs::path& folder)
{
    const fs::path file = folder / kZygSet.name;
    vordal::test::WriteFile(file, DocumentContainer({ZStack(1, false, kZygWidth, kZygHeight, 2, PlacedStack()),
                                                     ZStack(2, true, kZygWidth, kZygHeight, 2, PlacedStack()),
                                                     ZStack(3, true, 2 * kKuvTile, kKuvTile, 2, PlacedStack())}));
    EXPECT_TRUE(AppendTiffDirectories(file, {RawTiles(), RawTiles()}));
    const OmeLevel level{{OmePlane{{{"TheZ", "0"}}}, OmePlane{{{"TheZ", "1"}}}}, "1"};
    EXPECT_TRUE(WriteOmeTiff(MakeStackFolder(file, 2) / "frame_t.tif", {RawTiles(), RawTiles()}, OmeXml({level})));
    vordal::test::WriteFile(MakeStackFolder(file, 3) / "frame_t_0.kuv",
                            KuvFileOf({{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}}, kKuvBlock));
}

std::string NoxLevelPixels(size_t level)
{
    const uint64_t side = kNoxSides[level];
    std::string pixels;
    for (uint64_t y = 0; y < side; ++y) {
        for (uint64_t x = 0; x < side; ++x) {
            pixels.push_back(static_cast<char>((x + 3 * y + 17 * level) & 0xFF));
        }
    }
    return pixels;
}

// One value of an area property set, as a host sets it.
void SetAreaValue(const Loaded& core, VORDA_HANDLE h, AC_HAREA area, const wchar_t* key, AC_PARAM_ELEMENT* param,
                  const wchar_t* name, AC_VALUE value)
{
    VORDA_PARAM params;
    params.nSize = param != nullptr ? 1 : 0;
    params.pElements = param;
    AC_HPROPERTY property = nullptr;
    ASSERT_EQ(FN(GetAreaProperty)(h, area, key, &params, &property), VORDA_RESULT_SUCCESS) << key;
    EXPECT_EQ(FN(SetPropertyValue)(h, property, name, &value, 1), VORDA_RESULT_SUCCESS) << key;
    EXPECT_EQ(FN(ReleaseProperty)(h, property), VORDA_RESULT_SUCCESS);
}

// Writes path the way a host writes it: with its pyramid companion (data
// mode 1) when it has more than one level, the levels and their areas, the
// image declared on level 0, every level's body, the areas released last
// level first.
void WriteNox(const Loaded& core, const fs::path& path, size_t levels)
{
    VORDA_HANDLE h = nullptr;
    ASSERT_EQ(FN(GetAccessorEx)(Wide(path).c_str(), &h), VORDA_RESULT_SUCCESS);
    ASSERT_EQ(FN(Connect)(h), VORDA_RESULT_SUCCESS);
    AC_HFILE file = nullptr;
    ASSERT_EQ(FN(Open)(h, Wide(path).c_str(), AC_OM_WRITE, &file), VORDA_RESULT_SUCCESS);
    if (levels > 1) {
        EXPECT_EQ(FN(SetDataMode)(h, file, 1), VORDA_RESULT_SUCCESS);
    }
    AC_HGROUP group = nullptr;
    ASSERT_EQ(FN(AddGroup)(h, file, nullptr, &group), VORDA_RESULT_SUCCESS);
    std::vector<AC_HAREA> areas;
    for (size_t level = 0; level < levels; ++level) {
        CMN_RECT rect{0, 0, kNoxSides[level], kNoxSides[level]};
        ASSERT_EQ(FN(AddLevel)(h, group, &rect), VORDA_RESULT_SUCCESS);
    }
    for (size_t level = 0; level < levels; ++level) {
        AC_HAREA area = nullptr;
        ASSERT_EQ(FN(AddArea)(h, group, static_cast<int>(level), nullptr, nullptr, &area), VORDA_RESULT_SUCCESS);
        areas.push_back(area);
    }
    AC_VALUE size{};
    size.nType = AC_VT_POINT;
    size.value.point = {static_cast<int>(kNoxSides[0]), static_cast<int>(kNoxSides[0])};
    SetAreaValue(core, h, areas[0], L"ImageSize", nullptr, L"size", size);
    AC_PARAM_ELEMENT channel;
    channel.pszKey = L"channelId";
    channel.pValue = const_cast<wchar_t*>(kNoxChannel);
    AC_VALUE integer{};
    integer.nType = AC_VT_INTEGER;
    integer.value.nInteger = 1;
    SetAreaValue(core, h, areas[0], L"ChannelInfo", &channel, L"depth", integer);
    integer.value.nInteger = 8;
    SetAreaValue(core, h, areas[0], L"ChannelInfo", &channel, L"bitCount", integer);
    for (size_t level = 0; level < areas.size(); ++level) {
        AC_AXIS_INFO time{AC_AT_TIME, 0};
        AC_HIMAGE image = nullptr;
        ASSERT_EQ(FN(GetImage)(h, areas[level], kNoxChannel, &time, 1, &image), VORDA_RESULT_SUCCESS);
        std::string pixels = NoxLevelPixels(level);
        EXPECT_EQ(FN(SetImageBody)(h, image, nullptr, reinterpret_cast<uint8_t*>(pixels.data()), pixels.size()),
                  VORDA_RESULT_SUCCESS);
        EXPECT_EQ(FN(ReleaseImage)(h, image), VORDA_RESULT_SUCCESS);
    }
    for (auto area = areas.rbegin(); area != areas.rend(); ++area) {
        EXPECT_EQ(FN(ReleaseArea)(h, *area), VORDA_RESULT_SUCCESS);
    }
    EXPECT_EQ(FN(ReleaseGroup)(h, group), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(FN(Close)(h, file), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(FN(Disconnect)(h), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(FN(ReleaseAccessor)(&h), VORDA_RESULT_SUCCESS);
}

// Packs the Nox file member into a new archive; the member goes into it.
void Pack(const Loaded& core, const fs::path& archive, const fs::path& member)
{
    VORDA_HANDLE h = nullptr;
    ASSERT_EQ(FN(GetAccessorEx)(Wide(archive).c_str(), &h), VORDA_RESULT_SUCCESS);
    ASSERT_EQ(FN(Connect)(h), VORDA_RESULT_SUCCESS);
    AC_HFILE file = nullptr;
    ASSERT_EQ(FN(Open)(h, Wide(archive).c_str(), AC_OM_WRITE, &file), VORDA_RESULT_SUCCESS);
    AC_HGROUP group = nullptr;
    EXPECT_EQ(FN(AddGroup)(h, file, Wide(member).c_str(), &group), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(FN(ReleaseGroup)(h, group), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(FN(Close)(h, file), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(FN(Disconnect)(h), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(FN(ReleaseAccessor)(&h), VORDA_RESULT_SUCCESS);
}

// What a host learns of a file set: its files relative to the set's folder,
// its groups, and the whole body of the channel's image at position 0 of
// the kind's axis, of every area of every level of every group.
struct SetView {
    std::vector<std::wstring> files;
    int32_t groups = -1;
    std::vector<std::string> bodies;
};

std::vector<std::wstring> ListedFiles(const Loaded& core, const fs::path& path)
{
    const std::wstring name = Wide(path);
    const std::wstring folder = Wide(path.parent_path()) + L"/";
    uint32_t count = 0;
    EXPECT_EQ(FN(GetNumOfFiles)(name.c_str(), &count), VORDA_RESULT_SUCCESS);
    std::vector<std::wstring> files;
    for (uint32_t unit = 0; unit < count; ++unit) {
        uint32_t bytes = 0;
        EXPECT_EQ(FN(GetFileName)(name.c_str(), unit, nullptr, &bytes), VORDA_RESULT_SUCCESS);
        std::vector<wchar_t> text(bytes / sizeof(wchar_t) + 1, L'\0');
        EXPECT_EQ(FN(GetFileName)(name.c_str(), unit, text.data(), &bytes), VORDA_RESULT_SUCCESS);
        std::wstring file = text.data();
        files.push_back(file.compare(0, folder.size(), folder) == 0 ? file.substr(folder.size()) : file);
    }
    return files;
}

// A Zyg tile is asked for whole by the empty rectangle, a Nox image by its
// own rectangle.
std::string ImageBody(const Loaded& core, VORDA_HANDLE h, AC_HIMAGE image, bool wholeByEmptyRect)
{
    CMN_RECT rect{};
    if (!wholeByEmptyRect) {
        EXPECT_EQ(FN(GetImageSize)(h, image, &rect), VORDA_RESULT_SUCCESS);
    }
    uint64_t size = 0;
    EXPECT_EQ(FN(GetImageBody)(h, image, &rect, nullptr, 0, &size), VORDA_RESULT_SUCCESS);
    std::string body(size, '\0');
    EXPECT_EQ(FN(GetImageBody)(h, image, &rect, reinterpret_cast<uint8_t*>(body.data()), size, &size),
              VORDA_RESULT_SUCCESS);
    return body;
}

SetView ViewOf(const Loaded& core, const fs::path& folder, const SetKind& kind)
{
    SetView view;
    const fs::path path = folder / kind.name;
    if (kind.listed) {
        view.files = ListedFiles(core, path);
    }
    const std::wstring name = Wide(path);
    VORDA_HANDLE h = nullptr;
    AC_HFILE file = nullptr;
    EXPECT_EQ(FN(GetAccessor)(name.c_str(), &h), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(FN(Connect)(h), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(FN(Open)(h, name.c_str(), AC_OM_READ, &file), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(FN(GetNumOfGroups)(h, file, &view.groups), VORDA_RESULT_SUCCESS);
    for (int g = 0; g < view.groups; ++g) {
        AC_HGROUP group = nullptr;
        EXPECT_EQ(FN(GetGroup)(h, file, g, &group), VORDA_RESULT_SUCCESS);
        int levels = 0;
        EXPECT_EQ(FN(GetNumOfLevels)(h, group, &levels), VORDA_RESULT_SUCCESS);
        for (int level = 0; level < levels; ++level) {
            int32_t areas = 0;
            EXPECT_EQ(FN(GetNumOfArea)(h, group, level, &areas), VORDA_RESULT_SUCCESS);
            for (int32_t a = 0; a < areas; ++a) {
                AC_HAREA area = nullptr;
                EXPECT_EQ(FN(GetArea)(h, group, level, static_cast<uint64_t>(a), &area), VORDA_RESULT_SUCCESS);
                AC_AXIS_INFO first{kind.axis, 0};
                AC_HIMAGE image = nullptr;
                EXPECT_EQ(FN(GetImage)(h, area, kind.channel, &first, 1, &image), VORDA_RESULT_SUCCESS);
                if (image != nullptr) {
                    view.bodies.push_back(ImageBody(core, h, image, kind.wholeByEmptyRect));
                    EXPECT_EQ(FN(ReleaseImage)(h, image), VORDA_RESULT_SUCCESS);
                }
                EXPECT_EQ(FN(ReleaseArea)(h, area), VORDA_RESULT_SUCCESS);
            }
        }
        EXPECT_EQ(FN(ReleaseGroup)(h, group), VORDA_RESULT_SUCCESS);
    }
    EXPECT_EQ(FN(Close)(h, file), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(FN(Disconnect)(h), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(FN(ReleaseAccessor)(&h), VORDA_RESULT_SUCCESS);
    return view;
}

void ExpectSameView(const SetView& view, const SetView& expected)
{
    EXPECT_EQ(view.files, expected.files);
    EXPECT_EQ(view.groups, expected.groups);
    ASSERT_EQ(view.bodies.size(), expected.bodies.size());
    for (size_t i = 0; i < view.bodies.size(); ++i) {
        EXPECT_TRUE(view.bodies[i] == expected.bodies[i]) << "body " << i;
    }
}

// A host copying a set file by file as its list names them.
void CopyByFileList(const std::vector<std::wstring>& files, const fs::path& from, const fs::path& to)
{
    for (const std::wstring& file : files) {
        fs::create_directories((to / file).parent_path());
        fs::copy_file(from / file, to / file);
    }
}

// TMPDIR for as long as the object lives.
class TempRoot {
public:
    explicit TempRoot(const fs::path& root)
    {
        const char* const saved = std::getenv(kVariable);
        if (saved != nullptr) {
            saved_ = saved;
        }
        fs::create_directories(root);
        setenv(kVariable, root.c_str(), 1);
    }
    ~TempRoot()
    {
        if (saved_) {
            setenv(kVariable, saved_->c_str(), 1);
        } else {
            unsetenv(kVariable);
        }
    }
    TempRoot(const TempRoot&) = delete;
    TempRoot& operator=(const TempRoot&) = delete;

private:
    static constexpr char kVariable[] = "TMPDIR";
    std::optional<std::string> saved_;
};

struct FolderCase {
    const char* name;
    // A link to nothing sorts first in the folder and in the Zyg set's
    // companion folder: it cannot be opened.
    bool unreadableFirstEntry;
};

// The first row is the plain folder the others must equal.
constexpr FolderCase kFolders[] = {
    {"plain", false},
    {"a [1]*?", false},
    {"first entry unreadable", true},
    {"scan [2] *run?", true},
};

}  // namespace

TEST(FileSetFolders, ListOpenReadAndCopyAsInAPlainFolder)
{
    const Installation installed;
    const Loaded core(installed.lib / "libVordaldll.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(core.ok()) << dlerror();
    const TempDir root;
    const TempRoot temporary(root / "tmp [t]*?");
    ASSERT_EQ(FN(Initialize)(), VORDA_RESULT_SUCCESS);

    const SetKind kinds[] = {kZygSet, kNoxSet, kPnoxSet};
    std::vector<SetView> plain;
    for (const FolderCase& row : kFolders) {
        SCOPED_TRACE(row.name);
        const fs::path folder = root / row.name;
        fs::create_directories(folder);
        WriteZygSet(folder);
        WriteNox(core, folder / kNoxSet.name, std::size(kNoxSides));
        WriteNox(core, folder / kPackedMember, 1);
        Pack(core, folder / kPnoxSet.name, folder / kPackedMember);
        if (row.unreadableFirstEntry) {
            fs::create_symlink(root / "nowhere", folder / "!unreadable");
            fs::create_symlink(root / "nowhere", folder / "_slide_" / "!unreadable");
        }

        std::vector<SetView> views;
        for (const SetKind& kind : kinds) {
            views.push_back(ViewOf(core, folder, kind));
        }
        EXPECT_EQ(views[0].files, kZygFiles);
        EXPECT_EQ(views[0].groups, 3);
        EXPECT_EQ(views[1].files, kNoxFiles);
        ASSERT_EQ(views[1].bodies.size(), std::size(kNoxSides));
        for (size_t level = 0; level < views[1].bodies.size(); ++level) {
            EXPECT_TRUE(views[1].bodies[level] == NoxLevelPixels(level)) << "level " << level;
        }
        ASSERT_EQ(views[2].bodies.size(), 1u);
        EXPECT_TRUE(views[2].bodies[0] == NoxLevelPixels(0));
        if (plain.empty()) {
            plain = views;
        }
        for (size_t k = 0; k < views.size(); ++k) {
            SCOPED_TRACE(kinds[k].name);
            ExpectSameView(views[k], plain[k]);
        }

        // Copies into a folder of such a name too: the Zyg set by its file
        // list, the Nox file and the archive by CopyFiles.
        const fs::path copies = folder / "copy [c]*?";
        CopyByFileList(views[0].files, folder, copies);
        std::vector<std::wstring> copied = kNoxFiles;
        copied.push_back(Wide(kPnoxSet.name));
        for (const SetKind& kind : {kNoxSet, kPnoxSet}) {
            const std::wstring source = Wide(folder / kind.name);
            VORDA_HANDLE h = nullptr;
            ASSERT_EQ(FN(GetAccessor)(source.c_str(), &h), VORDA_RESULT_SUCCESS);
            EXPECT_EQ(FN(CopyFiles)(h, source.c_str(), Wide(copies).c_str()), VORDA_RESULT_SUCCESS) << kind.name;
            EXPECT_EQ(FN(ReleaseAccessor)(&h), VORDA_RESULT_SUCCESS);
        }
        for (const std::wstring& file : copied) {
            EXPECT_TRUE(fs::exists(copies / file) && ReadFile(copies / file) == ReadFile(folder / file))
                << fs::path(file);
        }
        for (size_t k = 0; k < views.size(); ++k) {
            SCOPED_TRACE(kinds[k].name);
            ExpectSameView(ViewOf(core, copies, kinds[k]), views[k]);
        }
    }
    EXPECT_EQ(FN(Terminate)(), VORDA_RESULT_SUCCESS);
}
