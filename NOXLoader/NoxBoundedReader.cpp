/*
 * Guards reads from a shared stream with a begin and end position. The other reads go through
 * ReadBytes, which checks the span, seeks only when the stream stands elsewhere and advances the
 * position only after a full read. ReadLength and ReadCount also check the value they read against
 * the bytes left behind it.
 */
#include "NOXLoader/NoxBoundedReader.h"

#include "NOXLoader/NoxFormat.h"

namespace vordal::noxl {

CBoundedReader::CBoundedReader(CBinaryFileReader& reader, uint64_t begin, uint64_t end)
    : m_reader(reader), m_position(begin), m_end(end < begin ? begin : end)
{
}

bool CBoundedReader::MoveTo(uint64_t position)
{
    if (position > m_end) {
        return false;
    }
    m_position = position;
    return true;
}

// Comparing with Remaining first means the addition cannot overflow.
bool CBoundedReader::Skip(uint64_t count) { return count <= Remaining() && MoveTo(m_position + count); }

bool CBoundedReader::ReadBytes(void* destination, uint64_t count)
{
    if (count > Remaining()) {
        return false;
    }
    if (count == 0) {
        return true;
    }
    // Seek takes a signed offset, so larger positions cannot be expressed.
    if (m_position > static_cast<uint64_t>(INT64_MAX)) {
        return false;
    }
    // Sequential reads go on where the stream is; a seek would cost a system
    // call and the stream's buffer.
    const auto position = static_cast<int64_t>(m_position);
    if (m_reader.GetCurrentOffset() != position && !m_reader.Seek(position, BfrSeekDirection::BEGIN)) {
        return false;
    }
    // Offset 0 tells ReadData not to seek, so it reads where the stream now stands.
    if (!m_reader.ReadData(destination, count, 0)) {
        return false;
    }
    m_position += count;
    return true;
}

bool CBoundedReader::ReadText(std::string& text, uint64_t count)
{
    if (count > Remaining()) {
        return false;
    }
    const size_t start = text.size();
    text.resize(start + count);
    if (!ReadBytes(text.data() + start, count)) {
        // A failed read leaves the text as it was.
        text.resize(start);
        return false;
    }
    return true;
}

bool CBoundedReader::ReadInt32(int32_t& value)
{
    uint8_t bytes[sizeof(int32_t)];
    if (!ReadBytes(bytes, sizeof bytes)) {
        return false;
    }
    value = nox::GetLE<int32_t>(bytes);
    return true;
}

bool CBoundedReader::ReadLength(int32_t& length)
{
    int32_t value = 0;
    if (!ReadInt32(value) || value < 0 || static_cast<uint64_t>(value) > Remaining()) {
        return false;
    }
    length = value;
    return true;
}

bool CBoundedReader::ReadCount(int32_t& count, uint64_t minEntrySize)
{
    int32_t value = 0;
    if (!ReadInt32(value) || value < 0) {
        return false;
    }
    // Dividing avoids an overflowing product: with 100 bytes left and entries of 8, up to 12 are
    // accepted and 13 refused.
    if (minEntrySize > 0 && static_cast<uint64_t>(value) > Remaining() / minEntrySize) {
        return false;
    }
    count = value;
    return true;
}

}  // namespace vordal::noxl
