/*
 * Turns the getter table into both sides of a test: a tree of fields that answers its rows, and
 * the value each row should give. ClassVolume makes a field per row and calls ChildField for child
 * classes, which comes back to ClassVolume, so the recursion follows the table down. StoredOf
 * serves both sides, so written and expected bytes come from one formula. Rows whose value is a
 * second tag make no field; that value is set on the field holding the class.
 */
#include "ZygSchemaFixture.h"

#include <stdexcept>

namespace vordal::zygtest {
namespace {

using vordal::zyg::GetterRow;
using vordal::zyg::SchemaRows;
using vordal::zyg::Shape;
using vordal::zyg::ValueType;

constexpr uint32_t kBlobTag = 2024;
constexpr uint32_t kTiffIfdExtendedType = 10;
// A device ID inside the range, so that the list's range shows.
constexpr uint32_t kDeviceTag = 5;
constexpr uint32_t kSecondTag = 7;
// A directory index above 16 bits is handed out as stored.
constexpr uint32_t kTiffIfdIndex = 70000;

// The stored bytes and field type of each value type, from the tag.
struct Stored {
    uint32_t fieldType;
    Bytes bytes;
};

// Values follow from the tag: an Int32 under tag 5 is 16, an Int64 under tag 14 is 14000042. Text
// is the letter t and the getter's name, stored without a terminator. A value type without a
// formula throws, so a new one cannot slip by with an empty value.
Stored StoredOf(const GetterRow& row)
{
    const uint32_t t = row.tag;
    switch (row.valueType) {
    case ValueType::Int32:
        return {5, U32(t * 3 + 1)};
    case ValueType::Int64:
        return {7, U64(uint64_t{t} * 1000003)};
    case ValueType::Double:
        return {10, F64(t + 0.25)};
    case ValueType::Bool:
        return {12, "\x02"};  // any byte but 0 is true
    case ValueType::Text:
        return {8192, Utf16(u"t" + std::u16string(row.getter.begin(), row.getter.end()))};
    case ValueType::DoubleArray:
        return {260, F64(t) + F64(t + 0.5)};
    case ValueType::Int32Array:
        return {8195, U32(t) + U32(t + 1) + U32(0xFFFFFFFF) + U32(2)};
    case ValueType::Uint32Array:
        return {8195, U32(t) + U32(0xFFFFFFFE)};
    case ValueType::ByteArray:
        return {269, Bytes{static_cast<char>(t & 0xFF), 1, 2}};
    case ValueType::None:
        break;
    }
    throw std::logic_error("no stored value for " + row.getter);
}

bool HasRows(const std::string& cls)
{
    for (const GetterRow& row : SchemaRows()) {
        if (row.cls == cls && row.shape != Shape::SecondTag) {
            return true;
        }
    }
    return false;
}

bool HasSecondTag(const std::string& cls)
{
    for (const GetterRow& row : SchemaRows()) {
        if (row.cls == cls && row.shape == Shape::SecondTag) {
            return true;
        }
    }
    return false;
}

// Declared early because ChildField and ClassVolume call each other. The recursion ends at classes
// without child rows, so the table must not lead from a class back to itself.
ZygVolume ClassVolume(const std::string& cls, const LeftOut& leftOut);

// The node a child or list getter finds: a blob field for the blob
// classes, the extended field for the TIFF-directory reference, else the
// class's volume.
ZygField ChildField(const GetterRow& row, uint32_t tag, const LeftOut& leftOut)
{
    const std::string& cls = row.childClass;
    if (cls == "CZygMetaDataForFrameTiffIfd") {
        return WithSecondTag(Extended(tag, kTiffIfdExtendedType), kTiffIfdIndex);
    }
    // The tag alone does not decide: a class with rows of its own under this tag still gets a
    // volume.
    if (tag == kBlobTag && !HasRows(cls)) {
        return Simple(tag, 0, BlobValue(6, 1, "blob"));
    }
    ZygField field = Nested(tag, ClassVolume(cls, leftOut));
    if (HasSecondTag(cls)) {
        field = WithSecondTag(field, kSecondTag);
    }
    return field;
}

ZygVolume ClassVolume(const std::string& cls, const LeftOut& leftOut)
{
    ZygVolume volume;
    for (const GetterRow& row : SchemaRows()) {
        // The left-out row is matched by class and getter, so its field is missing wherever that
        // class occurs in the tree.
        if (row.cls != cls || row.shape == Shape::SecondTag ||
            (row.cls == leftOut.cls && row.getter == leftOut.getter)) {
            continue;
        }
        switch (row.shape) {
        case Shape::Scalar:
        case Shape::Array:
        case Shape::ArrayList: {
            const Stored stored = StoredOf(row);
            volume.children.push_back(Simple(row.tag, stored.fieldType, stored.bytes));
            break;
        }
        case Shape::Child:
            volume.children.push_back(ChildField(row, row.tag, leftOut));
            break;
        case Shape::ChildList:
            // A row with a range of tags gets 5, which must lie inside that range; a row with one
            // tag gets that tag.
            volume.children.push_back(ChildField(row, row.lastTag != row.tag ? kDeviceTag : row.tag, leftOut));
            break;
        case Shape::SecondTag:
            break;
        }
    }
    return volume;
}

}  // namespace

Bytes SchemaContainer(const LeftOut& leftOut) { return ContainerBytes(ClassVolume("CZygImgDocMetaData", leftOut)); }

ZygVolume SchemaVolume(const std::string& cls, const LeftOut& leftOut) { return ClassVolume(cls, leftOut); }

Expected ExpectedOf(const GetterRow& row)
{
    switch (row.shape) {
    case Shape::Scalar: {
        const Stored stored = StoredOf(row);
        // Stored as 2 but expected as 1, because the getter gives a bool and not the stored byte.
        return {row.valueType == ValueType::Bool ? Bytes("\x01") : stored.bytes, 0};
    }
    case Shape::Array:
    case Shape::ArrayList: {
        const Stored stored = StoredOf(row);
        if (row.valueType != ValueType::Text) {
            const size_t size = row.valueType == ValueType::ByteArray ? 1 : row.valueType == ValueType::DoubleArray ? 8 : 4;
            // A list counts its arrays, one here, while an array counts its elements: two doubles
            // are 16 bytes, and 16 / 8 gives 2.
            return {stored.bytes, row.shape == Shape::ArrayList ? 1 : stored.bytes.size() / size};
        }
        // Wide characters and the NUL the reader appends.
        Bytes wide;
        for (size_t i = 0; i + 1 < stored.bytes.size(); i += 2) {
            // The casts to uint8_t keep bytes above 127 from turning negative and filling the
            // upper bits. Each two-byte unit widens to four, so tRoiName becomes nine wide
            // characters with its NUL.
            wide += U32(static_cast<uint8_t>(stored.bytes[i]) | static_cast<uint8_t>(stored.bytes[i + 1]) << 8);
        }
        wide += U32(0);
        return {wide, row.shape == Shape::ArrayList ? 1 : wide.size() / 4};
    }
    case Shape::SecondTag:
        return {U32(row.cls == "CZygMetaDataForFrameTiffIfd" ? kTiffIfdIndex : kSecondTag), 0};
    case Shape::Child:
        return {};
    case Shape::ChildList:
        return {{}, 1};
    }
    return {};
}

}  // namespace vordal::zygtest
