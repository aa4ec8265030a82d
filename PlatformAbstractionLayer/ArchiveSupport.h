#pragma once
// Pieces shared by the archive functions: the process-wide archive lock, the
// UTF-8 locale they run under, owners of libarchive handles, and the rules
// an entry must meet to be unpacked or carried into a rebuilt archive.
#include <archive.h>
#include <archive_entry.h>
#include <locale.h>

#include <memory>
#include <optional>
#include <string>

#include "CommonUtil/ThreadSafe.h"

// Held by every archive function for its whole run.
extern CMyMutex g_LibArchiveThreadSafety;

namespace vordal::archive {

// The locale under which libarchive converts entry names between wide
// characters, the locale's multibyte text and UTF-8 without loss.
constexpr char kUtf8LocaleName[] = "en_US.UTF-8";
// Paths of unpacked entries, terminator included, in wide characters.
constexpr size_t kMaxPathChars = 1000;
constexpr size_t kDataBlockSize = 8192;
constexpr size_t kUnpackReadBlockSize = 16384;
constexpr size_t kListReadBlockSize = 10240;

// Puts the calling thread, and only it, under the UTF-8 character-type
// locale for the guard's life. Other threads keep their locale; without the
// locale on the machine the thread's own locale stays in force.
class ThreadUtf8Locale {
public:
    ThreadUtf8Locale();
    ~ThreadUtf8Locale();
    ThreadUtf8Locale(const ThreadUtf8Locale&) = delete;
    ThreadUtf8Locale& operator=(const ThreadUtf8Locale&) = delete;

private:
    locale_t utf8_ = static_cast<locale_t>(0);
    locale_t previous_ = static_cast<locale_t>(0);
};

struct ReadArchiveFree {
    void operator()(struct archive* a) const { archive_read_free(a); }
};
// Writers and disk writers alike.
struct WriteArchiveFree {
    void operator()(struct archive* a) const { archive_write_free(a); }
};
struct EntryFree {
    void operator()(archive_entry* e) const { archive_entry_free(e); }
};
using ArchiveReader = std::unique_ptr<struct archive, ReadArchiveFree>;
using ArchiveWriter = std::unique_ptr<struct archive, WriteArchiveFree>;
using ArchiveEntry = std::unique_ptr<archive_entry, EntryFree>;

// A reader of every format and filter libarchive knows, open on the file;
// null (logged) when it cannot be set up or opened.
ArchiveReader OpenArchiveReader(const std::string& path, size_t blockSize);

// libarchive's text for the last error of a, never null.
const char* ArchiveErrorText(struct archive* a);

// True for a name that stays inside the folder it is written to: not empty,
// no "/" or "\" (no folder part, not absolute), not "." or "..".
bool IsBareName(const std::string& name);

// Why an archive entry may not be unpacked or copied, or nothing when it
// may: only regular files with a bare UTF-8 name, no links of either kind.
std::optional<std::string> EntryRefusal(archive_entry* entry);

// An entry's name as wide text; nothing when it has none or it is not UTF-8.
std::optional<std::wstring> EntryWideName(archive_entry* entry);

}  // namespace vordal::archive
