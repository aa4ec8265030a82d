#pragma once
// The unit side of every image body: the temporary unit made on an area's
// first body, the location keys and fragment names, and the
// frame-properties, image header and image data blocks with the location
// bookkeeping they leave in the area.
#include <cstdint>
#include <string>

#include "Accessor/AccessorInterface.h"
#include "NOXAccessor/Handles/AccessorRecords.h"
#include "NOXAccessor/Writing/UnitBlocks.h"

// Creates the temporary unit "temp_" + the target's name + a unique suffix
// in the target's folder, made exclusively; 30 when it cannot be made.
AC_Result CreateTempFile(tagIMAGE_HANDLE* image, tagNOXFileHandle*& writer);
// Makes a new empty file named base + "." + a fresh GUID, exclusively; its
// path, or empty when none could be made.
std::wstring CreateExclusively(const std::wstring& base);

std::wstring GetUpdateFrameIndex(const tagIMAGE_HANDLE* image);
bool IsNewFrame(const tagIMAGE_HANDLE* image);
bool IsRreviousFrame(const tagIMAGE_HANDLE* image);
// location key + "_" + channel id without "_ref" + "_" + number.
std::wstring GetFragmentIndex(const std::wstring& locationKey, const std::wstring& channelId, int32_t number);

// The frame-properties block of the image's frame; size receives its
// whole size.
AC_Result AddResourceMetainfoBlock(tagIMAGE_HANDLE* image, tagNOXFileHandle* writer, uint64_t& size);
// The same, generated from the area's metadata model.
AC_Result AddResourceMetainfoBlockForWriteMode(tagIMAGE_HANDLE* image, tagNOXFileHandle* writer, uint64_t& size);
// The same, copied from the frame's stored block (read-write areas): the
// image's frame document as it stands (edits included), with the area's
// edited image size and the frame key's axis positions, under the stored
// versions raised to the ones this writer writes.
AC_Result CopyResourceMetainfoBlock(tagIMAGE_HANDLE* image, tagNOXFileHandle* writer, uint64_t& size);
// Writes a frame-properties block of the text at the unit's end.
AC_Result WriteFramePropertiesBlock(tagNOXFileHandle* writer, const BlockSizes& sizes, const std::string& xml,
                                    const CMN_VERSION_INFO& first, const CMN_VERSION_INFO& second, uint64_t& size);

// The first-body steps after the temporary unit exists: header, meta info
// block, channel information read back. The writer becomes the area's.
AC_Result StartUnit(tagIMAGE_HANDLE* image, tagNOXFileHandle* writer);
// Location key, first and last keys, and for a new frame the commit line
// and its frame-properties block.
AC_Result RecordFrame(tagIMAGE_HANDLE* image);
// The image header and image data blocks of one fragment, appended
// together: plainSize bytes as handed in, stored as the given bytes.
AC_Result AppendFragment(tagIMAGE_HANDLE* image, uint32_t plainSize, const void* stored, uint32_t storedSize);
// One more fragment written through the image.
void CountFragment(tagIMAGE_HANDLE* image);
