#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <cwchar>
#include <mutex>
#include <string>

#include "CommonUtil/Logging.h"
#include "PlatformAbstractionLayer/PAL_Resource.h"

std::atomic<uint32_t> g_vorda_nNumOfResources{0};
const wchar_t* const* vorda_wProperty = nullptr;
const int32_t* vorda_id = nullptr;
const BYTE* const* g_xsltStartptrs = nullptr;
const BYTE* const* g_xsltEndptrs = nullptr;

namespace {

// A name with one of these would be a path or a file pattern; names of the
// table never hold them.
constexpr wchar_t kNotInNames[] = L"/\\*?[";

// Copies size bytes to the caller after the two-phase size check.
PAL_Result Deliver(const BYTE* data, unsigned int size, BYTE* pBuffer, unsigned int unBufferSize,
                   unsigned int* punSize)
{
    *punSize = size;
    if (pBuffer == nullptr) {
        return PAL_RESULT_SUCCESS;
    }
    if (unBufferSize < size) {
        return PAL_RESULT_INSUFFICIENT_BUFFER;
    }
    if (size > 0) {
        std::memcpy(pBuffer, data, size);
    }
    return PAL_RESULT_SUCCESS;
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0) {
            close(m_fd);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

bool ReadAll(int fd, BYTE* buffer, size_t size)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = read(fd, buffer + done, size - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

void InitResources()
{
    static std::once_flag installed;
    std::call_once(installed, [] {
        const vordal::pal::ResourceTable& table = vordal_embedded_resources;
        vorda_wProperty = table.names;
        vorda_id = table.ids;
        g_xsltStartptrs = table.begins;
        g_xsltEndptrs = table.ends;
        g_vorda_nNumOfResources.store(table.count, std::memory_order_release);
    });
}

namespace vordal::pal {

PAL_Result LookupResource(const ResourceTable& table, const wchar_t* name, BYTE* pBuffer, unsigned int unBufferSize,
                          unsigned int* punSize)
{
    if (std::wcspbrk(name, kNotInNames) != nullptr) {
        return PAL_RESULT_RESOURCE_NOT_FOUND;
    }
    for (uint32_t i = 0; i < table.count; ++i) {
        if (std::wcscmp(table.names[i], name) != 0) {
            continue;
        }
        if (table.begins[i] == nullptr) {
            return PAL_RESULT_RESOURCE_NOT_FOUND;  // listed, but not built in
        }
        const auto size = static_cast<unsigned int>(table.ends[i] - table.begins[i]);
        return Deliver(table.begins[i], size, pBuffer, unBufferSize, punSize);
    }
    return PAL_RESULT_RESOURCE_NOT_FOUND;
}

}  // namespace vordal::pal

PAL_Result PAL_GetResource(PAL_HMODULE hModule, const wchar_t* w_resourceName, BYTE* pBuffer,
                           unsigned int unBufferSize, unsigned int* punSize)
{
    if (w_resourceName == nullptr || hModule == nullptr || punSize == nullptr) {
        VLOG("Error: one of non-null-allowed params was NULL!");
        return PAL_RESULT_INVALID_PARAM;
    }
    const uint32_t count = g_vorda_nNumOfResources.load(std::memory_order_acquire);
    if (count == 0) {
        VLOG("Internal error! Please initalize g_vorda_nNumOfResources, wProperty and id!!!");
        return PAL_RESULT_RESOURCE_NOT_FOUND;
    }
    const vordal::pal::ResourceTable installed{count, vorda_wProperty, vorda_id, g_xsltStartptrs, g_xsltEndptrs};
    return vordal::pal::LookupResource(installed, w_resourceName, pBuffer, unBufferSize, punSize);
}

PAL_Result PAL_GetResourceNameList(wchar_t** pszNameList, unsigned int unBufferSize, unsigned int* punSize)
{
    if (punSize == nullptr) {
        return PAL_RESULT_INVALID_PARAM;
    }
    const uint32_t count = g_vorda_nNumOfResources.load(std::memory_order_acquire);
    *punSize = count;
    if (pszNameList == nullptr) {
        return PAL_RESULT_SUCCESS;
    }
    if (unBufferSize < count) {
        return PAL_RESULT_INSUFFICIENT_BUFFER;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const size_t length = std::wcslen(vorda_wProperty[i]) + 1;
        pszNameList[i] = new wchar_t[length];  // the caller owns each copy
        std::wmemcpy(pszNameList[i], vorda_wProperty[i], length);
    }
    return PAL_RESULT_SUCCESS;
}

PAL_Result PAL_GetResourceFile(const wchar_t* path, BYTE* pBuffer, unsigned int unBufferSize, unsigned int* punSize)
{
    if (path == nullptr || punSize == nullptr) {
        VLOG("Error: one of non-null-allowed params was NULL!");
        return PAL_RESULT_INVALID_PARAM;
    }
    const std::string utf8Path = Utf16ToUtf8(path);
    const FileDescriptor file(open(utf8Path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (utf8Path.empty() || file.get() < 0 || fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return PAL_RESULT_RESOURCE_NOT_FOUND;
    }
    if (static_cast<uintmax_t>(info.st_size) > UINT_MAX) {
        VLOG("Error: '%s' is too large for a stylesheet", utf8Path.c_str());
        return PAL_RESULT_FAIL;
    }
    const auto size = static_cast<unsigned int>(info.st_size);
    *punSize = size;
    if (pBuffer == nullptr) {
        return PAL_RESULT_SUCCESS;
    }
    if (unBufferSize < size) {
        return PAL_RESULT_INSUFFICIENT_BUFFER;
    }
    return ReadAll(file.get(), pBuffer, size) ? PAL_RESULT_SUCCESS : PAL_RESULT_FAIL;
}
