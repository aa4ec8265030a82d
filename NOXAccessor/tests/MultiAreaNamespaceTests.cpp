/*
 * Checks that multi-area documents written with older namespaces read the same as current ones. A
 * document text goes through two embedded stylesheets in turn, is deserialized into a tree, and
 * the tree is flattened into one string that the tests compare. Comparing descriptions instead of
 * XML lets prefixes and the place of declarations change while the meaning must not. Where the
 * namespaces themselves matter, the tests search the transformed text.
 */
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <xalanc/XalanTransformer/XalanTransformer.hpp>

#include "NOXAccessor/MultiArea/GenericWriter.h"
#include "NOXAccessor/MultiArea/Tav2InfoWriter.h"
#include "NOXAccessor/MultiArea/WexoProperties.h"
#include "NOXAccessor/RuleResult/XMLDeserializer_xerces.h"
#include "NOXAccessor/tests/MultiAreaTestSupport.h"
#include "PlatformAbstractionLayer/PAL_Resource.h"
#include "UtilityProjects/XmlUtil/XmlUtil.h"

using vordal::test::ExpectedText;

namespace {

// The embedded stylesheet of that name.
std::string Stylesheet(const wchar_t* name)
{
    // Has to come before the lookups below, which read from the resources it sets up.
    InitResources();
    int module = 0;
    unsigned int size = 0;
    // The first call passes no buffer and only learns the size; the second fills a string of
    // exactly that length.
    EXPECT_EQ(PAL_GetResource(&module, name, nullptr, 0, &size), PAL_RESULT_SUCCESS);
    std::string text(size, '\0');
    EXPECT_EQ(PAL_GetResource(&module, name, reinterpret_cast<BYTE*>(text.data()), size, &size),
              PAL_RESULT_SUCCESS);
    return text;
}

std::string Transform(const std::string& stylesheet, const std::string& document)
{
    // Xerces is started before Xalan, which is built on it, and both before the transformer is
    // constructed.
    InitXmlPlatformUtilsIfNeeded();
    InitXalanIfNeeded();
    xalanc::XalanTransformer transformer;
    std::istringstream sheet(stylesheet);
    std::istringstream input(document);
    std::ostringstream output;
    // The document comes first and the stylesheet second. A nonzero result fails the test with
    // Xalan's own message, but whatever was written is still returned.
    const int result = transformer.transform(xalanc::XSLTInputSource(input), xalanc::XSLTInputSource(sheet),
                                             xalanc::XSLTResultTarget(output));
    EXPECT_EQ(result, 0) << transformer.getLastError();
    return output.str();
}

// What the accessor does with a file's text before reading it.
std::string UpToDate(const std::string& document)
{
    // The inner call runs first, so the second stylesheet works on the output of the first.
    return Transform(Stylesheet(L"GetWEXONamespace_2"), Transform(Stylesheet(L"GetWEXONamespace_1"), document));
}

// A multi-area document whose namespaces are given by the placeholders
// {wexo} and {marker}.
std::string Document(const std::string& wexoPath, const std::string& markerPath)
{
    // The values are picked to tell cases apart: "TRUE" against "yes" for enable, a grid with a
    // column count but no row count, and a second group with almost nothing in it.
    std::string text = ExpectedText(R"(<?xml version="1.0" encoding="UTF-8" standalone="no" ?>
<wexo:properties xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:marker="{base}{marker}")"
                                    R"( xmlns:wexo="{base}{wexo}" platformVersion="1.19.1.5600" version="2.1" id="X">
  <wexo:microPlate/>
  <wexo:stage>
    <wexo:overlap>25</wexo:overlap>
  </wexo:stage>
  <wexo:group xsi:type="wexo:SingleAreaROI" objectId="first">
    <wexo:areaInfo>
      <wexo:numOfXAreas>2</wexo:numOfXAreas>
      <wexo:areaWidth>640</wexo:areaWidth>
    </wexo:areaInfo>
    <wexo:area id="a1">
      <wexo:image>first_1.nox</wexo:image>
      <wexo:xIndex>1</wexo:xIndex>
      <wexo:yIndex>3</wexo:yIndex>
    </wexo:area>
    <marker:regionInfo xsi:type="marker:EllipseRegionInfo">
      <marker:coordinates x="5" y="6" width="7" height="8"/>
      <marker:shape>Free Region</marker:shape>
    </marker:regionInfo>
    <wexo:enable>TRUE</wexo:enable>
  </wexo:group>
  <wexo:group xsi:type="wexo:SingleAreaROI" objectId="second">
    <wexo:enable>yes</wexo:enable>
  </wexo:group>
</wexo:properties>
)");
    // The path is used as a regex format string, so a "$" in it would be read as an escape; the
    // paths below have none.
    text = std::regex_replace(text, std::regex(R"(\{wexo\})"), wexoPath);
    return std::regex_replace(text, std::regex(R"(\{marker\})"), markerPath);
}

// The current pair is what the stylesheets must produce; the older pair is what they must replace.
// Only the part after {base} differs.
const char kCurrentWexo[] = "/zem/protocol/wexo/model/wexo";
const char kCurrentMarker[] = "/zem/model/marker";
const char kOlderWexo[] = "/brisca/protocol/wexo/model/wexo";
const char kOlderMarker[] = "/brisca/model/marker";

// Everything the accessor and the tests read of a tree, as text.
std::wstring Describe(CWexoProperties& root)
{
    // Absent values stay visible as 0 or as nothing between two spaces, so spaces in the expected
    // strings count, even at the end of a line. The casts rely on each list holding just the one
    // item type.
    std::wostringstream out;
    out << root.getVersion() << L" overlap=" << root.getStage().getOverlap() << L" groups=" << root.getElement();
    for (int g = 0; g < root.getElement(); ++g) {
        auto& group = *static_cast<CWexoGroup*>(root.getGroupList().GetAt(g));
        out << L"\n" << group.getObjectId() << L" " << group.getXsiType() << L" enabled=" << group.IsEnabled()
            << L" grid=" << group.getAreaInfo().getNumOfXareas() << L"x" << group.getAreaInfo().getNumOfYareas()
            << L" width=" << group.getAreaInfo().getAreaWidth() << L" shape=" << group.getRegionInfo().getShape()
            << L" " << group.getRegionInfo().getXsiType();
        for (int a = 0; a < group.getNumOfAreas(); ++a) {
            auto& area = *static_cast<CWexoAreaId*>(group.getAreaIdList().GetAt(a));
            out << L"\n  " << area.getId() << L" " << area.getImage() << L" " << area.getXindex() << L","
                << area.getYindex();
        }
        CObjectList& coordinates = group.getRegionInfo().getCoordinatesList();
        for (int c = 0; c < coordinates.GetCount(); ++c) {
            auto& rect = *static_cast<CMarkerCoordinates*>(coordinates.GetAt(c));
            out << L"\n  rect " << rect.getX() << L" " << rect.getY() << L" " << rect.getWidth() << L" "
                << rect.getHeight();
        }
    }
    return out.str();
}

// Takes the text by value because the deserializer wants a writable buffer. No length is passed,
// so the end is marked by the terminator that std::string keeps. The caller owns the returned
// tree, and a null one becomes "(null)", which fails a comparison readably.
std::wstring ReadAndDescribe(std::string text)
{
    XMLDeserializer deserializer;
    const std::unique_ptr<CWexoProperties> root(
        deserializer.DeserializeImageProperties(reinterpret_cast<unsigned char*>(text.data())));
    return root == nullptr ? L"(null)" : Describe(*root);
}

TEST(MultiAreaNamespaceTest, CurrentDocumentReadsAsExpected)
{
    // "TRUE" counts as enabled and "yes" does not. The shape name "Free Region" reads as 8, and
    // the missing row count as 0. The second group has no region, hence shape 0 and a trailing
    // space where the type would stand.
    EXPECT_EQ(ReadAndDescribe(UpToDate(Document(kCurrentWexo, kCurrentMarker))),
              L"2.1 overlap=25 groups=2\n"
              L"first wexo:SingleAreaROI enabled=1 grid=2x0 width=640 shape=8 marker:EllipseRegionInfo\n"
              L"  a1 first_1.nox 1,3\n"
              L"  rect 5 6 7 8\n"
              L"second wexo:SingleAreaROI enabled=0 grid=0x0 width=0 shape=0 ");
}

// Running the stylesheets over a document that is already current must not alter what is read from
// it. The direct reading is checked against a fixed text first, so that two equally wrong readings
// cannot pass.
TEST(MultiAreaNamespaceTest, WrittenDocumentsPassUnchangedInMeaning)
{
    xercesc::DOMDocument* doc = CTav2InfoWriter::Open();
    xercesc::DOMElement* group = CTav2InfoWriter::AddGroup(doc);
    const vordal::test::ParamList roi{{L"objectId", L"g"}, {L"enable", L"true"}};
    const vordal::test::ParamList region{{L"type", L"marker:R"}, {L"shape", L"Sphere"}, {L"width", L"4"}};
    const vordal::test::ParamList area{{L"areaId", L"a"}, {L"image", L"g.nox"}, {L"yIndex", L"9"}};
    EXPECT_TRUE(CTav2InfoWriter::SetGroupCustomData(doc, group, L"SingleAreaROI", roi.get()));
    EXPECT_TRUE(CTav2InfoWriter::SetGroupCustomData(doc, group, L"RegionInfo", region.get()));
    EXPECT_TRUE(CTav2InfoWriter::SetGroupCustomData(doc, group, L"Area", area.get()));
    // The text is taken before Close, which ends the use of the document and its elements.
    const std::string written = CGenericWriter::PutString(doc);
    CGenericWriter::Close(doc);

    const std::wstring direct = ReadAndDescribe(written);
    // Only width was given for the region, so the rectangle is 0 0 4 0; likewise the area has
    // yIndex 9 and xIndex 0. "Sphere" reads as 12.
    EXPECT_EQ(direct, L"2.1 overlap=0 groups=1\n"
                      L"g wexo:SingleAreaROI enabled=1 grid=0x0 width=0 shape=12 marker:R\n"
                      L"  a g.nox 0,9\n"
                      L"  rect 0 0 4 0");
    EXPECT_EQ(ReadAndDescribe(UpToDate(written)), direct);
}

// Besides the fully older pair, each older namespace is combined with the other's current one, so
// the two have to be replaced independently.
TEST(MultiAreaNamespaceTest, OlderNamespacesReadTheSameAsCurrentOnes)
{
    const std::wstring current = ReadAndDescribe(UpToDate(Document(kCurrentWexo, kCurrentMarker)));
    const struct {
        const char* wexo;
        const char* marker;
    } older[] = {{kOlderWexo, kOlderMarker}, {kOlderWexo, kCurrentMarker}, {kCurrentWexo, kOlderMarker}};
    for (const auto& namespaces : older) {
        const std::string updated = UpToDate(Document(namespaces.wexo, namespaces.marker));
        EXPECT_EQ(ReadAndDescribe(updated), current) << namespaces.wexo << " " << namespaces.marker;
        // An equal description alone would not show an older declaration left over in the text, so
        // the text is searched as well.
        EXPECT_EQ(updated.find("/brisca/"), std::string::npos) << updated;
    }
}

TEST(MultiAreaNamespaceTest, UpdatedElementsAreInTheCurrentNamespaces)
{
    const std::string updated = UpToDate(Document(kOlderWexo, kOlderMarker));
    // The search text has the declaration directly after the element name, so it also depends on
    // the order in which attributes are written.
    EXPECT_NE(updated.find(ExpectedText(R"(<wexo:properties xmlns:wexo="{base}/zem/protocol/wexo/model/wexo")")),
              std::string::npos)
        << updated;
    // The input declares marker on the root, but the result declares it on the element that uses
    // it.
    EXPECT_NE(updated.find(ExpectedText(R"(<marker:regionInfo xmlns:marker="{base}/zem/model/marker")")),
              std::string::npos)
        << updated;
}

TEST(MultiAreaNamespaceTest, OtherPrefixesOfTheNamespacesBecomeWexoAndMarker)
{
    // The prefixes are w and m, with an older namespace for the first and a current one for the
    // second. Elements must be recognised by namespace, not by prefix.
    const std::string document = ExpectedText(
        R"(<w:properties xmlns:w="{base}/brisca/protocol/wexo/model/wexo" xmlns:m="{base}/zem/model/marker">)"
        R"(<w:stage><w:overlap>3</w:overlap></w:stage>)"
        R"(<w:group><m:regionInfo><m:shape>Cube</m:shape></m:regionInfo><w:enable>true</w:enable></w:group>)"
        R"(</w:properties>)");
    // No version is given, so the text starts with a space; the group has neither id nor type,
    // which leaves two spaces before "enabled". "Cube" reads as 11.
    EXPECT_EQ(ReadAndDescribe(UpToDate(document)),
              L" overlap=3 groups=1\n  enabled=1 grid=0x0 width=0 shape=11 ");
}

}  // namespace
