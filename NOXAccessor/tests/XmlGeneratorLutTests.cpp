// LUT texts: the builder, the neutral text around a table, the readers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "NOXAccessor/tests/XmlGeneratorOutline.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using xmlgen_test::Outline;
using xmlgen_test::RootChildren;

// Outline of a plane whose values are all at their defaults. The two high-resolution percentages
// are absent because they are written only once they have been set.
constexpr char kZeroPlane[] = "{lut:intensity=0 lut:contrast=0 lut:gamma=0 lut:highlight=0 lut:highlightPercent=0 "
                              "lut:shadow=0 lut:shadowPercent=0}";

std::string ZeroPlane(const std::string& plane) { return "lut:" + plane + kZeroPlane; }

// AddNodeLut takes the document and not a parent element: it fills in the root that
// GenerateXmlParser made from XML_LUT_ROOT. The returned parser owns the document, so the caller
// must keep it for as long as it looks at the nodes.
XmlGeneratorParser Written(const CLutData& record)
{
    XmlGeneratorParser parser = CNOXXmlGenerator::GenerateXmlParser(XML_LUT_ROOT);
    CNOXXmlGenerator::AddNodeLut(parser->getDocument(), record);
    return parser;
}

std::string Text(xercesc::XercesDOMParser& parser)
{
    std::string xml;
    CNOXXmlGenerator::GetXML(parser, xml);
    return xml;
}

// The channel is the key under which the record is stored. It comes from the caller and not from
// the text.
void ReadInfo(CNOXXmlGenerator& generator, const std::string& xml, const std::string& channel)
{
    generator.ReadLutInfo(xml.data(), static_cast<int32_t>(xml.size()), channel);
}

// The record sets only red and blue, but the builder writes all five planes in a fixed order and
// fills the others with zeros. Plane keys are given without the "lut:" prefix, which the builder
// adds.
TEST(XmlGeneratorLutBuild, RootAttributesPlanesAndData)
{
    CLutData record;
    record.id = "L1";
    record.name = "Fire";
    record.resolution = 256;
    record.linear = true;
    record.params["red"].intensity = 1.5;
    record.params["red"].highlight = 200;
    record.params["red"].highlightHighResolutionPercent = 9.5;
    // Setting 0.0 differs from leaving the value alone: blue gets a shadowHighResolutionPercent
    // element, while red, where it was never set, has none.
    record.params["blue"].shadowHighResolutionPercent = 0.0;
    record.data = "FF000000";
    const XmlGeneratorParser parser = Written(record);
    EXPECT_THAT(Outline(parser->getDocument()->getDocumentElement()),
                testing::StartsWith("lut:LUT[applicationVersion=1.1.1.1 id=L1 platformVersion=1.1.1.1 "
                                    "xmlns:lut=http://www.vordal.org/zem/model/lut]{"));
    // A high-resolution percentage that was set, even to 0, follows its
    // low-resolution sibling; planes without one keep their elements.
    EXPECT_THAT(RootChildren(*parser),
                ElementsAre("lut:name=Fire", "lut:resolution=256", "lut:linear=true", ZeroPlane("all"),
                            "lut:red{lut:intensity=1.5 lut:contrast=0 lut:gamma=0 lut:highlight=200 "
                            "lut:highlightPercent=0 lut:highlightHighResolutionPercent=9.5 lut:shadow=0 "
                            "lut:shadowPercent=0}",
                            ZeroPlane("green"),
                            "lut:blue{lut:intensity=0 lut:contrast=0 lut:gamma=0 lut:highlight=0 "
                            "lut:highlightPercent=0 lut:shadow=0 lut:shadowPercent=0 "
                            "lut:shadowHighResolutionPercent=0}",
                            ZeroPlane("alpha"), "lut:data=FF000000"));

    // An empty id is still written; an empty name and data are left out.
    const XmlGeneratorParser bare = Written(CLutData());
    EXPECT_THAT(Text(*bare), HasSubstr("id=\"\""));
    // With the name left out the resolution comes first, and with the data left out the alpha
    // plane comes last.
    EXPECT_EQ(RootChildren(*bare).front(), "lut:resolution=0");
    EXPECT_EQ(RootChildren(*bare).back(), ZeroPlane("alpha"));
}

// With a single blank as argument, the id, the name and the data each hold that blank, so the text
// contains a lut:data element after the planes. An empty argument gives a text with the planes but
// no lut:data.
TEST(XmlGeneratorLutBuild, NeutralTextAroundATable)
{
    std::string blank;
    CNOXXmlGenerator::CreateLutInfo(" ", blank);
    // Parsing the text back shows that it is well formed and lets its nodes be compared like those
    // of a built document.
    const XmlGeneratorParser parser = CNOXXmlGenerator::GenerateXmlParser(blank);
    EXPECT_THAT(blank, HasSubstr("id=\" \""));
    EXPECT_THAT(RootChildren(*parser),
                ElementsAre("lut:name= ", "lut:resolution=0", "lut:linear=false", ZeroPlane("all"), ZeroPlane("red"),
                            ZeroPlane("green"), ZeroPlane("blue"), ZeroPlane("alpha"), "lut:data= "));

    std::string empty;
    CNOXXmlGenerator::CreateLutInfo("", empty);
    EXPECT_THAT(empty, testing::Not(HasSubstr("lut:data")));
    EXPECT_THAT(empty, HasSubstr("<lut:alpha>"));
}

// GetLut with a key picks the map by the end of the key. "X_ref" addresses "X" in the reference
// map and "_ref" alone addresses the empty key there, while "a_refb" has the suffix inside and
// stays whole in the main map.
TEST(XmlGeneratorLutModel, ReferenceSuffixAddressesTheReferenceMap)
{
    CNOXXmlGenerator generator;
    generator.GetLut("X_ref").name = "reference X";
    generator.GetLut("_ref").name = "reference empty";
    generator.GetLut("X").name = "main X";
    generator.GetLut("a_refb").name = "main a_refb";
    EXPECT_EQ(generator.GetReferencetLut().at("X").name, "reference X");
    EXPECT_EQ(generator.GetReferencetLut().at("").name, "reference empty");
    EXPECT_EQ(generator.GetLut().at("X").name, "main X");
    EXPECT_EQ(generator.GetLut().at("a_refb").name, "main a_refb");
    // Each keyed access inserted one record into its own map only, hence two in each.
    EXPECT_EQ(generator.GetLut().size(), 2u);
    EXPECT_EQ(generator.GetReferencetLut().size(), 2u);
}

// Covers how ReadLutInfo interprets single values, what it skips, and under which keys it stores
// the result.
TEST(XmlGeneratorLutRead, ValuesIntoTheModel)
{
    const auto lut = [](const std::string& body) { return "<lut:LUT id=\"ignored\">" + body + "</lut:LUT>"; };
    const struct {
        const char* linear;
        bool expected;
    } linears[] = {{"true", true}, {"1", true}, {"", true}, {"false", false}, {"FALSE", true}};
    // Of these texts only the exact lower-case "false" turns the flag off; even an empty element
    // or "FALSE" gives true. Each case has its own generator, so no earlier value can carry over.
    for (const auto& c : linears) {
        CNOXXmlGenerator generator;
        ReadInfo(generator, lut(std::string("<lut:linear>") + c.linear + "</lut:linear>"), "C");
        EXPECT_EQ(generator.GetLut("C").linear, c.expected) << c.linear;
    }

    // The second lut:red replaces the first as a whole and is not merged into it: the intensity
    // becomes 2.5 and the highlight of 7 falls back to 0. A decimal comma is accepted, so "2,5"
    // reads as 2.5.
    CNOXXmlGenerator generator;
    ReadInfo(generator,
             lut("<lut:name>Fire</lut:name><lut:resolution>4096</lut:resolution>"
                 "<lut:red><lut:intensity>1</lut:intensity><lut:highlight>7</lut:highlight></lut:red>"
                 "<lut:red><lut:intensity>2,5</lut:intensity><lut:shadowPercent>3</lut:shadowPercent>"
                 "<lut:highlightHighResolutionPercent>99.5</lut:highlightHighResolutionPercent>"
                 "<lut:shadowHighResolutionPercent>0.25</lut:shadowHighResolutionPercent></lut:red>"
                 "<lut:other/><lut:data>AA</lut:data>"),
             "C_ref");
    EXPECT_TRUE(generator.isPropertyKeyPresent(L"LUTInfo", L"lut"));
    // The reader stores under the channel text as given, so "C_ref" lands in the main map.
    // GetLut("C_ref") would look in the reference map under "C", which is why the test goes
    // through the map itself.
    ASSERT_EQ(generator.GetLut().count("C_ref"), 1u);
    const CLutData& read = generator.GetLut().at("C_ref");
    EXPECT_EQ(read.name, "Fire");
    EXPECT_EQ(read.resolution, 4096);
    // Neither the root's id nor the lut:data table is taken over by this reader; the table is
    // obtained through ReadLutData.
    EXPECT_EQ(read.id, "");
    EXPECT_EQ(read.data, "");
    ASSERT_EQ(read.params.size(), 1u);
    // Planes that were read are keyed by the element name with its prefix, unlike the bare "red"
    // used when filling a record by hand.
    const CLutParamData& red = read.params.at("lut:red");
    EXPECT_DOUBLE_EQ(red.intensity, 2.5);
    EXPECT_EQ(red.highlight, 0);
    EXPECT_EQ(red.shadowPercent, 3);
    EXPECT_EQ(red.highlightHighResolutionPercent, 99.5);
    EXPECT_EQ(red.shadowHighResolutionPercent, 0.25);

    // A text with another root leaves no trace: no record is inserted and the presence key stays
    // unset.
    CNOXXmlGenerator other;
    ReadInfo(other, "<notlut/>", "C");
    EXPECT_TRUE(other.GetLut().empty());
    EXPECT_FALSE(other.isPropertyKeyPresent(L"LUTInfo", L"lut"));
}

// After reading, the planes are keyed "lut:green" and no longer "green". Writing the record again
// must accept the prefixed keys too, otherwise every plane would come out as zeros.
TEST(XmlGeneratorLutRead, ReadThenWriteKeepsTheValues)
{
    CLutData record;
    record.id = "L";
    record.name = "n";
    record.params["green"].gamma = 0.75;
    record.params["alpha"].shadow = -3;
    record.params["alpha"].highlightHighResolutionPercent = 12.5;
    const std::string written = Text(*Written(record));

    CNOXXmlGenerator generator;
    ReadInfo(generator, written, "C");
    EXPECT_DOUBLE_EQ(generator.GetLut("C").params.at("lut:green").gamma, 0.75);
    const XmlGeneratorParser again = Written(generator.GetLut("C"));
    const auto children = RootChildren(*again);
    // The eight children are name, resolution, linear and the planes all, red, green, blue and
    // alpha, which puts green at index 5 and alpha at index 7.
    ASSERT_EQ(children.size(), 8u);  // no id, no data: read back without them
    EXPECT_EQ(children[5], "lut:green{lut:intensity=0 lut:contrast=0 lut:gamma=0.75 lut:highlight=0 "
                           "lut:highlightPercent=0 lut:shadow=0 lut:shadowPercent=0}");
    // The high-resolution highlight survives both passes, and the shadow one, never set, is still
    // not written.
    EXPECT_EQ(children[7], "lut:alpha{lut:intensity=0 lut:contrast=0 lut:gamma=0 lut:highlight=0 "
                           "lut:highlightPercent=0 lut:highlightHighResolutionPercent=12.5 lut:shadow=-3 "
                           "lut:shadowPercent=0}");
}

// ReadLutData takes the first lut:data it meets, also one nested below another element. When there
// is none it leaves the caller's string untouched, so a caller that needs an empty result has to
// clear it beforehand.
TEST(XmlGeneratorLutRead, TableText)
{
    const struct {
        std::string xml;
        const char* expected;
    } cases[] = {
        {"<lut:LUT><lut:data>00FF0000</lut:data><lut:data>second</lut:data></lut:LUT>", "00FF0000"},
        {"<lut:LUT><x><lut:data>nested</lut:data></x></lut:LUT>", "nested"},
        {"<lut:LUT/>", "kept"},
    };
    for (const auto& c : cases) {
        std::string table = "kept";
        CNOXXmlGenerator::ReadLutData(c.xml.data(), static_cast<int32_t>(c.xml.size()), table);
        EXPECT_EQ(table, c.expected) << c.xml;
    }
}

}  // namespace
