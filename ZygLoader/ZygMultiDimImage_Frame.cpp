// Frames of a stack: which frame node stands for which frame index, the
// frame objects, and where the frames of a TIFF-stored stack lie in the
// container's directories.
#include <cerrno>

#include "CommonImageAccess/Dimension/Dimension.h"
#include "CommonImageAccess/Tiff/tiffio_CiaDebug.h"
#include "CommonUtil/Logging.h"
#include "ZygLoader/TileFile/KuvFile.h"
#include "ZygLoader/ZygFrame.h"
#include "ZygLoader/ZygImgDoc.h"
#include "ZygLoader/ZygMultiDimImage.h"

namespace {

// Directory indexes libtiff can select on the container.
constexpr uint32_t kLargestTiffIfdIdx = 65535;

}  // namespace

uint32_t CZygMultiDimImage::TiffIfdOf(CZygMetaDataForImgFrame& frame)
{
    CZygMetaDataForFrameTiffIfd* ifd = frame.FrameTiffIfd();
    VORDAL_ASSERT(ifd != nullptr);
    return ifd->IdxOfTiffIfd();
}

CZygMetaDataForImgFrames& CZygMultiDimImage::ZygMetaDataForImgFrames()
{
    // An empty map means not built yet. A stack without frame nodes leaves it empty too, so each
    // call for such a stack runs the build again.
    if (_ZygMetaDataForImgFrames.empty()) {
        try {
            ZygMetaDataForImgFrames_init(_ZygMetaDataForImgFrames);
        } catch (...) {
            // Complete or empty: the next request builds again.
            _ZygMetaDataForImgFrames.clear();
            throw;
        }
    }
    return _ZygMetaDataForImgFrames;
}

// Pairs each frame index with a metadata node by walking the dimensions as nested loops and taking
// the nodes in stored order. It first compares the product of the dimension sizes with the number
// of nodes, because the channels of a plane may share one node.
bool CZygMultiDimImage::ZygMetaDataForImgFrames_init(CZygMetaDataForImgFrames& map)
{
    VORDAL_ASSERT(map.empty());
    std::vector<CZygMetaDataForImgFrame*>* nodes = _MetaData.ImgFrames();
    if (nodes == nullptr || nodes->empty()) {
        return true;
    }
    const uint64_t nodeCount = nodes->size();
    // In 64 bits: a wrapped product must not fake a match.
    uint64_t expected = 1;
    bool overflow = false;
    for (const auto& [type, count] : NumOfPointsPerDimWithoutDummyEles()) {
        // Dividing the limit tests the product before it is formed, and the zero check keeps that
        // division defined. With 2^40 so far and a count of 2^30, the limit divided by the count
        // is just under 2^34, so the overflow is noted.
        if (count != 0 && expected > UINT64_MAX / count) {
            overflow = true;
        }
        expected *= count;
    }
    bool framesAreAllchannelFrames = false;
    if (overflow || expected != nodeCount) {
        // One frame node for all channels of a plane.
        framesAreAllchannelFrames = true;
        CNumOfPointsPerDim& counts = NumOfPointsPerDimWithoutDummyEles();
        const auto channels = counts.find(DimensionType::DimensionType_C);
        // A mismatch is accepted only if the channel count explains it exactly. For 5 Z planes and
        // 3 channels, 15 frames are expected; 5 nodes pass because 15 / 3 = 5, while 7 nodes fail.
        VORDAL_ASSERT(!overflow && channels != counts.end() && channels->second != 0 &&
                      expected / channels->second == nodeCount);
    }
    std::vector<DimensionType::E>& dims = ExistenceAndIdxOfZygZtlcDims();
    if (dims.empty()) {
        VORDAL_ASSERT(nodeCount == 1);
        map[CFrameIdx(0, 0, 0, 0)] = nodes->front();
        return true;
    }
    // With shared nodes the channel has to be the outermost loop, which is the last entry, since
    // the recursion starts over at node 0 once a channel pass has used the nodes up.
    VORDAL_ASSERT(!framesAreAllchannelFrames || dims.back() == DimensionType::DimensionType_C);
    CFrameIdx frameIdx(0, 0, 0, 0);
    uint32_t idxInImgFrames = 0;
    return ZygMetaDataForImgFrames_init_recursive(map, static_cast<uint32_t>(dims.size() - 1), idxInImgFrames,
                                                  frameIdx, framesAreAllchannelFrames);
}

// Runs one loop per dimension, from the last entry of the dimension list down to entry 0, the
// innermost. frameIdx and idxInImgFrames are shared by reference across the levels: each level
// sets only its own coordinate, and the node counter runs on through all of them. For the
// dimensions {C, Z} with 2 channels, Z=1 C=0 thus takes node 2.
bool CZygMultiDimImage::ZygMetaDataForImgFrames_init_recursive(CZygMetaDataForImgFrames& map,
                                                               uint32_t idxInImgDimMeanings,
                                                               uint32_t& idxInImgFrames, CFrameIdx& frameIdx,
                                                               bool framesAreAllchannelFrames)
{
    std::vector<CZygMetaDataForImgFrame*>& nodes = *_MetaData.ImgFrames();
    const DimensionType::E type = ExistenceAndIdxOfZygZtlcDims().at(idxInImgDimMeanings);
    CDimensions& dimensions = Dimensions();
    VORDAL_ASSERT(dimensions.count(type) != 0);
    const uint32_t points = dimensions.at(type)->NumOfPoints();
    for (uint32_t v = 0; v < points; ++v) {
        switch (type) {
        case DimensionType::DimensionType_Z:
            frameIdx.Z = v;
            break;
        case DimensionType::DimensionType_T:
            frameIdx.T = v;
            break;
        case DimensionType::DimensionType_L:
            frameIdx.L = v;
            break;
        case DimensionType::DimensionType_C:
            frameIdx.C = v;
            break;
        default:
            VORDAL_ASSERT_FAIL();
        }
        if (idxInImgDimMeanings > 0) {
            if (!ZygMetaDataForImgFrames_init_recursive(map, idxInImgDimMeanings - 1, idxInImgFrames, frameIdx,
                                                        framesAreAllchannelFrames)) {
                return false;
            }
            continue;
        }
        // With shared nodes the counter stands at the end when the next channel starts, so it goes
        // back to 0. For 5 planes and 3 channels, C=1 Z=0 finds the counter at 5 and gets node 0
        // again. Without shared nodes, running out is a failed assertion.
        if (idxInImgFrames >= nodes.size()) {
            VORDAL_ASSERT(idxInImgFrames == nodes.size() && framesAreAllchannelFrames);
            idxInImgFrames = 0;
        }
        VORDAL_ASSERT(map.emplace(frameIdx, nodes[idxInImgFrames]).second);
        // If the channel is the innermost loop with shared nodes, it is also the only dimension,
        // and its points all stay on the same single node, so the counter must not move.
        if (!(framesAreAllchannelFrames && type == DimensionType::DimensionType_C)) {
            ++idxInImgFrames;
            VORDAL_ASSERT(idxInImgFrames <= nodes.size());
        }
    }
    return true;
}

// Takes ownership of idx, which must come from new: the frame receives it, or the catch block
// deletes it.
CFrame* CZygMultiDimImage::Frame_init(CFrameIdx& idx)
{
    CZygMetaDataForImgFrame* meta = nullptr;
    uint32_t ifd = 0;
    bool tiffStored = false;
    try {
        CZygMetaDataForImgFrames& map = ZygMetaDataForImgFrames();
        const auto found = map.find(idx);
        VORDAL_ASSERT(found != map.end());
        meta = found->second;
        // UsesKuvFile also answers false when the stack refers to a tile file that is not there,
        // so the missing case has to be sorted out before a directory is looked up. errno is set
        // only after both calls, because each of them clears it.
        tiffStored = !UsesKuvFile();
        if (tiffStored) {
            if (IsKuvFileMissing()) {
                errno = EREMOTE;
                throw "TODO: Get frames from coarse data...";
            }
            ifd = TiffIfdOf(*meta);
        }
    } catch (...) {
        // The frame has not taken the index over yet, and the caller does
        // not free it on a throw.
        delete &idx;
        throw;
    }
    CZygFrame* frame = new CZygFrame(*this, idx, *meta);
    if (tiffStored) {
        // A later frame of the same directory replaces the earlier one.
        FramesIndexedByTiffIfdIdx[ifd] = frame;
        MaxFrameTiffIfdIdx = std::max(MaxFrameTiffIfdIdx, ifd);
    }
    return frame;
}

CKuvTiles& CZygMultiDimImage::KuvTilesNotYetMappedToFrames()
{
    // Filled on first use from the tile file, and asked for again as long as it is empty. If
    // KuvFile returns null, the caller gets an empty list.
    if (_KuvTilesNotYetMappedToFrames.empty()) {
        KuvTilesNotYetMappedToFrames_init(_KuvTilesNotYetMappedToFrames);
    }
    return _KuvTilesNotYetMappedToFrames;
}

bool CZygMultiDimImage::KuvTilesNotYetMappedToFrames_init(CKuvTiles& tiles)
{
    CKuvFile* file = KuvFile();
    if (file == nullptr) {
        return false;
    }
    tiles = file->KuvTiles();
    return true;
}

TIFF* CZygMultiDimImage::TiffFilePtrSetToIfdOf1stFrame()
{
    VORDAL_ASSERT(!UsesKuvFile() && !IsKuvFileMissing());
    auto& doc = dynamic_cast<CZygImgDoc&>(ParentImgDoc());
    TIFF* tif = doc.AsTiffFilePtr();
    VORDAL_ASSERT(tif != nullptr);
    std::vector<CZygMetaDataForImgFrame*>* nodes = _MetaData.ImgFrames();
    VORDAL_ASSERT(nodes != nullptr && !nodes->empty());
    CZygMetaDataForFrameTiffIfd* ifd = nodes->front()->FrameTiffIfd();
    if (ifd == nullptr) {
        errno = ENOEXEC;
        throw "TIFF IFD tag is missing!!!";
    }
    const uint32_t d = ifd->IdxOfTiffIfd();
    VLOG("idxOfIfd=%u", d);
    VORDAL_ASSERT(d <= kLargestTiffIfdIdx);
    SelectTiffDirectory(tif, d);
    return tif;
}

// Sees only frames that Frame_init has already recorded, and the current directory must be among
// them. With directories 3 and 7 recorded, 3 leads to the frame of 7, and 7 gives null.
CFrame* CZygMultiDimImage::NextFrameOnDisk(uint32_t idxOfIfdOfCurrentFrame)
{
    const auto current = FramesIndexedByTiffIfdIdx.find(idxOfIfdOfCurrentFrame);
    VORDAL_ASSERT(current != FramesIndexedByTiffIfdIdx.end());
    // The next recorded directory in one look-up: a file may record
    // directory 4294967295, and no number wraps past it.
    const auto next = std::next(current);
    return next == FramesIndexedByTiffIfdIdx.end() ? nullptr : next->second;
}

void CZygMultiDimImage::ValidateFrameMetaDataIsInLineWithItsSupposedIdx(CZygMetaDataForImgFrame& frameMetaData,
                                                                        CFrameIdx& frameIdx)
{
    for (const DimensionType::E type :
         {DimensionType::DimensionType_L, DimensionType::DimensionType_T, DimensionType::DimensionType_Z}) {
        ValidateFrameMetaDataIsInLineWithItsSupposedIdx(frameMetaData, frameIdx, type);
    }
}

void CZygMultiDimImage::ValidateFrameMetaDataIsInLineWithItsSupposedIdx(CZygMetaDataForImgFrame& frameMetaData,
                                                                        CFrameIdx& frameIdx, DimensionType::E type)
{
    CDimensions& dimensions = Dimensions();
    const auto found = dimensions.find(type);
    if (found == dimensions.end()) {
        VORDAL_ASSERT(frameIdx.SubIdx(type) == 0);
        return;
    }
    CDimension& dimension = *found->second;
    if (type == DimensionType::DimensionType_T && dimension.NumOfPoints() == 1) {
        return;
    }
    CZygMetaDataForFrameProperties* props = frameMetaData.FrameProperties();
    if (props == nullptr) {
        return;
    }
    const std::optional<CZygFrameCoordMetaData> coord = FrameCoordMetaData(type, *props);
    if (!coord) {
        return;
    }
    const double value = GetCoordValueFromFrameCoordMetaData(type, *coord);
    const double first = dimension.FirstPoint();
    const double last = dimension.LastPoint();
    // A dimension may run downwards: with a first point of 10 and a last of -5, the range is still
    // -5 to 10.
    const double greatest = std::max(first, last);
    const double smallest = std::min(first, last);
    VORDAL_ASSERT(!(value < smallest));
    if (value > greatest) {
        // A coordinate past the range is accepted without comparing the index; for T it is not
        // even logged.
        if (type != DimensionType::DimensionType_T) {
            VLOG("Warning: Frame co-ordinate is greater than the greatest points for dimension type: %d\n",
                 static_cast<int>(type));
        }
        return;
    }
    const uint32_t k = dimension.Idx(value);
    const uint32_t actual = frameIdx.SubIdx(type);
    // For T the frame index may lie one step below: k = 4 accepts 4 or 3. For k = 0 only 0 passes,
    // and the zero test keeps the unsigned k - 1 from wrapping to 4294967295.
    if (type == DimensionType::DimensionType_T) {
        VORDAL_ASSERT(actual == k || (k != 0 && actual == k - 1));
    } else {
        VORDAL_ASSERT(actual == k);
    }
}
