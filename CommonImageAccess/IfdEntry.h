#pragma once
// One 12-byte entry of a classic TIFF image file directory: tag, field type,
// number of values and the value or offset of the values, in the host's
// byte order. Values are not interpreted.
#include <cstdint>
#include <string>

#include "CommonUtil/PluginOnly/BinaryFileReader.h"

// The TIFF 6.0 field types. 16 bits wide, so that an entry keeps whatever
// value its file holds.
typedef enum tagTIFF_FIELD_TYPES : uint16_t {
    TIFF_FIELD_BYTE = 1,
    TIFF_FIELD_ASCII = 2,
    TIFF_FIELD_SHORT = 3,
    TIFF_FIELD_LONG = 4,
    TIFF_FIELD_RATIONAL = 5,
    TIFF_FIELD_SBYTE = 6,
    TIFF_FIELD_UNDEFINED = 7,
    TIFF_FIELD_SSHORT = 8,
    TIFF_FIELD_SLONG = 9,
    TIFF_FIELD_SRATIONAL = 10,
    TIFF_FIELD_FLOAT = 11,
    TIFF_FIELD_DOUBLE = 12,
} TIFF_FIELD_TYPE;

// Bytes of one entry in a directory.
inline constexpr uint32_t kIfdEntryBytes = 12;

class CIfdEntry {
public:
    // Reads the entry at the reader's current position.
    explicit CIfdEntry(CommonUtil::CBinaryFileReader& reader);
    virtual ~CIfdEntry() = default;

    // "Tag: 256\nFieldType: 3 (TIFF_FIELD_SHORT)\nNumOfValues: 1\n".
    std::string ToString() const;

    uint16_t Tag;
    TIFF_FIELD_TYPE FieldType;
    uint32_t NumOfValues;
    uint32_t ValueOrValOffset;
};
