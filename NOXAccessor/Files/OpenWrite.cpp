// The write and append openers: new packed files and multi-area documents,
// and packed files that members are added to.
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "NOXAccessor/Files/CompanionNames.h"
#include "NOXAccessor/Files/FileRecord.h"
#include "NOXAccessor/Files/OpenRead.h"
#include "NOXAccessor/Handles/AccessorLog.h"
#include "NOXAccessor/Handles/Registries.h"
#include "NOXAccessor/MultiArea/Tav2InfoWriter.h"
#include "NOXAccessor/Saving/SaveGuard.h"
#include "NOXAccessor/Saving/SetLocation.h"
#include "NOXAccessor/Saving/SetRecovery.h"
#include "PlatformAbstractionLayer/PAL_FileText.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "PlatformAbstractionLayer/ReplacementFile.h"

namespace {

constexpr wchar_t kNoxExtension[] = L"nox";
constexpr wchar_t kPnoxExtension[] = L"pnox";
constexpr wchar_t kTav2infoExtension[] = L"tav2info";

struct DiscardUnpublished {
    void operator()(tagFILE_HANDLE* file) const { DiscardFileHandle(file); }
};
using PendingFile = std::unique_ptr<tagFILE_HANDLE, DiscardUnpublished>;

void SetDefaultFileHandle(tagFILE_HANDLE* file)
{
    file->pwexo_properties = nullptr;
    file->pwexo_stage = nullptr;
    file->ngroup_count = 1;
    file->bmulti_area = false;
    file->nopen_mode = AC_OM_WRITE;
}

// 0 with the extension, or 1 for missing arguments and unknown extensions.
AC_Result CheckOpenParam(const wchar_t* fileName, const AC_HFILE* phFile, std::wstring& extension)
{
    if (fileName == nullptr || phFile == nullptr) {
        return AC_RESULT_INVALID_PARAM;
    }
    const std::wstring path = fileName;
    if (path.find(L'.') == std::wstring::npos) {
        NOXA_LOG_ERROR(L"FAILED TO FIND FILE EXTENSION");
        return AC_RESULT_INVALID_PARAM;
    }
    extension = ExtensionOf(path);
    if (extension != kNoxExtension && extension != kPnoxExtension && extension != kTav2infoExtension) {
        NOXA_LOG_ERROR(L"UNSUPPORTED FILE FORMAT");
        return AC_RESULT_INVALID_PARAM;
    }
    return AC_RESULT_SUCCESS;
}

// A writer holds its target's lock from the open to the close; what killed
// writers left beside the target is put right or removed first.
AC_Result TakeTarget(tagFILE_HANDLE& file)
{
    file.strreal_path = vordal::nox::RealPathOf(file.strfile_path);
    const AC_Result held = vordal::nox::HoldWriterLock(file);
    if (held != AC_RESULT_SUCCESS) {
        return held;
    }
    // A record of the set that cannot be read or carried out keeps the set
    // as it is: nothing is written over it.
    if (!vordal::nox::RecoverSetLocked(file.SetPath())) {
        return AC_RESULT_INCOMPLETE_FILE;
    }
    vordal::nox::RemoveLeftovers(file.SetPath());
    return AC_RESULT_SUCCESS;
}

AC_Result Publish(PendingFile file, AC_HFILE* phFile)
{
    *phFile = file.get();
    g_HfileHandleRegGCVect.Insert(file.release());
    return AC_RESULT_SUCCESS;
}

// A packed file: its members are packed at close, where the new archive
// replaces the old one (write) or gets them added (append).
AC_Result OpenPnoxForPacking(const wchar_t* fileName, int mode, AC_HFILE* phFile)
{
    PendingFile file(new (std::nothrow) tagFILE_HANDLE());
    if (!file) {
        NOXA_LOG_ERROR(L"MEMORY ALLOCATION FAILED");
        return AC_RESULT_ALLOCATION_FAILED;
    }
    file->nfile_kind = NOX_FILE_KIND_PNOX;
    SetDefaultFileHandle(file.get());
    file->nopen_mode = mode;
    file->strfile_path = fileName;
    const AC_Result taken = TakeTarget(*file);
    if (taken != AC_RESULT_SUCCESS) {
        return taken;
    }
    return Publish(std::move(file), phFile);
}

// A new Nox file: its units are written beside the target and replace it
// when an area is finished, so nothing is removed here; the target's folder
// must take them.
AC_Result OpenNoxForWriting(const wchar_t* fileName, AC_HFILE* phFile)
{
    const std::wstring path = fileName;
    const size_t slash = path.rfind(L'/');
    const std::wstring folder = slash == std::wstring::npos ? std::wstring(L".") : path.substr(0, slash + 1);
    if (::access(Utf16ToUtf8(folder).c_str(), W_OK | X_OK) != 0) {
        return AC_RESULT_WRITE_OPEN_FAIL;
    }
    PendingFile file(new (std::nothrow) tagFILE_HANDLE());
    if (!file) {
        NOXA_LOG_ERROR(L"MEMORY ALLOCATION FAILED");
        return AC_RESULT_ALLOCATION_FAILED;
    }
    file->nfile_kind = NOX_FILE_KIND_NOX;
    SetDefaultFileHandle(file.get());
    file->strfile_path = path;
    const AC_Result taken = TakeTarget(*file);
    if (taken != AC_RESULT_SUCCESS) {
        return taken;
    }
    return Publish(std::move(file), phFile);
}

AC_Result OpenTav2infoForWriting(const wchar_t* fileName, AC_HFILE* phFile)
{
    PendingFile file(new (std::nothrow) tagFILE_HANDLE());
    if (!file) {
        NOXA_LOG_ERROR(L"MEMORY ALLOCATION FAILED");
        return AC_RESULT_ALLOCATION_FAILED;
    }
    // The document is written at the close; the old one is kept until then,
    // so here it is only made sure that its replacement can be created.
    if (vordal::archive::ReplacementFile(Utf16ToUtf8(fileName)).fd() < 0) {
        return AC_RESULT_WRITE_OPEN_FAIL;
    }
    file->nfile_kind = NOX_FILE_KIND_TAV2INFO;
    SetDefaultFileHandle(file.get());
    file->strfile_path = fileName;
    file->pfile_info = CTav2InfoWriter::Open();
    return Publish(std::move(file), phFile);
}

}  // namespace

AC_Result _AC_OpenWriteMode(const wchar_t* fileName, AC_HFILE* phFile)
{
    std::wstring extension;
    const AC_Result checked = CheckOpenParam(fileName, phFile, extension);
    if (checked != AC_RESULT_SUCCESS) {
        return checked;
    }
    if (extension == kTav2infoExtension) {
        return OpenTav2infoForWriting(fileName, phFile);
    }
    if (extension == kPnoxExtension) {
        return OpenPnoxForPacking(fileName, AC_OM_WRITE, phFile);
    }
    return OpenNoxForWriting(fileName, phFile);
}

AC_Result _AC_OpenAppendMode(const wchar_t* fileName, AC_HFILE* phFile)
{
    std::wstring extension;
    const AC_Result checked = CheckOpenParam(fileName, phFile, extension);
    if (checked != AC_RESULT_SUCCESS) {
        return checked;
    }
    if (extension != kPnoxExtension) {
        return AC_RESULT_UNSUPPORTED_OPERATION;
    }
    return OpenPnoxForPacking(fileName, AC_OM_APPEND, phFile);
}
