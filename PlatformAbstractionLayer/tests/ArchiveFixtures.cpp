/*
 * Builds zip or pax archives member by member from plain structs, and reads them back into
 * structs, by calling libarchive directly. WriteRawArchive and ReadRawArchive first switch the
 * calling thread to a UTF-8 locale, then hold the libarchive handle in a smart pointer, so a throw
 * frees the handle before the locale is restored. Failures from libarchive surface as
 * std::runtime_error, mostly through Check. TreeBelow stands apart and lists what is on disk.
 */
#include "PlatformAbstractionLayer/tests/ArchiveFixtures.h"

#include <archive.h>
#include <archive_entry.h>
#include <locale.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace vordal::test {
namespace {

constexpr size_t kReadBlock = 10240;

// The tests run under the "C" locale; libarchive needs UTF-8 for the names.
class Utf8ThreadLocale {
public:
    // Only the character type category is taken from C.UTF-8. If that locale is not installed,
    // newlocale gives zero and the thread keeps its current locale.
    Utf8ThreadLocale() : utf8_(newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0)))
    {
        if (utf8_) previous_ = uselocale(utf8_);
    }
    ~Utf8ThreadLocale()
    {
        if (utf8_) {
            // The old locale goes back first, because freeing a locale that the thread still uses
            // is undefined.
            uselocale(previous_);
            freelocale(utf8_);
        }
    }

private:
    locale_t utf8_;
    locale_t previous_ = static_cast<locale_t>(0);
};

// ARCHIVE_WARN also counts as a failure here, since anything but ARCHIVE_OK throws. The error text
// can be null, hence the "?".
void Check(int status, struct archive* a, const char* what)
{
    if (status != ARCHIVE_OK) {
        const char* text = archive_error_string(a);
        throw std::runtime_error(std::string(what) + ": " + (text ? text : "?"));
    }
}

}  // namespace

void WriteRawArchive(const std::filesystem::path& path, ArchiveKind kind, const std::vector<ArchiveMember>& members)
{
    Utf8ThreadLocale utf8;
    std::unique_ptr<struct archive, decltype(&archive_write_free)> writer(archive_write_new(), &archive_write_free);
    Check(kind == ArchiveKind::Zip ? archive_write_set_format_zip(writer.get())
                                   : archive_write_set_format_pax_restricted(writer.get()),
          writer.get(), "format");
    Check(archive_write_open_filename(writer.get(), path.c_str()), writer.get(), "open");
    for (const ArchiveMember& m : members) {
        std::unique_ptr<archive_entry, decltype(&archive_entry_free)> entry(archive_entry_new(), &archive_entry_free);
        archive_entry_set_pathname_utf8(entry.get(), m.name.c_str());
        archive_entry_set_filetype(entry.get(), m.type);
        archive_entry_set_perm(entry.get(), m.perm);
        archive_entry_set_mtime(entry.get(), 1600000000, 0);
        if (!m.symlinkTarget.empty()) archive_entry_set_symlink(entry.get(), m.symlinkTarget.c_str());
        if (!m.hardlinkTarget.empty()) archive_entry_set_hardlink(entry.get(), m.hardlinkTarget.c_str());
        if (m.type == AE_IFCHR) archive_entry_set_rdev(entry.get(), makedev(1, 3));
        // The size has to be set before the header is written. Types other than regular files
        // declare zero bytes.
        archive_entry_set_size(entry.get(), m.type == AE_IFREG ? static_cast<la_int64_t>(m.data.size()) : 0);
        Check(archive_write_header(writer.get(), entry.get()), writer.get(), m.name.c_str());
        // A short write is treated like an error: the count returned must equal the whole data
        // size.
        if (!m.data.empty() &&
            archive_write_data(writer.get(), m.data.data(), m.data.size()) != static_cast<la_ssize_t>(m.data.size())) {
            throw std::runtime_error("data of " + m.name);
        }
    }
    // Closing writes the end of the archive, and its result is checked here because the smart
    // pointer's deleter would drop it.
    Check(archive_write_close(writer.get()), writer.get(), "close");
}

std::vector<ReadMember> ReadRawArchive(const std::filesystem::path& path)
{
    Utf8ThreadLocale utf8;
    std::unique_ptr<struct archive, decltype(&archive_read_free)> reader(archive_read_new(), &archive_read_free);
    archive_read_support_filter_all(reader.get());
    archive_read_support_format_all(reader.get());
    Check(archive_read_open_filename(reader.get(), path.c_str(), kReadBlock), reader.get(), "open");
    std::vector<ReadMember> members;
    for (;;) {
        archive_entry* entry = nullptr;
        const int status = archive_read_next_header(reader.get(), &entry);
        // The normal end has to be caught before Check, which would throw on ARCHIVE_EOF.
        if (status == ARCHIVE_EOF) break;
        Check(status, reader.get(), "header");
        ReadMember m;
        m.name = archive_entry_pathname_utf8(entry);
        m.type = archive_entry_filetype(entry);
        m.perm = archive_entry_perm(entry);
        m.mtime = archive_entry_mtime(entry);
        m.mtimeNanoseconds = archive_entry_mtime_nsec(entry);
        m.size = archive_entry_size(entry);
        m.hardlink = archive_entry_hardlink(entry) != nullptr;
        char block[kReadBlock];
        // Zero marks the end of this member's data and a negative count an error, so data longer
        // than one block is gathered over several reads.
        for (la_ssize_t n; (n = archive_read_data(reader.get(), block, sizeof block)) != 0;) {
            if (n < 0) throw std::runtime_error("data of " + m.name);
            m.data.append(block, static_cast<size_t>(n));
        }
        members.push_back(std::move(m));
    }
    return members;
}

std::vector<std::string> TreeBelow(const std::filesystem::path& root)
{
    std::vector<std::string> paths;
    for (const auto& item : std::filesystem::recursive_directory_iterator(root)) {
        paths.push_back(item.path().lexically_relative(root).string());
    }
    // Directory iteration has no fixed order, so sorting lets callers compare with a literal list.
    std::sort(paths.begin(), paths.end());
    return paths;
}

}  // namespace vordal::test
