#include "NOXAccessor/Saving/SetLocation.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "PlatformAbstractionLayer/PAL_nonwin.h"

namespace vordal::nox {

namespace {

// As the system's own path resolution: more links than this in a row are
// taken for a loop.
constexpr int kMaxLinkHops = 40;

struct FreeDeleter {
    void operator()(char* text) const { std::free(text); }
};

// The folder with its links resolved; empty when it cannot be.
std::string RealFolder(const std::string& folder)
{
    const std::unique_ptr<char, FreeDeleter> real(::realpath(folder.empty() ? "." : folder.c_str(), nullptr));
    return real ? std::string(real.get()) : std::string();
}

std::string Join(const std::string& folder, const std::string& name)
{
    return folder == "/" ? folder + name : folder + "/" + name;
}

// The target of the link at path; empty when path is no link.
std::string LinkTarget(const std::string& path)
{
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
        return std::string();
    }
    std::vector<char> target(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1, '\0');
    const ssize_t size = ::readlink(path.c_str(), target.data(), target.size() - 1);
    return size > 0 ? std::string(target.data(), static_cast<size_t>(size)) : std::string();
}

}  // namespace

std::wstring RealPathOf(const std::wstring& path)
{
    std::string current = Utf16ToUtf8(path);
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        const size_t slash = current.rfind('/');
        const std::string folder = slash == std::string::npos ? std::string() : current.substr(0, slash == 0 ? 1 : slash);
        const std::string name = slash == std::string::npos ? current : current.substr(slash + 1);
        const std::string realFolder = RealFolder(folder);
        if (realFolder.empty() || name.empty() || name == "." || name == "..") {
            return path;
        }
        const std::string joined = Join(realFolder, name);
        const std::string target = LinkTarget(joined);
        if (target.empty()) {
            return Utf8ToUtf16(joined);
        }
        // A relative link is relative to the folder that holds it.
        current = target[0] == '/' ? target : Join(realFolder, target);
    }
    return path;
}

}  // namespace vordal::nox
