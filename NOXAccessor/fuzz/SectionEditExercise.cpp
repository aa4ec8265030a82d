/*
 * Stores the same input bytes as two sections of a local area and runs a fixed list of edits over
 * them. The edits share that store, so a later edit works on whatever an earlier one left. After
 * an edit that succeeds, the section it is listed with is checked, and a mismatch aborts the
 * process.
 */
#include "NOXAccessor/fuzz/SectionEditExercise.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "NOXAccessor/Edits/StoredEdits.h"
#include "NOXAccessor/ImageSetMetaInfo.h"
#include "tests/support/AcValues.h"

namespace {

constexpr size_t kLengthWordSize = 4;

// The body of an edited section holds its length word and that many bytes.
void CheckStoredBody(const CImageSetMetaInfo& sections, int type)
{
    const unsigned char* body = sections.GetSectionBody(type);
    const int size = sections.GetSectionSize(type);
    // The cast keeps the comparison signed, so a negative size would also fail here.
    if (body == nullptr || size < static_cast<int>(kLengthWordSize)) {
        abort();
    }
    uint32_t length = 0;
    for (size_t i = 0; i < kLengthWordSize; ++i) {
        length |= static_cast<uint32_t>(body[i]) << (8 * i);
    }
    // The word is little-endian and does not count itself: a 10-byte body must begin 06 00 00 00,
    // since 10 - 4 = 6.
    if (length != static_cast<uint32_t>(size) - kLengthWordSize) {
        abort();
    }
}

}  // namespace

void ExerciseSectionEdits(const std::filesystem::path& /*folder*/, const uint8_t* data, size_t size)
{
    // Section sizes are passed as int, so larger inputs are dropped before the cast.
    if (size > static_cast<size_t>(std::numeric_limits<int>::max())) {
        return;
    }
    CImageSetMetaInfo sections;
    for (const int type : {NOXL_SECTION_FILE_INFORMATION, NOXL_SECTION_IMAGE_PROPERTIES}) {
        // Each section gets its own block, which this function does not free.
        auto* copy = new unsigned char[size == 0 ? 1 : size];
        if (size != 0) std::memcpy(copy, data, size);
        sections.SetSectionInfo(type, {}, {}, copy, static_cast<int>(size));
    }
    tagAREA_HANDLE area;
    area.pimage_set_meta_info = &sections;

    const AC_VALUE target = vordal::test::Integer(7);
    const AC_VALUE locked = vordal::test::Text(L"true");
    const AC_VALUE photon = vordal::test::Text(L"PHOTON");
    const AC_VALUE texts[] = {vordal::test::Text(L"b"), vordal::test::Text(L"a")};
    constexpr int kImage = NOXL_SECTION_IMAGE_PROPERTIES;
    constexpr int kFile = NOXL_SECTION_FILE_INFORMATION;
    const std::vector<std::pair<int, std::function<AC_Result()>>> edits = {
        {kImage, [&] { return EditXmlCameraAeInfoByDom(&area, "CH1", &target, 1, L"targetValue"); }},
        {kImage, [&] { return EditXmlCameraAeInfoByDom(&area, "CH1", &locked, 1, L"locked"); }},
        {kImage, [&] { return EditXmlBIOChanImgTypByDom(&area, "CH1", &photon, 1, L"imageType"); }},
        {kImage, [&] { return EditXmlWorkTagListByDom(&area, texts, 2); }},
        {kImage, [&] { return EditXmlChannelInfoByDom(&area, "CH1", ""); }},
        {kFile, [&] { return EditXmlIdInfoListByDom(&area, texts, 2); }},
        {kFile, [&] { return EditXmlIdInfoByDom(&area, texts, 1, L"familyId"); }},
    };
    for (const auto& [type, edit] : edits) {
        AC_Result result = AC_RESULT_FAILURE;
        try {
            result = edit();
        } catch (const char*) {
            continue;  // an internal assertion of the generator: refused, reported by the entry points
        }
        // A refused edit is not checked, because the section may still hold the raw input, whose
        // first bytes need not be a matching length.
        if (result == AC_RESULT_SUCCESS) {
            CheckStoredBody(sections, type);
        }
    }
    // The area only borrows the local sections object, so the link is cut before either goes out
    // of scope.
    area.pimage_set_meta_info = nullptr;
}
