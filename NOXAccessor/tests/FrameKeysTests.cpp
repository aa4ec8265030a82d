// Frame keys, the key-section decoders and the frame-to-unit lookup.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "NOXAccessor/FrameIndex/FrameKeys.h"
#include "NOXAccessor/FrameIndex/KeySectionParser.h"
#include "NOXAccessor/FrameIndex/KeySections.h"
#include "NOXAccessor/tests/AccessorTestSupport.h"
#include "NOXLoader/NoxSectionBodies.h"
#include "tests/support/NoxImageSetBuilder.h"
#include "tests/support/TempDir.h"

namespace {

using vordal::test::NoxImageSetSpec;
using vordal::test::OpenedReader;
using vordal::test::RegisteredArea;
using vordal::test::TempDir;

// Exercises the path from a frame key to the file unit that stores the frame: splitting keys such
// as "z01t005_3_4" into axis numbers, digit widths and split numbers, decoding the section bodies
// that hold keys, and looking a position up in the ranges of the units. The state is shared
// through a registered area: the decoders fill its maps, and the range map must be filled before a
// lookup or an analysis without a key can succeed. Malformed keys and inconsistent ranges throw a
// const char*, while unregistered handles and damaged sections return false.
struct KeyCase {
    const wchar_t* key;
    // The numbers as the key writes them; an axis the key does not name is expected as 1.
    int32_t lambda, z, t;
    // Digits per axis, then a flag for each axis present: "z01t005" gives widths 0, 2 and 3 and no
    // lambda. Leading zeros count, so "z010" has width 3 although its number is 10.
    tagFRAME_INDEX widths;
    // The two numbers after the underscores, 3 and 4 in "z01t005_3_4".
    uint32_t splitA, splitB;
};

TEST(NoxFrameKeys, ParseAndAnalyse)
{
    const std::vector<KeyCase> cases = {
        {L"l02z010t100_0_1", 2, 10, 100, {2, 3, 3, true, true, true}, 0, 1},
        {L"t7_0_1", 1, 1, 7, {0, 0, 1, false, false, true}, 0, 1},
        {L"z01t005_3_4", 1, 1, 5, {0, 2, 3, false, true, true}, 3, 4},
        {L"l1_0_1", 1, 1, 1, {1, 0, 0, true, false, false}, 0, 1},
        {L"z4_12_30", 1, 4, 1, {0, 1, 0, false, true, false}, 12, 30},
        {L"_0_1", 1, 1, 1, {0, 0, 0, false, false, false}, 0, 1},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << Utf16ToUtf8(c.key));
        // Starts at 0 so that the 1 expected for an unnamed axis must have been written by the
        // call.
        int32_t lambda = 0, z = 0, t = 0;
        EXPECT_TRUE(GetAxisFromFrameIndex(c.key, lambda, z, t));
        EXPECT_EQ(lambda, c.lambda);
        EXPECT_EQ(z, c.z);
        EXPECT_EQ(t, c.t);

        // A new area for each key, because the analysis stores its result in the area and flags of
        // an earlier key could hide a missing one.
        RegisteredArea area;
        ASSERT_TRUE(AnalyzeFrameIndex(area.get(), c.key));
        EXPECT_EQ(area->frame_index.nlambda, c.widths.nlambda);
        EXPECT_EQ(area->frame_index.nz, c.widths.nz);
        EXPECT_EQ(area->frame_index.nt, c.widths.nt);
        EXPECT_EQ(area->frame_index.blambda, c.widths.blambda);
        EXPECT_EQ(area->frame_index.bz, c.widths.bz);
        EXPECT_EQ(area->frame_index.bt, c.widths.bt);
        EXPECT_EQ(area->frame_split.nsplit1, c.splitA);
        EXPECT_EQ(area->frame_split.nsplit2, c.splitB);
    }
    uint32_t split = 0;
    // Yields the first of the two split numbers: 3 for "_3_4".
    EXPECT_TRUE(GetSplitNumber(L"z01t005_3_4", split));
    EXPECT_EQ(split, 3u);
}

TEST(NoxFrameKeys, MalformedKeysAreInternalErrors)
{
    // In turn: an axis letter without digits, no split numbers, axes out of order, a number far
    // too large, one just above the 32-bit signed maximum, and no key at all.
    for (const wchar_t* key : {L"z1t_0_1", L"t7", L"t1z2_0_1", L"t9999999999_0_1", L"z2147483648t1_0_1", L""}) {
        SCOPED_TRACE(Utf16ToUtf8(key));
        int32_t lambda = 0, z = 0, t = 0;
        EXPECT_THROW(GetAxisFromFrameIndex(key, lambda, z, t), const char*);
    }
    int32_t lambda = 0, z = 0, t = 0;
    // The largest 32-bit signed value still parses, so the limit lies exactly between 2147483647
    // and 2147483648.
    EXPECT_TRUE(GetAxisFromFrameIndex(L"t2147483647_0_1", lambda, z, t));
    EXPECT_EQ(t, 2147483647);
    RegisteredArea area;
    EXPECT_THROW(AnalyzeFrameIndex(area.get(), L"t1"), const char*);
    // The split numbers have a range check of their own: 99999999999 does not fit 32 bits.
    EXPECT_THROW(AnalyzeFrameIndex(area.get(), L"t1_99999999999_1"), const char*);
    uint32_t split = 0;
    EXPECT_THROW(GetSplitNumber(L"t1_1", split), const char*);
}

TEST(NoxFrameKeys, AnalysisOfTheFirstKeyOfTheFile)
{
    RegisteredArea area;
    // An empty key asks for the stored ranges instead. With none stored the call returns false and
    // leaves the flags unset, unlike GetAxisFromFrameIndex, which throws on an empty key.
    EXPECT_FALSE(AnalyzeFrameIndex(area.get(), L""));
    EXPECT_FALSE(area->frame_index.bt);
    area->map_unit_frame_range = {{0, L"z01t001_0_1-z05t020_0_1"}, {1, L"z05t020_0_1-z05t040_0_1"}};
    // With ranges present the widths come from their keys: "z01t001" has two digits for Z and
    // three for time.
    EXPECT_TRUE(AnalyzeFrameIndex(area.get(), L""));
    EXPECT_EQ(area->frame_index.nz, 2);
    EXPECT_EQ(area->frame_index.nt, 3);
    int unregistered = 0;
    // The address of a plain int is not a registered area, so the call answers false.
    EXPECT_FALSE(AnalyzeFrameIndex(&unregistered, L"t1_0_1"));
}

TEST(NoxFrameKeys, AxisListToPosition)
{
    const AC_AXIS_INFO axes[] = {{AC_AT_Z, 4}, {AC_AT_TIME, 2}};
    tagFRAME_INDEX position;
    EXPECT_TRUE(GetFrameFromAxisInfo(axes, 2, &position));
    // The same struct that holds digit widths after an analysis holds axis positions here: 4 is
    // the Z position, not a width.
    EXPECT_EQ(position.nz, 4);
    EXPECT_TRUE(position.bz);
    EXPECT_EQ(position.nt, 2);
    EXPECT_TRUE(position.bt);
    EXPECT_EQ(position.nlambda, 0);
    EXPECT_FALSE(position.blambda);

    // A repeated axis keeps its last value, so time ends at 6. The entry of type 7 lands in the
    // lambda position, where its 3 replaces the 1.
    const AC_AXIS_INFO repeated[] = {{AC_AT_LAMBDA, 1}, {static_cast<AC_AxisType>(7), 3}, {AC_AT_TIME, 5}, {AC_AT_TIME, 6}};
    tagFRAME_INDEX other;
    GetFrameFromAxisInfo(repeated, 4, &other);
    EXPECT_EQ(other.nlambda, 3);
    EXPECT_EQ(other.nt, 6);
}

TEST(NoxFrameKeys, FileUnitOfAFrame)
{
    RegisteredArea area;
    // Positions count from 0 and keys from 1, and neighbouring units share their boundary key.
    // Position 49 is t50, which both ranges name, and the earlier unit is returned; position 50 is
    // t51 and belongs to unit 1; position 90 would be t91, past the end.
    area->map_unit_frame_range = {{0, L"t1_0_1-t50_0_1"}, {1, L"t50_0_1-t90_0_1"}};
    struct Case {
        int32_t t;
        int32_t unit;
        bool found;
    };
    for (const Case& c : {Case{0, 0, true}, Case{49, 0, true}, Case{50, 1, true}, Case{89, 1, true},
                          Case{90, -1, false}}) {
        // The start value 7 is no expected result, so the -1 for a frame not found is shown to be
        // written by the call.
        int32_t unit = 7;
        bool noAxes = false;
        EXPECT_EQ(GetFileUnitFromFrameIndex(area.get(), 0, 0, c.t, unit, noAxes), c.found) << c.t;
        EXPECT_EQ(unit, c.unit) << c.t;
        EXPECT_TRUE(noAxes);
    }
    // One axis size set in the area is enough to turn noAxes off; the flag starts true here so
    // that the change is visible.
    area->axis_details.nt = 90;
    int32_t unit = 0;
    bool noAxes = true;
    GetFileUnitFromFrameIndex(area.get(), 0, 0, 3, unit, noAxes);
    EXPECT_FALSE(noAxes);
}

// A range holds the frames between its two keys, whichever is stored first
// and from whatever frame it starts: planes may be written in any order.
TEST(NoxFrameKeys, RangesSpanTheirKeysInEitherOrder)
{
    struct Case {
        std::map<int32_t, std::wstring> ranges;
        int32_t t;
        int32_t unit;
        bool found;
    };
    // Positions are again one below the key number: 49 is t50, the upper end of the range, and 0
    // is t1, which lies before a range starting at t2. In the two-unit rows position 57 is t58,
    // inside t55 to t60, while 60 is t61 and outside.
    const Case cases[] = {
        {{{0, L"t2_0_1-t50_0_1"}}, 49, 0, true},                           // not from the first frame
        {{{0, L"t2_0_1-t50_0_1"}}, 0, -1, false},                          // before the first frame stored
        {{{0, L"t50_0_1-t1_0_1"}}, 0, 0, true},                            // highest key first
        {{{0, L"t50_0_1-t1_0_1"}}, 49, 0, true},
        {{{0, L"t50_0_1-t1_0_1"}}, 50, -1, false},
        {{{0, L"t1_0_1-t50_0_1"}, {1, L"t60_0_1-t55_0_1"}}, 57, 1, true},  // the later unit reversed
        {{{0, L"t1_0_1-t50_0_1"}, {1, L"t60_0_1-t55_0_1"}}, 60, -1, false},
    };
    for (const Case& c : cases) {
        RegisteredArea area;
        area->map_unit_frame_range = c.ranges;
        int32_t unit = 7;
        bool noAxes = false;
        EXPECT_EQ(GetFileUnitFromFrameIndex(area.get(), 0, 0, c.t, unit, noAxes), c.found) << c.t;
        EXPECT_EQ(unit, c.unit) << c.t;
    }
}

TEST(NoxFrameKeys, InconsistentRangesAreInternalErrors)
{
    // Units may share one boundary key, but in the first two rows unit 1 reaches down to t40 while
    // unit 0 runs to t50.
    const std::vector<std::map<int32_t, std::wstring>> bad = {
        {{0, L"t1_0_1-t50_0_1"}, {1, L"t40_0_1-t90_0_1"}},  // overlaps the unit before
        {{0, L"t1_0_1-t50_0_1"}, {1, L"t90_0_1-t40_0_1"}},  // reversed, still overlapping
        {{0, L"t1_0_1"}},                                   // no "-"
    };
    for (const auto& ranges : bad) {
        RegisteredArea area;
        area->map_unit_frame_range = ranges;
        int32_t unit = 0;
        bool noAxes = false;
        // Position 80 is t81, beyond unit 0, so the lookup has to go on to the second range and
        // meets the overlap there.
        EXPECT_THROW(GetFileUnitFromFrameIndex(area.get(), 0, 0, 80, unit, noAxes), const char*);
    }
    int unregistered = 0;
    int32_t unit = 0;
    bool noAxes = false;
    // An unregistered handle gives false and not an exception, even with no ranges to look at.
    EXPECT_FALSE(GetFileUnitFromFrameIndex(&unregistered, 0, 0, 0, unit, noAxes));
}

// The section layouts the decoders read, byte for byte.
TEST(NoxKeySections, BodyLayouts)
{
    const std::string frames = vordal::test::FrameLocationBody({{"t1_0_1", 1}, {"t2_0_1", 7}});
    // A 32-bit little-endian count, then for each entry the name length, the name and a 32-bit
    // value: 4 + 2 * (4 + 6 + 4) = 32 bytes. The explicit length is needed because the text
    // contains zero bytes.
    EXPECT_EQ(frames, std::string("\x02\0\0\0\x06\0\0\0t1_0_1\x01\0\0\0\x06\0\0\0t2_0_1\x07\0\0\0", 32));
    const std::string ranges = vordal::test::FrameRangeBody({{2, "t1_0_1", "t9_0_1"}});
    // Here the unit comes first and two length-prefixed keys follow: 4 + 4 + 2 * (4 + 6) = 28
    // bytes.
    EXPECT_EQ(ranges, std::string("\x01\0\0\0\x02\0\0\0\x06\0\0\0t1_0_1\x06\0\0\0t9_0_1", 28));

    std::vector<std::pair<std::wstring, int32_t>> entries;
    ASSERT_TRUE(vordal::nox::ParseNameValueSection(reinterpret_cast<const uint8_t*>(frames.data()), frames.size(),
                                                   entries));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].first, L"t2_0_1");
    EXPECT_EQ(entries[1].second, 7);
    std::vector<vordal::nox::KeyRange> parsedRanges;
    ASSERT_TRUE(vordal::nox::ParseUnitRangeSection(reinterpret_cast<const uint8_t*>(ranges.data()), ranges.size(),
                                                   parsedRanges));
    ASSERT_EQ(parsedRanges.size(), 1u);
    EXPECT_EQ(parsedRanges[0].unit, 2);
    EXPECT_EQ(parsedRanges[0].lastKey, L"t9_0_1");
}

TEST(NoxKeySections, DamagedBodiesFail)
{
    // The cases cut this body at fixed offsets: count at 0, name length at 4, name at 8, value at
    // 14. Another key length would move the value.
    const std::string good = vordal::test::FrameLocationBody({{"t1_0_1", 1}});
    // The oversized count is 0x10000000 in little-endian order, and the oversized name length is
    // 64 where 10 bytes remain. A decoder must compare both with the bytes left before it reads
    // on.
    const std::vector<std::pair<const char*, std::string>> damaged = {
        {"empty", std::string()},
        {"count only half", good.substr(0, 2)},
        {"negative count", std::string("\xff\xff\xff\xff", 4)},
        {"count beyond the body", std::string("\x00\x00\x00\x10", 4) + good.substr(4)},
        {"name length beyond the body", good.substr(0, 4) + std::string("\x40\0\0\0", 4) + good.substr(8)},
        {"negative name length", good.substr(0, 4) + std::string("\xfe\xff\xff\xff", 4) + good.substr(8)},
        {"value cut", good.substr(0, good.size() - 1)},
        {"name not UTF-8", good.substr(0, 8) + "\xff" + good.substr(9)},
    };
    for (const auto& [what, body] : damaged) {
        // The list starts with an entry of its own, to show that a failed parse neither clears nor
        // extends the caller's data.
        std::vector<std::pair<std::wstring, int32_t>> entries = {{L"kept", 1}};
        EXPECT_FALSE(vordal::nox::ParseNameValueSection(reinterpret_cast<const uint8_t*>(body.data()), body.size(),
                                                        entries))
            << what;
        EXPECT_EQ(entries.size(), 1u) << what;
    }
    const std::string range = vordal::test::FrameRangeBody({{0, "t1_0_1", "t2_0_1"}});
    // Tries every proper prefix, from 0 to 27 of the 28 bytes; the full length is left out because
    // it would parse.
    for (size_t cut = 0; cut < range.size(); ++cut) {
        std::vector<vordal::nox::KeyRange> entries;
        EXPECT_FALSE(
            vordal::nox::ParseUnitRangeSection(reinterpret_cast<const uint8_t*>(range.data()), cut, entries))
            << cut;
    }
}

TEST(NoxKeySections, DecodersFillTheAreaFromAWrittenSet)
{
    TempDir dir;
    NoxImageSetSpec spec;
    spec.axes = {{"ZSTACK", 2}, {"TIMELAPSE", 3}};
    spec.framesPerUnit = {4, 2};
    // The frame at the unit boundary has fragments in both units, so both units list it.
    spec.framesSpanUnits = true;
    spec.referenceChannels = {{"CH1"}};
    const auto set = vordal::test::WriteImageSet(dir / "a.nox", spec);
    OpenedReader reader(dir / "a.nox");
    ASSERT_EQ(reader.result(), NOXL_RESULT_SUCCESS);

    RegisteredArea area;
    tagNOXL_BLOCK* last = reader.Metainfo(1);
    ASSERT_TRUE(GetFileUnitNumberframeIndexrange(area.get(), last));
    // Z runs fastest, so the first four frames are z1t1, z2t1, z1t2 and z2t2. The last of them
    // spans the units and therefore ends one range and starts the next.
    EXPECT_EQ(area->map_unit_frame_range,
              (std::map<int32_t, std::wstring>{{0, L"z1t1_0_1-z2t2_0_1"}, {1, L"z2t2_0_1-z2t3_0_1"}}));
    // Unit 0 has to be decoded before unit 1: a key found again overwrites the earlier entry, and
    // the check on z2t2 below depends on that.
    ASSERT_TRUE(GetFrameIndexFileUnitNumber(area.get(), reader.Metainfo(0), 0));
    ASSERT_TRUE(GetFrameIndexFileUnitNumber(area.get(), last, 1));
    // Two Z planes by three time points; the spanning frame is listed twice but has one key.
    EXPECT_EQ(area->map_frame_unit.size(), 6u);
    EXPECT_EQ(area->map_frame_unit.at(L"z1t1_0_1"), 0);
    EXPECT_EQ(area->map_frame_unit.at(L"z2t2_0_1"), 1);  // the spanning frame: the later unit wins
    ASSERT_TRUE(GetFragmentIndexBlockNo(area.get(), last));
    // The key is the frame key followed by channel and fragment number. Just the last unit was
    // decoded here, so fragment 0 of the spanning frame is absent.
    EXPECT_EQ(area->map_fragment_block.count(L"z2t2_0_1_CH1_1"), 1u);
    EXPECT_EQ(area->map_fragment_block.count(L"z2t2_0_1_CH1_0"), 0u);  // stays in unit 0
    ASSERT_TRUE(GetChannelIDFragmentIndex(area.get(), last));
    EXPECT_EQ(area->map_channel_fragment_index, (std::map<std::wstring, int32_t>{{L"CH1", 2}, {L"CH2", 2}}));
    ASSERT_TRUE(GetReferenceChannelIDFragmentIndex(area.get(), last));
    EXPECT_EQ(area->map_ref_channel_fragment_index, (std::map<std::wstring, int32_t>{{L"CH1", 1}}));

    int32_t unit = 0;
    bool noAxes = false;
    // The lookup by range returns the earlier unit for the boundary frame, while map_frame_unit
    // above gave the later one; the two answers differ by design of the expected values.
    EXPECT_TRUE(GetFileUnitFromFrameIndex(area.get(), 0, 1, 1, unit, noAxes));  // z2t2: boundary frame
    EXPECT_EQ(unit, 0);
    // Position Z 0, time 2 is z1t3, the first frame after z2t2, so it is found in unit 1.
    EXPECT_TRUE(GetFileUnitFromFrameIndex(area.get(), 0, 0, 2, unit, noAxes));
    EXPECT_EQ(unit, 1);

    int unregistered = 0;
    EXPECT_FALSE(GetFragmentIndexBlockNo(&unregistered, last));
}

TEST(NoxKeySections, DamagedOrMissingSectionsLeaveTheMapsAlone)
{
    TempDir dir;
    NoxImageSetSpec spec;
    // The reader only checks that the lengths add up; names that are no
    // UTF-8 reach the decoders.
    const std::string notUtf8 = vordal::test::FrameLocationBody({{"t1_0_1", 1}, {"\xff\xfe", 2}});
    // Four sections are spoiled, two by bad names and two by omission, and the range section stays
    // as written, so the last decoder call on this area still succeeds.
    spec.lastUnitSectionOverrides = {{6, notUtf8}, {7, notUtf8}};
    spec.lastUnitSectionsOmitted = {8, 13};
    vordal::test::WriteImageSet(dir / "a.nox", spec);
    OpenedReader reader(dir / "a.nox");
    ASSERT_EQ(reader.result(), NOXL_RESULT_SUCCESS);
    tagNOXL_BLOCK* last = reader.Metainfo(0);

    RegisteredArea area;
    // An entry from before the calls, which the failed decoding must keep.
    area->map_frame_unit[L"kept"] = 3;
    EXPECT_FALSE(GetFrameIndexFileUnitNumber(area.get(), last, 0));
    EXPECT_FALSE(GetFragmentIndexBlockNo(area.get(), last));
    EXPECT_FALSE(GetChannelIDFragmentIndex(area.get(), last));
    EXPECT_FALSE(GetReferenceChannelIDFragmentIndex(area.get(), last));
    EXPECT_EQ(area->map_frame_unit, (std::map<std::wstring, int32_t>{{L"kept", 3}}));
    EXPECT_TRUE(area->map_fragment_block.empty());
    EXPECT_TRUE(GetFileUnitNumberframeIndexrange(area.get(), last));

    // A range key that is no UTF-8.
    NoxImageSetSpec badRange;
    // The byte 0xC3 opens a two-byte UTF-8 sequence that "_" cannot continue. The first key of the
    // range is valid, so the second must be checked as well.
    badRange.lastUnitSectionOverrides = {{9, vordal::test::FrameRangeBody({{0, "t1_0_1", "t\xc3_0_1"}})}};
    vordal::test::WriteImageSet(dir / "b.nox", badRange);
    OpenedReader second(dir / "b.nox");
    std::map<int32_t, std::wstring> ranges = {{5, L"kept"}};
    // This variant fills a map handed in by the caller and needs no area; on failure it too keeps
    // the earlier contents.
    EXPECT_FALSE(GetFileUnitNumberframeIndexrangeMap(ranges, second.Metainfo(0)));
    EXPECT_EQ(ranges, (std::map<int32_t, std::wstring>{{5, L"kept"}}));
}

}  // namespace
