// _AC_AddAreaProperty on write-mode and read-write areas of builder-written
// files: the generator road (channels, axes) with the library's rules, the
// "Add" rule road with the echo Add rules of tests/edit-rules, the
// acquisition counterpart added first, and the refusals that store nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NOXAccessor/Edits/AreaPropertyAdd.h"
#include "NOXAccessor/ImageSetMetaInfo.h"
#include "NOXAccessor/tests/EditRuleTable.h"
#include "NOXAccessor/tests/SyncTestSupport.h"

namespace {

using vordal::test::Gives;
using vordal::test::I;
using vordal::test::ImageSetArea;
using vordal::test::NoxImageSetSpec;
using vordal::test::ParamList;
using vordal::test::Read;
using vordal::test::S;
using vordal::test::ScopedEditRules;
using vordal::test::SyncSpec;

// The image and acquisition branches also hold a TIMELAPSE axis.
std::string ZAndTimeSection()
{
    // Both insertions below edit this one copy, so the axis lands once in each branch and the
    // shared support text stays as it is for the other tests.
    std::string text = vordal::test::LsmSection();
    // Puts the element straight behind the first occurrence of the anchor, which makes it the next
    // sibling of the element the anchor closes. EXPECT_NE prints the anchor, so a change in the
    // support text shows which of the two strings no longer matches.
    const auto insertAfter = [&](const std::string& anchor, const std::string& element) {
        const size_t at = text.find(anchor);
        EXPECT_NE(at, std::string::npos) << anchor;
        text.insert(at + anchor.size(), element);
    };
    // The inner text carries no outer element, because each branch wraps it in its own. The
    // numbers agree with each other: from 0 to 90 in steps of 30 there are the positions 0, 30, 60
    // and 90, hence a maximum size of 4.
    const std::string timeAxis =
        "<commonparam:axis>TIMELAPSE</commonparam:axis><commonparam:startPosition>0</commonparam:startPosition>"
        "<commonparam:endPosition>90</commonparam:endPosition><commonparam:step>30</commonparam:step>"
        "<commonparam:maxSize>4</commonparam:maxSize>";
    // The anchor ends with the closing tag of the axis whose maximum size is 5, so the time axis
    // follows it instead of being nested in it.
    insertAfter("<commonparam:maxSize>5</commonparam:maxSize></commonimage:axis>",
                "<commonimage:axis>" + timeAxis + "</commonimage:axis>");
    // The acquisition branch wraps its axes in a different element, with an enable attribute, and
    // is found by the Focus parameter name.
    insertAfter("<commonparam:paramName>Focus</commonparam:paramName></commonparam:axis>",
                "<commonparam:axis enable=\"true\">" + timeAxis + "</commonparam:axis>");
    return text;
}

// Adds key with params; the handle, when one is made, is released.
AC_Result Add(ImageSetArea& area, const wchar_t* key, const ParamList& params, bool* gotHandle = nullptr)
{
    // Starts at null so that a handle seen after the call can only come from the call itself.
    AC_HPROPERTY handle = nullptr;
    // The cast is there because params is const here while the entry point takes a plain AC_PARAM
    // pointer.
    const AC_Result result =
        _AC_AddAreaProperty(area.handle(), key, const_cast<AC_PARAM*>(params.get()), &handle);
    // Written on every call, so a caller that reuses one bool never sees the value of an earlier
    // add. Only the presence of a handle is reported, as the handle itself is released before the
    // return.
    if (gotHandle != nullptr) *gotHandle = handle != nullptr;
    if (handle != nullptr) _AC_ReleaseProperty(handle);
    return result;
}

// Tells whether the section's XML holds a channel with this id, in the image branch when
// imageChannel is true and in the acquisition branch when it is false.
bool HasChannel(const std::string& section, bool imageChannel, const std::string& id)
{
    // The stored section has four bytes in front of its XML, which the parser must not get. A
    // section of fewer than four bytes makes substr throw and fails the test.
    const XmlGeneratorParser parser = CNOXXmlGenerator::GenerateXmlParser(section.substr(4));
    return CNOXXmlGenerator::SearchChannel(parser->getDocument(), imageChannel, id) != nullptr;
}

// A new channel goes to both branches, the acquisition one first; adding it
// again is refused and stores nothing.
TEST(AreaPropertyAdd, ChannelGoesToBothBranchesOnce)
{
    ImageSetArea area(SyncSpec(), AC_OM_READ_WRITE);
    bool handle = false;
    EXPECT_EQ(Add(area, L"ChannelInfo", {{L"channelId", L"C"}}, &handle), AC_RESULT_SUCCESS);
    EXPECT_TRUE(handle);
    const std::string added = area.Section(NOXL_SECTION_IMAGE_PROPERTIES);
    EXPECT_TRUE(HasChannel(added, true, "C"));
    EXPECT_TRUE(HasChannel(added, false, "C"));
    // Besides the XML, the add has to leave the new channel an entry of 1 in the area's fragment
    // map.
    EXPECT_EQ(area.area().map_fragment_per_channel.at(L"C"), 1);
    // Two reads after the add both see the new channel.
    for (int read = 0; read < 2; ++read) {
        EXPECT_EQ(Read(area.area(), L"ChannelInfo", {{L"channelId", L"C"}}, L"colorSpace"), Gives({S(L"GRAYSCALE")}))
            << read;
    }
    // The same bool is passed again: it was true after the first add and has to come back false
    // here.
    EXPECT_EQ(Add(area, L"ChannelInfo", {{L"channelId", L"C"}}, &handle), AC_RESULT_INVALID_PARAM);
    EXPECT_FALSE(handle);
    EXPECT_EQ(area.Section(NOXL_SECTION_IMAGE_PROPERTIES), added);
    // No id to name the channel by.
    EXPECT_EQ(Add(area, L"ChannelInfo", {}, &handle), AC_RESULT_INVALID_PARAM);
    // An axis is named by axisName as a channel is by channelId, so an empty list is refused for
    // this key too.
    EXPECT_EQ(Add(area, L"AxisInfo", {}, &handle), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(area.Section(NOXL_SECTION_IMAGE_PROPERTIES), added);
}

// The acquisition channel is added before the image one: when the image
// already has the channel, the acquisition side keeps what was added.
TEST(AreaPropertyAdd, AcquisitionCounterpartComesFirst)
{
    std::string section = vordal::test::LsmSection();
    // The search for channel B starts at the acquisition element, because the image branch has to
    // keep its own channel B for this test.
    const size_t acquisition = section.find("<commonimage:acquisition ");
    const std::string channelB = "<commonphase:channel xsi:type=\"lsmimage:NormalChannel\" id=\"B\"";
    const size_t b = section.find(channelB, acquisition);
    // Erases the whole element, closing tag included. With b at 100 and the 22-character closing
    // tag at 250, the length is 250 + 22 - 100 = 172.
    section.erase(b, section.find("</commonphase:channel>", b) + std::string("</commonphase:channel>").size() - b);
    ImageSetArea area(SyncSpec(section), AC_OM_READ_WRITE);
    // Shows that the erase hit the acquisition branch, without which the last check of this test
    // would prove nothing.
    EXPECT_FALSE(HasChannel(area.Section(NOXL_SECTION_IMAGE_PROPERTIES), false, "B"));
    // The refusal comes from the image branch after the acquisition channel has been stored. An
    // INVALID_PARAM from an add therefore does not always mean that the section is unchanged.
    EXPECT_EQ(Add(area, L"ChannelInfo", {{L"channelId", L"B"}}), AC_RESULT_INVALID_PARAM);
    EXPECT_TRUE(HasChannel(area.Section(NOXL_SECTION_IMAGE_PROPERTIES), false, "B"));
}

// A "LAMBDA" axis marks the area for the channel rebuild; the stored axes
// keep their values in both branches.
TEST(AreaPropertyAdd, AxisJoinsTheStoredOnes)
{
    ImageSetArea area(SyncSpec(ZAndTimeSection()), AC_OM_READ_WRITE);
    EXPECT_EQ(Add(area, L"AxisInfo", {{L"axisName", L"LAMBDA"}}), AC_RESULT_SUCCESS);
    EXPECT_TRUE(area.area().brestructure_channels);
    // The names are expected in alphabetical order, so the axis added last is read first.
    EXPECT_EQ(Read(area.area(), L"Axes", {}, L"axisName"),
              Gives({S(L"LAMBDA"), S(L"TIMELAPSE"), S(L"ZSTACK")}));
    // Only AxisInfo was added, yet the new axis is expected under the acquisition key as well,
    // since the add also serves the counterpart.
    for (const wchar_t* key : {L"AxisInfo", L"AcquisitionAxisInfo"}) {
        SCOPED_TRACE(Utf16ToUtf8(key));
        EXPECT_EQ(Read(area.area(), key, {{L"axisName", L"ZSTACK"}}, L"maxSize"), Gives({I(5)}));
        EXPECT_EQ(Read(area.area(), key, {{L"axisName", L"ZSTACK"}}, L"step"), Gives({vordal::test::D(2.5)}));
        EXPECT_EQ(Read(area.area(), key, {{L"axisName", L"TIMELAPSE"}}, L"maxSize"), Gives({I(4)}));
        EXPECT_EQ(Read(area.area(), key, {{L"axisName", L"TIMELAPSE"}}, L"end"),
                  Gives({vordal::test::D(90)}));
        // The add gave a name and no size, so the new axis reads a maximum size of 0.
        EXPECT_EQ(Read(area.area(), key, {{L"axisName", L"LAMBDA"}}, L"maxSize"), Gives({I(0)}));
    }
    // An axis already there is refused, and marks nothing.
    area.area().brestructure_channels = false;
    const std::string before = area.Section(NOXL_SECTION_IMAGE_PROPERTIES);
    EXPECT_EQ(Add(area, L"AxisInfo", {{L"axisName", L"LAMBDA"}}), AC_RESULT_INVALID_PARAM);
    // The flag was reset by hand after the successful add, so a true here could only come from the
    // refused one.
    EXPECT_FALSE(area.area().brestructure_channels);
    EXPECT_EQ(area.Section(NOXL_SECTION_IMAGE_PROPERTIES), before);
}

// The rebuild is decided from the key and the parameters alone, without an area: the key must be
// AxisInfo and some parameter must be axisName with the value LAMBDA, at whatever position in the
// list.
TEST(AreaPropertyAdd, OnlyALambdaAxisAddRebuildsChannels)
{
    const struct {
        const wchar_t* key;
        ParamList::Entries params;
        bool rebuild;
    } cases[] = {
        {L"AxisInfo", {{L"axisName", L"LAMBDA"}}, true},
        {L"AxisInfo", {{L"channelId", L"x"}, {L"axisName", L"LAMBDA"}}, true},
        {L"AxisInfo", {{L"axisName", L"ZSTACK"}}, false},
        {L"AxisInfo", {{L"name", L"LAMBDA"}}, false},
        {L"AcquisitionAxisInfo", {{L"axisName", L"LAMBDA"}}, false},
        {L"AxisInfo", {}, false},
    };
    for (const auto& c : cases) {
        const ParamList params(c.params);
        EXPECT_EQ(IsNeedRestructureAcquisitionChannel(c.key, params.get()), c.rebuild) << Utf16ToUtf8(c.key);
    }
    // A missing parameter list counts as an empty one and must not be read through.
    EXPECT_FALSE(IsNeedRestructureAcquisitionChannel(L"AxisInfo", nullptr));
}

// The "Add" rule road: the acquisition region first, then the image region;
// a rule that adds nothing is an add of something already there.
TEST(AreaPropertyAdd, RegionRunsBothAddRules)
{
    // Declared before the area, so the rules are still installed when the area is destroyed at the
    // end of the test.
    const ScopedEditRules rules;
    ImageSetArea area(NoxImageSetSpec{}, AC_OM_READ_WRITE);
    bool handle = false;
    EXPECT_EQ(Add(area, L"ImagingROIInfo", {{L"roiId", L"7"}}, &handle), AC_RESULT_SUCCESS);
    EXPECT_TRUE(handle);
    const std::string added = area.Section(NOXL_SECTION_IMAGE_PROPERTIES);
    // The searched text stops after the roiId attribute, so whatever the rule writes behind it
    // does not matter.
    const size_t acquisition = added.find("<added key=\"AcquisitionImagingROIInfo\" roiId=\"7\"");
    const size_t image = added.find("<added key=\"ImagingROIInfo\" roiId=\"7\"");
    // Both positions must be real before they are compared: npos is the largest size_t, so a
    // missing image element would pass the order check below.
    ASSERT_NE(acquisition, std::string::npos);
    ASSERT_NE(image, std::string::npos);
    EXPECT_LT(acquisition, image);
    EXPECT_EQ(Add(area, L"ImagingROIInfo", {{L"roiId", L"7"}}, &handle), AC_RESULT_INVALID_PARAM);
    EXPECT_FALSE(handle);
    EXPECT_EQ(area.Section(NOXL_SECTION_IMAGE_PROPERTIES), added);
}

TEST(AreaPropertyAdd, AnnotationStartsAnEmptySection)
{
    const ScopedEditRules rules;
    ImageSetArea area(NoxImageSetSpec{}, AC_OM_READ_WRITE);
    // The test needs a file without annotations: only then does the add have to create the section
    // text itself.
    ASSERT_EQ(area.sections().GetSectionBody(NOXL_SECTION_IMAGE_ANNOTATION), nullptr);
    EXPECT_EQ(Add(area, L"AnnotationInfo", {{L"objectId", L"3"}}), AC_RESULT_SUCCESS);
    const std::string text = area.Section(NOXL_SECTION_IMAGE_ANNOTATION);
    EXPECT_NE(text.find("<added key=\"AnnotationInfo\" objectId=\"3\"/>"), std::string::npos);
    // The search is case-sensitive and the added element only spells the word with a capital A, so
    // this match must come from the text created around it.
    EXPECT_NE(text.find("annotation"), std::string::npos);
    EXPECT_TRUE(area.sections().IsSectionUpdated(NOXL_SECTION_IMAGE_ANNOTATION));
}

TEST(AreaPropertyAdd, ModesAndRefusals)
{
    // One area per open mode, all from the same spec, so that differing answers come from the mode
    // alone.
    ImageSetArea readWrite(SyncSpec(), AC_OM_READ_WRITE);
    ImageSetArea write(SyncSpec(), AC_OM_WRITE);
    ImageSetArea readOnly(SyncSpec(), AC_OM_READ);
    bool handle = false;
    EXPECT_EQ(Add(write, L"ReferenceChannelInfo", {{L"channelId", L"R"}}, &handle), AC_RESULT_SUCCESS);
    EXPECT_TRUE(handle);
    // Write mode takes the reference channel but not the acquisition one, while read-write mode,
    // which took ChannelInfo in the tests above, refuses the reference channel.
    EXPECT_EQ(Add(write, L"AcquisitionChannelInfo", {{L"channelId", L"R"}}), AC_RESULT_UNSUPPORTED_OPERATION);
    EXPECT_EQ(Add(readOnly, L"ChannelInfo", {{L"channelId", L"R"}}), AC_RESULT_UNSUPPORTED_OPERATION);
    EXPECT_EQ(Add(readWrite, L"ReferenceChannelInfo", {{L"channelId", L"R"}}), AC_RESULT_UNSUPPORTED_OPERATION);

    // "LUTInfo": a handle, the LUT section as it was.
    const std::string lut = readWrite.Section(NOXL_SECTION_LUT);
    EXPECT_EQ(Add(readWrite, L"LUTInfo", {{L"channelId", L"A"}}, &handle), AC_RESULT_SUCCESS);
    EXPECT_TRUE(handle);
    EXPECT_EQ(readWrite.Section(NOXL_SECTION_LUT), lut);
    EXPECT_FALSE(readWrite.sections().IsSectionUpdated(NOXL_SECTION_LUT));

    const std::string section = readWrite.Section(NOXL_SECTION_IMAGE_PROPERTIES);
    // A key without an Add rule gets its own result code, distinct from the INVALID_PARAM of bad
    // arguments.
    EXPECT_EQ(Add(readWrite, L"SystemInfo", {}), AC_RESULT_PROPERTY_NOT_FOUND);  // no "Add" rule
    AC_HPROPERTY out = nullptr;
    // Its address is not null but was never registered as an area, so the refusal has to come from
    // the handle lookup and not from a null check.
    int unregistered = 0;
    EXPECT_EQ(_AC_AddAreaProperty(nullptr, L"ChannelInfo", nullptr, &out), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(_AC_AddAreaProperty(readWrite.handle(), nullptr, nullptr, &out), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(_AC_AddAreaProperty(readWrite.handle(), L"ChannelInfo", nullptr, nullptr), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(_AC_AddAreaProperty(&unregistered, L"ChannelInfo", nullptr, &out), AC_RESULT_INVALID_PARAM);
    // One variable serves all the refused calls, so this single check shows that none of them
    // handed out a handle.
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(readWrite.Section(NOXL_SECTION_IMAGE_PROPERTIES), section);
}

}  // namespace
