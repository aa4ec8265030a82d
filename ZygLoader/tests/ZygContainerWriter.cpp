/*
 * Builds containers from the inside out by joining strings: a field becomes a header and a body, a
 * volume joins its fields and then fills in their offsets, and the container puts the TIFF header
 * in front. FieldBytes and VolumeBytes call each other, so a tree's depth is also the depth of
 * recursion; DeeplyNestedContainer lays out the same structure in a loop. Numbers are copied in
 * the host's byte order, so the output is little-endian only on a little-endian host.
 */
#include "ZygContainerWriter.h"

#include <tiffio.h>

#include <cstring>
#include <stdexcept>

namespace vordal::zygtest {
namespace {

constexpr uint32_t kInlineFlag = 0x40000000;
constexpr uint32_t kExtendedFlag = 0x10000000;
constexpr uint32_t kSecondTagFlag = 0x08000000;
// The words VolumeBytes writes: 2 + 2 + 4 + 8 + 4 + 4. Fields start here even when a test sets
// another headerSize, which changes the stored word alone.
constexpr size_t kVolumeHeaderSize = 24;
constexpr size_t kSlotSize = 4;
// Where the next offset lies in a field header.
constexpr size_t kNextOffsetInHeader = 8;

template <typename T>
Bytes Raw(T v)
{
    Bytes out(sizeof(T), '\0');
    std::memcpy(out.data(), &v, sizeof(T));
    return out;
}

// Replaces four bytes with four, so the places already recorded for later fields stay valid.
void Patch32(Bytes& bytes, size_t at, uint32_t v) { bytes.replace(at, sizeof(v), U32(v)); }

Bytes FieldBytes(const ZygField& field)
{
    // Type and flags share one word: type 5 with a second tag becomes 0x08000005. extraFlags can
    // add bits but not clear them.
    uint32_t word = field.fieldType | field.extraFlags;
    if (field.kind == ZygField::Kind::Inline) {
        word |= kInlineFlag;
    }
    if (field.kind == ZygField::Kind::Volume || field.kind == ZygField::Kind::Extended) {
        word |= kExtendedFlag;
    }
    if (field.secondTag) {
        word |= kSecondTagFlag;
    }
    // The zero stands in for the next offset, which is known only when all siblings are placed;
    // VolumeBytes patches it.
    Bytes out = U32(word) + U32(field.tag) + U32(0);
    if (field.kind == ZygField::Kind::Inline) {
        Bytes slot = field.value;
        // Also cuts a longer value to four bytes. The slot takes the place of the size word, so
        // dataSize has no effect on an inline field.
        slot.resize(kSlotSize, '\0');
        out += slot;
        if (field.secondTag) {
            out += U32(*field.secondTag);
        }
        return out;
    }
    // Kind::Volume needs its volume pointer set, as Nested does. An extended field made by
    // Extended has an empty value and so stores size 0.
    const Bytes body = field.kind == ZygField::Kind::Volume ? VolumeBytes(*field.volume) : field.value;
    out += U32(field.dataSize.value_or(static_cast<uint32_t>(body.size())));
    // Lies between the size word and the body and is not counted in the data size.
    if (field.secondTag) {
        out += U32(*field.secondTag);
    }
    return out + body;
}

}  // namespace

Bytes U16(uint16_t v) { return Raw(v); }
Bytes U32(uint32_t v) { return Raw(v); }
Bytes U64(uint64_t v) { return Raw(v); }
Bytes F32(float v) { return Raw(v); }
Bytes F64(double v) { return Raw(v); }

Bytes Utf16(const std::u16string& text)
{
    Bytes out;
    for (const char16_t unit : text) {
        out += U16(static_cast<uint16_t>(unit));
    }
    return out;
}

ZygVolume RootOf(std::vector<ZygField> children)
{
    ZygVolume volume;
    volume.children = std::move(children);
    return volume;
}

ZygField Simple(uint32_t tag, uint32_t type, Bytes value)
{
    ZygField f;
    f.tag = tag;
    f.fieldType = type;
    f.value = std::move(value);
    return f;
}

ZygField Inline(uint32_t tag, uint32_t type, Bytes slot)
{
    ZygField f = Simple(tag, type, std::move(slot));
    f.kind = ZygField::Kind::Inline;
    return f;
}

ZygField Nested(uint32_t tag, ZygVolume volume, uint32_t extendedType)
{
    ZygField f;
    f.kind = ZygField::Kind::Volume;
    f.tag = tag;
    f.fieldType = extendedType;
    // Copies of the field share this volume, so a change made through one copy is seen by the
    // others.
    f.volume = std::make_shared<ZygVolume>(std::move(volume));
    return f;
}

ZygField Extended(uint32_t tag, uint32_t extendedType)
{
    ZygField f;
    f.kind = ZygField::Kind::Extended;
    f.tag = tag;
    f.fieldType = extendedType;
    return f;
}

ZygField WithSecondTag(ZygField field, uint32_t secondTag)
{
    field.secondTag = secondTag;
    return field;
}

Bytes BlobValue(uint32_t id, uint32_t version, const Bytes& payload, std::optional<uint32_t> sizeOfBlob)
{
    return U32(id) + U32(sizeOfBlob.value_or(static_cast<uint32_t>(payload.size()))) + U32(version) + payload;
}

Bytes MeasurementObject(const ZygVolume& tree, const Bytes& xml, std::optional<uint32_t> xmlSize)
{
    // The default counts the two-byte lead and the text but not the two zero words after it:
    // "<m/>" gives 4 + 2 = 6.
    const uint32_t size = xmlSize.value_or(static_cast<uint32_t>(xml.size() + 2));
    return U32(size) + U16(0xFEFF) + xml + U16(0) + U16(0) + VolumeBytes(tree);
}

Bytes MeasurementPayload(const std::vector<Bytes>& objects, uint32_t version, uint32_t blobType,
                         std::optional<uint32_t> count)
{
    Bytes out = U32(version) + U32(blobType) + U32(count.value_or(static_cast<uint32_t>(objects.size())));
    for (const Bytes& object : objects) {
        out += object;
    }
    return out;
}

Bytes VolumeBytes(const ZygVolume& volume)
{
    const size_t n = volume.children.size();
    // A given order should name each child once. A child left out keeps place 0, which reads as
    // the end of the chain; one named twice is stored twice and linked at its later place.
    std::vector<size_t> order = volume.storageOrder;
    if (order.empty()) {
        for (size_t i = 0; i < n; ++i) {
            order.push_back(i);
        }
    }
    // Only reserved here, because the first-child offset depends on where the fields land.
    Bytes out(kVolumeHeaderSize, '\0');
    std::vector<size_t> place(n, 0);
    for (const size_t i : order) {
        place.at(i) = out.size();
        out += FieldBytes(volume.children.at(i));
    }
    // Links follow chain order, not storage order. Two fields with 4-byte values take 20 bytes
    // each; stored as {1, 0}, child 1 lies at 24 and child 0 at 44, so child 0 points back to 24
    // and the first-child offset is 44. A raw value wins over nextToChild because it is applied
    // last.
    for (size_t i = 0; i < n; ++i) {
        uint32_t next = i + 1 < n ? static_cast<uint32_t>(place[i + 1]) : 0;
        if (const auto to = volume.nextToChild.find(i); to != volume.nextToChild.end()) {
            next = static_cast<uint32_t>(place.at(to->second));
        }
        if (const auto raw = volume.nextRaw.find(i); raw != volume.nextRaw.end()) {
            next = raw->second;
        }
        Patch32(out, place[i] + kNextOffsetInHeader, next);
    }
    // The default is computed even when firstChild is set, so an empty volume must not reach
    // place[0].
    const uint64_t firstChild = volume.firstChild.value_or(n == 0 ? 0 : place[0]);
    const uint32_t count = volume.count.value_or(static_cast<uint32_t>(n)) | volume.countFlags;
    const Bytes header = U16(volume.headerSize) + U16(volume.fixedNum) + U32(volume.version) + U64(firstChild) +
                         U32(count) + U32(0);
    out.replace(0, header.size(), header);
    return out;
}

Bytes ContainerBytes(const ZygVolume& root, const ContainerHeader& header)
{
    // Another byteOrder changes only the mark, not the order of the numbers after it.
    return header.byteOrder + U16(header.magic) + U32(header.firstIfd) + VolumeBytes(root);
}

void AppendTiffDirectories(const std::filesystem::path& file, int count, uint32_t width, uint32_t height)
{
    constexpr uint32_t kShadeStep = 64;
    TIFF* tif = TIFFOpen(file.c_str(), "a");
    if (tif == nullptr) {
        throw std::runtime_error("libtiff cannot append to " + file.string());
    }
    std::vector<unsigned char> row(width);
    for (uint32_t x = 0; x < width; ++x) {
        // Wraps at 256: the shades run 0, 64, 128, 192 and start again at x = 4.
        row[x] = static_cast<unsigned char>(x * kShadeStep);
    }
    for (int d = 0; d < count; ++d) {
        // libtiff starts an empty directory after each TIFFWriteDirectory, so every tag has to be
        // set again for each image.
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, height);
        for (uint32_t y = 0; y < height; ++y) {
            TIFFWriteScanline(tif, row.data(), y, 0);
        }
        TIFFWriteDirectory(tif);
    }
    TIFFClose(tif);
}

Bytes DeeplyNestedContainer(uint32_t depth)
{
    // Each level: the volume header, then one extended field whose nested
    // volume follows it; the innermost volume has no children.
    constexpr size_t kFieldHeaderSize = 16;
    Bytes out = "II" + U16(42) + U32(0);
    // Runs depth + 1 times: the root and then one volume for each level, so depth 0 gives a root
    // without children.
    for (uint32_t level = 0; level <= depth; ++level) {
        const bool innermost = level == depth;
        out += U16(24) + U16(21321) + U32(1) + U64(innermost ? 0 : kVolumeHeaderSize) + U32(innermost ? 0 : 1) +
               U32(0);
        if (!innermost) {
            // The field's data size covers everything still to come: 40 bytes for each further
            // level with a field, then 24 for the innermost volume. With depth 3, level 0 stores 2
            // * 40 + 24 = 104 and level 2 stores 24.
            const auto remaining = static_cast<uint32_t>((depth - level - 1) * (kVolumeHeaderSize + kFieldHeaderSize) +
                                                         kVolumeHeaderSize);
            out += U32(kExtendedFlag | 1) + U32(2000 + level % 8) + U32(0) + U32(remaining);
        }
    }
    return out;
}

}  // namespace vordal::zygtest
