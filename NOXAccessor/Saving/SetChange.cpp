#include "NOXAccessor/Saving/SetChange.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "NOXAccessor/Saving/FileIdentity.h"
#include "NOXAccessor/Saving/InPlaceRollback.h"
#include "NOXAccessor/Saving/JournalFile.h"
#include "NOXAccessor/Saving/SetNames.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"

namespace vordal::nox {

namespace {

constexpr char kChangeMagic[] = "VORDASW2";
constexpr wchar_t kChangeSuffix[] = L".swap";
// A change renames one companion and removes the old companion and the
// old further units; a record that claims more steps is none of ours.
constexpr uint32_t kMaxRenames = 1;
constexpr uint32_t kMaxRemovals = 1u << 16;

// A file of the change by its name in the set's folder, with the identity
// it had when the change was recorded.
struct Named {
    std::string name;
    FileIdentity identity;
};

struct Steps {
    Named unit;
    std::string main;
    std::vector<std::pair<Named, std::string>> renames;  // (from, to)
    std::vector<Named> removals;
};

void Put(JournalWriter& record, const Named& file)
{
    record.Text(file.name);
    record.U64(file.identity.device);
    record.U64(file.identity.inode);
    record.U64(static_cast<uint64_t>(file.identity.size));
}

bool Take(JournalReader& record, Named& file)
{
    uint64_t size = 0;
    file.identity.known = true;
    const bool read = record.Text(file.name) && record.U64(file.identity.device) && record.U64(file.identity.inode) &&
                      record.U64(size);
    file.identity.size = static_cast<int64_t>(size);
    return read;
}

bool IsFile(const std::string& path, const FileIdentity& identity)
{
    return FileIdentity::OfEntry(path).SameFileAndSize(identity);
}

// The steps after the unit's rename, on the very files recorded. A step
// whose file is already where it goes, or gone, was done before; one whose
// file was replaced since is not this change's to make. With act false
// nothing is changed: true when every step is done.
bool CarryOut(const std::string& folder, const Steps& steps, bool act)
{
    bool done = true;
    for (const auto& [from, to] : steps.renames) {
        const std::string source = folder + from.name;
        if (IsFile(folder + to, from.identity) || !IsFile(source, from.identity)) {
            continue;
        }
        done = done && act && std::rename(source.c_str(), (folder + to).c_str()) == 0;
    }
    for (const Named& removed : steps.removals) {
        const std::string path = folder + removed.name;
        if (IsFile(path, removed.identity)) {
            done = done && act && ::unlink(path.c_str()) == 0;
        }
    }
    return done;
}

bool Is(const std::string& name, const std::string& main, SetName kind) { return KindOfSetName(name, main) == kind; }

// Reads a record and checks that it names only files of the set main.
RecordState Load(const std::string& path, const std::string& main, Steps& steps)
{
    JournalReader record;
    const RecordState state = record.Load(path, kChangeMagic);
    if (state != RecordState::kLoaded) {
        return state;
    }
    uint32_t renames = 0;
    uint32_t removals = 0;
    bool valid = record.Text(steps.main) && steps.main == main && Take(record, steps.unit) &&
                 Is(steps.unit.name, main, SetName::kTempUnit) && record.U32(renames) && renames <= kMaxRenames;
    for (uint32_t i = 0; valid && i < renames; ++i) {
        Named from;
        std::string to;
        valid = Take(record, from) && record.Text(to) && Is(from.name, main, SetName::kTempCompanion) &&
                Is(to, main, SetName::kCompanion);
        steps.renames.emplace_back(from, to);
    }
    valid = valid && record.U32(removals) && removals <= kMaxRemovals;
    for (uint32_t i = 0; valid && i < removals; ++i) {
        Named removed;
        valid = Take(record, removed) &&
                (Is(removed.name, main, SetName::kCompanion) || Is(removed.name, main, SetName::kFurtherUnit));
        steps.removals.push_back(removed);
    }
    return valid && record.AtEnd() ? RecordState::kLoaded : RecordState::kDamaged;
}

Named NamedFile(const std::wstring& path)
{
    const std::string utf8 = Utf16ToUtf8(path);
    return {NameOf(utf8), FileIdentity::OfEntry(utf8)};
}

}  // namespace

std::wstring SetChangeName(const std::wstring& target) { return target + kChangeSuffix; }

bool ApplySetChange(const std::wstring& target, const SetChange& change, SetRename renameUnit)
{
    const std::string main = Utf16ToUtf8(target);
    const std::string folder = FolderOf(main);
    const std::string recordPath = Utf16ToUtf8(SetChangeName(target));
    Steps steps;
    steps.main = NameOf(main);
    steps.unit = NamedFile(change.unit);
    bool named = FolderOf(Utf16ToUtf8(change.unit)) == folder && steps.unit.identity.known &&
                 Is(steps.unit.name, steps.main, SetName::kTempUnit);
    for (const auto& [from, to] : change.renames) {
        steps.renames.emplace_back(NamedFile(from), NameOf(Utf16ToUtf8(to)));
        named = named && FolderOf(Utf16ToUtf8(from)) == folder && FolderOf(Utf16ToUtf8(to)) == folder &&
                steps.renames.back().first.identity.known &&
                Is(steps.renames.back().first.name, steps.main, SetName::kTempCompanion) &&
                Is(steps.renames.back().second, steps.main, SetName::kCompanion);
    }
    for (const std::wstring& removed : change.removals) {
        steps.removals.push_back(NamedFile(removed));
        // A file already gone needs no step.
        if (!steps.removals.back().identity.known) {
            steps.removals.pop_back();
            continue;
        }
        named = named && FolderOf(Utf16ToUtf8(removed)) == folder &&
                (Is(steps.removals.back().name, steps.main, SetName::kCompanion) ||
                 Is(steps.removals.back().name, steps.main, SetName::kFurtherUnit));
    }
    if (!named || steps.renames.size() > kMaxRenames || steps.removals.size() > kMaxRemovals) {
        return false;
    }
    JournalWriter record;
    record.Text(steps.main);
    Put(record, steps.unit);
    record.U32(static_cast<uint32_t>(steps.renames.size()));
    for (const auto& [from, to] : steps.renames) {
        Put(record, from);
        record.Text(to);
    }
    record.U32(static_cast<uint32_t>(steps.removals.size()));
    for (const Named& removed : steps.removals) {
        Put(record, removed);
    }
    if (!record.Save(recordPath, kChangeMagic, main)) {
        ::unlink(recordPath.c_str());
        return false;
    }
    if (renameUnit(change.unit.c_str(), target.c_str()) != 0) {
        ::unlink(recordPath.c_str());
        return false;
    }
    // The set is replaced: a record of an in-place save of the old one is
    // void.
    DropRollback(target);
    if (!CarryOut(folder, steps, true)) {
        return false;
    }
    ::unlink(recordPath.c_str());
    return true;
}

RecordOutcome FinishInterruptedChange(const std::wstring& target, bool locked)
{
    const std::string main = Utf16ToUtf8(target);
    const std::string recordPath = Utf16ToUtf8(SetChangeName(target));
    const std::string folder = FolderOf(main);
    Steps steps;
    switch (Load(recordPath, NameOf(main), steps)) {
    case RecordState::kAbsent:
    case RecordState::kDamaged:
        // Cut short before its first step, or none of this set's.
        return RecordOutcome::kClear;
    case RecordState::kUnreadable:
        return RecordOutcome::kBlocked;
    case RecordState::kLoaded:
        break;
    }
    // The unit's rename keeps its identity: the first step was done when
    // the main file is that unit. Otherwise the set was not touched (or
    // was replaced since) and the record is void.
    const FileIdentity mainNow = FileIdentity::OfEntry(main);
    const bool begun = mainNow.SameFileAndSize(steps.unit.identity);
    const bool waiting = IsFile(folder + steps.unit.name, steps.unit.identity);
    if (!begun && !waiting) {
        return RecordOutcome::kClear;
    }
    if (begun && !CarryOut(folder, steps, false)) {
        if (!locked) {
            return RecordOutcome::kPending;
        }
        if (!CarryOut(folder, steps, true)) {
            return RecordOutcome::kBlocked;
        }
    }
    // Done, or never begun: the unit left under its temporary name is the
    // next writer's to remove.
    if (locked && ::unlink(recordPath.c_str()) != 0 && errno != ENOENT) {
        return RecordOutcome::kBlocked;
    }
    return RecordOutcome::kClear;
}

}  // namespace vordal::nox
