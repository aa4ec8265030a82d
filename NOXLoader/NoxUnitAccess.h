#pragma once
// The set's one stream moves between the units on demand; these helpers
// switch it and load a unit's index.
#include "NOXLoader/NoxReaderTypes.h"

namespace vordal::noxl {

inline bool IsUnitInRange(const tagNOX_FILE_INFO& file, int unit) { return unit >= 0 && unit < file.unitCount; }

// Opens the unit's file on the stream (closing the unit open before) and
// makes it the current unit, also when the open fails (the stream is then
// closed, which later calls report). True when the stream is open on unit.
bool SwitchToUnit(tagNOX_FILE_INFO& file, int unit);

// Reads the unit's index area once; the stream must be open on the unit.
// With the file's accept-incomplete flag a failure gives success and leaves
// the index empty.
NOXL_Result NOXL_ReadIndexArea(tagNOX_FILE_INFO& file, int unit);
// Switches to the unit and reads its index.
NOXL_Result ReadIndexAreaOfFileUnit(tagNOX_FILE_INFO& file, int unit);

// First block of every unit: the main unit's header length in bytes.
uint64_t FirstBlockOffset(const tagNOX_FILE_INFO& file);

// Keeps the file's walk (current unit, block number, block cursors) as it
// was, for helpers that read other blocks of the set on the way.
class CWalkStateGuard {
public:
    explicit CWalkStateGuard(tagNOX_FILE_INFO& file);
    ~CWalkStateGuard();
    CWalkStateGuard(const CWalkStateGuard&) = delete;
    CWalkStateGuard& operator=(const CWalkStateGuard&) = delete;

private:
    tagNOX_FILE_INFO& m_file;
    int m_unit;
    uint64_t m_blockNumber;
    uint64_t m_cursor[2];
};

}  // namespace vordal::noxl
