// _AC_GetLut: the red, green and blue tables of a channel, read once per
// area from its LUT section (a read-write area's edited one when it has it)
// and kept in the area's cache.
#include <cstdint>
#include <memory>
#include <string>

#include "NOXAccessor/Areas/LutTables.h"
#include "NOXAccessor/Handles/AccessorLog.h"
#include "NOXAccessor/Handles/Registries.h"
#include "NOXAccessor/ImageSetMetaInfo.h"
#include "NOXAccessor/Images/ImageKeys.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXAccessor/Properties/LutExtraction.h"
#include "NOXAccessor/Properties/OwningFile.h"
#include "NOXAccessor/Properties/SectionBody.h"

namespace {

// The channel's LUT text read from the area's reader.
AC_Result ReadChannelLut(const tagAREA_HANDLE& area, const std::wstring& channelId, std::string& text)
{
    const NOXL_SectionType section = IsReferenceChannel(channelId) ? NOXL_SECTION_REFERENCE_LUT
                                                                   : NOXL_SECTION_LUT;
    // Tables edited by _AC_SetLUT on a read-write area until it is saved.
    size_t editedSize = 0;
    const unsigned char* body = EditedSectionBody(&area, section, editedSize);
    uint64_t size = editedSize;
    std::unique_ptr<unsigned char[]> copied;
    if (body == nullptr) {
        copied.reset(AC_GetSectionBody(area.pfile_info, section, &size));
        body = copied.get();
    }
    if (body == nullptr) {
        return AC_RESULT_NO_SECTION;
    }
    int xmlSize = 0;
    const std::unique_ptr<unsigned char[]> xml(AC_GetLutXMLforChannelId(body, size, channelId.c_str(), xmlSize));
    if (!xml) {
        NOXA_LOG_ERROR(L"NO LUT PRESENT");
        return AC_RESULT_NO_LUT;
    }
    // The XML comes from the file: one that does not parse is a damaged file.
    return ReadLutText(xml.get(), xmlSize, text) ? AC_RESULT_SUCCESS : AC_RESULT_FILE_CORRUPT;
}

}  // namespace

AC_Result _AC_GetLut(AC_HAREA hArea, const wchar_t* channelId, int* pRed, int* pGreen, int* pBlue, int capacity,
                     int* pnNumOfEntries)
{
    tagAREA_HANDLE* area = NOX_AC_GetAreaInfoFromHandle(hArea);
    if (area == nullptr || channelId == nullptr || pnNumOfEntries == nullptr) {
        NOXA_LOG_ERROR(L"INVALID INPUT PARAMETER");
        return AC_RESULT_INVALID_PARAM;
    }
    const std::wstring id = channelId;
    auto cached = area->map_lut_cache.find(id);
    if (cached == area->map_lut_cache.end()) {
        std::string text;
        const AC_Result read = ReadChannelLut(*area, id, text);
        if (read != AC_RESULT_SUCCESS) {
            return read;
        }
        cached = area->map_lut_cache.emplace(id, std::move(text)).first;
    }
    const std::string& text = cached->second;
    *pnNumOfEntries = LutEntryCount(text);
    if (pRed == nullptr || pGreen == nullptr || pBlue == nullptr) {
        return AC_RESULT_SUCCESS;
    }
    if (capacity < *pnNumOfEntries) {
        NOXA_LOG_ERROR(L"BUFFER SIZE IS INSUFFICIENT");
        return AC_RESULT_INSUFFICIENT_BUFFER;
    }
    // The text comes from the file: a digit that is none is a damaged file.
    return DecodeLutTables(text, *pnNumOfEntries, pRed, pGreen, pBlue) ? AC_RESULT_SUCCESS : AC_RESULT_FILE_CORRUPT;
}
