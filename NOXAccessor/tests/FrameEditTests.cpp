// Edits of the frame-properties document an image keeps, on frame-property
// handles of a read-write area: additional data and stimulation ROIs are
// replaced element by element, refusals leave the document as it was.
#include <gtest/gtest.h>
#include <xercesc/dom/DOM.hpp>

#include <string>
#include <vector>

#include "NOXAccessor/Edits/StoredEdits.h"
#include "NOXAccessor/tests/SetterTestSupport.h"
#include "NOXAccessor/XmlGenerator/Core/DomWalk.h"
#include "NOXAccessor/XmlGenerator/DomAccess.h"
#include "UtilityProjects/XmlUtil/XmlUtil.h"

namespace {

using vordal::test::Double;
using vordal::test::FrameProperty;
using vordal::test::ImageSetArea;
using vordal::test::Integer;
using vordal::test::Request;
using vordal::test::Text;

// Builds a small frame document, attaches it to an image in a read-write area, sends edits through
// a property handle and reads the result back. FrameText supplies the starting XML, FrameDocument
// owns the area, the handle and the readers, and EditData and EditRoi pass the values on.
// Successful edits are checked on decoded elements, refused ones by comparing the whole serialised
// text before and after. The last test takes the setter that writes the generator's frame data, so
// it looks there and expects the document unchanged.
std::string Attribute(const xercesc::DOMElement* element, const char* name)
{
    return vordal::xmlgen::AttributeText(element->getAttributes(), name).value_or("");
}

// The narrow and the wide constant spell the same key: the generator calls take this one and the
// property handle takes the other, so change them together.
constexpr char kFrameKey[] = "z001t001_0_1";
constexpr wchar_t kWideFrameKey[] = L"z001t001_0_1";

// The generator's frame text of the device: stimulation ROI 4 (a CLIP
// polygon named "first" with three points), and additional data of channel
// "1" typed "Scale" (1.5) and "Offset" (7), then channel "2" typed "Scale".
std::string FrameText(tagNOXW_DeviceType device)
{
    CFrameData frame;
    frame.axisPositions = {{"ZSTACK", 0.5}, {"TIMELAPSE", 1.0}};
    frame.creationDateTime = "2020-01-02T03:04:05+00:00";
    CRoiData roi;
    roi.type = "CLIP";
    roi.shape = "POLYGON";
    roi.name = "first";
    roi.points = {{1, 2}, {30, 2}, {15, 40}};
    // The map key becomes the id attribute of the stored ROI, which is why the tests ask for roiId
    // "4".
    frame.stimulationRois[4] = roi;
    // Channel "1" and type "Scale" each occur twice, so an edit that matched on just one of them
    // would hit a wrong element and show up in the expected lists.
    const std::vector<CFrameAdditionalData> additional = {
        {{1.5}, "1", "Scale"}, {{7.0}, "1", "Offset"}, {{2.0}, "2", "Scale"}};
    return vordal::test::FramePropertiesXml(device, kFrameKey, frame, additional);
}

vordal::test::NoxImageSetSpec Spec()
{
    // One plane and one time point, enough for the single frame z001t001 that the key names.
    vordal::test::NoxImageSetSpec spec;
    spec.channels = {{"1"}};
    spec.axes = {{"ZSTACK", 1}, {"TIMELAPSE", 1}};
    return spec;
}

// A frame-property handle of the key and request over an image of a
// read-write area that holds the device's frame document.
class FrameDocument {
public:
    FrameDocument(const wchar_t* key, const Request& request, tagNOXW_DeviceType device = NOXW_DEVICE_LSM)
        : property_(area_.area(), key, kWideFrameKey, request)
    {
        // Replaces the parser of the handle's own image, so the edit calls work on this text and
        // not on anything the image held before.
        property_.image().pdom_parser = CNOXXmlGenerator::GenerateXmlParser(FrameText(device));
    }

    tagAREA_PROPERTY_HANDLE* handle() const { return property_.record(); }
    tagIMAGE_HANDLE& image() { return property_.image(); }
    // Dereferences the parser, as Text() does. Once a test has reset pdom_parser it must not call
    // either of them, nor AdditionalData, Rois or RemoveAll.
    xercesc::DOMDocument* document() { return image().pdom_parser->getDocument(); }
    tagAREA_HANDLE& area() const { return area_.area(); }
    // Serialises the whole document, so comparing two results also catches changes outside the
    // elements that the other readers decode.
    std::string Text()
    {
        std::string text;
        CNOXXmlGenerator::GetXML(*image().pdom_parser, text);
        return text;
    }
    // "<channelId>/<type>:<scale>,<scale>..." of each additional-data element in document order.
    std::vector<std::string> AdditionalData()
    {
        std::vector<std::string> entries;
        const xercesc::DOMNodeList* list = document()->getElementsByTagName(C2X("commonframe:additionalData"));
        for (XMLSize_t i = 0; i < list->getLength(); ++i) {
            auto* element = static_cast<xercesc::DOMElement*>(list->item(i));
            // A missing attribute reads as an empty string, so it shows up as a gap in the entry,
            // such as "/Scale:1.5", and the comparison fails with a readable text.
            std::string entry = Attribute(element, "channelId") + "/" + Attribute(element, "xsi:type") + ":";
            const xercesc::DOMNodeList* scales = element->getElementsByTagName(C2X("commonframe:scales"));
            for (XMLSize_t s = 0; s < scales->getLength(); ++s) {
                entry += (s == 0 ? "" : ",") + vordal::xmlgen::TextContent(scales->item(s));
            }
            entries.push_back(entry);
        }
        return entries;
    }
    // The ROI records of the stimulation region in document order, with their ids.
    std::vector<std::pair<std::string, CRoiData>> Rois()
    {
        std::vector<std::pair<std::string, CRoiData>> rois;
        const xercesc::DOMNodeList* list = document()->getElementsByTagName(C2X("roi:ROI"));
        for (XMLSize_t i = 0; i < list->getLength(); ++i) {
            auto* element = static_cast<xercesc::DOMElement*>(list->item(i));
            // The id is kept beside the record because it is the map key in the frame data. The
            // rest is decoded by the area's own generator, so the tests see what a later read
            // would see.
            rois.emplace_back(Attribute(element, "id"),
                              area().xml_generator.ReadNodeRoi(document(), element));
        }
        return rois;
    }
    void RemoveAll(const char* name)
    {
        // The list is live: removing a node shortens it at once. Taking item 0 until the length is
        // zero reaches every match, while a rising index would skip the node that moves up.
        const xercesc::DOMNodeList* list = document()->getElementsByTagName(C2X(name));
        while (list->getLength() != 0) {
            xercesc::DOMNode* node = list->item(0);
            // removeChild hands back the detached node, and release then frees it with its
            // children; a node that still has a parent may not be released.
            node->getParentNode()->removeChild(node)->release();
        }
    }

private:
    // Must stay declared before property_: members are built in declaration order, and property_
    // is constructed from area_.area(). Destruction runs the other way, so the handle goes before
    // its area.
    ImageSetArea area_{Spec(), AC_OM_READ_WRITE};
    FrameProperty property_;
};

// Takes the values by copy because the call wants a mutable array. An empty vector passes a count
// of 0, which is itself one of the tested inputs.
AC_Result EditData(FrameDocument& frame, std::vector<AC_VALUE> values)
{
    return AC_EditFrameAdditionalDataPropertyXml(frame.handle(), L"data", values.data(),
                                                 static_cast<int>(values.size()), L"Update");
}

// Here the name selects which ROI field is set, whereas the handle's request selects the ROI.
AC_Result EditRoi(FrameDocument& frame, const wchar_t* name, std::vector<AC_VALUE> values)
{
    return AC_EditStimulationRoiInfoPropertyXml(frame.handle(), name, values.data(),
                                                static_cast<int>(values.size()), L"Update");
}

const Request kScaleOfChannel1 = {{L"channelId", L"1"}, {L"type", L"Scale"}};

TEST(FrameEdits, AdditionalDataReplacesItsElementWhichGoesLast)
{
    for (const tagNOXW_DeviceType device : {NOXW_DEVICE_LSM, NOXW_DEVICE_CAMERA}) {
        SCOPED_TRACE(device);
        FrameDocument frame(L"FrameAdditionalData", kScaleOfChannel1, device);
        // Pins the starting order; without it the move to the end checked below would prove
        // nothing.
        ASSERT_EQ(frame.AdditionalData(), (std::vector<std::string>{"1/Scale:1.5", "1/Offset:7", "2/Scale:2"}));
        // Three values replace one: "1/Scale:1.5" stood first and comes back last as
        // "1/Scale:0.5,1.25,-3", with the other two entries keeping their order.
        EXPECT_EQ(EditData(frame, {Double(0.5), Double(1.25), Double(-3)}), AC_RESULT_SUCCESS);
        EXPECT_EQ(frame.AdditionalData(),
                  (std::vector<std::string>{"1/Offset:7", "2/Scale:2", "1/Scale:0.5,1.25,-3"}));
        // No values: the element stays, without scales.
        EXPECT_EQ(EditData(frame, {}), AC_RESULT_SUCCESS);
        EXPECT_EQ(frame.AdditionalData(), (std::vector<std::string>{"1/Offset:7", "2/Scale:2", "1/Scale:"}));
    }
}

TEST(FrameEdits, AdditionalDataOfANewChannelAndTypeIsAdded)
{
    FrameDocument frame(L"FrameAdditionalData", {{L"channelId", L"3"}, {L"type", L"Gain"}});
    // An integer value is accepted as a scale and stored as "2". Neither channel "3" nor type
    // "Gain" exists yet, so the three old elements stay and a fourth follows them.
    EXPECT_EQ(EditData(frame, {Integer(2)}), AC_RESULT_SUCCESS);
    EXPECT_EQ(frame.AdditionalData(),
              (std::vector<std::string>{"1/Scale:1.5", "1/Offset:7", "2/Scale:2", "3/Gain:2"}));
}

TEST(FrameEdits, RefusedAdditionalDataEditsLeaveTheDocument)
{
    // In the last row a valid number precedes the string, so the refusal must come before the
    // first value has reached the document.
    const struct {
        const char* what;
        Request request;
        std::vector<AC_VALUE> values;
        AC_Result result;
    } cases[] = {
        {"no channelId", {{L"type", L"Scale"}}, {Double(1)}, AC_RESULT_INVALID_PARAM},
        {"no type", {{L"channelId", L"1"}}, {Double(1)}, AC_RESULT_INVALID_PARAM},
        {"a string value", kScaleOfChannel1, {Double(1), Text(L"2")}, AC_RESULT_INVALID_PARAM},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FrameDocument frame(L"FrameAdditionalData", c.request);
        const std::string before = frame.Text();
        EXPECT_EQ(EditData(frame, c.values), c.result);
        EXPECT_EQ(frame.Text(), before);
    }
    FrameDocument frame(L"FrameAdditionalData", kScaleOfChannel1);
    // The request and the value are valid here, so the failure can come just from the absent
    // document; it is reported differently from a bad parameter.
    frame.image().pdom_parser.reset();
    EXPECT_EQ(EditData(frame, {Double(1)}), AC_RESULT_FAILURE);
}

TEST(FrameEdits, StimulationRoiOfANewIndexStartsAsOnePointAtTheOrigin)
{
    FrameDocument frame(L"StimulationROIInfo", {{L"roiId", L"5"}});
    // The document holds ROI 4 alone, so id 5 matches nothing and the edit adds a record after it.
    EXPECT_EQ(EditRoi(frame, L"rotation", {Double(12.5)}), AC_RESULT_SUCCESS);
    const auto rois = frame.Rois();
    ASSERT_EQ(rois.size(), 2U);
    EXPECT_EQ(rois[0].first, "4");
    EXPECT_EQ(rois[1].first, "5");
    const CRoiData& added = rois[1].second;
    EXPECT_EQ(added.type, "MULTI_POINT");
    EXPECT_EQ(added.shape, "POINT");
    ASSERT_EQ(added.points.size(), 1U);
    EXPECT_EQ(added.points[0].x, 0);
    EXPECT_EQ(added.points[0].y, 0);
    // A point region has no rotation in the stored layout; rotatable regions
    // keep it as a whole number.
    EXPECT_DOUBLE_EQ(added.rotation, 0.0);
    FrameDocument polygon(L"StimulationROIInfo", {{L"roiId", L"4"}});
    // The fraction is cut off, not rounded: 12.9 is read back as 12, where rounding would give 13.
    EXPECT_EQ(EditRoi(polygon, L"rotation", {Double(12.9)}), AC_RESULT_SUCCESS);
    EXPECT_DOUBLE_EQ(polygon.Rois().at(0).second.rotation, 12.0);
}

TEST(FrameEdits, StimulationRoiEditKeepsWhatItDoesNotSet)
{
    FrameDocument frame(L"StimulationROIInfo", {{L"roiId", L"4"}});
    // A copy taken before the edit, since the edit rewrites the stored record.
    const CRoiData before = frame.Rois().at(0).second;
    EXPECT_EQ(before.name, "first");
    EXPECT_EQ(EditRoi(frame, L"name", {Text(L"renamed")}), AC_RESULT_SUCCESS);
    const auto rois = frame.Rois();
    // Still one record: the edited ROI takes the place of the old one and is not added beside it.
    ASSERT_EQ(rois.size(), 1U);
    const CRoiData& after = rois[0].second;
    EXPECT_EQ(after.name, "renamed");
    EXPECT_EQ(after.type, before.type);
    EXPECT_EQ(after.shape, before.shape);
    // Has to stop the test on a mismatch, because the loop indexes both lists by the length of
    // one.
    ASSERT_EQ(after.points.size(), before.points.size());
    for (size_t i = 0; i < after.points.size(); ++i) {
        EXPECT_EQ(after.points[i].x, before.points[i].x);
        EXPECT_EQ(after.points[i].y, before.points[i].y);
    }
}

TEST(FrameEdits, RefusedStimulationRoiEditsLeaveTheDocument)
{
    {
        FrameDocument frame(L"StimulationROIInfo", {{L"roiId", L"4"}});
        const std::string before = frame.Text();
        // An unknown field name is an unsupported operation, while a known name without a value is
        // an invalid parameter. One text comparison afterwards covers both refusals.
        EXPECT_EQ(EditRoi(frame, L"colour", {Text(L"red")}), AC_RESULT_UNSUPPORTED_OPERATION);
        EXPECT_EQ(EditRoi(frame, L"name", {}), AC_RESULT_INVALID_PARAM);
        EXPECT_EQ(frame.Text(), before);
    }
    {
        // The value 4 would match a stored ROI, but it stands under objectId; the ROI is looked up
        // by roiId, so the edit is refused.
        FrameDocument frame(L"StimulationROIInfo", {{L"objectId", L"4"}});
        const std::string before = frame.Text();
        EXPECT_EQ(EditRoi(frame, L"name", {Text(L"x")}), AC_RESULT_INVALID_PARAM);
        EXPECT_EQ(frame.Text(), before);
    }
    {
        FrameDocument frame(L"StimulationROIInfo", {{L"roiId", L"4"}});
        // Takes away the element that holds the ROIs. The edit reports failure and does not create
        // it again.
        frame.RemoveAll("commonframe:stimulationRegion");
        // Taken after the removal, so the comparison covers the edit alone.
        const std::string before = frame.Text();
        EXPECT_EQ(EditRoi(frame, L"name", {Text(L"x")}), AC_RESULT_FAILURE);
        EXPECT_EQ(frame.Text(), before);
        frame.image().pdom_parser.reset();
        EXPECT_EQ(EditRoi(frame, L"name", {Text(L"x")}), AC_RESULT_FAILURE);
    }
}

TEST(FrameEdits, StimulationRoiRemoval)
{
    // The request can stay empty because the removal receives the ROI id as an argument.
    FrameDocument frame(L"StimulationROIList", {});
    const std::string before = frame.Text();
    // Removing an id that is not stored counts as success and changes nothing.
    EXPECT_EQ(DeleteXmlStimulationRoiByDom(frame.handle(), "3"), AC_RESULT_SUCCESS);
    EXPECT_EQ(frame.Text(), before);
    EXPECT_EQ(DeleteXmlStimulationRoiByDom(frame.handle(), "4"), AC_RESULT_SUCCESS);
    EXPECT_TRUE(frame.Rois().empty());
    frame.image().pdom_parser.reset();
    // ROI 4 is already gone, which by itself would be a success as with id 3 above; the failure
    // comes from the missing document.
    EXPECT_EQ(DeleteXmlStimulationRoiByDom(frame.handle(), "4"), AC_RESULT_FAILURE);
}

// After an axis update the edit goes to the frame's data in the model.
TEST(FrameEdits, SetAfterAnAxisUpdateWritesTheModel)
{
    // ROI 6 is absent from the document, so finding it in the frame data below shows where the
    // setter created it.
    FrameDocument frame(L"StimulationROIInfo", {{L"roiId", L"6"}});
    const std::string before = frame.Text();
    std::vector<AC_VALUE> name = {Text(L"model")};
    EXPECT_EQ(AC_SetStimulationRoiInfoPropertyXml(frame.handle(), L"name", name.data(), 1, L"Update"),
              AC_RESULT_SUCCESS);
    EXPECT_EQ(frame.area().xml_generator.GetFrameData(kFrameKey).stimulationRois.at(6).name, "model");
    // The stored text stays as it was: this setter writes to the frame data and leaves the
    // document alone.
    EXPECT_EQ(frame.Text(), before);

    FrameDocument noRoi(L"StimulationROIInfo", {});
    EXPECT_EQ(AC_SetStimulationRoiInfoPropertyXml(noRoi.handle(), L"name", name.data(), 1, L"Update"),
              AC_RESULT_INVALID_PARAM);
    // The refusal must also not leave an empty ROI entry behind in the frame data.
    EXPECT_TRUE(noRoi.area().xml_generator.GetFrameData(kFrameKey).stimulationRois.empty());
}

}  // namespace
