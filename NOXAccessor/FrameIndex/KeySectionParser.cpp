/*
 * Decodes the bytes of a key section into name and value pairs or unit ranges. A BodyCursor walks
 * the body once, and each read checks the bytes left before it advances. Both parsers read a
 * count, then that many entries into a local vector, and replace the caller's vector only when all
 * of them decoded.
 */
#include "NOXAccessor/FrameIndex/KeySectionParser.h"

#include <cstring>

#include "PlatformAbstractionLayer/Utf8.h"

namespace vordal::nox {
namespace {

constexpr size_t kInt32Size = 4;

// A cursor over a body that never reads past its end.
class BodyCursor {
public:
    BodyCursor(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool ReadInt32(int32_t& value)
    {
        // position_ never exceeds size_, so the subtraction cannot wrap.
        if (size_ - position_ < kInt32Size) {
            return false;
        }
        uint32_t bits = 0;
        for (size_t i = 0; i < kInt32Size; ++i) {
            // The lowest byte comes first whatever the host's byte order or the alignment of the
            // data: 02 01 00 00 gives 2 + 256 = 258.
            bits |= static_cast<uint32_t>(data_[position_ + i]) << (8 * i);
        }
        position_ += kInt32Size;
        value = static_cast<int32_t>(bits);
        return true;
    }
    // A non-negative count that cannot exceed what is left, each entry
    // taking at least minimumEntrySize bytes.
    bool ReadCount(int32_t& count, size_t minimumEntrySize)
    {
        // Dividing what is left avoids an overflowing product. With 24 bytes left and entries of
        // at least 8, a count of 3 passes and 4 fails, so the reserve that follows stays in
        // proportion to the body.
        return ReadInt32(count) && count >= 0 && static_cast<size_t>(count) <= Left() / minimumEntrySize;
    }
    // An int32 length and that many bytes of UTF-8, read up to a NUL.
    bool ReadName(std::wstring& name)
    {
        int32_t length = 0;
        if (!ReadInt32(length) || length < 0 || static_cast<size_t>(length) > Left()) {
            return false;
        }
        const std::string bytes(reinterpret_cast<const char*>(data_ + position_), static_cast<size_t>(length));
        // The cursor moves by the stored length even when a NUL ends the name earlier, which keeps
        // the next field aligned.
        position_ += static_cast<size_t>(length);
        std::optional<std::wstring> wide = utf8::Decode(bytes.c_str());
        if (!wide) {
            return false;
        }
        name = std::move(*wide);
        return true;
    }

private:
    size_t Left() const { return size_ - position_; }

    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
};

// The minimums assume empty names: a length and a value take 8 bytes, a unit number and two
// lengths take 12.
constexpr size_t kNameValueEntryMinimum = 2 * kInt32Size;
constexpr size_t kUnitRangeEntryMinimum = 3 * kInt32Size;

}  // namespace

bool ParseNameValueSection(const uint8_t* body, size_t size, std::vector<std::pair<std::wstring, int32_t>>& entries)
{
    BodyCursor cursor(body, size);
    int32_t count = 0;
    if (!cursor.ReadCount(count, kNameValueEntryMinimum)) {
        return false;
    }
    std::vector<std::pair<std::wstring, int32_t>> parsed;
    parsed.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        std::wstring name;
        int32_t value = 0;
        if (!cursor.ReadName(name) || !cursor.ReadInt32(value)) {
            return false;
        }
        parsed.emplace_back(std::move(name), value);
    }
    // Bytes left after the last entry are ignored.
    entries = std::move(parsed);
    return true;
}

bool ParseUnitRangeSection(const uint8_t* body, size_t size, std::vector<KeyRange>& entries)
{
    BodyCursor cursor(body, size);
    int32_t count = 0;
    if (!cursor.ReadCount(count, kUnitRangeEntryMinimum)) {
        return false;
    }
    std::vector<KeyRange> parsed;
    parsed.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        KeyRange range;
        if (!cursor.ReadInt32(range.unit) || !cursor.ReadName(range.firstKey) || !cursor.ReadName(range.lastKey)) {
            return false;
        }
        parsed.push_back(std::move(range));
    }
    entries = std::move(parsed);
    return true;
}

}  // namespace vordal::nox
