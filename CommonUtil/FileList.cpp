#include <memory>

#include "CommonUtil/FileHelpers.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "PlatformAbstractionLayer/PAL_nonwin_file.h"

namespace {

// Listed as every name rather than by its extension.
constexpr wchar_t kOmeTiffExtension[] = L".ome.tif";
constexpr wchar_t kAnyNamePattern[] = L"/*.*";

// Ends a search when leaving scope, also when an exception passes.
class SearchCloser {
public:
    explicit SearchCloser(HANDLE handle) : handle_(handle) {}
    ~SearchCloser() { FindClose(handle_); }
    SearchCloser(const SearchCloser&) = delete;
    SearchCloser& operator=(const SearchCloser&) = delete;

private:
    HANDLE handle_;
};

}  // namespace

void GetFileList(std::wstring szFolderPath, std::wstring szExtension, std::vector<std::wstring>& vecFileList,
                 bool bRecursive)
{
    const bool byExtension = !szExtension.empty() && szExtension != kOmeTiffExtension;
    const std::wstring pattern = szFolderPath + (byExtension ? L"/*" + szExtension : std::wstring(kAnyNamePattern));

    // The record is large and the walk recursive: keep it off the stack.
    const auto findData = std::make_unique<WIN32_FIND_DATA>();
    HANDLE const search = FindFirstFile(pattern.c_str(), findData.get());
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    const SearchCloser closer(search);
    do {
        const std::wstring name = findData->cFileName;
        if ((findData->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            vecFileList.push_back(bRecursive ? szFolderPath + L"/" + name : name);
        } else if (bRecursive && name != L"." && name != L"..") {
            GetFileList(szFolderPath + L"/" + name, L"", vecFileList, true);
        }
    } while (FindNextFile(search, findData.get()));
}
