// The document's custom data: the cropped size of a pyramid level of a
// group, and the slide image stored in a blob of the first stack.
#include <cerrno>
#include <cstring>
#include <vector>

#include "CommonImageAccess/Pyramid/DeepZoomPyramidLevel.h"
#include "CommonUtil/Logging.h"
#include "CommonUtil/PluginOnly/PluginHelpers.h"
#include "ZygLoader/ZYGFormat.h"
#include "ZygLoader/ZygImgDoc.h"
#include "ZygLoader/ZygMultiDimImage.h"

namespace {

// Answers two custom requests, each by its key, with raw bytes in the caller's buffer.
// VordaCustomProperty compares the key and passes the call on to CroppedLevelImageSize or
// SlideImage. In both, buf.Size carries the buffer's capacity in and the size of the answer out,
// and a null or too small buffer still succeeds without a copy, so a caller can ask for the size
// first. A wrong request sets errno to EINVAL, a payload that cannot be read sets it to ENOEXEC.
constexpr const wchar_t* kCroppedLevelImageSize = L"CroppedLevelImageSize";
constexpr const wchar_t* kSlideImage = L"SlideImage";
constexpr const wchar_t* kGroupIdKey = L"groupId";
constexpr const wchar_t* kLevelIdKey = L"levelId";
// x, y, width, height.
constexpr size_t kCroppedSizeValues = 4;
// Four 32-bit values make 16 bytes.
constexpr uint32_t kCroppedSizeBytes = kCroppedSizeValues * sizeof(int32_t);

bool HasParams(const CArrayStartAndSize<AC_PARAM_ELEMENT>& params) { return params.Arr != nullptr && params.Size != 0; }

bool Refused()
{
    errno = EINVAL;
    return false;
}

// The element's value read as a decimal number when its key is
// `key`, else 0.
int NumberOf(const AC_PARAM_ELEMENT& element, const wchar_t* key)
{
    // Text without a leading number also gives 0, so "abc" selects the same group or level as "0".
    // The key and the value must not be null, which the caller checks first.
    return Equals(element.pszKey, key) ? _wtoi(static_cast<const wchar_t*>(element.pValue)) : 0;
}

}  // namespace

bool CZygImgDoc::VordaCustomProperties_init(StringMap& varToInit)
{
    VORDAL_ASSERT(varToInit.empty());
    // These are the same constants that VordaCustomProperty compares, so a new key has to be added
    // in both places.
    varToInit[kSlideImage] = L"Overview image of the entire slide. Params: none";
    varToInit[kCroppedLevelImageSize] = L"Level image size of cropped image";
    return true;
}

bool CZygImgDoc::VordaCustomProperty(const wchar_t* key, CArrayStartAndSize<AC_PARAM_ELEMENT>& params,
                                     CArrayStartAndSize<unsigned char>& buf)
{
    if (Equals(key, kCroppedLevelImageSize)) {
        return CroppedLevelImageSize(params, buf);
    }
    if (Equals(key, kSlideImage)) {
        return SlideImage(params, buf);
    }
    VLOG("Only key values currently supported are 'SlideImage' and 'CroppedLevelImageSize'!");
    return Refused();
}

bool CZygImgDoc::CroppedLevelImageSize(CArrayStartAndSize<AC_PARAM_ELEMENT>& params,
                                       CArrayStartAndSize<unsigned char>& buf)
{
    if (!HasParams(params)) {
        VLOG("'CroppedLevelImageSize' expects params!");
        return Refused();
    }
    // Only the first two elements are read; the host's pointers are checked
    // before they are followed.
    const uint32_t read = params.Size < 2 ? params.Size : 2;
    for (uint32_t i = 0; i < read; ++i) {
        if (params.Arr[i].pszKey == nullptr || params.Arr[i].pValue == nullptr) {
            return Refused();
        }
    }
    const int groupId = NumberOf(params.Arr[0], kGroupIdKey);
    // The parameters are matched by position: the group comes first, the level second. With one
    // parameter the level is 0.
    const int levelId = read > 1 ? NumberOf(params.Arr[1], kLevelIdKey) : 0;
    if (groupId < 0 || static_cast<size_t>(groupId) >= MultiDimImages().size()) {
        return Refused();
    }
    CMultiDimImage& group = VordaGetGroup(static_cast<uint32_t>(groupId));
    std::vector<CDeepZoomPyramidLevel*>& levels = group.DeepZoomPyramidLevels();
    // The range tests come first because the null test indexes the vector. A level slot may be
    // empty, and that is refused as well.
    if (levelId < 0 || static_cast<size_t>(levelId) >= levels.size() || levels[levelId] == nullptr) {
        return Refused();
    }
    int32_t rect[kCroppedSizeValues] = {};
    group.GetCroppedLevelImageSize(static_cast<uint32_t>(levelId), rect);
    // A buffer of 8 bytes is left untouched, yet buf.Size becomes 16 and the call returns true.
    // The caller has to compare the sizes to know whether it was filled.
    if (buf.Arr != nullptr && buf.Size >= kCroppedSizeBytes) {
        std::memcpy(buf.Arr, rect, kCroppedSizeBytes);
    }
    buf.Size = kCroppedSizeBytes;
    return true;
}

bool CZygImgDoc::SlideImage(CArrayStartAndSize<AC_PARAM_ELEMENT>& params, CArrayStartAndSize<unsigned char>& buf)
{
    if (HasParams(params)) {
        VLOG("'SlideImage' does not expect any params!");
        return Refused();
    }
    // The first stack in file order, not the lowest ID.
    CZygMetaDataForImgColl* coll = MetaData().ImgColl();
    // A collection without stacks, or a first stack without frames, is an assertion, while a first
    // frame without blobs is an ordinary answer of size 0.
    VORDAL_ASSERT(coll != nullptr && !coll->MultiDimImgs()->empty());
    std::vector<CZygMetaDataForImgFrame*>& frames = *coll->MultiDimImgs()->front()->ImgFrames();
    VORDAL_ASSERT(!frames.empty());
    std::vector<CZygMetaDataForFrameBlob*>& blobs = *frames.front()->FrameBlobs();
    if (blobs.empty()) {
        buf.Size = 0;
        return true;
    }
    // The cast is to a reference, so a node that is not a blob field throws std::bad_cast.
    const auto& blob = dynamic_cast<const CZygDataFieldForBlob&>(*blobs.front()->DbgNode());
    if (blob.BlobId() != ZygBlobIdForMacroSlideImage) {
        buf.Size = 0;
        return true;
    }
    // A blob's payload may pass the end of the file; only what lies inside
    // is read.
    const uint32_t payloadBytes = blob.DataSizeInBytes();
    // The offset is compared first so that the subtraction cannot wrap, and no sum is formed that
    // could overflow. With a file of 1000 bytes and an offset of 900, a payload of 100 passes and
    // one of 101 fails.
    if (blob.Offset() > FileSize() || payloadBytes > FileSize() - blob.Offset()) {
        buf.Size = 0;
        errno = ENOEXEC;
        return false;
    }
    // The payload is read only into a buffer that holds all of it, never in part. An empty payload
    // needs no read.
    if (buf.Arr != nullptr && buf.Size >= payloadBytes && payloadBytes != 0 &&
        !ReadData(buf.Arr, payloadBytes, blob.Offset())) {
        buf.Size = 0;
        errno = ENOEXEC;
        return false;
    }
    buf.Size = payloadBytes;
    return true;
}
