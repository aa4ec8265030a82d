/*
 * Keeps the document's images and property texts, each fetched from the format on first request.
 * An empty container means not fetched yet, so a successful but empty result is also asked for
 * again.
 */
#include "CommonImageAccess/Document/ImgDoc.h"

#include "CommonImageAccess/Image/MultiDimImage.h"
#include "CommonUtil/Logging.h"
#include "CommonUtil/PluginOnly/Containers.h"

namespace {

// The document is unit 0 of itself.
constexpr uint32_t kDocumentUnitID = 0;

}  // namespace

// The null parent marks this unit as the document, so ContinueCtor() does not register it in its
// own maps.
CImgDoc::CImgDoc(CommonUtil::String fileName, const std::vector<std::wstring>& expectedFileExtensions, bool isFileBigEndian,
                 bool strictMode)
    : CImgDocFileUnit(std::move(fileName), kDocumentUnitID, expectedFileExtensions, isFileBigEndian, strictMode,
                      nullptr),
      _FileUnitFileNames(kFileNameBuckets)
{
}

CImgDoc::~CImgDoc()
{
    DeleteAllAndClear(_FileUnits);
    DeleteAllAndClear(_MultiDimImages);
}

CMultiDimImages& CImgDoc::MultiDimImages()
{
    // A failed initialiser may have created some images already; they are deleted so that the next
    // try starts from an empty map.
    if (_MultiDimImages.empty() && !MultiDimImages_init(_MultiDimImages)) {
        DeleteAllAndClear(_MultiDimImages);
    }
    return _MultiDimImages;
}

StringMap& CImgDoc::SlideProperties()
{
    if (_SlideProperties.empty() && !SlideProperties_init(_SlideProperties)) {
        _SlideProperties.clear();  // the texts are the format's
    }
    return _SlideProperties;
}

StringMap& CImgDoc::VordaCustomProperties()
{
    if (_VordaCustomProperties.empty() && !VordaCustomProperties_init(_VordaCustomProperties)) {
        _VordaCustomProperties.clear();  // the texts are the format's
    }
    return _VordaCustomProperties;
}

// groupId is a position, not an image ID: images 3 and 7 are groups 0 and 1.
CMultiDimImage& CImgDoc::VordaGetGroup(uint32_t groupId)
{
    if (VordaGroups.empty()) {
        for (const auto& entry : MultiDimImages()) {
            VordaGroups.push_back(entry.second);
        }
    }
    VORDAL_ASSERT(!VordaGroups.empty() && groupId < VordaGroups.size());
    return *VordaGroups[groupId];
}
