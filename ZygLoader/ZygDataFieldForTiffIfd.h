#pragma once
#include <cstdint>

#include "ZygLoader/ZygDataField.h"

// A reference to one of the container's TIFF directories: the second tag is
// its index in the directory chain, 0 being the first. Nothing is parsed.
class CZygDataFieldForTiffIfd : public CZygDataField {
public:
    CZygDataFieldForTiffIfd(uint32_t tag, uint32_t secondTag, uint32_t offsetOfFirstIfd)
        : CZygDataField(tag, secondTag, ZygDataFieldForTiffIfd), OffsetOfFirstIfd(offsetOfFirstIfd)
    {
    }
    void DbgPrintAllPointers() override;

    // The container's first-directory offset from its TIFF header.
    uint32_t OffsetOfFirstIfd;
};
