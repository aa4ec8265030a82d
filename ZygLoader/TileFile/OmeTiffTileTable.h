#pragma once
// The tile table of an OME-TIFF tile-data file: one record per tile (or
// strip) position of a level's first TIFF directory and plane step, with
// the plane indexes from the OME-XML of directory 0.
#include <tiffio.h>

#include <cstdint>
#include <vector>

#include "UtilityProjects/XmlUtil/XmlUtil.h"
#include "ZygLoader/TileFile/KuvTile.h"

// Bytes a stored tile needs at least in its file: its offset and its byte
// count.
constexpr uint64_t kMinTiffBytesPerTile = 8;
// TIFF directories a tile record can name.
constexpr uint32_t kLargestOmeTiffDirectory = 0xFFFF;

// Walks the directories of tif (fileSize bytes long) level by level and
// appends the records to tiles; metadata is the parsed OME-XML or null.
// planes receives the plane elements of the last level read (one null entry
// without XML). Every refusal is an assertion.
void ReadOmeTiffTileTable(TIFF* tif, uint64_t fileSize, XmlDoc* metadata, COwnedKuvTiles& tiles,
                          std::vector<XmlElement*>& planes);
