#pragma once
// A copy of one section body of the metainfo block of a file's last unit,
// which holds the current metadata of the whole file.
#include <cstdint>
#include <string_view>

#include "NOXLoader/NOXLoader.h"

// One new[] allocation: the body as the reader delivers it (an XML section:
// int32 length, then the text) and a NUL byte. Null on any failure. The
// size of the copy without the NUL goes to bodySize when given.
unsigned char* AC_GetSectionBody(tagNOX_FILE_INFO* reader, NOXL_SectionType type, uint64_t* bodySize = nullptr);
// Frees a section text (the text starts 4 bytes into its allocation).
void DeleteSectionText(char* text);
// A new section text of the bytes: one allocation of their little-endian
// 32-bit length, the bytes and a NUL; the text starts 4 bytes in. Null when
// memory is short or the length does not fit in 32 bits.
char* NewSectionText(std::string_view bytes);
