// The fixed section templates, byte for byte.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "NOXAccessor/XmlGenerator/Templates/NamespaceTable.h"
#include "NOXAccessor/tests/XmlGeneratorTestSupport.h"

namespace {

using testing::ElementsAre;
using xmlgen_test::ElementChildren;

// Builds the expected text of section templates by hand and compares it with what a
// CNOXXmlGenerator returns, so one changed space, attribute or namespace position fails a test.
// Expected texts are put together from the declaration, the xsi attribute and Decl, independently
// of the generator's own namespace table. Each test makes its own generator; within a test, the
// device type and the id info stay set on that object and shape the calls after them. Two tests
// parse the result instead: one reads child elements back, the other serialises the templates
// again.
constexpr char kDeclaration[] = R"(<?xml version="1.0" encoding="UTF-8" standalone="no" ?>)";
// Has no slash at the end because each path given to Decl starts with one.
constexpr char kBase[] = "http://www.vordal.org";

// Gives one namespace attribute without surrounding spaces, so callers add the separators
// themselves. Decl("roi", "/zem/model/roi") yields xmlns:roi= followed by the quoted base and
// path. Prefix and path are separate arguments because they do not always match: wsiCommonparam
// belongs to /tolm/model/ferrix_commonparam.
std::string Decl(const std::string& prefix, const std::string& path)
{
    return "xmlns:" + prefix + "=\"" + kBase + path + "\"";
}

// Written out in full because this URI does not begin with kBase, so Decl cannot produce it.
const std::string kXsi = "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"";

TEST(XmlGeneratorTemplates, EventListAndLutRootAreFixedTexts)
{
    const CNOXXmlGenerator generator;
    // Spelled out rather than built with Decl: this template has spaces around the equals sign and
    // a self-closing root, and both belong to the compared text.
    EXPECT_EQ(generator.GetTemplate(NOXL_SECTION_EVENT_LIST, ""),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?><event:eventList xmlns:event = "
              "\"http://www.vordal.org/zem/model/event\"/>");
    EXPECT_EQ(XML_LUT_ROOT, "<lut:LUT xmlns:lut=\"http://www.vordal.org/zem/model/lut\"></lut:LUT>");
    // Both lookup table sections give the same text, the declaration followed directly by the root
    // with no line break between them.
    EXPECT_EQ(generator.GetTemplate(NOXL_SECTION_LUT, ""), kDeclaration + XML_LUT_ROOT);
    EXPECT_EQ(generator.GetTemplate(NOXL_SECTION_REFERENCE_LUT, ""), kDeclaration + XML_LUT_ROOT);
}

TEST(XmlGeneratorTemplates, FileInformationOfAnEmptyAndAFilledIdInfo)
{
    CNOXXmlGenerator generator;
    const std::string root = "<fileinfo:fileInfomation " + Decl("fileinfo", "/zem/model/fileinfo") + ">";
    // With nothing set, id and familyId still appear as empty elements, while parentId is left out
    // altogether.
    EXPECT_EQ(generator.GetTemplate(NOXL_SECTION_FILE_INFORMATION, ""),
              kDeclaration + root +
                  "<fileinfo:version>2.1.2.1</fileinfo:version><fileinfo:id></fileinfo:id>"
                  "<fileinfo:familyId></fileinfo:familyId></fileinfo:fileInfomation>");

    // GetIdInfo gives access to the generator's own data, so these assignments show up in the next
    // text it creates.
    generator.GetIdInfo().id = "ID1";
    generator.GetIdInfo().familyId = "F";
    generator.GetIdInfo().parentIds = {"P1", "P2"};
    // Each entry of parentIds becomes its own parentId element, in list order and after familyId:
    // P1, then P2.
    EXPECT_EQ(generator.CreateFILE_INFORMATION(),
              kDeclaration + root +
                  "<fileinfo:version>2.1.2.1</fileinfo:version><fileinfo:id>ID1</fileinfo:id>"
                  "<fileinfo:familyId>F</fileinfo:familyId><fileinfo:parentId>P1</fileinfo:parentId>"
                  "<fileinfo:parentId>P2</fileinfo:parentId></fileinfo:fileInfomation>");
}

TEST(XmlGeneratorTemplates, HostileIdStaysOneId)
{
    CNOXXmlGenerator generator;
    // The value holds the end tag of its own element and the start tag of another. Copied into the
    // text unescaped, it would parse as an id of x and a separate parentId of y.
    generator.GetIdInfo().id = "x</fileinfo:id><fileinfo:parentId>y";
    generator.GetIdInfo().familyId = "a & b";
    // Compares after parsing, so the test fixes the values a reader gets back and not the way they
    // are escaped. ElementsAre also fixes the number and order of the children, so a fourth
    // element such as a parentId would fail.
    EXPECT_THAT(ElementChildren(generator.CreateFILE_INFORMATION(), "fileinfo:fileInfomation"),
                ElementsAre("fileinfo:version=2.1.2.1", "fileinfo:id=x</fileinfo:id><fileinfo:parentId>y",
                            "fileinfo:familyId=a & b"));
}

TEST(XmlGeneratorTemplates, ImagePropertiesDeclareTheirNineteenNamespacesInOrder)
{
    // No device type is set before the first comparison, which therefore also fixes the LSM form
    // as the default of a new generator.
    CNOXXmlGenerator generator;
    // The explicit std::string is needed because two character arrays cannot be joined with +. The
    // nineteen namespaces include xsi, and the version attribute comes after the last of them.
    const std::string lsm =
        std::string(kDeclaration) + "<lsmimage:imageProperties " + kXsi + " " + Decl("base", "/zem/model/base") + " " +
        Decl("commonimage", "/zem/model/commonimage") + " " + Decl("commonparam", "/zem/model/commonparam") + " " +
        Decl("commonphase", "/zem/model/commonphase") + " " + Decl("marker", "/zem/model/marker") + " " +
        Decl("qdBi", "/brisca/model/qd_bi") + " " + Decl("qdCommonimage", "/brisca/model/qd_commonimage") + " " +
        Decl("qdCommonparam", "/brisca/model/qd_commonparam") + " " +
        Decl("qdCommonphase", "/brisca/model/qd_commonphase") + " " + Decl("qdLsmimage", "/brisca/model/qd_lsmimage") +
        " " + Decl("qdLsmparam", "/brisca/model/qd_lsmparam") + " " + Decl("lsmimage", "/zem/model/lsmimage") + " " +
        Decl("lsmparam", "/zem/model/lsmparam") + " " + Decl("opticalelement", "/zem/model/opticalelement") + " " +
        Decl("roi", "/zem/model/roi") + " " + Decl("root", "/zem/model/root") + " " +
        Decl("wsiCommonparam", "/tolm/model/ferrix_commonparam") + " " + Decl("qdMetainfo", "/brisca/model/qd_metainfo") +
        " version=\"1.1.0.0\"></lsmimage:imageProperties>";
    EXPECT_EQ(generator.GetTemplate(NOXL_SECTION_IMAGE_PROPERTIES, ""), lsm);

    // Switches the same object, which shows that the device is looked up at each call and that the
    // earlier LSM text is not reused.
    generator.SetDeviceType(NOXW_DEVICE_CAMERA);
    // Also nineteen with xsi, but a different set in a different order: lsmimage is still declared
    // here, between roi and root. Letter case counts too, as the prefix pvIlluminationParam goes
    // with an all lower-case path.
    const std::string camera =
        std::string(kDeclaration) + "<cameraimage:imageProperties " + kXsi + " " + Decl("base", "/zem/model/base") +
        " " + Decl("cameraimage", "/zem/model/cameraimage") + " " + Decl("cameraparam", "/zem/model/cameraparam") +
        " " + Decl("commonimage", "/zem/model/commonimage") + " " + Decl("commonparam", "/zem/model/commonparam") +
        " " + Decl("commonphase", "/zem/model/commonphase") + " " + Decl("marker", "/zem/model/marker") + " " +
        Decl("trmCameraparam", "/tolm/model/trm_cameraparam") + " " +
        Decl("trmCommonimage", "/tolm/model/trm_commonimage") + " " +
        Decl("trmCommonparam", "/tolm/model/trm_commonparam") + " " +
        Decl("opticalelement", "/zem/model/opticalelement") + " " +
        Decl("pvIlluminationParam", "/zem/model/pvilluminationparam") + " " + Decl("roi", "/zem/model/roi") + " " +
        Decl("lsmimage", "/zem/model/lsmimage") + " " + Decl("root", "/zem/model/root") + " " +
        Decl("trmprocessingHistory", "/zem/model/trmprocessingHistory") + " " +
        Decl("wsiCommonparam", "/tolm/model/ferrix_commonparam") + " " + Decl("qdMetainfo", "/brisca/model/qd_metainfo") +
        " version=\"1.1.0.0\"></cameraimage:imageProperties>";
    EXPECT_EQ(generator.GetTemplate(NOXL_SECTION_IMAGE_PROPERTIES, ""), camera);
}

TEST(XmlGeneratorTemplates, AnnotationOverlayAndFrameProperties)
{
    CNOXXmlGenerator generator;
    EXPECT_EQ(generator.GetTemplate(NOXL_SECTION_IMAGE_ANNOTATION, ""),
              kDeclaration + std::string("<annotation:annotationStore ") + kXsi + " " +
                  Decl("annotation", "/zem/model/annotation") + " " + Decl("marker", "/zem/model/marker") +
                  "></annotation:annotationStore>");
    // The overlay root declares its own namespace only, without xsi.
    EXPECT_EQ(generator.GetTemplate(NOXL_SECTION_IMAGE_OVERLAY_ITEM, ""),
              kDeclaration + std::string("<overlay:contents ") + Decl("overlay", "/zem/model/overlay") +
                  "></overlay:contents>");
    EXPECT_EQ(generator.GetTemplate(NOXL_SECTION_FRAME_PROPERTIES, ""),
              kDeclaration + std::string("<lsmframe:frameProperties ") + kXsi + " " + Decl("base", "/zem/model/base") +
                  " " + Decl("commonframe", "/zem/model/commonframe") + " " +
                  Decl("commonparam", "/zem/model/commonparam") + " " + Decl("lsmframe", "/zem/model/lsmframe") + " " +
                  Decl("lsmparam", "/zem/model/lsmparam") + " " + Decl("marker", "/zem/model/marker") + " " +
                  Decl("roi", "/zem/model/roi") + "></lsmframe:frameProperties>");
    generator.SetDeviceType(NOXW_DEVICE_CAMERA);
    // Not the LSM list with names swapped: commonparam and lsmparam have no counterpart here, and
    // root is added before marker.
    EXPECT_EQ(generator.GetTemplate(NOXL_SECTION_FRAME_PROPERTIES, ""),
              kDeclaration + std::string("<cameraframe:frameProperties ") + kXsi + " " +
                  Decl("base", "/zem/model/base") + " " + Decl("cameraframe", "/zem/model/cameraframe") + " " +
                  Decl("commonframe", "/zem/model/commonframe") + " " + Decl("root", "/zem/model/root") + " " +
                  Decl("marker", "/zem/model/marker") + " " + Decl("roi", "/zem/model/roi") +
                  "></cameraframe:frameProperties>");
}

TEST(XmlGeneratorTemplates, ReferenceImageInformationByPartAndDevice)
{
    CNOXXmlGenerator generator;
    // The text expected for a part other than "Channel", whichever of the two devices is set.
    const std::string imageDefinition = kDeclaration + std::string("<base:imageDefinition ") +
                                        Decl("base", "/zem/model/base") + "></base:imageDefinition>";
    // The LSM channel carries an xsi:type attribute after its namespaces; the camera channel below
    // has none.
    EXPECT_EQ(generator.GetTemplate(NOXL_SECTION_REFERENCE_IMAGE_INFORMATION, "Channel"),
              kDeclaration + std::string("<lsmimage:lsmChannel ") + kXsi + " " +
                  Decl("commonparam", "/zem/model/commonparam") + " " + Decl("commonphase", "/zem/model/commonphase") +
                  " " + Decl("lsmimage", "/zem/model/lsmimage") +
                  " xsi:type=\"lsmimage:NormalChannel\"></lsmimage:lsmChannel>");
    // Part names are matched with case, so "channel" gets the image definition just as
    // "ImageDefinition" does.
    EXPECT_EQ(generator.GetTemplate(NOXL_SECTION_REFERENCE_IMAGE_INFORMATION, "channel"), imageDefinition);
    EXPECT_EQ(generator.GetTemplate(NOXL_SECTION_REFERENCE_IMAGE_INFORMATION, "ImageDefinition"), imageDefinition);
    generator.SetDeviceType(NOXW_DEVICE_CAMERA);
    EXPECT_EQ(generator.CreateREFERENCE_IMAGE_INFORMATION("Channel"),
              kDeclaration + std::string("<cameraimage:cameraChannel ") + kXsi + " " +
                  Decl("cameraimage", "/zem/model/cameraimage") + " " + Decl("commonparam", "/zem/model/commonparam") +
                  " " + Decl("commonphase", "/zem/model/commonphase") + "></cameraimage:cameraChannel>");
    // An empty part also falls back to the image definition, here with the camera still set.
    EXPECT_EQ(generator.CreateREFERENCE_IMAGE_INFORMATION(""), imageDefinition);
}

TEST(XmlGeneratorTemplates, TypesWithoutATemplateGiveNothingAndAnUnknownDeviceAsserts)
{
    CNOXXmlGenerator generator;
    // Passes "Channel" so that an empty result comes from the type and not from a missing part.
    // The streamed number tells which type failed.
    for (const int type : {5, 6, 7, 8, 11, 12, 15}) {
        EXPECT_EQ(generator.GetTemplate(static_cast<tagNOXL_SectionType>(type), "Channel"), "") << type;
    }
    // Sets the device by plain number, which allows a value that is neither LSM nor camera. The
    // templates that depend on the device then throw a const char*.
    generator.SetDeviceTypeNumberForTesting(2);
    EXPECT_THROW(generator.GetTemplate(NOXL_SECTION_IMAGE_PROPERTIES, ""), const char*);
    EXPECT_THROW(generator.GetTemplate(NOXL_SECTION_FRAME_PROPERTIES, ""), const char*);
    EXPECT_THROW(generator.GetTemplate(NOXL_SECTION_REFERENCE_IMAGE_INFORMATION, "Channel"), const char*);
    // These two do not depend on the device, so they still give text with the unknown number set.
    // For reference images it is the part "Channel" that brings the device into play.
    EXPECT_FALSE(generator.GetTemplate(NOXL_SECTION_REFERENCE_IMAGE_INFORMATION, "Other").empty());
    EXPECT_FALSE(generator.GetTemplate(NOXL_SECTION_FILE_INFORMATION, "").empty());
}

TEST(XmlGeneratorTemplates, EveryParsedTemplateSerialises)
{
    for (const auto device : {NOXW_DEVICE_LSM, NOXW_DEVICE_CAMERA}) {
        CNOXXmlGenerator generator;
        generator.SetDeviceType(device);
        // Runs through the type numbers 0 to 14 without a list of names; the ones without a
        // template give an empty text and are skipped below.
        for (int type = 0; type <= 14; ++type) {
            // Both parts are tried because the reference image section has a separate template for
            // each; other sections may simply be checked twice.
            for (const char* part : {"Channel", "ImageDefinition"}) {
                const std::string text = generator.GetTemplate(static_cast<tagNOXL_SectionType>(type), part);
                if (text.empty()) {
                    continue;
                }
                const XmlGeneratorParser parser = CNOXXmlGenerator::GenerateXmlParser(text);
                // Asks only that the parsed document can be written out again, not that the output
                // equals the input text.
                EXPECT_FALSE(xmlgen_test::Serialised(*parser).empty());
            }
        }
    }
}

TEST(XmlGeneratorTemplates, NamespaceTableUnknownPrefixAsserts)
{
    // The table gives the bare URI, without the xmlns attribute that Decl puts around it.
    EXPECT_EQ(vordal::xmlgen::NamespaceUri("qdMetainfo"), "http://www.vordal.org/brisca/model/qd_metainfo");
    EXPECT_EQ(vordal::xmlgen::NamespaceUri("annotation"), "http://www.vordal.org/zem/model/annotation");
    EXPECT_THROW(vordal::xmlgen::NamespaceUri("nope"), const char*);
}

}  // namespace
