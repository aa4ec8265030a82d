// _AC_CanAccess: whether the accessor can serve a file. A Nox file is
// judged by its header, a packed file by being readable.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "CommonUtil/FileHelpers.h"
#include "CommonUtil/Logging.h"
#include "NOXAccessor/Files/CompanionNames.h"
#include "NOXAccessor/Files/ResourceSetup.h"
#include "NOXAccessor/Handles/AccessorLog.h"
#include "NOXAccessor/Handles/Registries.h"
#include "NOXAccessor/Packing/MultiAreaGroups.h"
#include "NOXAccessor/Packing/PackedMembers.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXAccessor/Saving/SetLocation.h"
#include "NOXAccessor/Saving/SetRecovery.h"
#include "NOXLoader/NoxFormat.h"
#include "PlatformAbstractionLayer/PAL_FileText.h"

namespace {

namespace format = vordal::nox;

constexpr int kRefused = 0;
constexpr int kAccepted = 1;
// The header part the check reads: up to the product version fields.
constexpr size_t kCheckedHeaderLength = format::header::kProductMinor;
// ReadUInt64LittleEndian takes eight bytes from here, so this offset plus 8 must not exceed
// kCheckedHeaderLength, or the read would leave the buffer.
constexpr size_t kBlockAttributeCountOffset = format::header::kConstant;

// Lets FilePtr close the stream on each return path of CheckNoxHeader; unique_ptr does not call it
// for a null pointer, so a failed open closes nothing.
struct FileCloser {
    void operator()(FILE* file) const { PAL_CloseFile(file); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// Builds the value from the highest byte down, so the result is the same on hosts of either byte
// order. For bytes 02 01 followed by six zeros, value stays 0 until i = 1 makes it 1, then i = 0
// gives 1 * 256 + 2 = 258.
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
    const FilePtr file(PAL_OpenFile(path.c_str(), L"rb"));
    if (!file) {
        VLOGW(L"Error? Cannot open '%s', current directory is '%s'", path.c_str(), CurrentDir().c_str());
        return kRefused;
    }
    unsigned char header[kCheckedHeaderLength] = {};
    const size_t read = std::fread(header, 1, sizeof header, file.get());
    // A file shorter than the checked part, an empty one included, is refused here, so the
    // comparisons below only see bytes that were really read. ferror and feof merely choose the
    // log text; the result is the same.
    if (read < sizeof header) {
        if (std::ferror(file.get()) != 0) {
            VLOGW(L"Error reading from file '%s', errno=%d", path.c_str(), std::ferror(file.get()));
            VLOGW(L"szFileName=%s, numOfElesActuallyRead=%ld", path.c_str(), static_cast<long>(read));
        } else {
            const bool atEnd = std::feof(file.get()) != 0;
            VLOGW(L"Error reading from file '%s', isEof=%s\n", path.c_str(), atEnd ? L"true" : L"false");
            if (!atEnd) {
                VLOG("Check whether the file pointer has already been closed!");
            }
        }
        return kRefused;
    }
    if (std::memcmp(header, format::kMagic, format::kMagicSize) != 0 ||
        ReadUInt64LittleEndian(header + kBlockAttributeCountOffset) != format::kHeaderConstant) {
        VLOG("Error: magic word comparison or no. of block attrs failed!");
        return kRefused;
    }
    return kAccepted;
}

// Every area file of every group must be readable; the last area decides:
// an archive is accepted as it is, a Nox file by its header.
int CheckMultiArea(const std::wstring& path)
{
    std::unique_ptr<CWexoProperties> model;
    // Both failures return from inside the switch, so the code after it dereferences model only
    // when the document was read.
    switch (ReadMultiAreaDocument(path, model)) {
    case MultiAreaRead::kNotOpened:
        VLOG("FAILED TO OPEN FILE");
        return kRefused;
    case MultiAreaRead::kNotDeserialised:
        NOXA_LOG_INFO(L"FILE DESERIALIZATION FAILED");
        return kRefused;
    case MultiAreaRead::kRead:
        NOXA_LOG_INFO(L"FILE DESERIALIZATION SUCCESSFULL");
        break;
    }
    if (!FindUnsafeAreaImage(*model).empty()) {
        return kRefused;
    }
    const std::wstring folder = MultiAreaFolder(path);
    CObjectList& groups = model->getGroupList();
    if (groups.GetCount() <= 0) {
        VLOG("Error: m_Grouplist->GetCount() <= 0");
        return kRefused;
    }
    // Ends up as the last area of the last group. The checks for an empty group list and for a
    // group without areas ensure that it holds a path by the time it is judged.
    std::wstring last;
    for (int g = 0; g < groups.GetCount(); ++g) {
        CObjectList& areas = WexoGroupAt(*model, g)->getAreaIdList();
        if (areas.GetCount() <= 0) {
            VLOG("Error: m_Arealist == NULL || m_Arealist->GetCount() <= 0");
            return kRefused;
        }
        for (int a = 0; a < areas.GetCount(); ++a) {
            last = GetAreaFileFullPath(areas, a, folder);
            if (access(ToString(last).c_str(), R_OK) != 0) {
                // Taken before the log call, since CurrentDir() and the logging may make library
                // calls that overwrite errno.
                const int error = errno;
                VLOGW(L"_waccess('%s') failed. Current dir is '%s'", last.c_str(), CurrentDir().c_str());
                VLOG("errno = %d (%s)", error, std::strerror(error));
                return kRefused;
            }
        }
    }
    // With groups {a.nox, b.nox} and {c.nox}, all three must pass access(), but only c.nox has its
    // header read.
    return IsPnox(last) ? kAccepted : CheckNoxHeader(last);
}

}  // namespace

int _AC_CanAccess(const wchar_t* fileName)
{
    if (fileName == nullptr) {
        VLOG("Error: filename is null!");
        return kRefused;
    }
    InstallResourcesIfNeeded();
    const std::wstring path = fileName;
    // The comparisons below are exact and case-sensitive: "scan.nox" gives ".nox" and goes on to
    // the header check, while "scan.NOX" or a name without a dot is refused.
    const std::wstring extension = DottedExtension(path);
    if (extension == L".pnox") {
        if (!IsExist(path)) {
            VLOG("FAILED TO OPEN FILE");
            return kRefused;
        }
        return kAccepted;
    }
    if (extension == L".tav2info") {
        return CheckMultiArea(path);
    }
    if (extension != L".nox") {
        VLOG("Error: extension is neither .tav2info nor .nox");
        return kRefused;
    }
    // A save killed half-way is put right before the header is judged; a
    // set that cannot be put right is not taken.
    if (vordal::nox::RecoverSet(vordal::nox::RealPathOf(path)) != AC_RESULT_SUCCESS) {
        return kRefused;
    }
    // Opens the file only after RecoverSet has returned, so the header judged is the one recovery
    // left in place.
    return CheckNoxHeader(path);
}
