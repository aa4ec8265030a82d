/*
 * Works out how many palette entries and bytes belong to a bitmap header. The header's leading
 * size field selects the layout, which decides both where the bit count lies and how large an
 * entry is. PaletteSize multiplies the count from DIBNumColors by that entry size.
 */
#include "CommonImageAccess/Thumbnail/Thumbnail.h"

#include <cstring>

#include "CommonImageAccess/Thumbnail/BmpSupport.h"

namespace {

constexpr size_t kInfoBitCountOffset = 14;
constexpr size_t kInfoColorsUsedOffset = 32;
constexpr size_t kCoreBitCountOffset = 10;
constexpr uint16_t kInfoPaletteEntryBytes = 4;
constexpr uint16_t kCorePaletteEntryBytes = 3;

template <typename T>
T ReadLittle(const char* at)
{
    T v = 0;
    for (size_t i = 0; i < sizeof(T); ++i) {
        // The step through unsigned char keeps bytes from 0x80 up from being sign-extended into
        // the higher bits.
        v = static_cast<T>(v | (static_cast<T>(static_cast<unsigned char>(at[i])) << (8 * i)));
    }
    return v;
}

bool IsInfoHeader(const char* lpbi)
{
    return ReadLittle<uint32_t>(lpbi) == kBmpInfoHeaderBytes;
}

}  // namespace

uint16_t DIBNumColors(LPSTR lpbi)
{
    const bool info = IsInfoHeader(lpbi);
    if (info) {
        // A non-zero count overrides the bit depth: 8 bits with 16 colours used gives 16 entries,
        // or 64 bytes.
        const uint32_t used = ReadLittle<uint32_t>(lpbi + kInfoColorsUsedOffset);
        if (used != 0) {
            return static_cast<uint16_t>(used);
        }
    }
    switch (ReadLittle<uint16_t>(lpbi + (info ? kInfoBitCountOffset : kCoreBitCountOffset))) {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0;
    }
}

uint16_t PaletteSize(LPSTR lpbi)
{
    const uint16_t entryBytes = IsInfoHeader(lpbi) ? kInfoPaletteEntryBytes : kCorePaletteEntryBytes;
    return static_cast<uint16_t>(DIBNumColors(lpbi) * entryBytes);
}
