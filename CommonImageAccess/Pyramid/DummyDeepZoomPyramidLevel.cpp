/*
 * Passes level index 0 and the image to the base level.
 */
#include "CommonImageAccess/Pyramid/DummyDeepZoomPyramidLevel.h"

CDummyDeepZoomPyramidLevel::CDummyDeepZoomPyramidLevel(CMultiDimImage& image) : CDeepZoomPyramidLevel(0, image) {}
