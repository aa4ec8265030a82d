#pragma once
// The single pyramid level of a stack whose pixels lie in TIFF directories
// of the container: the tiles or strips of the first frame's directory.
#include <tiffio.h>

#include "CommonImageAccess/Pyramid/DummyDeepZoomPyramidLevel.h"

class CZygMultiDimImage;

class CZygTiffDeepZoomPyramidLevel : public CDummyDeepZoomPyramidLevel {
public:
    explicit CZygTiffDeepZoomPyramidLevel(CMultiDimImage& parent);
    ~CZygTiffDeepZoomPyramidLevel() override = default;

    uint16_t getTiffIfd() override { return 0; }
    // A walk over the level's tiles stops at the first tile of another level.
    bool DeepZoomTilesAreTogetherOnDisk() override { return true; }
    // The container handle on the first frame's directory.
    TIFF* TiffFilePtrSetToIfdOf1stFrame();

protected:
    // Both leave the container handle on the first frame's directory.
    bool NumOfCols_init(uint32_t& count) override;
    bool NumOfRows_init(uint32_t& count) override;

private:
    CZygMultiDimImage& Stack();
};
