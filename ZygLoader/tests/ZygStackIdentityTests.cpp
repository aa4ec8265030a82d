// The stack's identity, its tile checks and the decision where its pixels lie.
#include <cerrno>
#include <fstream>

#include "ZygStackSupport.h"
#include "tests/support/LogCapture.h"

using namespace vordal::zygtest;

namespace {

constexpr const wchar_t* kPropsMissing = L"Error: mandatory tag 'MultiDimImgProps' is missing!";
constexpr const wchar_t* kKuvMissing = L"CRITICAL WARNING: KUV FILE IS MISSING!!!!!!!!!!!!!!!";

// One byte is enough, since these tests depend on which names exist and not on what the files
// hold.
void Touch(const std::filesystem::path& path) { vordal::test::WriteFile(path, "x"); }

}  // namespace

TEST(ZygStack, IdentityFromTheStackProperties)
{
    struct Case {
        const char* name;
        std::vector<ZygField> children;
        std::wstring stackName;
        std::wstring creationTime;
        int stackType;
        int errnoAfter;
        std::vector<std::wstring> logged;
    };
    // A stored time of 0 is a real time, the start of 1970, while an absent one gives an empty
    // text and a warning. 86400 + 3661 seconds is one day plus 1 h 1 min 1 s, hence 01:01:01 on
    // January 2. Absent fields leave errno at 0; only a stack with no properties volume at all
    // sets ENOEXEC.
    const std::vector<Case> cases = {
        {"no stack name, time 0, type 3", {Props({Int64(2015, 0), Int32(2074, 3)})}, L"",
         L"1970-01-01T00:00:00+00:00", 3, 0, {}},
        {"name, time and type absent", {Props({Text(2030, u"Stack A")})}, L"Stack A", L"", -1, 0,
         {L"Warning: tag 'ImgCreationTime' is missing!", L"Warning: tag 'ImgStackType' is missing!"}},
        {"a later time", {Props({Int64(2015, 86400 + 3661), Int32(2074, 4096)})}, L"",
         L"1970-01-02T01:01:01+00:00", 4096, 0, {}},
        {"no properties volume", {}, L"", L"", -1, ENOEXEC, {kPropsMissing}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StackSet set(OneStack(c.children));
        CZygMultiDimImage& stack = set[0];
        errno = 0;
        {
            // This capture ends with its block, before the one for the other getters begins, so
            // the silence of the name is judged by itself.
            const vordal::test::LogCapture log;
            EXPECT_EQ(stack.Name(), c.stackName);
            EXPECT_TRUE(log.Records().empty());  // the name never logs
        }
        const vordal::test::LogCapture log;
        EXPECT_EQ(stack.CreationTime(), c.creationTime);
        EXPECT_EQ(errno, c.errnoAfter);
        // Cleared again so that the type getter has to set the expected value itself and cannot
        // inherit it from the creation time.
        errno = 0;
        EXPECT_EQ(stack.ImageStackType(), c.stackType);
        EXPECT_EQ(errno, c.errnoAfter);
        EXPECT_EQ(stack.Description(), std::wstring());
        for (const std::wstring& line : c.logged) {
            EXPECT_TRUE(log.Contains(line)) << std::string(line.begin(), line.end());
        }
        if (c.logged.empty()) {
            EXPECT_TRUE(log.Records().empty());
        }
        EXPECT_EQ(stack.ID(), 1u);
    }
}

TEST(ZygStack, WarningsLeaveErrnoAsItWas)
{
    StackSet set(OneStack({Props({})}));
    // A value that neither getter would set by itself. Both fields are absent from a properties
    // volume that exists, so both getters fall back to their defaults and must leave errno alone.
    errno = ENOENT;
    EXPECT_EQ(set[0].CreationTime(), L"");
    EXPECT_EQ(set[0].ImageStackType(), -1);
    EXPECT_EQ(errno, ENOENT);
}

// For a stack in the container's TIFF directories a null tile is an assertion. A stack with a
// tile-data file has the concept of missing tiles, so the same call passes.
TEST(ZygStack, AMissingTileIsAnErrorOnlyForTiffStoredStacks)
{
    StackSet set(StackContainer({Stack(1, {Frame(FrameStore::TiffDirectory)}), Stack(2, {Frame(FrameStore::TileFile)})}));
    // The folder is chosen by the stack's number, 2, while the set is indexed by position, so this
    // file belongs to `set[1]`. It must exist before that stack is first queried.
    Touch(MakeStackFolder(set.file, 2) / "frame_t_0.kuv");
    EXPECT_FALSE(set[0].HasMissingTilesConcept());
    EXPECT_THROW(set[0].DbgValidateNullDeepZoomTile(), const char*);
    EXPECT_TRUE(set[1].HasMissingTilesConcept());
    EXPECT_NO_THROW(set[1].DbgValidateNullDeepZoomTile());
}

// The group sets are the common model's; a stack without name has no
// "GroupName".
TEST(ZygStack, GroupNameOfAStackWithoutNameIsAnAssertion)
{
    StackSet set(OneStack({Frame(FrameStore::TiffDirectory)}));
    // Starts as null so that the check after the throw shows that no property set was handed out.
    AC_HPROPERTY handle = nullptr;
    EXPECT_THROW(set[0].VordaPropset(L"GroupName", nullptr, &handle), const char*);
    EXPECT_EQ(handle, nullptr);
}

// The folder name is the file name without its last extension, between underscores, followed by
// "stack" and the stack's number. Only the last dot counts: "b.c.zyg" gives "_b.c_". Number 0 is
// used like the others.
TEST(ZygStack, StackFolderBesideTheContainer)
{
    StackSet slide(StackContainer({Stack(3, {Frame(FrameStore::TiffDirectory)})}), "slide.zyg");
    EXPECT_EQ(slide[0].KuvFolderPath(), (slide.dir / "_slide_" / "stack3").wstring());
    StackSet dotted(StackContainer({Stack(0, {Frame(FrameStore::TiffDirectory)})}), "b.c.zyg");
    EXPECT_EQ(dotted[0].KuvFolderPath(), (dotted.dir / "_b.c_" / "stack0").wstring());
}

TEST(ZygStack, StackFolderOfAPathWithoutSlashOrDotIsAnAssertion)
{
    StackSet set(OneStack({Frame(FrameStore::TiffDirectory)}));
    CZygMetaDataForMultiDimImg& metaData = set[0].MetaData();
    // Each path lacks one of the two marks needed to cut out the folder name: the first has a dot
    // but no slash, the second has slashes but no dot.
    for (const wchar_t* name : {L"noslash.zyg", L"/no/such/folder/nodot"}) {
        SCOPED_TRACE(std::string(name, name + wcslen(name)));
        // A document that did not open still knows its file name.
        std::unique_ptr<CImgDoc> other(NewImgDoc(name, true));
        // The metadata comes from the container that did open, and only the document is exchanged,
        // so the path is what makes the call fail.
        CZygMultiDimImage stack(metaData, static_cast<CZygImgDoc&>(*other));
        EXPECT_THROW(stack.KuvFolderPath(), const char*);
    }
}

// Taken together, the cases give one order of preference: frame_t.kuv, frame_t_0.tiff,
// frame_t_0.tif, frame_t.tiff, frame_t.tif, and frame_t_0.kuv last. Two .kuv names at once
// override this order: nothing is chosen and an error is logged, even with OME names present. A
// folder that bears a candidate's name is ignored, so it neither wins nor causes the clash.
TEST(ZygStack, TileFileCandidates)
{
    struct Case {
        const char* name;
        std::vector<std::string> files;
        std::vector<std::string> folders;
        std::string chosen;  // "" for none
        bool omeTiff;
        bool bothLine;
    };
    const std::vector<Case> cases = {
        {"frame_t_0.kuv alone", {"frame_t_0.kuv"}, {}, "frame_t_0.kuv", false, false},
        {"frame_t.kuv alone", {"frame_t.kuv"}, {}, "frame_t.kuv", false, false},
        {"frame_t.kuv beside OME names", {"frame_t.kuv", "frame_t_0.tif"}, {}, "frame_t.kuv", false, false},
        {"both .kuv names", {"frame_t_0.kuv", "frame_t.kuv"}, {}, "", false, true},
        {"both .kuv names beside OME names", {"frame_t_0.kuv", "frame_t.kuv", "frame_t_0.tiff", "frame_t.tif"}, {},
         "", false, true},
        {"frame_t_0.kuv and frame_t.tif", {"frame_t_0.kuv", "frame_t.tif"}, {}, "frame_t.tif", true, false},
        {"frame_t_0.tif and frame_t_0.tiff", {"frame_t_0.tif", "frame_t_0.tiff"}, {}, "frame_t_0.tiff", true, false},
        {"frame_t_0.tif and frame_t.tiff", {"frame_t_0.tif", "frame_t.tiff"}, {}, "frame_t_0.tif", true, false},
        {"frame_t.tif and frame_t.tiff", {"frame_t.tif", "frame_t.tiff"}, {}, "frame_t.tiff", true, false},
        {"a folder named frame_t.kuv", {"frame_t_0.kuv"}, {"frame_t.kuv"}, "frame_t_0.kuv", false, false},
        {"only a folder named frame_t.kuv", {}, {"frame_t.kuv"}, "", false, false},
        {"nothing", {}, {}, "", false, false},
    };
    // One stack serves all cases, which works because the search uses the folder passed in and
    // does not keep an earlier answer.
    StackSet set(OneStack({Frame(FrameStore::TileFile)}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const vordal::test::TempDir folder;
        for (const std::string& f : c.files) {
            Touch(folder / f);
        }
        for (const std::string& d : c.folders) {
            std::filesystem::create_directory(folder / d);
        }
        const vordal::test::LogCapture log;
        // A stale error that the search has to clear. Finding nothing also ends with errno 0, so
        // callers have to look at the returned name to learn whether a file was found.
        errno = EIO;
        const std::wstring chosen = set[0].KuvFileName(folder.path().wstring());
        EXPECT_EQ(chosen, c.chosen.empty() ? std::wstring() : (folder / c.chosen).wstring());
        if (!c.chosen.empty()) {
            // Asked directly after the search because the answer belongs to the name just chosen.
            // Without a chosen name there is nothing to check.
            EXPECT_EQ(set[0].IsOmeTiffKuvFile(), c.omeTiff);
        }
        EXPECT_EQ(log.Count(L"Error! Found both candidates for kuv filename!"), c.bothLine ? 1u : 0u);
        if (!c.bothLine) {
            EXPECT_EQ(errno, 0);
        }
    }
}

TEST(ZygStack, DecisionWithoutTileDataFieldNeverLooksAtTheFolder)
{
    // The first frame names a TIFF directory and the second a tile file. The answer is still no,
    // so a tile field on a later frame does not count.
    StackSet set(OneStack({Frame(FrameStore::TiffDirectory), Frame(FrameStore::TileFile)}));
    const auto folder = MakeStackFolder(set.file, 1);
    Touch(folder / "frame_t_0.kuv");
    Touch(folder / "frame_t.kuv");  // would log the error line if looked at
    const vordal::test::LogCapture log;
    // The decision resets errno even when it is made without looking at the disk.
    errno = ENOENT;
    EXPECT_FALSE(set[0].UsesKuvFile());
    EXPECT_EQ(errno, 0);
    EXPECT_FALSE(set[0].IsKuvFileMissing());
    EXPECT_TRUE(log.Records().empty());
}

// The first query finds no file and fixes the answer. A file that turns up afterwards changes
// nothing for this stack object, and the warning is logged once however often the stack is asked.
TEST(ZygStack, DecisionMissingIsKeptWhenTheFileAppearsLater)
{
    StackSet set(OneStack({Frame(FrameStore::TileFile)}));
    const vordal::test::LogCapture log;
    EXPECT_FALSE(set[0].UsesKuvFile());
    EXPECT_TRUE(set[0].IsKuvFileMissing());
    Touch(MakeStackFolder(set.file, 1) / "frame_t_0.kuv");
    // The kept answer also clears errno, just as a fresh decision does.
    errno = EIO;
    EXPECT_FALSE(set[0].UsesKuvFile());
    EXPECT_EQ(errno, 0);
    EXPECT_TRUE(set[0].IsKuvFileMissing());
    EXPECT_EQ(log.Count(kKuvMissing), 1u);
}

// Two candidates mean that no name is chosen, which the stack treats like an absent file. The log
// then holds one line for the clash and one for the missing file; the second query adds neither
// again.
TEST(ZygStack, DecisionBothKuvNamesIsMissing)
{
    StackSet set(OneStack({Frame(FrameStore::TileFile)}));
    const auto folder = MakeStackFolder(set.file, 1);
    Touch(folder / "frame_t_0.kuv");
    Touch(folder / "frame_t.kuv");
    const vordal::test::LogCapture log;
    EXPECT_FALSE(set[0].UsesKuvFile());
    EXPECT_TRUE(set[0].IsKuvFileMissing());
    EXPECT_EQ(log.Count(L"Error! Found both candidates for kuv filename!"), 1u);
    EXPECT_EQ(log.Count(kKuvMissing), 1u);
}

TEST(ZygStack, DecisionOfAStackWithoutFramesIsAnAssertion)
{
    // The decision rests on the first frame, so a stack without frames cannot answer either yes or
    // no.
    StackSet set(OneStack({}));
    EXPECT_THROW(set[0].UsesKuvFile(), const char*);
}
