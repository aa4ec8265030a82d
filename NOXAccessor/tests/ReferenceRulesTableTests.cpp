// The reference-image "Get" rules over the merged list of a written
// reference-information section: the rule road (a forced read) gives each
// row's answer, the model road (a plain read) the same where it answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NOXAccessor/tests/RuleTableSupport.h"

namespace {

using namespace vordal::test;

constexpr int kReadForce = AC_OM_READ | AC_OM_FORCE;

// A camera's reference channels A (order 2), B (order 1), C (order 3) with
// offsets, and Z of order 0; a 640 x 480 reference image.
NoxImageSetSpec CameraReferenceSpec()
{
    NoxImageSetSpec spec;
    CNOXXmlGenerator writer;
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
    CImageInfoData size;
    size.width = 640;
    size.height = 480;
    writer.SetImageInfo(NOX_XML_IMAGE_REFERENCE, size);
    spec.extraSections[kReferenceInformationFileCode] = ReferenceInformationBody(writer, "CAMERA");
    return spec;
}

struct ReferenceRow {
    const char* name;
    std::wstring key;
    RuleParams params;
    std::wstring parameter;
    RuleAnswer expected;
    bool onTheModel;
};

std::ostream& operator<<(std::ostream& out, const ReferenceRow& row) { return out << row.name; }

RuleAnswer ReferenceAnswer(const ReferenceRow& row, int openMode)
{
    const ImageSetArea area(CameraReferenceSpec(), openMode);
    const AreaProperty property(area.handle(), row.key.c_str(), row.params);
    if (property.result() != AC_RESULT_SUCCESS) {
        return Fails(property.result());
    }
    return AnswerOf(&property.record(), row.parameter);
}

const RuleParams kA = {{L"channelId", L"A_ref"}};

const ReferenceRow kReferenceRows[] = {
    {"EnabledIdsWithRefInChannelOrder", L"ReferenceEnabledChannelIdList", {}, L"id",
     Gives({S(L"B_ref"), S(L"A_ref"), S(L"C_ref")}), true},
    {"ImageChannelIdsOfALeaf", L"ReferenceImageChannelIdList", kA, L"id", Gives({S(L"A_ref")}), true},
    {"ImageSize", L"ReferenceImageSize", {}, L"size", Gives({P(640, 480)}), true},
    {"ChannelOrder", L"ReferenceChannelInfo", kA, L"order", Gives({I(2)}), true},
    // A camera channel carries no name.
    {"CameraChannelHasNoName", L"ReferenceChannelInfo", kA, L"name", Gives({S(L"")}), true},
    {"ChannelFormat", L"ReferenceChannelInfo", kA, L"format", Gives({S(L"RAW")}), true},
    {"ChannelDeviceName", L"ReferenceChannelInfo", kA, L"deviceName", Gives({S(L"CCD")}), true},
    {"ChannelDepth", L"ReferenceChannelInfo", kA, L"depth", Gives({I(2)}), true},
    {"ChannelColorSpace", L"ReferenceChannelInfo", kA, L"colorSpace", Gives({S(L"GRAYSCALE")}), true},
    {"OffsetX", L"ReferenceChannelAdditionalInfo", kA, L"offsetX", Gives({I(20)}), true},
    {"OffsetY", L"ReferenceChannelAdditionalInfo", kA, L"offsetY", Gives({I(-2)}), true},
};

class ReferenceRuleTable : public ::testing::TestWithParam<ReferenceRow> {};

TEST_P(ReferenceRuleTable, RuleRoadGivesTheRowsAnswer)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    EXPECT_EQ(ReferenceAnswer(GetParam(), kReadForce), GetParam().expected);
}

TEST_P(ReferenceRuleTable, ModelRoadAgrees)
{
    if (!GetParam().onTheModel) {
        GTEST_SKIP() << "the model does not answer this key";
    }
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    EXPECT_EQ(ReferenceAnswer(GetParam(), AC_OM_READ), GetParam().expected);
}

std::string ReferenceRowName(const ::testing::TestParamInfo<ReferenceRow>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(ReferenceRows, ReferenceRuleTable, ::testing::ValuesIn(kReferenceRows), ReferenceRowName);

}  // namespace
