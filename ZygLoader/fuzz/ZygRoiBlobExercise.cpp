/*
 * Writes one measurement blob into a container file, opens that as a document and asks its first
 * stack for the regions twice. ZygRoiBlobInput packs the choice byte that ExerciseZygRoiBlob takes
 * apart, so both share the bit constants and a new layout must reach both. A refused open, or a
 * document without stacks, returns early with opened still false, while a failed request only
 * raises a counter.
 */
#include "ZygLoader/fuzz/ZygRoiBlobExercise.h"

#include <cerrno>
#include <exception>
#include <fstream>
#include <memory>
#include <vector>

#include "CommonImageAccess/VectorGraphicsImage.h"
#include "ZygLoader/ZygImgDoc.h"
#include "ZygLoader/ZygMultiDimImage.h"

namespace vordal::zyg {
namespace {

constexpr uint8_t kVersionBit = 0x01;
constexpr unsigned kPlaceShift = 1;
// Two bits hold 0 to 3, so any input byte yields a place in that range and its upper five bits do
// not matter.
constexpr uint8_t kPlaceMask = 0x03;

// The regions of one request; false when it failed (an internal error or
// a thrown cast).
bool AskRegions(CZygMultiDimImage& stack, size_t& count)
{
    try {
        // Assigned only once the call has returned, so a failed request leaves count as it was.
        count = stack.VectorGraphicsImages().size();
        return true;
    } catch (const char*) {
    } catch (const std::exception&) {
    }
    return false;
}

}  // namespace

std::string ZygRoiBlobInput(bool tagTrees, vordal::zygtest::RoiPlace place, const std::string& payload)
{
    // Tag trees at the place of value 2 give 1 | (2 << 1) = 5, and 5 >> 1 reads back as 2.
    const auto choice =
        static_cast<uint8_t>((tagTrees ? kVersionBit : 0) | (static_cast<uint8_t>(place) << kPlaceShift));
    return std::string(1, static_cast<char>(choice)) + payload;
}

ZygRoiBlobSummary ExerciseZygRoiBlob(const std::filesystem::path& folder, const uint8_t* data, size_t size)
{
    ZygRoiBlobSummary summary;
    if (size == 0) {
        return summary;
    }
    using namespace vordal::zygtest;
    const bool tagTrees = (data[0] & kVersionBit) != 0;
    const auto place = static_cast<RoiPlace>((data[0] >> kPlaceShift) & kPlaceMask);
    const std::string payload(reinterpret_cast<const char*>(data) + 1, size - 1);
    const Bytes container =
        ContainerWithBlobAt(place, RoiBlob(payload, tagTrees ? kRoiTagTreeVersion : kRoiXmlVersion));
    const std::filesystem::path file = folder / "roi.zyg";
    {
        // The inner block closes the stream, so the bytes are in the file before the document
        // opens it.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(container.data(), static_cast<std::streamsize>(container.size()));
    }

    std::unique_ptr<CImgDoc> doc;
    try {
        doc.reset(NewImgDoc(file.wstring().c_str(), true));
    } catch (const char*) {
        return summary;
    }
    if (errno != 0) {
        return summary;
    }
    auto& zygDoc = static_cast<CZygImgDoc&>(*doc);
    CZygMetaDataForImgColl* collection = zygDoc.MetaData().ImgColl();
    if (collection == nullptr || collection->MultiDimImgs()->empty()) {
        return summary;
    }
    summary.opened = true;
    // The stack goes before the document it reads from.
    auto stack = std::make_unique<CZygMultiDimImage>(*collection->MultiDimImgs()->front(), zygDoc);
    summary.failedRequests += AskRegions(*stack, summary.firstRegions) ? 0 : 1;
    summary.failedRequests += AskRegions(*stack, summary.secondRegions) ? 0 : 1;
    stack.reset();
    return summary;
}

}  // namespace vordal::zyg
