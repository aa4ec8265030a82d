#pragma once
// Reads a binary file by byte offset: blocks at an offset or at the current
// position, typed values of 1 to 8 bytes in the host's byte order, and
// seeks, each checked against the file's size. A file declared in the other
// byte order is refused when the reader is built.
#include <cstdint>
#include <cstdio>
#include <string>

namespace CommonUtil {

typedef std::wstring String;
typedef uint8_t Byte;
typedef int16_t INT16;
typedef int32_t INT32;
typedef int64_t INT64;
typedef uint16_t UINT16;
typedef uint32_t UINT32;
typedef uint64_t UINT64;
typedef uint32_t DWORD;
typedef double DOUBLE;

namespace BfrSeekDirection {
// END is refused.
enum E1 { BEGIN = 0, CURRENT = 1, END = 2 };
}  // namespace BfrSeekDirection

class CBinaryFileReader {
public:
    // Clears errno, stores the path with "/" separators and opens the file.
    // A failed open logs "Error in Opening file:" and "File=<path>" and
    // leaves the open's errno (and size 0); no exception. A byte order other
    // than the host's is an assertion.
    CBinaryFileReader(String fileName, bool isFileBigEndian);
    virtual ~CBinaryFileReader();
    CBinaryFileReader(const CBinaryFileReader&) = delete;
    CBinaryFileReader& operator=(const CBinaryFileReader&) = delete;

    String FileName() const { return _FileName; }
    UINT64 FileSize() const { return _FileSize; }
    bool IsFileBigEndian() const { return _IsFileBigEndian; }

    // size bytes at offset, or at the current position when offset is 0.
    // False for a null buffer, size 0, no open file, an offset beyond the
    // end, or a stream error; a block running past the end is an assertion.
    bool ReadData(Byte* buffer, UINT32 size, UINT64 offset);
    // size bytes at offset (0 is the file's first byte), read in place
    // without moving the stream: the answers of ReadData at a non-zero
    // offset, in one system call instead of a seek and a buffered read.
    bool ReadDataAt(Byte* buffer, UINT32 size, UINT64 offset);
    // From the start or forward from the current position. An offset not
    // below the file size, and END, are assertions; a CURRENT target past
    // the end is false.
    bool Seek(UINT64 offset, BfrSeekDirection::E1 dir);
    UINT64 GetCurrentOffset();

    // One value at the current position; a value running past the end, or
    // no open file, is an assertion.
    char ReadChar();
    short ReadShort();
    INT16 ReadInt16();
    INT32 ReadInt32();
    INT64 ReadInt64();
    UINT16 ReadUInt16();
    UINT32 ReadUInt32();
    UINT64 ReadUInt64();
    float ReadFloat();
    DOUBLE ReadDouble();
    DWORD ReadDword();

private:
    bool OpenFile();
    bool CloseFile();
    bool FileSize_init(uint64_t& varToInit);
    // Reads N bytes into destination at the current position.
    void ReadValueBytes(void* destination, size_t n);
    template <typename T>
    T ReadValue(Byte* landing);
    UINT64 PositionOfOpenFile();

    UINT64 _FileSize = 0;
    Byte m_byBuffer16Bit[2] = {};
    Byte m_byBuffer32Bit[4] = {};
    Byte m_byBuffer64Bit[8] = {};
    Byte m_byBuffer[10] = {};
    String _FileName;
    FILE* m_fp = nullptr;
    bool _IsFileBigEndian;
};

}  // namespace CommonUtil
