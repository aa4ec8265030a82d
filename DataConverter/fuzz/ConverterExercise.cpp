/*
 * Turns one byte string into one conversion: the first byte picks a table row, and the bytes after
 * the second become the document to convert. The same call is made twice on one handle, first
 * without an output buffer to learn the size, then with a heap buffer of that size less the second
 * byte. Arbitrary input may be refused, so conversion results are left open; what must hold is
 * that the handle can be got and released and that a delivered size fits the buffer.
 */
#include "DataConverter/fuzz/ConverterExercise.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "DataConverter/DataConverter.h"
#include "UtilityProjects/XmlUtil/FrameProperty.h"
#include "UtilityProjects/XmlUtil/Total_Num_Of_Frames.h"

namespace vordal::fuzz {

namespace {

constexpr int kNone = -1;
constexpr CMN_VERSION_INFO kHeader1_0{{1, 0}, {kNone, kNone}};
constexpr CMN_VERSION_INFO kHeader1_3{{1, 3}, {kNone, kNone}};
constexpr CMN_VERSION_INFO kHeader2_1{{2, 1}, {2, 1}};
constexpr CMN_VERSION_INFO kSection1_1{{1, 1}, {0, 0}};
constexpr CMN_VERSION_INFO kSection1_2{{1, 2}, {0, 0}};
constexpr CMN_VERSION_INFO kSection1_4{{1, 4}, {0, 0}};
constexpr CMN_VERSION_INFO kSection2_1{{2, 1}, {0, 0}};
constexpr CMN_VERSION_INFO kBeyond{{9, 9}, {0, 0}};

struct Case {
    const wchar_t* converter;
    const wchar_t* dataName;
    CMN_VERSION_INFO from;
    CMN_VERSION_INFO to;
};

// Rows are picked by position, so inserting or reordering them changes which conversion a stored
// input exercises.
constexpr Case kCases[] = {
    {L"NOX", L"NOX_HEADER", kHeader1_0, kHeader2_1},
    {L"NOX", L"NOX_HEADER", kHeader1_3, kHeader2_1},
    {L"XML", L"FRAME_PROPERTIES", kSection1_1, kSection2_1},
    {L"XML", L"FRAME_PROPERTIES", kSection1_2, kSection2_1},
    {L"XML", L"IMAGE_ANNOTATION", kSection1_1, kSection2_1},
    {L"XML", L"IMAGE_DEFINITION", kSection1_1, kSection2_1},
    {L"XML", L"IMAGE_OVERLAY_ITEM", kSection1_1, kSection2_1},
    {L"XML", L"LUT", kSection1_1, kSection2_1},
    {L"XML", L"CHANNEL", kSection1_1, kSection2_1},
    {L"XML", L"EVENT_LIST", kSection1_1, kSection2_1},
    {L"XML", L"FILE_INFORMATION", kSection1_1, kBeyond},
    {L"XML", L"IMAGE_PROPERTIES", kSection1_4, kSection2_1},
    {L"REFERENCE_IMAGE_INFORMATION", L"REFERENCE_IMAGE_INFORMATION", kSection1_1, kSection2_1},
    {L"REFERENCE_IMAGE_INFORMATION", L"REFERENCE_IMAGE_INFORMATION", kSection1_2, kSection2_1},
};
// A row added without raising the published count would never be picked; this stops the build
// instead.
static_assert(std::size(kCases) == kConverterCaseCount);

// The frame-properties text the image-properties stylesheet may read.
constexpr char kFrameProperties[] = "<frameProperties><frame index=\"0\"/></frameProperties>";
constexpr int32_t kTotalFrames = 3;

// Aborts rather than asserts, so the check also works in builds that define NDEBUG.
void Check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

// A partial conversion also fills the size and the buffer, so it has to respect the capacity too.
bool Delivers(CVT_Result result) { return result == CVT_RESULT_SUCCESS || result == CVT_RESULT_PARTIALLY_CONVERTED; }

}  // namespace

void ExerciseConverters(const std::filesystem::path& folder, const uint8_t* data, size_t size)
{
    if (size < 2) {
        return;
    }
    // A first byte of 16 gives 16 % 14 = 2, the frame properties from 1.1.
    const Case& c = kCases[data[0] % kConverterCaseCount];
    const uint8_t shortBy = data[1];
    // Exactly the bytes of the input, so that a read past them is caught.
    const std::vector<unsigned char> input(data + 2, data + size);

    const std::filesystem::path frameFile = folder / "frame-properties.xml";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // conversion starts.
    std::ofstream(frameFile, std::ios::binary | std::ios::trunc) << kFrameProperties;
    tagFramePropertyInfo frameProperties{frameFile.string()};
    tagTotalNumOfFrames totalFrames{kTotalFrames};
    CVT_EXTRA_INPUT extra[] = {{L"FRAME_PROPERTIES", &frameProperties}, {L"IMAGE_PROPERTIES", &totalFrames}};

    CVT_CONVERTER_INFO* handle = nullptr;
    Check(CVT_GetConverter(c.converter, &handle) == CVT_RESULT_SUCCESS);
    uint64_t needed = 0;
    CMN_VERSION_INFO reached{};
    std::string text;
    const CVT_Result sized = CVT_Convert(handle, c.dataName, input.data(), input.size(), &c.from, &c.to, extra,
                                         static_cast<int>(std::size(extra)), nullptr, 0, &needed, &reached, &text);
    // Sizes above 64 MiB are not followed up, which bounds the memory one input can claim.
    if (Delivers(sized) && needed <= (64u << 20)) {
        // Either the size asked for or a buffer too short by the second byte.
        const uint64_t capacity = needed >= shortBy ? needed - shortBy : 0;
        // Not a vector: an empty one may hand out a null pointer, which asks for the size only.
        const std::unique_ptr<unsigned char[]> output(new unsigned char[capacity]);
        uint64_t delivered = 0;
        const CVT_Result result =
            CVT_Convert(handle, c.dataName, input.data(), input.size(), &c.from, &c.to, extra,
                        static_cast<int>(std::size(extra)), output.get(), capacity, &delivered, &reached, &text);
        Check(!Delivers(result) || delivered <= capacity);
    }
    Check(CVT_ReleaseConverter(handle) == CVT_RESULT_SUCCESS);
}

}  // namespace vordal::fuzz
