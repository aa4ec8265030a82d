// The files that make up a Zyg container, through the entry points: the
// companion folder's naming, its recursive listing, the two-call name
// exchange, and the identity this build does not answer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CommonImageAccess/CaiToCia/CompanionFolder.h"
#include "EntryPointSupport.h"
#include "ZygSlides.h"

using namespace ciatest;
namespace fs = std::filesystem;

namespace {

// Checks which files the entry points list for a container: number 0 is the container's name as
// given, and the files of its companion folder follow, sorted by path. Tests create files with
// Touch and query them with NumOfFiles and Unit, where Unit first asks for the size and then for
// the text. The naming rule of the folder is tested directly on GetPathAndZygSubFolder. Tests with
// relative names first switch the working folder through InFolder.
struct ReadableSlide : TwoPlaneSlide {
    fs::path Companion() const { return dir / "_slide_"; }
};

void Touch(const fs::path& path)
{
    // Missing parent folders are made first, so tests can name nested files directly.
    fs::create_directories(path.parent_path());
    vordal::test::WriteFile(path, "x");
}

uint32_t NumOfFiles(const std::wstring& name, AC_Result expected = AC_RESULT_SUCCESS)
{
    // A value no test expects, so a successful call that leaves the count unset is noticed.
    uint32_t count = 12345;
    EXPECT_EQ(_AC_GetNumOfFiles(name.c_str(), &count), expected);
    return count;
}

// Unit n by the two-call exchange; the empty text when refused.
std::wstring Unit(const std::wstring& name, uint32_t n, AC_Result expected = AC_RESULT_SUCCESS)
{
    uint32_t bytes = 0;
    EXPECT_EQ(_AC_GetFileName(name.c_str(), n, nullptr, &bytes), expected);
    if (expected != AC_RESULT_SUCCESS) {
        return L"";
    }
    // The size is in bytes and includes the terminator, so it is divided to get characters.
    std::vector<wchar_t> text(bytes / sizeof(wchar_t), L'#');
    EXPECT_EQ(_AC_GetFileName(name.c_str(), n, text.data(), &bytes), AC_RESULT_SUCCESS);
    // Built from the pointer, so the text ends at the first terminator and the result has no
    // trailing zero.
    return text.data();
}

// Runs in another working folder, restored at the end of the scope.
class InFolder {
public:
    // The old folder is saved before the switch. The working folder belongs to the whole process,
    // so other threads would see the change too.
    explicit InFolder(const fs::path& folder) : before_(fs::current_path()) { fs::current_path(folder); }
    ~InFolder() { fs::current_path(before_); }

private:
    fs::path before_;
};

}  // namespace

TEST(FileList, CompanionFolderNames)
{
    // A dot anywhere in the name is enough, even one in a folder: "/a.b/slide" is accepted, while
    // "/data/slide" has none, gives 1 and leaves both outputs alone. A file directly under the
    // root gets the same empty path as a bare name.
    const struct {
        const wchar_t* name;
        int result;
        const wchar_t* path;
        const wchar_t* dir;
    } cases[] = {
        {L"C:/data/slide.zyg", 0, L"C:/data", L"_slide_"},
        {L"/a/b.c.zyg", 0, L"/a", L"_b.c_"},
        {L"slide.zyg", 0, L"", L"_slide_"},
        {L"/slide.zyg", 0, L"", L"_slide_"},
        {L"/a.b/slide", 0, L"/a.b", L"_slide_"},
        {L"/data/slide", 1, L"unchanged", L"unchanged"},
    };
    for (const auto& c : cases) {
        std::wstring path = L"unchanged";
        std::wstring dir = L"unchanged";
        EXPECT_EQ(GetPathAndZygSubFolder(c.name, path, dir), c.result) << c.name;
        EXPECT_EQ(path, c.path) << c.name;
        EXPECT_EQ(dir, c.dir) << c.name;
    }
}

TEST(FileList, EveryFileOfTheCompanionFolderInSearchOrder)
{
    ReadableSlide slide;
    // Created out of order on purpose of the check below, which expects sorted output.
    Touch(slide.Companion() / "stack2" / "frame_t.tif");
    Touch(slide.Companion() / "stack1" / "frame_t_0.kuv");
    Touch(slide.Companion() / "notes.txt");
    Touch(slide.Companion() / "z");
    Touch(slide.Companion() / "stack1" / "deeper" / "more" / "m.bin");
    // An empty folder adds no entry: five files and the container make six.
    fs::create_directories(slide.Companion() / "empty");
    const std::wstring name = slide.Path();
    ASSERT_EQ(NumOfFiles(name), 6u);
    const std::wstring folder = slide.Companion().wstring();
    // Files and folders share one name order, and a folder's content stands at the folder's place.
    // So "stack1" comes between "notes.txt" and "z", and "deeper" before "frame_t_0.kuv".
    const std::vector<std::wstring> expected = {
        name,
        folder + L"/notes.txt",
        folder + L"/stack1/deeper/more/m.bin",
        folder + L"/stack1/frame_t_0.kuv",
        folder + L"/stack2/frame_t.tif",
        folder + L"/z",
    };
    for (uint32_t n = 0; n < expected.size(); ++n) {
        EXPECT_EQ(Unit(name, n), expected[n]) << n;
    }
    // Numbers start at 0, so 6 is the first one past the end.
    Unit(name, 6, AC_RESULT_INVALID_PARAM);
}

TEST(FileList, ALinkLoopInTheFolderIsNotFollowed)
{
    ReadableSlide slide;
    Touch(slide.Companion() / "stack1" / "frame_t_0.kuv");
    // Both links lead back to the companion folder, so following them would list the same file
    // again and again.
    fs::create_directory_symlink("..", slide.Companion() / "stack1" / "up");
    fs::create_directory_symlink(".", slide.Companion() / "loop.d");
    // The container and the one real file; the links themselves are not counted.
    EXPECT_EQ(NumOfFiles(slide.Path()), 2u);
    EXPECT_EQ(Unit(slide.Path(), 1), slide.Companion().wstring() + L"/stack1/frame_t_0.kuv");
}

TEST(FileList, WithoutCompanionFolder)
{
    ReadableSlide slide;
    const std::wstring name = slide.Path();
    EXPECT_EQ(NumOfFiles(name), 1u);
    EXPECT_EQ(Unit(name, 0), name);
    Unit(name, 1, AC_RESULT_INVALID_PARAM);

    // An unreadable container: the open's result; without a ".": 1.
    NumOfFiles((slide.dir / "absent.zyg").wstring(), AC_RESULT_FILE_NOT_FOUND);
    Unit(L"noextension", 0, AC_RESULT_INVALID_PARAM);
}

TEST(FileList, BackslashesAndTheNameAsGiven)
{
    vordal::test::TempDir dir;
    // Declared after dir and so destroyed before it: the process leaves the folder before the
    // TempDir object goes.
    InFolder inside(dir.path());
    // Here "C:" is an ordinary folder name inside the temporary folder.
    Touch(fs::path("C:") / "data" / "_slide_" / "t.kuv");
    const std::wstring name = L"C:\\data\\slide.zyg";
    // Number 0 keeps its backslashes, while the companion file is returned with forward slashes.
    EXPECT_EQ(Unit(name, 0), name);
    EXPECT_EQ(Unit(name, 1), L"C:/data/_slide_/t.kuv");
    // A bare name has its companion folder in the working folder.
    Touch(fs::path("_bare_") / "u.kuv");
    // With an empty path no slash is put in front, so the result stays relative.
    EXPECT_EQ(Unit(L"bare.zyg", 1), L"_bare_/u.kuv");
}

TEST(FileList, TheNameExchange)
{
    const std::wstring name = L"x/ab.zyg";  // 8 characters
    uint32_t bytes = 0;
    // No such file was created: number 0 is answered from the name alone.
    ASSERT_EQ(_AC_GetFileName(name.c_str(), 0, nullptr, &bytes), AC_RESULT_SUCCESS);
    // 8 characters and a terminator at 4 bytes each.
    EXPECT_EQ(bytes, 36u);

    // Too small: the needed size, nothing copied.
    std::vector<wchar_t> text(9, L'#');
    // One byte less than needed.
    bytes = 35;
    EXPECT_EQ(_AC_GetFileName(name.c_str(), 0, text.data(), &bytes), AC_RESULT_INSUFFICIENT_BUFFER);
    EXPECT_EQ(bytes, 36u);
    EXPECT_EQ(std::wstring(text.begin(), text.end()), std::wstring(9, L'#'));
    // Uses the 36 that the refused call left in bytes, which is just what the 9 characters of text
    // hold.
    EXPECT_EQ(_AC_GetFileName(name.c_str(), 0, text.data(), &bytes), AC_RESULT_SUCCESS);
    EXPECT_EQ(std::wstring(text.data()), name);

    EXPECT_EQ(_AC_GetFileName(nullptr, 0, nullptr, &bytes), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(_AC_GetFileName(name.c_str(), 0, nullptr, nullptr), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(_AC_GetFileName(name.c_str(), 0, text.data(), nullptr), AC_RESULT_INVALID_PARAM);
    uint32_t count = 0;
    EXPECT_EQ(_AC_GetNumOfFiles(nullptr, &count), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(_AC_GetNumOfFiles(name.c_str(), nullptr), AC_RESULT_INVALID_PARAM);
}

TEST(FileList, NoFileIdentityInThisBuild)
{
    ReadableSlide slide;
    wchar_t id[129] = {};
    // Null arguments get the same result as valid ones.
    EXPECT_EQ(_AC_GetFileId(nullptr, nullptr), AC_RESULT_UNSUPPORTED_OPERATION);
    EXPECT_EQ(_AC_GetFileId(slide.Path().c_str(), id), AC_RESULT_UNSUPPORTED_OPERATION);
    EXPECT_EQ(id[0], L'\0');
}
