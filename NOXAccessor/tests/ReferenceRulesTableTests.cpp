// The reference-image "Get" rules over the merged list of a written
// reference-information section: the rule road (a forced read) gives each
// row's answer, the model road (a plain read) the same where it answers.
// Two sections: a camera's alone, and an LSM device followed by a camera.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "NOXAccessor/tests/RuleTableSupport.h"

namespace {

using namespace vordal::test;

constexpr int kReadForce = AC_OM_READ | AC_OM_FORCE;

CImageInfoData ReferenceSize(int32_t width, int32_t height)
{
    CImageInfoData size;
    size.width = width;
    size.height = height;
    return size;
}

// A camera's reference channels A (order 2), B (order 1), C (order 3) with
// offsets; a 640 x 480 reference image.
void FillCamera(CNOXXmlGenerator& writer)
{
    writer.SetDeviceType(NOXW_DEVICE_CAMERA);
    CChannelMap& reference = *writer.GetChannel(NOX_XML_IMAGE_REFERENCE);
    for (const auto& [id, order] : {std::pair<const char*, int>{"A", 2}, {"B", 1}, {"C", 3}}) {
        reference[id].order = order;
        reference[id].name = id;
        reference[id].offsetX = order * 10;
        reference[id].offsetY = -order;
        reference[id].depth = 2;
        reference[id].bitCount = 12;
        reference[id].colorType = "GlayScale";
        reference[id].deviceName = "CCD";
    }
    reference["A"].pixelUnitX = "NANO_METER";
    reference["C"].lengthY = 0.125;
    writer.SetImageInfo(NOX_XML_IMAGE_REFERENCE, ReferenceSize(640, 480));
}

// An LSM device's channels L1 (order 0) and L2 (order 5, with element
// channels E1 of order 2 and E2 of order 1); a 512 x 256 reference image.
void FillLsm(CNOXXmlGenerator& writer)
{
    writer.SetDeviceType(NOXW_DEVICE_LSM);
    CChannelMap& reference = *writer.GetChannel(NOX_XML_IMAGE_REFERENCE);
    CChannelData& first = reference["L1"];
    first.order = 0;
    first.name = "Ch1";
    first.deviceName = "PMT1";
    first.depth = 1;
    first.bitCount = 8;
    first.colorType = "GlayScale";
    first.lengthX = 0.5;
    CChannelData& second = reference["L2"];
    second.order = 5;
    second.name = "Ch2";
    second.deviceName = "PMT2";
    second.lengthX = 0.75;
    second.lengthZ = 3;
    for (const auto& [id, order] : {std::pair<const char*, int>{"E1", 2}, {"E2", 1}}) {
        CChannelData element;
        element.order = order;
        element.name = id;
        (*second.elementChannels)[id] = element;
    }
    writer.SetImageInfo(NOX_XML_IMAGE_REFERENCE, ReferenceSize(512, 256));
}

vordal::nox::ReferenceGroup Group(void (*fill)(CNOXXmlGenerator&), const std::string& device)
{
    CNOXXmlGenerator writer;
    fill(writer);
    return ReferenceInformationGroup(writer, device);
}

NoxImageSetSpec CameraReferenceSpec()
{
    NoxImageSetSpec spec;
    spec.extraSections[kReferenceInformationFileCode] = vordal::nox::ReferenceListBody({Group(FillCamera, "CAMERA")});
    return spec;
}

// The LSM device first: its definitions come before the camera's.
NoxImageSetSpec TwoDeviceReferenceSpec()
{
    NoxImageSetSpec spec;
    spec.extraSections[kReferenceInformationFileCode] =
        vordal::nox::ReferenceListBody({Group(FillLsm, "LSM"), Group(FillCamera, "CAMERA")});
    return spec;
}

// Channels as other writers store them: A (order 2), B (order 1), then N
// without an order (the generator's reader counts it as read third).
NoxImageSetSpec UnorderedChannelSpec()
{
    const auto channel = [](const std::string& id, const std::string& order) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><lsmimage:lsmChannel xmlns:lsmimage=\"" +
               vordal::xmlgen::NamespaceUri("lsmimage") + "\" id=\"" + id + "\"" + order + "/>";
    };
    const std::string definition = SectionDocument("base:imageDefinition", {"base"}, "");
    NoxImageSetSpec spec;
    spec.extraSections[kReferenceInformationFileCode] = vordal::nox::ReferenceListBody(
        {{"LSM",
          {{channel("A", " order=\"2\""), definition}, {channel("B", " order=\"1\""), definition},
           {channel("N", ""), definition}}}});
    return spec;
}

RuleParams Channel(const wchar_t* id) { return {{L"channelId", id}}; }

const SpecOf kCamera = CameraReferenceSpec;
const SpecOf kBoth = TwoDeviceReferenceSpec;
const SpecOf kUnordered = UnorderedChannelSpec;

// The model answers the reference pixel lengths only once the image's own
// "PixelLength" was read into it; this area's model never read it.
const ModelSide kPixelLengthNotYetRead = ModelGives(Fails(AC_RESULT_PROPERTY_NOT_FOUND));

const ImageSetRuleRow kReferenceRows[] = {
    {"EnabledIdsWithRefInChannelOrder", kCamera, L"ReferenceEnabledChannelIdList", {}, L"id",
     Gives({S(L"B_ref"), S(L"A_ref"), S(L"C_ref")}), SameOnModel()},
    {"ImageChannelIdsOfALeaf", kCamera, L"ReferenceImageChannelIdList", Channel(L"A_ref"), L"id",
     Gives({S(L"A_ref")}), SameOnModel()},
    {"ImageSize", kCamera, L"ReferenceImageSize", {}, L"size", Gives({P(640, 480)}), SameOnModel()},
    {"ChannelOrder", kCamera, L"ReferenceChannelInfo", Channel(L"A_ref"), L"order", Gives({I(2)}), SameOnModel()},
    // A camera channel carries no name.
    {"CameraChannelHasNoName", kCamera, L"ReferenceChannelInfo", Channel(L"A_ref"), L"name", Gives({S(L"")}),
     SameOnModel()},
    {"ChannelFormat", kCamera, L"ReferenceChannelInfo", Channel(L"A_ref"), L"format", Gives({S(L"RAW")}),
     SameOnModel()},
    {"ChannelDeviceName", kCamera, L"ReferenceChannelInfo", Channel(L"A_ref"), L"deviceName", Gives({S(L"CCD")}),
     SameOnModel()},
    {"ChannelDepth", kCamera, L"ReferenceChannelInfo", Channel(L"A_ref"), L"depth", Gives({I(2)}), SameOnModel()},
    {"ChannelColorSpace", kCamera, L"ReferenceChannelInfo", Channel(L"A_ref"), L"colorSpace",
     Gives({S(L"GRAYSCALE")}), SameOnModel()},
    {"OffsetX", kCamera, L"ReferenceChannelAdditionalInfo", Channel(L"A_ref"), L"offsetX", Gives({I(20)}),
     SameOnModel()},
    {"OffsetY", kCamera, L"ReferenceChannelAdditionalInfo", Channel(L"A_ref"), L"offsetY", Gives({I(-2)}),
     SameOnModel()},

    // Both devices of one section are answered.
    {"ChannelOfTheFirstDevice", kBoth, L"ReferenceChannelInfo", Channel(L"L1_ref"), L"name", Gives({S(L"Ch1")}),
     SameOnModel()},
    {"DeviceNameOfTheFirstDevice", kBoth, L"ReferenceChannelInfo", Channel(L"L2_ref"), L"deviceName",
     Gives({S(L"PMT2")}), SameOnModel()},
    {"ChannelOfTheSecondDevice", kBoth, L"ReferenceChannelInfo", Channel(L"C_ref"), L"deviceName",
     Gives({S(L"CCD")}), SameOnModel()},
    {"OffsetOfTheSecondDevice", kBoth, L"ReferenceChannelAdditionalInfo", Channel(L"C_ref"), L"offsetX",
     Gives({I(30)}), SameOnModel()},
    {"OrderZeroReadsOne", kBoth, L"ReferenceChannelInfo", Channel(L"L1_ref"), L"order", Gives({I(1)}),
     SameOnModel()},
    {"ColorSpaceOfAnLsmChannel", kBoth, L"ReferenceChannelInfo", Channel(L"L1_ref"), L"colorSpace",
     Gives({S(L"GRAYSCALE")}), SameOnModel()},
    // Definitions 512 x 256 (LSM), then 640 x 480 (camera): the later wins.
    {"LaterDefinitionGivesTheSize", kBoth, L"ReferenceImageSize", {}, L"size", Gives({P(640, 480)}),
     SameOnModel()},
    {"ElementChannelsInChannelOrder", kBoth, L"ReferenceImageChannelIdList", Channel(L"L2_ref"), L"id",
     Gives({S(L"E2_ref"), S(L"E1_ref")}), SameOnModel()},
    {"EnabledIdsOfBothDevices", kBoth, L"ReferenceEnabledChannelIdList", {}, L"id",
     Gives({S(L"L1_ref"), S(L"B_ref"), S(L"A_ref"), S(L"C_ref"), S(L"L2_ref")}), SameOnModel()},
    // Orders 0 and non-zero mixed, the 0 read last: the rule sorts by
    // order, 0 first; the model's exchange sort compares reading sequence
    // whenever the first order is 0 and ends elsewhere (a known difference).
    {"MixedZeroOrdersAreAKnownDifference", kUnordered, L"ReferenceEnabledChannelIdList", {}, L"id",
     Gives({S(L"N_ref"), S(L"B_ref"), S(L"A_ref")}), ModelGives(Gives({S(L"B_ref"), S(L"A_ref"), S(L"N_ref")}))},
    // A channel without an order reads 1, as one of order 0.
    {"MissingOrderReadsOne", kUnordered, L"ReferenceChannelInfo", Channel(L"N_ref"), L"order", Gives({I(1)}),
     SameOnModel()},
    // Lengths: the first channel in id order whose length is not zero.
    {"PixelLengthX", kBoth, L"ReferencePixelLength", {}, L"xLength", Gives({D(0.5)}), kPixelLengthNotYetRead},
    {"PixelLengthY", kBoth, L"ReferencePixelLength", {}, L"yLength", Gives({D(0.125)}), kPixelLengthNotYetRead},
    {"PixelLengthZ", kBoth, L"ReferencePixelLength", {}, L"zLength", Gives({D(3.0)}), kPixelLengthNotYetRead},
    // Units: those of the first channel in id order.
    {"PixelUnitX", kBoth, L"ReferencePixelUnit", {}, L"x", Gives({S(L"NANO_METER")}), RuleOnly()},
    {"PixelUnitY", kBoth, L"ReferencePixelUnit", {}, L"y", Gives({S(L"MICRO_METER")}), RuleOnly()},
};

INSTANTIATE_TEST_SUITE_P(ReferenceRows, ImageSetRuleTable, ::testing::ValuesIn(kReferenceRows), ImageSetRowName);

TEST(ReferenceRules, KeyListsInTheirOrder)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    const ImageSetArea area(TwoDeviceReferenceSpec(), kReadForce);
    const std::pair<const wchar_t*, std::vector<std::wstring>> cases[] = {
        {L"ReferenceChannelInfo",
         {L"name", L"depth", L"bitCount", L"format", L"compression", L"colorSpace", L"imageType", L"parent", L"order",
          L"deviceName"}},
        {L"ReferenceChannelAdditionalInfo", {L"offsetX", L"offsetY"}},
        {L"ReferencePixelLength", {L"xLength", L"yLength", L"zLength"}},
        {L"ReferencePixelUnit", {L"x", L"y", L"z"}},
    };
    for (const auto& [key, keys] : cases) {
        const AreaProperty property(area.handle(), key, Channel(L"L1_ref"));
        ASSERT_EQ(property.result(), AC_RESULT_SUCCESS) << Utf16ToUtf8(key);
        EXPECT_EQ(KeyListOf(&property.record()), keys) << Utf16ToUtf8(key);
    }
}

}  // namespace
