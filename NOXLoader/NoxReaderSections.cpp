// Section handles: the walk over a block's sections and the reading of a
// section body at the version the caller expects.
#include <cstring>
#include <new>

#include "CommonUtil/Logging.h"
#include "NOXLoader/NoxExpectedVersions.h"
#include "NOXLoader/NoxReaderRegistry.h"
#include "NOXLoader/NoxSectionLayout.h"
#include "NOXLoader/NoxSpecialSections.h"
#include "NOXLoader/NoxUnitAccess.h"
#include "NOXLoader/NoxXmlData.h"

namespace nox = vordal::nox;
using namespace vordal::noxl;

namespace {

// A negative cursor ends the walk in NOXL_GetNextSection, while 0 means that the walk has not
// started yet.
constexpr int kNoNextSection = -1;
constexpr int kLastSectionType = NOXL_SECTION_FRAME_PROPERTIES;
constexpr uint64_t kLengthFieldSize = sizeof(int32_t);

// Yields a block only when it is registered and still has an owner, so callers may dereference
// owner without a further check. Null covers both an unknown handle and a block that no longer
// belongs to a file.
tagNOXL_BLOCK* OwnedBlock(tagNOXL_BLOCK* handle)
{
    tagNOXL_BLOCK* const block = NOXL_GetBlockFromBlockHandle(handle);
    return block != nullptr && block->owner != nullptr ? block : nullptr;
}

// The type after `type` in the block's sections, or fallback.
int NextSectionType(const tagNOXL_BLOCK& block, int type, int fallback)
{
    // upper_bound finds the first key strictly above type, so type itself need not be present.
    // With sections 2, 5 and 7, type 5 gives 7 and type 7 gives fallback.
    const auto next = block.sections.upper_bound(type);
    return next != block.sections.end() ? next->first : fallback;
}

// Reads the one section of a frame-properties block from the file.
NOXL_Result LoadFramePropertiesSection(tagNOX_FILE_INFO& file, tagNOXL_BLOCK& block, tagNOXL_SECTION& out)
{
    const uint64_t bodyStart = block.offset + nox::kBlockHeaderSize;
    const uint64_t bodyEnd = bodyStart + static_cast<uint64_t>(block.bodySize);
    // The body size was read from the file, so the block's end is held against the real length of
    // the unit before the reader is bounded by it.
    if (bodyEnd > file.units[static_cast<size_t>(block.unit)]->fileSize) {
        return NOXL_RESULT_NO_DATA;
    }
    CBoundedReader reader(file.reader, bodyStart, bodyEnd);
    size_t headerlessIndex = 0;
    SectionHeaderRecord header;
    // Any header failure, a short read included, is reported as an unsupported version.
    if (ReadSectionHeader(reader, nox::SectionHeaderFormFor(file.fileVersion.base), headerlessIndex, header) !=
        NOXL_RESULT_SUCCESS) {
        return NOXL_RESULT_UNSUPPORTED_VERSION;
    }
    // The block type alone fixes the section type; the file code in the header is not consulted.
    out.sectionType = NOXL_SECTION_FRAME_PROPERTIES;
    // The header has been consumed, so the reader stands at the body and the rest up to bodyEnd is
    // its size. A 100-byte block body with a full header of nine int32 fields (36 bytes) leaves a
    // section body of 64 bytes.
    out.bodyOffset = reader.Position();
    out.bodySize = static_cast<int32_t>(reader.Remaining());
    out.version = header.version;
    out.first = header.first;
    out.second = header.second;
    out.owner = &file;
    out.unit = block.unit;
    return NOXL_RESULT_SUCCESS;
}

// Gives the caller a heap copy of its own, which NOXL_ReleaseSection deletes. Text converted
// through the handle is kept in that copy and not in the block's record.
NOXL_Result RegisterCopy(const tagNOXL_SECTION& section, tagNOXL_SECTION** out)
{
    try {
        auto* copy = new tagNOXL_SECTION(section);
        RegisterSection(copy);
        *out = copy;
        return NOXL_RESULT_SUCCESS;
    } catch (const std::bad_alloc&) {
        return NOXL_RESULT_MEMORY_ALLOCATION_FAILED;
    }
}

// Hands out a converted text kept by the section: int32 length and text.
NOXL_Result DeliverKeptText(const tagNOXL_SECTION& section, void* buffer, uint64_t bufferSize, uint64_t* size,
                            CMN_VERSION_INFO* version)
{
    const std::string& text = section.converted.text;
    // A text of 10 bytes needs 14, because the length field in front is delivered too.
    const uint64_t needed = text.size() + kLengthFieldSize;
    *size = needed;
    *version = section.converted.version;
    // Size and version are already set here, so a size query and a call with too small a buffer
    // both learn how much is needed.
    if (buffer == nullptr) {
        return NOXL_RESULT_SUCCESS;
    }
    if (bufferSize < needed || text.size() > static_cast<size_t>(INT32_MAX)) {
        return NOXL_RESULT_INSUFFICIENT_BUFFER;
    }
    auto* out = static_cast<uint8_t*>(buffer);
    nox::PutLE<int32_t>(out, static_cast<int32_t>(text.size()));
    std::memcpy(out + kLengthFieldSize, text.data(), text.size());
    return NOXL_RESULT_SUCCESS;
}

// An XML body converted to the type's expected version; a size query keeps
// the converted text in the section for the read that follows.
NOXL_Result ReadXmlSection(tagNOX_FILE_INFO& file, tagNOXL_SECTION& section, const wchar_t* dataName,
                           void* buffer, uint64_t bufferSize, uint64_t* size, CMN_VERSION_INFO* version)
{
    const uint64_t bodyEnd = section.bodyOffset + static_cast<uint64_t>(section.bodySize);
    const CMN_VERSION_INFO* expected = FindExpectedVersion(file, section.sectionType);
    // Without an expected version for this type the section's own version is the target.
    const CMN_VERSION_INFO to = expected != nullptr ? *expected : section.version;
    NOXL_Result result;
    if (buffer == nullptr) {
        CXmlData data(file.reader, section.bodyOffset, bodyEnd, dataName, &section.converted);
        result = data.Convert(section.version, to, *version, NOXL_ConverterErrorCode);
        *size = data.GetSize();
    } else {
        // Converts straight into the caller's memory. No place to keep the text is passed, so
        // another read through the same handle converts again.
        CXmlData data(file.reader, section.bodyOffset, bodyEnd, dataName, static_cast<uint8_t*>(buffer),
                      bufferSize);
        result = data.Convert(section.version, to, *version, NOXL_ConverterErrorCode);
        *size = data.GetSize();
    }
    return result;
}

// A body that is never converted: copied as stored.
NOXL_Result ReadStoredSection(tagNOX_FILE_INFO& file, const tagNOXL_SECTION& section, void* buffer,
                              uint64_t bufferSize, uint64_t* size)
{
    const auto stored = static_cast<uint64_t>(section.bodySize);
    *size = stored;
    // The stored size has been reported by now, which lets a caller ask with a null buffer first
    // or retry with a larger one.
    if (buffer == nullptr) {
        return NOXL_RESULT_SUCCESS;
    }
    if (bufferSize < stored) {
        return NOXL_RESULT_INSUFFICIENT_BUFFER;
    }
    // The reader is bounded to exactly this body, so the copy cannot run on into whatever follows
    // it in the unit.
    CBoundedReader reader(file.reader, section.bodyOffset, section.bodyOffset + stored);
    return reader.ReadBytes(buffer, stored) ? NOXL_RESULT_SUCCESS : NOXL_RESULT_NO_DATA;
}

// Chooses the conversion by section type. The shared stream must already be open on the section's
// unit, which SectionBody sees to before calling.
NOXL_Result ReadSectionBody(tagNOX_FILE_INFO& file, tagNOXL_SECTION& section, void* buffer, uint64_t bufferSize,
                            uint64_t* size, CMN_VERSION_INFO* version)
{
    auto* const bytes = static_cast<uint8_t*>(buffer);
    const uint64_t bodyEnd = section.bodyOffset + static_cast<uint64_t>(section.bodySize);
    switch (section.sectionType) {
    case NOXL_SECTION_FILE_INFORMATION:
    case NOXL_SECTION_IMAGE_ANNOTATION:
    case NOXL_SECTION_IMAGE_OVERLAY_ITEM:
    case NOXL_SECTION_EVENT_LIST:
    case NOXL_SECTION_FRAME_PROPERTIES:
        return ReadXmlSection(file, section, SectionConversionName(section.sectionType), buffer, bufferSize, size,
                              version);
    // Image properties have their own conversion, but also receive the section's kept-text record,
    // as the XML sections do on a size query.
    case NOXL_SECTION_IMAGE_PROPERTIES:
        return NOXL_GetImageProperty(file, section.bodyOffset, bodyEnd, section.version, bytes, bufferSize, *size,
                                     *version, true, &section.converted);
    case NOXL_SECTION_LUT:
    case NOXL_SECTION_REFERENCE_LUT: {
        const CMN_VERSION_INFO* expected = FindExpectedVersion(file, section.sectionType);
        return CLUTSectionConverter::Convert(file.reader, section.bodyOffset, bodyEnd, section.version,
                                             expected != nullptr ? *expected : section.version, bytes, bufferSize,
                                             *size, *version);
    }
    case NOXL_SECTION_REFERENCE_IMAGE_INFORMATION:
        return NOXL_GetReferenceImageInformation(file, section.bodyOffset, bodyEnd, section.version, bytes,
                                                 bufferSize, *size, *version, true);
    case NOXL_SECTION_FRAME_LOCATION:
    case NOXL_SECTION_FRAGMENT_LOCATION:
    case NOXL_SECTION_FRAGMENT_PER_CHANNEL:
    case NOXL_SECTION_FRAME_CONTAINED_IN_FILE_UNIT:
    case NOXL_SECTION_REFERENCE_FRAME_LOCATION:
    case NOXL_SECTION_REFERENCE_FRAGMENT_PER_CHANNEL:
        return ReadStoredSection(file, section, buffer, bufferSize, size);
    // An invalid type, or a value without a case of its own, ends in the invalid-parameter result
    // below.
    case NOXL_SECTION_INVALID:
        break;
    }
    return NOXL_RESULT_INVALID_PARAM;
}

}  // namespace

// Besides handing out the section, this moves the primary cursor behind it, so a following
// NOXL_GetNextSection on that cursor continues from there.
NOXL_Result NOXL_GetSection(tagNOXL_BLOCK* handle, NOXL_SectionType type, tagNOXL_SECTION** section)
{
    tagNOXL_BLOCK* const block = OwnedBlock(handle);
    if (block == nullptr || section == nullptr || type < NOXL_SECTION_FILE_INFORMATION ||
        type >= NOXL_SECTION_INVALID) {
        return NOXL_RESULT_INVALID_PARAM;
    }
    tagNOX_FILE_INFO& file = *block->owner;
    // One stream serves all units of the file, so it has to be on this block's unit before a
    // frame-properties header is read from it.
    if (!SwitchToUnit(file, block->unit)) {
        return NOXL_RESULT_FILE_NOT_FOUND;
    }
    if (block->blockType == NOXL_BLOCK_FRAME_PROPERTIES) {
        if (type != NOXL_SECTION_FRAME_PROPERTIES) {
            return NOXL_RESULT_NO_SECTION;
        }
        tagNOXL_SECTION loaded;
        const NOXL_Result result = LoadFramePropertiesSection(file, *block, loaded);
        if (result != NOXL_RESULT_SUCCESS) {
            return result;
        }
        // The record just read replaces one kept earlier for this type, so each request reflects a
        // fresh read of the header. The caller gets a copy of the kept record.
        tagNOXL_SECTION& kept = block->sections[type] = std::move(loaded);
        // Such a block has a single section, so nothing can follow it.
        block->sectionCursor[0] = kNoNextSection;
        return RegisterCopy(kept, section);
    }
    if (block->blockType != NOXL_BLOCK_IMAGE_SET_METAINFO) {
        return NOXL_RESULT_NO_SECTION;
    }
    const auto found = block->sections.find(type);
    // Sections of a metainfo block are served from the map alone; a type missing there is not
    // looked for in the file.
    if (found == block->sections.end()) {
        return NOXL_RESULT_NO_SECTION;
    }
    // With sections 2, 5 and 7, asking for 5 leaves the cursor at 7, and asking for 7 ends the
    // walk.
    block->sectionCursor[0] = NextSectionType(*block, type, kNoNextSection);
    return RegisterCopy(found->second, section);
}

// Hands out the section at the chosen cursor and moves on. The cursor holds 0 before the first
// step and otherwise the type to deliver next; a negative value or one past the last type means
// the walk is over.
NOXL_Result NOXL_GetNextSection(tagNOXL_BLOCK* handle, tagNOXL_SECTION** section, int cursor)
{
    tagNOXL_BLOCK* const block = OwnedBlock(handle);
    if (block == nullptr || section == nullptr) {
        return NOXL_RESULT_INVALID_PARAM;
    }
    const int slot = CursorIndex(cursor);
    const int current = block->sectionCursor[slot];
    const bool framePropertiesBlock = block->blockType == NOXL_BLOCK_FRAME_PROPERTIES;
    if ((!framePropertiesBlock && block->blockType != NOXL_BLOCK_IMAGE_SET_METAINFO) || current < 0 ||
        current > kLastSectionType) {
        return NOXL_RESULT_NO_SECTION;
    }
    // A frame-properties block has only this choice. It need not be in the map yet, since
    // NOXL_GetSection reads it from the file.
    int chosen = NOXL_SECTION_FRAME_PROPERTIES;
    int next = kNoNextSection;
    if (!framePropertiesBlock) {
        // At the start the lowest stored type is taken, whichever it is, because a block need not
        // hold every type.
        if (current == 0) {
            if (block->sections.empty()) {
                return NOXL_RESULT_INVALID_PARAM;
            }
            chosen = block->sections.begin()->first;
            next = NextSectionType(*block, chosen, 1);
        } else {
            if (block->sections.count(current) == 0) {
                return NOXL_RESULT_NO_SECTION;
            }
            chosen = current;
            // If type 5 is the last one stored, the cursor becomes 6. The next step then finds no
            // such section, or a value past the last type, and reports that none is left.
            next = NextSectionType(*block, chosen, current + 1);
        }
    }
    if (slot == 0) {
        block->sectionCursor[0] = next;
    }
    block->sectionCursor[1] = next;
    // The cursors are stored before this call because NOXL_GetSection sets the primary one again
    // on success, ending it with kNoNextSection instead of the fallback values used here.
    return NOXL_GetSection(block, static_cast<NOXL_SectionType>(chosen), section);
}

NOXL_Result NOXL_ReleaseSection(tagNOXL_SECTION* handle)
{
    // Lookup, removal and deletion happen under one lock, so two threads releasing the same handle
    // cannot both delete it.
    CLock lock(g_sectHandMutex);
    tagNOXL_SECTION* const section = NOXL_GetSectionFromSectionHandle(handle);
    // A handle that is not registered is left alone, and the call still succeeds.
    if (section != nullptr) {
        UnregisterSection(section);
        delete section;
    }
    return NOXL_RESULT_SUCCESS;
}

// Reads only the section's own record and needs no owner, so it also answers for a section whose
// owner is null.
NOXL_Result NOXL_GetSectionType(tagNOXL_SECTION* handle, NOXL_SectionType* type)
{
    tagNOXL_SECTION* const section = NOXL_GetSectionFromSectionHandle(handle);
    if (section == nullptr || type == nullptr) {
        return NOXL_RESULT_INVALID_PARAM;
    }
    *type = section->sectionType;
    return NOXL_RESULT_SUCCESS;
}

// Reports the version the section was stored with, not the one its body is converted to;
// NOXL_GetSectionBody reports that one.
NOXL_Result NOXL_GetSectionVersion(tagNOXL_SECTION* handle, CMN_VERSION_INFO* version)
{
    tagNOXL_SECTION* const section = NOXL_GetSectionFromSectionHandle(handle);
    if (section == nullptr || version == nullptr) {
        return NOXL_RESULT_INVALID_PARAM;
    }
    *version = section->version;
    return NOXL_RESULT_SUCCESS;
}

// Gives the two version records as the section header held them. For a frame-properties section,
// the version from NOXL_GetSectionVersion is put together from the base parts of these two.
NOXL_Result NOXL_GetFullSectionVersion(tagNOXL_SECTION* handle, CMN_VERSION_INFO* first, CMN_VERSION_INFO* second)
{
    tagNOXL_SECTION* const section = NOXL_GetSectionFromSectionHandle(handle);
    if (section == nullptr || first == nullptr || second == nullptr) {
        return NOXL_RESULT_INVALID_PARAM;
    }
    *first = section->first;
    *second = section->second;
    return NOXL_RESULT_SUCCESS;
}

namespace {

NOXL_Result SectionBody(tagNOXL_SECTION& section, void* buffer, uint64_t bufferSize, uint64_t* size,
                        CMN_VERSION_INFO* version)
{
    // A text converted before is what this handle delivers from then on.
    if (section.converted.present) {
        return DeliverKeptText(section, buffer, bufferSize, size, version);
    }
    tagNOX_FILE_INFO& file = *section.owner;
    // Frame properties are left out of this shortcut, so their size query always goes through the
    // conversion, which can keep its text for the read that follows.
    if (buffer == nullptr && section.sectionType != NOXL_SECTION_FRAME_PROPERTIES) {
        // A section already at the expected base version needs no reading.
        const CMN_VERSION_INFO* imageProperties = CallerSectionVersion(file, NOXL_SECTION_IMAGE_PROPERTIES);
        // The caller's version for image properties, when given, is the measure for all section
        // types here; otherwise the file's expected version is.
        const CMN_VERSION_INFO& yardstick = imageProperties != nullptr ? *imageProperties : file.expectedVersion;
        if (SameBase(section.version, yardstick)) {
            *size = static_cast<uint64_t>(section.bodySize);
            return NOXL_RESULT_SUCCESS;
        }
    }
    // Another call may have left the shared stream on a different unit, so the switch must come
    // before the body is read.
    if (!SwitchToUnit(file, section.unit)) {
        return NOXL_RESULT_FILE_NOT_FOUND;
    }
    // Running out of memory is turned into a result code here, so that the exception does not
    // leave through the public function.
    try {
        return ReadSectionBody(file, section, buffer, bufferSize, size, version);
    } catch (const std::bad_alloc&) {
        return NOXL_RESULT_MEMORY_ALLOCATION_FAILED;
    }
}

}  // namespace

// Callers usually ask twice: with a null buffer for the size, then with a buffer of that size.
// Text kept by the first call is delivered by the second without a new conversion.
NOXL_Result NOXL_GetSectionBody(tagNOXL_SECTION* handle, void* buffer, uint64_t bufferSize, uint64_t* size,
                                CMN_VERSION_INFO* version)
{
    tagNOXL_SECTION* const section = NOXL_GetSectionFromSectionHandle(handle);
    if (section == nullptr || section->owner == nullptr || size == nullptr) {
        return NOXL_RESULT_INVALID_PARAM;
    }
    // Stands in when the caller wants no version, so the functions below can write one without
    // testing for null.
    CMN_VERSION_INFO privateVersion{};
    const NOXL_Result result =
        SectionBody(*section, buffer, bufferSize, size, version != nullptr ? version : &privateVersion);
    // Logging does not alter the result. A buffer that is too small counts as a failure here as
    // well.
    if (result != NOXL_RESULT_SUCCESS) {
        if (section->sectionType == NOXL_SECTION_FRAME_PROPERTIES) {
            VLOG("Version Convertion failed..");
        }
        VLOG("fail4");
    }
    return result;
}
