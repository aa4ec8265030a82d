// _AC_GetCustomData, _AC_GetGroupCustomData and the lists of supported
// custom data: what a Nox file with pyramid companion offers.
#include <algorithm>
#include <cwchar>
#include <string>

#include "NOXAccessor/Companion/Companion.h"
#include "NOXAccessor/Companion/CompressionInfo.h"
#include "NOXAccessor/Companion/MacroImage.h"
#include "NOXAccessor/Files/CompanionNames.h"
#include "NOXAccessor/Handles/AccessorLog.h"
#include "NOXAccessor/Handles/ModePredicates.h"
#include "NOXAccessor/Handles/Registries.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "Pyramid/PyramidConstants.h"

namespace {

using namespace vordal::nox;

constexpr AC_CUSTOM_DATA_INFO kFileCustomData = {
    kMacroImageKey,
    L"Returns byte buffer of Macro Image from HDF5 file. Set keywords [\"macroImageSize\", \"macroImageBuffer\"]. "
    L"Get keywords - NONE."};
constexpr AC_CUSTOM_DATA_INFO kGroupCustomData = {
    kCompressionInfoKey,
    L"Returns filter info. In case of LZ4 filter and no filter(none) SetKeywords : name and GetKeywords : None.In "
    L"case of Jpeg filter SetKeywords : name, compression and GetKeywords : None"};
// Wide characters as the host counts them in bytes.
constexpr uint64_t kWideCharBytes = 4;

bool IsKey(const wchar_t* key, const wchar_t* expected) { return key != nullptr && std::wcscmp(key, expected) == 0; }

// The one entry of a supported-data list.
AC_Result ListOne(const AC_CUSTOM_DATA_INFO& entry, AC_CUSTOM_DATA_INFO* buffer, int capacity, int* count)
{
    // A null buffer asks for the number of entries, and count is then required. With a buffer,
    // count is neither read nor written and may be null.
    if (buffer == nullptr) {
        if (count == nullptr) {
            return AC_RESULT_INVALID_PARAM;
        }
        *count = 1;
        return AC_RESULT_SUCCESS;
    }
    if (capacity <= 0) {
        return AC_RESULT_INSUFFICIENT_BUFFER;
    }
    buffer[0] = entry;
    return AC_RESULT_SUCCESS;
}

// A byte answer: its size without a buffer, else the bytes (fill copies
// them) when the buffer holds them.
template <typename Fill>
AC_Result AnswerBytes(uint64_t size, const uint8_t* buffer, uint64_t bufferSize, uint64_t* pnSize, Fill fill)
{
    // The host calls once with a null buffer to learn the size and again with room for the bytes.
    // pnSize is written only in the first form. A short buffer stays untouched: 99 bytes for a
    // 100-byte answer return AC_RESULT_INSUFFICIENT_BUFFER before fill runs.
    if (buffer == nullptr) {
        if (pnSize == nullptr) {
            return AC_RESULT_INVALID_PARAM;
        }
        *pnSize = size;
        return AC_RESULT_SUCCESS;
    }
    if (bufferSize < size) {
        return AC_RESULT_INSUFFICIENT_BUFFER;
    }
    fill();
    return AC_RESULT_SUCCESS;
}

}  // namespace

// The macro image comes from one of two places: the bytes kept on the file handle while they are
// pending, else the companion file. The pending case returns before OpenCompanion is reached.
AC_Result _AC_GetCustomData(AC_HFILE hFile, const wchar_t* key, const AC_PARAM* /*pParam*/, uint8_t* pBuffer,
                            uint64_t bufferSize, uint64_t* pnSize)
{
    const tagFILE_HANDLE* file = NOX_AC_GetFileInfoFromHandle(hFile);
    if (file == nullptr) {
        NOXA_LOG_ERROR(L"FILE HANDLE IS EMPTY");
        return AC_RESULT_INVALID_PARAM;
    }
    if (!IsKey(key, kMacroImageKey) || !IsHdf5(file)) {
        return AC_RESULT_UNSUPPORTED_OPERATION;
    }
    // The bytes the finished file will hold: those set since, not an older
    // companion's.
    if (MacroImageIsPending(*file)) {
        // Pending without any bytes is answered as unsupported; it does not fall back to the image
        // of a stored companion.
        if (file->pmacro_image == nullptr) {
            return AC_RESULT_UNSUPPORTED_OPERATION;
        }
        const uint8_t* pending = file->pmacro_image;
        return AnswerBytes(file->nmacro_image_size, pBuffer, bufferSize, pnSize,
                           [&] { std::copy_n(pending, file->nmacro_image_size, pBuffer); });
    }
    // Holds the HDF5 lock until the return, so the size and the bytes read below come from the
    // same state of the file.
    OpenCompanion companion(*file, vordal::pyramid::AccessMode_ReadOnly);
    if (!companion.IsOpen()) {
        // AC_RESULT_IN_USE is kept for a companion replaced since the handle opened it; every
        // other failure to open is reported as a corrupt file.
        return companion.Changed() ? AC_RESULT_IN_USE : AC_RESULT_FILE_CORRUPT;
    }
    // The call without a buffer serves for the size; the second call, in the lambda, runs only
    // once AnswerBytes has found pBuffer large enough.
    const int64_t size = companion.File().getMacroImage(nullptr);
    return AnswerBytes(static_cast<uint64_t>(size), pBuffer, bufferSize, pnSize,
                       [&] { companion.File().getMacroImage(pBuffer); });
}

AC_Result _AC_GetGroupCustomData(AC_HGROUP hGroup, const wchar_t* key, const AC_PARAM* /*pParam*/, uint8_t* pBuffer,
                                 uint64_t bufferSize, uint64_t* pnSize)
{
    const tagGROUP_HANDLE* group = NOX_AC_GetGroupInfoFromHandle(hGroup);
    if (group == nullptr) {
        NOXA_LOG_ERROR(L"GROUP HANDLE IS EMPTY");
        return AC_RESULT_INVALID_PARAM;
    }
    // This depends on the group's own compression, not on the file's mode: a group without
    // pcompression_param has nothing to format.
    if (!IsKey(key, kCompressionInfoKey) || group->pcompression_param == nullptr) {
        return AC_RESULT_UNSUPPORTED_OPERATION;
    }
    // Unlike in AnswerBytes, pnSize is required here even with a buffer. It is set before the
    // buffer is checked, so a host whose buffer is too short still learns the size it needs.
    if (pnSize == nullptr) {
        return AC_RESULT_INVALID_PARAM;
    }
    const std::wstring text = FormatCompressionInfo(*group->pcompression_param);
    // Includes the terminating null: "LZ4,65536" has 9 characters, so the answer is (9 + 1) * 4 =
    // 40 bytes.
    const uint64_t bytes = (text.size() + 1) * kWideCharBytes;
    *pnSize = bytes;
    if (pBuffer == nullptr) {
        return AC_RESULT_SUCCESS;
    }
    if (bufferSize < bytes) {
        return AC_RESULT_INSUFFICIENT_BUFFER;
    }
    // The byte count assumes a wchar_t of 4 bytes; with a narrower one this would read past the
    // end of text.
    std::copy_n(reinterpret_cast<const uint8_t*>(text.c_str()), bytes, pBuffer);
    return AC_RESULT_SUCCESS;
}

AC_Result _AC_GetSupportedCustomData(AC_HFILE hFile, AC_CUSTOM_DATA_INFO* pInfo, int capacity, int* pnNumOfEntries)
{
    const tagFILE_HANDLE* file = NOX_AC_GetFileInfoFromHandle(hFile);
    if (file == nullptr) {
        NOXA_LOG_ERROR(L"FILE HANDLE IS EMPTY");
        return AC_RESULT_INVALID_PARAM;
    }
    // The same mode test as in _AC_GetCustomData, so the key is not listed for a file whose getter
    // would refuse it for its mode.
    if (!IsHdf5(file)) {
        return AC_RESULT_UNSUPPORTED_OPERATION;
    }
    return ListOne(kFileCustomData, pInfo, capacity, pnNumOfEntries);
}

AC_Result _AC_GetGroupSupportedCustomData(AC_HGROUP hGroup, AC_CUSTOM_DATA_INFO* pInfo, int capacity,
                                          int* pnNumOfEntries)
{
    const tagGROUP_HANDLE* group = NOX_AC_GetGroupInfoFromHandle(hGroup);
    if (group == nullptr) {
        NOXA_LOG_ERROR(L"GROUP HANDLE IS EMPTY");
        return AC_RESULT_INVALID_PARAM;
    }
    // A group takes its mode from the file that owns it.
    if (!IsHdf5(group->pfile_handle)) {
        return AC_RESULT_UNSUPPORTED_OPERATION;
    }
    return ListOne(kGroupCustomData, pInfo, capacity, pnNumOfEntries);
}
