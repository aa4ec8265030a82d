#pragma once
// Reads a span of a unit through the set's stream, refusing every read that
// would leave the span. Lengths and counts read from the file are checked
// against what is left of the span before anything is allocated or skipped.
#include <cstdint>
#include <string>

#include "NOXLoader/BinaryFileReader.h"

namespace vordal::noxl {

class CBoundedReader {
public:
    // The span [begin, end) of the open unit; reading starts at begin.
    CBoundedReader(CBinaryFileReader& reader, uint64_t begin, uint64_t end);

    uint64_t Position() const { return m_position; }
    uint64_t End() const { return m_end; }
    uint64_t Remaining() const { return m_end - m_position; }

    // Moves to an absolute position inside the span (the end included).
    bool MoveTo(uint64_t position);
    bool Skip(uint64_t count);
    bool ReadBytes(void* destination, uint64_t count);
    // Appends count bytes to text.
    bool ReadText(std::string& text, uint64_t count);
    bool ReadInt32(int32_t& value);
    // An int32 length: 0 <= n <= what is left of the span.
    bool ReadLength(int32_t& length);
    // An int32 count of entries of at least minEntrySize bytes each: not
    // negative, and all of them fit in what is left of the span.
    bool ReadCount(int32_t& count, uint64_t minEntrySize);

private:
    CBinaryFileReader& m_reader;
    uint64_t m_position;
    uint64_t m_end;
};

}  // namespace vordal::noxl
