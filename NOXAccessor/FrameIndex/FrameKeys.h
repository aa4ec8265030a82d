#pragma once
// Frame keys such as "l02z010t100_0_1": optional lambda, Z and time parts
// (letter and zero-padded index + 1), then "_A_B". A malformed key is an
// internal assertion; digit runs that do not fit 32 bits are malformed.
#include <cstdint>
#include <string>

#include "Accessor/AccessorInterface.h"
#include "NOXAccessor/Handles/AccessorRecords.h"

// Fills position from an axis list: time to nt, Z to nz, any other type to
// nlambda, each with its flag; later entries overwrite earlier ones.
bool GetFrameFromAxisInfo(const AC_AXIS_INFO* axes, int count, tagFRAME_INDEX* position);
// The lambda, Z and time numbers of a key; an absent part gives 1.
bool GetAxisFromFrameIndex(const std::wstring& key, int32_t& lambda, int32_t& z, int32_t& t);
// The key's place in frame order: time, then Z, then lambda.
CTzlIdx FrameOrderOf(const std::wstring& key);
// A of the key's split part: the number between its last two "_".
bool GetSplitNumber(const std::wstring& key, uint32_t& split);
// Stores the digit widths, parts present and split of key (empty: the
// first key of the area's range map) in the area; false for a handle in no
// registry, or an empty key with an empty range map.
bool AnalyzeFrameIndex(void* area, std::wstring key);
// The file unit whose frame range holds the frame at these indexes (from
// 0); unit -1 and false when none does. noAxes: the area has no lambda, Z
// or time axis.
bool GetFileUnitFromFrameIndex(void* area, int32_t lambda, int32_t z, int32_t t, int32_t& unit, bool& noAxes);

// Reads the axis maxima of an area into its axis_details once; 1 for a
// handle in no registry.
int GetAxisDetails(void* area);
