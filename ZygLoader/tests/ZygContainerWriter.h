#pragma once
// Writes Zyg containers for the tests, the fuzz seeds and the benchmark,
// from the format's tables: the TIFF header, volumes with their chains of
// fields, every kind of field (simple values, inline values, nested
// volumes, extended references, blobs) and measurement payloads. Every
// header word can be set to a value the reader must refuse; sibling headers
// can be stored in any order and chains pointed anywhere.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vordal::zygtest {

using Bytes = std::string;

Bytes U16(uint16_t v);
Bytes U32(uint32_t v);
Bytes U64(uint64_t v);
Bytes F32(float v);
Bytes F64(double v);
// UTF-16 code units, little-endian, no terminator.
Bytes Utf16(const std::u16string& text);

struct ZygVolume;

struct ZygField {
    enum class Kind {
        Value,     // the value follows the header; data size = its length
        Inline,    // the value sits in the 4-byte slot
        Volume,    // extended field whose nested volume follows the header
        Extended,  // extended field without a value (TIFF reference, ...)
    };
    Kind kind = Kind::Value;
    uint32_t tag = 0;
    // The stored simple type, or the extended type.
    uint32_t fieldType = 0;
    // Kind::Value: the bytes after the header; Kind::Inline: the slot.
    Bytes value;
    std::optional<uint32_t> secondTag;
    // The header's data size when it must differ from the value's length.
    std::optional<uint32_t> dataSize;
    // Further bits of the type word.
    uint32_t extraFlags = 0;
    std::shared_ptr<ZygVolume> volume;
};

struct ZygVolume {
    // In chain order.
    std::vector<ZygField> children;
    uint16_t headerSize = 24;
    uint16_t fixedNum = 21321;
    uint32_t version = 1;
    // The stored child count (default: the number of children) and further
    // bits of its word.
    std::optional<uint32_t> count;
    uint32_t countFlags = 0;
    // The stored first-child offset (default: the first child's place).
    std::optional<uint64_t> firstChild;
    // Indexes of the children in the order their headers are stored
    // (default: chain order).
    std::vector<size_t> storageOrder;
    // Child i's next offset points at child j, or is the given raw value.
    std::map<size_t, size_t> nextToChild;
    std::map<size_t, uint32_t> nextRaw;
};

// A volume holding the given fields.
ZygVolume RootOf(std::vector<ZygField> children);

ZygField Simple(uint32_t tag, uint32_t type, Bytes value);
// The slot is padded with zeros to 4 bytes.
ZygField Inline(uint32_t tag, uint32_t type, Bytes slot);
ZygField Nested(uint32_t tag, ZygVolume volume, uint32_t extendedType = 1);
ZygField Extended(uint32_t tag, uint32_t extendedType);
ZygField WithSecondTag(ZygField field, uint32_t secondTag);

// A blob value: id, size of the payload (default: its length), version,
// payload.
Bytes BlobValue(uint32_t id, uint32_t version, const Bytes& payload, std::optional<uint32_t> sizeOfBlob = {});
// One measurement object: XML size (default: lead + text), lead, text, two
// 16-bit words, then the object's volume.
Bytes MeasurementObject(const ZygVolume& tree, const Bytes& xml = "<m/>", std::optional<uint32_t> xmlSize = {});
// A version-3 measurement payload: version, blob type, count, objects.
Bytes MeasurementPayload(const std::vector<Bytes>& objects, uint32_t version = 3, uint32_t blobType = 0,
                         std::optional<uint32_t> count = {});

// A volume with its children; offsets inside it are relative to its start,
// so it can be placed anywhere.
Bytes VolumeBytes(const ZygVolume& volume);

struct ContainerHeader {
    Bytes byteOrder = "II";
    uint16_t magic = 42;
    uint32_t firstIfd = 0;
};

// The TIFF header and the root volume at byte 8.
Bytes ContainerBytes(const ZygVolume& root, const ContainerHeader& header = {});

// Appends directories of small grey images (width x height) through
// libtiff, which links them into the header's directory chain.
void AppendTiffDirectories(const std::filesystem::path& file, int count, uint32_t width = 4, uint32_t height = 4);

// A container whose root holds `depth` volumes, each nested in the one
// before (written without recursion).
Bytes DeeplyNestedContainer(uint32_t depth);

}  // namespace vordal::zygtest
