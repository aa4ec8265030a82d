#pragma once
// Reads a little-endian binary file by position and size. Reports failures as
// booleans and never throws on an I/O failure.
#include <cstdint>
#include <cstdio>

// Seek origins of CBinaryFileReader::Seek.
struct BfrSeekDirection {
    enum E1 { BEGIN = 0, CURRENT = 1, END = 2 };
};

class CBinaryFileReader {
public:
    CBinaryFileReader() = default;
    ~CBinaryFileReader();
    CBinaryFileReader(const CBinaryFileReader&) = delete;
    CBinaryFileReader& operator=(const CBinaryFileReader&) = delete;

    // Opens the path for reading; a stream still open is closed first.
    bool OpenFile(const wchar_t* path);
    bool CloseFile();
    bool IsValidFileHandle() const { return m_file != nullptr; }

    // Reads length bytes; an offset other than 0 is sought first (from the
    // start). False when the read ran into the end of the file.
    bool ReadData(void* buffer, uint64_t length, uint64_t offset);
    bool Seek(int64_t offset, BfrSeekDirection::E1 direction);
    int64_t GetCurrentOffset() const;
    // True when count bytes remain from here (position unchanged); otherwise
    // false with the position at the end of the file.
    bool IsDataPresent(uint64_t count);
    bool IsEoF();

    // Typed reads at the current position; past the end of the file they
    // give 0.
    uint8_t ReadChar();
    uint16_t ReadShort();
    uint16_t ReadInt16();
    uint16_t ReadUInt16();
    int32_t ReadInt32();
    uint32_t ReadUInt32();
    uint32_t ReadDword();
    int64_t ReadInt64();
    uint64_t ReadUInt64();
    float ReadFloat();
    double ReadDouble();

    // Reads made on the file so far: shows which operations touch the file.
    uint64_t ReadCount() const { return m_reads; }

private:
    // fread on the stream, counted.
    size_t ReadBytes(void* buffer, size_t length);
    template <typename T>
    T ReadValue();

    FILE* m_file = nullptr;
    uint64_t m_reads = 0;
};
