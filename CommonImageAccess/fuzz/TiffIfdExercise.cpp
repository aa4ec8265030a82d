/*
 * Walks a file's chain of TIFF directories and counts directories and entries, calling ToString on
 * each to run the describing code as well. A thrown text ends the walk and marks the file as
 * refused.
 */
#include "CommonImageAccess/fuzz/TiffIfdExercise.h"

#include <cerrno>
#include <memory>

#include "CommonImageAccess/TiffIfd.h"
#include "CommonUtil/PluginOnly/BinaryFileReader.h"

namespace vordal::cia {
namespace {

constexpr uint64_t kFirstOffsetPosition = 4;

}  // namespace

TiffIfdExerciseSummary ExerciseTiffIfdChain(const std::filesystem::path& file)
{
    // Declared outside the try block, so the counts reached before a refusal are still returned.
    TiffIfdExerciseSummary summary;
    try {
        CommonUtil::CBinaryFileReader reader(file.wstring(), false);
        // Checked before the first Seek: a non-zero errno after construction counts as a refusal.
        if (errno != 0) {
            summary.refused = true;
            return summary;
        }
        reader.Seek(kFirstOffsetPosition, CommonUtil::BfrSeekDirection::BEGIN);
        const uint32_t first = reader.ReadUInt32();
        const auto head = std::make_unique<CTiffIfd>(first, reader);
        for (CTiffIfd* ifd = head.get(); ifd != nullptr; ifd = ifd->NextIfd(reader)) {
            ++summary.directories;
            summary.entries += ifd->IfdEntries.size();
            ifd->ToString();
            for (const CIfdEntry* entry : ifd->IfdEntries) {
                entry->ToString();
            }
        }
    } catch (const char*) {
        summary.refused = true;
    }
    return summary;
}

}  // namespace vordal::cia
