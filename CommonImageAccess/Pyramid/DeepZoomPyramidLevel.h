#pragma once
// One resolution level of an image's pyramid; the image owns its levels.
class CDeepZoomPyramidLevel {
public:
    CDeepZoomPyramidLevel() = default;
    virtual ~CDeepZoomPyramidLevel() = default;
    CDeepZoomPyramidLevel(const CDeepZoomPyramidLevel&) = delete;
    CDeepZoomPyramidLevel& operator=(const CDeepZoomPyramidLevel&) = delete;
};
