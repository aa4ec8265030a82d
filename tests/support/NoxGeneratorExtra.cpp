/*
 * Streams one large Nox unit to disk through the NOXW_ writer while noting where each block
 * starts. WriteLargeImageUnit builds small blocks and one reused fragment buffer and hands them to
 * StreamingUnit, which appends them and advances a running unit size. That size serves as the
 * offset of the next block, so blocks must be recorded in the order they are written. Complete
 * comes last: it turns the recorded offsets into the index area and replaces the incomplete
 * header.
 */
#include "tests/support/NoxGeneratorExtra.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "NOXLoader/NoxFormat.h"
#include "NOXWriter/NOXWriter.h"
#include "tests/support/NoxGenerator.h"

namespace vordal::test {

namespace {

// The reader's default expectation for frame properties: 2.1.1.1.
constexpr CMN_VERSION_INFO kExpectedFirst = {{2, 1}, {1, 1}};
constexpr CMN_VERSION_INFO kExpectedSecond = {{1, 1}, {0, 0}};

// Owns the writer handle and the layout. layout_.unitSize is the end of what has been laid out so
// far, so it has to grow by exactly the size of each block.
class StreamingUnit {
public:
    explicit StreamingUnit(const std::filesystem::path& path)
    {
        Check(NOXW_Open(path.wstring().c_str(), NOXW_OPEN_CREATE, &nox::kNewFileVersion.base, &handle_), "NOXW_Open");
        WriteHeader();
        // The first block follows the header directly, so the running size starts at the header
        // size.
        layout_.unitSize = nox::kHeaderSize;
    }
    ~StreamingUnit() { NOXW_Close(handle_); }
    // A copy would close the same handle a second time in its destructor.
    StreamingUnit(const StreamingUnit&) = delete;
    StreamingUnit& operator=(const StreamingUnit&) = delete;

    void Append(int32_t type, const std::string& body)
    {
        std::string framed;
        nox::AppendLE<int32_t>(framed, static_cast<int32_t>(body.size()));
        nox::AppendLE<int32_t>(framed, type);
        framed += body;
        // Record must see the body size without the two int32 fields in front, because it adds the
        // block header size itself.
        Record(type, body.size());
        Check(NOXW_Append(handle_, 0, 0, framed.data(), framed.size(), true), "NOXW_Append");
    }

    void AppendThumbnail(const std::string& bitmap)
    {
        // Taken before Record moves unitSize past the thumbnail block; afterwards it would point
        // at the next block.
        thumbnailOffset_ = layout_.unitSize;
        // The tag is counted here although only the bitmap is passed to the writer below.
        Record(nox::kBlockThumbnail, nox::kThumbnailTagSize + bitmap.size());
        Check(NOXW_SetThumbnailData(handle_, thumbnailOffset_, bitmap.data(), bitmap.size()), "NOXW_SetThumbnailData");
    }

    NoxLargeUnitLayout Complete()
    {
        std::string index;
        nox::AppendLE<int32_t>(index, nox::kIndexMarker);
        for (const uint64_t offset : layout_.blockOffsets) {
            nox::AppendLE<uint64_t>(index, offset);
        }
        const uint64_t indexOffset = layout_.unitSize;
        Check(NOXW_Write(handle_, 0, indexOffset, index.data(), index.size()), "NOXW_Write");
        // The header stores the unit size including the index area, so the size is raised before
        // WriteHeader reads it.
        layout_.unitSize = indexOffset + index.size();
        WriteHeader(indexOffset);
        return layout_;
    }

private:
    static void Check(int result, const char* call)
    {
        if (result != NOXW_RESULT_SUCCESS) {
            throw std::runtime_error(std::string("large Nox unit: ") + call + " returned " + std::to_string(result));
        }
    }

    void Record(int32_t type, uint64_t bodySize)
    {
        layout_.blockOffsets.push_back(layout_.unitSize);
        layout_.blockTypes.push_back(type);
        layout_.blockBodySizes.push_back(bodySize);
        layout_.unitSize += nox::kBlockHeaderSize + bodySize;
    }

    // Called without an offset it writes kIncomplete into the size, index and thumbnail fields;
    // with one it takes them from the layout.
    void WriteHeader(uint64_t indexOffset = nox::kIncomplete)
    {
        NOXW_HEADER_INFO info{};
        info.fileVersion = nox::kNewFileVersion;
        info.productVersion = nox::kNewFileVersion;
        const bool complete = indexOffset != nox::kIncomplete;
        info.unitSize = complete ? layout_.unitSize : nox::kIncomplete;
        info.indexOffset = indexOffset;
        info.indexCount = complete ? layout_.blockOffsets.size() : nox::kIncomplete;
        info.thumbnailOffset = complete ? thumbnailOffset_ : nox::kIncomplete;
        const auto tag = nox::CreatorTag(nox::kCreatorTag);
        std::copy(tag.begin(), tag.end(), info.creatorTag);
        Check(NOXW_SetHeaderInfo(handle_, 0, &info), "NOXW_SetHeaderInfo");
    }

    tagNOXFileHandle* handle_ = nullptr;
    NoxLargeUnitLayout layout_;
    uint64_t thumbnailOffset_ = nox::kIncomplete;
};

}  // namespace

NoxLargeUnitLayout WriteLargeImageUnit(const std::filesystem::path& path, uint64_t imageBytes,
                                       uint32_t fragmentSize, int fragmentsPerFrame)
{
    // Both values are divisors further down.
    if (fragmentSize == 0 || fragmentsPerFrame <= 0) {
        throw std::runtime_error("large Nox unit: empty fragments");
    }
    const std::vector<NoxSection> sections = {XmlSection(1, "fileInformation"), XmlSection(2, "imageProperties")};
    StreamingUnit unit(path);
    const NoxBlock first = MetainfoBlock(sections);
    unit.Append(first.type, first.body);
    std::string fragment(fragmentSize, '\0');
    // Rounds up to whole fragments: 10 bytes in fragments of 4 give (10 + 3) / 4 = 3 fragments, so
    // 12 bytes are stored.
    const uint64_t fragments = (imageBytes + fragmentSize - 1) / fragmentSize;
    for (uint64_t i = 0; i < fragments; ++i) {
        // With 2 fragments per frame, i = 5 is fragment 1 of frame 2.
        const uint64_t frame = i / static_cast<uint64_t>(fragmentsPerFrame);
        const int number = static_cast<int>(i % static_cast<uint64_t>(fragmentsPerFrame));
        const std::string key = "T" + std::to_string(frame);
        if (number == 0) {
            if (frame > 0) {
                unit.Append(nox::kBlockCommitLine, {});
            }
            const NoxBlock properties =
                FramePropertiesBlock("<frameProperties>" + key + "</frameProperties>", nox::SectionHeaderForm::kFull,
                                     kExpectedFirst, kExpectedSecond);
            unit.Append(properties.type, properties.body);
        }
        const std::string name = NoxFragmentKey(key, "ch1", number);
        // The running total restarts with each frame: fragment 3 of 1000 bytes gets 3000. It is an
        // int32 product, so a frame's offsets must stay within that range.
        const NoxBlock header = ImageHeaderBlock(number * static_cast<int32_t>(fragmentSize),
                                                 static_cast<int32_t>(fragmentSize), name);
        unit.Append(header.type, header.body);
        // The fill value is the low byte of i, so the contents repeat after 256 fragments.
        std::fill(fragment.begin(), fragment.end(), static_cast<char>(i));
        unit.Append(nox::kBlockImageData, fragment);
    }
    unit.Append(nox::kBlockCommitLine, {});
    unit.AppendThumbnail(DefaultThumbnailBitmap());
    const NoxBlock last = MetainfoBlock(sections);
    unit.Append(last.type, last.body);
    return unit.Complete();
}

}  // namespace vordal::test
