/*
 * Checks how a wexo:properties document is read into a CWexoProperties tree. The text comes either
 * from the writer, which fills a DOM document and serializes it, or from short snippets that
 * Document and GroupWith wrap in a root and a group. Read passes the text through a fresh
 * XMLDeserializer and returns an owned root, or null when the document is refused. The tests then
 * walk from the root through its group list to areas, region and coordinates. References taken on
 * that walk point into the tree, so the root has to outlive them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "NOXAccessor/MultiArea/GenericWriter.h"
#include "NOXAccessor/MultiArea/MarkerRegionInfo.h"
#include "NOXAccessor/MultiArea/Tav2InfoWriter.h"
#include "NOXAccessor/MultiArea/WexoProperties.h"
#include "NOXAccessor/RuleResult/XMLDeserializer_xerces.h"
#include "NOXAccessor/tests/MultiAreaTestSupport.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"

using vordal::test::ExpectedText;
using vordal::test::ParamList;

namespace {

// Takes the text by value because the deserializer wants a mutable byte pointer. No length is
// passed, so the end of the text has to come from the terminator that data() guarantees. The raw
// result is owned by the returned pointer, and null passes through as an empty one.
std::unique_ptr<CWexoProperties> Read(std::string text)
{
    XMLDeserializer deserializer;
    return std::unique_ptr<CWexoProperties>(
        deserializer.DeserializeImageProperties(reinterpret_cast<unsigned char*>(text.data())));
}

// The cast is unchecked and the result is dereferenced at once, so index must be one the list
// holds.
CWexoGroup& GroupAt(CWexoProperties& root, int index)
{
    return *static_cast<CWexoGroup*>(root.getGroupList().GetAt(index));
}

// Same precondition as GroupAt: the index must be below getNumOfAreas().
CWexoAreaId& AreaAt(CWexoGroup& group, int index)
{
    return *static_cast<CWexoAreaId*>(group.getAreaIdList().GetAt(index));
}

// A current document around the given root content.
std::string Document(const std::string& content)
{
    // ExpectedText also runs over the caller's content, so snippets may use plain line feeds and
    // still arrive with CR LF. The content is inserted unescaped and can use the prefixes xsi,
    // marker and wexo, which are bound on this root.
    return ExpectedText(R"(<?xml version="1.0" encoding="UTF-8" standalone="no" ?>
<wexo:properties xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:marker="{base}/zem/model/marker")"
                        R"( xmlns:wexo="{base}/zem/protocol/wexo/model/wexo" version="2.1">
)" + content + "</wexo:properties>\n");
}

// The content goes in as markup; an empty string gives a group element without children.
std::string GroupWith(const std::string& content) { return "<wexo:group>" + content + "</wexo:group>\n"; }

// Lets unique_ptr hand the document back through CGenericWriter::Close instead of delete, also
// when a failed ASSERT leaves the test early.
struct CloseDocument {
    void operator()(xercesc::DOMDocument* doc) const { CGenericWriter::Close(doc); }
};

TEST(MultiAreaReaderTest, WrittenDocumentReadsBackGroupsAreasAndStage)
{
    const std::unique_ptr<xercesc::DOMDocument, CloseDocument> doc(CTav2InfoWriter::Open());
    // The overlap is written as 12.5 but expected as 12.0 below, because the reader keeps just the
    // leading integer of the text.
    const ParamList stage{{L"overlap", L"12.5"}, {L"swOriginX", L"4"}};
    ASSERT_TRUE(CTav2InfoWriter::SetCustomData(doc.get(), L"Stage", stage.get()));
    // The groups differ in object id and image name, so reading them in the wrong order or reading
    // one of them twice fails at some index.
    const wchar_t* const ids[] = {L"g1", L"g2", L"g3"};
    for (const wchar_t* id : ids) {
        xercesc::DOMElement* group = CTav2InfoWriter::AddGroup(doc.get());
        const ParamList roi{{L"objectId", id}, {L"enable", L"TRUE"}, {L"protocolGroupId", L"p"}};
        const ParamList areaInfo{{L"numOfXAreas", L"2"}, {L"numOfYAreas", L"3"}, {L"areaLeft", L"-5"},
                                 {L"areaTop", L"6"},     {L"areaWidth", L"70"},  {L"areaHeight", L"80"}};
        const ParamList area{{L"areaId", L"a"}, {L"image", std::wstring(id) + L".nox"}, {L"xIndex", L"1"},
                             {L"yIndex", L"2"}};
        // Leaves out y and width, which are expected as 0 after reading. The shape uses the
        // spelling with a blank, which maps to the same code as FreeRegion.
        const ParamList region{{L"type", L"marker:Region"}, {L"shape", L"Free Region"}, {L"x", L"9"},
                               {L"height", L"11"}};
        ASSERT_TRUE(CTav2InfoWriter::SetGroupCustomData(doc.get(), group, L"SingleAreaROI", roi.get()));
        ASSERT_TRUE(CTav2InfoWriter::SetGroupCustomData(doc.get(), group, L"AreaInfo", areaInfo.get()));
        ASSERT_TRUE(CTav2InfoWriter::SetGroupCustomData(doc.get(), group, L"Area", area.get()));
        ASSERT_TRUE(CTav2InfoWriter::SetGroupCustomData(doc.get(), group, L"RegionInfo", region.get()));
    }

    const std::unique_ptr<CWexoProperties> root = Read(CGenericWriter::PutString(doc.get()));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getVersion(), L"2.1");
    EXPECT_EQ(root->getStage().getOverlap(), 12.0);
    ASSERT_EQ(root->getElement(), 3);
    for (int i = 0; i < 3; ++i) {
        CWexoGroup& group = GroupAt(*root, i);
        EXPECT_EQ(group.getObjectId(), ids[i]);
        // No key carries this type: the custom-data name SingleAreaROI passed above becomes the
        // group's type with the wexo prefix.
        EXPECT_EQ(group.getXsiType(), L"wexo:SingleAreaROI");
        EXPECT_EQ(group.getProtocolGroupId(), L"p");
        EXPECT_TRUE(group.IsEnabled());
        // The writer was given no such key, so the flag keeps its start value.
        EXPECT_FALSE(group.IsMapAcquisitionEnabled());
        const CWexoAreaInfo& grid = group.getAreaInfo();
        EXPECT_EQ(grid.getNumOfXareas(), 2);
        EXPECT_EQ(grid.getNumOfYareas(), 3);
        EXPECT_EQ(grid.getArealeft(), -5);
        EXPECT_EQ(grid.getAreaTop(), 6);
        EXPECT_EQ(grid.getAreaWidth(), 70);
        EXPECT_EQ(grid.getAreaHeight(), 80);
        // AddGroup already creates an empty area element and the Area data fills it, so one area
        // is expected and not two.
        ASSERT_EQ(group.getNumOfAreas(), 1);
        EXPECT_EQ(AreaAt(group, 0).getId(), L"a");
        EXPECT_EQ(AreaAt(group, 0).getImage(), std::wstring(ids[i]) + L".nox");
        EXPECT_EQ(AreaAt(group, 0).getXindex(), 1);
        EXPECT_EQ(AreaAt(group, 0).getYindex(), 2);
        CMarkerRegionInfo& region = group.getRegionInfo();
        EXPECT_EQ(region.getXsiType(), L"marker:Region");
        EXPECT_EQ(region.getShape(), MARKER_SHAPE_FREE_REGION);
        ASSERT_EQ(region.getCoordinatesList().GetCount(), 1);
        const auto* coordinates = static_cast<CMarkerCoordinates*>(region.getCoordinatesList().GetAt(0));
        EXPECT_EQ(coordinates->getX(), 9);
        EXPECT_EQ(coordinates->getY(), 0);
        EXPECT_EQ(coordinates->getWidth(), 0);
        EXPECT_EQ(coordinates->getHeight(), 11);
    }
}

TEST(MultiAreaReaderTest, OnlyTrueInAnyCaseEnablesAGroup)
{
    // The whole text has to equal "true" apart from case. Nothing is trimmed, so a leading blank
    // already gives false, and "1" does not count as true.
    const struct {
        const char* text;
        bool enabled;
    } cases[] = {{"true", true}, {"TRUE", true}, {"True", true}, {"yes", false},
                 {"1", false},   {" true", false}, {"", false}};
    for (const auto& c : cases) {
        // The same text goes into both flags, so they are held to the same rule.
        const std::string text = std::string("<wexo:enable>") + c.text + "</wexo:enable><wexo:mapAcquisitionEnabled>" +
                                 c.text + "</wexo:mapAcquisitionEnabled>";
        const auto root = Read(Document(GroupWith(text)));
        ASSERT_NE(root, nullptr) << c.text;
        ASSERT_EQ(root->getElement(), 1);
        EXPECT_EQ(GroupAt(*root, 0).IsEnabled(), c.enabled) << c.text;
        EXPECT_EQ(GroupAt(*root, 0).IsMapAcquisitionEnabled(), c.enabled) << c.text;
    }
}

TEST(MultiAreaReaderTest, NumbersAreReadAsLeadingIntegers)
{
    // Conversion stops at the first character that does not belong to an integer: "7abc" gives 7
    // and "1.9" gives 1. Leading blanks are skipped, so " -4" gives -4, and text that does not
    // start with a number, such as "none" or "q", gives 0 without failing the document.
    const auto root = Read(Document(
        "<wexo:stage><wexo:overlap>12.5</wexo:overlap></wexo:stage>\n" +
        GroupWith("<wexo:areaInfo><wexo:numOfXAreas>7abc</wexo:numOfXAreas></wexo:areaInfo>"
                  "<wexo:area><wexo:xIndex>none</wexo:xIndex><wexo:yIndex> -4</wexo:yIndex></wexo:area>"
                  "<wexo:area><wexo:image>b.nox</wexo:image></wexo:area>"
                  "<marker:regionInfo><marker:coordinates x=\"1.9\" y=\"q\" width=\"30\"/></marker:regionInfo>")));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getStage().getOverlap(), 12.0);
    CWexoGroup& group = GroupAt(*root, 0);
    EXPECT_EQ(group.getAreaInfo().getNumOfXareas(), 7);
    // The areaWidth element is absent here, which reads the same as text without a number.
    EXPECT_EQ(group.getAreaInfo().getAreaWidth(), 0);
    ASSERT_EQ(group.getNumOfAreas(), 2);
    EXPECT_EQ(AreaAt(group, 0).getXindex(), 0);
    EXPECT_EQ(AreaAt(group, 0).getYindex(), -4);
    EXPECT_EQ(AreaAt(group, 1).getImage(), L"b.nox");
    const auto* coordinates =
        static_cast<CMarkerCoordinates*>(group.getRegionInfo().getCoordinatesList().GetAt(0));
    EXPECT_EQ(coordinates->getX(), 1);
    EXPECT_EQ(coordinates->getY(), 0);
    EXPECT_EQ(coordinates->getWidth(), 30);
    EXPECT_EQ(coordinates->getHeight(), 0);
}

TEST(MultiAreaReaderTest, ShapeTextsMapToCodesAndBack)
{
    // Each row holds the input text, the expected code and the text reported back. "Free Line" and
    // "FreeLine" share code 4 and both come back as "FreeLine". Unknown words, another case and a
    // doubled blank fall to code 0 and come back as "None", so the input spelling is not kept.
    const struct {
        const wchar_t* text;
        int code;
        const wchar_t* reported;
    } cases[] = {
        {L"None", 0, L"None"},           {L"Point", 1, L"Point"},          {L"Line", 2, L"Line"},
        {L"Polyline", 3, L"Polyline"},   {L"FreeLine", 4, L"FreeLine"},    {L"Free Line", 4, L"FreeLine"},
        {L"Rectangle", 5, L"Rectangle"}, {L"Ellipse", 6, L"Ellipse"},      {L"Polygon", 7, L"Polygon"},
        {L"FreeRegion", 8, L"FreeRegion"}, {L"Free Region", 8, L"FreeRegion"}, {L"MultiPoint", 9, L"MultiPoint"},
        {L"MultiLine", 10, L"MultiLine"}, {L"Cube", 11, L"Cube"},          {L"Sphere", 12, L"Sphere"},
        {L"rectangle", 0, L"None"},      {L"Star", 0, L"None"},            {L"Free  Region", 0, L"None"},
    };
    for (const auto& c : cases) {
        // The conversion is checked directly first and then through a whole document, which tells
        // a wrong mapping from a shape element that was not read.
        EXPECT_EQ(CMarkerRegionInfo::stringToEnum(c.text), c.code);
        const std::string text = "<marker:regionInfo><marker:shape>" + Utf16ToUtf8(c.text) +
                                 "</marker:shape></marker:regionInfo>";
        const auto root = Read(Document(GroupWith(text)));
        ASSERT_NE(root, nullptr);
        CMarkerRegionInfo& region = GroupAt(*root, 0).getRegionInfo();
        EXPECT_EQ(region.getShape(), c.code);
        CProperty shape(L"marker:shape");
        ASSERT_TRUE(region.GetPropertyValue(L"marker:shape", shape));
        EXPECT_EQ(static_cast<std::wstring>(shape), c.reported);
    }
}

TEST(MultiAreaReaderTest, MissingElementsKeepStartValues)
{
    // An empty group element still yields a complete group object: its area info and region can be
    // asked without a null check and answer with start values.
    const auto root = Read(Document(GroupWith("")));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getStage().getOverlap(), 0.0);
    CWexoGroup& group = GroupAt(*root, 0);
    EXPECT_FALSE(group.IsEnabled());
    EXPECT_EQ(group.getObjectId(), L"");
    EXPECT_EQ(group.getNumOfAreas(), 0);
    EXPECT_EQ(group.getAreaInfo().getNumOfXareas(), 0);
    EXPECT_EQ(group.getRegionInfo().getShape(), MARKER_SHAPE_NONE);
    // Coordinates are not created in advance. Index 0 of this list exists just when a coordinates
    // element was read.
    EXPECT_EQ(group.getRegionInfo().getCoordinatesList().GetCount(), 0);
}

TEST(MultiAreaReaderTest, NamesMatchExactlyWithPrefix)
{
    // Each name is wrong in one point: "Group" differs in case, while "group" and "overlap" lack
    // the prefix. Such elements are skipped and the rest of the document is still read, so the
    // root is not null.
    const auto root = Read(Document("<wexo:Group/>\n<group/>\n<wexo:stage><overlap>5</overlap></wexo:stage>\n"));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getElement(), 0);
    EXPECT_EQ(root->getStage().getOverlap(), 0.0);
}

TEST(MultiAreaReaderTest, MalformedDocumentsGiveNull)
{
    // Covers empty text, a root that is never closed, a comment ahead of the root and text without
    // markup. The caller gets null in each case, not an exception or a partly filled tree.
    const char* const cases[] = {
        "",
        "<wexo:properties>",
        "<!-- before --><wexo:properties/>",
        "not xml at all",
    };
    for (const char* text : cases) {
        EXPECT_EQ(Read(text), nullptr) << text;
    }
    // The null pointer goes straight to the deserializer, since constructing the std::string
    // parameter of Read from null would be undefined.
    XMLDeserializer deserializer;
    EXPECT_EQ(deserializer.DeserializeImageProperties(nullptr), nullptr);
}

TEST(MultiAreaReaderTest, CopiesOfAGroupOwnTheirAreas)
{
    auto root = Read(Document(GroupWith("<wexo:area><wexo:image>a.nox</wexo:image></wexo:area>"
                                        "<wexo:area><wexo:image>b.nox</wexo:image></wexo:area>")));
    ASSERT_NE(root, nullptr);
    // The copy has to be deep. The reset destroys the source group before the copy is read, so
    // areas shared by pointer would dangle here and be freed a second time when the copy ends.
    CWexoGroup copy(GroupAt(*root, 0));
    root.reset();
    ASSERT_EQ(copy.getNumOfAreas(), 2);
    EXPECT_EQ(AreaAt(copy, 1).getImage(), L"b.nox");
}

}  // namespace
