#pragma once
// The library's own UTF-8 codec. It accepts and rejects exactly what the C
// library's "en_US.UTF-8" locale does (sequences of up to six bytes for code
// points up to 0x7FFFFFFF; overlong forms and surrogates rejected), without
// touching any locale.
#include <cstddef>
#include <optional>
#include <string>

namespace vordal::utf8 {

// Longest sequence the codec reads or writes.
constexpr size_t kMaxSequenceBytes = 6;

// Decodes the character at text (which must not be at its terminator).
// Returns the bytes it takes, or 0 for an ill-formed or cut-off sequence.
size_t DecodeOne(const char* text, char32_t& codePoint);
// Encodes one character into out; returns the bytes written, or 0 for a
// character without a UTF-8 form.
size_t EncodeOne(char32_t codePoint, char (&out)[kMaxSequenceBytes]);

// The length of the longest prefix of text[0..length) that does not end
// inside a multi-byte sequence: where text cut to length bytes may end.
size_t CutLength(const char* text, size_t length);

// Wide text (one code point per wchar_t) from UTF-8, up to the first 0 byte.
// Empty optional for ill-formed input.
std::optional<std::wstring> Decode(const char* text);
// UTF-8 from wide text, up to the first 0 character. Empty optional for a
// character without a UTF-8 form (a surrogate or a negative value).
std::optional<std::string> Encode(const wchar_t* text);

}  // namespace vordal::utf8
