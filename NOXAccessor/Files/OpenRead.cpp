// _AC_Open: files opened for reading, and the hand-over of the write and
// append modes to their openers.
#include "NOXAccessor/Files/OpenRead.h"

#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string>

#include "CommonUtil/Logging.h"
#include "NOXAccessor/Files/CompanionNames.h"
#include "NOXAccessor/Files/FileRecord.h"
#include "NOXAccessor/Files/LastUnitMetainfo.h"
#include "NOXAccessor/Files/MetaInfoLoad.h"
#include "NOXAccessor/Files/ResourceSetup.h"
#include "NOXAccessor/FrameIndex/KeySections.h"
#include "NOXAccessor/Handles/AccessorLog.h"
#include "NOXAccessor/Handles/Registries.h"
#include "NOXAccessor/Handles/SharedSource.h"
#include "NOXAccessor/Handles/ResultMapping.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXAccessor/ImageSetMetaInfo.h"
#include "NOXAccessor/Properties/SectionBody.h"

namespace {

constexpr wchar_t kNoxExtension[] = L"nox";
constexpr wchar_t kPnoxExtension[] = L"pnox";
constexpr wchar_t kTav2infoExtension[] = L"tav2info";
constexpr size_t kLengthWordSize = 4;
// Files of this base major version and older cannot be edited in place.
constexpr int32_t kLastUneditableMajor = 1;

// A record not yet published: discarded with everything it holds unless
// handed out.
struct DiscardUnpublished {
    void operator()(tagFILE_HANDLE* file) const { DiscardFileHandle(file); }
};
using PendingFile = std::unique_ptr<tagFILE_HANDLE, DiscardUnpublished>;

// The metainfo block of the last unit must describe one frame range per unit.
AC_Result CheckUnitRanges(tagNOX_FILE_INFO* reader)
{
    int units = 0;
    const NOXL_Result counted = NOXL_GetNumOfFileUnits(reader, &units);
    if (counted != NOXL_RESULT_SUCCESS) {
        return NOXL_ResultToAC_Result(counted);
    }
    tagNOXL_BLOCK* block = nullptr;
    const NOXL_Result found = NOXL_GetImageSetMetaInfoBlock(reader, units - 1, &block);
    if (found != NOXL_RESULT_SUCCESS) {
        return LastUnitMetainfoFailure(found, PAL_LOGERROR_ERROR);
    }
    std::map<int32_t, std::wstring> ranges;
    if (DecodeFileUnitRanges(ranges, block) == SectionDecode::kDamaged) {
        return AC_RESULT_FILE_CORRUPT;
    }
    if (ranges.size() != static_cast<size_t>(units)) {
        NOXA_LOG_ERROR(L"FILE UNIT MISSING");
        return AC_RESULT_MISSING_FILE;
    }
    return AC_RESULT_SUCCESS;
}

// A NUL-terminated copy of a section body of the model; null when the
// section is absent or shorter than its length word.
char* CopySectionText(const CImageSetMetaInfo& model, NOXL_SectionType type)
{
    const unsigned char* body = model.GetSectionBody(type);
    const int size = model.GetSectionSize(type);
    if (body == nullptr || size < static_cast<int>(kLengthWordSize)) {
        return nullptr;
    }
    auto* copy = new (std::nothrow) unsigned char[static_cast<size_t>(size) + 1];
    if (copy == nullptr) {
        return nullptr;
    }
    std::memcpy(copy, body, static_cast<size_t>(size));
    copy[size] = '\0';
    return reinterpret_cast<char*>(copy + kLengthWordSize);
}

// Read-write: the version must allow editing, and the metainfo is loaded
// so that edits can be saved at close.
AC_Result PrepareEditing(tagFILE_HANDLE* file, tagNOX_FILE_INFO* reader)
{
    NOXL_HEADER_INFO header{};
    const NOXL_Result read = NOXL_GetHeaderInfo(reader, &header);
    if (read != NOXL_RESULT_SUCCESS) {
        return NOXL_ResultToAC_Result(read);
    }
    if (header.fileVersion.base.unMajor <= kLastUneditableMajor) {
        NOXA_LOG_ERROR(L"NOXL_Open RESULT_UNSUPPORTED_OPERATION");
        return AC_RESULT_UNSUPPORTED_OPERATION;
    }
    const AC_Result loaded = InitialzeImageSetMetaInfoInstance(file);
    if (loaded != AC_RESULT_SUCCESS || file->pimage_set_meta_info == nullptr) {
        VLOG("InitialzeImageSetMetaInfoInstance=%ld", static_cast<long>(loaded));
        return AC_RESULT_ILLEGAL_STATE;
    }
    file->pimage_properties_xml = CopySectionText(*file->pimage_set_meta_info, NOXL_SECTION_IMAGE_PROPERTIES);
    return file->pimage_properties_xml != nullptr ? AC_RESULT_SUCCESS : AC_RESULT_FILE_CORRUPT;
}

AC_Result OpenNoxForReading(tagFILE_HANDLE* file, const std::wstring& path, int mode)
{
    file->ngroup_count = 1;
    file->pwexo_properties = nullptr;
    file->pwexo_stage = nullptr;
    file->bmulti_area = false;

    tagNOX_FILE_INFO* reader = nullptr;
    const AC_Result opened = NOXL_ResultToAC_Result(NOXL_Open(path.c_str(), mode, nullptr, nullptr, 0, &reader));
    if (opened != AC_RESULT_SUCCESS) {
        VLOG("NOXL_Open err=%d", static_cast<int>(opened));
        NOXA_LOG_ERROR(L"NOX FILE OPEN FAILED");
        return opened;
    }
    file->pfile_info = reader;

    const AC_Result ranges = CheckUnitRanges(reader);
    if (ranges != AC_RESULT_SUCCESS) {
        return ranges;
    }
    if (NOXL_OpenMainFileUnit(reader) != NOXL_RESULT_SUCCESS) {
        return AC_RESULT_FAILURE;
    }
    const NOXL_Result first = NOXL_GetNextBlock(reader, &file->pfirst_block, NOXL_SECONDARY_CURSOR);
    if (first != NOXL_RESULT_SUCCESS) {
        return NOXL_ResultToAC_Result(first);
    }
    file->strfile_path = path;

    if (file->bread_write) {
        return PrepareEditing(file, reader);
    }
    uint64_t size = 0;
    unsigned char* body = AC_GetSectionBody(reader, NOXL_SECTION_IMAGE_PROPERTIES, &size);
    if (body == nullptr) {
        return AC_RESULT_FILE_CORRUPT;
    }
    if (size < kLengthWordSize) {
        delete[] body;
        return AC_RESULT_FILE_CORRUPT;
    }
    file->pimage_properties_xml = reinterpret_cast<char*>(body + kLengthWordSize);
    return AC_RESULT_SUCCESS;
}

}  // namespace

AC_Result _AC_Open(const wchar_t* fileName, int openMode, AC_HFILE* phFile)
{
    InstallResourcesIfNeeded();
    if (openMode == AC_OM_WRITE) {
        return _AC_OpenWriteMode(fileName, phFile);
    }
    if (openMode == AC_OM_APPEND) {
        return _AC_OpenAppendMode(fileName, phFile);
    }
    if (fileName == nullptr || phFile == nullptr) {
        NOXA_LOG_ERROR(L"FAILED TO OPEN FILE : INVALID PARAMETER");
        return AC_RESULT_INVALID_PARAM;
    }
    const std::wstring path = fileName;
    if (path.find(L'.') == std::wstring::npos) {
        NOXA_LOG_ERROR(L"FAILED TO FIND FILE EXTENSION");
        return AC_RESULT_INVALID_PARAM;
    }
    const std::wstring extension = ExtensionOf(path);
    if (extension != kNoxExtension && extension != kPnoxExtension && extension != kTav2infoExtension) {
        NOXA_LOG_ERROR(L"UNSUPPORTED FILE FORMAT");
        return AC_RESULT_INVALID_PARAM;
    }

    PendingFile file(new (std::nothrow) tagFILE_HANDLE());
    if (!file) {
        NOXA_LOG_ERROR(L"MEMORY ALLOCATION FAILED");
        return AC_RESULT_ALLOCATION_FAILED;
    }
    if (IsNOX_HDF5(path)) {
        file->ndata_mode |= kDataModePyramidCompanion;
    }
    file->nopen_mode = openMode;
    file->bread_write = (openMode & AC_OM_READ_WRITE) != 0;

    if (extension != kNoxExtension) {
        // Packed and multi-area information files are read once their
        // readers are built.
        return AC_RESULT_UNSUPPORTED_OPERATION;
    }
    file->nfile_kind = NOX_FILE_KIND_NOX;
    const AC_Result result = OpenNoxForReading(file.get(), path, openMode);
    if (result != AC_RESULT_SUCCESS) {
        return result;
    }
    PublishSharedSource(file.get());
    *phFile = file.get();
    RegisterFileHandle(file.release());
    return AC_RESULT_SUCCESS;
}
