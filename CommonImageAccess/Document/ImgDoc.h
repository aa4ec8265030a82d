#pragma once
// A document: the images it holds, built on first request by the format and
// owned until the document is deleted.
#include <cstdint>
#include <map>

class CMultiDimImage;

// Image ID to image, walked in ascending ID.
using CMultiDimImages = std::map<uint32_t, CMultiDimImage*>;

class CImgDoc {
public:
    virtual ~CImgDoc();
    CImgDoc(const CImgDoc&) = delete;
    CImgDoc& operator=(const CImgDoc&) = delete;

    // Empty when the format cannot create its images (tried again next call).
    CMultiDimImages& MultiDimImages();

protected:
    CImgDoc() = default;
    // Creates the images into the empty map.
    virtual bool MultiDimImages_init(CMultiDimImages& images) = 0;

private:
    CMultiDimImages _MultiDimImages;
};
