// What an opened area prepares from its metadata, and the size rule of a
// level, with test rules from the rule folder of NOXAccessor.ini where no
// rule has shipped.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "NOXAccessor/Areas/AreaSetup.h"
#include "NOXAccessor/Groups/ImageSizeRule.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"
#include "NOXAccessor/tests/AccessorTestSupport.h"
#include "NOXAccessor/tests/RuleTestSupport.h"
#include "NOXLoader/NoxSectionBodies.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NoxImageSetBuilder.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using vordal::test::LogCapture;
using vordal::test::NoxImageSetSpec;
using vordal::test::TempDir;
using vordal::test::Wide;

// A rule answering fixed values: per element its key and the attributes of
// its one value ("xsi:type='...' value='...'").
std::string FixedRule(const std::vector<std::pair<std::string, std::string>>& elements)
{
    // Keys and values are spliced in unescaped between single quotes, so callers write plain text
    // for a key and single-quoted attributes for a value. An empty list gives a bare Result, while
    // {"size", ""} gives an element that holds no value. The size rule answers these two with
    // different results.
    std::string text =
        "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform' "
        "xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'><xsl:output method='xml' encoding='UTF-8'/>"
        "<xsl:template match='/'><Result>";
    for (const auto& [key, value] : elements) {
        text += "<element key='" + key + "'>" + (value.empty() ? "" : "<value " + value + "/>") + "</element>";
    }
    return text + "</Result></xsl:template></xsl:stylesheet>";
}

// A folder of rule files named by NOXAccessor.ini beside the (private copy
// of the) program; the accessor is connected meanwhile.
class RuleFolder {
public:
    void Add(const std::string& rule, const std::string& text) const { install_.Add(rule + ".xsl", text); }

private:
    // Members are built in this order and destroyed in reverse, so the rule folder is in place
    // before the accessor connects and outlasts the connection. Swapping the two lines would turn
    // that round.
    vordal::test::RuleFolderInstall install_;
    vordal::test::AccessorConnection connection_;
};

// The area of a written image set, opened through the accessor.
class OpenedArea {
public:
    // The opening steps use EXPECT because the fatal ASSERT macros return from the function and
    // cannot stand in a constructor. The result of _AC_GetArea is kept instead of checked, so that
    // each test can judge it through result().
    explicit OpenedArea(const NoxImageSetSpec& spec, int mode = AC_OM_READ_WRITE)
    {
        vordal::test::WriteImageSet(dir_ / "a.nox", spec);
        EXPECT_EQ(_AC_Open(Wide(dir_ / "a.nox").c_str(), mode, &file_), AC_RESULT_SUCCESS);
        EXPECT_EQ(_AC_GetGroup(file_, 0, &group_), AC_RESULT_SUCCESS);
        result_ = _AC_GetArea(group_, 0, 0, &area_);
    }
    ~OpenedArea()
    {
        // The handles go back in the reverse order of their opening. This body runs before the
        // members are destroyed, so the file is closed before dir_ goes. The area is skipped when
        // opening it gave no handle.
        if (area_ != nullptr) _AC_ReleaseArea(area_);
        _AC_ReleaseGroup(group_);
        _AC_Close(file_);
    }
    // A copy would hold the same three handles and release them a second time.
    OpenedArea(const OpenedArea&) = delete;
    OpenedArea& operator=(const OpenedArea&) = delete;

    AC_Result result() const { return result_; }
    // Gives the record itself, not a copy, and a non-const one even from a const OpenedArea, so
    // tests can change it. Check result() first, since area_ stays null if no area was handed out.
    tagAREA_HANDLE* operator->() const { return NOX_AC_GetAreaInfoFromHandle(area_); }

private:
    TempDir dir_;
    AC_HFILE file_ = nullptr;
    AC_HGROUP group_ = nullptr;
    AC_HAREA area_ = nullptr;
    AC_Result result_ = AC_RESULT_FAILURE;
};

TEST(NoxSizeRule, ResultsOfTheRule)
{
    // Comes before the RuleFolder, which writes its files beside the running program.
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    const RuleFolder rules;
    // Each stub rule gets one stage further than the one before: "((" is no valid expression, so
    // the transformation fails; plain text transforms but is no XML to read back; then come a
    // result without elements, an element without values, and at last a usable point.
    rules.Add("SizeBroken", "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
                            "<xsl:template match='/'><xsl:value-of select='(('/></xsl:template></xsl:stylesheet>");
    rules.Add("SizeText", "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
                          "<xsl:output method='text'/><xsl:template match='/'>no document</xsl:template>"
                          "</xsl:stylesheet>");
    rules.Add("SizeNoElements", FixedRule({}));
    rules.Add("SizeNoValues", FixedRule({{"size", ""}}));
    rules.Add("SizePoint", FixedRule({{"size", "xsi:type='PointValue' xValue='640' yValue='480'"}}));
    struct Case {
        const wchar_t* rule;
        AC_Result expected;
        const wchar_t* message;
    };
    // SizeMissing is deliberately not added above, so the lookup itself fails. A null message
    // marks the row that succeeds and selects the check of the rectangle in place of the check of
    // the log.
    const std::vector<Case> cases = {
        {L"SizeMissing", AC_RESULT_PROPERTY_NOT_FOUND, L"RESOURCE NOT FOUND"},
        {L"SizeBroken", AC_RESULT_XALAN_TRANSFORMATION_FAILED, L"XALAN TRANSFORMATION FAILED"},
        {L"SizeText", AC_RESULT_DESERIALIZATION_FAILED, L"XML DESERIALIZATION FAILED"},
        {L"SizeNoElements", AC_RESULT_DESERIALIZED_ELEMENT_LIST_EMPTY, L"DESERIALIZED ELEMENT LIST EMPTY"},
        {L"SizeNoValues", AC_RESULT_DESERIALIZED_VALUE_LIST_EMPTY, L"DESERIALIZED VALUE LIST EMPTY"},
        {L"SizePoint", AC_RESULT_SUCCESS, nullptr},
    };
    // The stub rules match only the root and answer fixed text, so the content of this document
    // has no influence on the results.
    const std::string xml = vordal::test::ImageSetXml({});
    for (const Case& c : cases) {
        LogCapture log;
        // The sevens make a field that was never written show up: the point 640, 480 must set
        // width and height and also bring x back to 0.
        CMN_RECT rect{7, 7, 7, 7};
        EXPECT_EQ(GetImageSizeByRule(xml.c_str(), c.rule, &rect), c.expected) << c.rule;
        if (c.message != nullptr) {
            EXPECT_TRUE(log.Contains(c.message)) << c.rule;
        } else {
            EXPECT_EQ(rect.x, 0u);
            EXPECT_EQ(rect.width, 640u);
            EXPECT_EQ(rect.height, 480u);
        }
    }
}

TEST(NoxSizeRule, ShippedRuleReadsTheImageInformation)
{
    NoxImageSetSpec spec;
    // Width and height differ, so a swap of the two would be noticed.
    spec.width = 1024;
    spec.height = 768;
    CMN_RECT rect{};
    ASSERT_EQ(GetImageSize(vordal::test::ImageSetXml(spec).c_str(), &rect), AC_RESULT_SUCCESS);
    EXPECT_EQ(rect.width, 1024u);
    EXPECT_EQ(rect.height, 768u);
    EXPECT_EQ(GetImageSize(nullptr, &rect), AC_RESULT_INVALID_PARAM);
}

TEST(NoxAreaSetup, NestedChannelsEnterBothMaps)
{
    NoxImageSetSpec spec;
    spec.width = 10;
    spec.height = 20;
    spec.channels = {{"CH1"}};
    spec.model = std::make_shared<CNOXXmlGenerator>();
    // The fill is given the spec as it stands, so size and channels are set before it. The changes
    // to the model follow it, so that they work on the filled channel.
    vordal::test::FillImageSetModel(spec, *spec.model);
    CChannelData& parent = (*spec.model->GetChannel(NOX_XML_IMAGE_MAIN))["CH1"];
    parent.depth = 3;
    parent.bitCount = 24;
    // The elements get depth 1 and 8 bits against the parent's 3 and 24, so an element entered
    // with its parent's values would fail the checks below.
    for (const char* id : {"CH1R", "CH1G"}) {
        CChannelData& element = (*parent.elementChannels)[id];
        element.depth = 1;
        element.bitCount = 8;
        element.parentId = "CH1";
    }
    const OpenedArea area(spec, AC_OM_READ);
    ASSERT_EQ(area.result(), AC_RESULT_SUCCESS);
    EXPECT_TRUE(IsInitializedChannelDepthMap(area.operator->()));
    for (const wchar_t* id : {L"CH1R", L"CH1G"}) {
        // Stops the test when the id is absent, since at() would otherwise throw on the next line.
        ASSERT_EQ(area->map_channel_depth.count(id), 1u) << id;
        EXPECT_EQ(area->map_channel_depth.at(id), 1) << id;
        const tagCHANNEL_IMAGE_DEFINITION& definition = area->map_image_definition.at(id);
        EXPECT_EQ(definition.nwidth, 10);
        EXPECT_EQ(definition.nheight, 20);
        EXPECT_EQ(definition.ndepth, 1);
        EXPECT_EQ(definition.nbit_count, 8);
    }
    // The image size is kept as a point, with the width in x and the height in y.
    EXPECT_EQ(area->pimage_size->value.point.x, 10);
    EXPECT_EQ(area->pimage_size->value.point.y, 20);
}

// Compiled rules are kept by name for the process: each case runs in its own.
struct DeviceCase {
    const char* value;
    AC_Result expected;
    // The kind put on the model before the call. In the rows that succeed it differs from the kind
    // expected after, so a set-up that changed nothing would fail.
    tagNOXW_DeviceType before;
    tagNOXW_DeviceType after;
};

class NoxDeviceKind : public ::testing::TestWithParam<DeviceCase> {};

// An image set whose image information stores device as its acquisition
// device ("" stores none).
NoxImageSetSpec WithAcquireDevice(const char* device)
{
    NoxImageSetSpec spec;
    spec.model = std::make_shared<CNOXXmlGenerator>();
    vordal::test::FillImageSetModel(spec, *spec.model);
    // A whole new image information is handed to the model, so the size is taken over from the
    // spec along with the device.
    CImageInfoData info;
    info.width = static_cast<int32_t>(spec.width);
    info.height = static_cast<int32_t>(spec.height);
    info.acquireDevice = device;
    spec.model->SetImageInfo(NOX_XML_IMAGE_MAIN, info);
    return spec;
}

TEST_P(NoxDeviceKind, OfTheAcquireDevice)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    const RuleFolder rules;  // also keeps the accessor connected
    // A read-write open: the device is read by its rule.
    const OpenedArea area(WithAcquireDevice(GetParam().value));
    ASSERT_EQ(area.result(), AC_RESULT_SUCCESS);
    // Opening the area has already run the device set-up once, so the kind is overwritten here and
    // the set-up called again by hand.
    area->xml_generator.SetDeviceType(GetParam().before);
    EXPECT_EQ(SetupDeviceTypeForXmlGenerator(area.operator->()), GetParam().expected);
    EXPECT_EQ(area->xml_generator.GetDeviceType(), GetParam().after);
}

// The match is case sensitive: "Camera" turns LSM into CAMERA, while "camera" counts as some other
// device and turns CAMERA into LSM.
INSTANTIATE_TEST_SUITE_P(Values, NoxDeviceKind,
                         ::testing::Values(DeviceCase{"Camera", AC_RESULT_SUCCESS, NOXW_DEVICE_LSM, NOXW_DEVICE_CAMERA},
                                           DeviceCase{"camera", AC_RESULT_SUCCESS, NOXW_DEVICE_CAMERA, NOXW_DEVICE_LSM},
                                           // None stored: the model keeps its kind.
                                           DeviceCase{"", AC_RESULT_DESERIALIZED_ELEMENT_EMPTY, NOXW_DEVICE_CAMERA,
                                                      NOXW_DEVICE_CAMERA}));

TEST(NoxAreaSetup, AxesAndRegionsOfAReadWriteArea)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    const RuleFolder rules;
    NoxImageSetSpec spec = WithAcquireDevice("Camera");
    CRoiData line;
    line.type = "LINE";
    line.shape = "LINE";
    line.points = {{0, 0}, {4, 2}};
    spec.model->SetImagingRoi(3, line);
    for (const char* name : {"ZSTACK", "TIMELAPSE"}) {
        CAxisData& axis = spec.model->GetAxis(name);
        axis.axisName = name;
        // The numbers agree with each other: from 1.5 to 4.5 in steps of 0.5 there are 3.0 / 0.5 +
        // 1 = 7 positions, the maxSize.
        axis.startPosition = 1.5;
        axis.endPosition = 4.5;
        axis.step = 0.5;
        axis.maxSize = 7;
    }

    const OpenedArea area(spec);
    ASSERT_EQ(area.result(), AC_RESULT_SUCCESS);
    tagAREA_HANDLE* const record = area.operator->();
    CNOXXmlGenerator& model = EditModel(record);
    EXPECT_EQ(model.GetDeviceType(), NOXW_DEVICE_CAMERA);
    for (const char* name : {"ZSTACK", "TIMELAPSE"}) {
        const CAxisData& axis = model.GetAxis(name);
        EXPECT_EQ(axis.axisName, name);
        EXPECT_DOUBLE_EQ(axis.startPosition, 1.5);
        EXPECT_DOUBLE_EQ(axis.endPosition, 4.5);
        EXPECT_DOUBLE_EQ(axis.step, 0.5);
        EXPECT_EQ(axis.maxSize, 7);
    }
    const auto& types = ImagingRegionTypesOf(record);
    // The size is asserted before at() is used. The region stored under the number 3 is found
    // under the text "3".
    ASSERT_EQ(types.size(), 1u);
    EXPECT_EQ(types.at(L"3"), L"LINE");
}

// Regions of the first image information only, ids matched as text or as
// number, the last stored type, names as the interface hands them out: the
// set-up's one walk over the section answers as the region rule does, one
// id at a time.
TEST(NoxAreaSetup, RegionTypesAsTheRegionRuleAnswersThem)
{
    // Nine regions stand in the first image information. The one with id -1 and the one without an
    // id must not be listed, which leaves seven. Region 5 stands in the second image information
    // and must not appear either.
    const char* const text = R"(<?xml version="1.0" encoding="UTF-8"?>
<lsmimage:imageProperties xmlns:lsmimage="http://www.vordal.org/zem/model/lsmimage"
    xmlns:commonimage="http://www.vordal.org/zem/model/commonimage" xmlns:roi="http://www.vordal.org/zem/model/roi">
 <commonimage:imageInfo>
  <commonimage:region id="-1"><roi:roiType>BackgroundROI</roi:roiType></commonimage:region>
  <commonimage:region id="1"><roi:roiType>PolygonROI</roi:roiType></commonimage:region>
  <commonimage:region id="01"><roi:roiType>LineROI</roi:roiType></commonimage:region>
  <commonimage:region id="2"><roi:roiType>PointROI</roi:roiType><roi:roiType>LineROI</roi:roiType></commonimage:region>
  <commonimage:region id="3"><roi:transmissivity>5</roi:transmissivity></commonimage:region>
  <commonimage:region id="a"><roi:roiType>Mapping<!-- split -->ROI</roi:roiType></commonimage:region>
  <commonimage:region id=" 4 "><roi:roiType>Custom</roi:roiType></commonimage:region>
  <commonimage:region id="4.0"><roi:roiType>EllipseROI</roi:roiType></commonimage:region>
  <commonimage:region><roi:roiType>PointROI</roi:roiType></commonimage:region>
 </commonimage:imageInfo>
 <commonimage:imageInfo>
  <commonimage:region id="5"><roi:roiType>PointROI</roi:roiType></commonimage:region>
 </commonimage:imageInfo>
</lsmimage:imageProperties>
)";
    NoxImageSetSpec spec;
    // The sections are keyed by the loader's constant plus one.
    spec.extraSections[NOXL_SECTION_IMAGE_PROPERTIES + 1] = vordal::nox::XmlBody(text);
    vordal::test::ImageSetArea opened(spec, AC_OM_READ_WRITE);
    // PolygonROI is handed out as CLIP, and a name without a translation, such as Custom, passes
    // unchanged. " 4 " and "4.0" are the same number, so both answer Custom and EllipseROI is
    // never seen. Region 2 gives LINE, its second type, and region 3, which has none, an empty
    // text.
    const std::map<std::wstring, std::wstring> expected = {
        {L"1", L"CLIP"},  // "01" is the same number: the first of them answers
        {L"01", L"CLIP"}, {L"2", L"LINE"},     {L"3", L""},
        {L"a", L"MAPPING"}, {L" 4 ", L"Custom"}, {L"4.0", L"Custom"},
    };
    // Each id is first asked through the ImagingROIInfo property, then the set-up's whole map is
    // held against the same table, so the two ways of answering cannot drift apart unnoticed.
    for (const auto& [id, type] : expected) {
        const vordal::test::AreaProperty region(opened.handle(), L"ImagingROIInfo", {{L"roiId", id}});
        ASSERT_EQ(region.result(), AC_RESULT_SUCCESS) << id;
        EXPECT_EQ(region.Text(L"type"), type) << id;
    }
    EXPECT_EQ(SetupImagingRoiTypeForAreaHandle(&opened.area()), AC_RESULT_SUCCESS);
    EXPECT_EQ(opened.area().map_imaging_roi_type, expected);
}

// Only the background region, whose id the list leaves out.
TEST(NoxAreaSetup, RegionListWithoutIds)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    const RuleFolder rules;
    const OpenedArea area({});
    ASSERT_EQ(area.result(), AC_RESULT_SUCCESS);
    // Having no region to list is a success with an empty map, not an error.
    EXPECT_EQ(SetupImagingRoiTypeForAreaHandle(area.operator->()), AC_RESULT_SUCCESS);
    EXPECT_TRUE(area->map_imaging_roi_type.empty());
}

TEST(NoxAreaSetup, FailedSetUpsStillOpenTheArea)
{
    // No acquisition device stored: the device set-up fails, the area opens
    // all the same with the model's kind.
    ASSERT_EQ(_AC_Connect(), AC_RESULT_SUCCESS);
    {
        // The inner block ends the area's life, and with it the open handles, before the accessor
        // is disconnected.
        const OpenedArea area(WithAcquireDevice(""));
        EXPECT_EQ(area.result(), AC_RESULT_SUCCESS);
        // Calling the set-up again shows that it does fail for this file, so the successful
        // opening above is not just a set-up that went well.
        EXPECT_NE(SetupDeviceTypeForXmlGenerator(area.operator->()), AC_RESULT_SUCCESS);
        EXPECT_EQ(area->xml_generator.GetDeviceType(), NOXW_DEVICE_LSM);
    }
    EXPECT_EQ(_AC_Disconnect(), AC_RESULT_SUCCESS);
}

}  // namespace
