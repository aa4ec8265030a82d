// The edit entry points and the dispatcher over read-write areas of
// builder-written files, with the echo rules of tests/edit-rules under the
// library's rule names: which mechanism each edit reaches, what the rule
// was given, what is stored, and that refusals store nothing.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "NOXAccessor/Edits/EditSteps.h"
#include "NOXAccessor/Edits/StoredEdits.h"
#include "NOXAccessor/Properties/AreaPropertyRoads.h"
#include "NOXAccessor/Setters/PropertyEdit.h"
#include "NOXAccessor/Setters/PropertySetters.h"
#include "NOXAccessor/tests/EditRuleTable.h"
#include "NOXAccessor/tests/ModelPropertyTestSupport.h"
#include "NOXAccessor/tests/SectionDocument.h"
#include "tests/support/AcValues.h"

namespace {

using vordal::test::AreaProperty;
using vordal::test::Double;
using vordal::test::ImageSetArea;
using vordal::test::Integer;
using vordal::test::NoxImageSetSpec;
using vordal::test::Params;
using vordal::test::Point;
using vordal::test::Rect;
using vordal::test::ScopedEditRules;
using vordal::test::SectionDocument;
using vordal::test::Text;
namespace nox = vordal::nox;

constexpr int kFileCode = 1;  // file codes are section types + 1

// Camera exposure of CH1, a work tag and imaging region 1.
const char kImagePropertiesBody[] = R"(
  <commonimage:imageInfo><commonimage:region id="1"/></commonimage:imageInfo>
  <commonimage:general><base:tags>old</base:tags></commonimage:general>
  <commonimage:acquisition><commonimage:imagingParam>
    <cameraparam:channelParam id="CH1"><cameraparam:exposure><cameraparam:autoExposure>
      <cameraparam:targetValue>50</cameraparam:targetValue>
    </cameraparam:autoExposure></cameraparam:exposure></cameraparam:channelParam>
  </commonimage:imagingParam></commonimage:acquisition>
)";

// Two colour bars: object 1 and object 2, stored with a width of 333 units.
const char kAnnotationBody[] = R"(
  <annotation:auxiliaries>
    <annotation:annotation name="one" objectId="1">
      <marker:regionInfo><marker:shape>Rectangle</marker:shape>
        <marker:coordinates x="0" y="0" width="1000" height="1000"/></marker:regionInfo>
      <annotation:annotationType>ColorBar</annotation:annotationType>
    </annotation:annotation>
    <annotation:annotation name="two" objectId="2">
      <marker:regionInfo><marker:shape>Rectangle</marker:shape>
        <marker:coordinates x="1" y="0" width="333" height="500"/></marker:regionInfo>
      <annotation:annotationType>ColorBar</annotation:annotationType>
    </annotation:annotation>
  </annotation:auxiliaries>
)";

NoxImageSetSpec EditSpec()
{
    NoxImageSetSpec spec;
    spec.width = 1000;
    spec.height = 800;
    spec.axes.clear();
    spec.extraSections[NOXL_SECTION_IMAGE_PROPERTIES + kFileCode] = nox::XmlBody(
        SectionDocument("lsmimage:imageProperties", {"lsmimage", "commonimage", "base", "cameraparam"},
                        kImagePropertiesBody));
    spec.extraSections[NOXL_SECTION_IMAGE_ANNOTATION + kFileCode] = nox::XmlBody(
        SectionDocument("annotation:annotationStore", {"annotation", "marker"}, kAnnotationBody));
    return spec;
}

// A registered property handle of the area, as _AC_GetAreaProperty makes
// them, whatever "Get" rules there are; released at the end.
class EditHandle {
public:
    EditHandle(tagAREA_HANDLE& area, const wchar_t* key, const Params& params = {})
    {
        tagImagePropertyAdditionalInfo request;
        std::wstring last;
        for (const auto& [name, value] : params) {
            request.mPropertyAdditionalInfoMap[name] = value;
            last = name;
        }
        EXPECT_EQ(GetAreaPropertyHandle(key, last, request, nullptr, &area, &m_handle), AC_RESULT_SUCCESS);
    }
    ~EditHandle() { _AC_ReleaseProperty(m_handle); }
    EditHandle(const EditHandle&) = delete;
    EditHandle& operator=(const EditHandle&) = delete;

    AC_Result Set(const wchar_t* name, std::vector<AC_VALUE> values) const
    {
        return _AC_SetPropertyValue(m_handle, name, values.data(), static_cast<int>(values.size()));
    }
    AC_Result Delete(const wchar_t* name, std::vector<AC_VALUE> values) const
    {
        return _AC_DeleteProperty(m_handle, name, values.data(), static_cast<int>(values.size()));
    }
    AC_Result Add(const wchar_t* name, std::vector<AC_VALUE> values) const
    {
        return _AC_AddPropertyValue(m_handle, name, values.data(), static_cast<int>(values.size()));
    }
    tagAREA_PROPERTY_HANDLE& record() const { return *static_cast<tagAREA_PROPERTY_HANDLE*>(m_handle); }

private:
    AC_HPROPERTY m_handle = nullptr;
};

// The attributes of the last element named tag in text.
std::map<std::string, std::string> Last(const std::string& text, const std::string& tag = "echo")
{
    const size_t at = text.rfind("<" + tag + " ");
    if (at == std::string::npos) return {};
    const std::string element = text.substr(at, text.find('>', at) - at);
    std::map<std::string, std::string> attributes;
    const std::regex attribute(R"re(([A-Za-z0-9]+)="([^"]*)")re");
    for (std::sregex_iterator it(element.begin(), element.end(), attribute), end; it != end; ++it) {
        attributes[(*it)[1]] = (*it)[2];
    }
    return attributes;
}

// "x y width height" of the colour bar of that object id.
std::string Bar(const std::string& text, const std::string& objectId)
{
    const size_t annotation = text.find("objectId=\"" + objectId + "\"");
    if (annotation == std::string::npos) return "<none>";
    const std::string rest = text.substr(annotation);
    auto coordinates = Last(rest.substr(0, rest.find("</annotation:annotation>")), "marker:coordinates");
    return coordinates["x"] + " " + coordinates["y"] + " " + coordinates["width"] + " " + coordinates["height"];
}

class EditDispatch : public ::testing::Test {
protected:
    tagAREA_HANDLE& area() { return area_.area(); }
    std::string Stored(NOXL_SectionType type)
    {
        std::string text;
        EXPECT_EQ(ReadEditableSectionText(&area(), type, text), AC_RESULT_SUCCESS);
        return text;
    }
    std::map<std::string, std::string> Echo(NOXL_SectionType type = NOXL_SECTION_IMAGE_PROPERTIES)
    {
        return Last(Stored(type));
    }
    bool Updated(NOXL_SectionType type) { return area_.sections().IsSectionUpdated(type); }
    bool AnyUpdated()
    {
        for (int type = NOXL_SECTION_FILE_INFORMATION; type <= NOXL_SECTION_EVENT_LIST; ++type) {
            if (area_.sections().IsSectionUpdated(type)) return true;
        }
        return false;
    }

    ScopedEditRules rules_;
    ImageSetArea area_{EditSpec(), AC_OM_READ_WRITE};
};

TEST(EditRoutes, ReadOnlyAreasRefuseEveryEdit)
{
    const ScopedEditRules rules;
    ImageSetArea area(EditSpec(), AC_OM_READ);
    for (const wchar_t* key : {L"ChannelInfo", L"CameraAeInfo", L"WorkTagList", L"StimulationROIInfo", L"Axes"}) {
        SCOPED_TRACE(Utf16ToUtf8(key));
        const EditHandle handle(area.area(), key, {{L"channelId", L"CH1"}, {L"roiId", L"1"}});
        EXPECT_EQ(handle.Set(L"name", {Text(L"x")}), AC_RESULT_UNSUPPORTED_OPERATION);
        EXPECT_EQ(handle.Delete(L"axisName", {Text(L"ZSTACK")}), AC_RESULT_UNSUPPORTED_OPERATION);
    }
}

// In write mode every key goes to the model, DOM and rule keys alike; the
// area's section text stays as it was until the area is saved.
TEST(EditRoutes, WriteModeEditsReachTheModel)
{
    const ScopedEditRules rules;
    ImageSetArea area(EditSpec(), AC_OM_WRITE);
    const std::string before = area.area().pimage_properties_xml;
    const EditHandle camera(area.area(), L"CameraAeInfo", {{L"channelId", L"CH1"}});
    EXPECT_EQ(camera.Set(L"targetValue", {Integer(77)}), AC_RESULT_SUCCESS);
    EXPECT_EQ(area.area().xml_generator.FindCameraChannelParam("CH1").targetValue, 77);
    const EditHandle tags(area.area(), L"WorkTagList");
    EXPECT_EQ(tags.Set(L"tags", {Text(L"a"), Text(L"b")}), AC_RESULT_SUCCESS);
    EXPECT_EQ(area.area().xml_generator.GetGeneral().tags, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(area.area().pimage_properties_xml, before);
}

// The path table of a read-write area, row by row: each edit is told apart
// by what only its mechanism does.
TEST_F(EditDispatch, EachKeyReachesItsPath)
{
    // Frame edits: the image has no frame document (8) ...
    tagIMAGE_HANDLE image(&area());
    image.strframe_key = L"t001_0_1";
    const EditHandle stimulation(area(), L"StimulationROIInfo", {{L"roiId", L"3"}});
    stimulation.record().pimage_handle = &image;
    stimulation.record().strframe_key = L"t001_0_1";
    EXPECT_EQ(stimulation.Set(L"name", {Text(L"s")}), AC_RESULT_FAILURE);
    const EditHandle additional(area(), L"FrameAdditionalData", {{L"channelId", L"CH1"}, {L"type", L"Scale"}});
    additional.record().pimage_handle = &image;
    EXPECT_EQ(additional.Set(L"scales", {Double(1)}), AC_RESULT_FAILURE);
    const EditHandle stimulationList(area(), L"StimulationROIList");
    stimulationList.record().pimage_handle = &image;
    EXPECT_EQ(stimulationList.Delete(L"id", {Text(L"3")}), AC_RESULT_FAILURE);
    // ... while after an axis update the stimulation ROI goes to the model.
    area().baxis_update = true;
    EXPECT_EQ(stimulation.Set(L"name", {Text(L"s")}), AC_RESULT_SUCCESS);
    EXPECT_EQ(area().xml_generator.GetFrameData("t001_0_1").stimulationRois[3].name, "s");
    area().baxis_update = false;
    const EditHandle position(area(), L"AxisPosition");
    position.record().pimage_handle = &image;
    position.record().strframe_key = L"t001_0_1";
    EXPECT_EQ(position.Set(L"position", {Double(2.5)}), AC_SetPropertyXml(&position.record(), L"position",
                                                                        std::vector<AC_VALUE>{Double(2.5)}.data(), 1,
                                                                        kEditActionUpdate));
    EXPECT_FALSE(AnyUpdated());

    // DOM edits of the stored sections.
    const EditHandle camera(area(), L"CameraAeInfo", {{L"channelId", L"CH1"}});
    EXPECT_EQ(camera.Set(L"targetValue", {Integer(77)}), AC_RESULT_SUCCESS);
    EXPECT_NE(Stored(NOXL_SECTION_IMAGE_PROPERTIES).find("<cameraparam:targetValue>77<"), std::string::npos);
    const EditHandle tags(area(), L"WorkTagList");
    EXPECT_EQ(tags.Set(L"tags", {Text(L"new")}), AC_RESULT_SUCCESS);
    EXPECT_NE(Stored(NOXL_SECTION_IMAGE_PROPERTIES).find("<base:tags>new</base:tags>"), std::string::npos);
    const EditHandle ids(area(), L"IdInfo");
    EXPECT_EQ(ids.Set(L"familyId", {Text(L"FAM")}), AC_RESULT_SUCCESS);
    EXPECT_EQ(ids.Set(L"parentId", {Text(L"P9")}), AC_RESULT_SUCCESS);
    const std::string fileInformation = Stored(NOXL_SECTION_FILE_INFORMATION);
    EXPECT_NE(fileInformation.find(">FAM<"), std::string::npos);
    EXPECT_NE(fileInformation.find(">P9<"), std::string::npos);
    const EditHandle imageType(area(), L"BIO_ChannelImageType", {{L"channelId", L"CH1"}});
    EXPECT_EQ(imageType.Set(L"imageType", {Text(L"PHOTON")}), AC_RESULT_PROPERTY_NOT_FOUND);  // no photon element
    EXPECT_TRUE(Last(Stored(NOXL_SECTION_IMAGE_PROPERTIES)).empty());  // no rule ran for any of them

    // Everything else: the rule action + key.
    const EditHandle channel(area(), L"ChannelInfo", {{L"channelId", L"CH2"}});
    EXPECT_EQ(channel.Set(L"name", {Text(L"Green")}), AC_RESULT_SUCCESS);
    EXPECT_EQ(Echo()["propertyName"], "name");
    EXPECT_EQ(Echo()["value"], "Green");
    EXPECT_EQ(Echo()["channelId"], "CH2");
}

TEST_F(EditDispatch, AreaWithoutFileIsEditedAsReadWrite)
{
    area().pgroup_handle = nullptr;
    const EditHandle channel(area(), L"ChannelInfo", {{L"channelId", L"CH1"}});
    EXPECT_EQ(channel.Set(L"name", {Text(L"Red")}), AC_RESULT_SUCCESS);
    EXPECT_EQ(Echo()["value"], "Red");
    area().pgroup_handle = &area_.group();
}

// The channel moves in the section (DOM), then the rule runs over the
// moved channel's section.
TEST(EditRoutes, ParentMovesTheChannelThenRunsTheRule)
{
    const ScopedEditRules rules;
    ImageSetArea area(vordal::test::ChannelAxisLutSpec(), AC_OM_READ_WRITE);
    const auto topLevel = [&] {
        const std::string text = area.Section(NOXL_SECTION_IMAGE_PROPERTIES).substr(4);
        CNOXXmlGenerator reader;
        reader.ReadImageChannelInfo(text.data(), static_cast<int32_t>(text.size()));
        std::vector<std::string> ids;
        for (const auto& entry : *reader.GetChannel()) ids.push_back(entry.first);
        return ids;
    };
    ASSERT_EQ(topLevel(), (std::vector<std::string>{"A", "B", "C"}));
    const EditHandle channel(area.area(), L"ChannelInfo", {{L"channelId", L"A"}});
    EXPECT_EQ(channel.Set(L"parent", {Text(L"C")}), AC_RESULT_SUCCESS);
    EXPECT_EQ(topLevel(), (std::vector<std::string>{"B", "C"}));
    const auto echo = Last(area.Section(NOXL_SECTION_IMAGE_PROPERTIES));
    EXPECT_EQ(echo.at("propertyName"), "parent");
    EXPECT_EQ(echo.at("value"), "C");
}

TEST_F(EditDispatch, UnknownCompressionChangesNothing)
{
    const std::string before = Stored(NOXL_SECTION_IMAGE_PROPERTIES);
    const EditHandle channel(area(), L"ChannelInfo", {{L"channelId", L"CH1"}});
    EXPECT_EQ(channel.Set(L"compression", {Text(L"NO_SUCH_CODEC")}), AC_RESULT_UNSUPPORTED_COMPRESSION);
    EXPECT_FALSE(AnyUpdated());
    EXPECT_EQ(Stored(NOXL_SECTION_IMAGE_PROPERTIES), before);
    EXPECT_EQ(channel.Set(L"compression", {Text(L"LZ4")}), AC_RESULT_SUCCESS);
    EXPECT_EQ(Echo()["value"], "LZ4");
}

TEST(EditRoutes, CompressionOfAPyramidAreaIsNotChecked)
{
    const ScopedEditRules rules;
    ImageSetArea area(EditSpec(), AC_OM_READ_WRITE, kDataModePyramidCompanion);
    const EditHandle channel(area.area(), L"ChannelInfo", {{L"channelId", L"CH1"}});
    EXPECT_EQ(channel.Set(L"compression", {Text(L"NO_SUCH_CODEC")}), AC_RESULT_SUCCESS);
    EXPECT_NE(area.Section(NOXL_SECTION_IMAGE_PROPERTIES).find("value=\"NO_SUCH_CODEC\""), std::string::npos);
}

// One deletion per value: the second fails, the first stays stored and the
// third never runs.
TEST_F(EditDispatch, DeletionsStopAtTheFirstFailure)
{
    area().map_imaging_roi_type = {{L"r1", L"PolygonROI"}, {L"r3", L"LineROI"}};
    const EditHandle list(area(), L"ImagingROIList");
    EXPECT_EQ(list.Delete(L"id", {Text(L"r1"), Text(L"bad"), Text(L"r3")}), AC_RESULT_XALAN_TRANSFORMATION_FAILED);
    const std::string text = Stored(NOXL_SECTION_IMAGE_PROPERTIES);
    EXPECT_NE(text.find("<deleted id=\"r1\"/>"), std::string::npos);
    EXPECT_EQ(text.find("id=\"r3\""), std::string::npos);
    EXPECT_EQ(area().map_imaging_roi_type, (std::map<std::wstring, std::wstring>{{L"r3", L"LineROI"}}));
    EXPECT_EQ(list.Delete(L"id", {}), AC_RESULT_SUCCESS);
}

TEST_F(EditDispatch, AddingValuesChangesNothingAndReferencesRefuse)
{
    const EditHandle roi(area(), L"ImagingROIInfo", {{L"roiId", L"1"}});
    EXPECT_EQ(roi.Add(L"name", {Text(L"x")}), AC_RESULT_SUCCESS);
    EXPECT_FALSE(AnyUpdated());
    const EditHandle reference(area(), L"ReferenceChannelInfo");
    EXPECT_EQ(reference.Add(L"name", {Text(L"x")}), AC_RESULT_UNSUPPORTED_OPERATION);
    EXPECT_EQ(reference.Delete(L"name", {Text(L"x")}), AC_RESULT_UNSUPPORTED_OPERATION);
    int unregistered = 0;
    AC_VALUE value = Text(L"x");
    EXPECT_EQ(_AC_AddPropertyValue(&unregistered, L"name", &value, 1), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(_AC_DeleteProperty(&unregistered, L"name", &value, 1), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(_AC_SetPropertyValue(&unregistered, L"name", &value, 1), AC_RESULT_INVALID_PARAM);
}

TEST_F(EditDispatch, RuleSeesTheValuesAsTheEditGivesThem)
{
    const EditHandle roi(area(), L"ImagingROIInfo", {{L"roiId", L"1"}});
    EXPECT_EQ(roi.Set(L"rotation", {Double(12.9)}), AC_RESULT_SUCCESS);
    EXPECT_EQ(Echo()["value"], "12");
    // Not a region: the double passes as it is.
    const EditHandle path(area(), L"BIO_DetectorLightPath");
    EXPECT_EQ(path.Set(L"rotation", {Double(12.9)}), AC_RESULT_SUCCESS);
    EXPECT_EQ(Echo()["value"], "12.9");
    const EditHandle channel(area(), L"ChannelInfo", {{L"channelId", L"CH1"}});
    const AC_VALUE rotation = Double(12.9);
    AC_VALUE converted = Text(L"untouched");
    EXPECT_FALSE(ConvertRoiRotation(&channel.record(), L"rotation", &rotation, converted));
    EXPECT_EQ(converted.nType, AC_VT_STRING);
    EXPECT_TRUE(ConvertRoiRotation(&roi.record(), L"rotation", &rotation, converted));
    EXPECT_EQ(converted.nType, AC_VT_INTEGER);

    const EditHandle macro(area(), L"MacroImageInfo");
    EXPECT_EQ(macro.Set(L"scanArea", {Rect(10, 20, 300, 4000000000ULL)}), AC_RESULT_SUCCESS);
    const auto echo = Echo();
    EXPECT_EQ(echo.at("x"), "10");
    EXPECT_EQ(echo.at("y"), "20");
    EXPECT_EQ(echo.at("width"), "300");
    EXPECT_EQ(echo.at("height"), "4000000000");
    EXPECT_EQ(echo.at("valueSize"), "1");
    EXPECT_EQ(echo.at("propertyName"), "scanArea");

    const EditHandle length(area(), L"PixelLength");
    EXPECT_EQ(length.Set(L"xLength", {Double(0.5)}), AC_RESULT_SUCCESS);
    EXPECT_EQ(Echo()["value"], "0.50000000000000000000");
}

// A region's three parts reach the rule as one edit with the file's names.
TEST_F(EditDispatch, RegionPartsAreGatheredIntoOneEdit)
{
    const EditHandle roi(area(), L"AnalysisROIInfo", {{L"roiId", L"4"}});
    EXPECT_EQ(roi.Set(L"type", {Text(L"CLIP")}), AC_RESULT_SUCCESS);
    EXPECT_EQ(roi.Set(L"shape", {Text(L"POLYGON")}), AC_RESULT_SUCCESS);
    EXPECT_FALSE(AnyUpdated());
    {
        std::vector<AC_VALUE> corners = {Point(0, 0), Point(10, 0), Point(0, 5), Point(10, 5)};
        EXPECT_EQ(_AC_SetPropertyValue(&roi.record(), L"data", corners.data(), 4), AC_RESULT_SUCCESS);
        corners.assign(4, Point(-1, -1));  // the host's array is its own again
    }
    const auto echo = Echo();
    EXPECT_EQ(echo.at("propertyName"), "roiData");
    EXPECT_EQ(echo.at("type"), "RectangleROI");
    EXPECT_EQ(echo.at("shape"), "Rectangle");
    EXPECT_EQ(echo.at("roiId"), "4");
    EXPECT_EQ(echo.at("valueSize"), "4");
    EXPECT_EQ(echo.at("p3x"), "10");
    EXPECT_EQ(echo.at("p3y"), "5");
}

TEST_F(EditDispatch, EditedColourBarIsStoredInUnitsAndOthersKeepTheirs)
{
    const EditHandle bar(area(), L"AnnotationInfo", {{L"objectId", L"1"}});
    EXPECT_EQ(bar.Set(L"data", {Rect(950, 720, 50, 80)}), AC_RESULT_SUCCESS);
    const std::string text = Stored(NOXL_SECTION_IMAGE_ANNOTATION);
    EXPECT_EQ(Bar(text, "1"), "1 1 500 1000");
    EXPECT_EQ(Bar(text, "2"), "1 0 333 500");
    const EditHandle other(area(), L"AnnotationInfo", {{L"objectId", L"2"}});
    EXPECT_EQ(other.Set(L"name", {Text(L"renamed")}), AC_RESULT_SUCCESS);
    const std::string renamed = Stored(NOXL_SECTION_IMAGE_ANNOTATION);
    EXPECT_NE(renamed.find("name=\"renamed\""), std::string::npos);
    EXPECT_EQ(Bar(renamed, "2"), "1 0 333 500");
    EXPECT_EQ(Bar(renamed, "1"), "1 1 500 1000");
}

TEST_F(EditDispatch, FailuresStoreNothing)
{
    const std::string before = Stored(NOXL_SECTION_IMAGE_PROPERTIES);
    const struct {
        const char* what;
        const wchar_t* key;
        Params params;
        const wchar_t* name;
        AC_VALUE value;
        AC_Result result;
    } cases[] = {
        {"no rule", L"UserComment", {}, L"comment", Text(L"c"), AC_RESULT_PROPERTY_NOT_FOUND},
        {"section absent", L"OverlayItemInfo", {}, L"name", Text(L"o"), AC_RESULT_ILLEGAL_STATE},
        {"LUT without channel", L"LUTInfo", {}, L"gamma", Double(1), AC_RESULT_INVALID_PARAM},
        {"LUT of no channel", L"LUTInfo", {{L"channelId", L"CH9"}, {L"planeName", L"red"}}, L"gamma", Double(1),
         AC_RESULT_NO_LUT},
        {"rule does not compile", L"ObjectiveLensInfo", {}, L"name", Text(L"o"),
         AC_RESULT_XALAN_TRANSFORMATION_FAILED},
        {"rule run fails", L"SystemInfo", {}, L"name", Text(L"s"), AC_RESULT_XALAN_TRANSFORMATION_FAILED},
        {"depth without channel", L"ChannelInfo", {}, L"depth", Integer(2), AC_RESULT_INVALID_PARAM},
        {"depth not an integer", L"ChannelInfo", {{L"channelId", L"CH1"}}, L"depth", Text(L"2"),
         AC_RESULT_INVALID_PARAM},
        {"parent without channel", L"ChannelInfo", {}, L"parent", Text(L"CH2"), AC_RESULT_INVALID_PARAM},
        {"name the key has not", L"ChannelInfo", {{L"channelId", L"CH1"}}, L"rotation", Double(1),
         AC_RESULT_UNSUPPORTED_OPERATION},
        {"size that is no point", L"ImageSize", {}, L"size", Integer(3), AC_RESULT_INVALID_PARAM},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const EditHandle handle(area(), c.key, c.params);
        EXPECT_EQ(handle.Set(c.name, {c.value}), c.result);
        EXPECT_FALSE(AnyUpdated());
    }
    EXPECT_EQ(area().map_image_definition.count(L"CH1"), 0u);

    CImageSetMetaInfo empty;
    area().pimage_set_meta_info = &empty;
    const EditHandle channel(area(), L"ChannelInfo", {{L"channelId", L"CH1"}});
    EXPECT_EQ(channel.Set(L"name", {Text(L"n")}), AC_RESULT_ILLEGAL_STATE);
    area().pimage_set_meta_info = &area_.sections();
    EXPECT_EQ(Stored(NOXL_SECTION_IMAGE_PROPERTIES), before);
    EXPECT_EQ(AC_EditPropertyXml(nullptr, L"name", nullptr, 0, kEditActionUpdate), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(AC_EditPropertyXml(&channel.record(), nullptr, nullptr, 0, kEditActionUpdate),
              AC_RESULT_INVALID_PARAM);
}

// After an edit every later read answers from the edited section.
TEST_F(EditDispatch, ReadsAfterAnEditSeeIt)
{
    const EditHandle channel(area(), L"ChannelInfo", {{L"channelId", L"CH1"}});
    EXPECT_EQ(channel.Set(L"name", {Text(L"Blue")}), AC_RESULT_SUCCESS);
    for (int read = 0; read < 2; ++read) {
        const AreaProperty property(area_.handle(), L"ChannelInfo", {{L"channelId", L"CH1"}});
        ASSERT_EQ(property.result(), AC_RESULT_SUCCESS);
        EXPECT_EQ(property.Text(L"value"), L"Blue");
        EXPECT_EQ(property.Text(L"edits"), L"1");
    }
    const EditHandle tags(area(), L"WorkTagList");
    EXPECT_EQ(tags.Set(L"tags", {Text(L"t1"), Text(L"t2")}), AC_RESULT_SUCCESS);
    for (int read = 0; read < 2; ++read) {
        const AreaProperty property(area_.handle(), L"WorkTagList");
        ASSERT_EQ(property.result(), AC_RESULT_SUCCESS);
        EXPECT_EQ(property.Text(L"tags"), L"t1");
    }
}

TEST_F(EditDispatch, ImageSizeEditUpdatesTheImageDefinition)
{
    const EditHandle size(area(), L"ImageSize");
    EXPECT_EQ(size.Set(L"size", {Point(640, 480)}), AC_RESULT_SUCCESS);
    EXPECT_EQ(area().image_definition.nwidth, 640);
    EXPECT_EQ(area().image_definition.nheight, 480);
    EXPECT_EQ(Echo()["propertyName"], "size");
}

}  // namespace
