/*
 * Reads a TIFF directory entry field by field and renders all but its value or offset as text.
 */
#include "CommonImageAccess/IfdEntry.h"

#include "CommonUtil/CommonUtil.h"

namespace {

// Must follow the enum, whose values start at 1: SHORT is 3 and stands at index 2.
constexpr const char* kFieldTypeNames[] = {
    "TIFF_FIELD_BYTE",   "TIFF_FIELD_ASCII",  "TIFF_FIELD_SHORT",     "TIFF_FIELD_LONG",
    "TIFF_FIELD_RATIONAL", "TIFF_FIELD_SBYTE", "TIFF_FIELD_UNDEFINED", "TIFF_FIELD_SSHORT",
    "TIFF_FIELD_SLONG",  "TIFF_FIELD_SRATIONAL", "TIFF_FIELD_FLOAT",  "TIFF_FIELD_DOUBLE",
};

std::string FieldTypeName(TIFF_FIELD_TYPE type)
{
    // The type is whatever 16-bit value was read, so it is checked before it becomes an index.
    if (type >= TIFF_FIELD_BYTE && type <= TIFF_FIELD_DOUBLE) {
        return kFieldTypeNames[type - TIFF_FIELD_BYTE];
    }
    return "(unknown TIFF field type " + ToString<unsigned int>(type) + ")";
}

}  // namespace

// Members are initialised in their order of declaration, which must stay the order in the file: 2
// + 2 + 4 + 4 bytes.
CIfdEntry::CIfdEntry(CommonUtil::CBinaryFileReader& reader)
    : Tag(reader.ReadUInt16()),
      FieldType(static_cast<TIFF_FIELD_TYPE>(reader.ReadUInt16())),
      NumOfValues(reader.ReadUInt32()),
      ValueOrValOffset(reader.ReadUInt32())
{
}

std::string CIfdEntry::ToString() const
{
    // The leading :: is needed because the member ToString hides the free template.
    return "Tag: " + ::ToString<unsigned int>(Tag) + "\n" + "FieldType: " + ::ToString<unsigned int>(FieldType) +
           " (" + FieldTypeName(FieldType) + ")\n" + "NumOfValues: " + ::ToString<unsigned int>(NumOfValues) + "\n";
}
