#include "NOXAccessor/fuzz/LutBodyExercise.h"

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "NOXAccessor/Areas/LutTables.h"
#include "NOXAccessor/ImageSetMetaInfo.h"
#include "NOXAccessor/Properties/LutChannelEntries.h"
#include "NOXAccessor/Properties/LutExtraction.h"

namespace {

// The tables of the extracted LUT XML, decoded as _AC_GetLut does.
void DecodeTables(const unsigned char* xml, int xmlSize)
{
    std::string text;
    if (!ReadLutText(xml, xmlSize, text)) {
        return;
    }
    const int count = LutEntryCount(text);
    std::vector<int> red(static_cast<size_t>(count));
    std::vector<int> green(red.size());
    std::vector<int> blue(red.size());
    DecodeLutTables(text, count, red.data(), green.data(), blue.data());
}

// Appends an entry to the body as an area's editable LUT section: the new
// body keeps the old bytes after the count and ends with the entry.
void AppendEntry(const uint8_t* data, size_t size)
{
    if (size > static_cast<size_t>(INT32_MAX)) {
        return;
    }
    auto* copy = new unsigned char[size > 0 ? size : 1];
    if (size > 0) {
        std::memcpy(copy, data, size);
    }
    CImageSetMetaInfo sections;
    sections.SetSectionInfo(NOXL_SECTION_LUT, {}, {}, copy, static_cast<int>(size));
    tagAREA_HANDLE area;
    area.pimage_set_meta_info = &sections;
    const AC_Result added = AddLutChannel(&area, L"CH\u00e9", nullptr, nullptr, nullptr, 0);
    area.pimage_set_meta_info = nullptr;
    const int newSize = sections.GetSectionSize(NOXL_SECTION_LUT);
    const unsigned char* body = sections.GetSectionBody(NOXL_SECTION_LUT);
    if (added == AC_RESULT_SUCCESS &&
        (newSize <= static_cast<int>(size) || std::memcmp(body + 4, data + 4, size - 4) != 0)) {
        __builtin_trap();
    }
    if (added != AC_RESULT_SUCCESS && (size >= 4 || newSize != static_cast<int>(size))) {
        __builtin_trap();
    }
}

}  // namespace

void ExerciseLutBody(const uint8_t* data, size_t size)
{
    // An exact-size copy, so any read past the body is caught.
    std::unique_ptr<unsigned char[]> body(new unsigned char[size > 0 ? size : 1]);
    if (size > 0) {
        std::memcpy(body.get(), data, size);
    }
    for (const wchar_t* id : {L"CH1", L"CH2_ref", L"", L"_ref"}) {
        int xmlSize = -1;
        std::unique_ptr<unsigned char[]> xml(AC_GetLutXMLforChannelId(body.get(), size, id, xmlSize));
        if (xml && (xmlSize < 4 || xml[xmlSize] != 0)) {
            __builtin_trap();
        }
        if (xml) {
            DecodeTables(xml.get(), xmlSize);
        }
    }
    AppendEntry(data, size);
}
