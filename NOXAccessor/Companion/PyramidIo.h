#pragma once
// Rectangles of image bodies read from and written to the pyramid
// companion the file holds (HeldCompanion.h); tiles pass its chunk cache.
#include <cstdint>

#include "Accessor/AccessorInterface.h"

// Writes rect of the image's plane (null rect: the whole level; compressed:
// one stored chunk, which a whole level must be). Results of
// vordal::nox::PyramidResult: done, missing, refused, write failed.
int writeHDF5Data(AC_HIMAGE image, CMN_RECT* rect, uint8_t* data, uint64_t size, bool compressed);
// Reads rect of the image's plane into buffer (compressed: the stored chunk
// at rect). Results: done, missing (also a failed read), refused (buffer
// below the stored chunk), not one chunk.
int readHDF5Data(AC_HIMAGE image, CMN_RECT* rect, uint8_t* buffer, uint64_t bufferSize, bool compressed);
// readHDF5Data that also reports, for a compressed read, the stored size of
// the chunk (through stored, when given) once the rectangle is one chunk.
int ReadPyramidPlane(AC_HIMAGE image, CMN_RECT* rect, uint8_t* buffer, uint64_t bufferSize, bool compressed,
                     uint64_t* stored);
// Stored byte count of the chunk that rect covers exactly; 0 when rect is
// not one whole chunk of the image's level or nothing is stored.
int64_t getChunkDataSize(void* image, CMN_RECT* rect);
