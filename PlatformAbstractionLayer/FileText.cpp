/*
 * Opens and closes files under wide-character names and converts text between UTF-8 and wide
 * characters. Both converters check their arguments in the same order, convert the whole source
 * into a string of their own and let Deliver hand it out. This allows two calls: one with a null
 * buffer and size 0 to learn the size, then one with a buffer that large. Bad converter arguments
 * come back as result codes, while text that cannot be converted raises an assertion.
 */
#include <climits>
#include <cstring>
#include <optional>
#include <string>

#include "CommonUtil/FileHelpers.h"
#include "CommonUtil/Logging.h"
#include "PlatformAbstractionLayer/PAL_FileText.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "PlatformAbstractionLayer/Utf8.h"

namespace {

void LogError(const wchar_t* message, long line)
{
    const std::wstring file = Utf8ToUtf16(FileNameWithoutPath(__FILE__));
    PAL_PutLogError(PAL_LOGERROR_ERROR, message, file.c_str(), line);
}

// The buffer and its size come together or not at all.
bool BufferArgsAgree(const void* dst, int size) { return (dst != nullptr) == (size != 0); }

// Copies text and terminator when the buffer holds both; reports the size.
template <typename Char>
PAL_Result Deliver(const std::basic_string<Char>& text, Char* dst, int dstSize, int* neededDstSize)
{
    // Keeps the + 1 below within int: the longest accepted text, INT_MAX - 1 characters, needs
    // exactly INT_MAX.
    if (text.size() > static_cast<size_t>(INT_MAX - 1)) {
        VORDAL_ASSERT_FAIL();
    }
    const int needed = static_cast<int>(text.size()) + 1;
    // A short buffer is not an error: "abc" with dstSize 3 leaves dst untouched, reports a needed
    // size of 4 and still returns success, so callers must compare the two sizes.
    if (dst != nullptr && dstSize >= needed) {
        std::memcpy(dst, text.c_str(), sizeof(Char) * static_cast<size_t>(needed));
    }
    *neededDstSize = needed;
    return PAL_RESULT_SUCCESS;
}

}  // namespace

FILE* PAL_OpenFile(const wchar_t* fileName, const wchar_t* mode)
{
    if (fileName == nullptr || mode == nullptr) {
        return nullptr;
    }
    // The converted strings are temporaries that live until fopen returns, so their c_str()
    // pointers stay valid for the call.
    return fopen(Utf16ToUtf8(fileName).c_str(), Utf16ToUtf8(mode).c_str());
}

PAL_Result PAL_CloseFile(FILE* pFile)
{
    if (pFile == nullptr) {
        return PAL_RESULT_INVALID_PARAM;
    }
    // The last buffered bytes are written here; losing them is a failure.
    return fclose(pFile) == 0 ? PAL_RESULT_SUCCESS : PAL_RESULT_FAIL;
}

PAL_Result PAL_ConvertToUnicode(const char* src, wchar_t* dst, int dstArraySize, int* neededDstSize)
{
    if (src == nullptr) {
        LogError(L"param 'src' cannot be NULL", __LINE__);
        return PAL_RESULT_INVALID_PARAM;
    }
    if (!BufferArgsAgree(dst, dstArraySize)) {
        LogError(L"params 'dst' and dstArraySize must either both be NULL and 0, or both be non-NULL and non-zero!",
                 __LINE__);
        return PAL_RESULT_INVALID_PARAM;
    }
    if (neededDstSize == nullptr) {
        return PAL_RESULT_INVALID_PARAM;
    }
    const std::optional<std::wstring> wide = vordal::utf8::Decode(src);
    if (!wide) {
        VORDAL_ASSERT_FAIL();
    }
    return Deliver(*wide, dst, dstArraySize, neededDstSize);
}

PAL_Result PAL_ConvertFromUnicode(const wchar_t* src, char* dst, int dstSize, int* neededDstSize)
{
    if (src == nullptr) {
        LogError(L"error(src == NULL)", __LINE__);
        return PAL_RESULT_INVALID_PARAM;
    }
    if (!BufferArgsAgree(dst, dstSize)) {
        LogError(L"params 'dst' and dstSize must either both be NULL and 0, or both be non-NULL and non-zero!",
                 __LINE__);
        return PAL_RESULT_INVALID_PARAM;
    }
    if (neededDstSize == nullptr) {
        return PAL_RESULT_INVALID_PARAM;
    }
    const std::optional<std::string> narrow = vordal::utf8::Encode(src);
    if (!narrow) {
        VORDAL_ASSERT_FAIL();
    }
    return Deliver(*narrow, dst, dstSize, neededDstSize);
}
