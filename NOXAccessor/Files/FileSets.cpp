// The members of a Nox file set by path: the units, or the main unit and its
// pyramid companion.
#include <cstring>
#include <memory>
#include <string>

#include "CommonUtil/FileHelpers.h"
#include "NOXAccessor/Files/CompanionNames.h"
#include "NOXAccessor/Files/FileSets.h"
#include "NOXAccessor/Files/LastUnitMetainfo.h"
#include "NOXAccessor/Handles/ReaderHandles.h"
#include "NOXAccessor/Handles/Registries.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXAccessor/Saving/SetLocation.h"
#include "NOXAccessor/Saving/SetRecovery.h"
#include "NOXLoader/NOXLoader.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"

namespace {

constexpr wchar_t kNoxExtension[] = L"nox";
constexpr uint32_t kCompanionFileCount = 2;
constexpr uint32_t kCompanionIndex = 1;
constexpr uint32_t kWideCharSize = sizeof(wchar_t);

// Copies name into a buffer of size bytes, or reports the size it needs.
AC_Result AnswerName(const std::wstring& name, wchar_t* buffer, uint32_t* size)
{
    // Bytes, not characters, with one terminator: a.nox has 5 characters, so with a 4-byte wchar_t
    // it needs (5 + 1) x 4 = 24.
    const uint32_t needed = static_cast<uint32_t>((name.size() + 1) * kWideCharSize);
    if (buffer == nullptr) {
        *size = needed;
        return AC_RESULT_SUCCESS;
    }
    // A short buffer is left untouched and the needed size is reported, so the caller can enlarge
    // it and ask again. On a successful copy *size keeps the capacity the caller passed in.
    if (*size < needed) {
        *size = needed;
        return AC_RESULT_INSUFFICIENT_BUFFER;
    }
    std::memcpy(buffer, name.c_str(), needed);
    return AC_RESULT_SUCCESS;
}

// The accessor's own read open as a probe that the file is usable.
AC_Result ProbeOpen(const wchar_t* path)
{
    // Goes through the full _AC_Open, so a damaged set fails here as well as an absent one. The
    // handle is closed at once, and a failing close counts as a failed probe.
    AC_HFILE file = nullptr;
    const AC_Result opened = OpenForReading(path, file);
    return opened != AC_RESULT_SUCCESS ? opened : _AC_Close(file);
}

AC_Result CountUnits(const wchar_t* path, uint32_t* count)
{
    ScopedReader reader;
    AC_Result result = reader.Open(path);
    int units = 0;
    if (IsSuccess(result)) {
        result = NOXL_ResultToAC_Result(NOXL_GetNumOfFileUnits(reader.Get(), &units));
    }
    if (IsSuccess(result)) {
        // The count is handed out only after the reader has closed successfully; on any failure
        // *count keeps its old value.
        result = reader.Close();
    }
    if (IsSuccess(result)) {
        *count = static_cast<uint32_t>(units);
    }
    return result;
}

AC_Result UnitName(const wchar_t* path, uint32_t index, wchar_t* buffer, uint32_t* size)
{
    ScopedReader reader;
    AC_Result result = reader.Open(path);
    uint64_t needed = 0;
    if (IsSuccess(result)) {
        // First of two calls: without a buffer the reader only reports the size in bytes, which
        // the second call then gets as its capacity.
        result = NOXL_ResultToAC_Result(NOXL_GetFileName(reader.Get(), static_cast<int>(index), nullptr, &needed));
    }
    // After a failed open or size query needed is normally still 0, and the second call is skipped
    // in any case, so this string is then never used.
    std::wstring name(needed / kWideCharSize, L'\0');
    if (IsSuccess(result)) {
        result = NOXL_ResultToAC_Result(NOXL_GetFileName(reader.Get(), static_cast<int>(index), name.data(), &needed));
    }
    if (IsSuccess(result)) {
        result = reader.Close();
    }
    if (!IsSuccess(result)) {
        return result;
    }
    // Cuts the string at its first NUL. A terminator counted in needed would otherwise stay part
    // of the name, and AnswerName would add a second one to the size.
    name.resize(std::wcslen(name.c_str()));
    return AnswerName(name, buffer, size);
}

}  // namespace

AC_Result OpenForReading(const wchar_t* path, AC_HFILE& file)
{
    const AC_Result opened = _AC_Open(path, AC_OM_READ, &file);
    // _AC_Open answers FILE_NOT_FOUND whenever the stream of a packed file cannot be opened,
    // whatever the cause, so existence is asked separately. Other results pass through unchanged.
    if (opened == AC_RESULT_FILE_NOT_FOUND && FileExists(Utf16ToUtf8(path))) {
        return AC_RESULT_IN_USE;
    }
    return opened;
}

AC_Result GetFileNameNoxHdf5(const std::wstring& path, uint32_t index, wchar_t* buffer, uint32_t* size)
{
    if (index > kCompanionIndex) {
        return AC_RESULT_INVALID_PARAM;
    }
    // Index 0 gives back the path as the caller wrote it, with no link resolved; index 1 derives
    // the companion's name from that same spelling. Neither opens a file.
    return AnswerName(index == 0 ? path : NoxHdf5Name(path), buffer, size);
}

AC_Result GetFileNameMapNoxHdf5(const std::wstring& path, uint32_t index, wchar_t* buffer, uint32_t* size)
{
    if (index > kCompanionIndex) {
        return AC_RESULT_INVALID_PARAM;
    }
    return AnswerName(index == 0 ? path : MapNoxHdf5Name(path), buffer, size);
}

AC_Result _AC_GetNumOfFiles(const wchar_t* fileName, uint32_t* pnNumOfFiles)
{
    if (fileName == nullptr || pnNumOfFiles == nullptr) {
        return AC_RESULT_INVALID_PARAM;
    }
    const std::wstring path = fileName;
    if (ExtensionOf(path) != kNoxExtension) {
        return AC_RESULT_UNSUPPORTED_OPERATION;
    }
    // Recovery comes before the set is examined, because an interrupted save may have left its
    // members half replaced. It works on the resolved path, where the members of a linked set lie.
    const AC_Result recovered = vordal::nox::RecoverSet(vordal::nox::RealPathOf(path));
    if (recovered != AC_RESULT_SUCCESS) {
        return recovered;
    }
    // Under this naming the answer is 2 without opening anything. The other companion naming is
    // recognised only after the probe below, so there an unusable main file gives its error
    // instead of a count.
    if (IsMAP_NOX_HDF5(path)) {
        *pnNumOfFiles = kCompanionFileCount;
        return AC_RESULT_SUCCESS;
    }
    const AC_Result probed = ProbeOpen(fileName);
    if (probed != AC_RESULT_SUCCESS) {
        return probed;
    }
    if (IsNOX_HDF5(path)) {
        *pnNumOfFiles = kCompanionFileCount;
        return AC_RESULT_SUCCESS;
    }
    // Without a companion the number of files is the number of units that the reader finds in the
    // set.
    return CountUnits(fileName, pnNumOfFiles);
}

AC_Result _AC_GetFileName(const wchar_t* fileName, uint32_t unitNumber, wchar_t* pszUnitFileName, uint32_t* pnSize)
{
    if (fileName == nullptr || pnSize == nullptr) {
        return AC_RESULT_INVALID_PARAM;
    }
    const std::wstring path = fileName;
    if (ExtensionOf(path) != kNoxExtension) {
        return AC_RESULT_UNSUPPORTED_OPERATION;
    }
    const AC_Result recovered = vordal::nox::RecoverSet(vordal::nox::RealPathOf(path));
    if (recovered != AC_RESULT_SUCCESS) {
        return recovered;
    }
    // Both companion namings are answered from the path alone; only a set of units has to be
    // opened to learn its names. The size query with a null buffer opens it as well, so asking for
    // the size and then the name opens the set twice.
    if (IsNOX_HDF5(path)) {
        return GetFileNameNoxHdf5(path, unitNumber, pszUnitFileName, pnSize);
    }
    if (IsMAP_NOX_HDF5(path)) {
        return GetFileNameMapNoxHdf5(path, unitNumber, pszUnitFileName, pnSize);
    }
    return UnitName(fileName, unitNumber, pszUnitFileName, pnSize);
}

AC_Result _AC_GetFileId(const wchar_t* /*fileName*/, wchar_t* /*pszFileId*/)
{
    return AC_RESULT_UNSUPPORTED_OPERATION;
}

AC_Result ReadLastImageSetMetainfoBlockBody(const wchar_t* fileName, unsigned char** body, uint64_t* size)
{
    if (fileName == nullptr || body == nullptr || size == nullptr) {
        return AC_RESULT_INVALID_PARAM;
    }
    ScopedReader reader;
    AC_Result result = reader.Open(fileName, !IsMAP_NOX_HDF5(fileName));
    int units = 0;
    if (IsSuccess(result)) {
        result = NOXL_ResultToAC_Result(NOXL_GetNumOfFileUnits(reader.Get(), &units));
    }
    tagNOXL_BLOCK* block = nullptr;
    if (IsSuccess(result)) {
        // Units are counted from 0, so in a set of 3 the block is taken from unit 2.
        const NOXL_Result found = NOXL_GetImageSetMetaInfoBlock(reader.Get(), units - 1, &block);
        if (found != NOXL_RESULT_SUCCESS) {
            return LastUnitMetainfoFailure(found, PAL_LOGERROR_FATAL);
        }
    }
    uint64_t needed = 0;
    if (IsSuccess(result)) {
        result = NOXL_ResultToAC_Result(NOXL_GetBlockBody(block, nullptr, 0, &needed));
    }
    std::unique_ptr<unsigned char[]> bytes;
    uint64_t read = 0;
    if (IsSuccess(result)) {
        // The array belongs to bytes until everything has succeeded, so a failed read or close
        // frees it.
        bytes.reset(new unsigned char[needed]);
        result = NOXL_ResultToAC_Result(NOXL_GetBlockBody(block, bytes.get(), needed, &read));
    }
    if (IsSuccess(result)) {
        result = reader.Close();
    }
    // The outputs are written together and only on success; from here the caller owns the array
    // and must free it with delete[]. The size is what the second call reported as read, not the
    // size first asked for.
    if (IsSuccess(result)) {
        *size = read;
        *body = bytes.release();
    }
    return result;
}
