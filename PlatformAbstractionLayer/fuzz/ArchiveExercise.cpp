/*
 * Runs the archive code on one input and judges it by what is left on disk. ExerciseArchive builds
 * a fresh outer/middle tree, writes the input there, lists it, unpacks it, and then compares each
 * folder level with the names that may exist. The results of listing and unpacking may be errors,
 * since a rejected archive is a normal outcome. The caller's folder must hold nothing else, or the
 * first check aborts.
 */
#include "PlatformAbstractionLayer/fuzz/ArchiveExercise.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "PlatformAbstractionLayer/PAL_Archive.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"

namespace fs = std::filesystem;

namespace vordal::fuzz {

namespace {

// The archive and the target folder lie two levels down, so that an entry
// that climbs out by one or two levels lands in a folder this exercise
// watches.
constexpr char kOuter[] = "outer";
constexpr char kMiddle[] = "middle";
constexpr char kArchiveName[] = "input.pnox";
constexpr char kTargetName[] = "target";
// Entries listed by name at most; more are only counted.
constexpr int kMaxListed = 4096;

// Aborts rather than using assert, so the checks also work in builds with NDEBUG; libFuzzer
// reports the abort as a crash.
void Check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

// The names in a folder, links not followed.
std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        names.push_back(it->path().filename().string());
    }
    return names;
}

// Allowed names may be absent, as the target is when nothing was unpacked; only an unlisted name
// fails.
void CheckOnly(const fs::path& folder, const std::vector<std::string>& allowed)
{
    for (const std::string& name : Names(folder)) {
        bool known = false;
        for (const std::string& a : allowed) {
            known = known || name == a;
        }
        Check(known);
    }
}

void List(const std::wstring& archive)
{
    int count = 0;
    // The first call passes no array and only asks for the count, which sizes the array for the
    // second.
    if (PAL_ListPackedContents(archive.c_str(), nullptr, &count) != PAL_RESULT_SUCCESS || count <= 0 ||
        count > kMaxListed) {
        return;
    }
    int listed = count;
    auto* names = new wchar_t*[count];
    if (PAL_ListPackedContents(archive.c_str(), names, &listed) == PAL_RESULT_SUCCESS) {
        Check(listed == count);
        DeletePackedContentsListBuffer(names, listed);
    } else {
        // The element pointers were not initialised here, so after a failure only the array itself
        // is released.
        delete[] names;
    }
}

}  // namespace

void ExerciseArchive(const fs::path& folder, const uint8_t* data, size_t size)
{
    const fs::path outer = folder / kOuter;
    const fs::path middle = outer / kMiddle;
    const fs::path target = middle / kTargetName;
    fs::remove_all(outer);
    // The target is deliberately not among the folders made here, so PAL_Unpack starts without
    // one.
    fs::create_directories(middle);
    const fs::path archive = middle / kArchiveName;
    {
        // The enclosing block closes the stream, so all bytes are in the file before List opens
        // it.
        std::ofstream out(archive, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const std::wstring archiveName = Utf8ToUtf16(archive.string());
    List(archiveName);
    PAL_Unpack(archiveName.c_str(), Utf8ToUtf16(target.string()).c_str());

    // Seen from the target, "../x" would land in middle, "../../x" in outer and "../../../x" in
    // folder.
    CheckOnly(folder, {kOuter});
    CheckOnly(outer, {kMiddle});
    CheckOnly(middle, {kArchiveName, kTargetName});
    Check(fs::is_regular_file(fs::symlink_status(archive)));
    const fs::file_status targetStatus = fs::symlink_status(target);
    // symlink_status does not follow links, so a target replaced by a link to a folder fails here.
    Check(!fs::exists(targetStatus) || fs::is_directory(targetStatus));
    if (fs::is_directory(targetStatus)) {
        for (const fs::directory_entry& entry : fs::directory_iterator(target)) {
            // is_regular_file follows links, hence the separate link test. A subfolder fails too.
            Check(entry.is_regular_file() && !entry.is_symlink());
        }
    }
    // A failed check aborts before this point and leaves the tree on disk; the next run clears it.
    fs::remove_all(outer);
}

}  // namespace vordal::fuzz
