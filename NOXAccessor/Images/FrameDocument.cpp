/*
 * Finds the metainfo block of an image's frame and parses the XML of its frame properties.
 * LoadFrameDocument drives the chain: CurrentFrameBlock gets the block, GetResourceMetaInfoBlock
 * picks its number from the map of FrameLocations, then the body is read, cut and parsed. Results
 * are kept at three places, the location map on the area, the block and the document on the image,
 * so a repeated call stops at the first one present. A failed step stores nothing at its own
 * place, and the next call tries it again.
 */
#include "NOXAccessor/Images/FrameDocument.h"

#include <utility>

#include "NOXAccessor/FrameIndex/KeySectionParser.h"
#include "NOXAccessor/Handles/ReaderHandles.h"
#include "NOXAccessor/Handles/SectionBody.h"
#include "UtilityProjects/XmlUtil/XmlFailures.h"

namespace {

// The frame-properties body starts with a 4-byte word before its XML.
constexpr size_t kFrameTextPrefix = 4;
// The block a frame key missing from its unit's location section is looked
// for in.
constexpr int32_t kUnlistedFrameBlock = 0;

}  // namespace

AC_Result FrameLocations(tagIMAGE_HANDLE& image, const std::map<std::wstring, int32_t>*& locations)
{
    tagAREA_HANDLE* area = image.parea_handle;
    const int32_t unit = image.nfile_unit;
    if (const auto cached = area->map_unit_frame_location.find(unit);
        cached != area->map_unit_frame_location.end()) {
        // Points into the area's map, so it holds only while that entry exists; adding other units
        // does not move it, as std::map nodes stay in place.
        locations = &cached->second;
        return AC_RESULT_SUCCESS;
    }
    BlockPtr block;
    if (const AC_Result got = GetUnitMetaInfoBlock(area->pfile_info, unit, block); got != AC_RESULT_SUCCESS) {
        return got;
    }
    std::vector<uint8_t> body;
    if (const AC_Result read = ReadSectionBody(block.get(), NOXL_SECTION_FRAME_LOCATION, body);
        read != AC_RESULT_SUCCESS) {
        return read;
    }
    std::vector<std::pair<std::wstring, int32_t>> entries;
    if (!vordal::nox::ParseNameValueSection(body.data(), body.size(), entries)) {
        return AC_RESULT_FILE_CORRUPT;
    }
    std::map<std::wstring, int32_t> map;
    for (auto& [key, blockNumber] : entries) {
        map[std::move(key)] = blockNumber;  // a repeated key keeps its last block
    }
    image.nprevious_unit = unit;
    // Cached only after the whole section was parsed, so a damaged section never leaves a partial
    // map. Images of the same area and unit then share it.
    locations = &(area->map_unit_frame_location[unit] = std::move(map));
    return AC_RESULT_SUCCESS;
}

AC_Result FrameTextOfBody(const std::vector<uint8_t>& body, std::string& text)
{
    // A body of exactly 4 bytes passes and gives an empty text; whether that is acceptable is left
    // to the XML parse.
    if (body.size() < kFrameTextPrefix) {
        return AC_RESULT_FILE_CORRUPT;
    }
    text.assign(reinterpret_cast<const char*>(body.data()) + kFrameTextPrefix, body.size() - kFrameTextPrefix);
    return AC_RESULT_SUCCESS;
}

AC_Result ParseFrameDocument(tagIMAGE_HANDLE& image, const std::string& text)
{
    // The assignment happens inside the guarded call, so when parsing throws, pdom_parser keeps
    // its former value.
    const bool parsed =
        vordal::xml::RunUnlessXmlFails([&] { image.pdom_parser = CNOXXmlGenerator::GenerateXmlParser(text); });
    return parsed ? AC_RESULT_SUCCESS : AC_RESULT_FILE_CORRUPT;
}

AC_Result GetResourceMetaInfoBlock(tagIMAGE_HANDLE* image, tagNOXL_BLOCK*& block)
{
    const std::map<std::wstring, int32_t>* locations = nullptr;
    if (const AC_Result found = FrameLocations(*image, locations); found != AC_RESULT_SUCCESS) {
        return found;
    }
    const auto location = locations->find(image->strframe_key);
    // A key that is not listed is no error: it leads to block 0, whereas a key listed with 7 leads
    // to block 7.
    const int32_t number = location != locations->end() ? location->second : kUnlistedFrameBlock;
    // Must be refused before the cast to uint64_t below, which would turn -1 into a huge block
    // number.
    if (number < 0) {
        return AC_RESULT_FILE_CORRUPT;
    }
    return NOXL_ResultToAC_Result(
        NOXL_GetBlock(image->parea_handle->pfile_info, image->nfile_unit, static_cast<uint64_t>(number), &block));
}

AC_Result CurrentFrameBlock(tagIMAGE_HANDLE* image)
{
    // The image keeps its block once found, so a later change of its unit or frame key has no
    // effect here until pcurrent_block is cleared.
    if (image->pcurrent_block != nullptr) {
        return AC_RESULT_SUCCESS;
    }
    tagNOXL_BLOCK* block = nullptr;
    const AC_Result got = GetResourceMetaInfoBlock(image, block);
    if (got != AC_RESULT_SUCCESS) {
        // The out pointer is tested even on failure, so a block handed out along with an error is
        // released and not lost.
        if (block != nullptr) {
            NOXL_ReleaseBlock(block);
        }
        return got;
    }
    // From here the image holds the block; nothing in this chain releases it, even if reading or
    // parsing the document fails afterwards.
    image->pcurrent_block = block;
    return AC_RESULT_SUCCESS;
}

AC_Result LoadFrameDocument(tagIMAGE_HANDLE* image)
{
    // An existing document is returned as it is, without reading the block again, so changes made
    // to it in memory are kept.
    if (image->pdom_parser) {
        return AC_RESULT_SUCCESS;
    }
    if (const AC_Result got = CurrentFrameBlock(image); got != AC_RESULT_SUCCESS) {
        return got;
    }
    std::vector<uint8_t> body;
    if (const AC_Result read = ReadSectionBody(image->pcurrent_block, NOXL_SECTION_FRAME_PROPERTIES, body);
        read != AC_RESULT_SUCCESS) {
        return read;
    }
    std::string text;
    if (const AC_Result cut = FrameTextOfBody(body, text); cut != AC_RESULT_SUCCESS) {
        return cut;
    }
    return ParseFrameDocument(*image, text);
}
