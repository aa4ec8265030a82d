/*
 * Reads raw blocks and fixed-size numbers from one stdio stream and moves about in it. The
 * stream's position is shared by all calls, so a read goes on where the last read or seek ended.
 * Each fread passes through ReadBytes, which counts it. Without an open stream the calls report
 * failure, offset -1, end of file or the value 0, and do not touch the stream.
 */
#include "NOXLoader/BinaryFileReader.h"

#include <cstring>

#include "NOXLoader/NoxFormat.h"
#include "PlatformAbstractionLayer/PAL_FileText.h"

namespace {

// IsEoF looks this many bytes ahead.
constexpr size_t kEofProbeSize = 2;

// The end flag is set by a read that tries to pass the end, so reading exactly up to the last byte
// still leaves the stream good.
bool StreamIsGood(FILE* file) { return ferror(file) == 0 && feof(file) == 0; }

}  // namespace

CBinaryFileReader::~CBinaryFileReader() { CloseFile(); }

bool CBinaryFileReader::OpenFile(const wchar_t* path)
{
    // Refused before the close below, so a null path leaves the current stream open; a path that
    // cannot be opened leaves none.
    if (path == nullptr) {
        return false;
    }
    CloseFile();  // a stream left open would leak
    m_file = PAL_OpenFile(path, L"rb");
    return m_file != nullptr;
}

// Clearing the pointer lets this run again, as it does from OpenFile and the destructor; closing
// nothing also succeeds.
bool CBinaryFileReader::CloseFile()
{
    if (m_file != nullptr) {
        PAL_CloseFile(m_file);
        m_file = nullptr;
    }
    return true;
}

bool CBinaryFileReader::ReadData(void* buffer, uint64_t length, uint64_t offset)
{
    if (buffer == nullptr || m_file == nullptr) {
        return false;
    }
    // Offset 0 means the current position, not the start of the file: after 16 bytes read at
    // offset 100, a read with offset 0 begins at 116. Use Seek to return to the start. Offsets
    // above INT64_MAX would turn negative in the signed seek and are refused.
    if (offset != 0) {
        if (offset > static_cast<uint64_t>(INT64_MAX) || fseeko(m_file, static_cast<off_t>(offset), SEEK_SET) != 0) {
            return false;
        }
    }
    if (length > 0 && ReadBytes(buffer, length) != length) {
        return false;
    }
    return StreamIsGood(m_file);
}

bool CBinaryFileReader::Seek(int64_t offset, BfrSeekDirection::E1 direction)
{
    if (m_file == nullptr) {
        return false;
    }
    int whence;
    switch (direction) {
    case BfrSeekDirection::BEGIN:
        whence = SEEK_SET;
        break;
    case BfrSeekDirection::CURRENT:
        whence = SEEK_CUR;
        break;
    case BfrSeekDirection::END:
        whence = SEEK_END;
        break;
    default:
        // An unknown direction moves nothing and just reports the stream's state.
        return StreamIsGood(m_file);
    }
    if (fseeko(m_file, static_cast<off_t>(offset), whence) != 0) {
        return false;
    }
    return StreamIsGood(m_file);
}

int64_t CBinaryFileReader::GetCurrentOffset() const
{
    return m_file == nullptr ? -1 : static_cast<int64_t>(ftello(m_file));
}

bool CBinaryFileReader::IsDataPresent(uint64_t count)
{
    if (m_file == nullptr) {
        return false;
    }
    const off_t here = ftello(m_file);
    if (here < 0 || fseeko(m_file, 0, SEEK_END) != 0) {
        return false;
    }
    const off_t end = ftello(m_file);
    // Subtracting avoids the overflow that here + count could cause. At position 90 of 100 bytes,
    // a count of 10 is present and 11 is not.
    if (end < here || static_cast<uint64_t>(end - here) < count) {
        return false;  // left at the end of the file
    }
    // Success requires the old position to be restored, so the caller can read on from there.
    return fseeko(m_file, here, SEEK_SET) == 0;
}

bool CBinaryFileReader::IsEoF()
{
    if (m_file == nullptr || feof(m_file) != 0) {
        return true;
    }
    uint8_t probe[kEofProbeSize];
    // Fewer than two bytes left count as the end: at 98 of 100 the probe fits, at 99 it does not,
    // and the byte it took is not given back.
    if (ReadBytes(probe, kEofProbeSize) != kEofProbeSize) {
        return true;
    }
    fseeko(m_file, -static_cast<off_t>(kEofProbeSize), SEEK_CUR);
    return false;
}

// Callers check m_file first. The counter counts calls, short ones and the probes of IsEoF
// included, not bytes.
size_t CBinaryFileReader::ReadBytes(void* buffer, size_t length)
{
    ++m_reads;
    return fread(buffer, 1, length, m_file);
}

template <typename T>
T CBinaryFileReader::ReadValue()
{
    uint8_t bytes[sizeof(T)] = {};
    // A short read gives 0, just like a stored 0, and still uses up the bytes it got;
    // IsDataPresent can tell beforehand whether enough are left.
    if (m_file == nullptr || ReadBytes(bytes, sizeof bytes) != sizeof bytes) {
        return T{};
    }
    return vordal::nox::GetLE<T>(bytes);
}

uint8_t CBinaryFileReader::ReadChar() { return ReadValue<uint8_t>(); }
// The three 16-bit readers share one unsigned conversion, so the stored bytes FF FF come back as
// 65535 from each.
uint16_t CBinaryFileReader::ReadShort() { return ReadValue<uint16_t>(); }
uint16_t CBinaryFileReader::ReadInt16() { return ReadValue<uint16_t>(); }
uint16_t CBinaryFileReader::ReadUInt16() { return ReadValue<uint16_t>(); }
int32_t CBinaryFileReader::ReadInt32() { return ReadValue<int32_t>(); }
uint32_t CBinaryFileReader::ReadUInt32() { return ReadValue<uint32_t>(); }
uint32_t CBinaryFileReader::ReadDword() { return ReadValue<uint32_t>(); }
int64_t CBinaryFileReader::ReadInt64() { return ReadValue<int64_t>(); }
uint64_t CBinaryFileReader::ReadUInt64() { return ReadValue<uint64_t>(); }
float CBinaryFileReader::ReadFloat() { return ReadValue<float>(); }
double CBinaryFileReader::ReadDouble() { return ReadValue<double>(); }
