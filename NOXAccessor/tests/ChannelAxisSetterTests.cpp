// Channel and axis setters of write-mode areas: the channel tree, codec
// checks, moves under a parent, axes and the file-unit frame range.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "NOXAccessor/Setters/PropertySetters.h"
#include "NOXAccessor/tests/SetterTestSupport.h"

namespace {

using vordal::test::AreaProperty;
using vordal::test::Double;
using vordal::test::EditArea;
using vordal::test::Integer;
using vordal::test::Set;
using vordal::test::SetOnArea;
using vordal::test::Text;

// Top-level channels with their element channels.
void AddChannels(CChannelMap& channels, const std::map<std::string, std::vector<std::string>>& tree)
{
    // A child is added through the channel's elementChannels pointer without allocating it first,
    // so a new record must already own an empty map.
    for (const auto& [id, children] : tree) {
        CChannelData& channel = channels[id];
        channel.name = "name of " + id;
        for (const std::string& child : children) (*channel.elementChannels)[child].name = "name of " + child;
    }
}

// A channel with element channels is replaced by them and a childless one stands for itself: 1
// holding 1a, beside a childless 3, gives 1a and 3.
std::vector<std::string> LeafIds(const CChannelMap& channels)
{
    std::vector<std::string> ids;
    GetImageChannelIdList(channels, ids);
    return ids;
}

// Ids come in the map's key order, not the order of insertion, so expected lists have to be
// written sorted.
std::vector<std::string> TopIds(const CChannelMap& channels)
{
    std::vector<std::string> ids;
    for (const auto& entry : channels) ids.push_back(entry.first);
    return ids;
}

// The property name picks the image: ChannelInfo edits the main tree and ReferenceChannelInfo the
// reference tree. Only the reference side strips the "_ref" suffix, so the same id "2_ref" ends up
// as "2" there and stays "2_ref" in the main image.
TEST(ChannelSetters, NewIdsBecomeTopLevelChannelsOfTheSelectedImage)
{
    EditArea area;
    ASSERT_EQ(SetOnArea(area, L"ChannelInfo", {{L"channelId", L"5"}}, L"name", {Text(L"five")}), AC_RESULT_SUCCESS);
    ASSERT_EQ(SetOnArea(area, L"ReferenceChannelInfo", {{L"channelId", L"2_ref"}}, L"name", {Text(L"ref")}),
              AC_RESULT_SUCCESS);
    ASSERT_EQ(SetOnArea(area, L"ChannelInfo", {{L"channelId", L"2_ref"}}, L"name", {Text(L"main")}),
              AC_RESULT_SUCCESS);
    const CChannelMap& main = *area.model().GetChannel(NOX_XML_IMAGE_MAIN);
    const CChannelMap& reference = *area.model().GetChannel(NOX_XML_IMAGE_REFERENCE);
    EXPECT_EQ(TopIds(main), (std::vector<std::string>{"2_ref", "5"}));
    EXPECT_EQ(main.at("5").name, "five");
    EXPECT_EQ(main.at("2_ref").name, "main");
    EXPECT_EQ(TopIds(reference), (std::vector<std::string>{"2"}));
    EXPECT_EQ(reference.at("2").name, "ref");
    // A nested id is edited where it is.
    (*area.model().GetChannel(NOX_XML_IMAGE_MAIN))["5"].elementChannels->operator[]("5a");
    ASSERT_EQ(SetOnArea(area, L"ChannelInfo", {{L"channelId", L"5a"}}, L"depth", {Integer(2)}), AC_RESULT_SUCCESS);
    EXPECT_EQ(main.at("5").elementChannels->at("5a").depth, 2);
    // Had the search covered the top level alone, the edit would have added a second 5a here.
    EXPECT_EQ(main.count("5a"), 0u);
    // Without a channelId there is no channel to find or add, so the edit is refused.
    EXPECT_EQ(SetOnArea(area, L"ChannelInfo", {}, L"name", {Text(L"x")}), AC_RESULT_INVALID_PARAM);
}

// Two spellings, GRAYSCALE and GrayScale, are stored as "GlayScale", the spelling kept in the
// model. The match is not case-blind: lower-case grayscale is stored as given. The photon names
// are exact too, and a refused one leaves the flag at PHOTON_NOT_SET.
TEST(ChannelSetters, TextParametersWithTheirMappings)
{
    struct Case {
        const wchar_t* name;
        const wchar_t* text;
        AC_Result expected;
        std::string colorType;
        CChannelData::ePhoton photon;
    };
    const Case cases[] = {
        {L"colorSpace", L"GRAYSCALE", AC_RESULT_SUCCESS, "GlayScale", CChannelData::PHOTON_NOT_SET},
        {L"colorSpace", L"GrayScale", AC_RESULT_SUCCESS, "GlayScale", CChannelData::PHOTON_NOT_SET},
        {L"colorSpace", L"grayscale", AC_RESULT_SUCCESS, "grayscale", CChannelData::PHOTON_NOT_SET},
        {L"BIO_ChannelImageType", L"PHOTON", AC_RESULT_SUCCESS, "", CChannelData::PHOTON_ENABLED},
        {L"BIO_ChannelImageType", L"NON_PHOTON", AC_RESULT_SUCCESS, "", CChannelData::PHOTON_DISABLED},
        {L"BIO_ChannelImageType", L"photon", AC_RESULT_INVALID_PARAM, "", CChannelData::PHOTON_NOT_SET},
        {L"colour", L"red", AC_RESULT_UNSUPPORTED_OPERATION, "", CChannelData::PHOTON_NOT_SET},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EditArea area;
        EXPECT_EQ(SetOnArea(area, L"ChannelInfo", {{L"channelId", L"1"}}, c.name, {Text(c.text)}), c.expected);
        // The lookup with at() also runs for the refused rows, so it relies on the setter adding
        // channel 1 before it judges the parameter name or value.
        const CChannelData& channel = area.model().GetChannel(NOX_XML_IMAGE_MAIN)->at("1");
        EXPECT_EQ(channel.colorType, c.colorType);
        EXPECT_EQ(channel.enableDisplayPhoton, c.photon);
    }
}

// With the pyramid data mode set, the codec name is not checked, so NoSuchCodec is accepted there
// and refused with data mode 0.
TEST(ChannelSetters, CompressionIsAskedOfTheCodecsUnlessAPyramidTakesThePixels)
{
    struct Case {
        const char* what;
        uint32_t dataMode;
        const wchar_t* codec;
        AC_Result expected;
    };
    for (const Case& c : {Case{"none", 0, L"NONE", AC_RESULT_SUCCESS}, Case{"built in", 0, L"LZ4", AC_RESULT_SUCCESS},
                          Case{"unknown", 0, L"NoSuchCodec", AC_RESULT_UNSUPPORTED_COMPRESSION},
                          Case{"unknown, pyramid", kDataModePyramidCompanion, L"NoSuchCodec", AC_RESULT_SUCCESS}}) {
        SCOPED_TRACE(c.what);
        EditArea area(AC_OM_WRITE, c.dataMode);
        EXPECT_EQ(SetOnArea(area, L"ChannelInfo", {{L"channelId", L"1"}}, L"compression", {Text(c.codec)}),
                  c.expected);
        // The name is stored in every case, including the one that returns
        // AC_RESULT_UNSUPPORTED_COMPRESSION, so an error result does not mean the record is
        // unchanged.
        EXPECT_EQ(area.model().GetChannel(NOX_XML_IMAGE_MAIN)->at("1").compression, c.codec);
    }
}

// Each case checks both views of the tree, since a move changes them differently. Putting 3 under
// 1 leaves 1 as the only top-level channel, and the leaves become just 3 because 1 is now a group.
// Naming itself or an empty parent succeeds without a change, while a parent inside the channel's
// own subtree is refused, as the branch would be cut off from the tree.
TEST(ChannelSetters, ParentMovesATopLevelChannel)
{
    using Tree = std::map<std::string, std::vector<std::string>>;
    struct Case {
        const char* what;
        Tree tree;
        const wchar_t* channel;
        const wchar_t* parent;
        AC_Result expected;
        std::vector<std::string> top;
        std::vector<std::string> leaves;
    };
    const Case cases[] = {
        {"under a sibling", {{"1", {}}, {"3", {}}}, L"3", L"1", AC_RESULT_SUCCESS, {"1"}, {"3"}},
        {"self", {{"1", {}}, {"3", {}}}, L"3", L"3", AC_RESULT_SUCCESS, {"1", "3"}, {"1", "3"}},
        {"empty", {{"1", {}}, {"3", {}}}, L"3", L"", AC_RESULT_SUCCESS, {"1", "3"}, {"1", "3"}},
        {"into its own subtree", {{"1", {"1a"}}, {"3", {}}}, L"1", L"1a", AC_RESULT_INVALID_PARAM, {"1", "3"},
         {"1a", "3"}},
        {"under a group", {{"1", {}}, {"2", {"2a", "2b"}}}, L"1", L"2", AC_RESULT_SUCCESS, {"2"}, {"1", "2a", "2b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditArea area;
        // The reference is taken before the edit and read after it, so the setter has to change
        // this map in place.
        CChannelMap& channels = *area.model().GetChannel(NOX_XML_IMAGE_MAIN);
        AddChannels(channels, c.tree);
        EXPECT_EQ(SetOnArea(area, L"ChannelInfo", {{L"channelId", c.channel}}, L"parent", {Text(c.parent)}),
                  c.expected);
        EXPECT_EQ(TopIds(channels), c.top);
        EXPECT_EQ(LeafIds(channels), c.leaves);
    }
    // The moved channel keeps its record.
    EditArea area;
    CChannelMap& channels = *area.model().GetChannel(NOX_XML_IMAGE_MAIN);
    AddChannels(channels, {{"1", {}}, {"3", {}}});
    // The bit count is a marker: a move that made a fresh record under the new parent would lose
    // the 12.
    channels["3"].bitCount = 12;
    ASSERT_EQ(SetOnArea(area, L"ChannelInfo", {{L"channelId", L"3"}}, L"parent", {Text(L"1")}), AC_RESULT_SUCCESS);
    EXPECT_EQ(channels.at("1").elementChannels->at("3").bitCount, 12);
    // A parent that is nowhere in the tree is the internal assertion.
    EXPECT_THROW(SetOnArea(area, L"ChannelInfo", {{L"channelId", L"1"}}, L"parent", {Text(L"9")}), const char*);
    // Channel 1 was already the only top-level entry after the first move. It is still there after
    // the throw, so the failed move neither detached it nor created a channel 9.
    EXPECT_EQ(TopIds(channels), (std::vector<std::string>{"1"}));
}

// The suffix is removed from the channel id and from the parent text alike. If the move had not
// happened, the leaves would be 1 and 3; with 3 under 1 only 3 is left.
TEST(ChannelSetters, ReferenceParentLosesItsSuffix)
{
    EditArea area;
    AddChannels(*area.model().GetChannel(NOX_XML_IMAGE_REFERENCE), {{"1", {}}, {"3", {}}});
    ASSERT_EQ(SetOnArea(area, L"ReferenceChannelInfo", {{L"channelId", L"3_ref"}}, L"parent", {Text(L"1_ref")}),
              AC_RESULT_SUCCESS);
    EXPECT_EQ(LeafIds(*area.model().GetChannel(NOX_XML_IMAGE_REFERENCE)), (std::vector<std::string>{"3"}));
}

// The id x exists twice, under channel 1 and at the top level. The walk goes down into 1 before it
// reaches the later top-level entries, so the nested record is the one returned.
TEST(ChannelSetters, SearchVisitsAChannelBeforeItsChildren)
{
    CChannelMap channels;
    AddChannels(channels, {{"1", {"x"}}, {"2", {}}});
    channels["x"].name = "top x";
    bool found = false;
    const auto entry = SearchChannelData("x", channels, found);
    ASSERT_TRUE(found);
    EXPECT_EQ(entry->second.name, "name of x");
    // The flag is still true from the first search, so this also shows that a miss resets it. The
    // returned entry is ignored because it means nothing without the flag.
    SearchChannelData("nowhere", channels, found);
    EXPECT_FALSE(found);

    CChannelMap grouped;
    AddChannels(grouped, {{"1", {}}, {"2", {"2a", "2b"}}});
    EXPECT_EQ(LeafIds(grouped), (std::vector<std::string>{"1", "2a", "2b"}));
}

// Letters come in the fixed order l, z, t, whatever the map order, and numbers are padded to three
// digits but never cut: size 10 ends at z010 and size 1000 at t1000. An axis of size 0 or of
// another name adds nothing, so with no usable axis only the "_0_1" endings remain.
TEST(AxisSetters, FileUnitRangeNamesTheFirstAndLastFrame)
{
    struct Case {
        std::map<std::string, int32_t> sizes;
        const wchar_t* range;
    };
    const Case cases[] = {
        {{{"LAMBDA", 3}, {"ZSTACK", 10}, {"TIMELAPSE", 100}}, L"l001z001t001_0_1-l003z010t100_0_1"},
        {{{"ZSTACK", 5}}, L"z001_0_1-z005_0_1"},
        {{{"TIMELAPSE", 1000}, {"ZSTACK", 0}}, L"t001_0_1-t1000_0_1"},
        {{{"OTHER", 4}}, L"_0_1-_0_1"},
        {{}, L"_0_1-_0_1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.range));
        std::map<std::string, CAxisData> axes;
        // Only the size is filled in, so the range must take the axis kind from the map key and
        // not from axisName.
        for (const auto& [name, size] : c.sizes) axes[name].maxSize = size;
        // Starting from a non-empty text shows that the result replaces the old range instead of
        // being appended to it.
        std::wstring range = L"old";
        MakeFileUnitRange(axes, range);
        EXPECT_EQ(range, c.range);
    }
}

TEST(AxisSetters, AxisEditsRebuildTheRangeOfUnitZero)
{
    EditArea area;
    AreaProperty property(area.handle(), L"AxisInfo", {{L"axisName", L"ZSTACK"}});
    ASSERT_EQ(Set(&property.record(), L"maxSize", {Integer(5)}), AC_RESULT_SUCCESS);
    ASSERT_EQ(Set(&property.record(), L"step", {Double(0.5)}), AC_RESULT_SUCCESS);
    const CAxisData& axis = area.model().GetAxis("ZSTACK");
    EXPECT_EQ(axis.axisName, "ZSTACK");
    EXPECT_EQ(axis.maxSize, 5);
    EXPECT_EQ(axis.step, 0.5);
    // Size 5 gives frames 1 to 5. The step has no part in the range.
    EXPECT_EQ(area.area().map_unit_frame_range[0], L"z001_0_1-z005_0_1");

    // A refused edit still rebuilds the range and leaves the new axis empty.
    area.area().map_unit_frame_range[0] = L"stale";
    EXPECT_EQ(SetOnArea(area, L"AxisInfo", {{L"axisName", L"LAMBDA"}}, L"color", {Integer(1)}),
              AC_RESULT_UNSUPPORTED_OPERATION);
    EXPECT_EQ(area.area().map_unit_frame_range[0], L"z001_0_1-z005_0_1");
    // The map is asked directly because GetAxis adds a missing axis and would make this check pass
    // by itself.
    ASSERT_EQ(area.model().GetAxisMap().count("LAMBDA"), 1u);
    // Size 0 is also what keeps the new axis out of the rebuilt range above.
    EXPECT_EQ(area.model().GetAxisMap().at("LAMBDA").maxSize, 0);
    // ZSTACK got its name from accepted edits; the refused one leaves it blank.
    EXPECT_EQ(area.model().GetAxisMap().at("LAMBDA").axisName, "");
    EXPECT_EQ(SetOnArea(area, L"AxisInfo", {}, L"maxSize", {Integer(1)}), AC_RESULT_INVALID_PARAM);
}

// The axis to delete is named by the first value. Deleting one that is absent counts as success,
// whereas a value of the wrong type, a null text, a null array or a count of 0 is an invalid
// parameter.
TEST(AxisSetters, DeletingAnAxis)
{
    EditArea area;
    area.model().GetAxis("ZSTACK").maxSize = 3;
    AreaProperty property(area.handle(), L"Axes");
    tagAREA_PROPERTY_HANDLE* handle = &property.record();
    const AC_VALUE absent = Text(L"TIMELAPSE");
    EXPECT_EQ(AC_DeletePropertyXmlAxisInfo(handle, &absent, 1), AC_RESULT_SUCCESS);
    for (const AC_VALUE& bad : {Integer(1), Text(nullptr)}) {
        EXPECT_EQ(AC_DeletePropertyXmlAxisInfo(handle, &bad, 1), AC_RESULT_INVALID_PARAM);
    }
    EXPECT_EQ(AC_DeletePropertyXmlAxisInfo(handle, nullptr, 1), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(AC_DeletePropertyXmlAxisInfo(handle, &absent, 0), AC_RESULT_INVALID_PARAM);
    // None of the calls so far may have touched ZSTACK, whether they succeeded or were refused.
    EXPECT_EQ(area.model().GetAxisMap().size(), 1u);
    const AC_VALUE present = Text(L"ZSTACK");
    EXPECT_EQ(AC_DeletePropertyXmlAxisInfo(handle, &present, 1), AC_RESULT_SUCCESS);
    EXPECT_TRUE(area.model().GetAxisMap().empty());
}

}  // namespace
