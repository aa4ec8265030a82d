#include "NOXAccessor/fuzz/LutBodyExercise.h"

#include <cstring>
#include <initializer_list>
#include <memory>

#include "NOXAccessor/Properties/LutExtraction.h"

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
    }
}
