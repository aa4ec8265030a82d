/*
 * Moves the set's single stream from unit to unit and loads each unit's index on request.
 * SwitchToUnit opens a unit's file and records its size, which ReadIndexEntries needs for its
 * bounds checks, so the switch must come before the index read; ReadIndexAreaOfFileUnit does both
 * in that order. CWalkStateGuard lets a helper wander through other units and then puts the walk
 * back.
 */
#include "NOXLoader/NoxUnitAccess.h"

#include "NOXLoader/NoxReaderLog.h"

namespace vordal::noxl {

namespace {

constexpr wchar_t kIndexReadFailed[] = L"READING OF INDEX AREA FAILED";

// Size of the open stream's file; the position is left at its start.
uint64_t StreamFileSize(CBinaryFileReader& reader)
{
    if (!reader.Seek(0, BfrSeekDirection::END)) {
        return 0;
    }
    const int64_t end = reader.GetCurrentOffset();
    reader.Seek(0, BfrSeekDirection::BEGIN);
    return end > 0 ? static_cast<uint64_t>(end) : 0;
}

// Reads the index entries into the unit; false when the index area is not
// where the header says or does not fit in the file.
bool ReadIndexEntries(tagNOX_FILE_INFO& file, tagNOX_FILE_UNIT& unit)
{
    const uint64_t offset = unit.indexOffset;
    const uint64_t count = unit.indexCount;
    // The order matters: once the offset is known to lie within the file, the subtraction cannot
    // wrap below zero.
    if (offset == nox::kIncomplete || offset > unit.fileSize || unit.fileSize - offset < nox::kIndexMarkerSize) {
        return false;
    }
    const uint64_t room = unit.fileSize - offset - nox::kIndexMarkerSize;
    // Dividing the room avoids multiplying a count from the file, which could overflow and slip
    // past the check.
    if (count > room / nox::kIndexEntrySize) {
        return false;
    }
    uint8_t marker[nox::kIndexMarkerSize];
    if (!file.reader.Seek(static_cast<int64_t>(offset), BfrSeekDirection::BEGIN) ||
        !file.reader.ReadData(marker, sizeof marker, 0) || nox::GetLE<int32_t>(marker) != nox::kIndexMarker) {
        return false;
    }
    // Entries are little-endian like the host: they are read in place.
    unit.index.Initialize(count);
    // An empty index is valid and needs no read; a failed read drops the partly filled entries.
    if (count > 0 && !file.reader.ReadData(unit.index.Data(), count * nox::kIndexEntrySize, 0)) {
        unit.index.Clear();
        return false;
    }
    return true;
}

}  // namespace

bool SwitchToUnit(tagNOX_FILE_INFO& file, int unit)
{
    // The handle is tested too, because a failed open leaves the unit current with a closed
    // stream, and the next call must try again.
    if (unit == file.currentUnit && file.reader.IsValidFileHandle()) {
        return true;
    }
    file.reader.CloseFile();
    file.currentUnit = unit;
    if (!IsUnitInRange(file, unit) || !file.reader.OpenFile(file.units[static_cast<size_t>(unit)]->path.c_str())) {
        return false;
    }
    file.units[static_cast<size_t>(unit)]->fileSize = StreamFileSize(file.reader);
    return true;
}

NOXL_Result NOXL_ReadIndexArea(tagNOX_FILE_INFO& file, int unit)
{
    // The unit number is not checked here; it must already be in range, as it is after a
    // successful SwitchToUnit.
    tagNOX_FILE_UNIT& record = *file.units[static_cast<size_t>(unit)];
    if (record.indexLoaded) {
        return NOXL_RESULT_SUCCESS;
    }
    if (ReadIndexEntries(file, record)) {
        record.indexLoaded = true;
        return NOXL_RESULT_SUCCESS;
    }
    record.index.Clear();
    // indexLoaded stays false on this path, so a later call tries the read again.
    if (file.acceptIncomplete) {
        return NOXL_RESULT_SUCCESS;
    }
    NOXL_LOG_ERROR(PAL_LOGERROR_WARNING, kIndexReadFailed);
    return NOXL_RESULT_INDEX_READ_FAILED;
}

NOXL_Result ReadIndexAreaOfFileUnit(tagNOX_FILE_INFO& file, int unit)
{
    if (!SwitchToUnit(file, unit)) {
        return NOXL_RESULT_FILE_NOT_FOUND;
    }
    return NOXL_ReadIndexArea(file, unit);
}

uint64_t FirstBlockOffset(const tagNOX_FILE_INFO& file)
{
    return file.units.empty() ? 0 : file.units.front()->headerLengthWords * nox::kWordSize;
}

CWalkStateGuard::CWalkStateGuard(tagNOX_FILE_INFO& file)
    : m_file(file),
      m_unit(file.currentUnit),
      m_blockNumber(file.currentBlockNumber),
      m_cursor{file.blockCursor[0], file.blockCursor[1]}
{
}

// Switching comes first because it sets currentUnit. The stream position is not saved: after a
// reopening it is at the file's start, otherwise wherever the helper left it, so code that reads
// on must seek first.
CWalkStateGuard::~CWalkStateGuard()
{
    SwitchToUnit(m_file, m_unit);
    m_file.currentBlockNumber = m_blockNumber;
    m_file.blockCursor[0] = m_cursor[0];
    m_file.blockCursor[1] = m_cursor[1];
}

}  // namespace vordal::noxl
