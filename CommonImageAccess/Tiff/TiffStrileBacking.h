#pragma once
// Whether a TIFF file backs the size a read of one tile or strip would
// answer. Checked before anything is allocated for the read, so that a
// small file cannot make a reader allocate the gigabytes it only declares.
#include <tiffio.h>

#include <cstdint>

namespace vordal::cia {

// What a tile read may answer, and so allocate, beyond the bytes the file
// stores for the tile: room for the decoded size of a compressed tile,
// which a whole read answers zero-filled after its stored bytes. No tile
// read or scan allocates more than a tile's stored bytes plus this.
constexpr uint64_t kMaxTileBytesBeyondStored = uint64_t{64} << 20;

// The size of the file behind tif, as its I/O tells it.
uint64_t TiffFileBytes(TIFF* tif);

// A file of fileBytes holds the stored bytes of strile (tile or strip of
// the current directory) in full.
bool StrileStoredInFile(TIFF* tif, uint32_t strile, uint64_t fileBytes);

// The stored bytes of strile lie in a file of fileBytes and, when the
// directory is uncompressed, hold its whole decoded size.
bool StrileBackedByFile(TIFF* tif, uint32_t strile, uint64_t fileBytes);

// An answer or work buffer of answerBytes for a tile of storedBytes.
constexpr bool TileAnswerIsBacked(uint64_t answerBytes, uint64_t storedBytes)
{
    return answerBytes <= storedBytes || answerBytes - storedBytes <= kMaxTileBytesBeyondStored;
}

}  // namespace vordal::cia
