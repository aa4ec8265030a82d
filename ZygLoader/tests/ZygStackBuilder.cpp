/*
 * Builds image-stack metadata from the inside out: small functions make typed fields, others wrap
 * lists of fields into nested volumes, and the container functions turn the outermost volume into
 * bytes. Fields are written in the order of the vectors, so a function that puts a field first
 * does so on purpose. Stack and layer numbers travel in a field's second tag, not in its content,
 * and the display flow reads the stack IDs back from there. Values are not checked, so tests can
 * also build malformed metadata.
 */
#include "ZygStackBuilder.h"

namespace vordal::zygtest {

namespace {

constexpr uint32_t kInt32Type = 5;
constexpr uint32_t kInt64Type = 7;
constexpr uint32_t kDoubleType = 10;
constexpr uint32_t kUnicodeTextType = 8192;
constexpr uint32_t kIntArrayType = 8195;
// This and kUnitTag are field tags; the other constants here are type codes.
constexpr uint32_t kValueTag = 0x10000002;
constexpr uint32_t kUnitTag = 0x10000000;
// Has the same number as kDoubleType, but is passed to Extended rather than Simple, so the two are
// not interchangeable.
constexpr uint32_t kTiffReferenceType = 10;
constexpr uint32_t kBoolType = 12;
constexpr uint32_t kDoubleArrayType = 268;

}  // namespace

ZygField Text(uint32_t tag, const std::u16string& text) { return Simple(tag, kUnicodeTextType, Utf16(text)); }
// The cast keeps the bit pattern: -1 is written as 0xFFFFFFFF.
ZygField Int32(uint32_t tag, int32_t value) { return Simple(tag, kInt32Type, U32(static_cast<uint32_t>(value))); }
ZygField Int64(uint32_t tag, int64_t value) { return Simple(tag, kInt64Type, U64(static_cast<uint64_t>(value))); }
ZygField Double(uint32_t tag, double value) { return Simple(tag, kDoubleType, F64(value)); }

// Packs all values into one field, four bytes each; an empty vector gives a field without content.
ZygField Uint32s(uint32_t tag, const std::vector<uint32_t>& values)
{
    Bytes bytes;
    for (const uint32_t v : values) {
        bytes += U32(v);
    }
    return Simple(tag, kIntArrayType, bytes);
}

// A part that is not given is left out altogether rather than written empty. With neither part the
// result is an empty volume.
ZygField ValueUnit(uint32_t tag, std::optional<double> value, std::optional<std::u16string> unit)
{
    std::vector<ZygField> fields;
    if (value) {
        fields.push_back(Double(kValueTag, *value));
    }
    if (unit) {
        fields.push_back(Text(kUnitTag, *unit));
    }
    return Nested(tag, RootOf(std::move(fields)));
}

// Without a meaning, field 2023 is missing, which differs from a stored meaning of 0.
ZygField DimChannel(std::optional<int32_t> meaning, std::optional<std::u16string> name, std::vector<ZygField> extra)
{
    std::vector<ZygField> fields;
    if (meaning) {
        fields.push_back(Int32(2023, *meaning));
    }
    if (name) {
        fields.push_back(Text(2021, *name));
    }
    for (ZygField& field : extra) {
        fields.push_back(std::move(field));
    }
    return Nested(2008, RootOf(std::move(fields)));
}

ZygField Dimension(std::vector<ZygField> channels) { return Nested(2007, RootOf(std::move(channels))); }

ZygField DimOfMeaning(int32_t meaning) { return Dimension({DimChannel(meaning, u"c")}); }

ZygField PointsPerDim(const std::vector<uint32_t>& counts) { return Uint32s(2003, counts); }

// Just one of tiffIfd and tileFields is used, depending on store; the other is ignored.
ZygField Frame(FrameStore store, uint32_t tiffIfd, std::vector<ZygField> children, std::vector<ZygField> tileFields)
{
    // The directory index goes into the second tag of the reference field.
    const ZygField where = store == FrameStore::TileFile
                               ? Nested(2018, RootOf(std::move(tileFields)))
                               : WithSecondTag(Extended(2016, kTiffReferenceType), tiffIfd);
    // Goes in front, so the caller's children follow the storage field.
    children.insert(children.begin(), where);
    return Nested(2002, RootOf(std::move(children)));
}

ZygField FrameProps(std::vector<ZygField> coords) { return Nested(2006, RootOf(std::move(coords))); }
ZygField ZCoord(double value, std::u16string unit) { return ValueUnit(2014, value, std::move(unit)); }
ZygField TCoord(double value, std::u16string unit) { return ValueUnit(2017, value, std::move(unit)); }
ZygField LCoord(double value, std::u16string unit) { return ValueUnit(2041, value, std::move(unit)); }
ZygField Boundary(const std::vector<int32_t>& xywh) { return Int32s(2053, xywh); }
ZygField PixelFrameProps(std::vector<ZygField> fields) { return Nested(2037, RootOf(std::move(fields))); }

ZygField Props(std::vector<ZygField> fields) { return Nested(2005, RootOf(std::move(fields))); }

// The ID is kept as the second tag, where FlowShowing looks for it.
ZygField Stack(uint32_t stackId, std::vector<ZygField> children)
{
    return WithSecondTag(Nested(2001, RootOf(std::move(children))), stackId);
}

Bytes StackContainer(std::vector<ZygField> stacks)
{
    return ContainerBytes(RootOf({Nested(2000, RootOf(std::move(stacks)))}));
}

// For a/b.c and ID 3 this is a/_b_/stack3. A folder that already exists is no error, so the
// function can be called again for the same stack.
std::filesystem::path MakeStackFolder(const std::filesystem::path& container, uint32_t stackId)
{
    const std::filesystem::path folder = container.parent_path() / ("_" + container.stem().string() + "_") /
                                         ("stack" + std::to_string(stackId));
    std::filesystem::create_directories(folder);
    return folder;
}


// Stored as a single byte, 1 or 0.
ZygField Bool(uint32_t tag, bool value) { return Simple(tag, kBoolType, Bytes(1, value ? '\x01' : '\x00')); }

ZygField Doubles(uint32_t tag, const std::vector<double>& values)
{
    Bytes bytes;
    for (const double v : values) {
        bytes += F64(v);
    }
    return Simple(tag, kDoubleArrayType, bytes);
}

// Each value is converted modulo 2^32, so -1 becomes 0xFFFFFFFF, the same bytes that Int32 writes.
ZygField Int32s(uint32_t tag, const std::vector<int32_t>& values)
{
    return Uint32s(tag, std::vector<uint32_t>(values.begin(), values.end()));
}

// Tag 2017 directly inside a frame is the vector-graphics field; TCoord uses the same number
// inside the frame properties. The parent decides what a tag means.
ZygField VectorFrame(bool withTileFile)
{
    std::vector<ZygField> fields = {Nested(2017, RootOf({}))};
    if (withTileFile) {
        fields.push_back(Nested(2018, RootOf({})));
    }
    return Nested(2002, RootOf(std::move(fields)));
}

ZygField DispChannel(std::vector<ZygField> fields) { return Nested(2013, RootOf(std::move(fields))); }

ZygField DispLayer(uint32_t stackIdx, std::vector<ZygField> channels)
{
    return WithSecondTag(Nested(2012, RootOf(std::move(channels))), stackIdx);
}

ZygField Flow(std::vector<ZygField> layers) { return Nested(2011, RootOf(std::move(layers))); }

// The layer carries two numbers: stackIdx as its second tag, and the stack's ID in field 10005,
// placed before the channel's other fields.
ZygField ShowLayer(uint32_t stackIdx, int32_t stackId, std::vector<ZygField> fields)
{
    fields.insert(fields.begin(), Int32(10005, stackId));
    return DispLayer(stackIdx, {DispChannel(std::move(fields))});
}

Bytes CollectionContainer(std::vector<ZygField> children)
{
    return ContainerBytes(RootOf({Nested(2000, RootOf(std::move(children)))}));
}

// Layer i shows stack i, so stacks with IDs 7 and 3 give index 0 with ID 7 and index 1 with ID 3.
// A field without a second tag counts as ID 0.
ZygField FlowShowing(const std::vector<ZygField>& stacks)
{
    std::vector<ZygField> layers;
    for (size_t i = 0; i < stacks.size(); ++i) {
        layers.push_back(ShowLayer(static_cast<uint32_t>(i), static_cast<int32_t>(stacks[i].secondTag.value_or(0))));
    }
    return Flow(std::move(layers));
}

Bytes ShownStackContainer(std::vector<ZygField> stacks)
{
    // The flow is complete before it is appended, so it lists just the stacks and not itself. This
    // must precede the move below, which empties the vector.
    stacks.push_back(FlowShowing(stacks));
    return CollectionContainer(std::move(stacks));
}

}  // namespace vordal::zygtest
