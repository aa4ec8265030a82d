#pragma once
// A small record file beside a file set that says how to finish or undo a
// change of the set. Written whole before the set is touched; it ends in a
// checksum, so a record cut short by a kill reads as absent. The records
// guard against a process that ends half-way (the system keeps what it
// wrote); they are not flushed to the disk, as the library's other writes
// are not.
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
    // any); false when that fails.
    bool Save(const std::string& path, const char (&magic)[9]) const;

private:
    std::vector<uint8_t> bytes_;
};

// Reads a record back; every read fails once the record runs out.
class JournalReader {
public:
    // False when path is missing, is not a record of magic, or fails its
    // checksum.
    bool Load(const std::string& path, const char (&magic)[9]);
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
