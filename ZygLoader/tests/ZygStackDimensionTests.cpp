// The dimension layout of a stack, the matching of its stored points list
// and the gathering of the Z, T and L starts and steps.
#include <cerrno>
#include <cmath>

#include "ZygStackSupport.h"
#include "tests/support/LogCapture.h"

using namespace vordal::zygtest;

namespace {

// Checks how a stack turns its dimension nodes into a layout. GetDimDataFromDimChannels scans the
// nodes, fills the caller's records with starts and steps, and leaves the order of the dimensions
// in the stack; the layout methods answer from that scan and throw when it has not succeeded. The
// stored points list is then matched against the scanned order. Contradictory input ends in a
// thrown const char*, while missing data gives false or an empty result with errno ENOEXEC. All
// tests but the last build their nodes in memory and ask the single stack of a StackSet.
constexpr DimensionType::E Z = DimensionType::DimensionType_Z;
constexpr DimensionType::E T = DimensionType::DimensionType_T;
constexpr DimensionType::E L = DimensionType::DimensionType_L;
constexpr DimensionType::E C = DimensionType::DimensionType_C;
constexpr DimensionType::E Dummy = DimensionType::DimensionType_Dummy;

// A node without channels has no meaning to read. The scan keeps its place as Dummy in the list
// that includes dummies and leaves it out of the other list.
ZygField NoChannels() { return Dimension({}); }

}  // namespace

TEST(ZygStackLayout, ScanAndPointMatching)
{
    struct Case {
        const char* name;
        std::vector<ZygField> dims;
        // Engaged but empty ({{}}) is a stored list of no entries, which ends in the assertion. A
        // stack with no list at all behaves differently; NoStoredListLeavesEmptyCountsAndMarks
        // covers that.
        std::optional<std::vector<uint32_t>> points;
        // One entry per node with a meaning, in node order. It is not a set: two Z nodes give {Z,
        // Z}, and it is the matching that refuses them.
        std::vector<DimensionType::E> existing;
        std::vector<DimensionType::E> withDummies;
        bool assertion;  // in the matching
        CNumOfPointsPerDim counts;
        // One mark per entry of the points list, not per node: [5, 3, 1] on two nodes gives Z, T,
        // Dummy, and [5, 3] on three nodes, one of them empty, gives Z, T.
        std::vector<DimensionType::E> dummies;
        // Set where the empty node has no entry of its own: three nodes, two entries. The list is
        // then matched to the real dimensions alone.
        bool strange;
    };
    // Entries are paired with nodes in order. With nodes Z, empty, T the list [5, 1, 3] gives Z 5,
    // Dummy, T 3. An entry that falls on an empty node or past the last node has to be 1: [2, 7]
    // on empty, Z and [5, 3, 2] on Z, T both throw. A real dimension may have 1 point, as T does
    // in [4, 1, 1], and still counts as T.
    const std::vector<Case> cases = {
        // The worked examples: Z of 5 points, T of 3.
        {"exact", {DimOfMeaning(1), DimOfMeaning(2)}, {{5, 3}}, {Z, T}, {Z, T}, false, {{Z, 5}, {T, 3}}, {Z, T},
         false},
        {"trailing dummy", {DimOfMeaning(1), DimOfMeaning(2)}, {{5, 3, 1}}, {Z, T}, {Z, T}, false,
         {{Z, 5}, {T, 3}}, {Z, T, Dummy}, false},
        {"dummy node between", {DimOfMeaning(1), NoChannels(), DimOfMeaning(2)}, {{5, 1, 3}}, {Z, T},
         {Z, Dummy, T}, false, {{Z, 5}, {T, 3}}, {Z, Dummy, T}, false},
        {"dummy node without entry", {DimOfMeaning(1), NoChannels(), DimOfMeaning(2)}, {{5, 3}}, {Z, T},
         {Z, Dummy, T}, false, {{Z, 5}, {T, 3}}, {Z, T}, true},
        {"trailing entry not 1", {DimOfMeaning(1), DimOfMeaning(2)}, {{5, 3, 2}}, {Z, T}, {Z, T}, true, {}, {},
         false},
        // The edge list.
        {"no dimension nodes, [1, 1]", {}, {{1, 1}}, {}, {}, false, {}, {Dummy, Dummy}, false},
        {"no dimension nodes, [1, 2]", {}, {{1, 2}}, {}, {}, true, {}, {}, false},
        {"name without meaning is C", {Dimension({DimChannel(std::nullopt, u"DAPI")})}, {{3}}, {C}, {C}, false,
         {{C, 3}}, {C}, false},
        {"meanings 1 and none", {Dimension({DimChannel(1, u"a"), DimChannel(std::nullopt, u"b")})}, {{2}}, {Z},
         {Z}, false, {{Z, 2}}, {Z}, false},
        {"no meaning, then 4", {Dimension({DimChannel(std::nullopt, u"a"), DimChannel(4)})}, {{2}}, {C}, {C},
         false, {{C, 2}}, {C}, false},
        {"Z, T with [4, 1, 1]", {DimOfMeaning(1), DimOfMeaning(2)}, {{4, 1, 1}}, {Z, T}, {Z, T}, false,
         {{Z, 4}, {T, 1}}, {Z, T, Dummy}, false},
        {"empty node, Z with [1, 7]", {NoChannels(), DimOfMeaning(1)}, {{1, 7}}, {Z}, {Dummy, Z}, false, {{Z, 7}},
         {Dummy, Z}, false},
        {"dummy position not 1", {NoChannels(), DimOfMeaning(1)}, {{2, 7}}, {Z}, {Dummy, Z}, true, {}, {}, false},
        {"Z in two nodes", {DimOfMeaning(1), DimOfMeaning(1)}, {{2, 3}}, {Z, Z}, {Z, Z}, true, {}, {}, false},
        {"list shorter than the dimensions", {DimOfMeaning(1), DimOfMeaning(2)}, {{5}}, {Z, T}, {Z, T}, true, {},
         {}, false},
        {"empty list", {DimOfMeaning(1)}, {{}}, {Z}, {Z}, true, {}, {}, false},
        {"C, T, L", {DimOfMeaning(4), DimOfMeaning(2), DimOfMeaning(3)}, {{3, 4, 2}}, {C, T, L}, {C, T, L}, false,
         {{C, 3}, {T, 4}, {L, 2}}, {C, T, L}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ZygField> children = c.dims;
        if (c.points) {
            children.push_back(PointsPerDim(*c.points));
        }
        StackSet set(OneStack(children));
        CZygMultiDimImage& stack = set[0];
        CZygDimMetaDatas records;
        // The scan has to come first, as the layout questions below throw without it. It succeeds
        // even in the cases marked as assertions, whose contradiction lies in the points list.
        ASSERT_TRUE(stack.GetDimDataFromDimChannels(records));
        EXPECT_EQ(stack.ExistenceAndIdxOfZygZtlcDims(), c.existing);
        EXPECT_EQ(stack.ExistenceAndIdxOfZygZtlcDimsIncludingDummyDims(), c.withDummies);
        // Empty nodes are not counted: Z, empty, T gives 2.
        EXPECT_EQ(stack.NumOfImgDimMeaningTags(), c.existing.size());
        // Created after the scan, so the count below covers the matching.
        const vordal::test::LogCapture log;
        if (c.assertion) {
            // No counts or marks come out of a refused list, so the remaining checks are skipped.
            EXPECT_THROW(stack.NumOfPointsPerDimWithoutDummyEles(), const char*);
            continue;
        }
        EXPECT_EQ(stack.NumOfPointsPerDimWithoutDummyEles(), c.counts);
        EXPECT_EQ(stack.DumminessOfNumOfPointsPerDim(), c.dummies);
        // One line over both calls above, not one from each. The text is fixed to 3 nodes and 2
        // entries, so another case marked strange needs the same shape.
        EXPECT_EQ(log.Count(L"STRANGE!!! numOf2007tags=3, numOfPointsPerDim.Size=2!!!"), c.strange ? 1u : 0u);
    }
}

TEST(ZygStackLayout, RefusedMeaningsAreAssertions)
{
    // A first channel with a name but no meaning makes its node C, the dimension of meaning 4. A
    // following 4 therefore agrees, as ScanAndPointMatching shows, while the 1 in the last case
    // contradicts it. The throw comes from the scan, so the points list plays no part.
    const std::vector<std::pair<const char*, ZygField>> cases = {
        {"Unknown", DimOfMeaning(5)},
        {"Phase", DimOfMeaning(6)},
        {"Invalid", DimOfMeaning(-1)},
        {"undefined 9", DimOfMeaning(9)},
        {"two meanings in one node", Dimension({DimChannel(1), DimChannel(2)})},
        {"no meaning, then 1", Dimension({DimChannel(std::nullopt, u"a"), DimChannel(1)})},
    };
    for (const auto& [name, dim] : cases) {
        SCOPED_TRACE(name);
        StackSet set(OneStack({dim, PointsPerDim({2})}));
        CZygDimMetaDatas records;
        EXPECT_THROW(set[0].GetDimDataFromDimChannels(records), const char*);
    }
}

TEST(ZygStackLayout, FirstChannelWithoutMeaningOrNameFailsTheScan)
{
    // The first node is sound and the second channel of the other node has a meaning, yet the scan
    // fails: the first channel of a node needs a meaning or a name.
    StackSet set(OneStack({DimOfMeaning(1), Dimension({DimChannel(std::nullopt, std::nullopt), DimChannel(2)}),
                           PointsPerDim({2, 2})}));
    const vordal::test::LogCapture log;
    CZygDimMetaDatas records;
    // Reported by false and errno rather than by a throw, unlike a meaning that is present but
    // refused.
    EXPECT_FALSE(set[0].GetDimDataFromDimChannels(records));
    EXPECT_EQ(errno, ENOEXEC);
    EXPECT_TRUE(log.Contains(L"ERROR: Could not find the 'dimension meaning' tag!"));
    // The count stays unknown: the layout is not to be asked.
    EXPECT_THROW(set[0].ExistenceAndIdxOfZygZtlcDims(), const char*);
    EXPECT_THROW(set[0].NumOfImgDimMeaningTags(), const char*);
}

TEST(ZygStackLayout, AskedBeforeTheScanIsAnAssertion)
{
    // The stack itself is valid, so the missing scan is what makes the three questions throw.
    StackSet set(OneStack({DimOfMeaning(1), PointsPerDim({2})}));
    EXPECT_THROW(set[0].ExistenceAndIdxOfZygZtlcDims(), const char*);
    EXPECT_THROW(set[0].ExistenceAndIdxOfZygZtlcDimsIncludingDummyDims(), const char*);
    EXPECT_THROW(set[0].NumOfImgDimMeaningTags(), const char*);
}

TEST(ZygStackLayout, NoStoredListLeavesEmptyCountsAndMarks)
{
    StackSet set(OneStack({DimOfMeaning(1), DimOfMeaning(2)}));
    CZygDimMetaDatas records;
    ASSERT_TRUE(set[0].GetDimDataFromDimChannels(records));
    // Cleared before each of the two calls, to show that each sets ENOEXEC itself and the second
    // check does not read what the first call left.
    errno = 0;
    EXPECT_TRUE(set[0].NumOfPointsPerDimWithoutDummyEles().empty());
    EXPECT_EQ(errno, ENOEXEC);
    errno = 0;
    EXPECT_TRUE(set[0].DumminessOfNumOfPointsPerDim().empty());
    EXPECT_EQ(errno, ENOEXEC);
}

TEST(ZygStackLayout, ScanRunTwiceGivesTheSameLists)
{
    StackSet set(OneStack({DimOfMeaning(1), NoChannels(), DimOfMeaning(2), PointsPerDim({5, 1, 3})}));
    CZygMultiDimImage& stack = set[0];
    // The second scan has to replace the lists kept in the stack. If it appended to them, the
    // layout would become Z, T, Z, T and the count 4.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        CZygDimMetaDatas records;
        ASSERT_TRUE(stack.GetDimDataFromDimChannels(records));
        EXPECT_EQ(stack.ExistenceAndIdxOfZygZtlcDims(), (std::vector<DimensionType::E>{Z, T}));
        EXPECT_EQ(stack.ExistenceAndIdxOfZygZtlcDimsIncludingDummyDims(),
                  (std::vector<DimensionType::E>{Z, Dummy, T}));
        EXPECT_EQ(stack.NumOfImgDimMeaningTags(), 2u);
        EXPECT_EQ(stack.NumOfPointsPerDimWithoutDummyEles(), (CNumOfPointsPerDim{{Z, 5}, {T, 3}}));
        EXPECT_EQ(stack.DumminessOfNumOfPointsPerDim(), (std::vector<DimensionType::E>{Z, Dummy, T}));
    }
}

TEST(ZygStackGathering, StartsAndSteps)
{
    // Stands for "no start" in a record. It is compared with EXPECT_DOUBLE_EQ, which a NaN would
    // fail.
    const double none = CZygNonPixDimWithUnits_MetaData::kNoFirstPoint;
    struct Case {
        const char* name;
        std::vector<ZygField> dims;
        DimensionType::E type;
        // Both numbers are in the record's own unit, whatever unit was stored: micrometres for Z,
        // seconds for T, nanometres for L. So 1 of 10^-3 m is Z 1000, 40 of 10^-3 s is T 0.04, and
        // 0.488 of 10^-6 m is L 488.
        double first;
        double gap;
        std::vector<std::wstring> logged;
    };
    // Each helper makes one node of one channel with a meaning and no name; the meaning alone is
    // enough for the scan.
    const auto zChannel = [](std::vector<ZygField> extra) { return Dimension({DimChannel(1, {}, extra)}); };
    const auto tChannel = [](std::vector<ZygField> extra) { return Dimension({DimChannel(2, {}, extra)}); };
    const auto lChannel = [](std::vector<ZygField> extra) { return Dimension({DimChannel(3, {}, extra)}); };
    // A step without a start is treated by dimension: Z and L drop it and keep no start with gap
    // 0, while T takes 0 as its start and keeps the step. Start and step are converted each by its
    // own unit, so Z units that differ draw a warning but still give 1 and 0.002. When two nodes
    // share a dimension the later one wins, as in Z 1, 1 followed by 7, 3.
    const std::vector<Case> cases = {
        {"Z in millimetres",
         {zChannel({ValueUnit(2012, 1, u"10^-3m^1"), ValueUnit(2013, 0.5, u"10^-3m^1")})}, Z, 1000, 500, {}},
        {"Z start without step",
         {zChannel({ValueUnit(2012, 2, u"10^-6m^1")})}, Z, 2, 0,
         {L"WARNING: unexpected: original z-start & z-step units differ!",
          L"Warning: Tag 'imgZStep' absent or has value '0' which is illogical for evenly spaced frames! Also "
          L"imgZStart is present with value=2.000000!"}},
        {"Z units differ",
         {zChannel({ValueUnit(2012, 1, u"10^-6m^1"), ValueUnit(2013, 2, u"10^-9m^1")})}, Z, 1, 0.002,
         {L"WARNING: unexpected: original z-start & z-step units differ!"}},
        {"Z step only", {zChannel({ValueUnit(2013, 2, u"10^-6m^1")})}, Z, none, 0,
         {L"Warning : Start and Unit's are absent for Dimensition Z but Step is Present"}},
        {"Z nothing", {zChannel({})}, Z, none, 0, {}},
        {"Z start value without unit", {zChannel({ValueUnit(2012, std::nullopt, u"10^-6m^1"),
                                                  ValueUnit(2013, 3, u"10^-6m^1")})},
         Z, 0, 3, {L"WARNING: unexpected: original z-start & z-step units differ!"}},
        {"T increment only", {tChannel({ValueUnit(2016, 40, u"10^-3s^1")})}, T, 0, 0.04,
         {L"Warning : Start and Unit's are absent for Dimensition T but Step is Present"}},
        {"T no start", {tChannel({})}, T, none, 0, {}},
        {"T start, step 0", {tChannel({ValueUnit(2100, 2, u"10^0s^1"), ValueUnit(2016, 0, u"10^0s^1")})}, T, 2, 0,
         {L"WARNING: imgTStep is 0! Considering that this consciously specifies that T dimension has frames "
          L"unevenly spaced in it..."}},
        {"L in micrometres", {lChannel({ValueUnit(2039, 0.488, u"10^-6m^1"), ValueUnit(2040, 10, u"10^-9m^1")})}, L,
         488, 10, {}},
        {"L start without step", {lChannel({ValueUnit(2039, 500, u"10^-9m^1")})}, L, 500, 0, {}},
        {"L step only", {lChannel({ValueUnit(2040, 5, u"10^-9m^1")})}, L, none, 0,
         {L"Warning : Start and Unit's are absent for Dimensition L but Step is Present"}},
        {"Z in two nodes",
         {zChannel({ValueUnit(2012, 1, u"10^-6m^1"), ValueUnit(2013, 1, u"10^-6m^1")}),
          zChannel({ValueUnit(2012, 7, u"10^-6m^1"), ValueUnit(2013, 3, u"10^-6m^1")})},
         Z, 7, 3, {L"Warning Z Dimention is already present"}},
        {"T in two nodes",
         {tChannel({}), tChannel({ValueUnit(2100, 3, u"10^0s^1"), ValueUnit(2016, 1, u"10^0s^1")})}, T, 3, 1,
         {L"Warning Dimention T is already Present"}},
        // Without a start the record is replaced without the note.
        {"T twice without start", {tChannel({}), tChannel({ValueUnit(2016, 1, u"10^0s^1")})}, T, 0, 1,
         {L"Warning : Start and Unit's are absent for Dimensition T but Step is Present"}},
        {"L in two nodes", {lChannel({}), lChannel({ValueUnit(2039, 1, u"10^-9m^1")})}, L, 1, 0,
         {L"Warning L Dimention is already Present"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No points list is stored here; gathering starts and steps does not need one.
        StackSet set(OneStack(c.dims));
        // Created before the scan, since it is the scan that writes the expected lines.
        const vordal::test::LogCapture log;
        CZygDimMetaDatas records;
        ASSERT_TRUE(set[0].GetDimDataFromDimChannels(records));
        // Records are kept by dimension, so two nodes of the same one still leave a single record.
        ASSERT_EQ(records.size(), 1u);
        const CZygNonPixDimWithUnits_MetaData& record = records.at(c.type);
        EXPECT_EQ(record.DimType(), c.type);
        EXPECT_DOUBLE_EQ(record.FirstPoint(), c.first);
        EXPECT_DOUBLE_EQ(record.GapBetweenPoints(), c.gap);
        // The scan supplies start and step but no coordinates of single points.
        EXPECT_TRUE(record.Points.empty());
        for (const std::wstring& line : c.logged) {
            EXPECT_EQ(log.Count(line), 1u) << std::string(line.begin(), line.end());
        }
        // Together with the loop above this rules out further lines, so a case with an empty list
        // requires a silent scan.
        EXPECT_EQ(log.Records().size(), c.logged.size());
    }
}

TEST(ZygStackGathering, UnitsOutsideTheFormAreAssertions)
{
    // The accepted units are a power of ten followed by m^1 for Z and L or s^1 for T. A missing
    // unit beside a value, the wrong base unit or a unit name throws out of the scan instead of
    // being skipped or guessed.
    const std::vector<std::pair<const char*, ZygField>> cases = {
        {"Z value without unit text", Dimension({DimChannel(1, {}, {ValueUnit(2012, 5, std::nullopt)})})},
        {"T in metres", Dimension({DimChannel(2, {}, {ValueUnit(2100, 1, u"10^-3m^1")})})},
        {"L unit as a name", Dimension({DimChannel(3, {}, {ValueUnit(2039, 1, u"nm")})})},
    };
    for (const auto& [name, dim] : cases) {
        SCOPED_TRACE(name);
        StackSet set(OneStack({dim}));
        CZygDimMetaDatas records;
        EXPECT_THROW(set[0].GetDimDataFromDimChannels(records), const char*);
    }
}

TEST(ZygStackGathering, ReMarkingAsUnevenlySpaced)
{
    CZygNonPixDimWithUnits_MetaData record(1.0, 2.0, T);
    const vordal::test::LogCapture log;
    record.ReMarkAsUnevelySpaced();
    // A gap of 0 is how a record says that its points are unevenly spaced.
    EXPECT_EQ(record.GapBetweenPoints(), 0.0);
    EXPECT_TRUE(log.Contains(L"Warning! found a coordinate absolute value for T even though this dimension was "
                             L"marked as evenly spaced! So now re-marking as being unevenly spaced..."));
    // The gap is already 0 now, and marking an uneven record again is an assertion.
    EXPECT_THROW(record.ReMarkAsUnevelySpaced(), const char*);
    // NaN compares unequal to 0, and a record with such a gap does not count as already uneven, so
    // marking it goes through.
    CZygNonPixDimWithUnits_MetaData nanGap(1.0, std::nan(""), Z);
    EXPECT_NO_THROW(nanGap.ReMarkAsUnevelySpaced());
}
