// _AC_Open: files opened for reading, and the hand-over of the write and
// append modes to their openers.
#include "NOXAccessor/Files/OpenRead.h"

#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string>

#include "CommonUtil/Logging.h"
#include "NOXAccessor/Companion/Companion.h"
#include "NOXAccessor/Files/CompanionNames.h"
#include "NOXAccessor/Files/FileRecord.h"
#include "NOXAccessor/Files/LastUnitMetainfo.h"
#include "NOXAccessor/Files/MetaInfoLoad.h"
#include "NOXAccessor/Files/ResourceSetup.h"
#include "NOXAccessor/FrameIndex/KeySections.h"
#include "NOXAccessor/Handles/AccessorLog.h"
#include "NOXAccessor/Handles/ModePredicates.h"
#include "NOXAccessor/Handles/Registries.h"
#include "NOXAccessor/Handles/SharedSource.h"
#include "NOXAccessor/Handles/ResultMapping.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXAccessor/ImageSetMetaInfo.h"
#include "NOXAccessor/Packing/MultiAreaGroups.h"
#include "NOXAccessor/Packing/PackedMembers.h"
#include "NOXAccessor/Properties/SectionBody.h"
#include "NOXAccessor/Saving/SetLocation.h"
#include "NOXAccessor/Saving/SetRecovery.h"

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
    // The number of units found is the yardstick for the ranges recorded in the block.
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
    // With 3 units found and 4 ranges recorded, a file of the set is missing. Too few ranges give
    // the same answer, since the two numbers must be equal.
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
    // A body of exactly 4 bytes passes and gives an empty text.
    if (body == nullptr || size < static_cast<int>(kLengthWordSize)) {
        return nullptr;
    }
    // One byte more than the body, for the terminator. A 10-byte body takes 11 bytes: copy[10] is
    // the NUL, and the text returned is the 6 bytes from copy[4] on.
    auto* copy = new (std::nothrow) unsigned char[static_cast<size_t>(size) + 1];
    if (copy == nullptr) {
        return nullptr;
    }
    std::memcpy(copy, body, static_cast<size_t>(size));
    copy[size] = '\0';
    // The pointer returned lies 4 bytes inside the array, so it must not be passed to delete[] as
    // it is; the array starts kLengthWordSize bytes earlier.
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
    // Checked before the metainfo is loaded, so a file of major version 1 or lower is turned away
    // without building a model.
    if (header.fileVersion.base.unMajor <= kLastUneditableMajor) {
        NOXA_LOG_ERROR(L"NOXL_Open RESULT_UNSUPPORTED_OPERATION");
        return AC_RESULT_UNSUPPORTED_OPERATION;
    }
    const AC_Result loaded = InitialzeImageSetMetaInfoInstance(file);
    // Whatever stopped the loading, the caller gets ILLEGAL_STATE; the actual result appears only
    // in the log.
    if (loaded != AC_RESULT_SUCCESS || file->pimage_set_meta_info == nullptr) {
        VLOG("InitialzeImageSetMetaInfoInstance=%ld", static_cast<long>(loaded));
        return AC_RESULT_ILLEGAL_STATE;
    }
    // The text is a copy because the model keeps its own body. Null also stands for failed
    // allocation, which is therefore reported as FILE_CORRUPT too.
    file->pimage_properties_xml = CopySectionText(*file->pimage_set_meta_info, NOXL_SECTION_IMAGE_PROPERTIES);
    return file->pimage_properties_xml != nullptr ? AC_RESULT_SUCCESS : AC_RESULT_FILE_CORRUPT;
}

}  // namespace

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
    // Stored before any further check, so that on a later failure discarding the record also takes
    // care of the reader.
    file->pfile_info = reader;
    file->opened_identity = vordal::nox::FileIdentity::Of(path);
    // Two paths are kept: this one with links resolved, and strfile_path below as the caller gave
    // it.
    file->strreal_path = vordal::nox::RealPathOf(path);

    // The set must be complete before its main unit is opened and its first block fetched; a
    // missing unit is then reported as such and not as a read error.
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

    // The two modes get the properties text differently: read-write copies it from the editable
    // model, read-only takes over the array read from the file.
    if (file->bread_write) {
        return PrepareEditing(file, reader);
    }
    uint64_t size = 0;
    unsigned char* body = AC_GetSectionBody(reader, NOXL_SECTION_IMAGE_PROPERTIES, &size);
    if (body == nullptr) {
        return AC_RESULT_FILE_CORRUPT;
    }
    // The same minimum as in CopySectionText: the first 4 bytes are skipped below, so a shorter
    // body would put the pointer past its end.
    if (size < kLengthWordSize) {
        delete[] body;
        return AC_RESULT_FILE_CORRUPT;
    }
    // The record takes over the array itself, with the pointer moved 4 bytes in, just as for the
    // read-write text. Code that frees the text can thus treat both alike.
    file->pimage_properties_xml = reinterpret_cast<char*>(body + kLengthWordSize);
    return AC_RESULT_SUCCESS;
}

namespace {

AC_Result OpenPnoxForReading(tagFILE_HANDLE* file, const std::wstring& path)
{
    file->nfile_kind = NOX_FILE_KIND_PNOX;
    // The stream goes straight into the record, so the returns below need no close of their own.
    file->parchive_stream = PAL_OpenFileWithRetry(path.c_str(), L"r");
    if (file->parchive_stream == nullptr) {
        NOXA_LOG_ERROR(L"FILE OPEN FAILED");
        return AC_RESULT_FILE_NOT_FOUND;
    }
    const auto listed = GetPackedContents(path);
    if (!listed) {
        return AC_RESULT_FILE_NOT_FOUND;
    }
    const std::vector<std::wstring> members = ChooseNoxMembers(*listed);
    for (size_t i = 0; i < members.size(); ++i) {
        // Members are keyed by their position as decimal text: the first is 0, the second 1. With
        // 3 members the keys run from 0 to 2 and ngroup_count is 3.
        file->map_members[std::to_wstring(i)] = members[i];
    }
    file->ngroup_count = static_cast<uint32_t>(members.size());
    file->strfile_path = path;
    file->opened_identity = vordal::nox::FileIdentity::Of(path);
    return AC_RESULT_SUCCESS;
}

AC_Result OpenTav2infoForReading(tagFILE_HANDLE* file, const std::wstring& path)
{
    file->nfile_kind = NOX_FILE_KIND_TAV2INFO;
    std::unique_ptr<CWexoProperties> model;
    switch (ReadMultiAreaDocument(path, model)) {
    case MultiAreaRead::kNotOpened:
        NOXA_LOG_ERROR(L"FILE OPEN FAILED");
        return AC_RESULT_FILE_NOT_FOUND;
    case MultiAreaRead::kNotDeserialised:
        NOXA_LOG_INFO(L"TAV FILE DESERIALIZATION FAILED");
        return AC_RESULT_DESERIALIZATION_FAILED;
    case MultiAreaRead::kRead:
        NOXA_LOG_INFO(L"TAV FILE DESERIALIZATION SUCCESSFULL");
        break;
    }
    // The image names in the document are checked before the folder is combined with them and
    // archives are looked at; a single rejected name refuses the whole document.
    if (!FindUnsafeAreaImage(*model).empty()) {
        return AC_RESULT_FILE_CORRUPT;
    }
    file->strfolder = MultiAreaFolder(path);
    file->nwexo_group_count = static_cast<uint32_t>(model->getElement());
    // This call is given the record's member map and archive list along with the model, so
    // strfolder has to be set before it.
    file->ngroup_count =
        GetNumOfGroupTav2infoPnox(*model, file->strfolder, file->map_members, file->vunpacked_archives);
    file->strfile_path = path;
    // Points into the model, so it is valid only as long as pwexo_properties lives. It must be
    // taken before release(), after which the local pointer is null.
    file->pwexo_stage = &model->getStage();
    file->pwexo_properties = model.release();
    file->pfile_info = nullptr;
    file->bmulti_area = true;
    return AC_RESULT_SUCCESS;
}

// A document opened read-write must be of a version that can be edited.
AC_Result CheckEditableMultiArea(tagFILE_HANDLE* file)
{
    CMN_VERSION_INFO version{};
    const AC_Result read = _AC_GetFileVersion(file, &version);
    // A version that cannot be read is treated like one that is too old: both close the handle and
    // answer UNSUPPORTED_OPERATION.
    if (read == AC_RESULT_SUCCESS && version.base.unMajor > kLastUneditableMajor) {
        return AC_RESULT_SUCCESS;
    }
    _AC_Close(file);
    return AC_RESULT_UNSUPPORTED_OPERATION;
}

}  // namespace

AC_Result _AC_Open(const wchar_t* fileName, int openMode, AC_HFILE* phFile)
{
    InstallResourcesIfNeeded();
    // Write and append are compared as whole values and leave before the argument checks below,
    // since their openers check the arguments themselves.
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
    // Looks for a dot anywhere in the path, so dir.v1/file gets past this test and is left to the
    // extension check below.
    if (path.find(L'.') == std::wstring::npos) {
        NOXA_LOG_ERROR(L"FAILED TO FIND FILE EXTENSION");
        return AC_RESULT_INVALID_PARAM;
    }
    const std::wstring extension = ExtensionOf(path);
    if (extension != kNoxExtension && extension != kPnoxExtension && extension != kTav2infoExtension) {
        NOXA_LOG_ERROR(L"UNSUPPORTED FILE FORMAT");
        return AC_RESULT_INVALID_PARAM;
    }

    // The set lives beside the file a link names.
    const std::wstring real = vordal::nox::RealPathOf(path);
    if (extension == kNoxExtension) {
        // A save killed half-way is put right before the set is looked at.
        const AC_Result recovered = vordal::nox::RecoverSet(real);
        if (recovered != AC_RESULT_SUCCESS) {
            return recovered;
        }
    }
    // From here each early return discards the record and what it has gathered so far; only
    // release() ends that.
    PendingFile file(new (std::nothrow) tagFILE_HANDLE());
    if (!file) {
        NOXA_LOG_ERROR(L"MEMORY ALLOCATION FAILED");
        return AC_RESULT_ALLOCATION_FAILED;
    }
    // Asked of the resolved path and after recovery, so the flag reflects the set as it stands
    // once an interrupted save has been settled.
    if (IsNOX_HDF5(real)) {
        file->ndata_mode |= kDataModePyramidCompanion;
    }
    file->nopen_mode = openMode;
    // Read-write is tested as a bit, unlike write and append above, so it may be combined with
    // other mode bits.
    file->bread_write = (openMode & AC_OM_READ_WRITE) != 0;

    if (extension == kPnoxExtension || extension == kTav2infoExtension) {
        const bool multiArea = extension == kTav2infoExtension;
        const AC_Result opened =
            multiArea ? OpenTav2infoForReading(file.get(), path) : OpenPnoxForReading(file.get(), path);
        if (opened != AC_RESULT_SUCCESS) {
            return opened;
        }
        // A plain pointer is kept because release() empties file, while the version check below
        // still needs the record.
        tagFILE_HANDLE* published = file.get();
        *phFile = published;
        RegisterFileHandle(file.release());
        if (multiArea && published->bread_write) {
            // This check comes after registration, as it uses the public calls that take a handle,
            // and its failure path closes the handle with _AC_Close.
            const AC_Result editable = CheckEditableMultiArea(published);
            // The handle has already been closed by the check, so the caller must not be left
            // holding it.
            if (editable != AC_RESULT_SUCCESS) {
                *phFile = nullptr;
            }
            return editable;
        }
        return AC_RESULT_SUCCESS;
    }
    file->nfile_kind = NOX_FILE_KIND_NOX;
    // On failure the record is discarded by its owner and *phFile is not written.
    const AC_Result result = OpenNoxForReading(file.get(), path, openMode);
    if (result != AC_RESULT_SUCCESS) {
        return result;
    }
    if (IsHdf5(file.get())) {
        // The handle reads the companion it opened, whatever comes to lie at its path later.
        vordal::nox::HoldCompanion(*file);
    }
    // Done while file still owns the record, and only for Nox files that opened completely; the
    // packed and multi-area branch has returned before this point.
    PublishSharedSource(file.get());
    *phFile = file.get();
    RegisterFileHandle(file.release());
    return AC_RESULT_SUCCESS;
}
