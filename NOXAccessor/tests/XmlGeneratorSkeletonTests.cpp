// The image-properties skeleton: processing (analysis regions, camera
// processing history), image information and the acquisition levels of
// both devices, compared with hand-written outlines.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NOXAccessor/XmlGenerator/Core/GeneratorText.h"
#include "NOXAccessor/tests/XmlGeneratorFixedModels.h"
#include "NOXAccessor/tests/XmlGeneratorOutline.h"
#include "NOXAccessor/tests/XmlGeneratorOutlineTable.h"
#include "NOXAccessor/tests/XmlGeneratorTestSupport.h"

namespace {

using namespace xmlgen_test;
using testing::ElementsAre;
using testing::HasSubstr;

// The element children of the root of text.
std::vector<const xercesc::DOMNode*> RootElements(xercesc::XercesDOMParser& parser)
{
    // ChildNodes can also return text nodes, such as the line breaks between elements, and these
    // would shift the positions compared later. The pointers collected here belong to the parser's
    // document and are valid only as long as the parser lives.
    std::vector<const xercesc::DOMNode*> out;
    for (const xercesc::DOMNode* child : vordal::xmlgen::ChildNodes(parser.getDocument()->getDocumentElement())) {
        if (child->getNodeType() == xercesc::DOMNode::ELEMENT_NODE) out.push_back(child);
    }
    return out;
}

// "" when the root of text is named root and its children match expected.
std::string CompareRoot(const std::string& text, const std::string& root, const std::vector<OutlineNode>& expected)
{
    // Text that has been generated is parsed again, so the comparison sees what a reader of the
    // XML would see and not the generator's own tree.
    const XmlGeneratorParser parser = CNOXXmlGenerator::GenerateXmlParser(text);
    const xercesc::DOMElement* element = parser->getDocument()->getDocumentElement();
    if (vordal::xmlgen::NodeName(element) != root) return "root is " + vordal::xmlgen::NodeName(element);
    const auto children = RootElements(*parser);
    // The counts are checked before the loop, because the loop indexes expected by the position of
    // the child. On a mismatch the names found are returned, which shows at once which section is
    // absent or extra.
    if (children.size() != expected.size()) {
        std::string names;
        for (const auto* child : children) names += " " + vordal::xmlgen::NodeName(child);
        return "root children:" + names;
    }
    for (size_t i = 0; i < children.size(); ++i) {
        // The root name starts the path, so a reported difference can be located in the tree. The
        // first difference ends the comparison, and later ones show only after it is resolved.
        const std::string difference = CompareOutline(children[i], expected[i], "/" + root);
        if (!difference.empty()) return difference;
    }
    return "";
}

// Runs the public Generate entry for the image-properties section alone, with its three other text
// arguments empty. The device type and the model must already be set on the generator.
std::string ImageProperties(CNOXXmlGenerator& generator)
{
    std::string out;
    generator.Generate(NOXL_SECTION_IMAGE_PROPERTIES, "", "", "", out);
    return out;
}

// The prefix of the children is passed separately because it need not match that of the parent:
// commonphase:length holds commonparam:x, while commonphase:pixelUnit holds commonphase:x.
OutlineNode Triple(const std::string& name, const char* prefix, const std::string& x, const std::string& y,
                   const std::string& z)
{
    const std::string p(prefix);
    return El(name, {Leaf(p + ":x", x), Leaf(p + ":y", y), Leaf(p + ":z", z)});
}

// Both outlines expect this unit for each channel, even in the camera model, where the lengths are
// all 0.
const OutlineNode kMicroMeters =
    Triple("commonphase:pixelUnit", "commonphase", "MICRO_METER", "MICRO_METER", "MICRO_METER");

// The same block is expected for both devices. Age and shot count are elements with the value 0,
// while the three areas are empty elements that carry their zero rectangle in attributes.
OutlineNode WsiDefaults()
{
    const OutlineAttributes zeroRect = {{"x", "0"}, {"y", "0"}, {"width", "0"}, {"height", "0"}};
    return El("root:productData", {El("wsiCommonparam:sampleInfo", {Leaf("wsiCommonparam:age", "0")}),
                                   El("wsiCommonparam:scanInfo", {Leaf("wsiCommonparam:shotCount", "0")}),
                                   El("wsiCommonparam:macroImageInfo",
                                      {Leaf("wsiCommonparam:scanArea", "", zeroRect),
                                       Leaf("wsiCommonparam:slideArea", "", zeroRect),
                                       Leaf("wsiCommonparam:labelArea", "", zeroRect)})});
}

// The background region has the id -1, an empty name, no objectId and no regionInfo. The same
// content appears as commonimage:region in the image information and as roi:ROI in the
// acquisition, so the element name is a parameter.
OutlineNode LsmBackground(const std::string& element)
{
    return El(element, {{"xsi:type", "roi:LSMImagingROI"}, {"id", "-1"}, {"name", ""}},
              {Leaf("roi:roiType", "BackgroundROI"), Leaf("roi:transmissivity", "0")});
}

// The order factor is a parameter because the same region is written twice and gets a new number
// each time: 1 in the image information and 2 in the acquisition, which comes later. All other
// values are identical in both places.
OutlineNode LsmMultipoint(const std::string& element, const std::string& orderFactor)
{
    return El(element, {{"xsi:type", "roi:LSMImagingROI"}, {"id", "0"}, {"name", "m"}, {"objectId", "o0"}},
              {El("marker:regionInfo", {{"xsi:type", "marker:pointRegion"}},
                  {Leaf("marker:shape", "MultiPoint"), Leaf("marker:coordinates", "", {{"x", "4"}, {"y", "7"}})}),
               Leaf("marker:coordinateSystem", "XY"), Leaf("roi:roiType", "MultiPointROI"),
               El("roi:property", {{"xsi:type", "roi:MultipointProperty"}},
                  {Leaf("roi:orderFactor", orderFactor), Leaf("roi:xpan", "1.5"), Leaf("roi:ypan", "0"),
                   Leaf("roi:zoom", "2"), Leaf("roi:zPosition", "0.25")}),
               Leaf("roi:transmissivity", "30")});
}

// The laser-scanning model's image properties, written from the builders'
// descriptions.
std::vector<OutlineNode> LsmOutline()
{
    // These five values are common to both places where the axis is written. The maxSize of 5
    // agrees with the range: 0 to 10 in steps of 2.5 gives the positions 0, 2.5, 5, 7.5 and 10.
    const OutlineNode zAxisValues[] = {Leaf("commonparam:axis", "ZSTACK"), Leaf("commonparam:startPosition", "0"),
                                       Leaf("commonparam:endPosition", "10"), Leaf("commonparam:step", "2.5"),
                                       Leaf("commonparam:maxSize", "5")};
    std::vector<OutlineNode> imageAxis(std::begin(zAxisValues), std::end(zAxisValues));
    // The copy is taken before the two further values are appended, so the image information keeps
    // five children and the acquisition gets seven, with paramName and basePosition at the end.
    std::vector<OutlineNode> acquisitionAxis = imageAxis;
    acquisitionAxis.push_back(Leaf("commonparam:paramName", "Focus"));
    acquisitionAxis.push_back(Leaf("commonparam:basePosition", "1.5"));
    // The channel in the image information and the one in the acquisition must show the same
    // length, so both use this node.
    const OutlineNode length = Triple("commonphase:length", "commonparam", "0.5", "0.5", "1");

    // The analysis rectangle appears only under processing, while the background and multipoint
    // regions appear under both imageInfo and acquisition. The two channel descriptions differ in
    // detail: imageInfo nests depth and bitCounts in an imageDefinition, the acquisition has depth
    // and bitCount directly in the channel. The detector values 500, 3 and 1.5 belong to the
    // brightness step, so lsmparam:pmt is expected to be empty. The configuration has no
    // scannerType and the scanner settings have no type.
    return {
        El("commonimage:general", {Leaf("base:name", "Scan 1"), Leaf("base:description", "note"),
                                   Leaf("base:creationDateTime", kFixedClockText), Leaf("base:tags", "t1"),
                                   Leaf("base:tags", "t2")}),
        El("commonimage:system", {Leaf("base:systemName", "Vordal"), Leaf("base:userName", "op")}),
        El("commonimage:processing",
           {El("commonimage:region",
               {El("roi:ROI", {{"xsi:type", "roi:AnalysisROI"}, {"id", "3"}, {"name", "a"}, {"objectId", "o3"}},
                   {El("marker:regionInfo", {{"xsi:type", "marker:rectangleRegion"}},
                       {Leaf("marker:shape", "Rectangle"), Leaf("marker:rotation", "0"),
                        Leaf("marker:coordinates", "", {{"x", "0"}, {"y", "0"}, {"width", "11"}, {"height", "6"}})}),
                    Leaf("marker:coordinateSystem", "XY"), Leaf("roi:roiType", "RectangleROI")})})}),
        El("commonimage:imageInfo",
           {El("commonimage:phase", {{"id", "P1"}},
               {El("commonphase:group", {{"id", "G1"}},
                   {Leaf("commonphase:name", "Group 1"),
                    El("commonphase:channel", {{"id", "CH1"}, {"order", "1"}},
                       {Leaf("root:productData", ""), Leaf("commonphase:name", "Red"), length, kMicroMeters,
                        Leaf("commonphase:compression", "NONE"),
                        El("commonphase:imageDefinition",
                           {Leaf("commonphase:depth", "2"), Leaf("commonphase:bitCounts", "12"),
                            Leaf("commonphase:imageType", "INTENSITY")}),
                        Leaf("commonphase:laserDataId", "L1")})})}),
            El("commonimage:axis", {{"xsi:type", "commonparam:ZAxisParam"}}, imageAxis),
            LsmBackground("commonimage:region"), LsmMultipoint("commonimage:region", "1"),
            Leaf("commonimage:width", "512"), Leaf("commonimage:height", "256"),
            Leaf("commonimage:acquireMethod", "XY"), Leaf("commonimage:acquireDevice", "LSM")}),
        El("commonimage:acquisition", {{"xsi:type", "lsmimage:LSMAcquisition"}},
           {El("commonimage:microscopeConfiguration",
               {El("commonimage:objectiveLens",
                   {Leaf("opticalelement:name", "UPLSAPO 20X"), Leaf("opticalelement:magnification", "20"),
                    Leaf("opticalelement:naValue", "0.75"), Leaf("opticalelement:wdValue", "0.6"),
                    Leaf("opticalelement:refraction", "1")}),
                Leaf("commonimage:xyStagePosition", "", {{"x", "-120"}, {"y", "35"}}),
                Triple("commonimage:pixelCalibration", "commonparam", "0.25", "0.25", "1"),
                Triple("commonimage:userPixelCalibration", "commonparam", "0", "0", "0"), WsiDefaults()}),
            El("commonimage:imagingParam", {{"xsi:type", "lsmparam:LSMImagingParam"}},
               {Leaf("root:productData", ""),
                El("commonparam:region", {LsmBackground("roi:ROI"), LsmMultipoint("roi:ROI", "2")}),
                El("commonparam:axis",
                   {{"xsi:type", "commonparam:ZAxisParam"}, {"enable", "true"}, {"paramEnable", "true"}},
                   acquisitionAxis),
                Leaf("commonparam:zDriveUnitType", "Motor"),
                El("lsmparam:mainLaser", {{"laserDataId", "L1"}},
                   {Leaf("commonparam:power", "12.5"), Leaf("commonparam:transmissivity", "0.5")}),
                El("lsmparam:area", {Leaf("lsmparam:zoom", "2")}), Leaf("lsmparam:pmt", ""),
                Leaf("lsmparam:method", ""), Leaf("lsmparam:pmtCommon", ""),
                El("lsmparam:brightnessAdjustmentParam",
                   {Leaf("lsmparam:enable", "true"),
                    El("lsmparam:phaseBrightnessAdjustment", {{"phaseId", "P1"}, {"zDriveUnitType", "Motor"}},
                       {El("lsmparam:zBrightnessAdjustment",
                           {Leaf("lsmparam:id", "Z1"), Leaf("lsmparam:relativeCoordinate", "1.5"),
                            El("lsmparam:pmtParam", {{"detectorId", "D1"}},
                               {Leaf("lsmparam:voltage", "500"), Leaf("lsmparam:offset", "3"),
                                Leaf("lsmparam:gain", "1.5")}),
                            El("lsmparam:laserParam", {{"laserDataId", "L1"}},
                               {Leaf("commonparam:power", "10"),
                                Leaf("commonparam:transmissivity", "0.25")})})})})}),
            El("commonimage:phase", {{"id", "P1"}, {"xsi:type", "lsmimage:LSMPhase"}},
               {El("commonphase:group", {{"id", "G1"}},
                   {Leaf("commonphase:name", "Group 1"),
                    El("commonphase:channel",
                       {{"id", "CH1"},
                        {"order", "1"},
                        {"enable", "true"},
                        {"xsi:type", "lsmimage:NormalChannel"},
                        {"detectorId", ""}},
                       {Leaf("root:productData", ""), Leaf("commonphase:name", "Red"), length, kMicroMeters,
                        Leaf("commonphase:offset", "", {{"x", "0"}, {"y", "0"}}),
                        Leaf("commonphase:deviceName", "PMT1"), Leaf("commonphase:imageType", "INTENSITY"),
                        Leaf("commonphase:depth", "2"), Leaf("commonphase:bitCount", "12")})}),
                El("lsmimage:imagingMainLaser",
                   {{"id", "L1"}, {"enable", "true"}, {"isVariable", "false"}, {"laserId", ""}},
                   {Leaf("commonimage:wavelength", "488")})}),
            Leaf("commonimage:configuration", "", {{"xsi:type", "lsmimage:LSMConfiguration"}}),
            El("lsmimage:scannerSettings",
               {El("lsmimage:param",
                   {El("lsmparam:imageSize", {Leaf("commonparam:width", "512"), Leaf("commonparam:height", "256")}),
                    Leaf("lsmparam:speed", "")})})}),
    };
}

// Each history element is expected to carry the namespace declaration itself, so the URI is
// compared as an ordinary attribute. Keys and values are passed as plain children, and their order
// matters.
OutlineNode History(const std::string& uri, const std::string& id, const std::string& name, const std::string& order,
                    std::vector<OutlineNode> children)
{
    return El("trmprocessingHistory:trmprocessingHistory",
              {{"xmlns:trmprocessingHistory", uri}, {"id", id}, {"name", name}, {"order", order}},
              std::move(children));
}

// The camera model's image properties; uri is the history namespace the
// template root declares.
std::vector<OutlineNode> CameraOutline(const std::string& uri)
{
    // The camera model's channel is expected with all three lengths at 0, in the image information
    // as well as in the acquisition.
    const OutlineNode zeroLength = Triple("commonphase:length", "commonparam", "0", "0", "0");
    // The element name is left empty here because the region is needed under two names. Unlike the
    // laser-scanning background, it has no transmissivity child.
    const OutlineNode background =
        El("", {{"xsi:type", "roi:CameraImagingROI"}, {"id", "-1"}, {"name", ""}}, {Leaf("roi:roiType", "BackgroundROI")});
    // Copies are renamed instead of building the node twice, so the two regions cannot drift apart
    // when the shared content changes.
    OutlineNode imageRegion = background;
    imageRegion.name = "commonimage:region";
    OutlineNode acquisitionRegion = background;
    acquisitionRegion.name = "roi:ROI";

    // The histories stand in the order of their ids, B1, a, b2, although their order attributes
    // read 1, 3, 2, so that attribute does not sort them. Within entry a all keys come first and
    // then all values: x, y, 1, 2. The system element is present but empty, and the acquisition
    // ends with the phase, without the configuration and scanner settings of the laser-scanning
    // device. The channel id C1 appears twice on channelParam, as id and as channelId.
    return {
        El("commonimage:general", {Leaf("base:creationDateTime", kFixedClockText)}),
        Leaf("commonimage:system", ""),
        El("commonimage:processing",
           {Leaf("commonimage:region", ""),
            El("commonimage:productData",
               {El("commonimage:trmprocessingHistories",
                   {History(uri, "B1", "Denoise", "1", {}),
                    History(uri, "a", "Crop", "3",
                            {Leaf("trmprocessingHistory:key", "x"), Leaf("trmprocessingHistory:key", "y"),
                             Leaf("trmprocessingHistory:value", "1"), Leaf("trmprocessingHistory:value", "2")}),
                    History(uri, "b2", "Sharpen", "2",
                            {Leaf("trmprocessingHistory:key", "k1"),
                             Leaf("trmprocessingHistory:value", "v1")})})})}),
        El("commonimage:imageInfo",
           {El("commonimage:phase", {{"id", "P"}},
               {El("commonphase:group", {{"id", "G"}},
                   {El("commonphase:channel", {{"id", "C1"}, {"order", "0"}},
                       {Leaf("root:productData", ""), zeroLength, kMicroMeters, Leaf("commonphase:compression", "NONE"),
                        El("commonphase:imageDefinition",
                           {Leaf("commonphase:depth", "3"), Leaf("commonphase:bitCounts", "8"),
                            Leaf("commonphase:colorType", "RGB"), Leaf("commonphase:imageType", "COLOR")})})})}),
            imageRegion, Leaf("commonimage:width", "1920"), Leaf("commonimage:height", "1080"),
            Leaf("commonimage:acquireDevice", "Camera")}),
        El("commonimage:acquisition", {{"xsi:type", "cameraimage:CameraAcquisition"}},
           {El("commonimage:microscopeConfiguration",
               {Leaf("commonimage:xyStagePosition", "", {{"x", "0"}, {"y", "0"}}),
                Triple("commonimage:pixelCalibration", "commonparam", "0", "0", "0"),
                Triple("commonimage:userPixelCalibration", "commonparam", "0", "0", "0"), WsiDefaults()}),
            El("commonimage:imagingParam", {{"xsi:type", "cameraparam:CameraImagingParam"}},
               {El("root:productData", {{"xsi:type", "trmCameraparam:TRMCameraImagingParam"}},
                   {Leaf("trmCameraparam:zoomMagnification", "2.0"),
                    El("trmCameraparam:ccdHdr",
                       {Leaf("trmCameraparam:imageTrimmingSizeX", "0"), Leaf("trmCameraparam:imageTrimmingSizeY", "0"),
                        Leaf("trmCameraparam:hdrMode", "Auto"), Leaf("trmCameraparam:colorLedLevel", "0"),
                        Leaf("trmCameraparam:hdrBrightnessLevel", "0"), Leaf("trmCameraparam:hdrTextureLevel", "0"),
                        Leaf("trmCameraparam:hdrContrastLevel", "0"), Leaf("trmCameraparam:hdrSaturationLevel", "0"),
                        Leaf("trmCameraparam:hdrMeanBase", "0"), Leaf("trmCameraparam:hdrUpperLimit", "0"),
                        Leaf("trmCameraparam:hdrLowerLimit", "0")})}),
                El("commonparam:region", {acquisitionRegion}), Leaf("commonparam:zDriveUnitType", "Motor"),
                El("cameraparam:colorDepth", {Leaf("cameraparam:colorType", "RGB"), Leaf("cameraparam:bitCounts", "8")}),
                El("cameraparam:imageSize",
                   {El("cameraparam:size", {Leaf("commonparam:width", "1920"), Leaf("commonparam:height", "1080")}),
                    El("cameraparam:binning", {Leaf("cameraparam:x", "1"), Leaf("cameraparam:y", "1")})}),
                El("cameraparam:integration", {Leaf("commonparam:type", "Frame"), Leaf("commonparam:count", "1")}),
                El("cameraparam:exposureMode", {Leaf("cameraparam:mode", "Auto")}),
                El("cameraparam:channelParam", {{"id", "C1"}, {"channelId", "C1"}},
                   {El("cameraparam:imaging", {Leaf("cameraparam:emGain", "1"), Leaf("cameraparam:gain", "2.5"),
                                               Leaf("cameraparam:offset", "3")}),
                    El("cameraparam:exposure",
                       {El("cameraparam:manualExposure", {Leaf("cameraparam:exposureTime", "10")}),
                        El("cameraparam:autoExposure", {{"locked", "true"}},
                           {Leaf("cameraparam:autoExposureType", "Spot"), Leaf("cameraparam:targetValue", "50"),
                            Leaf("cameraparam:maxExposureTime", "100"), Leaf("cameraparam:spotSize", "0.5"),
                            Leaf("cameraparam:exposureAdjustment", "-1"), Leaf("cameraparam:sflMode", "false")})})}),
                El("cameraparam:gammaCorrection", {Leaf("cameraparam:value", "1.5")}),
                El("cameraparam:whiteBalance",
                   {El("cameraparam:manualWhiteBalance",
                       {Leaf("cameraparam:redGain", "1"), Leaf("cameraparam:blueGain", "2"),
                        Leaf("cameraparam:greenGain", "1.5")}),
                    El("cameraparam:autoWhiteBalance", {Leaf("cameraparam:enable", "false")})}),
                El("cameraparam:sharpnessFilter", {Leaf("cameraparam:value", "0"), Leaf("cameraparam:enable", "true")}),
                El("cameraparam:contrastFilter",
                   {Leaf("cameraparam:value", "2"), Leaf("cameraparam:enable", "true")})}),
            El("commonimage:phase", {{"id", "P"}},
               {El("commonphase:group", {{"id", "G"}},
                   {El("commonphase:channel",
                       {{"id", "C1"}, {"order", "0"}, {"enable", "true"}, {"xsi:type", "cameraimage:CameraChannel"}},
                       {Leaf("root:productData", ""), zeroLength, kMicroMeters,
                        Leaf("commonphase:offset", "", {{"x", "0"}, {"y", "0"}}),
                        Leaf("commonphase:imageType", "COLOR"), Leaf("commonphase:depth", "3"),
                        Leaf("commonphase:bitCount", "8"), Leaf("commonphase:colorType", "RGB")})})})})};
}

TEST(XmlGeneratorSkeleton, LaserScanningImagePropertiesFollowTheOutline)
{
    // The creation time is part of the output, so the clock has to be fixed before generating and
    // stay fixed until the text exists. Otherwise the comparison with kFixedClockText would fail.
    const vordal::xmlgen::ScopedFixedClock clock(kFixedClock);
    // The order factor is counted in static state that outlives a single generator. Without the
    // reset, regions written by earlier tests would push the expected 1 and 2 upwards, and the
    // result would depend on the order of the tests.
    CNOXXmlGenerator::ResetOrderFactorForTesting();
    CNOXXmlGenerator generator;
    FillLsmModel(generator);
    // Comparing with an empty string instead of a bool makes a failure print the path and the kind
    // of the first difference.
    EXPECT_EQ(CompareRoot(ImageProperties(generator), "lsmimage:imageProperties", LsmOutline()), "");
}

TEST(XmlGeneratorSkeleton, CameraImagePropertiesFollowTheOutline)
{
    // No reset of the order factor is needed here, since the camera outline has no element that
    // shows it.
    const vordal::xmlgen::ScopedFixedClock clock(kFixedClock);
    CNOXXmlGenerator generator;
    FillCameraModel(generator);
    const std::string text = ImageProperties(generator);

    // This parse serves only to fetch the namespace URI from the root. CompareRoot parses the text
    // again for the comparison itself.
    const XmlGeneratorParser parser = CNOXXmlGenerator::GenerateXmlParser(text);
    const std::string uri = vordal::xml::XmlChToUtf8(
        parser->getDocument()->getDocumentElement()->getAttribute(u"xmlns:trmprocessingHistory"));
    // The expected URI is taken from the output under test, so the comparison alone would accept
    // any value used consistently. The check of its ending pins it down, and an absent attribute,
    // which reads as an empty string, stops the test here.
    ASSERT_THAT(uri, testing::EndsWith("/zem/model/trmprocessingHistory"));
    EXPECT_EQ(CompareRoot(text, "cameraimage:imageProperties", CameraOutline(uri)), "");
}

// Byte order differs from both numeric and alphabetic order, and the ids are chosen to show it.
// A10 comes before A2 because '1' is less than '2', and B1 comes before a because capital letters
// precede small ones.
TEST(XmlGeneratorSkeleton, HistoryEntriesInByteOrderEachWithItsDeclaration)
{
    CNOXXmlGenerator generator;
    FillCameraModel(generator);
    // Indexing creates the entry when the id is new, so these two lines add to the histories that
    // FillCameraModel has set.
    generator.GetImageProcessingInfo()["A10"].name = "late";
    generator.GetImageProcessingInfo()["A2"].name = "later";
    std::vector<std::string> entries;
    // Works on the text and not on a parsed tree, because the declaration has to be visible in
    // each start tag. This relies on each history start tag being on a line of its own with all
    // its attributes.
    for (const std::string& line : Lines(ImageProperties(generator))) {
        // The search text includes the opening bracket, so end tags, which start with a slash, and
        // the enclosing trmprocessingHistories element are not taken for entries.
        if (line.find("<trmprocessingHistory:trmprocessingHistory") == std::string::npos) continue;
        EXPECT_THAT(line, HasSubstr(" xmlns:trmprocessingHistory=\"")) << line;
        // The pattern is five characters long, so adding 5 moves to the first character of the id.
        // The leading space keeps an attribute whose name merely ends in id from matching.
        const size_t id = line.find(" id=\"") + 5;
        entries.push_back(line.substr(id, line.find('"', id) - id));
    }
    EXPECT_THAT(entries, ElementsAre("A10", "A2", "B1", "a", "b2"));
}

TEST(XmlGeneratorSkeleton, FreshAreaProcessingAndImageInformation)
{
    // Holds what differs between the devices: the processing element and the background region.
    // The rest of the image information is the same for both and is built inside the loop.
    struct Case {
        tagNOXW_DeviceType device;
        OutlineNode processing;
        OutlineNode region;
    };
    // The camera expects an empty history list even without any entries, whereas the
    // laser-scanning device has no productData under processing at all.
    const Case cases[] = {
        {NOXW_DEVICE_LSM, El("commonimage:processing", {Leaf("commonimage:region", "")}),
         LsmBackground("commonimage:region")},
        {NOXW_DEVICE_CAMERA,
         El("commonimage:processing",
            {Leaf("commonimage:region", ""),
             El("commonimage:productData", {Leaf("commonimage:trmprocessingHistories", "")})}),
         El("commonimage:region", {{"xsi:type", "roi:CameraImagingROI"}, {"id", "-1"}, {"name", ""}},
            {Leaf("roi:roiType", "BackgroundROI")})},
    };
    for (const Case& c : cases) {
        CNOXXmlGenerator generator;
        // The device has to be set before the skeleton is created and the nodes are added, because
        // both the processing content and the type of the region depend on it.
        generator.SetDeviceType(c.device);
        const XmlGeneratorParser parser = CNOXXmlGenerator::GenerateXmlParser(generator.CreateIMAGE_PROPERTIES());
        // The nodes are appended in this order, so processing is child 0 and the image information
        // child 1 in the checks below.
        generator.AddNodeProcessing(parser->getDocument());
        generator.AddNodeImageInfo(parser->getDocument());
        const auto children = RootElements(*parser);
        // Guards the two index accesses that follow. It also shows that the created skeleton has
        // no element children of its own under the root.
        ASSERT_EQ(children.size(), 2u);
        EXPECT_EQ(CompareOutline(children[0], c.processing), "") << c.device;
        // Without data there is still one phase with an empty id that holds one group with an
        // empty id and no channel. Width and height are written as 0, while acquireMethod and
        // acquireDevice do not appear.
        const OutlineNode imageInfo =
            El("commonimage:imageInfo",
               {El("commonimage:phase", {{"id", ""}}, {Leaf("commonphase:group", "", {{"id", ""}})}), c.region,
                Leaf("commonimage:width", "0"), Leaf("commonimage:height", "0")});
        EXPECT_EQ(CompareOutline(children[1], imageInfo), "") << c.device;
    }
}

TEST(XmlGeneratorSkeleton, ConfigurationElementHasOnlyItsType)
{
    const XmlGeneratorParser parser = EmptyRoot();
    // The builder is static and gets no generator, so its output cannot depend on the device or on
    // the model of one.
    CNOXXmlGenerator::AddNodeConfiguration(parser->getDocument(), parser->getDocument()->getDocumentElement());
    const auto children = RootElements(*parser);
    ASSERT_EQ(children.size(), 1u);
    // The empty value and the single attribute state that the element has neither text nor
    // children, in line with the configuration in the full laser-scanning outline.
    EXPECT_EQ(CompareOutline(children[0], Leaf("commonimage:configuration", "",
                                               {{"xsi:type", "lsmimage:LSMConfiguration"}})),
              "");
}

// An acquisition that cannot be completed must leave the document as it was. Comparing the
// serialised text before and after would reveal even a single element attached ahead of the
// failure.
TEST(XmlGeneratorSkeleton, UnknownDeviceAssertsWithNothingOfTheAcquisitionAttached)
{
    CNOXXmlGenerator generator;
    FillLsmModel(generator);
    // The skeleton and the processing node are made while the device type is still valid, so the
    // failure can come only from the acquisition step.
    const XmlGeneratorParser parser = CNOXXmlGenerator::GenerateXmlParser(generator.CreateIMAGE_PROPERTIES());
    generator.AddNodeProcessing(parser->getDocument());
    const std::string before = Serialised(*parser);
    // The number 2 is neither of the two supported devices, and it is set through a test hook just
    // before the call that has to reject it.
    generator.SetDeviceTypeNumberForTesting(2);
    // The exception is a plain const char* and not a class derived from std::exception, so a
    // handler for std::exception would not catch it.
    EXPECT_THROW(generator.AddNodeAcquistion(parser->getDocument()), const char*);
    EXPECT_EQ(Serialised(*parser), before);
}

}  // namespace
