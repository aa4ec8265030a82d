// Colour bars between image pixels and colour-bar units.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "NOXAccessor/tests/XmlGeneratorOutline.h"

namespace {

// Checks the conversion of colour bar rectangles between image pixels and bar units, first on bare
// numbers and then inside annotation texts. In bar units x and y are 0 or 1 and choose the near or
// far edge, while width and height count ten-thousandths of the image size. The text conversions
// rewrite the coordinates in place and return whether they did so.
struct Rect {
    int32_t x, y, width, height;
    bool operator==(const Rect& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
};

// Standing in the same namespace as Rect, this is found by gtest, so a failed comparison prints
// the four numbers and not raw bytes.
std::ostream& operator<<(std::ostream& out, const Rect& r)
{
    return out << "(" << r.x << "," << r.y << "," << r.width << "," << r.height << ")";
}

Rect ToScreen(int32_t w, int32_t h, Rect r)
{
    // The converter overwrites its four arguments. Since r is a copy, the input in the case table
    // stays intact for the failure message.
    CNOXXmlGenerator::ConvertAnnotationColorBarCoordinatesToScreen(w, h, r.x, r.y, r.width, r.height);
    return r;
}

Rect ToBar(int32_t w, int32_t h, Rect r)
{
    CNOXXmlGenerator::ConvertAnnotationColorBarCoordinatesToBar(w, h, r.x, r.y, r.width, r.height);
    return r;
}

TEST(XmlGeneratorColorBar, RectangleConversionsBothWays)
{
    constexpr int32_t kMax = INT32_MAX;
    // To screen, 500 of 10000 at width 1000 gives 50, and the far edge gives x = 1000 - 50 = 950.
    // The pair 2, 0 is none of the four corners and ends at the far one, as does a negative
    // position on the way back. Rounding makes round trips inexact: 333 at 512 gives 17, and 17
    // gives 332.
    const struct {
        bool toBar;
        int32_t w, h;
        Rect in, out;
    } cases[] = {
        {false, 1000, 800, {1, 1, 500, 1000}, {950, 720, 50, 80}},
        {false, 1000, 800, {0, 1, 500, 1000}, {0, 720, 50, 80}},
        {false, 1000, 800, {1, 0, 500, 1000}, {950, 0, 50, 80}},
        {false, 1000, 800, {0, 0, 500, 1000}, {0, 0, 50, 80}},
        {false, 1000, 800, {2, 0, 500, 1000}, {950, 720, 50, 80}},
        {true, 1000, 800, {950, 720, 50, 80}, {1, 1, 500, 1000}},
        {true, 1000, 800, {0, 0, 50, 80}, {0, 0, 500, 1000}},
        {true, 1000, 800, {0, 5, 50, 80}, {0, 1, 500, 1000}},
        {true, 1000, 800, {3, 0, 50, 80}, {1, 0, 500, 1000}},
        {true, 1000, 800, {-5, 0, 50, 80}, {1, 1, 500, 1000}},
        {true, 1024, 768, {900, 700, 100, 50}, {1, 1, 977, 651}},
        {false, 1024, 768, {1, 1, 977, 651}, {924, 718, 100, 50}},
        {false, 512, 512, {0, 0, 333, 333}, {0, 0, 17, 17}},
        {true, 512, 512, {0, 0, 17, 17}, {0, 0, 332, 332}},
        // No reference size: nothing to convert into.
        {true, 0, 800, {950, 720, 50, 80}, {950, 720, 50, 80}},
        {true, 1000, -1, {950, 720, 50, 80}, {950, 720, 50, 80}},
        // Results clamp to 32 bits.
        {true, 1, 1, {1, 1, kMax, kMax}, {1, 1, kMax, kMax}},
        {false, kMax, kMax, {1, 1, kMax, -kMax}, {kMax - kMax, kMax, kMax, INT32_MIN}},
    };
    for (const auto& c : cases) {
        const Rect got = c.toBar ? ToBar(c.w, c.h, c.in) : ToScreen(c.w, c.h, c.in);
        EXPECT_EQ(got, c.out) << (c.toBar ? "to bar " : "to screen ") << c.w << "x" << c.h << " " << c.in;
    }
}

std::string Section(const std::string& type, const std::string& coordinates)
{
    // Both parts are inserted as raw markup, so callers can pass whole attributes or nested
    // elements. The line breaks and the declaration make a rewritten text easy to tell from an
    // untouched one.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\r\n"
           "<annotation:annotationStore><annotation:auxiliaries>\r\n"
           "  <annotation:annotation objectId=\"1\"><marker:regionInfo><marker:coordinates " +
           coordinates +
           "/></marker:regionInfo>"
           "<annotation:annotationType>" +
           type + "</annotation:annotationType></annotation:annotation>\r\n"
                  "</annotation:auxiliaries></annotation:annotationStore>";
}

std::string CoordinatesOf(const std::string& xml)
{
    const XmlGeneratorParser parser = CNOXXmlGenerator::GenerateXmlParser(xml);
    return xmlgen_test::Outline(
        vordal::xmlgen::ElementsByName(parser->getDocument(), "marker:coordinates").front());
}

TEST(XmlGeneratorColorBar, SectionTextsAreConvertedOnlyWhenTheyHoldAColourBar)
{
    const CNOXXmlGenerator generator;
    std::string xml = Section("ColorBar", R"(x="1" y="1" width="500" height="1000")");
    EXPECT_TRUE(generator.ConvertAnnotationToScreen(1000, 800, xml));
    EXPECT_EQ(CoordinatesOf(xml), "marker:coordinates[height=80 width=50 x=950 y=720]");
    EXPECT_NE(xml.find("encoding=\"UTF-8\""), std::string::npos);
    // These sizes divide evenly, so converting back restores the starting values exactly.
    EXPECT_TRUE(generator.ConvertAnnotationToBar(1000, 800, xml));
    EXPECT_EQ(CoordinatesOf(xml), "marker:coordinates[height=1000 width=500 x=1 y=1]");

    // A missing attribute converts as 0 and stays missing.
    xml = Section("ColorBar", R"(x="0" y="0" height="1000")");
    EXPECT_TRUE(generator.ConvertAnnotationToScreen(1000, 800, xml));
    EXPECT_EQ(CoordinatesOf(xml), "marker:coordinates[height=80 x=0 y=0]");

    // The type must match exactly: case, surrounding blanks, nested elements and a leading comment
    // each prevent a conversion.
    for (const std::string type : {"Text", " ColorBar ", "colorbar", "<b>ColorBar</b>", "<!--c-->ColorBar", ""}) {
        const std::string original = Section(type, R"(x="1" y="1" width="500" height="1000")");
        std::string text = original;
        EXPECT_FALSE(generator.ConvertAnnotationToScreen(1000, 800, text)) << type;
        // The text must stay identical byte for byte, so it may not even be serialised again.
        EXPECT_EQ(text, original) << type;
    }
}

TEST(XmlGeneratorColorBar, ANotWellFormedTextIsAParseError)
{
    std::string xml = "<annotation:annotationStore>";
    EXPECT_ANY_THROW(CNOXXmlGenerator().ConvertAnnotationToBar(10, 10, xml));
    // The parse fails before anything is written back, so the caller's string survives the
    // exception.
    EXPECT_EQ(xml, "<annotation:annotationStore>");
}

}  // namespace
