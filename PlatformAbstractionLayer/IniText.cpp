/*
 * Tells a text file's encoding from its first two bytes and loads UTF-16LE files into a wide
 * string. The loader opens the file twice: once to check the mark, then again to take its size and
 * read it in one go. Failures raise an assertion instead of returning an error value.
 */
#include "PlatformAbstractionLayer/IniText.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "CommonUtil/Logging.h"

namespace {

using FileCloser = int (*)(FILE*);
using FilePtr = std::unique_ptr<FILE, FileCloser>;

constexpr unsigned char kUtf16LeMark[] = {0xFF, 0xFE};
constexpr unsigned char kUtf16BeMark[] = {0xFE, 0xFF};
// The full UTF-8 mark has a third byte, 0xBF; comparing two lets one helper of fixed length serve
// all three marks.
constexpr unsigned char kUtf8MarkStart[] = {0xEF, 0xBB};
constexpr size_t kMarkBytes = 2;
// The reader's sizes are 32-bit.
constexpr uint64_t kMaxFileBytes = UINT32_MAX;

FilePtr OpenForReading(const std::string& path)
{
    FilePtr file(fopen(path.c_str(), "rb"), &fclose);
    if (!file) {
        VLOG("Cannot open '%s' for reading (errno %d)", path.c_str(), errno);
        VORDAL_ASSERT_FAIL();
    }
    return file;
}

bool StartsWithMark(const unsigned char* bytes, const unsigned char (&mark)[kMarkBytes])
{
    return bytes[0] == mark[0] && bytes[1] == mark[1];
}

}  // namespace

CHARACTER_ENCODING get_text_file_encoding(const std::string& path)
{
    const FilePtr file = OpenForReading(path);
    unsigned char start[kMarkBytes] = {};
    if (fread(start, 1, kMarkBytes, file.get()) < kMarkBytes) {
        return Ansi;
    }
    if (StartsWithMark(start, kUtf16LeMark)) return Utf16_LitleEndian;
    if (StartsWithMark(start, kUtf16BeMark)) return Utf16BigEndian;
    if (StartsWithMark(start, kUtf8MarkStart)) return Utf8WithBom;
    return Ansi;
}

std::wstring ReadUtf16EncodedFile(const std::string& path)
{
    if (get_text_file_encoding(path) != Utf16_LitleEndian) {
        VLOG("'%s' is not UTF-16 little-endian text with a byte-order mark", path.c_str());
        VORDAL_ASSERT_FAIL();
    }
    const FilePtr file = OpenForReading(path);
    struct stat info {};
    if (fstat(fileno(file.get()), &info) != 0 || info.st_size < 0 ||
        static_cast<uint64_t>(info.st_size) > kMaxFileBytes) {
        VLOG("'%s' has no usable size", path.c_str());
        VORDAL_ASSERT_FAIL();
    }
    // One spare zero byte pairs an odd last byte with 0.
    std::vector<unsigned char> bytes(static_cast<size_t>(info.st_size) + 1, 0);
    // The file may have changed since the mark was read: only the bytes
    // actually read count, and they must still start with the mark.
    const size_t length = fread(bytes.data(), 1, static_cast<size_t>(info.st_size), file.get());
    if (length < kMarkBytes || !StartsWithMark(bytes.data(), kUtf16LeMark)) {
        VORDAL_ASSERT_FAIL();
    }
    std::wstring text;
    // The + 1 rounds up for an odd last byte: 7 bytes read leave 5 after the mark, which make 3
    // characters.
    text.reserve((length - kMarkBytes + 1) / 2);
    for (size_t i = kMarkBytes; i < length; i += 2) {
        // The low byte comes first: AC 20 becomes 0x20AC. For an odd last byte, bytes[i + 1] is
        // still inside the vector thanks to the spare zero, so a lone 41 becomes 0x0041.
        text.push_back(static_cast<wchar_t>(bytes[i] | (bytes[i + 1] << 8)));
    }
    return text;
}
