#pragma once
// The JPEGTables field of a TIFF directory: the quantisation and Huffman
// tables that the directory's abbreviated JPEG streams share.
#include <tiffio.h>

#include <vector>

// A copy of the field of the handle's current directory; an absent field,
// or one of 4 bytes or less, is an assertion.
std::vector<unsigned char> JpegTablesOfCurrentDirectory(TIFF* tif);
