/*
 * Writes small containers whose chains of tagged fields are damaged or unusual, opens them, and
 * checks which fields are kept, what is logged and how the open ends. Several tests start from the
 * same root of three integers and change one member of it before it is turned into bytes. The
 * fields are read and the warnings logged during the open, so a log capture has to exist before
 * OpenBytes is called. Faults fall into three groups: those that cost a field or the rest of a
 * chain, those that fail the open with an error code, and those that end it with an internal
 * error.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "ZygTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace vordal::zygtest;

// Expected when a chain stops before the child count is reached. The text has to match the logged
// line in full, since the captured lines are counted by it.
const std::wstring kEndedEarly =
    L"Warning: ZYG file may be corrupt, offsetOfNextChild=0 which indicates that this was the last child of the "
    L"volume.";
// Expected when the child count is used up while the last offset still leads on.
const std::wstring kGoesOn =
    L"Warning: ZYG file may be corrupt, offsetOfNextChild!=0 which indicates that this was not the last child of the "
    L"volume.";
const std::wstring kUnreadable = L"could not read value of the ZYG Data Field!";

// Lists the tags in the order in which the volume holds its children, so one comparison covers
// missing, extra and misplaced fields.
std::vector<uint32_t> Tags(CZygDataFieldForVolume& volume)
{
    std::vector<uint32_t> tags;
    for (const CZygDataField* child : volume.Children()) {
        tags.push_back(child->Tag());
    }
    return tags;
}

// Builds the line that goes with either chain warning: the number of fields really read, then the
// count the volume header claims.
std::wstring CountLine(uint32_t read, uint32_t count)
{
    return L"However, numOfZygDataFieldsRead=" + std::to_wstring(read) +
           L", volHdr.NumOfChildren=" + std::to_wstring(count);
}

// Tag and value are the same number in each field, so a field can be recognised by either.
ZygVolume ThreeInts() { return RootOf({Simple(1, 5, U32(1)), Simple(2, 5, U32(2)), Simple(3, 5, U32(3))}); }

// A nested volume at root offset 8 + 24 = 32: its header follows the
// 16-byte field header, so the volume lies at byte 48.
constexpr uint64_t kNestedVolumeOffset = 48;

TEST(ZygTagTree, ChildCountAndChainThatDisagreeKeepWhatWasRead)
{
    struct Case {
        const char* name;
        ZygVolume volume;
        std::vector<uint32_t> tags;
        std::wstring warning;
        uint32_t read;
        uint32_t count;
    };
    // The second field says it is the last although the header counts three, so two are read
    // against a count of 3.
    ZygVolume endsEarly = ThreeInts();
    endsEarly.nextRaw[1] = 0;
    // Here the fields read and the count are both 2; what disagrees is the second field's offset,
    // which still leads to the third.
    ZygVolume goesOn = ThreeInts();
    goesOn.count = 2;
    // With a count of 0 the first-child offset is not followed: no field is read, and the offset
    // alone brings the warning.
    ZygVolume noChildren = ThreeInts();
    noChildren.count = 0;
    const Case cases[] = {
        {"next 0 after the second of 3", endsEarly, {1, 2}, kEndedEarly, 2, 3},
        {"a further next after the second of 2", goesOn, {1, 2}, kGoesOn, 2, 2},
        {"count 0 with a first-child offset", noChildren, {}, kGoesOn, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const vordal::test::TempDir dir;
        const vordal::test::LogCapture log;
        // The parent reads on with its next sibling.
        OpenResult opened = OpenBytes(dir, ContainerBytes(RootOf({Nested(2001, c.volume), Simple(2002, 5, U32(9))})));
        // A chain that disagrees with its count is worth a warning, not an error.
        ASSERT_EQ(opened.error, 0);
        auto& root = opened.Root();
        EXPECT_EQ(Tags(root), (std::vector<uint32_t>{2001, 2002}));
        EXPECT_EQ(Tags(ChildAs<CZygDataFieldForVolume>(root, 0)), c.tags);
        // Exactly one warning, because the root around the damaged volume is well formed and must
        // not add its own.
        EXPECT_EQ(log.Count(c.warning), 1u);
        EXPECT_TRUE(log.Contains(CountLine(c.read, c.count)));
        EXPECT_TRUE(log.Contains(L"The offset of the volume that shows this issue is " +
                                 std::to_wstring(kNestedVolumeOffset)));
    }
}

// Three of the top four bits of the count word are ignored, so 3 children stay 3. The fourth,
// 0x10000000, makes the open fail with ENOEXEC.
TEST(ZygTagTree, CountWordFlagsAboveTheCount)
{
    for (const uint32_t flag : {0x20000000u, 0x40000000u, 0x80000000u}) {
        ZygVolume root = ThreeInts();
        root.countFlags = flag;
        const vordal::test::TempDir dir;
        OpenResult opened = OpenBytes(dir, ContainerBytes(root));
        ASSERT_EQ(opened.error, 0) << flag;
        EXPECT_EQ(opened.Root().Children().size(), 3u);
    }
    ZygVolume named = ThreeInts();
    named.countFlags = 0x10000000;
    const vordal::test::TempDir dir;
    const vordal::test::LogCapture log;
    EXPECT_EQ(OpenBytes(dir, ContainerBytes(named)).error, ENOEXEC);
    EXPECT_TRUE(log.Contains(L"TODO"));
}

TEST(ZygTagTree, SiblingsFollowTheChainNotTheFileOrder)
{
    ZygVolume root = ThreeInts();
    // The fields are laid out in the file in a different order from the one in which they are
    // linked, and the links have to win.
    root.storageOrder = {2, 0, 1};
    const vordal::test::TempDir dir;
    OpenResult opened = OpenBytes(dir, ContainerBytes(root));
    ASSERT_EQ(opened.error, 0);
    EXPECT_EQ(Tags(opened.Root()), (std::vector<uint32_t>{1, 2, 3}));
}

TEST(ZygTagTree, UnknownTypeFailsTheInnermostVolumeInStrictModeOnly)
{
    const ZygField unknown = Simple(7, 15, U32(0));
    // A readable field, tag 6, stands before the unknown one. Strict mode drops it along with its
    // volume, while lenient mode keeps it and loses tag 7 alone.
    const ZygVolume nested = RootOf({Nested(2001, RootOf({Simple(6, 5, U32(6)), unknown})), Simple(2002, 5, U32(2))});
    const ZygVolume atRoot = RootOf({Simple(6, 5, U32(6)), unknown});
    struct Case {
        const char* name;
        const ZygVolume& root;
        bool strict;
        int error;
        std::vector<uint32_t> rootTags;
    };
    const Case cases[] = {
        {"nested, strict: the nested volume is missing", nested, true, 0, {2002}},
        {"at the root, strict: the open fails", atRoot, true, ENOEXEC, {}},
        {"nested, lenient: only the field is missing", nested, false, 0, {2001, 2002}},
        {"at the root, lenient", atRoot, false, 0, {6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const vordal::test::TempDir dir;
        const vordal::test::LogCapture log;
        OpenResult opened = OpenBytes(dir, ContainerBytes(c.root), c.strict);
        // The failure is logged once, at the field itself; the volumes around it do not repeat the
        // line.
        EXPECT_EQ(log.Count(kUnreadable), 1u);
        ASSERT_EQ(opened.error, c.error);
        if (c.error != 0) {
            continue;
        }
        EXPECT_EQ(Tags(opened.Root()), c.rootTags);
        // In the strict nested case volume 2001 is gone and child 0 is the simple field 2002, so
        // the cast to a volume would throw. The inner tags are therefore compared in the lenient
        // case.
        if (!c.strict && c.rootTags.front() == 2001) {
            EXPECT_EQ(Tags(ChildAs<CZygDataFieldForVolume>(opened.Root(), 0)), std::vector<uint32_t>{6});
        }
    }
}

TEST(ZygTagTree, ValuePastTheEndIsSkippedInBothModesButBlobsAreKept)
{
    const std::wstring pastEnd =
        L"\\2000\\2001: isUsingExtendedFieldTypes=false: INVALID dataSizeInBytes - will go past EOF!!! Skipping EVEN "
        L"FOR STRICT MODE...TODO: Get clarification";
    const std::wstring allowance =
        L"However making an allowance for 2024 tag as in the images tested with, making the allowance allows ROIs to "
        L"be read without any side-effects.";
    // Both fields claim 1000 bytes, more than the file has left. Tag 2001 is dropped for it, while
    // tag 2024 is exempt and stays.
    ZygField value = Simple(2001, 5, U32(1));
    value.dataSize = 1000;
    ZygField blob = Simple(2024, 0, BlobValue(6, 1, "abc"));
    blob.dataSize = 1000;
    // A value that ends exactly at the end of the file is inside it.
    const ZygField last = Simple(2003, 5, U32(3));
    for (const bool strict : {true, false}) {
        SCOPED_TRACE(strict);
        const vordal::test::TempDir dir;
        const vordal::test::LogCapture log;
        OpenResult opened =
            OpenBytes(dir, ContainerBytes(RootOf({Nested(2000, RootOf({value, blob, Simple(2002, 5, U32(2)), last}))})),
                      strict);
        ASSERT_EQ(opened.error, 0);
        auto& inner = ChildAs<CZygDataFieldForVolume>(opened.Root(), 0);
        // The fields behind the oversized ones are still found, because the next field is reached
        // by its offset and not by adding the claimed size.
        EXPECT_EQ(Tags(inner), (std::vector<uint32_t>{2024, 2002, 2003}));
        EXPECT_EQ(inner.Children()[0]->Type(), ZygDataFieldForBlob);
        EXPECT_TRUE(log.Contains(pastEnd));
        EXPECT_EQ(log.Count(allowance), 1u);
    }
}

// A second tag of 0xFFFFFFFF stands for none, whereas 3 is a real one.
TEST(ZygTagTree, SecondTagAndIgnoredTypeBits)
{
    ZygField ignoredBits = Simple(3, 5, U32(3));
    ignoredBits.extraFlags = 0x27000000;  // array and bits 24 to 26
    const vordal::test::TempDir dir;
    OpenResult opened = OpenBytes(
        dir, ContainerBytes(RootOf({WithSecondTag(Simple(1, 5, U32(1)), 0xFFFFFFFF), WithSecondTag(Simple(2, 5, U32(2)), 3),
                                    ignoredBits})));
    ASSERT_EQ(opened.error, 0);
    auto& root = opened.Root();
    ASSERT_EQ(root.Children().size(), 3u);
    EXPECT_FALSE(root.Children()[0]->IsSecondTagPresent());
    EXPECT_TRUE(root.Children()[1]->IsSecondTagPresent());
    EXPECT_EQ(root.Children()[1]->SecondTag(), 3u);
    EXPECT_FALSE(root.Children()[2]->IsSecondTagPresent());
    // Despite the array bit the field is read as a single integer with its value intact.
    EXPECT_EQ(*static_cast<int*>(ChildAs<CZygDataFieldForSimpleTypes>(root, 2).DataWithType().GetData()), 3);
}

TEST(ZygTagTree, ConflictingFlagsAreInternalErrorsInBothModes)
{
    // Each of the three fields combines markings that exclude each other: a second tag on an
    // inline value, a type flag on an inline value, and the top flag bit on a plain field.
    ZygField inlineExtended = Inline(1, 5, U32(1));
    inlineExtended.extraFlags = 0x10000000;
    ZygField newVolumeOnly = Simple(1, 5, U32(1));
    newVolumeOnly.extraFlags = 0x80000000;
    const ZygField fields[] = {WithSecondTag(Inline(1, 5, U32(1)), 2), inlineExtended, newVolumeOnly};
    for (const ZygField& field : fields) {
        for (const bool strict : {true, false}) {
            const vordal::test::TempDir dir;
            // The field sits inside a nested volume, yet the whole open ends. An unknown type at
            // the same place would cost no more than that volume, even in strict mode.
            EXPECT_TRUE(OpenBytes(dir, ContainerBytes(RootOf({Nested(2000, RootOf({field}))})), strict).internalError);
        }
    }
}

TEST(ZygTagTree, ChainsThatLoopOrNestTooDeepEnd)
{
    // The first field names itself as its successor, so one field is read. In the second loop
    // field two leads back to field one, so two are read. Neither loop reads a field twice.
    ZygVolume selfLoop = ThreeInts();
    selfLoop.nextToChild[0] = 0;
    ZygVolume twoFieldLoop = ThreeInts();
    twoFieldLoop.nextToChild[1] = 0;
    for (const auto& [loop, read] : {std::pair{selfLoop, 1u}, std::pair{twoFieldLoop, 2u}}) {
        const vordal::test::TempDir dir;
        const vordal::test::LogCapture log;
        OpenResult opened = OpenBytes(dir, ContainerBytes(loop));
        ASSERT_EQ(opened.error, 0);
        EXPECT_EQ(opened.Root().Children().size(), read);
        // A loop is reported like a chain that ended too soon, against the header's count of 3.
        EXPECT_EQ(log.Count(kEndedEarly), 1u);
        EXPECT_TRUE(log.Contains(CountLine(read, 3)));
    }

    // 10,000 volumes, each inside the one before: 64 below the root are
    // read, the next is left out.
    {
        const vordal::test::TempDir dir;
        const vordal::test::LogCapture log;
        OpenResult opened = OpenBytes(dir, DeeplyNestedContainer(10000));
        ASSERT_EQ(opened.error, 0);
        uint32_t levels = 0;
        // Walks down through the first child of each volume until one has none, which is where the
        // reader stopped descending.
        for (CZygDataFieldForVolume* v = &opened.Root(); !v->Children().empty();
             v = &ChildAs<CZygDataFieldForVolume>(*v, 0)) {
            ++levels;
        }
        EXPECT_EQ(levels, 64u);
        // The limit is reported once in all, not once for each volume left out.
        EXPECT_EQ(log.Records().size(), 1u);
    }

    ZygVolume wrapping = ThreeInts();
    // The value is 2^64 - 8. Unlike a loop, an offset that overflows is not turned into a shorter
    // chain but ends the open.
    wrapping.firstChild = ~uint64_t{0} - 7;  // 8 + this wraps to 0
    const vordal::test::TempDir dir;
    EXPECT_TRUE(OpenBytes(dir, ContainerBytes(wrapping)).internalError);
}

}  // namespace
