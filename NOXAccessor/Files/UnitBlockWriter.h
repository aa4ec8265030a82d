#pragma once
// The framing of a Nox unit (the unit header, one block, the index area)
// as bytes, and written through an open writer. Results are the writer's.
#include <cstdint>
#include <vector>

#include "NOXLoader/NOXLoader.h"
#include "NOXWriter/NOXWriter.h"

// Header values of a unit besides those kept from its old header (version
// and creator tag).
struct UnitHeaderValues {
    uint64_t unitSize = 0;
    uint64_t indexOffset = 0;
    uint64_t indexCount = 0;
    uint64_t thumbnailOffset = 0;
};

// The bytes of a unit header, of a block (int32 body size, int32 type as
// stored, the body) and of an index area (int32 -1, then the block offsets
// as uint64), for a save that must know them before it writes.
std::vector<uint8_t> UnitHeaderBytes(const NOXL_UNIT_HEADER_INFO& old, const UnitHeaderValues& values);
std::vector<uint8_t> BlockBytes(NOXL_BlockType type, const unsigned char* body, uint32_t size);
std::vector<uint8_t> IndexAreaBytes(const std::vector<uint64_t>& offsets);

int WriteUnitHeader(tagNOXFileHandle* writer, int unit, const NOXL_UNIT_HEADER_INFO& old,
                    const UnitHeaderValues& values);
// The index area at offset.
int WriteIndexArea(tagNOXFileHandle* writer, int unit, uint64_t offset, const std::vector<uint64_t>& offsets);
