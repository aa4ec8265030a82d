/*
 * Builds region test data from the inside out: small text helpers wrap names, classes and points
 * into XML properties, objects and a document, which becomes bytes with a header and then a blob
 * field. A second path packs shape tag trees into a payload and ends in the same blob function.
 * The finished blob can be placed at one of several spots in a container. Sizes, versions and
 * texts are passed on unchecked, so a test can build malformed input as easily as good input.
 */
#include "ZygRoiFixtures.h"

#include <locale>
#include <sstream>

namespace vordal::zygtest {

namespace {

std::u16string Ascii(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// Neither part is escaped: inner is markup already, and a name holding < or & would reach the
// document as markup too.
std::u16string Element(const std::u16string& name, const std::u16string& inner)
{
    return u"<" + name + u">" + inner + u"</" + name + u">";
}

// Seventeen significant digits bring a double back exactly when parsed, and the classic locale
// keeps the decimal mark a point without digit grouping. So 1.5 stays 1.5, while 0.1 becomes
// 0.10000000000000001.
std::u16string ClassicNumber(double value)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.precision(17);
    out << value;
    return Ascii(out.str());
}

}  // namespace

std::u16string RoiProperty(const std::u16string& key, const std::u16string& inner)
{
    return u"<Property Key=\"" + key + u"\">" + inner + u"</Property>";
}

std::u16string RoiName(const std::u16string& name) { return RoiProperty(u"measure:ObjectName", Element(u"string", name)); }
std::u16string RoiClass(const std::u16string& shapeClass)
{
    return RoiProperty(u"measure:ShapeClass", Element(u"string", shapeClass));
}
std::u16string RoiType(const std::u16string& type) { return RoiProperty(u"measure:ObjectType", Element(u"int", type)); }

std::u16string RoiPoints(const std::vector<std::pair<std::u16string, std::u16string>>& points)
{
    std::u16string inner;
    for (const auto& [x, y] : points) {
        inner += Element(u"Component", Element(u"CdVec2", Element(u"double", x) + Element(u"double", y)));
    }
    return RoiProperty(u"measure:ShapePoints", inner);
}

std::u16string RoiPointsOf(const std::vector<std::pair<double, double>>& points)
{
    std::vector<std::pair<std::u16string, std::u16string>> texts;
    for (const auto& [x, y] : points) {
        texts.emplace_back(ClassicNumber(x), ClassicNumber(y));
    }
    return RoiPoints(texts);
}

std::u16string RoiObject(const std::vector<std::u16string>& properties)
{
    std::u16string inner;
    for (const std::u16string& property : properties) {
        inner += property;
    }
    return Element(u"Object", Element(u"PropertySet", inner));
}

std::u16string RoiXml(const std::vector<std::u16string>& objects)
{
    std::u16string list;
    for (const std::u16string& object : objects) {
        list += object;
    }
    return Element(u"qrXML", u"<VersionInfo>1</VersionInfo>" +
                                  Element(u"Holder", Element(u"PropertySet", RoiProperty(u"measure:Other", u"") +
                                                                                 RoiProperty(u"measure:ObjectList", list))));
}

Bytes RoiXmlPayload(const std::u16string& xml, std::optional<uint32_t> xmlSize, uint32_t type, uint16_t byteOrderMark)
{
    const Bytes text = Utf16(xml);
    // The default size counts the mark's two bytes with the text: ten characters make 20 bytes and
    // a size of 22. A given xmlSize is written as it is, so it can disagree with the text.
    return U32(type) + U32(xmlSize.value_or(static_cast<uint32_t>(text.size() + 2))) + U16(byteOrderMark) + text;
}

ZygField RoiBlob(const Bytes& payload, uint32_t version, uint32_t id, std::optional<uint32_t> sizeOfBlob)
{
    return Simple(2024, 0, BlobValue(id, version, payload, sizeOfBlob));
}

ZygField XmlRoiBlob(const std::vector<std::u16string>& objects) { return RoiBlob(RoiXmlPayload(RoiXml(objects))); }

ZygVolume ShapeTree(const std::u16string& shapeClass, const std::u16string& name, std::vector<ZygField> geometry)
{
    // The name joins the geometry as its last child, so the geometry fields keep the order the
    // caller gave.
    geometry.push_back(Nested(4096, RootOf({Text(512, name)})));
    return RootOf({Nested(0x40000001, RootOf({Text(1, shapeClass), Nested(0, RootOf(std::move(geometry)))}))});
}

ZygField PointField(uint32_t tag, double x, double y) { return Doubles(tag, {x, y}); }

Bytes TagTreePayload(const std::vector<ZygVolume>& trees)
{
    std::vector<Bytes> objects;
    for (const ZygVolume& tree : trees) {
        objects.push_back(MeasurementObject(tree));
    }
    return MeasurementPayload(objects);
}

ZygField TagTreeRoiBlob(const std::vector<ZygVolume>& trees)
{
    return RoiBlob(TagTreePayload(trees), kRoiTagTreeVersion);
}

Bytes ContainerWithBlobAt(RoiPlace place, const ZygField& blob)
{
    switch (place) {
    case RoiPlace::Stack:
        return StackContainer({Stack(1, {blob})});
    case RoiPlace::Frame:
        return StackContainer({Stack(1, {Frame(FrameStore::TiffDirectory, 0, {blob})})});
    case RoiPlace::Channel:
        return StackContainer({Stack(1, {Nested(2036, RootOf({blob}))})});
    case RoiPlace::Document:
        // A document's blob is no child of the stack but its neighbour, so this case leaves the
        // switch for the other container builder.
        break;
    }
    return CollectionContainer({Stack(1, {}), blob});
}

}  // namespace vordal::zygtest
