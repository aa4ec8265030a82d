// Regions of interest of a stack: where its measurement blobs lie, the ROI
// XML of version 4, the object trees of version 3, numbering, the 0.5
// shift, and what a damaged blob costs.
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "ZygRoiTestSupport.h"
#include "tests/support/CommaDecimalLocale.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace {

using namespace vordal::zygtest;
using Pts = std::vector<std::pair<double, double>>;

// Sample for the XML encoding. Tests that put it beside kLine tell the two regions apart by name,
// "poly" and "line", or by shape, POLYGON and LINE.
const std::u16string kPolygon = RoiObject({RoiName(u"poly"), RoiClass(u"kq.polygon.meas"),
                                           RoiPointsOf({{1, 2}, {3, 4}, {5, 6}})});
const std::u16string kLine = RoiObject({RoiName(u"line"), RoiClass(u"kq.line.meas"), RoiPointsOf({{10, 20}, {30, 40}})});

// The tag tree counterpart of an XML dot: a shape tree with a single point field. Name and
// position are free, so that several dots in one container can be told apart.
ZygVolume DotTree(const std::u16string& name, double x, double y)
{
    return ShapeTree(u"kq.dot.meas", name, {PointField(21249, x, y)});
}

// The request is made twice because the first answer may leave something behind: an empty list has
// to come back as an empty list again, not as a failure.
TEST(ZygRois, NoMeasurementBlobGivesNoRegionsEveryTime)
{
    // A slide image blob (id 6) is not a measurement blob.
    StackSet set(StackContainer({Stack(1, {RoiBlob(RoiXmlPayload(RoiXml({kLine})), 4, 6)})}));
    EXPECT_TRUE(set[0].VectorGraphicsImages().empty());
    EXPECT_TRUE(set[0].VectorGraphicsImages().empty());
}

TEST(ZygRois, EmptyResultIsReadAgain)
{
    // Version 5 gives nothing and a log line; the next request reads again.
    StackSet set(StackContainer({Stack(1, {RoiBlob(RoiXmlPayload(RoiXml({kLine})), 5)})}));
    // The capture has to start before the first request, as it counts the log lines of both.
    const vordal::test::LogCapture log;
    EXPECT_TRUE(set[0].VectorGraphicsImages().empty());
    EXPECT_TRUE(set[0].VectorGraphicsImages().empty());
    // One line for each request. Were the empty result kept, the second request would not reach
    // the blob and the count would stay at 1.
    EXPECT_EQ(log.Count(L"Error: measurement blob version 5 is not known!"), 2u);
}

// The payload is the same well-formed line object that other tests read, and only the blob id
// differs. So the empty result comes from the id, and it must come without a failure.
TEST(ZygRois, BlobIdSevenIsPassedOver)
{
    const ReadRoisResult read =
        ReadRois(StackContainer({Stack(1, {RoiBlob(RoiXmlPayload(RoiXml({kLine})), 4, 7)})}));
    EXPECT_FALSE(read.failed);
    EXPECT_TRUE(read.regions.empty());
}

TEST(ZygRois, EveryPlaceAndEveryVersionIsRead)
{
    // Four places times two encodings give eight containers, each with one blob. The region's name
    // shows which encoding was read: "line" comes from the XML object, "dot" from the tag tree.
    for (const RoiPlace place : {RoiPlace::Stack, RoiPlace::Frame, RoiPlace::Channel, RoiPlace::Document}) {
        for (const bool xml : {true, false}) {
            SCOPED_TRACE(testing::Message() << "place " << static_cast<int>(place) << (xml ? " XML" : " tag tree"));
            const ZygField blob = xml ? XmlRoiBlob({kLine}) : TagTreeRoiBlob({DotTree(u"dot", 3, 4)});
            const ReadRoisResult read = ReadRois(ContainerWithBlobAt(place, blob));
            ASSERT_FALSE(read.failed);
            ASSERT_EQ(read.regions.size(), 1u);
            EXPECT_EQ(read.regions[0].name, xml ? L"line" : L"dot");
        }
    }
}

TEST(ZygRois, PlacesAreReadInOrderAndNumberedOn)
{
    // Stack, frame, channel, document: IDs follow that order whatever the
    // order of the volumes in the stack.
    const Bytes container = CollectionContainer(
        {Stack(1, {Nested(2036, RootOf({XmlRoiBlob({RoiObject({RoiName(u"channel"), RoiClass(u"kq.dot.meas"),
                                                                RoiPointsOf({{1, 1}})})})})),
                   Frame(FrameStore::TiffDirectory, 0, {TagTreeRoiBlob({DotTree(u"frame", 2, 2)})}),
                   XmlRoiBlob({RoiObject({RoiName(u"stack"), RoiClass(u"kq.dot.meas"), RoiPointsOf({{0, 0}})})})}),
         TagTreeRoiBlob({DotTree(u"document", 3, 3)})});
    const ReadRoisResult read = ReadRois(container);
    ASSERT_EQ(read.regions.size(), 4u);
    const wchar_t* names[] = {L"stack", L"frame", L"channel", L"document"};
    // The channel volume is written first and the stack's own blob last, so reading in file order
    // would give channel the ID 0. The encodings are mixed as well, which shows that the numbering
    // runs on from an XML blob to a tag tree and back.
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(read.regions[i].id, i);
        EXPECT_EQ(read.regions[i].name, names[i]);
    }
}

// An ID belongs to the list of one stack, not to the region itself. The first stack has the
// polygon and the line as 0 and 1, so the shared dot becomes 2 there; the second stack has nothing
// of its own and lists the same dot as 0.
TEST(ZygRois, DocumentRegionsAreListedByEveryStackAfterItsOwn)
{
    const ZygField shared = XmlRoiBlob({RoiObject({RoiName(u"shared"), RoiClass(u"kq.dot.meas"), RoiPointsOf({{7, 7}})})});
    StackSet set(CollectionContainer({Stack(1, {XmlRoiBlob({kPolygon, kLine})}), Stack(2, {}), shared}));
    const std::vector<RegionValues> first = RegionsOf(set[0]);
    const std::vector<RegionValues> second = RegionsOf(set[1]);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[2].name, L"shared");
    EXPECT_EQ(first[2].id, 2u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].name, L"shared");
    EXPECT_EQ(second[0].id, 0u);
}

TEST(ZygRois, SharedTagTreeBlobIsReadOnceForAllStacks)
{
    // Both stacks come from one StackSet, so the second request meets whatever the first has left
    // of the document blob. It still has to list both dots, although the blob is stored just once.
    StackSet set(CollectionContainer({Stack(1, {}), Stack(2, {}), TagTreeRoiBlob({DotTree(u"a", 1, 1), DotTree(u"b", 2, 2)})}));
    EXPECT_EQ(RegionsOf(set[0]).size(), 2u);
    EXPECT_EQ(RegionsOf(set[1]).size(), 2u);
}

// The angle ruler stands between two taken objects. If it used up a number, the line after it
// would get ID 2 instead of 1.
TEST(ZygRois, IgnoredObjectTakesNoId)
{
    const ReadRoisResult read = ReadRois(OneStack(
        {XmlRoiBlob({kPolygon, RoiObject({RoiClass(u"kq.angle.ruler.meas"), RoiPointsOf({{1, 1}, {2, 2}, {3, 3}})}),
                     kLine})}));
    ASSERT_EQ(read.regions.size(), 2u);
    EXPECT_EQ(read.regions[0].id, 0u);
    EXPECT_EQ(read.regions[0].shape, L"POLYGON");
    EXPECT_EQ(read.regions[1].id, 1u);
    EXPECT_EQ(read.regions[1].shape, L"LINE");
}

TEST(ZygRois, ObjectProperties)
{
    const ReadRoisResult read = ReadRois(OneStack({XmlRoiBlob({
        // No name; the type "5" is taken as "3" is.
        RoiObject({RoiType(u"5"), RoiClass(u"kq.dot.meas"), RoiPointsOf({{1, 1}})}),
        RoiObject({RoiType(u"3"), RoiName(u"third"), RoiClass(u"kq.dot.meas"), RoiPointsOf({{1, 1}})}),
        // The class after the points: the points are laid out all the same.
        RoiObject({RoiPointsOf({{10, 20}, {30, 5}}), RoiClass(u"kq.twopoint.rectangle"),
                   RoiProperty(u"measure:Unknown", u"<x/>")}),
        // An empty name may be named again.
        RoiObject({RoiName(u""), RoiName(u"again"), RoiClass(u"kq.dot.meas"), RoiPointsOf({{1, 1}})}),
    })}));
    ASSERT_FALSE(read.failed);
    ASSERT_EQ(read.regions.size(), 4u);
    EXPECT_EQ(read.regions[0].name, L"");
    EXPECT_EQ(read.regions[0].shapeType, L"POINT");
    EXPECT_EQ(read.regions[1].name, L"third");
    // Two opposite corners become four points, going round from the first: (10, 20) and (30, 5)
    // add (30, 20) and (10, 5). The unknown property in the same object must not fail the read.
    EXPECT_EQ(read.regions[2].points, Reduced({{10, 20}, {30, 20}, {30, 5}, {10, 5}}));
    EXPECT_EQ(read.regions[2].rotation, 0.0);
    EXPECT_EQ(read.regions[3].name, L"again");
}

TEST(ZygRois, NumbersReadAsClassicAtofUnderEveryLocale)
{
    const Bytes container = OneStack({XmlRoiBlob({RoiObject(
        {RoiClass(u"kq.polyline.meas"),
         RoiPoints({{u"10", u"20"}, {u"abc", u"7"}, {u" 1.5e1xyz", u"-2,75"}, {u"", u"0x10"}})})})});
    // Reading stops at the first character that does not fit, and 0.5 is then taken off. "
    // 1.5e1xyz" reads as 15 and gives 14.5, "-2,75" stops at the comma and gives -2.5, "abc" reads
    // as 0 and gives -0.5, and "0x10" is taken as hexadecimal 16 and gives 15.5.
    const Pts expected = {{9.5, 19.5}, {-0.5, 6.5}, {14.5, -2.5}, {-0.5, 15.5}};
    EXPECT_EQ(ReadRois(container).regions.at(0).points, expected);
    {
        // The C++ global locale and the C locale are both switched, because streams follow the
        // first and functions such as strtod the second. With a decimal comma, "-2,75" would read
        // as -2.75 and "1.5e1" would stop at the point and read as 1.
        const vordal::test::ScopedCommaDecimalLocale cppLocale;
        const char* previous = std::setlocale(LC_NUMERIC, nullptr);
        // Copied at once, since a later setlocale call may overwrite the string behind the
        // returned pointer.
        const std::string saved = previous != nullptr ? previous : "C";
        // setlocale returns null when the system does not have this locale and then changes
        // nothing, so leaving the test here needs no restoring.
        ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.utf8"), nullptr);
        const ReadRoisResult read = ReadRois(container);
        // Put back before the check, so that a region list that is too short, where at() throws,
        // does not leave the comma locale to later tests.
        std::setlocale(LC_NUMERIC, saved.c_str());
        EXPECT_EQ(read.regions.at(0).points, expected);
    }
}

TEST(ZygRois, NameAndTextsAreUnicode)
{
    // The last character lies outside the 16-bit range and is stored as two UTF-16 units. The wide
    // string holds it as one unit or two, depending on the platform's wchar_t, so the units have
    // to be converted as a pair.
    const ReadRoisResult read = ReadRois(
        OneStack({XmlRoiBlob({RoiObject({RoiName(u"Zelle \u00e9 \U0001F600"), RoiClass(u"kq.dot.meas"),
                                         RoiPointsOf({{1, 1}})})})}));
    ASSERT_EQ(read.regions.size(), 1u);
    EXPECT_EQ(read.regions[0].name, L"Zelle \u00e9 \U0001F600");
}

// No DTD is loaded and no entity but the predefined ones is expanded: a
// reference to a file and a billion nested expansions stay as written.
TEST(ZygRois, EntitiesAreNotExpanded)
{
    const vordal::test::TempDir dir;
    vordal::test::WriteFile(dir / "secret.txt", "secret");
    const std::string secret = (dir / "secret.txt").string();
    // The first entity points at a file that really exists, so a parser that loads external
    // entities would put its content into the name and the comparison would fail.
    std::u16string dtd = u"<!ENTITY xxe SYSTEM \"file://" + std::u16string(secret.begin(), secret.end()) +
                         u"\"><!ENTITY e0 \"lol\">";
    // Each level refers ten times to the level below. Expanded in full, e9 would stand for 10 to
    // the power of 9 copies of "lol", about three billion characters.
    for (int level = 1; level <= 9; ++level) {
        const std::u16string previous = u"&e" + std::u16string(1, static_cast<char16_t>(u'0' + level - 1)) + u";";
        dtd += u"<!ENTITY e" + std::u16string(1, static_cast<char16_t>(u'0' + level)) + u" \"";
        for (int i = 0; i < 10; ++i) {
            dtd += previous;
        }
        dtd += u"\">";
    }
    // The DOCTYPE has to stand before the root element, so it is put in front of the usual
    // document.
    const std::u16string text =
        u"<?xml version=\"1.0\"?><!DOCTYPE qrXML [" + dtd + u"]>" +
        RoiXml({RoiObject({RoiName(u"&xxe;&e9;&amp;"), RoiClass(u"kq.dot.meas"), RoiPointsOf({{1, 1}})})});
    const ReadRoisResult read = ReadRois(OneStack({RoiBlob(RoiXmlPayload(text))}));
    ASSERT_EQ(read.regions.size(), 1u);
    // Of the three references only the predefined one is replaced, by its ampersand.
    EXPECT_EQ(read.regions[0].name, L"&xxe;&e9;&");
}

TEST(ZygRois, VersionThreeBlobGivesOneRegionPerObject)
{
    const ReadRoisResult read = ReadRois(OneStack({TagTreeRoiBlob(
        {DotTree(u"first", 10, 20),
         ShapeTree(u"kq.line.meas", u"second", {Int32(20737, 2), PointField(20738, 1, 2), PointField(20738, 3, 4)})})}));
    ASSERT_FALSE(read.failed);
    ASSERT_EQ(read.regions.size(), 2u);
    EXPECT_EQ(read.regions[0].name, L"first");
    // The 0.5 shift holds for the tag trees too: the dot at (10, 20) is listed at (9.5, 19.5).
    EXPECT_EQ(read.regions[0].points, Pts({{9.5, 19.5}}));
    EXPECT_EQ(read.regions[1].id, 1u);
    EXPECT_EQ(read.regions[1].points, Reduced({{1, 2}, {3, 4}}));
}

TEST(ZygRois, UnreadableBlobIsSkippedAndTheOthersKept)
{
    // The elements are never closed, so the fault lies in the XML syntax. A document that parses
    // but has the wrong elements fails the whole read instead, as ViolationsFailTheRead shows.
    const Bytes badXml = RoiXmlPayload(u"<qrXML><VersionInfo>");
    const Bytes badObjects = MeasurementPayload({MeasurementObject(RootOf({}), "<m/>", 1)});
    struct Case {
        const char* name;
        ZygField blob;
        std::wstring logged;
    };
    const Case cases[] = {
        {"version 5", RoiBlob(RoiXmlPayload(RoiXml({kLine})), 5), L"Error: measurement blob version 5 is not known!"},
        {"XML that does not parse", RoiBlob(badXml), L""},
        {"version 3 whose objects cannot be read", RoiBlob(badObjects, 3), L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const vordal::test::LogCapture log;
        // The bad blob stands between two good ones, so the test sees both that the polygon read
        // before it is kept and that reading goes on to the line after it.
        const ReadRoisResult read = ReadRois(OneStack({XmlRoiBlob({kPolygon}), c.blob, XmlRoiBlob({kLine})}));
        ASSERT_FALSE(read.failed);
        ASSERT_EQ(read.regions.size(), 2u);
        EXPECT_EQ(read.regions[0].name, L"poly");
        EXPECT_EQ(read.regions[1].name, L"line");
        // The skipped blob uses up no number: the line follows the polygon directly.
        EXPECT_EQ(read.regions[1].id, 1u);
        bool skipped = false;
        for (const vordal::test::LogRecord& record : log.Records()) {
            // Searched for as part of a message, so whatever else the warning says about the blob
            // may change freely.
            skipped = skipped || record.message.find(L"Warning: skipping measurement blob") != std::wstring::npos;
        }
        EXPECT_TRUE(skipped);
        if (!c.logged.empty()) {
            EXPECT_TRUE(log.Contains(c.logged));
        }
    }
}

// Each of these ends the read through an internal assertion, with none of
// the regions read before it kept.
TEST(ZygRois, ViolationsFailTheRead)
{
    const std::u16string dot = RoiObject({RoiClass(u"kq.dot.meas"), RoiPointsOf({{1, 1}})});
    auto xml = [&](const std::u16string& text) { return RoiBlob(RoiXmlPayload(text)); };
    // Supplies the outer elements up to Holder in their valid form, so that a case reaches the
    // check on what Holder contains.
    auto holder = [&](const std::u16string& inner) {
        return u"<qrXML><VersionInfo/><Holder>" + inner + u"</Holder></qrXML>";
    };
    // Goes one step deeper than holder and supplies the object list too, for a case whose fault
    // lies in the object element itself.
    auto listed = [&](const std::u16string& objects) {
        return holder(u"<PropertySet>" + RoiProperty(u"measure:ObjectList", objects) + u"</PropertySet>");
    };
    const std::u16string text = RoiXml({dot});
    // Counts two bytes for each UTF-16 unit and two more. A text of 100 units gives 202, and the
    // case "size past the blob" then claims 204.
    const uint32_t textSize = static_cast<uint32_t>(text.size() * 2 + 2);
    struct Case {
        const char* name;
        ZygField blob;
    };
    // The cases follow the order of nesting: first the payload's type, size and byte-order mark,
    // then the XML elements from the root down to a point's coordinates, then the tag tree from
    // the shape volume inwards. Each case keeps the outer levels valid, since an earlier violation
    // would end the read before the intended check. In the trees, volume 0x40000001 holds the
    // class as field 1 and the shape object as volume 0, whose volume 4096 holds the properties
    // with the name. A new case should break one thing only.
    const Case cases[] = {
        {"payload type 3", RoiBlob(RoiXmlPayload(text, {}, 3))},
        {"xmlSizeInBytes 5", RoiBlob(RoiXmlPayload(text, 5))},
        {"xmlSizeInBytes 0", RoiBlob(RoiXmlPayload(text, 0))},
        {"no byte-order mark", RoiBlob(RoiXmlPayload(text, {}, 4, 0xFFFE))},
        {"size past the blob", RoiBlob(RoiXmlPayload(text, textSize + 2))},
        {"size past the file", RoiBlob(RoiXmlPayload(text, 0xFFFFFFF0), 4, 4, 0xFFFFFFFF)},
        {"root not qrXML", xml(u"<root><VersionInfo/></root>")},
        {"first child not VersionInfo", xml(u"<qrXML><Holder/></qrXML>")},
        {"no Holder after VersionInfo", xml(u"<qrXML><VersionInfo/><Other/></qrXML>")},
        {"no PropertySet in Holder", xml(holder(u"<Set/>"))},
        {"no object list", xml(holder(u"<PropertySet>" + RoiProperty(u"measure:Other", u"") + u"</PropertySet>"))},
        {"object list not a Property",
         xml(holder(u"<PropertySet><List Key=\"measure:ObjectList\">" + dot + u"</List></PropertySet>"))},
        {"object with two children", xml(listed(u"<Object><PropertySet/><PropertySet/></Object>"))},
        {"second name", xml(RoiXml({RoiObject({RoiName(u"a"), RoiName(u"b")})}))},
        {"second class after a taken one",
         xml(RoiXml({RoiObject({RoiClass(u"kq.dot.meas"), RoiClass(u"kq.dot.meas"), RoiPointsOf({{1, 1}})})}))},
        {"second points", xml(RoiXml({RoiObject({RoiClass(u"kq.dot.meas"), RoiPointsOf({{1, 1}}), RoiPointsOf({{1, 1}})})}))},
        {"second object type", xml(RoiXml({RoiObject({RoiType(u"3"), RoiType(u"3"), RoiClass(u"kq.dot.meas"),
                                                      RoiPointsOf({{1, 1}})})}))},
        {"point not a Component", xml(RoiXml({RoiObject({RoiClass(u"kq.dot.meas"),
                                                        RoiProperty(u"measure:ShapePoints", u"<Point/>")})}))},
        {"Component without CdVec2",
         xml(RoiXml({RoiObject({RoiClass(u"kq.dot.meas"),
                                RoiProperty(u"measure:ShapePoints", u"<Component><Vec/></Component>")})}))},
        {"CdVec2 without x", xml(RoiXml({RoiObject({RoiClass(u"kq.dot.meas"),
                                                   RoiProperty(u"measure:ShapePoints",
                                                               u"<Component><CdVec2><float>1</float></CdVec2></Component>")})}))},
        {"CdVec2 without y", xml(RoiXml({RoiObject({RoiClass(u"kq.dot.meas"),
                                                   RoiProperty(u"measure:ShapePoints",
                                                               u"<Component><CdVec2><double>1</double></CdVec2></Component>")})}))},
        {"tree without shape volume", TagTreeRoiBlob({RootOf({Int32(5, 1)})})},
        {"tree without class", TagTreeRoiBlob({RootOf({Nested(0x40000001, RootOf({Nested(0, RootOf({}))}))})})},
        {"class without its NUL",
         TagTreeRoiBlob({RootOf({Nested(0x40000001, RootOf({Uint32s(1, {65, 66}), Nested(0, RootOf({}))}))})})},
        {"tree without shape object", TagTreeRoiBlob({RootOf({Nested(0x40000001, RootOf({Text(1, u"kq.dot.meas")}))})})},
        {"tree without shape property",
         TagTreeRoiBlob({RootOf({Nested(0x40000001,
                                        RootOf({Text(1, u"kq.dot.meas"), Nested(0, RootOf({PointField(21249, 1, 1)}))}))})})},
        {"tree without name",
         TagTreeRoiBlob({RootOf({Nested(0x40000001, RootOf({Text(1, u"kq.dot.meas"),
                                                            Nested(0, RootOf({PointField(21249, 1, 1),
                                                                              Nested(4096, RootOf({}))}))}))})})},
        {"tag-2024 volume", Nested(2024, RootOf({}))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A valid blob before the broken one: its regions go too. Bytes
        // follow the broken blob, so a size past it would read them.
        const ReadRoisResult read =
            ReadRois(OneStack({XmlRoiBlob({kPolygon}), c.blob, Text(3000, std::u16string(64, u'x'))}));
        // A violation has to be told apart from a blob that is merely skipped: there the read
        // succeeds and the polygon stays, here it fails and the polygon is lost as well.
        EXPECT_TRUE(read.failed);
        EXPECT_TRUE(read.regions.empty());
        EXPECT_EQ(read.keptAfterwards, 0u);
    }
}

}  // namespace
