// Stand-in for the built-in accessor's file check until the multi-area
// reader exists: Nox files are checked by their header, packed files by
// being readable; multi-area information files are not accepted yet.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "CommonUtil/Logging.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXLoader/NoxFormat.h"

namespace {

namespace nox = vordal::nox;

constexpr const char* kNoxMagic = nox::kMagic;
constexpr size_t kNoxMagicLength = nox::kMagicSize;
// The header is read up to the product minor field. The magic and the eight bytes at
// kBlockAttributeCountOffset must lie inside this prefix, because CheckNoxHeader reads both from
// that buffer.
constexpr size_t kNoxHeaderPrefixLength = nox::header::kProductMinor;
constexpr size_t kBlockAttributeCountOffset = nox::header::kConstant;
constexpr uint64_t kExpectedBlockAttributeCount = nox::kHeaderConstant;

constexpr int kRefused = 0;
constexpr int kAccepted = 1;

// unique_ptr does not call its deleter for a null pointer, so a failed open never reaches fclose.
struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

FilePtr OpenForReading(const std::wstring& path)
{
    return FilePtr(std::fopen(Utf16ToUtf8(path).c_str(), "rb"));
}

// Starts with the highest byte, so the result does not depend on the byte order of the machine:
// bytes 02 01 followed by six zeros give 0x0102, or 258.
uint64_t ReadUInt64LittleEndian(const unsigned char* bytes)
{
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i) {
        value = (value << 8) | bytes[i];
    }
    return value;
}

int CheckNoxHeader(const std::wstring& path)
{
    const FilePtr file = OpenForReading(path);
    if (!file) {
        VLOG("Error? Cannot open '%s'", Utf16ToUtf8(path).c_str());
        return kRefused;
    }
    unsigned char header[kNoxHeaderPrefixLength] = {};
    // A file shorter than the prefix is refused here, before any field is compared.
    if (std::fread(header, 1, sizeof header, file.get()) != sizeof header) {
        VLOG("Error reading from file '%s'", Utf16ToUtf8(path).c_str());
        return kRefused;
    }
    if (std::memcmp(header, kNoxMagic, kNoxMagicLength) != 0 ||
        ReadUInt64LittleEndian(header + kBlockAttributeCountOffset) != kExpectedBlockAttributeCount) {
        VLOG("Error: magic word comparison or no. of block attrs failed!");
        return kRefused;
    }
    return kAccepted;
}

}  // namespace

int _AC_CanAccess(const wchar_t* fileName)
{
    if (fileName == nullptr) {
        VLOG("Error: filename is null!");
        return kRefused;
    }
    const std::wstring path = fileName;
    const size_t dot = path.rfind(L'.');
    // The extension keeps its dot and is compared with case: "scan.v2.nox" gives ".nox", while
    // ".NOX" matches nothing and is refused.
    const std::wstring extension = dot == std::wstring::npos ? std::wstring() : path.substr(dot);
    if (extension == L".pnox") {
        // The temporary handle closes the file again at once; being able to open it is the whole
        // test.
        if (!OpenForReading(path)) {
            VLOG("FAILED TO OPEN FILE");
            return kRefused;
        }
        return kAccepted;
    }
    if (extension == L".nox") {
        return CheckNoxHeader(path);
    }
    // A .tav2info name is refused as well, but without the message about an unknown extension.
    if (extension != L".tav2info") {
        VLOG("Error: extension is neither .tav2info nor .nox");
    }
    return kRefused;
}
