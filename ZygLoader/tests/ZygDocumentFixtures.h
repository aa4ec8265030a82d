#pragma once
// Containers for the document's thumbnail and custom data: stored bitmaps
// in the old document properties or the collection's property set, and
// shown stacks whose frames lie in TIFF directories of the container.
#include <cstdint>
#include <vector>

#include "ZygContainerWriter.h"

namespace vordal::zygtest {

// A stored bitmap of `bytes` bytes: its information header (as much of it
// as fits) with the given size word, 8 bits per pixel and no colours-used
// count, then bytes counting up from `fill`.
Bytes StoredBitmap(uint32_t bytes, uint32_t headerSize = 40, unsigned char fill = 0);
// A thumbnail volume holding the bitmap as its byte array.
ZygField ThumbnailOf(const Bytes& bitmap);
// The old document properties, a child of the root.
ZygField OldDocProperties(std::vector<ZygField> children);
// The collection's properties holding a document property set with the
// children.
ZygField DocPropSet(std::vector<ZygField> children);
// A stack of one frame in TIFF directory `directory`, width x height pixels.
ZygField TiffStack(uint32_t stackId, uint32_t directory, int32_t width, int32_t height);
// A container whose collection holds the stacks, a display flow showing
// them in this order, and the further children; then the root's further
// children.
Bytes DocumentContainer(std::vector<ZygField> stacks, std::vector<ZygField> collection = {},
                        std::vector<ZygField> root = {});

}  // namespace vordal::zygtest
