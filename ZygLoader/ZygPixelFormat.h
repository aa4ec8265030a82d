#pragma once
// The pixel format of a Zyg channel. Bits, components, component format and
// colour space come from where the stack keeps its pixels: the tile-data
// file's additional header, the TIFF tags of an OME-TIFF tile file, or the
// TIFF tags of the container's directories. Significant bits come from the
// display limits of the tag tree, else from a scan of the channel's
// full-resolution tiles; the look-up table comes from the tag tree.
#include <cstdint>
#include <vector>

#include <tiffio.h>

#include "CommonImageAccess/Pixel/PixelFormat.h"
#include "ZygLoader/ZYGFormat.h"

class CZygChannel;
class CZygMultiDimImage;
class CKuvAdditionalHeader;

class CZygPixelFormat : public CPixelFormat {
public:
    // metaData may be null: the single channel of a stack without C.
    CZygPixelFormat(CZygChannel& channel, CZygMetaDataForDimensionChannel* metaData);
    ~CZygPixelFormat() override = default;

    // A look-up-table node exists for the channel (its own or the stack's).
    bool HasLutZygDataField();

protected:
    bool MaxNumOfUsedBits_init(uint32_t& out) override;
    bool ColorSpace_init(ColorSpaceType::E& out) override;
    bool ColorLookupTable_init(std::vector<CColor>& out) override;
    bool NumOfBitsPerPixelComponent_init(uint32_t& out) override;
    bool NumOfPixelComponents_init(uint32_t& out) override;
    bool ComponentFormat_init(PixelComponentFormat::E& out) override;

private:
    // Where bits, components, format and colour space are read.
    struct PixelSource {
        enum Kind { KuvHeader, OmeTiff, ContainerTiff } kind;
        CKuvAdditionalHeader* header;  // KuvHeader only
        TIFF* ome;                     // OmeTiff only
    };
    // False (errno set) when the tile-data file cannot be opened; a named
    // but missing tile-data file throws with EREMOTE.
    bool ChooseSource(PixelSource& source);
    // The TIFF handle whose tags describe the pixels: the tile file's, or the
    // container's on the directory of the stack's first frame.
    TIFF* TagsOf(const PixelSource& source);
    CZygMultiDimImage& Stack();
    CZygMetaDataForMultiDimImgProps& StackProps();
    // The largest pixel value of the channel's level-0 tiles; false with the
    // tile read's errno. An unhandled pixel size leaves `known` false.
    bool ScanLargestPixel(uint64_t& max, bool& known);

    CZygMetaDataForDimensionChannel* MetaData;
};

// The component format a TIFF SampleFormat gives (absent: not present);
// logs the unexpected values.
PixelComponentFormat::E ComponentFormatOfTiffSampleFormat(bool present, uint16_t sampleFormat);
// The smallest n with 2^n above max, counted in doubles.
uint32_t SignificantBitsOf(uint64_t max);
