// Extended fields: nested volumes, references to the container's TIFF
// directories, and the kinds this reader leaves out.
#include "CommonUtil/Logging.h"
#include "ZygLoader/ZygDataFieldForTiffIfd.h"
#include "ZygLoader/ZygImgDoc.h"

namespace {

enum ExtendedFieldType : int32_t {
    kExtendedVolume0 = 0,
    kExtendedVolume1 = 1,
    kExtendedVolume2 = 2,
    kExtendedTiffIfd = 10,
    kExtendedVectorGraphics = 11,
};

}  // namespace

CZygDataField* CZygImgDoc::FinishReadingZygDataFieldForExtendedTypes(uint32_t tag, int32_t fieldType,
                                                                     uint32_t secondTag)
{
    switch (fieldType) {
    case kExtendedVolume0:
    case kExtendedVolume1:
    case kExtendedVolume2:
        // The nested volume's header follows the field header.
        return ReadVolume(tag, GetCurrentOffset(), secondTag);
    case kExtendedTiffIfd:
        return new CZygDataFieldForTiffIfd(tag, secondTag, OffsetOfFirstIfd);
    case kExtendedVectorGraphics:
        VLOG("Not creating any extended ZYG Data Field for Vector Graphics Data (field type 11) as we understand that "
             "\"ZYG Layer Vector graphics'feature is incomplete. Please skip these layers for now.\"");
        return nullptr;
    default:
        VLOG("Unexpected extended fieldType %d", fieldType);
        return nullptr;
    }
}
