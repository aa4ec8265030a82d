// One data field of the tag tree: its header, and the node its value
// becomes.
#include <memory>

#include "CommonUtil/Logging.h"
#include "ZygLoader/ZygImgDoc.h"

namespace {

// The top five bits are flags, the low 24 bits the field type, and bits 24 to 26 are ignored. For
// example, 0x90000002 is a new volume, extended, of type 2, which leads to a nested volume.
constexpr uint32_t kNewVolumeFlag = 0x80000000;
constexpr uint32_t kInlineFlag = 0x40000000;
constexpr uint32_t kArrayFlag = 0x20000000;
constexpr uint32_t kExtendedFlag = 0x10000000;
constexpr uint32_t kSecondTagFlag = 0x08000000;
constexpr uint32_t kFieldTypeMask = 0x00FFFFFF;
// Fields of this tag are blobs whatever their type.
constexpr uint32_t kBlobTag = 2024;

}  // namespace

// The field's entries on both tag paths for as long as it is read.
class CTagPathEntry {
public:
    // The indexed path takes two numbers per level: the third kept child of tag 2005 adds 2005, 2.
    // The destructor must remove exactly what is pushed here.
    CTagPathEntry(CZygImgDoc& doc, uint32_t tag, uint32_t sameTagSiblingsBefore) : doc_(doc)
    {
        doc_.DbgTagPath.push_back(tag);
        doc_.DbgTagPathWithIndex.push_back(tag);
        doc_.DbgTagPathWithIndex.push_back(sameTagSiblingsBefore);
    }
    ~CTagPathEntry()
    {
        doc_.DbgTagPath.pop_back();
        doc_.DbgTagPathWithIndex.resize(doc_.DbgTagPathWithIndex.size() - 2);
    }
    CTagPathEntry(const CTagPathEntry&) = delete;
    CTagPathEntry& operator=(const CTagPathEntry&) = delete;

private:
    CZygImgDoc& doc_;
};

// For a caller without a running tally: the children already in the volume are counted first, so
// the index on the tag path is right.
bool CZygImgDoc::ReadZygDataField(uint64_t& zygDataFieldOffset, CZygDataFieldForVolume* vol)
{
    VORDAL_ASSERT(vol != nullptr);
    SameTagCounts sameTagCounts;
    for (const CZygDataField* child : vol->Children()) {
        ++sameTagCounts[child->Tag()];
    }
    return ReadZygDataField(zygDataFieldOffset, vol, sameTagCounts);
}

// The walk along a chain counts its children by tag as it appends them,
// rather than counting the volume's children again for every field.
bool CZygImgDoc::ReadZygDataField(uint64_t& zygDataFieldOffset, CZygDataFieldForVolume* vol,
                                  SameTagCounts& sameTagCounts)
{
    VORDAL_ASSERT(vol != nullptr);
    Seek(zygDataFieldOffset, CommonUtil::BfrSeekDirection::BEGIN);
    const uint32_t typeAndFlags = ReadUInt32();
    const uint32_t tag = ReadUInt32();
    // The reference stays valid while a nested volume is read, because that volume's walk counts
    // in a tally of its own.
    uint32_t& sameTagSiblings = sameTagCounts[tag];
    const CTagPathEntry pathEntry(*this, tag, sameTagSiblings);
    // The caller goes on with the next sibling whatever becomes of this one.
    zygDataFieldOffset = ReadUInt32();

    const bool isNewVolume = (typeAndFlags & kNewVolumeFlag) != 0;
    const bool isDataInline = (typeAndFlags & kInlineFlag) != 0;
    const bool isArray = (typeAndFlags & kArrayFlag) != 0;
    const bool isExtended = (typeAndFlags & kExtendedFlag) != 0;
    const bool hasSecondTag = (typeAndFlags & kSecondTagFlag) != 0;
    const auto fieldType = static_cast<int32_t>(typeAndFlags & kFieldTypeMask);
    // An inline field carries neither a size nor a second tag, so these combinations would leave
    // the reads below out of step with the header.
    VORDAL_ASSERT(!(isDataInline && (isExtended || hasSecondTag)));
    VORDAL_ASSERT(!isNewVolume || isExtended);

    // The optional words decide where the value starts. For a field at offset 1000 it is 1012 when
    // inline, 1016 after a size, and 1020 after a size and a second tag.
    const uint32_t dataSizeInBytes = isDataInline ? 0 : ReadUInt32();
    const uint32_t secondTag = hasSecondTag ? ReadUInt32() : kZygNoSecondTag;

    // A null node means only that this child is left out. The walk goes on, in strict mode too.
    if (isExtended) {
        std::unique_ptr<CZygDataField> node(FinishReadingZygDataFieldForExtendedTypes(tag, fieldType, secondTag));
        if (node != nullptr) {
            vol->AppendChild(std::move(node));
            ++sameTagSiblings;
        }
        return true;
    }

    // A value may end exactly at the end of the file. At position 1016 with 100 bytes, a file of
    // 1100 bytes is too short.
    if (GetCurrentOffset() + dataSizeInBytes > FileSize()) {
        VLOG("%s: isUsingExtendedFieldTypes=%s: INVALID dataSizeInBytes - will go past EOF!!! Skipping EVEN FOR STRICT "
             "MODE...TODO: Get clarification",
             DbgTagPathToString().c_str(), "false");
        if (tag != kBlobTag) {
            return true;
        }
        VLOG("However making an allowance for 2024 tag as in the images tested with, making the allowance allows ROIs "
             "to be read without any side-effects.");
    }
    std::unique_ptr<CZygDataField> node;
    if (tag == kBlobTag) {
        node.reset(FinishReadingZygDataFieldForBlob(tag, dataSizeInBytes, secondTag, isDataInline));
    } else {
        node.reset(FinishReadingZygDataFieldForSimpleTypes(tag, fieldType, dataSizeInBytes, secondTag, isArray,
                                                           isDataInline));
    }
    if (node == nullptr) {
        VLOG("could not read value of the ZYG Data Field!");
        // In strict mode false makes ReadVolumeChildren drop the whole enclosing volume, including
        // the children already read.
        return !StrictMode();
    }
    vol->AppendChild(std::move(node));
    // Counted only once appended, so fields left out do not shift the index of later siblings.
    ++sameTagSiblings;
    return true;
}
