/*
 * Converts between UTF-8 and wide text one character at a time, driven by the kForms table. Decode
 * and Encode loop over a terminated string, take ASCII by a shortcut and hand everything else to
 * DecodeOne and EncodeOne. Those two share IsEncodable, so both directions refuse the same code
 * points. One bad character makes the whole conversion fail, with no partial text returned.
 * CutLength uses the same table to see whether a cut splits the last character.
 */
#include "PlatformAbstractionLayer/Utf8.h"

#include <cstdint>

namespace vordal::utf8 {
namespace {

constexpr char32_t kMaxCodePoint = 0x7FFFFFFF;
constexpr char32_t kSurrogateFirst = 0xD800;
constexpr char32_t kSurrogateLast = 0xDFFF;
constexpr unsigned kContinuationMask = 0xC0;
constexpr unsigned kContinuationTag = 0x80;
constexpr unsigned kPayloadBitsPerContinuation = 6;
constexpr unsigned kContinuationPayload = 0x3F;
constexpr unsigned kFirstNonAscii = 0x80;

// One row per sequence length: the lead byte pattern, the payload bits of the
// lead byte and the smallest code point that needs this length.
struct SequenceForm {
    unsigned leadMask;
    unsigned leadTag;
    unsigned leadPayload;
    char32_t smallest;
};
// The row index is the number of continuation bytes, so row 2 describes three-byte sequences. Both
// the decoder's and the encoder's length searches rely on this order.
constexpr SequenceForm kForms[kMaxSequenceBytes] = {
    {0x80, 0x00, 0x7F, 0x0},      {0xE0, 0xC0, 0x1F, 0x80},      {0xF0, 0xE0, 0x0F, 0x800},
    {0xF8, 0xF0, 0x07, 0x10000},  {0xFC, 0xF8, 0x03, 0x200000},  {0xFE, 0xFC, 0x01, 0x4000000},
};

bool IsEncodable(char32_t cp) { return cp <= kMaxCodePoint && (cp < kSurrogateFirst || cp > kSurrogateLast); }

}  // namespace

size_t DecodeOne(const char* text, char32_t& codePoint)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    const unsigned lead = p[0];
    size_t length = 0;
    while (length < kMaxSequenceBytes && (lead & kForms[length].leadMask) != kForms[length].leadTag) {
        ++length;
    }
    if (length == kMaxSequenceBytes) {
        return 0;  // a continuation byte or FE/FF in lead position
    }
    // E2 82 AC matches row 2: the lead leaves 2, then 2 << 6 | 0x02 = 0x82, then 0x82 << 6 | 0x2C
    // = 0x20AC, and 3 is returned. Six bytes carry 1 + 5 * 6 = 31 bits, so cp cannot overflow.
    char32_t cp = lead & kForms[length].leadPayload;
    for (size_t i = 1; i <= length; ++i) {
        if ((p[i] & kContinuationMask) != kContinuationTag) {
            return 0;  // cut off (this also stops at the terminator) or interrupted
        }
        cp = (cp << kPayloadBitsPerContinuation) | (p[i] & kContinuationPayload);
    }
    // C1 BF decodes to 0x7F, below the 0x80 that two bytes require, so it is refused. codePoint is
    // written only on success.
    if (cp < kForms[length].smallest || !IsEncodable(cp)) {
        return 0;  // overlong form or surrogate
    }
    codePoint = cp;
    return length + 1;
}

size_t EncodeOne(char32_t codePoint, char (&out)[kMaxSequenceBytes])
{
    if (!IsEncodable(codePoint)) {
        return 0;
    }
    size_t length = 0;
    while (length + 1 < kMaxSequenceBytes && codePoint >= kForms[length + 1].smallest) {
        ++length;
    }
    // Filled from the back, because the lowest six bits belong in the last byte. 0x20AC gives AC,
    // then 82, and the remaining 2 joins the tag E0 as E2.
    for (size_t i = length; i > 0; --i) {
        out[i] = static_cast<char>(kContinuationTag | (codePoint & kContinuationPayload));
        codePoint >>= kPayloadBitsPerContinuation;
    }
    out[0] = static_cast<char>(kForms[length].leadTag | codePoint);
    return length + 1;
}

size_t CutLength(const char* text, size_t length)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    size_t lead = length;
    size_t continuations = 0;
    // Steps back over at most six continuation bytes and reads only below length, so text needs no
    // terminator.
    while (lead > 0 && continuations < kMaxSequenceBytes && (p[lead - 1] & kContinuationMask) == kContinuationTag) {
        --lead;
        ++continuations;
    }
    // Empty text, or nothing but continuation bytes: there is no lead byte to cut at.
    if (lead == 0) {
        return length;
    }
    --lead;  // the byte that starts the last sequence
    size_t form = 0;
    while (form < kMaxSequenceBytes && (p[lead] & kForms[form].leadMask) != kForms[form].leadTag) {
        ++form;
    }
    const size_t sequenceBytes = form + 1;
    // For 'a' E2 82 the lead is at index 1 and wants 3 bytes but has 2, so 1 is returned; with AC
    // added the full 4 is kept.
    return continuations + 1 < sequenceBytes ? lead : length;
}

std::optional<std::wstring> Decode(const char* text)
{
    std::wstring out;
    while (*text != '\0') {
        // Markup is mostly ASCII: one byte, one character.
        if (static_cast<unsigned char>(*text) < kFirstNonAscii) {
            out.push_back(static_cast<wchar_t>(*text++));
            continue;
        }
        char32_t cp = 0;
        const size_t used = DecodeOne(text, cp);
        if (used == 0) {
            return std::nullopt;
        }
        out.push_back(static_cast<wchar_t>(cp));
        text += used;
    }
    return out;
}

std::optional<std::string> Encode(const wchar_t* text)
{
    std::string out;
    char bytes[kMaxSequenceBytes];
    for (; *text != L'\0'; ++text) {
        // The unsigned cast turns a negative wchar_t into a huge value, which misses this shortcut
        // and is then refused by EncodeOne.
        if (static_cast<std::uint32_t>(*text) < kFirstNonAscii) {
            out.push_back(static_cast<char>(*text));
            continue;
        }
        const size_t used = EncodeOne(static_cast<char32_t>(static_cast<std::uint32_t>(*text)), bytes);
        if (used == 0) {
            return std::nullopt;
        }
        out.append(bytes, used);
    }
    return out;
}

}  // namespace vordal::utf8
