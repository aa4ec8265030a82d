// Where a stack's pixels lie: in TIFF directories of the container, or in
// a tile-data file of the stack folder beside it.
#include <cerrno>
#include <memory>

#include "CommonImageAccess/ErrnoToAC_Result.h"
#include "CommonUtil/FileHelpers.h"
#include "CommonUtil/Logging.h"
#include "ZygLoader/TileFile/KuvFile.h"
#include "ZygLoader/ZygImgDoc.h"
#include "ZygLoader/ZygMultiDimImage.h"

namespace {

constexpr const wchar_t* kKuvName0 = L"frame_t_0.kuv";
constexpr const wchar_t* kKuvName = L"frame_t.kuv";
constexpr const wchar_t* kOmeName0Tif = L"frame_t_0.tif";
constexpr const wchar_t* kOmeName0Tiff = L"frame_t_0.tiff";
constexpr const wchar_t* kOmeNameTif = L"frame_t.tif";
constexpr const wchar_t* kOmeNameTiff = L"frame_t.tiff";

}  // namespace

// Each call clears errno, also when the answer is already cached, so code that reports through
// errno has to set it after asking here or in IsKuvFileMissing.
bool CZygMultiDimImage::UsesKuvFile()
{
    errno = 0;
    if (!Is_UsesKuvFile_Initialized) {
        Is_UsesKuvFile_Initialized = true;
        UsesKuvFile_init(_UsesKuvFile);
    }
    return _UsesKuvFile;
}

bool CZygMultiDimImage::IsKuvFileMissing()
{
    UsesKuvFile();
    return _IsKuvFileMissing;
}

// Two results come out together: a first frame that refers to a tile file, with none found in the
// folder, gives false here and sets _IsKuvFileMissing. False alone therefore does not mean that
// the pixels are in the TIFF directories.
bool CZygMultiDimImage::UsesKuvFile_init(bool& out)
{
    std::vector<CZygMetaDataForImgFrame*>& frames = *_MetaData.ImgFrames();
    VORDAL_ASSERT(!frames.empty());
    // Only the first frame is consulted.
    out = frames.front()->KuvFile() != nullptr;
    if (out) {
        _IsKuvFileMissing = KuvFileName(KuvFolderPath()).empty();
        if (_IsKuvFileMissing) {
            VLOG("CRITICAL WARNING: KUV FILE IS MISSING!!!!!!!!!!!!!!!");
            out = false;
        }
    }
    return true;
}

// For /data/run.v2.zyg and stack 3 the result is /data/_run.v2_/stack3: only the last extension
// goes. The dot is searched in the name alone, so that a dot in a folder name cannot match.
std::wstring CZygMultiDimImage::KuvFolderPath()
{
    const std::wstring container = ParentImgDoc().FileName();
    const size_t slash = container.rfind(L'/');
    VORDAL_ASSERT(slash != std::wstring::npos);
    const std::wstring folder = container.substr(0, slash);
    const std::wstring name = container.substr(slash + 1);
    const size_t dot = name.rfind(L'.');
    VORDAL_ASSERT(dot != std::wstring::npos);
    return folder + L"/_" + name.substr(0, dot) + L"_/stack" + std::to_wstring(ID());
}

// Besides returning the path, this sets _IsOmeTiffKuvFile, which OpenKuvFile hands to the new
// file, so it must run first. frame_t.kuv alone is returned at once, ahead of any OME-TIFF
// candidate; nothing found gives an empty string.
std::wstring CZygMultiDimImage::KuvFileName(const std::wstring& folder)
{
    const auto exists = [&folder](const wchar_t* candidate) { return FileExists(candidate, folder.c_str()); };
    const auto path = [&folder](const wchar_t* candidate) { return folder + L"/" + candidate; };

    std::wstring result;
    const bool kuv0Found = exists(kKuvName0);
    if (kuv0Found) {
        result = path(kKuvName0);
        _IsOmeTiffKuvFile = false;
    }
    if (exists(kKuvName)) {
        _IsOmeTiffKuvFile = false;
        if (kuv0Found) {
            VLOG("Error! Found both candidates for kuv filename!");
            return L"";
        }
        errno = 0;
        return path(kKuvName);
    }
    // An OME-TIFF candidate wins over frame_t_0.kuv: frame_t_0 before
    // frame_t, .tiff before .tif.
    const bool ome0Tiff = exists(kOmeName0Tiff);
    if (ome0Tiff || exists(kOmeName0Tif)) {
        _IsOmeTiffKuvFile = true;
        result = path(ome0Tiff ? kOmeName0Tiff : kOmeName0Tif);
    } else {
        const bool omeTiff = exists(kOmeNameTiff);
        if (omeTiff || exists(kOmeNameTif)) {
            _IsOmeTiffKuvFile = true;
            result = path(omeTiff ? kOmeNameTiff : kOmeNameTif);
        }
    }
    // Clears what the probes may have left in errno, since OpenKuvFile reads any nonzero errno
    // after construction as a failure to open.
    errno = 0;
    return result;
}

CKuvFile* CZygMultiDimImage::OpenKuvFile()
{
    const std::wstring fileName = KuvFileName(KuvFolderPath());
    if (fileName.empty()) {
        VLOG("KUV File is not present for stack id = %d", static_cast<int>(ID()));
        return nullptr;
    }
    auto file = std::make_unique<CKuvFile>(fileName, ParentImgDoc().StrictMode(), *this, _IsOmeTiffKuvFile);
    if (errno == 0) {
        return file.release();
    }
    // Saved and put back because logging and the destruction of the file may change errno, and
    // KuvFile expects a nonzero value with a null result.
    const int error = errno;
    VLOG("Failed to open KUV file: reason: %d", static_cast<int>(CiaResultToAC_ResultArr()));
    file.reset();
    errno = error;
    return nullptr;
}

CKuvFile* CZygMultiDimImage::KuvFile()
{
    VORDAL_ASSERT(UsesKuvFile());
    // Only success is cached: after a failed opening the pointer stays null, and the next call
    // tries again.
    if (_KuvFile != nullptr) {
        return _KuvFile;
    }
    CImgDocFileUnits& units = ParentImgDoc().FileUnits();
    VORDAL_ASSERT(units.count(ID()) == 0);
    _KuvFile = OpenKuvFile();
    if (_KuvFile == nullptr) {
        VORDAL_ASSERT(errno != 0);
        return nullptr;
    }
    // The unit registered itself with the document, which owns it now.
    VORDAL_ASSERT(units.count(ID()) != 0 && units.at(ID()) == _KuvFile);
    return _KuvFile;
}
