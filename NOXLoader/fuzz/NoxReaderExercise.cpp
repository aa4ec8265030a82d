/*
 * Opens a set of Nox units, runs the reader's queries and walks over it and sums up what happened,
 * so that one call puts damaged or random input through the reader. SplitFuzzInput and
 * WriteFuzzUnits turn one byte string into unit files, and ExerciseNoxReader takes the path of the
 * main one. There a Walk carries one shared summary through blocks, sections and units; a failure
 * code only sets a flag in it and the reading goes on. A walk that does not end aborts the
 * process, so it shows up as a crash.
 */
#include "NOXLoader/fuzz/NoxReaderExercise.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace vordal::noxl {

namespace {

// Far more blocks than an input the fuzzer makes can hold (each takes at
// least 8 bytes): a walk that goes on longer never ends.
constexpr size_t kMaxWalkSteps = 1u << 22;
// Index entries and sections looked at per unit or block.
constexpr uint64_t kMaxIndexEntries = 4096;
// Body reads larger than this are only sized.
constexpr uint64_t kMaxBodyRead = 64u << 20;
// The unit files of one input are tied together by name, so this name and kFuzzStem must keep the
// same stem.
constexpr char kFuzzMainUnit[] = "fuzz.nox";
constexpr char kFuzzStem[] = "fuzz";

// Handles released at the end of a scope, also when an assertion passes.
struct BlockGuard {
    // A copied guard would release the same handle twice, so guards are built in place as const
    // locals and not passed on.
    tagNOXL_BLOCK* block;
    ~BlockGuard() { NOXL_ReleaseBlock(block); }
};
struct SectionGuard {
    tagNOXL_SECTION* section;
    ~SectionGuard() { NOXL_ReleaseSection(section); }
};

// Holds only a reference, so the summary must outlive it; the counts and the failure flag of one
// run land in that one object.
struct Walk {
    NoxExerciseSummary& summary;

    // Any code other than success counts, NOXL_RESULT_CONVERSION_INCOMPLETE included. Answers that
    // merely end a walk have to be filtered out by the caller first, or each finished walk would
    // set sawFailure.
    void Note(NOXL_Result result)
    {
        if (result != NOXL_RESULT_SUCCESS) {
            summary.sawFailure = true;
        }
    }

    // Asks for the body twice: without a buffer to learn the size, then with a buffer of that
    // size. The results of the type and version queries before it are dropped.
    void SectionBody(tagNOXL_SECTION* section)
    {
        ++summary.sections;
        NOXL_SectionType type = NOXL_SECTION_INVALID;
        CMN_VERSION_INFO first{};
        CMN_VERSION_INFO second{};
        NOXL_GetSectionType(section, &type);
        NOXL_GetSectionVersion(section, &first);
        NOXL_GetFullSectionVersion(section, &first, &second);
        uint64_t size = 0;
        CMN_VERSION_INFO version{};
        NOXL_Result result = NOXL_GetSectionBody(section, nullptr, 0, &size, &version);
        Note(result);
        // An incomplete conversion still goes on to the read with a real buffer. A failed size
        // query or a body above 64 MiB stops here.
        if ((result == NOXL_RESULT_SUCCESS || result == NOXL_RESULT_CONVERSION_INCOMPLETE) && size <= kMaxBodyRead) {
            // One element more than needed keeps data() non-null for an empty body; a null buffer
            // is how the size alone is asked for.
            std::vector<uint8_t> body(size + 1);
            Note(NOXL_GetSectionBody(section, body.data(), size, &size, &version));
            // Without this test a size of 0 would wrap to the largest uint64_t in size - 1.
            if (size > 0) {
                // One byte short must be refused.
                NOXL_GetSectionBody(section, body.data(), size - 1, &size, &version);
            }
        }
    }

    void Sections(tagNOXL_BLOCK* block, int cursor, bool bodies)
    {
        // Values 0 to 15 give 16 turns: up to 15 sections, one for each valid type, and one more
        // call that has to answer NOXL_RESULT_NO_SECTION. A block that still yields a section on
        // the 16th turn reaches the abort below.
        for (int i = 0; i <= NOXL_SECTION_INVALID; ++i) {
            tagNOXL_SECTION* section = nullptr;
            const NOXL_Result result = NOXL_GetNextSection(block, &section, cursor);
            if (result != NOXL_RESULT_SUCCESS) {
                if (result != NOXL_RESULT_NO_SECTION) {
                    Note(result);
                }
                return;
            }
            const SectionGuard release{section};
            if (bodies) {
                SectionBody(section);
            }
        }
        std::abort();  // a block holds at most one section of each type
    }

    // Block facts and the body's size; with deep, also the body and every
    // section body.
    void Block(tagNOXL_BLOCK* block, bool deep)
    {
        ++summary.blocks;
        NOXL_BLOCK_INFO info{};
        NOXL_BlockType type = NOXL_BLOCK_INVALID;
        int unit = 0;
        NOXL_GetBlockInfo(block, &info);
        NOXL_GetBlockType(block, &type);
        NOXL_GetUnitNumber(block, &unit);
        uint64_t size = 0;
        NOXL_Result result = NOXL_GetBlockBody(block, nullptr, 0, &size);
        Note(result);
        // Shallow calls stop after the size query, which keeps the second walk and the index loop
        // from reading the bodies again.
        if (!deep) {
            return;
        }
        if (result == NOXL_RESULT_SUCCESS && size <= kMaxBodyRead) {
            std::vector<uint8_t> body(size + 1);
            Note(NOXL_GetBlockBody(block, body.data(), size, &size));
        }
        // Both section cursors run over the same block, but only this pass reads bodies, so a
        // section is counted once per deep visit.
        Sections(block, NOXL_SECONDARY_CURSOR, true);
        Sections(block, NOXL_PRIMARY_CURSOR, false);
        // Includes NOXL_SECTION_INVALID, so a type that no section has is asked for too. Results
        // stay out of the summary, because a block need not hold every type.
        for (int type = 0; type <= NOXL_SECTION_INVALID; ++type) {
            tagNOXL_SECTION* section = nullptr;
            if (NOXL_GetSection(block, static_cast<NOXL_SectionType>(type), &section) == NOXL_RESULT_SUCCESS) {
                const SectionGuard release{section};
            }
        }
    }

    void BlockWalk(tagNOX_FILE_INFO* file, int cursor, bool deep)
    {
        for (size_t step = 0;; ++step) {
            // Steps 0 to 4194304 are allowed and the next one aborts; returning instead would hide
            // a walk that circles back on itself.
            if (step > kMaxWalkSteps) {
                std::abort();
            }
            tagNOXL_BLOCK* block = nullptr;
            const NOXL_Result result = NOXL_GetNextBlock(file, &block, cursor);
            if (result != NOXL_RESULT_SUCCESS) {
                if (result != NOXL_RESULT_NO_MORE_BLOCKS) {
                    Note(result);
                }
                return;
            }
            const BlockGuard release{block};
            // Done at the first step only; a rewind at each step would hold the walk on one block
            // until the abort. The first block is therefore visited and counted twice.
            if (step == 0) {
                // Rewinding makes the walk meet the first block again.
                NOXL_RewindBlock(file, block);
            }
            Block(block, deep);
        }
    }

    // Runs the queries that name a unit by number and goes on after a failure, so one bad field
    // does not keep the later calls from being made.
    void Unit(tagNOX_FILE_INFO* file, int unit)
    {
        NOXL_UNIT_HEADER_INFO header{};
        Note(NOXL_GetUnitHeaderInfo(file, unit, &header));
        uint64_t blocks = 0;
        Note(NOXL_GetNumOfBlocks(file, unit, &blocks));
        uint64_t size = 0;
        if (NOXL_GetFileName(file, unit, nullptr, &size) == NOXL_RESULT_SUCCESS) {
            // The size is taken as bytes. With a 4-byte wchar_t, 40 bytes give 40 / 4 + 1 = 11
            // elements; the extra one covers a size that does not divide evenly.
            std::vector<wchar_t> name(size / sizeof(wchar_t) + 1);
            NOXL_GetFileName(file, unit, name.data(), &size);
        }
        uint64_t count = 0;
        NOXL_Result result = NOXL_GetIndexArea(file, unit, nullptr, &count);
        Note(result);
        if (result == NOXL_RESULT_SUCCESS) {
            std::vector<uint64_t> offsets(count + 1);
            Note(NOXL_GetIndexArea(file, unit, offsets.data(), &count));
            // The count comes from the file and can be large, so at most 4096 entries are
            // followed, though all offsets were asked for.
            for (uint64_t i = 0; i < count && i < kMaxIndexEntries; ++i) {
                tagNOXL_BLOCK* block = nullptr;
                result = NOXL_GetBlock(file, unit, i, &block);
                Note(result);
                if (result == NOXL_RESULT_SUCCESS) {
                    const BlockGuard release{block};
                    Block(block, false);
                }
                // The guard above released the first handle when its scope ended, so block can be
                // reused to fetch the same entry by its offset.
                if (NOXL_GetBlockByPosition(file, unit, i, offsets[i], &block) == NOXL_RESULT_SUCCESS) {
                    const BlockGuard release{block};
                }
            }
        }
        tagNOXL_BLOCK* meta = nullptr;
        result = NOXL_GetImageSetMetaInfoBlock(file, unit, &meta);
        Note(result);
        if (result == NOXL_RESULT_SUCCESS) {
            // The walk read its sections already; this is the kept handle.
            const BlockGuard release{meta};  // kept by the file all the same
            Block(meta, false);
            Sections(meta, NOXL_PRIMARY_CURSOR, false);
        }
        NOXL_IsMetaInfoBlockUpdated(file, unit);
    }
};

}  // namespace

// A failed open returns at once, without a close. After that, failures are noted and the calls go
// on, while an assertion thrown as const char* skips the remaining calls and still reaches
// NOXL_Close. The guards have released their handles by then.
NoxExerciseSummary ExerciseNoxReader(const std::filesystem::path& mainUnit)
{
    NoxExerciseSummary summary;
    tagNOX_FILE_INFO* file = nullptr;
    summary.open = NOXL_Open2(mainUnit.wstring().c_str(), NOXL_OPEN_ACCEPT_INCOMPLETE, nullptr, nullptr, 0, &file,
                              false);
    if (summary.open != NOXL_RESULT_SUCCESS) {
        summary.sawFailure = true;
        return summary;
    }
    Walk walk{summary};
    try {
        NOXL_HEADER_INFO header{};
        walk.Note(NOXL_GetHeaderInfo(file, &header));
        int units = 0;
        walk.Note(NOXL_GetNumOfFileUnits(file, &units));
        walk.BlockWalk(file, NOXL_PRIMARY_CURSOR, true);
        walk.Note(NOXL_OpenMainFileUnit(file));
        walk.BlockWalk(file, NOXL_SECONDARY_CURSOR, false);
        for (int unit = 0; unit < units; ++unit) {
            walk.Unit(file, unit);
        }
        uint64_t size = 0;
        NOXL_Result result = NOXL_GetThumbnailData(file, nullptr, 0, &size);
        walk.Note(result);
        if (result == NOXL_RESULT_SUCCESS && size <= kMaxBodyRead) {
            std::vector<uint8_t> bitmap(size + 1);
            walk.Note(NOXL_GetThumbnailData(file, bitmap.data(), size, &size));
        }
    } catch (const char*) {
        // An internal assertion, which the exported entry points turn into
        // their failure result.
        summary.sawFailure = true;
    }
    NOXL_Close(file);
    return summary;
}

// Splits at most twice, so a third separator stays inside the last unit's bytes. "A@@NOXUNIT@@B"
// gives "A" and "B"; an input without a separator, even an empty one, gives one unit, so the
// result is never empty.
std::vector<std::string> SplitFuzzInput(const uint8_t* data, size_t size)
{
    // The explicit size keeps zero bytes, which would end a C string early.
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string separator = kFuzzUnitSeparator;
    std::vector<std::string> units;
    size_t start = 0;
    while (units.size() + 1 < kMaxFuzzUnits) {
        const size_t at = input.find(separator, start);
        if (at == std::string::npos) {
            break;
        }
        units.push_back(input.substr(start, at - start));
        start = at + separator.size();
    }
    units.push_back(input.substr(start));
    return units;
}

// Unit 0 becomes fuzz.nox, unit 1 fuzz_00001 and unit 2 fuzz_00002, without an extension. A folder
// can be used again for the next input, because old files are truncated and surplus ones removed.
std::filesystem::path WriteFuzzUnits(const std::filesystem::path& folder, const std::vector<std::string>& units)
{
    const std::filesystem::path main = folder / kFuzzMainUnit;
    const auto unitPath = [&](size_t k) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, "_%05u", static_cast<unsigned>(k));
        return k == 0 ? main : folder / (kFuzzStem + std::string(suffix));
    };
    for (size_t k = 0; k < units.size(); ++k) {
        std::ofstream out(unitPath(k), std::ios::binary | std::ios::trunc);
        out.write(units[k].data(), static_cast<std::streamsize>(units[k].size()));
    }
    // A further unit left from an earlier input would join this set.
    for (size_t k = units.size(); k < kMaxFuzzUnits; ++k) {
        // With an error_code, remove does not throw, so a file that is absent or cannot be removed
        // does not stop the run.
        std::error_code ignored;
        std::filesystem::remove(unitPath(k), ignored);
    }
    return main;
}

}  // namespace vordal::noxl
