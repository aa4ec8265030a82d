#pragma once
// A small record file beside a file set that says how to finish or undo a
// change of the set. Written whole before the set is touched; it ends in a
// checksum, so a record cut short by a kill reads as damaged and is never
// acted on. The records guard against a process that ends half-way (the
// system keeps what it wrote); they are not flushed to the disk, as the
// library's other writes are not.
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vordal::nox {

// Builds the bytes of a record.
class JournalWriter {
public:
    void U32(uint32_t value);
    void U64(uint64_t value);
    void Bytes(const std::vector<uint8_t>& bytes);
    void Text(const std::string& text);
    // Writes the record with its magic and checksum to path (replacing
    // any), with the read and write permissions of the set's file sibling
    // (those of any new file when it does not exist), and always readable
    // and writable by its owner: whoever may read the set may read its
    // records. False when that fails.
    bool Save(const std::string& path, const char (&magic)[9], const std::string& sibling) const;

private:
    std::vector<uint8_t> bytes_;
};

enum class RecordState {
    kAbsent,      // no record
    kUnreadable,  // a record is there but cannot be read now (permissions, I/O)
    kDamaged,     // cut short, of another kind, or failing its checksum
    kLoaded,
};

// Reads a record back; every read fails once the record runs out.
class JournalReader {
public:
    RecordState Load(const std::string& path, const char (&magic)[9]);
    bool U32(uint32_t& value);
    bool U64(uint64_t& value);
    bool Bytes(std::vector<uint8_t>& bytes);
    bool Text(std::string& text);
    bool AtEnd() const { return at_ == bytes_.size(); }

private:
    bool Take(void* out, size_t size);

    std::vector<uint8_t> bytes_;
    size_t at_ = 0;
};

// The folder part of path, "/" included; empty without one.
std::string FolderOf(const std::string& path);
// The name part of path.
std::string NameOf(const std::string& path);

}  // namespace vordal::nox
