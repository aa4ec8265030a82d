/*
 * Fills an area's lookup maps from the key sections of a metainfo block. ReadSectionBody fetches
 * the bytes of a section, the section parser turns them into entries, and only then are the
 * entries stored in the map. Handles are resolved to their record first, and the maps are changed
 * here without taking a lock.
 */
#include "NOXAccessor/FrameIndex/KeySections.h"

#include <memory>
#include <vector>

#include "NOXAccessor/FrameIndex/KeySectionParser.h"
#include "NOXAccessor/Handles/ReaderHandles.h"
#include "NOXAccessor/Handles/Registries.h"
#include "NOXAccessor/Handles/SectionBody.h"

namespace {

using vordal::nox::KeyRange;
using NameValues = std::vector<std::pair<std::wstring, int32_t>>;

bool ReadNameValues(tagNOXL_BLOCK* block, NOXL_SectionType type, NameValues& entries)
{
    // A section that cannot be read and one that does not parse both end as false.
    std::vector<uint8_t> body;
    return ReadSectionBody(block, type, body) == AC_RESULT_SUCCESS &&
           vordal::nox::ParseNameValueSection(body.data(), body.size(), entries);
}

// Adds the name/value entries of the section to the map.
bool DecodeInto(void* area, tagNOXL_BLOCK* block, NOXL_SectionType type,
                std::map<std::wstring, int32_t> tagAREA_HANDLE::*map)
{
    // The member pointer selects which of the record's maps is filled, so sections of names and
    // values can share this code.
    tagAREA_HANDLE* record = NOX_AC_GetAreaInfoFromHandle(area);
    NameValues entries;
    if (record == nullptr || !ReadNameValues(block, type, entries)) {
        return false;
    }
    // The section is fully decoded by now, so a failure cannot leave the map half filled. If a
    // name occurs twice, the later value stays.
    for (auto& [name, value] : entries) {
        (record->*map)[std::move(name)] = value;
    }
    return true;
}

}  // namespace

SectionDecode DecodeFileUnitRanges(std::map<int32_t, std::wstring>& ranges, tagNOXL_BLOCK* block)
{
    // The probe only tells whether the section exists. A result other than NOXL_RESULT_NO_SECTION
    // goes on to the real read, whose failure counts as damaged.
    tagNOXL_SECTION* probe = nullptr;
    if (NOXL_GetSection(block, NOXL_SECTION_FRAME_CONTAINED_IN_FILE_UNIT, &probe) == NOXL_RESULT_NO_SECTION) {
        return SectionDecode::kMissing;
    }
    NOXL_ReleaseSection(probe);
    std::vector<uint8_t> body;
    std::vector<KeyRange> entries;
    if (ReadSectionBody(block, NOXL_SECTION_FRAME_CONTAINED_IN_FILE_UNIT, body) != AC_RESULT_SUCCESS ||
        !vordal::nox::ParseUnitRangeSection(body.data(), body.size(), entries)) {
        return SectionDecode::kDamaged;
    }
    for (const KeyRange& range : entries) {
        // GetFileUnitFromFrameIndex splits this text at its first "-" again, so the separator must
        // stay the same in both places.
        ranges[range.unit] = range.firstKey + L"-" + range.lastKey;
    }
    return SectionDecode::kDecoded;
}

bool GetFileUnitNumberframeIndexrangeMap(std::map<int32_t, std::wstring>& ranges, tagNOXL_BLOCK* block)
{
    // Missing and damaged both become false here; call DecodeFileUnitRanges where the difference
    // matters.
    return DecodeFileUnitRanges(ranges, block) == SectionDecode::kDecoded;
}

bool GetFileUnitNumberframeIndexrange(void* area, tagNOXL_BLOCK* block)
{
    tagAREA_HANDLE* record = NOX_AC_GetAreaInfoFromHandle(area);
    // The null test must come first, as the second operand dereferences the record.
    return record != nullptr && GetFileUnitNumberframeIndexrangeMap(record->map_unit_frame_range, block);
}

bool GetFragmentIndexBlockNo(void* area, tagNOXL_BLOCK* block)
{
    return DecodeInto(area, block, NOXL_SECTION_FRAGMENT_LOCATION, &tagAREA_HANDLE::map_fragment_block);
}

bool GetFrameIndexFileUnitNumber(void* area, tagNOXL_BLOCK* block, int32_t unit)
{
    tagAREA_HANDLE* record = NOX_AC_GetAreaInfoFromHandle(area);
    NameValues entries;
    if (record == nullptr || !ReadNameValues(block, NOXL_SECTION_FRAME_LOCATION, entries)) {
        return false;
    }
    // The value stored with each frame is dropped; the caller's unit number is recorded instead.
    for (auto& entry : entries) {
        record->map_frame_unit[std::move(entry.first)] = unit;
    }
    return true;
}

bool GetChannelIDFragmentIndex(void* area, tagNOXL_BLOCK* block)
{
    return DecodeInto(area, block, NOXL_SECTION_FRAGMENT_PER_CHANNEL, &tagAREA_HANDLE::map_channel_fragment_index);
}

bool GetReferenceChannelIDFragmentIndex(void* area, tagNOXL_BLOCK* block)
{
    return DecodeInto(area, block, NOXL_SECTION_REFERENCE_FRAGMENT_PER_CHANNEL,
                      &tagAREA_HANDLE::map_ref_channel_fragment_index);
}
