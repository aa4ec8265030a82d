/*
 * Reads a length-prefixed binary body into devices and their channel texts. ParseReferenceSection
 * drives one BodyCursor from front to back; each read takes its bytes off what is left, so the
 * calls must follow the order of the stored fields. The first failed read ends the parse, and the
 * caller's list is replaced only after the last text was read.
 */
#include "NOXAccessor/Images/ReferenceSection.h"

#include <cstring>

namespace vordal::nox {
namespace {

// Never owns the body, which must outlive it. A null body counts as 0 bytes, so the first read
// fails.
class BodyCursor {
public:
    BodyCursor(const uint8_t* body, size_t size) : m_body(body), m_left(body == nullptr ? 0 : size) {}

    bool Count(size_t& value)
    {
        int32_t raw = 0;
        if (m_left < sizeof raw) {
            return false;
        }
        // Copied rather than cast, because a count after a text of odd length is not aligned.
        std::memcpy(&raw, m_body, sizeof raw);
        Advance(sizeof raw);
        if (raw < 0) {
            return false;
        }
        value = static_cast<size_t>(raw);
        return true;
    }

    bool Text(std::string& text)
    {
        size_t length = 0;
        // The length is compared with what remains after its own four bytes were taken.
        if (!Count(length) || length > m_left) {
            return false;
        }
        text.assign(reinterpret_cast<const char*>(m_body), length);
        Advance(length);
        return true;
    }

    size_t Left() const { return m_left; }

private:
    void Advance(size_t bytes)
    {
        m_body += bytes;
        m_left -= bytes;
    }

    const uint8_t* m_body;
    size_t m_left;
};

// The smallest channel record: two empty texts.
constexpr size_t kMinimumChannelBytes = 2 * sizeof(int32_t);
// The smallest device entry: an empty name and no channels.
constexpr size_t kMinimumDeviceBytes = 2 * sizeof(int32_t);

}  // namespace

bool ParseReferenceSection(const uint8_t* body, size_t size, std::vector<ReferenceDevice>& devices)
{
    BodyCursor cursor(body, size);
    size_t count = 0;
    // Counts are checked against what the smallest entries could fill, so a
    // damaged count reserves nothing.
    if (!cursor.Count(count) || count > cursor.Left() / kMinimumDeviceBytes) {
        // With 20 bytes left, at most 20 / 8 = 2 devices can follow; dividing also avoids a
        // product that could overflow.
        return false;
    }
    std::vector<ReferenceDevice> parsed(count);
    for (ReferenceDevice& device : parsed) {
        size_t channels = 0;
        if (!cursor.Text(device.name) || !cursor.Count(channels) ||
            channels > cursor.Left() / kMinimumChannelBytes) {
            return false;
        }
        device.channels.resize(channels);
        for (ReferenceChannelTexts& channel : device.channels) {
            if (!cursor.Text(channel.channel) || !cursor.Text(channel.imageDefinition)) {
                return false;
            }
        }
    }
    // Bytes after the last device are not looked at, and a count of 0 succeeds with an empty list.
    devices = std::move(parsed);
    return true;
}

}  // namespace vordal::nox
