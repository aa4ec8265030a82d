#pragma once
// Level 0 of an image whose format keeps a single level; the format still
// supplies the grid.
#include "CommonImageAccess/Pyramid/DeepZoomPyramidLevel.h"

class CDummyDeepZoomPyramidLevel : public CDeepZoomPyramidLevel {
public:
    explicit CDummyDeepZoomPyramidLevel(CMultiDimImage& image);
};
