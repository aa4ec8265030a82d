#pragma once
// Blob fields: an opaque payload after a 12-byte header (id, size,
// version). The payload stays in the file until someone needs it; the
// measurement blobs of version 3 hold tag trees of their own, read on
// demand into one root view per measurement object.
#include <cstdint>
#include <vector>

#include "ZygLoader/ZygDataField.h"

class CZygImgDocMetaData;

class CZygDataFieldForBlob : public CZygDataField {
public:
    CZygDataFieldForBlob(uint32_t tag, uint32_t secondTag, uint64_t offset, uint32_t blobId, uint32_t blobVersion,
                         uint32_t dataSizeInBytes)
        : CZygDataField(tag, secondTag, ZygDataFieldForBlob),
          _Offset(offset),
          _BlobId(blobId),
          _BlobVersion(blobVersion),
          _DataSizeInBytes(dataSizeInBytes)
    {
    }

    uint32_t BlobId() const { return _BlobId; }
    uint32_t BlobVersion() const { return _BlobVersion; }
    // File offset of the payload, the byte after the blob header.
    uint64_t Offset() const { return _Offset; }
    // The header's payload size.
    uint32_t DataSizeInBytes() const { return _DataSizeInBytes; }
    void DbgPrintAllPointers() override {}

private:
    uint64_t _Offset;
    uint32_t _BlobId;
    uint32_t _BlobVersion;
    uint32_t _DataSizeInBytes;
};

// A measurement blob (ids 3 to 5) of version 3. It owns the root view of
// each measurement object and the tree under each view.
class CZygDataFieldForBlobWithZygTags : public CZygDataFieldForBlob {
public:
    using CZygDataFieldForBlob::CZygDataFieldForBlob;
    ~CZygDataFieldForBlobWithZygTags() override;

    // One root view per measurement object, in file order; empty until read.
    std::vector<CZygImgDocMetaData*>& MeasObjMetaDatas() { return _MeasObjMetaDatas; }

    // Whether the objects have been read: they are read once.
    bool MeasObjsRead() const { return _MeasObjsRead; }
    void SetMeasObjsRead() { _MeasObjsRead = true; }

    // Frees the view's tree, then the view.
    static void DeleteMeasObjMetaData(CZygImgDocMetaData* view);

private:
    std::vector<CZygImgDocMetaData*> _MeasObjMetaDatas;
    bool _MeasObjsRead = false;
};
