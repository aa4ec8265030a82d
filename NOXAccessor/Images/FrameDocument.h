#pragma once
// The stored frame-properties document of an image's frame. The block of a
// frame comes from the frame-location section of its file unit (read once
// per unit, through the checked key-section parser); the document is parsed
// once per image handle and then stands for the frame's properties, edits
// included.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Accessor/AccessorInterface.h"
#include "NOXAccessor/Handles/AccessorRecords.h"

// The frame locations (frame key -> block number) of the image's unit. A
// section the parser refuses is a damaged file (25); nothing is cached then.
AC_Result FrameLocations(tagIMAGE_HANDLE& image, const std::map<std::wstring, int32_t>*& locations);

// The XML of a frame-properties section body: what follows its 4-byte word;
// 25 for a body shorter than that word.
AC_Result FrameTextOfBody(const std::vector<uint8_t>& body, std::string& text);

// Parses the text into the image's frame document; 25 when the XML library
// refuses it.
AC_Result ParseFrameDocument(tagIMAGE_HANDLE& image, const std::string& text);

// The frame-properties block of the image's frame in the source file: the
// block its unit's location section names for the frame key (block 0 when
// the key is not listed). The caller owns the block.
AC_Result GetResourceMetaInfoBlock(tagIMAGE_HANDLE* image, tagNOXL_BLOCK*& block);

// Fetches the frame's block into pcurrent_block once.
AC_Result CurrentFrameBlock(tagIMAGE_HANDLE* image);

// Makes the image's frame document from its stored block, once.
AC_Result LoadFrameDocument(tagIMAGE_HANDLE* image);
