/*
 * Makes, fills and deletes temporary files, and finds the stylesheet folder from its configuration
 * file. NOXL_GetTempFileName has a unique name reserved and hands out the same name with an .xml
 * ending, without creating that second file. WriteNewPrivateFile can then create it, since it
 * refuses a path that already exists. DeleteTempFile removes both files of such a pair through
 * DeleteFileWithRetry, whose pause between tries is the replaceable g_retryPause.
 */
#include "NOXLoader/NoxTempFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cwchar>

#include "CommonUtil/FileHelpers.h"
#include "CommonUtil/Logging.h"
#include "DataConverter/ConverterConfiguration.h"
#include "NOXLoader/NOXLoader.h"
#include "NOXLoader/NoxReaderRegistry.h"
#include "PlatformAbstractionLayer/PAL_nonwin_file.h"
#include "PlatformAbstractionLayer/PAL_nonwin_module.h"
#include "PlatformAbstractionLayer/PAL_nonwin_thread.h"

namespace {

constexpr int kTempFolderChars = 1000;
constexpr mode_t kPrivateFileMode = 0600;
constexpr wchar_t kTempPrefix[] = L"VORDA_";
constexpr wchar_t kXmlSuffix[] = L".xml";
constexpr size_t kSuffixChars = 4;
constexpr char kCompanionExtension[] = "tmp";

constexpr int kDeleteTries = 50;
constexpr DWORD kDeleteRetryPauseMs = 100;

constexpr wchar_t kStylesheetConfiguration[] = L"/XMLDataConverter.ini";
// XMLDataConverter.ini names one stylesheet folder; more is a broken setup.
constexpr char kAssertionSource[] = "NOXLoader";
constexpr int kAssertionLine = 2760;

// Atomic, so the pause can be replaced while another thread is in the delete loop, which loads it
// anew for each pause.
std::atomic<vordal::noxl::RetryPause> g_retryPause{Sleep};

bool IsFolder(const std::wstring& path)
{
    // The failure value is tested first because it has all bits set and would otherwise pass the
    // directory test.
    const DWORD attributes = GetFileAttributes(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

namespace vordal::noxl {

RetryPause SetDeleteRetryPause(RetryPause pause) { return g_retryPause.exchange(pause != nullptr ? pause : Sleep); }

}  // namespace vordal::noxl

// On success length counts the terminating NUL: "/tmp/VORDA_a1b2c3.xml" has 21 characters, so it
// becomes 22. The buffer has no size argument, so the caller must provide room for the longest
// path.
bool NOXL_GetTempFileName(wchar_t* buffer, int* length)
{
    if (buffer == nullptr) {
        return false;
    }
    wchar_t folderBuffer[kTempFolderChars + 1] = {};
    if (GetTempPath(kTempFolderChars, folderBuffer) == 0) {
        return false;
    }
    std::wstring folder = folderBuffer;
    if (folder.empty() || folder.size() > static_cast<size_t>(kTempFolderChars)) {
        return false;
    }
    if (!IsFolder(folder)) {
        std::wstring program(NOXL_TEMP_NAME_CHARS, L'\0');
        if (GetModuleFileNameW(GetModuleHandle(nullptr), program.data(), NOXL_TEMP_NAME_CHARS) == 0) {
            return false;
        }
        folder = program.c_str();
    }
    {
        CLock lock(g_TempFileNameMutex);
        if (GetTempFileName(folder.c_str(), kTempPrefix, 0, buffer) == 0) {
            return false;
        }
    }
    const size_t nameLength = std::wcslen(buffer);
    if (nameLength < kSuffixChars) {
        return false;
    }
    // Four characters replace four, so the NUL already in the buffer still ends the name.
    std::wmemcpy(buffer + nameLength - kSuffixChars, kXmlSuffix, kSuffixChars);
    if (length != nullptr) {
        *length = static_cast<int>(nameLength + 1);
    }
    return true;
}

bool DeleteFileWithRetry(const std::wstring& path)
{
    for (int retry = 0; retry < kDeleteTries; ++retry) {
        if (DeleteFile(path.c_str())) {
            return true;
        }
        // Saved before logging, which may itself change errno; the test below depends on the
        // deletion's own error.
        const int error = errno;
        VLOG("DeleteFileWithRetry() at NOXLoader errno=%ld, nRetry=%d, name=%s", static_cast<long>(error), retry,
             Utf16ToUtf8(path).c_str());
        if (error == ENOENT) {
            return false;
        }
        // The pause also follows the last try, so a file that cannot be deleted costs 50 times 100
        // ms, about 5 seconds with the default pause.
        g_retryPause.load()(kDeleteRetryPauseMs);
    }
    return false;
}

bool DeleteTempFile(const std::string& path)
{
    try {
        const std::wstring wide = Utf8ToUtf16(path);
        // Only a "." of the file name counts: one in a folder name would
        // make the companion an unrelated file.
        const size_t slash = path.rfind('/');
        const size_t dot = path.rfind('.');
        const bool deleted = DeleteFileWithRetry(wide);
        // For "/tmp/a.b/file" the last dot is at 6 and the last slash at 8, so there is no
        // companion to delete.
        if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
            return deleted;
        }
        return DeleteFileWithRetry(Utf8ToUtf16(path.substr(0, dot + 1) + kCompanionExtension));
    } catch (...) {
        return false;
    }
}

std::wstring NOXL_GetXSLTDirectoryPath()
{
    const std::wstring libraryFolder = DirOfCurrentModule();
    const auto entries = vordal::cvt::FirstSectionEntries(libraryFolder + kStylesheetConfiguration);
    if (!entries || entries->empty()) {
        return std::wstring();
    }
    if (entries->size() > 1) {
        BreakOrThrow(AssertionMessage(kAssertionSource, kAssertionLine));
    }
    // Only the value of the first entry is used; a relative one is resolved against the library's
    // folder, not the working directory.
    return FullPathIfRelative(entries->front().second, libraryFolder);
}

bool WriteNewPrivateFile(const std::string& path, const uint8_t* text, size_t size)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kPrivateFileMode);
    if (fd < 0) {
        return false;
    }
    size_t written = 0;
    while (written < size) {
        const ssize_t n = write(fd, text + written, size - written);
        // An interrupted write is repeated at the same position. A short one only advances: if 6
        // of 10 bytes were taken, the next call writes the remaining 4.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            close(fd);
            return false;
        }
        written += static_cast<size_t>(n);
    }
    // Closing can report a delayed write error, so it counts towards success.
    return close(fd) == 0;
}
