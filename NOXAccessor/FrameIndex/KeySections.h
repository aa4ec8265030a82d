#pragma once
// Decoders of the five key sections of a metainfo block into the maps an
// area keeps. Each adds to its map (an existing key is overwritten) and
// changes nothing when the section is missing or does not decode. Area
// arguments may be areas or level linkers; false for one in no registry.
#include <cstdint>
#include <map>
#include <string>

#include "NOXLoader/NOXLoader.h"

enum class SectionDecode { kDecoded, kMissing, kDamaged };
// FrameContainedFileUnit: unit number to "<first key>-<last key>"; tells a
// missing section from one that does not decode.
SectionDecode DecodeFileUnitRanges(std::map<int32_t, std::wstring>& ranges, tagNOXL_BLOCK* block);
bool GetFileUnitNumberframeIndexrangeMap(std::map<int32_t, std::wstring>& ranges, tagNOXL_BLOCK* block);
bool GetFileUnitNumberframeIndexrange(void* area, tagNOXL_BLOCK* block);
// FrameFragmentLocation: fragment key to block number.
bool GetFragmentIndexBlockNo(void* area, tagNOXL_BLOCK* block);
// FrameLocation: every frame key of the block to unit.
bool GetFrameIndexFileUnitNumber(void* area, tagNOXL_BLOCK* block, int32_t unit);
// FrameFragmentPerChannel: channel id to fragments per frame.
bool GetChannelIDFragmentIndex(void* area, tagNOXL_BLOCK* block);
// ReferenceImageFragmentPerChannel: reference channel id to fragments.
bool GetReferenceChannelIDFragmentIndex(void* area, tagNOXL_BLOCK* block);
