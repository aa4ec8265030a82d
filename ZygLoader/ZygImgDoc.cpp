/*
 * Opens and closes a container and holds what the open produced. The header check comes first,
 * then the tag tree is read from behind the header and a root view is laid over it; failures are
 * reported through errno. The document owns both the tree and the view, while a separate libtiff
 * handle is opened only when pixel data or tables are wanted from the container's directories.
 */
#include "ZygLoader/ZygImgDoc.h"

#include <cerrno>
#include <cstring>

#include "CommonImageAccess/Tiff/tiffio_CiaDebug.h"
#include "CommonUtil/Logging.h"
#include "PlatformAbstractionLayer/PalLog.h"
#include "ZygLoader/ZYGFormat.h"

namespace {

constexpr char kLittleEndianOrder[2] = {'I', 'I'};
constexpr int16_t kTiffMagic = 42;
// The root volume follows the 8-byte TIFF header.
constexpr uint64_t kRootVolumeOffset = 8;
constexpr uint32_t kRootVolumeTag = 0;

// Built once when the library is loaded.
const std::vector<std::wstring> g_ExpectedFileExtensions = InitExpectedFileExtensions();

}  // namespace

std::vector<std::wstring> InitExpectedFileExtensions() { return {L"zyg"}; }

CImgDoc* NewImgDoc(const wchar_t* fileName, bool strictMode) { return new CZygImgDoc(fileName, strictMode); }

CZygImgDoc::CZygImgDoc(const wchar_t* fileName, bool strictMode)
    : CImgDoc(fileName, g_ExpectedFileExtensions, false, strictMode)
{
    // A nonzero errno means the base already failed, and the open stops there. The rest is started
    // from this constructor because virtual calls reach this class's overrides only once the base
    // constructor has finished.
    if (errno == 0) {
        // Its result is errno, which the caller reads.
        ContinueCtor();
    }
}

CZygImgDoc::~CZygImgDoc()
{
    // After a failed open these pointers may still be null, which delete accepts.
    delete RootNode;
    delete _MetaData;
    if (_AsTiffFilePtr != nullptr) {
        CIA::TIFFClose(_AsTiffFilePtr);
    }
}

CZygImgDocMetaData& CZygImgDoc::MetaData()
{
    VORDAL_ASSERT(_MetaData != nullptr);
    return *_MetaData;
}

// The eight bytes are the order mark at 0 to 1, the number 42 at 2 to 3 and the first directory's
// offset at 4 to 7, read in that sequence.
bool CZygImgDoc::ReadFileHeader()
{
    char byteOrder[sizeof(kLittleEndianOrder)] = {};
    Seek(0, CommonUtil::BfrSeekDirection::BEGIN);
    ReadData(reinterpret_cast<CommonUtil::Byte*>(byteOrder), sizeof(byteOrder), 0);
    if (std::memcmp(byteOrder, kLittleEndianOrder, sizeof(byteOrder)) != 0) {
        PAL_LOG_ERROR(PAL_LOGERROR_ERROR, L"Error: Invalid File: Unexpected value in endian type field!");
        errno = ENOEXEC;
        return false;
    }
    const int16_t fixedNum = ReadInt16();
    if (fixedNum != kTiffMagic) {
        VLOG("Unexpected: fixedNum=%d instead of 42!", fixedNum);
        errno = ENOEXEC;
        return false;
    }
    OffsetOfFirstIfd = ReadUInt32();
    return true;
}

bool CZygImgDoc::ReadFileMetaData()
{
    std::unique_ptr<CZygDataFieldForVolume> root(ReadVolume(kRootVolumeTag, kRootVolumeOffset, kZygNoSecondTag));
    // A null root is turned into ENOEXEC here, so that the failed open shows in errno.
    if (root == nullptr) {
        errno = ENOEXEC;
        return false;
    }
    // The view is built while the local pointer still owns the tree, so an exception from its
    // constructor frees the tree; RootNode takes over only afterwards.
    _MetaData = new CZygImgDocMetaData(root.get());
    RootNode = root.release();
    return true;
}

std::string CZygImgDoc::DbgTagPathToString() const
{
    std::string path;
    for (const uint32_t tag : DbgTagPath) {
        path += '\\';
        path += std::to_string(tag);
    }
    return path;
}

bool CZygImgDoc::IsZygBlobIdForAnyMeasurements(ZygBlobID id)
{
    return id == ZygBlobIdForMeasurements || id == ZygBlobIdForRoiMeasurements ||
           id == ZygBlobIdForChannelMeasurements;
}

TIFF* CZygImgDoc::AsTiffFilePtr()
{
    if (_AsTiffFilePtr == nullptr) {
        _AsTiffFilePtr = CIA::TIFFOpenW(FileName().c_str(), "r");
    }
    return _AsTiffFilePtr;
}
