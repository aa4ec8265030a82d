/*
 * Runs arbitrary bytes through a complete in-place rewrite of a set's last unit, using only the
 * public reader and writer calls. ReadLastUnit closes its reader before the writer opens the set,
 * and the writer is closed before the reader checks the result. What the reader reports is used
 * only after a range check against the real file size. A writer step that fails ends the run early
 * with rewritten still false.
 */
#include "NOXWriter/fuzz/NoxAppendExercise.h"

#include <algorithm>
#include <string>
#include <vector>

#include "NOXLoader/NOXLoader.h"
#include "NOXLoader/NoxFormat.h"
#include "NOXWriter/NOXWriter.h"

namespace vordal::fuzz {

namespace {

namespace nox = vordal::nox;

// Index entries carried over into the new index area at most.
constexpr uint64_t kMaxCarriedEntries = 4096;
constexpr char kNewBody[] = "<metainfo rewritten=\"yes\"/>";
constexpr CMN_VERSION kWriterVersion = {2, 1};

struct LastUnit {
    uint64_t indexOffset = nox::kIncomplete;
    std::vector<uint64_t> offsets;
};

// What the reader makes of the last unit; nothing when it cannot open the set.
LastUnit ReadLastUnit(const std::filesystem::path& main, int last)
{
    LastUnit unit;
    tagNOX_FILE_INFO* file = nullptr;
    // Accepts incomplete sets, since arbitrary input will often have unfinished headers.
    if (NOXL_Open2(main.wstring().c_str(), NOXL_OPEN_ACCEPT_INCOMPLETE, nullptr, nullptr, 0, &file, false) !=
        NOXL_RESULT_SUCCESS) {
        return unit;
    }
    NOXL_UNIT_HEADER_INFO header{};
    uint64_t count = 0;
    if (NOXL_GetUnitHeaderInfo(file, last, &header) == NOXL_RESULT_SUCCESS &&
        NOXL_GetIndexArea(file, last, nullptr, &count) == NOXL_RESULT_SUCCESS && count <= kMaxCarriedEntries) {
        unit.indexOffset = header.indexOffset;
        unit.offsets.resize(count);
        if (count > 0 && NOXL_GetIndexArea(file, last, unit.offsets.data(), &count) != NOXL_RESULT_SUCCESS) {
            // The index offset stays usable even if the entries cannot be read; the new index then
            // holds only the new block.
            unit.offsets.clear();
        }
    }
    NOXL_Close(file);
    return unit;
}

// Closes the writer on every early return of the exercise.
struct WriterHandle {
    tagNOXFileHandle* handle = nullptr;
    ~WriterHandle()
    {
        if (handle != nullptr) {
            NOXW_Close(handle);
        }
    }
};

NOXW_HEADER_INFO HeaderInfo(uint64_t unitSize, uint64_t indexOffset, uint64_t indexCount)
{
    NOXW_HEADER_INFO info{};
    info.fileVersion = nox::kNewFileVersion;
    info.productVersion = nox::kNewFileVersion;
    info.unitSize = unitSize;
    info.indexOffset = indexOffset;
    info.indexCount = indexCount;
    info.thumbnailOffset = nox::kIncomplete;
    // Stops at the tag's end or at the field's, whichever comes first; the remaining bytes are
    // zero from the initialisation of info.
    for (size_t i = 0; i < sizeof info.creatorTag && nox::kCreatorTag[i] != '\0'; ++i) {
        info.creatorTag[i] = nox::kCreatorTag[i];
    }
    return info;
}

}  // namespace

NoxAppendOutcome ExerciseNoxAppend(const std::filesystem::path& folder, const uint8_t* data, size_t size)
{
    const std::vector<std::string> units = vordal::noxl::SplitFuzzInput(data, size);
    const std::filesystem::path main = vordal::noxl::WriteFuzzUnits(folder, units);
    const int last = static_cast<int>(units.size()) - 1;
    const uint64_t lastSize = units.back().size();
    LastUnit unit = ReadLastUnit(main, last);
    // A rewritten block goes where the index area began, never past the end
    // and never into the header.
    const bool known = unit.indexOffset >= nox::kHeaderSize && unit.indexOffset <= lastSize;
    // A unit shorter than a header gets its block at kHeaderSize; the header written below fills
    // the space before it.
    const uint64_t where = known ? unit.indexOffset : std::max<uint64_t>(lastSize, nox::kHeaderSize);
    if (!known) {
        unit.offsets.clear();
    }

    NoxAppendOutcome outcome;
    WriterHandle writer;
    if (NOXW_Open(main.wstring().c_str(), NOXW_OPEN_IN_PLACE, &kWriterVersion, &writer.handle) !=
        NOXW_RESULT_SUCCESS) {
        return outcome;
    }
    const NOXW_HEADER_INFO incomplete = HeaderInfo(nox::kIncomplete, nox::kIncomplete, nox::kIncomplete);
    // Written before the body changes, so that a rewrite that stops halfway leaves a unit marked
    // as incomplete.
    if (NOXW_SetHeaderInfo(writer.handle, last, &incomplete) != NOXW_RESULT_SUCCESS) {
        return outcome;
    }
    std::string block;
    nox::AppendLE<int32_t>(block, static_cast<int32_t>(sizeof kNewBody - 1));
    nox::AppendLE<int32_t>(block, nox::kBlockMetainfo);
    block.append(kNewBody, sizeof kNewBody - 1);
    unit.offsets.push_back(where);
    std::string index;
    nox::AppendLE<int32_t>(index, nox::kIndexMarker);
    for (const uint64_t offset : unit.offsets) {
        nox::AppendLE<uint64_t>(index, offset);
    }
    // With where at 1000 and three carried entries, the block takes 8 + 27 bytes, so the index
    // begins at 1035; its marker and four offsets take 36 bytes, so the unit ends at 1071.
    const uint64_t indexOffset = where + block.size();
    const uint64_t end = indexOffset + index.size();
    if (NOXW_Write(writer.handle, last, where, block.data(), block.size()) != NOXW_RESULT_SUCCESS ||
        NOXW_Append(writer.handle, last, 0, index.data(), index.size(), true) != NOXW_RESULT_SUCCESS) {
        return outcome;
    }
    const NOXW_HEADER_INFO complete = HeaderInfo(end, indexOffset, unit.offsets.size());
    if (NOXW_SetHeaderInfo(writer.handle, last, &complete) != NOXW_RESULT_SUCCESS ||
        NOXW_AdjustFileSize(writer.handle, end) != NOXW_RESULT_SUCCESS) {
        return outcome;
    }
    NOXW_Close(writer.handle);
    // Keeps the destructor from closing the handle a second time.
    writer.handle = nullptr;
    outcome.rewritten = true;
    outcome.read = vordal::noxl::ExerciseNoxReader(main);
    return outcome;
}

}  // namespace vordal::fuzz
