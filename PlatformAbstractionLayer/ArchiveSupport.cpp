/*
 * Sets up libarchive for the packing code and decides which entries may be used. PackFiles takes
 * g_LibArchiveThreadSafety first, then a ThreadUtf8Locale, and only then opens a reader; nothing
 * here takes the lock itself. EntryRefusal judges an entry by its UTF-8 name, type and link
 * fields, and IsBareName also checks names about to be packed.
 */
#include "PlatformAbstractionLayer/ArchiveSupport.h"

#include "CommonUtil/Logging.h"
#include "PlatformAbstractionLayer/Utf8.h"

CMyMutex g_LibArchiveThreadSafety;

namespace vordal::archive {

ThreadUtf8Locale::ThreadUtf8Locale()
{
    // With no base locale given, the categories other than LC_CTYPE come from the POSIX locale
    // while the guard lives.
    utf8_ = newlocale(LC_CTYPE_MASK, kUtf8LocaleName, static_cast<locale_t>(0));
    if (utf8_ != static_cast<locale_t>(0)) {
        previous_ = uselocale(utf8_);
    }
}

ThreadUtf8Locale::~ThreadUtf8Locale()
{
    if (utf8_ != static_cast<locale_t>(0)) {
        // The thread has to leave the locale before it is freed, so the guard must end on the
        // thread that created it.
        uselocale(previous_);
        freelocale(utf8_);
    }
}

ArchiveReader OpenArchiveReader(const std::string& path, size_t blockSize)
{
    ArchiveReader reader(archive_read_new());
    if (!reader) {
        VLOG("cannot create an archive reader");
        return nullptr;
    }
    if (archive_read_support_filter_all(reader.get()) != ARCHIVE_OK ||
        archive_read_support_format_all(reader.get()) != ARCHIVE_OK) {
        // The text belongs to the archive handle, so it is logged before the return frees the
        // reader.
        VLOG("cannot set up the archive reader: %s", ArchiveErrorText(reader.get()));
        return nullptr;
    }
    if (archive_read_open_filename(reader.get(), path.c_str(), blockSize) != ARCHIVE_OK) {
        VLOG("cannot open archive %s: %s", path.c_str(), ArchiveErrorText(reader.get()));
        return nullptr;
    }
    return reader;
}

const char* ArchiveErrorText(struct archive* a)
{
    const char* text = a ? archive_error_string(a) : nullptr;
    return text ? text : "no details";
}

bool IsBareName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

std::optional<std::string> EntryRefusal(archive_entry* entry)
{
    const char* name = archive_entry_pathname_utf8(entry);
    if (name == nullptr || !vordal::utf8::Decode(name)) {
        return std::string("an entry without a UTF-8 name");
    }
    if (!IsBareName(name)) {
        return std::string("entry \"") + name + "\" is not a bare file name";
    }
    if (archive_entry_filetype(entry) != AE_IFREG) {
        return std::string("entry \"") + name + "\" is not a regular file";
    }
    // The type check alone is not enough: an entry can carry a hard-link target and still have the
    // type of a regular file.
    if (archive_entry_hardlink(entry) != nullptr || archive_entry_symlink(entry) != nullptr) {
        return std::string("entry \"") + name + "\" is a link";
    }
    return std::nullopt;
}

std::optional<std::wstring> EntryWideName(archive_entry* entry)
{
    const char* name = archive_entry_pathname_utf8(entry);
    if (name == nullptr) {
        return std::nullopt;
    }
    return vordal::utf8::Decode(name);
}

}  // namespace vordal::archive
