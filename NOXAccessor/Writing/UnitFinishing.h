#pragma once
// Finishing a unit written block by block: the closing commit line, the
// thumbnail, the final meta info, the index area and the complete header.
#include <cstdint>
#include <vector>

#include "Accessor/AccessorInterface.h"
#include "NOXAccessor/Handles/AccessorRecords.h"
#include "NOXAccessor/Writing/UnitBlocks.h"

AC_Result AC_SaveModifiedData3(tagAREA_HANDLE* area);
// The thumbnail block: the host's bitmap (taken from the file record) or
// a blank one in write mode, the source's stored one otherwise.
AC_Result AddThumbnailMetaInfoBlock(tagFILE_HANDLE* file, tagNOX_FILE_INFO* source, tagNOXFileHandle* writer,
                                    const BlockSizes& sizes, uint64_t& size);
// A blank (black) 24-bit top-down BMP file of width x height.
std::vector<uint8_t> CreateBmpThumbnail(int32_t width, int32_t height, uint32_t& size);
