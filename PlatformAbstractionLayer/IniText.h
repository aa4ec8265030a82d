#pragma once
// The text layer under the INI reader.
#include <string>

enum CHARACTER_ENCODING {
    Utf16_LitleEndian = 0,
    Utf16BigEndian = 1,
    Utf8WithBom = 2,
    Ansi = 3,
};

// The encoding told by the first two bytes of a file (Ansi for anything
// unmarked, also for a file shorter than two bytes). A file that cannot be
// opened raises an assertion.
CHARACTER_ENCODING get_text_file_encoding(const std::string& path);

// The whole text of a UTF-16LE file after its byte-order mark, one wide
// character per code unit (surrogates are not combined); an odd last byte
// becomes a character of its own value. Any other encoding, a file that
// cannot be read, or one of 4 GiB or more raises an assertion.
std::wstring ReadUtf16EncodedFile(const std::string& path);
