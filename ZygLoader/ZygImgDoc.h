#pragma once
// The document of one opened Zyg container: a little-endian TIFF file whose
// tree of tagged volumes and data fields starts at byte 8. The open checks
// the TIFF header and reads the whole tree into memory; everything later is
// answered from the tree through the root view.
#include <tiffio.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "CommonImageAccess/Document/ImgDoc.h"
#include "ZygLoader/ZygDataField.h"
#include "ZygLoader/ZygDataFieldForBlob.h"

class CZygImgDocMetaData;
class CZygMetaDataForMultiDimImg;
class CZygMetaDataForImgDocPropSet;

// A volume header while its volume is read.
class CVolumeHeader {
public:
    virtual ~CVolumeHeader() = default;

    uint16_t MyOwnSize = 0;
    uint16_t FixedNum = 0;
    uint32_t Version = 0;
    uint64_t RelativeOffsetOfFirstChild = 0;
    uint32_t NumOfChildren = 0;
    // Named volumes are refused, so never filled.
    std::wstring Name;
};

class CZygImgDoc : public CImgDoc {
public:
    enum ZygBlobID : uint32_t {
        ZygBlobIdForUnknown = 0,
        ZygBlobIdForMask = 1,
        ZygBlobIdForParticle = 2,
        ZygBlobIdForMeasurements = 3,
        ZygBlobIdForRoiMeasurements = 4,
        ZygBlobIdForChannelMeasurements = 5,
        ZygBlobIdForMacroSlideImage = 6,
        ZygBlobIdForLineProfile = 7,
        ZygBlobIdForHolder = 8,
        ZygBlobIdForParticleMeasurementCache = 9,
        ZygBlobIdForTaxonomyFrame = 10,
        ZygBlobIdForTaxonomyImage = 11,
        ZygBlobIdForKymograph = 12,
    };

    // The open; errno tells the outcome (0: open). An internal error of the
    // reader ends it by throwing.
    CZygImgDoc(const wchar_t* fileName, bool strictMode);
    // Frees the tree, then the root view, then the libtiff handle.
    ~CZygImgDoc() override;

    // The root view of the tag tree; only for an open document.
    CZygImgDocMetaData& MetaData();
    // The container opened read-only through libtiff on first use; null
    // when libtiff cannot open it (tried again next time). Shared: every
    // user selects its directory right before reading.
    TIFF* AsTiffFilePtr();

    tagImgDocFormat Format() override { return eZYG; }
    std::wstring FileFormatVersion() override;
    bool VordaCustomProperty(const wchar_t* name, CArrayStartAndSize<AC_PARAM_ELEMENT>& params,
                             CArrayStartAndSize<unsigned char>& data) override;
    bool Thumbnail(CArrayStartAndSize<unsigned char>& bitmap) override;
    const wchar_t* DocPersistentID() override;
    const wchar_t* Name() override;
    const wchar_t* Description() override;
    std::wstring CreationTime() override;
    const wchar_t* Author() override;
    const wchar_t* AuthorCompany() override;
    const wchar_t* CreatorSoftwareName() override;
    std::wstring CreatorSoftwareVersion() override;
    std::wstring CreatorSoftwareBuildNumber() override;
    const wchar_t* CreatorHardwareName() override;
    const wchar_t* CreatorHardwareVersion() override;
    std::vector<CUserDefinedImgDocProperty>* UserDefinedProperties() override;
    std::wstring UpdateDateTime() override;
    const wchar_t* FamilyId() override;

    // The tag tree. ReadVolume returns the volume with its subtree (owned
    // by the caller) or null when it cannot be read.
    CZygDataFieldForVolume* ReadVolume(uint32_t tag, uint64_t offset, uint32_t secondTag);
    bool ReadVolumeHeader(uint64_t offset, CVolumeHeader& volHdr);
    // Reads the field at the absolute offset into vol and overwrites the
    // offset with the field's next value (relative to the volume).
    bool ReadZygDataField(uint64_t& zygDataFieldOffset, CZygDataFieldForVolume* vol);
    // "\2000\2001": the tags of the fields being read, outermost first.
    std::string DbgTagPathToString() const;

    // Simple values, at the current position.
    CZygDataFieldForSimpleTypes* FinishReadingZygDataFieldForSimpleTypes(uint32_t tag, int32_t fieldType,
                                                                         uint32_t dataSizeInBytes, uint32_t secondTag,
                                                                         bool isArray, bool isDataInline);
    // False for an unknown type; a size or inline value the type does not
    // allow is an internal error.
    bool ParseDataSizeInBytesAndFieldType(int32_t fieldType, bool isDataInline, uint32_t dataSizeInBytes,
                                          bool& fieldTypeIndicatesArray, uint32_t& numOfEles, int32_t& eleType,
                                          uint32_t& eleSizeInBytes);
    // arrSizeInBytes bytes at the current position as elements of the type;
    // text widens to wchar_t and gains a NUL.
    std::unique_ptr<CBasicArray> ReadDataArray(size_t eleSize, size_t arrSizeInBytes, int32_t zygFieldType);

    // Extended fields and blobs, at the current position.
    CZygDataField* FinishReadingZygDataFieldForExtendedTypes(uint32_t tag, int32_t fieldType, uint32_t secondTag);
    CZygDataFieldForBlob* FinishReadingZygDataFieldForBlob(uint32_t tag, uint32_t dataSizeInBytes, uint32_t secondTag,
                                                           bool isDataInline);
    bool ReadBlobHeader(uint32_t& sizeOfBlob, uint32_t& blobId, uint32_t& blobVersion);
    static bool IsZygBlobIdForAnyMeasurements(ZygBlobID id);

    // Display process flow. Whether the stack is hidden, after checking the
    // whole flow against the collection's stacks (a broken rule asserts).
    bool IsHiddenZygLayer(CZygMetaDataForMultiDimImg& stack);
    // The shown stacks among vecUnOrderedLayers, in display order.
    void InitializeVisibleDiplayLayersList(const std::vector<int32_t>& vecUnOrderedLayers);
    // "ZYG_GroupOrder", "ZYG_GroupRenderOperation", "ZYG_GroupTransparency"
    // of the stack; false (value untouched) when not answered.
    bool IterateDPFAndGetDisplayLayerAndChannel(uint32_t stackId, const wchar_t* key, AC_VALUE& value);
    // The display-plane keys ("ZYG_GroupPlaneUnit", ...) as UTF-8 text, from
    // the first channel of the first layer; false when not answered.
    bool IteratePlaneProperty(const wchar_t* key, std::string& text);
    // Reads the measurement objects once into one root view each. A failure
    // (false, errno ENOEXEC) keeps nothing of the call.
    bool ReadMeasureBlobWithZygTags(CZygDataFieldForBlobWithZygTags& blobWithTags);

protected:
    bool ReadFileHeader() override;
    bool ReadFileMetaData() override;
    bool MultiDimImages_init(CMultiDimImages& images) override;
    bool VordaCustomProperties_init(StringMap& properties) override;
    bool SlideProperties_init(StringMap& properties) override;

private:
    friend class CVolumeNesting;

    // The document property set below the collection's properties, or null.
    CZygMetaDataForImgDocPropSet* DocPropSet();
    // The bitmap stored for the thumbnail: the old properties' first, else
    // the property set's (which must then exist); null when none is stored.
    CArrayStartAndSize<unsigned char>* StoredThumbnail();
    // "CroppedLevelImageSize" and "SlideImage" of VordaCustomProperty.
    bool CroppedLevelImageSize(CArrayStartAndSize<AC_PARAM_ELEMENT>& params, CArrayStartAndSize<unsigned char>& buf);
    bool SlideImage(CArrayStartAndSize<AC_PARAM_ELEMENT>& params, CArrayStartAndSize<unsigned char>& buf);
    friend class CTagPathEntry;

    // Children of the volume being read, by tag.
    using SameTagCounts = std::unordered_map<uint32_t, uint32_t>;

    // ReadZygDataField with the volume's children already counted by tag;
    // the count of the field's tag grows when its node is appended.
    bool ReadZygDataField(uint64_t& zygDataFieldOffset, CZygDataFieldForVolume* vol, SameTagCounts& sameTagCounts);
    // Logs the three lines of a chain that ended before the child count.
    void LogChainEndedEarly(uint32_t numRead, uint32_t numOfChildren, uint64_t volumeOffset);
    CZygDataFieldForVolume* ReadVolumeChildren(std::unique_ptr<CZygDataFieldForVolume> vol, uint64_t offset,
                                               const CVolumeHeader& volHdr);

    // Display layers found visible.
    std::vector<int32_t> vecVisibleLayers;
    CZygImgDocMetaData* _MetaData = nullptr;
    CZygDataFieldForVolume* RootNode = nullptr;
    std::vector<uint32_t> DbgTagPath;
    std::vector<uint32_t> DbgTagPathWithIndex;
    uint32_t OffsetOfFirstIfd = 0;
    TIFF* _AsTiffFilePtr = nullptr;

    // The tree being read: how deep the current volume lies below its root,
    // and the field headers read so far (each is read once per tree).
    uint32_t _VolumeNesting = 0;
    std::unordered_set<uint64_t> _FieldHeadersRead;
};

// The accepted extensions of a container: "zyg".
std::vector<std::wstring> InitExpectedFileExtensions();

// Creates the document whatever the outcome; errno tells it (0: open).
CImgDoc* NewImgDoc(const wchar_t* fileName, bool strictMode);
