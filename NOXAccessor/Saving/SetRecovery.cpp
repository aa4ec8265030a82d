#include "NOXAccessor/Saving/SetRecovery.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <memory>

#include "CommonUtil/Logging.h"
#include "NOXAccessor/Saving/InPlaceRollback.h"
#include "NOXAccessor/Saving/JournalFile.h"
#include "NOXAccessor/Saving/SetChange.h"
#include "NOXAccessor/Saving/WriterLock.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"

namespace vordal::nox {

namespace {

constexpr char kTempPrefix[] = "temp_";
constexpr char kCompanionSuffix[] = ".hdf5";
constexpr char kArchiveTempSuffix[] = ".tmp";
constexpr size_t kGuidSize = 36;  // 8-4-4-4-12 hex digits
constexpr size_t kArchiveRandomChars = 6;

bool Exists(const std::wstring& path) { return ::access(Utf16ToUtf8(path).c_str(), F_OK) == 0; }

bool IsGuid(const std::string& text)
{
    if (text.size() != kGuidSize) {
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : std::isxdigit(static_cast<unsigned char>(text[i])) == 0) {
            return false;
        }
    }
    return true;
}

bool IsAlnum(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

bool StartsWith(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

// A temporary file that a write of the set named main leaves beside it.
bool IsLeftoverOf(const std::string& entry, const std::string& main)
{
    const std::string unit = kTempPrefix + main + ".";
    const std::string companion = kTempPrefix + main + kCompanionSuffix + ".";
    if (StartsWith(entry, companion)) {
        return IsGuid(entry.substr(companion.size()));
    }
    if (StartsWith(entry, unit)) {
        return IsGuid(entry.substr(unit.size()));
    }
    const std::string archive = main + ".";
    const size_t suffix = sizeof kArchiveTempSuffix - 1;
    return entry.size() == archive.size() + kArchiveRandomChars + suffix && StartsWith(entry, archive) &&
           entry.compare(entry.size() - suffix, suffix, kArchiveTempSuffix) == 0 &&
           IsAlnum(entry.substr(archive.size(), kArchiveRandomChars));
}

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

}  // namespace

bool RecoverSetLocked(const std::wstring& target)
{
    const bool changed = FinishInterruptedChange(target);
    const bool rolledBack = RollBackInterruptedSave(target);
    if (!changed || !rolledBack) {
        VLOGW(L"cannot put back the interrupted save of %s", target.c_str());
    }
    return changed && rolledBack;
}

void RecoverSet(const std::wstring& target)
{
    if (!Exists(SetChangeName(target)) && !Exists(RollbackName(target))) {
        return;
    }
    std::unique_ptr<WriterLock> lock;
    if (WriterLock::Acquire(target, LockKind::kExclusive, lock) == AC_RESULT_SUCCESS) {
        RecoverSetLocked(target);
    }
}

void RemoveLeftovers(const std::wstring& target)
{
    const std::string main = Utf16ToUtf8(target);
    const std::string folder = FolderOf(main);
    const std::string name = NameOf(main);
    const std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.empty() ? "." : folder.c_str()));
    if (!dir) {
        return;
    }
    std::vector<std::string> leftovers;
    while (const dirent* entry = ::readdir(dir.get())) {
        if (IsLeftoverOf(entry->d_name, name)) {
            leftovers.emplace_back(entry->d_name);
        }
    }
    for (const std::string& leftover : leftovers) {
        ::unlink((folder + leftover).c_str());
    }
}

}  // namespace vordal::nox
