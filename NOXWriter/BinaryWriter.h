#pragma once
// Creates or updates a binary file and writes bytes at positions. Reports
// failures as booleans; only GetCurrPos without an open file throws.
#include <cstdint>
#include <cstdio>

#include "PlatformAbstractionLayer/PAL.h"

// The call that closes a writer's stream. Tests put in one that fails, as a
// full quota or a network file system may at the close; null restores the
// platform's. Returns the one it replaces.
using StreamClose = PAL_Result (*)(FILE* stream);
StreamClose SetStreamClose(StreamClose close);

class CBinaryWriter {
public:
    // Open mode that creates the file or empties an existing one; every
    // other mode opens an existing file for reading and writing in place.
    static constexpr int kModeCreate = 1;
    static constexpr int kModeInPlace = 8;

    CBinaryWriter() = default;
    virtual ~CBinaryWriter();
    CBinaryWriter(const CBinaryWriter&) = delete;
    CBinaryWriter& operator=(const CBinaryWriter&) = delete;

    bool Open(const wchar_t* path, int mode);
    bool Open(const wchar_t* path) { return Open(path, kModeInPlace); }
    // Creates a new file exclusively and keeps writing through that
    // descriptor: fails (errno EEXIST) when the name exists, never follows
    // a link.
    bool CreateNew(const wchar_t* path);
    // False when the system reports that the file could not be completed
    // (a full quota, a network file system).
    bool Close();
    bool IsOpen() const { return m_file != nullptr; }

    static constexpr int kFromStart = 0;
    static constexpr int kFromCurrent = 1;

    // whence kFromStart or kFromCurrent; any other gives false.
    bool Seek(uint64_t offset, int whence);
    uint64_t GetCurrPos() const;
    // Writes length bytes at the current position and hands them to the
    // operating system, so that a failure (a full disk) shows here.
    bool Write(const void* data, uint64_t length);
    bool ReadFile(void* buffer, uint64_t length);
    // Cuts the file, or extends it with zero bytes, to length.
    bool AdjustFileSize(uint64_t length);

private:
    FILE* m_file = nullptr;
};
