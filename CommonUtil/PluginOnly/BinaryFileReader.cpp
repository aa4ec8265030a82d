/*
 * Reads a file through one stdio stream, checking requests against the size taken once at
 * construction. ReadData, Seek and the typed reads share the stream's position, so their order
 * matters; ReadDataAt goes to the descriptor and leaves that position alone. Some bad requests
 * return false, while a block running past the end fails an assertion, which throws a const char*.
 */
#include "CommonUtil/PluginOnly/BinaryFileReader.h"

#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "CommonUtil/CommonUtil.h"
#include "CommonUtil/PluginOnly/CommonUtil_AllFuncsIncludingThoseCurrentlyUsedOnlyByOme.h"
#include "CommonUtil/PluginOnly/PluginHelpers.h"
#include "PlatformAbstractionLayer/PAL_FileText.h"
#include "PlatformAbstractionLayer/PAL_nonwin_file.h"

namespace CommonUtil {

CBinaryFileReader::CBinaryFileReader(String fileName, bool isFileBigEndian)
    : _FileName(Replace(fileName, L"\\", L"/")), _IsFileBigEndian(isFileBigEndian)
{
    // Cleared so that an error left by earlier code cannot pass for this open's error, here or in
    // OpenFile's own check of errno.
    errno = 0;
    VORDAL_ASSERT(IsBigEndian() == _IsFileBigEndian);
    if (!OpenFile()) {
        VLOG("Error in Opening file:");
        VLOGW(L"File=%S\n", _FileName.c_str());
        StopOnUnexpectedErrorsV2();
        return;
    }
    // A failing size query leaves its errno for the creator to see.
    FileSize_init(_FileSize);
}

CBinaryFileReader::~CBinaryFileReader() { CloseFile(); }

bool CBinaryFileReader::OpenFile()
{
    // Opening over a live handle would leak it.
    VORDAL_ASSERT(m_fp == nullptr);
    m_fp = PAL_OpenFile(_FileName.c_str(), L"rb");
    if (m_fp != nullptr) {
        return true;
    }
    // A failed open must say why.
    VORDAL_ASSERT(errno != 0);
    // Both branches return false; the flag only adds a log line.
    return IsCommonUtilV2 ? returnErrV2(false, __FILE__, __LINE__) : false;
}

bool CBinaryFileReader::CloseFile()
{
    PAL_CloseFile(m_fp);
    m_fp = nullptr;
    return true;
}

bool CBinaryFileReader::FileSize_init(uint64_t& varToInit)
{
    // The size is looked up by path, not through the open handle. On failure varToInit keeps its
    // value, which is 0 for a new reader.
    struct _stat64 info {};
    if (_wstat64(_FileName.c_str(), &info) != 0) {
        return false;
    }
    varToInit = static_cast<uint64_t>(info.st_size);
    return true;
}

UINT64 CBinaryFileReader::PositionOfOpenFile()
{
    const off_t position = ftello(m_fp);
    // ftello reports failure as -1, which would turn into a huge offset in the unsigned cast.
    VORDAL_ASSERT(position >= 0);
    return static_cast<UINT64>(position);
}

bool CBinaryFileReader::ReadData(Byte* buffer, UINT32 size, UINT64 offset)
{
    if (buffer == nullptr || size == 0 || m_fp == nullptr) {
        return false;
    }
    // Offset 0 continues where the stream stands: after 16 bytes read at offset 100, it reads from
    // 116. To reread the file's start, call Seek with BEGIN first.
    if (offset != 0) {
        if (offset > _FileSize) {
            return false;
        }
        // VORDAL_ASSERT evaluates its condition in every build, unlike the standard assert, so the
        // seek and the read may sit inside it.
        VORDAL_ASSERT(fseeko(m_fp, static_cast<off_t>(offset), SEEK_SET) == 0);
    }
    // With a file of 100 bytes, offset 101 has already returned false, but offset 100 with size 1
    // fails here.
    VORDAL_ASSERT(PositionOfOpenFile() + size <= _FileSize);
    VORDAL_ASSERT(fread(buffer, 1, size, m_fp) == size);
    return ferror(m_fp) == 0 && feof(m_fp) == 0;
}

bool CBinaryFileReader::ReadDataAt(Byte* buffer, UINT32 size, UINT64 offset)
{
    // Bounding offset first also keeps offset + size below from wrapping.
    if (buffer == nullptr || size == 0 || m_fp == nullptr || offset > _FileSize) {
        return false;
    }
    VORDAL_ASSERT(offset + size <= _FileSize);
    const int fd = fileno(m_fp);
    // pread may deliver less than asked: if 6 of 10 bytes arrive, the next round asks for 4 at
    // offset + 6. An interrupted call is simply repeated.
    for (UINT32 done = 0; done < size;) {
        const ssize_t got = pread(fd, buffer + done, size - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // The size was checked: a short file is one that shrank since.
        VORDAL_ASSERT(got > 0);
        done += static_cast<UINT32>(got);
    }
    return true;
}

bool CBinaryFileReader::Seek(UINT64 offset, BfrSeekDirection::E1 dir)
{
    // The limit applies to forward steps as well as to absolute offsets. With size 0 no offset
    // passes.
    VORDAL_ASSERT(offset < _FileSize);
    if (m_fp == nullptr) {
        return false;
    }
    switch (dir) {
    case BfrSeekDirection::CURRENT:
        // Landing exactly on the end is allowed: at position 60 of 100, a step of 40 succeeds and
        // 41 returns false.
        if (PositionOfOpenFile() + offset > _FileSize) {
            return false;
        }
        VORDAL_ASSERT(fseeko(m_fp, static_cast<off_t>(offset), SEEK_CUR) == 0);
        break;
    case BfrSeekDirection::BEGIN:
        VORDAL_ASSERT(fseeko(m_fp, static_cast<off_t>(offset), SEEK_SET) == 0);
        break;
    default:
        VORDAL_ASSERT_FAIL();
    }
    return ferror(m_fp) == 0 && feof(m_fp) == 0;
}

UINT64 CBinaryFileReader::GetCurrentOffset()
{
    VORDAL_ASSERT(m_fp != nullptr);
    return PositionOfOpenFile();
}

void CBinaryFileReader::ReadValueBytes(void* destination, size_t n)
{
    VORDAL_ASSERT(m_fp != nullptr);
    VORDAL_ASSERT(PositionOfOpenFile() + n <= _FileSize);
    // The value is requested as one item of n bytes, so a result of 1 means it arrived whole.
    VORDAL_ASSERT(fread(destination, n, 1, m_fp) == 1);
}

// The value lands in the field that holds values of its width and is read
// from there in the host's byte order.
template <typename T>
T CBinaryFileReader::ReadValue(Byte* landing)
{
    // landing must hold at least sizeof(T) bytes. Copying out with memcpy avoids alignment and
    // aliasing trouble, and no byte swap is needed because the constructor refused files of the
    // other byte order.
    ReadValueBytes(landing, sizeof(T));
    T value;
    std::memcpy(&value, landing, sizeof(T));
    return value;
}

// Each read moves the stream by the width of its type, so ReadInt16 followed by ReadInt32 advances
// 6 bytes.
char CBinaryFileReader::ReadChar() { return ReadValue<char>(m_byBuffer16Bit); }
short CBinaryFileReader::ReadShort() { return ReadValue<short>(m_byBuffer16Bit); }
INT16 CBinaryFileReader::ReadInt16() { return ReadValue<INT16>(m_byBuffer16Bit); }
INT32 CBinaryFileReader::ReadInt32() { return ReadValue<INT32>(m_byBuffer32Bit); }
INT64 CBinaryFileReader::ReadInt64() { return ReadValue<INT64>(m_byBuffer64Bit); }
UINT16 CBinaryFileReader::ReadUInt16() { return ReadValue<UINT16>(m_byBuffer16Bit); }
UINT32 CBinaryFileReader::ReadUInt32() { return ReadValue<UINT32>(m_byBuffer32Bit); }
UINT64 CBinaryFileReader::ReadUInt64() { return ReadValue<UINT64>(m_byBuffer64Bit); }
float CBinaryFileReader::ReadFloat() { return ReadValue<float>(m_byBuffer32Bit); }
DOUBLE CBinaryFileReader::ReadDouble() { return ReadValue<DOUBLE>(m_byBuffer64Bit); }
DWORD CBinaryFileReader::ReadDword() { return ReadValue<DWORD>(m_byBuffer); }

}  // namespace CommonUtil
