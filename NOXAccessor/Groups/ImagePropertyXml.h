#pragma once
// The first block and image-properties text of a freshly opened reader.
#include "Accessor/AccessorInterface.h"
#include "NOXLoader/NOXLoader.h"

// firstBlock becomes the reader's next block on the secondary cursor; xml
// the IMAGE_PROPERTIES body of the last unit's metainfo block, NUL-
// terminated, pointing past its 4-byte length (free with DeleteSectionText).
// On failure xml stays null and the reader's result comes back mapped.
AC_Result GetImagePropertyXmlData(tagNOX_FILE_INFO* reader, char*& xml, tagNOXL_BLOCK*& firstBlock);
