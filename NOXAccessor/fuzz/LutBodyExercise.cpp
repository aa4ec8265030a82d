#include "NOXAccessor/fuzz/LutBodyExercise.h"

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "NOXAccessor/Areas/LutTables.h"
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
}
