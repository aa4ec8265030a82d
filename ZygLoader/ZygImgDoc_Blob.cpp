// Blob fields and the tag trees of measurement blobs.
#include <algorithm>
#include <cerrno>
#include <memory>

#include "CommonUtil/Logging.h"
#include "ZygLoader/ZYGFormat.h"
#include "ZygLoader/ZygImgDoc.h"

namespace {

// Creates the field object for a blob and, on request, reads the measurement objects a measurement
// blob holds. FinishReadingZygDataFieldForBlob reads the blob's header and records where its
// payload starts. ReadMeasureBlobWithZygTags later seeks back to that offset and walks the
// objects, appending one view with its tag tree for each. The list of views belongs to the blob
// field, and CAppendedMeasObjs makes a read add either all of its views or none.
constexpr uint32_t kMeasurementBlobVersion = 3;
constexpr uint32_t kMeasurementPayloadVersion = 3;
constexpr uint32_t kMaxMeasurementBlobType = 2;
// The XML size counts the block's 2-byte lead.
constexpr uint32_t kXmlLeadSize = 2;
constexpr uint32_t kMeasObjRootTag = 0;
constexpr uint32_t kMeasObjRootSecondTag = 0;

// The views one read appends; unless the read succeeds they are freed with
// their trees and the list is as before.
class CAppendedMeasObjs {
public:
    explicit CAppendedMeasObjs(std::vector<CZygImgDocMetaData*>& list) : list_(list), before_(list.size()) {}
    ~CAppendedMeasObjs()
    {
        if (kept_) {
            return;
        }
        for (size_t i = before_; i < list_.size(); ++i) {
            CZygDataFieldForBlobWithZygTags::DeleteMeasObjMetaData(list_[i]);
        }
        list_.resize(before_);
    }
    CAppendedMeasObjs(const CAppendedMeasObjs&) = delete;
    CAppendedMeasObjs& operator=(const CAppendedMeasObjs&) = delete;

    // The slot is added before the view is made, so if growing the list throws, the unique_ptr
    // still owns the tree. Ownership is released only once the view holds the pointer.
    void Append(std::unique_ptr<CZygDataFieldForVolume> root)
    {
        list_.push_back(nullptr);
        list_.back() = new CZygImgDocMetaData(root.get());
        root.release();
    }
    void Keep() { kept_ = true; }

private:
    std::vector<CZygImgDocMetaData*>& list_;
    size_t before_;
    bool kept_ = false;
};

// Marks the failure as bad file content and gives the false that the reader returns. The guard's
// destructor then takes back the views added so far.
bool RefuseMeasObjs()
{
    errno = ENOEXEC;
    return false;
}

}  // namespace

bool CZygImgDoc::ReadBlobHeader(uint32_t& sizeOfBlob, uint32_t& blobId, uint32_t& blobVersion)
{
    // The stored order is ID, size, version, which is not the order of the parameters. The three
    // reads also move the position on to the payload.
    blobId = ReadUInt32();
    sizeOfBlob = ReadUInt32();
    blobVersion = ReadUInt32();
    return true;
}

CZygDataFieldForBlob* CZygImgDoc::FinishReadingZygDataFieldForBlob(uint32_t tag, uint32_t dataSizeInBytes,
                                                                   uint32_t secondTag, bool isDataInline)
{
    VORDAL_ASSERT(!isDataInline);
    uint32_t sizeOfBlob = 0;
    uint32_t blobId = 0;
    uint32_t blobVersion = 0;
    ReadBlobHeader(sizeOfBlob, blobId, blobVersion);
    // This only warns. The field keeps the header's size, so code that reads the payload has to
    // check it against the file size itself.
    if (sizeOfBlob > dataSizeInBytes) {
        VLOG("WARNING: Unexpected possibly fatal file format error: sizeOfBlob > dataSizeInBytes..trying with "
             "sizeOfBlob...");
    }
    const uint64_t payloadOffset = GetCurrentOffset();
    // The ID and the version must both match. A measurement blob of another version becomes a
    // plain blob field and has no object list to read.
    if (IsZygBlobIdForAnyMeasurements(static_cast<ZygBlobID>(blobId)) && blobVersion == kMeasurementBlobVersion) {
        return new CZygDataFieldForBlobWithZygTags(tag, secondTag, payloadOffset, blobId, blobVersion, sizeOfBlob);
    }
    return new CZygDataFieldForBlob(tag, secondTag, payloadOffset, blobId, blobVersion, sizeOfBlob);
}

bool CZygImgDoc::ReadMeasureBlobWithZygTags(CZygDataFieldForBlobWithZygTags& blobWithTags)
{
    // Without this test a second call would append the same objects again.
    if (blobWithTags.MeasObjsRead()) {
        return true;
    }
    CAppendedMeasObjs appended(blobWithTags.MeasObjMetaDatas());
    Seek(blobWithTags.Offset(), CommonUtil::BfrSeekDirection::BEGIN);
    const uint32_t payloadVersion = ReadUInt32();
    VORDAL_ASSERT(payloadVersion == kMeasurementPayloadVersion);
    const uint32_t blobType = ReadUInt32();
    VORDAL_ASSERT(blobType <= kMaxMeasurementBlobType);
    const uint32_t numOfObjects = ReadUInt32();

    // Every object starts inside the payload and after the one before, so
    // the walk ends however the trees point.
    const uint64_t payloadEnd = std::min<uint64_t>(blobWithTags.Offset() + blobWithTags.DataSizeInBytes(), FileSize());
    uint64_t previousStart = 0;
    for (uint32_t i = 0; i < numOfObjects; ++i) {
        const uint64_t start = GetCurrentOffset();
        // The first object has no predecessor, so only the payload's end limits it. Later ones
        // start wherever ReadVolume left the position, which must have moved forward.
        if (start >= payloadEnd || (i != 0 && start <= previousStart)) {
            VLOG("Error: measurement object %u starts at %llu, outside its blob or before the object before it!", i,
                 static_cast<unsigned long long>(start));
            return RefuseMeasObjs();
        }
        previousStart = start;
        const uint32_t xmlSize = ReadUInt32();
        // The subtraction below is unsigned: a size of 1 would wrap to 4294967295 instead of
        // giving -1.
        if (xmlSize < kXmlLeadSize) {
            VLOG("Error: measurement object %u has an XML size of %u, below its 2-byte lead!", i, xmlSize);
            return RefuseMeasObjs();
        }
        ReadUInt16();
        // The XML text is of no use here, but must lie inside the file.
        const bool skipped = Seek(xmlSize - kXmlLeadSize, CommonUtil::BfrSeekDirection::CURRENT);
        VORDAL_ASSERT(skipped);
        VLOG("Deleting xml as it is of no use for now...TODO: confirm!");
        ReadUInt16();
        ReadUInt16();
        // The volume starts right behind the two 16-bit values just passed over. The unique_ptr
        // holds the tree until Append takes it.
        std::unique_ptr<CZygDataFieldForVolume> root(
            ReadVolume(kMeasObjRootTag, GetCurrentOffset(), kMeasObjRootSecondTag));
        if (root == nullptr) {
            return RefuseMeasObjs();
        }
        appended.Append(std::move(root));
    }
    // Reached only when each object was read, or when there were none. After a failed read the
    // flag stays unset, so a later call starts again from the restored list.
    appended.Keep();
    blobWithTags.SetMeasObjsRead();
    return true;
}
