// Volumes of the tag tree: the header and the walk along the chain of
// their children.
#include <cstdint>
#include <limits>

#include "CommonUtil/Logging.h"
#include "ZygLoader/ZygImgDoc.h"

namespace {

constexpr uint16_t kVolumeHeaderSize = 24;
constexpr uint16_t kVolumeFixedNum = 21321;
constexpr uint32_t kNumOfChildrenMask = 0x0FFFFFFF;
constexpr uint32_t kNamedVolumeFlag = 0x10000000;
// Deeper volumes are left out, so a file cannot exhaust the stack.
constexpr uint32_t kMaxNestingBelowRoot = 64;

// An offset relative to a volume; a sum beyond 64 bits lies beyond every
// file, which the reader refuses as for any offset past the end.
uint64_t OffsetFromVolume(uint64_t volumeOffset, uint64_t relative)
{
    VORDAL_ASSERT(relative <= std::numeric_limits<uint64_t>::max() - volumeOffset);
    return volumeOffset + relative;
}

}  // namespace

// How deep the volume being read lies below the root of its tree. Entering
// a root starts a new tree: its field headers have not been read yet.
class CVolumeNesting {
public:
    explicit CVolumeNesting(CZygImgDoc& doc) : doc_(doc)
    {
        if (doc_._VolumeNesting == 0) {
            doc_._FieldHeadersRead.clear();
        }
        ++doc_._VolumeNesting;
    }
    ~CVolumeNesting()
    {
        if (--doc_._VolumeNesting == 0) {
            doc_._FieldHeadersRead = {};
        }
    }
    CVolumeNesting(const CVolumeNesting&) = delete;
    CVolumeNesting& operator=(const CVolumeNesting&) = delete;

    uint32_t LevelsBelowRoot() const { return doc_._VolumeNesting - 1; }

private:
    CZygImgDoc& doc_;
};

CZygDataFieldForVolume* CZygImgDoc::ReadVolume(uint32_t tag, uint64_t offset, uint32_t secondTag)
{
    const CVolumeNesting nesting(*this);
    if (nesting.LevelsBelowRoot() > kMaxNestingBelowRoot) {
        VLOG("Error: the volume at offset %llu lies more than %u levels below its root and is left out!",
             static_cast<unsigned long long>(offset), kMaxNestingBelowRoot);
        return nullptr;
    }
    auto vol = std::make_unique<CZygDataFieldForVolume>(tag, secondTag);
    CVolumeHeader volHdr;
    if (!ReadVolumeHeader(offset, volHdr)) {
        return nullptr;
    }
    return ReadVolumeChildren(std::move(vol), offset, volHdr);
}

CZygDataFieldForVolume* CZygImgDoc::ReadVolumeChildren(std::unique_ptr<CZygDataFieldForVolume> vol, uint64_t offset,
                                                       const CVolumeHeader& volHdr)
{
    uint64_t next = volHdr.RelativeOffsetOfFirstChild;
    uint32_t numRead = 0;
    SameTagCounts sameTagCounts;
    while (numRead != volHdr.NumOfChildren) {
        uint64_t fieldOffset = OffsetFromVolume(offset, next);
        if (!_FieldHeadersRead.insert(fieldOffset).second) {
            // The chain runs back into itself: it ends here.
            LogChainEndedEarly(numRead, volHdr.NumOfChildren, offset);
            return vol.release();
        }
        if (!ReadZygDataField(fieldOffset, vol.get(), sameTagCounts)) {
            return nullptr;
        }
        next = fieldOffset;
        ++numRead;
        if (next == 0) {
            if (numRead != volHdr.NumOfChildren) {
                LogChainEndedEarly(numRead, volHdr.NumOfChildren, offset);
            }
            break;
        }
    }
    if (next != 0) {
        VLOG("Warning: ZYG file may be corrupt, offsetOfNextChild!=0 which indicates that this was not the last child "
             "of the volume.");
        VLOG("However, numOfZygDataFieldsRead=%u, volHdr.NumOfChildren=%u", numRead, volHdr.NumOfChildren);
        VLOG("The offset of the volume that shows this issue is %llu", static_cast<unsigned long long>(offset));
    }
    return vol.release();
}

void CZygImgDoc::LogChainEndedEarly(uint32_t numRead, uint32_t numOfChildren, uint64_t volumeOffset)
{
    VLOG("Warning: ZYG file may be corrupt, offsetOfNextChild=0 which indicates that this was the last child of the "
         "volume.");
    VLOG("However, numOfZygDataFieldsRead=%u, volHdr.NumOfChildren=%u", numRead, numOfChildren);
    VLOG("The offset of the volume that shows this issue is %llu", static_cast<unsigned long long>(volumeOffset));
}

bool CZygImgDoc::ReadVolumeHeader(uint64_t offset, CVolumeHeader& volHdr)
{
    Seek(offset, CommonUtil::BfrSeekDirection::BEGIN);
    volHdr.MyOwnSize = ReadUInt16();
    if (volHdr.MyOwnSize != kVolumeHeaderSize) {
        VLOG("Error: Volume header size = %d instead of 24!", volHdr.MyOwnSize);
        return false;
    }
    volHdr.FixedNum = ReadUInt16();
    if (volHdr.FixedNum != kVolumeFixedNum) {
        VLOG("Error: fixedNum = %d instead of 21321!", volHdr.FixedNum);
        return false;
    }
    volHdr.Version = ReadUInt32();
    volHdr.RelativeOffsetOfFirstChild = ReadUInt64();
    const uint32_t countAndFlags = ReadUInt32();
    volHdr.NumOfChildren = countAndFlags & kNumOfChildrenMask;
    if ((countAndFlags & kNamedVolumeFlag) != 0) {
        VLOG("TODO");
        return false;
    }
    // The last 4 bytes of the header are not read; the next read seeks.
    return true;
}
