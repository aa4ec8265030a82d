#include "NOXAccessor/Saving/SetChange.h"

#include <unistd.h>

#include "NOXAccessor/Files/FileRetry.h"
#include "NOXAccessor/Saving/JournalFile.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"

namespace vordal::nox {

namespace {

constexpr char kChangeMagic[] = "VORDASW1";
constexpr wchar_t kChangeSuffix[] = L".swap";

bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// The steps after the unit's rename, by names in the set's folder. Each
// step that finds its source gone was done before.
struct Steps {
    std::vector<std::pair<std::string, std::string>> renames;
    std::vector<std::string> removals;
};

bool CarryOut(const std::string& folder, const Steps& steps)
{
    bool done = true;
    for (const auto& [from, to] : steps.renames) {
        const std::string source = folder + from;
        if (Exists(source) &&
            RenameWithRetry(Utf8ToUtf16(source).c_str(), Utf8ToUtf16(folder + to).c_str()) != 0) {
            done = false;
        }
    }
    for (const std::string& name : steps.removals) {
        const std::string path = folder + name;
        if (Exists(path) && !DeleteFileWithRetry(Utf8ToUtf16(path).c_str())) {
            done = false;
        }
    }
    return done;
}

// Names only: every file of a change lies in the set's folder.
bool ValidName(const std::string& name) { return !name.empty() && name.find('/') == std::string::npos; }

}  // namespace

std::wstring SetChangeName(const std::wstring& target) { return target + kChangeSuffix; }

bool ApplySetChange(const std::wstring& target, const SetChange& change, SetRename renameUnit)
{
    const std::string main = Utf16ToUtf8(target);
    const std::string folder = FolderOf(main);
    const std::string recordPath = Utf16ToUtf8(SetChangeName(target));
    Steps steps;
    JournalWriter record;
    record.Text(NameOf(Utf16ToUtf8(change.unit)));
    record.Text(NameOf(main));
    record.U32(static_cast<uint32_t>(change.renames.size()));
    for (const auto& [from, to] : change.renames) {
        steps.renames.emplace_back(NameOf(Utf16ToUtf8(from)), NameOf(Utf16ToUtf8(to)));
        record.Text(steps.renames.back().first);
        record.Text(steps.renames.back().second);
    }
    record.U32(static_cast<uint32_t>(change.removals.size()));
    for (const std::wstring& removed : change.removals) {
        steps.removals.push_back(NameOf(Utf16ToUtf8(removed)));
        record.Text(steps.removals.back());
    }
    if (!record.Save(recordPath, kChangeMagic)) {
        ::unlink(recordPath.c_str());
        return false;
    }
    if (renameUnit(change.unit.c_str(), target.c_str()) != 0) {
        ::unlink(recordPath.c_str());
        return false;
    }
    if (!CarryOut(folder, steps)) {
        return false;
    }
    ::unlink(recordPath.c_str());
    return true;
}

bool FinishInterruptedChange(const std::wstring& target)
{
    const std::string recordPath = Utf16ToUtf8(SetChangeName(target));
    if (!Exists(recordPath)) {
        return true;
    }
    const std::string folder = FolderOf(recordPath);
    JournalReader record;
    std::string unit;
    std::string main;
    uint32_t renames = 0;
    uint32_t removals = 0;
    Steps steps;
    bool valid = record.Load(recordPath, kChangeMagic) && record.Text(unit) && record.Text(main) &&
                 ValidName(unit) && ValidName(main) && record.U32(renames);
    for (uint32_t i = 0; valid && i < renames; ++i) {
        std::string from;
        std::string to;
        valid = record.Text(from) && record.Text(to) && ValidName(from) && ValidName(to);
        steps.renames.emplace_back(from, to);
    }
    valid = valid && record.U32(removals);
    for (uint32_t i = 0; valid && i < removals; ++i) {
        std::string name;
        valid = record.Text(name) && ValidName(name);
        steps.removals.push_back(name);
    }
    if (!valid) {
        // Cut short before its first step: the set was not touched.
        return ::unlink(recordPath.c_str()) == 0;
    }
    steps.renames.insert(steps.renames.begin(), {unit, main});
    if (!CarryOut(folder, steps)) {
        return false;
    }
    return ::unlink(recordPath.c_str()) == 0;
}

}  // namespace vordal::nox
