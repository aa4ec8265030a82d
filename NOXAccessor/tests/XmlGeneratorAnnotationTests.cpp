// Annotations, colour bars among the auxiliaries, and overlay items.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "NOXAccessor/tests/XmlGeneratorOutline.h"

namespace {

using testing::ElementsAre;
using xmlgen_test::EmptyRoot;
using xmlgen_test::RootChildren;

// Fills a generator's model, lets it build one section into an otherwise empty XML document, and
// compares the result as outline text. Annotation makes the input, SetAnnotationRoi stores it
// under a text id, and Section runs both annotation builders on one document and returns an
// outline for each child of its root. Overlay items take the same route through getters and a
// builder of their own. Input the generator cannot convert surfaces as a thrown const char*, which
// the tests expect by exactly that type.
CAnnotationData Annotation(const std::string& type, const std::string& shape, std::vector<CPointData> points,
                           const std::string& text = "")
{
    CAnnotationData annotation;
    annotation.type = type;
    annotation.shape = shape;
    annotation.points = std::move(points);
    annotation.text = text;
    return annotation;
}

// The annotation section root's children after both builders ran.
std::vector<std::string> Section(const CNOXXmlGenerator& generator)
{
    // Both builders append to the same document, so their call order fixes the result: annotations
    // at index 0, auxiliaries at index 1. The parser is held until RootChildren has read the tree.
    const XmlGeneratorParser parser = EmptyRoot("annotation:annotationStore");
    generator.AddNodeAnnotations(parser->getDocument());
    generator.AddNodeAuxiliaries(parser->getDocument());
    return RootChildren(*parser);
}

TEST(XmlGeneratorAnnotationMapping, TypeShapeXsiTypeAndOverlayType)
{
    // The xsi:type is made from the converted text, not from the input word: COLOR_BAR becomes
    // ColorBar, and that becomes annotation:ColorBarAnnotation.
    const struct {
        const char* word;
        const char* text;
    } types[] = {{"COLOR_BAR", "ColorBar"}, {"SCALE", "Scale"}, {"TEXT", "Text"}, {"GRID", "Grid"}, {"ARROW", "Arrow"}};
    for (const auto& c : types) {
        std::string type;
        std::string shape;
        CNOXXmlGenerator::ConvertAnnotationTypeAndShape(Annotation(c.word, "POINT", {}), type, shape);
        EXPECT_EQ(type, c.text);
        EXPECT_EQ(CNOXXmlGenerator::ConvertAnnotationXsiType(type), std::string("annotation:") + c.text + "Annotation");
    }
    // The names do not simply change case: POLYGON is written as Rectangle.
    const struct {
        const char* word;
        const char* text;
    } shapes[] = {{"POLYGON", "Rectangle"}, {"LINE", "Line"}, {"POINT", "Point"}};
    for (const auto& c : shapes) {
        std::string type;
        std::string shape;
        CNOXXmlGenerator::ConvertAnnotationTypeAndShape(Annotation("TEXT", c.word, {}), type, shape);
        EXPECT_EQ(shape, c.text);
    }
    // Each pair has one bad half beside a valid one, so neither half can hide behind the other's
    // error. The lower-case "text" shows that matching is case-sensitive. Only the first element
    // needs std::pair written out, as it fixes the type for the rest.
    for (const auto& [type, shape] : {std::pair{"", "POINT"}, {"text", "POINT"}, {"TEXT", ""}, {"TEXT", "ELLIPSE"}}) {
        std::string typeText;
        std::string shapeText;
        EXPECT_THROW(CNOXXmlGenerator::ConvertAnnotationTypeAndShape(Annotation(type, shape, {}), typeText, shapeText),
                     const char*)
            << type << "/" << shape;
    }
    // Overlay types are more lenient than annotation types: an unlisted word or an empty one
    // passes through unchanged and does not throw.
    const struct {
        const char* word;
        const char* text;
    } overlays[] = {{"ANNOTATION", "Annotation"}, {"AUXILIARY", "Auxiliary"}, {"UNKNOWN", "Unknown"},
                    {"Other", "Other"},           {"", ""}};
    for (const auto& c : overlays) EXPECT_EQ(CNOXXmlGenerator::ConvertOverlayType(c.word), c.text);
}

TEST(XmlGeneratorAnnotationBuild, EmptyMapsGiveBothEmptyContainers)
{
    // The two containers are written even with nothing to put in them.
    EXPECT_THAT(Section(CNOXXmlGenerator()), ElementsAre("annotation:annotations", "annotation:auxiliaries"));
}

TEST(XmlGeneratorAnnotationBuild, TextArrowAndScaleInObjectIdOrder)
{
    // Ids are ordered as text, not as numbers: "10" comes before "7" and "9" because '1' sorts
    // before '7', although it is added last here.
    CNOXXmlGenerator generator;
    CAnnotationData text = Annotation("TEXT", "POINT", {{12, 34}}, "hello");
    text.name = "label";
    generator.SetAnnotationRoi("7", text);
    generator.SetAnnotationRoi("9", Annotation("ARROW", "LINE", {{0, 0}, {5, 7}}));
    CAnnotationData scale = Annotation("SCALE", "LINE", {{1, 2}, {3, 4}});
    // Only this annotation sets a text position, and only its outline has that element; the others
    // show that an unset one is left out.
    scale.textPosition = CPointData(8, 9);
    generator.SetAnnotationRoi("10", scale);

    // Two points become x1, y1, x2 and y2, so (1,2) and (3,4) give x1=1 y1=2 x2=3 y2=4. The
    // outline lists attributes by name, which is why x2 stands before y1. An empty name is still
    // written as an attribute, but an empty text gives no element.
    EXPECT_THAT(
        Section(generator),
        ElementsAre(
            "annotation:annotations{"
            "annotation:annotation[name= objectId=10 xsi:type=annotation:ScaleAnnotation]{marker:regionInfo[xsi:type="
            "marker:lineRegion]{marker:shape=Line marker:coordinates[x1=1 x2=3 y1=2 y2=4]} "
            "marker:coordinateSystem=XY annotation:annotationType=Scale annotation:textPosition[x=8 y=9]} "
            "annotation:annotation[name=label objectId=7 xsi:type=annotation:TextAnnotation]{marker:regionInfo[xsi:"
            "type=marker:pointRegion]{marker:shape=Point marker:coordinates[x=12 y=34]} marker:coordinateSystem=XY "
            "annotation:annotationType=Text annotation:text=hello} "
            "annotation:annotation[name= objectId=9 xsi:type=annotation:ArrowAnnotation]{marker:regionInfo[xsi:type="
            "marker:lineRegion]{marker:shape=Line marker:coordinates[x1=0 x2=5 y1=0 y2=7]} "
            "marker:coordinateSystem=XY annotation:annotationType=Arrow}}",
            "annotation:auxiliaries"));
}

TEST(XmlGeneratorAnnotationBuild, ColourBarsOnlyAmongTheAuxiliariesInBarUnits)
{
    CNOXXmlGenerator generator;
    CImageInfoData info;
    info.width = 1024;
    info.height = 768;
    // The bar's expected size depends on the main image's size, so it is set before the section is
    // built.
    generator.SetImageInfo(NOX_XML_IMAGE_MAIN, info);
    // Counting both corners, the bar measures 100 by 50 pixels. The expected width equals 100 *
    // 10000 / 1024 = 976.6, rounded to 977, and the height 50 * 10000 / 768 = 651.04, rounded to
    // 651. The position is written as 1, 1 and not as the stored corner.
    generator.SetAnnotationRoi("1", Annotation("COLOR_BAR", "POLYGON", {{900, 700}, {999, 749}}));
    generator.SetAnnotationRoi("2", Annotation("TEXT", "POINT", {{1, 1}}));
    const auto section = Section(generator);
    // Has to be an ASSERT, because the lines below index both elements.
    ASSERT_EQ(section.size(), 2u);
    EXPECT_THAT(section[0], testing::Not(testing::HasSubstr("ColorBar")));
    EXPECT_EQ(section[1],
              "annotation:auxiliaries{annotation:annotation[name= objectId=1 xsi:type=annotation:ColorBarAnnotation]{"
              "marker:regionInfo[xsi:type=marker:rectangleRegion]{marker:shape=Rectangle marker:coordinates[height=651 "
              "width=977 x=1 y=1]} marker:coordinateSystem=XY annotation:annotationType=ColorBar}}");
}

TEST(XmlGeneratorAnnotationBuild, GridsHaveNoPlaceInTheSection)
{
    CNOXXmlGenerator generator;
    // GRID is a type the conversion accepts, so it causes no exception; it is merely left out of
    // both containers.
    generator.SetAnnotationRoi("1", Annotation("GRID", "POLYGON", {{1, 1}}));
    EXPECT_THAT(Section(generator), ElementsAre("annotation:annotations", "annotation:auxiliaries"));
}

TEST(XmlGeneratorAnnotationBuild, InvalidAnnotationsFailTheWholeSection)
{
    // The lower limits are one point for a text, two for an arrow or a scale, and more than none
    // for a colour bar. The default annotation fails earlier, as its empty type cannot be
    // converted.
    const struct {
        const char* what;
        CAnnotationData annotation;
    } cases[] = {
        {"default annotation", CAnnotationData()},
        {"text without a point", Annotation("TEXT", "POINT", {})},
        {"arrow with one point", Annotation("ARROW", "LINE", {{1, 1}})},
        {"scale with one point", Annotation("SCALE", "LINE", {{1, 1}})},
        {"colour bar without points", Annotation("COLOR_BAR", "POLYGON", {})},
    };
    for (const auto& c : cases) {
        CNOXXmlGenerator generator;
        // A valid annotation stands beside the bad one, so the test shows that one bad entry stops
        // the section and is not just skipped. A new generator per case keeps an earlier bad entry
        // from causing the exception.
        generator.SetAnnotationRoi("0", Annotation("TEXT", "POINT", {{1, 1}}));
        generator.SetAnnotationRoi("1", c.annotation);
        EXPECT_THROW(Section(generator), const char*) << c.what;
    }
}

TEST(XmlGeneratorAnnotationModel, CopyGetterOfAnUnknownIdAddsNothing)
{
    CNOXXmlGenerator generator;
    // An unknown id reads as a default annotation with an empty type.
    EXPECT_EQ(generator.GetAnnotationRoi("5").type, "");
    // A looked-up id leaves no default annotation that would fail the section.
    EXPECT_THAT(Section(generator), ElementsAre("annotation:annotations", "annotation:auxiliaries"));
}

TEST(XmlGeneratorOverlayBuild, TopLayerBeforeMiddleLayerWithTheirAttributes)
{
    CNOXXmlGenerator generator;
    // Unlike GetAnnotationRoi, this getter creates the item for a new id and returns a reference
    // into the model, so the assignments below are what the builder later reads. The middle layer
    // is filled first to show that the output order comes from the layer, not from the order of
    // creation.
    COverlayItemData& middle = generator.GetOverlayItemMiddleLayer("1");
    middle.id = "m";
    middle.overlayType = "ANNOTATION";
    middle.size = 12;
    middle.textColorR = 255;
    COverlayItemData& top = generator.GetOverlayItemTopLayer("9");
    top.id = "t";
    top.overlayType = "Custom";
    top.fontName = "Sans";
    // Each entry becomes a style element of its own, in the order given.
    top.fontStyles = {"Bold", "Italic"};
    top.fillBackground = true;
    top.lineColorB = 7;
    top.lineWidth = 2;
    top.lineStyle = "Dash";

    const XmlGeneratorParser parser = EmptyRoot("overlay:contents");
    generator.AddNodeOverlayTopMiddleLayer(parser->getDocument());
    // Numbers and flags are written even at their defaults, such as size=0 and
    // fillBackground=false. Empty strings and lists are not: the middle layer has no facename and
    // no style. The objectId is the key passed to the getter, while the id attribute is the item's
    // own field.
    EXPECT_THAT(
        RootChildren(*parser),
        ElementsAre("overlay:topLayer[id=t]{overlay:objectId=9 overlay:overlayType=Custom overlay:textAttribute{"
                    "overlay:facename=Sans overlay:size=0 overlay:color[blue=0 green=0 red=0] overlay:style=Bold "
                    "overlay:style=Italic overlay:fillBackground=true} overlay:lineAttribute{overlay:color[blue=7 "
                    "green=0 red=0] overlay:width=2 overlay:style=Dash}}",
                    "overlay:middleLayer[id=m]{overlay:objectId=1 overlay:overlayType=Annotation "
                    "overlay:textAttribute{overlay:size=12 overlay:color[blue=0 green=0 red=255] "
                    "overlay:fillBackground=false} overlay:lineAttribute{overlay:color[blue=0 green=0 red=0] "
                    "overlay:width=0}}"));

    // Without items the root stays empty, whereas the annotation section keeps its two containers.
    const XmlGeneratorParser empty = EmptyRoot("overlay:contents");
    CNOXXmlGenerator().AddNodeOverlayTopMiddleLayer(empty->getDocument());
    EXPECT_THAT(RootChildren(*empty), ElementsAre());
}

}  // namespace
