// Writes the seed corpus of ZygRoiBlobFuzzer from the region fixtures:
// every shape class in both encodings, each place, and the damaged blobs
// the reader must refuse or skip.
//   ZygRoiBlobSeeds <folder>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "ZygLoader/fuzz/ZygRoiBlobExercise.h"

using namespace vordal::zygtest;
using vordal::zyg::ZygRoiBlobInput;

namespace {

using Pts = std::vector<std::pair<double, double>>;

// Shared by both encodings, which take the first so many points. No count below may exceed these
// six. The first three do not lie on one line, so a circle through them exists.
const Pts kPoints = {{1, 1}, {4, 2}, {2, 5}, {7, 3}, {9, 8}, {3, 9}};

// One shape class and what each encoding gets for it. The XML seed draws its points from kPoints
// and the tree seed carries its own fields, so the two seeds of a class need not describe the same
// shape.
struct ClassSeed {
    const char* name;
    const char16_t* shapeClass;
    size_t xmlPoints;
    // May be empty: the tree seed then gives the class and the name without any geometry.
    std::vector<ZygField> geometry;
};

// The count goes first, then one field per point, all under the same tag. A count of 2 gives the
// number 2 and the points (1, 1) and (4, 2).
std::vector<ZygField> PolygonFields(int32_t count)
{
    std::vector<ZygField> fields{Int32(20737, count)};
    for (int32_t i = 0; i < count; ++i) {
        fields.push_back(PointField(20738, kPoints[static_cast<size_t>(i)].first, kPoints[static_cast<size_t>(i)].second));
    }
    return fields;
}

std::vector<ClassSeed> Classes()
{
    // The second corner has the smaller y (5 against 20), so the corners do not come in rising
    // order on both axes.
    const std::vector<ZygField> rect{PointField(20993, 10, 20), PointField(20994, 30, 5)};
    // From the first point the other two lie 4 along x and 3 along y, so the sides are at right
    // angles.
    const std::vector<ZygField> rotRect{PointField(21344, 0, 0), PointField(21345, 4, 0), PointField(21346, 0, 3)};
    // The two points are 3 and 4 apart on the axes, a distance of exactly 5.
    const std::vector<ZygField> circle2{PointField(21330, 10, 10), PointField(21329, 13, 14)};
    // All three points are 5 away from (0, 0), so that is the centre of the circle through them.
    const std::vector<ZygField> circle3{PointField(21341, 0, 5), PointField(21342, 5, 0), PointField(21343, 0, -5)};
    const std::vector<ZygField> ellipse{PointField(21347, 0, 0), PointField(21348, 2, 0), PointField(21349, 0, 1)};
    return {
        {"twopoint-rectangle", u"kq.twopoint.rectangle", 2, rect},
        {"rotrectangle", u"kq.rotrectangle", 3, rotRect},
        {"rotellipses", u"kq.rotellipses", 3, ellipse},
        {"circle-twopoint", u"kq.circle.twopoint.meas", 2, circle2},
        {"circle-threepoint", u"kq.circle.threepoint", 3, circle3},
        {"polygon", u"kq.polygon.meas", 3, PolygonFields(3)},
        {"line", u"kq.line.meas", 2, PolygonFields(2)},
        {"dot", u"kq.dot.meas", 1, {PointField(21249, 3, 4)}},
        {"polyline", u"kq.polyline.meas", 4, PolygonFields(4)},
        {"freeline", u"kq.freeline.meas", 1, PolygonFields(1)},
        {"interpoly", u"kq.interpoly.meas", 3, {}},
        {"freepoly", u"kq.freepoly.meas", 5, PolygonFields(5)},
        {"magicwand", u"kq.magicwand.meas", 3, {}},
        {"origin", u"kq.origin", 1, {}},
        {"perpdist", u"kq.perpdist", 3, {}},
        {"circle-threepoint-two", u"kq.circle.threepoint.two", 6, {}},
        {"ignored-angle-ruler", u"kq.angle.ruler.meas", 3, {}},
        {"unknown-class", u"kq.unknown", 2, {}},
    };
}

// An existing file of that name is replaced, so each seed of a run needs its own name.
void Write(const std::filesystem::path& folder, const std::string& name, const std::string& input)
{
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(input.data(), static_cast<std::streamsize>(input.size()));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: ZygRoiBlobSeeds <folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    // Runs parallel to placeNames: both are read with the same index, so a change of order must be
    // made in both.
    const RoiPlace places[] = {RoiPlace::Stack, RoiPlace::Frame, RoiPlace::Channel, RoiPlace::Document};
    const char* placeNames[] = {"stack", "frame", "channel", "document"};

    size_t i = 0;
    for (const ClassSeed& c : Classes()) {
        // The classes take the four places in turn, and both encodings of a class share one. The
        // fifth class, circle-threepoint, has index 4 and is back at the stack. A class inserted
        // in the middle moves the later ones to other places and so changes their file names.
        const RoiPlace place = places[i % 4];
        const std::string where = placeNames[i % 4];
        ++i;
        const Pts points(kPoints.begin(), kPoints.begin() + static_cast<long>(c.xmlPoints));
        const std::u16string object = RoiObject({RoiType(u"3"), RoiName(u"n"), RoiClass(c.shapeClass), RoiPointsOf(points)});
        Write(folder, std::string("xml-") + c.name + "-" + where,
              ZygRoiBlobInput(false, place, RoiXmlPayload(RoiXml({object}))));
        Write(folder, std::string("tree-") + c.name + "-" + where,
              ZygRoiBlobInput(true, place, TagTreePayload({ShapeTree(c.shapeClass, u"n", c.geometry)})));
    }

    // Several objects, one ignored between two taken, classes after points,
    // numbers that are not.
    Write(folder, "xml-three-objects", ZygRoiBlobInput(false, RoiPlace::Stack, RoiXmlPayload(RoiXml({
        RoiObject({RoiClass(u"kq.polygon.meas"), RoiPointsOf({{1, 1}, {2, 3}, {4, 2}})}),
        RoiObject({RoiClass(u"kq.angle.ruler.meas"), RoiPointsOf({{1, 1}})}),
        RoiObject({RoiPoints({{u"abc", u"7"}, {u"1,5", u"-2e3"}}), RoiClass(u"kq.line.meas")})}))));
    Write(folder, "tree-two-objects", ZygRoiBlobInput(true, RoiPlace::Document, TagTreePayload({
        ShapeTree(u"kq.dot.meas", u"a", {PointField(21249, 3, 4)}),
        ShapeTree(u"kq.line.meas", u"b", PolygonFields(2))})));
    // The decision cases: sizes past the blob, unparsable XML, objects that
    // cannot be read, degenerate geometry, short point fields.
    const std::u16string dot = RoiObject({RoiClass(u"kq.dot.meas"), RoiPointsOf({{1, 1}})});
    // 0x7FFFFFF0 is 15 below the largest signed 32-bit value: it stays positive when taken as
    // signed, and adding 16 to it would no longer fit.
    Write(folder, "xml-size-past-blob",
          ZygRoiBlobInput(false, RoiPlace::Stack, RoiXmlPayload(RoiXml({dot}), 0x7FFFFFF0)));
    // Five is odd, so it is no whole number of two-byte characters.
    Write(folder, "xml-size-5", ZygRoiBlobInput(false, RoiPlace::Stack, RoiXmlPayload(RoiXml({dot}), 5)));
    Write(folder, "xml-unparsable", ZygRoiBlobInput(false, RoiPlace::Frame, RoiXmlPayload(u"<qrXML><VersionInfo>")));
    // The points lie on the line y = x, so no circle passes through all three.
    Write(folder, "xml-collinear-circle",
          ZygRoiBlobInput(false, RoiPlace::Stack, RoiXmlPayload(RoiXml({RoiObject(
              {RoiClass(u"kq.circle.threepoint"), RoiPointsOf({{0, 0}, {1, 1}, {2, 2}})})}))));
    Write(folder, "xml-polyline-one-point",
          ZygRoiBlobInput(false, RoiPlace::Stack, RoiXmlPayload(RoiXml({RoiObject(
              {RoiClass(u"kq.polyline.meas"), RoiPointsOf({{0, 0}})})}))));
    Write(folder, "tree-unreadable-object",
          ZygRoiBlobInput(true, RoiPlace::Channel, MeasurementPayload({MeasurementObject(RootOf({}), "<m/>", 1)})));
    Write(folder, "tree-one-value-point",
          ZygRoiBlobInput(true, RoiPlace::Stack, TagTreePayload({ShapeTree(u"kq.dot.meas", u"a", {Doubles(21249, {3})})})));
    // The count says 9 but one point follows, so a reader going by the count would look for eight
    // points that are not there.
    Write(folder, "tree-count-above-points",
          ZygRoiBlobInput(true, RoiPlace::Stack,
                          TagTreePayload({ShapeTree(u"kq.polyline.meas", u"a", {Int32(20737, 9), PointField(20738, 1, 1)})})));
    // Holds the fields of the two-corner rectangle and of the rotated one together, so the reader
    // has to choose between them.
    Write(folder, "tree-mixed-rectangle",
          ZygRoiBlobInput(true, RoiPlace::Stack,
                          TagTreePayload({ShapeTree(u"kq.rotrectangle", u"a",
                                                    {PointField(20993, 1, 1), PointField(20994, 2, 2),
                                                     PointField(21344, 0, 0), PointField(21345, 4, 0),
                                                     PointField(21346, 0, 3)})})));
    // Both sides run along the same diagonal, (1, 1) and (2, 2) from the first point, so the
    // rectangle has no area.
    Write(folder, "tree-parallel-sides",
          ZygRoiBlobInput(true, RoiPlace::Stack,
                          TagTreePayload({ShapeTree(u"kq.rotrectangle", u"a",
                                                    {PointField(21344, 0, 0), PointField(21345, 1, 1),
                                                     PointField(21346, 2, 2)})})));
    return 0;
}
