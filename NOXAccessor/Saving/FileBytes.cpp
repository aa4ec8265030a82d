/*
 * Repeats pread and pwrite until the whole size is moved, as one call may move less, and neither
 * uses nor shifts the descriptor's own position. A unit's path is fetched in two calls, the first
 * for its size.
 */
#include "NOXAccessor/Saving/FileBytes.h"

#include <unistd.h>

#include <vector>

namespace vordal::nox {

bool ReadAt(int fd, uint64_t offset, void* bytes, size_t size)
{
    auto* at = static_cast<uint8_t*>(bytes);
    size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd, at + done, size - done, static_cast<off_t>(offset + done));
        // 0 means the end of the file: a read reaching past it fails, though the buffer's start is
        // already filled.
        if (got <= 0) {
            return false;
        }
        done += static_cast<size_t>(got);
    }
    return true;
}

bool WriteAt(int fd, uint64_t offset, const void* bytes, size_t size)
{
    const auto* at = static_cast<const uint8_t*>(bytes);
    size_t done = 0;
    while (done < size) {
        const ssize_t put = ::pwrite(fd, at + done, size - done, static_cast<off_t>(offset + done));
        // Bytes put by earlier rounds stay in the file.
        if (put <= 0) {
            return false;
        }
        done += static_cast<size_t>(put);
    }
    return true;
}

std::wstring UnitPath(tagNOX_FILE_INFO* reader, int unit)
{
    uint64_t size = 0;
    if (NOXL_GetFileName(reader, unit, nullptr, &size) != NOXL_RESULT_SUCCESS || size < sizeof(wchar_t)) {
        return std::wstring();
    }
    // The size counts bytes; the extra character keeps the text terminated. With 4-byte
    // characters, 40 bytes give 11 places.
    std::vector<wchar_t> name(size / sizeof(wchar_t) + 1, L'\0');
    if (NOXL_GetFileName(reader, unit, name.data(), &size) != NOXL_RESULT_SUCCESS) {
        return std::wstring();
    }
    return name.data();
}

}  // namespace vordal::nox
