#pragma once
// The image-properties and reference-image-information sections, whose
// conversion needs more than one stylesheet run, and the inputs the
// image-properties conversion gathers from the rest of the set.
#include <cstdint>

#include "CommonDefinitions/common.h"
#include "NOXLoader/NoxReaderTypes.h"

struct tagTotalNumOfFrames;
struct tagFramePropertyInfo;

// The image-properties body in [bodyOffset, bodyEnd) of the open unit.
// read false: the stored size only. A conversion keeps its text in store.
NOXL_Result NOXL_GetImageProperty(tagNOX_FILE_INFO& file, uint64_t bodyOffset, uint64_t bodyEnd,
                                  const CMN_VERSION_INFO& sectionVersion, uint8_t* buffer, uint64_t bufferSize,
                                  uint64_t& size, CMN_VERSION_INFO& version, bool read, NoxConvertedText* store);

// The reference-image-information body in [bodyOffset, bodyEnd), each
// channel item converted on its own.
NOXL_Result NOXL_GetReferenceImageInformation(tagNOX_FILE_INFO& file, uint64_t bodyOffset, uint64_t bodyEnd,
                                              const CMN_VERSION_INFO& sectionVersion, uint8_t* buffer,
                                              uint64_t bufferSize, uint64_t& size, CMN_VERSION_INFO& version,
                                              bool read);

// The number of frames of the set: the entry counts of the units'
// frame-location sections, summed.
NOXL_Result NOXL_GetTotalFrameInfo(tagNOX_FILE_INFO* file, tagTotalNumOfFrames* frames);

// Writes the FRAME_PROPERTIES text of the set's first frame-properties
// block (in unit 0) to a new temporary ".xml" file and names it in info;
// the name stays empty when there is no such block.
NOXL_Result NOXL_GetFramePropertyInfo(tagNOX_FILE_INFO* file, tagFramePropertyInfo* info);
