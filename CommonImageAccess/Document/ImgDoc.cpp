#include "CommonImageAccess/Document/ImgDoc.h"

#include "CommonImageAccess/Image/MultiDimImage.h"
#include "CommonUtil/PluginOnly/Containers.h"

CImgDoc::~CImgDoc() { CallDeleteOnAllPointersIn(_MultiDimImages); }

CMultiDimImages& CImgDoc::MultiDimImages()
{
    if (_MultiDimImages.empty() && !MultiDimImages_init(_MultiDimImages)) {
        DeleteAllAndClear(_MultiDimImages);
    }
    return _MultiDimImages;
}
