#include "NOXAccessor/fuzz/ReferenceSectionExercise.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "NOXAccessor/Edits/ReferenceSection.h"

namespace {

// Devices and channels looked at beyond what a body declares.
constexpr uint32_t kProbedBeyond = 2;

// The texts of every channel of the body, read one by one; false when one
// the body declares cannot be read.
bool ReadAll(const uint8_t* data, size_t size, uint32_t devices, ReferenceTexts& first, ReferenceTexts& second)
{
    for (uint32_t d = 0; d < devices; ++d) {
        uint32_t channels = 0;
        if (!GetReferenceImageInformationSectionChannelNum(d, data, size, channels)) {
            return false;
        }
        for (uint32_t c = 0; c < channels; ++c) {
            for (int which = 0; which < 2; ++which) {
                uint32_t length = 0;
                const std::unique_ptr<char[]> text(
                    GetReferenceImageInformationSection(data, size, d, c, which, length));
                if (!text || std::strlen(text.get()) > length) {
                    return false;
                }
                (which == 0 ? first : second)[d].emplace_back(text.get(), length);
            }
        }
    }
    return true;
}

}  // namespace

void ExerciseReferenceSection(const std::filesystem::path& /*folder*/, const uint8_t* data, size_t size)
{
    uint32_t devices = 0;
    if (!GetReferenceImageInformationSectionDeviceNum(data, size, devices)) {
        return;
    }
    for (uint64_t beyond = devices; beyond < uint64_t{devices} + kProbedBeyond && beyond <= UINT32_MAX; ++beyond) {
        const auto d = static_cast<uint32_t>(beyond);
        uint32_t channels = 0;
        uint32_t length = 0;
        if (GetReferenceImageInformationSectionChannelNum(d, data, size, channels) ||
            GetReferenceImageInformationSection(data, size, d, 0, 0, length) != nullptr) {
            std::abort();  // no such device
        }
    }
    std::vector<std::string> names;
    if (!GetReferenceImageInformationSectionDeviceNameList(data, size, names)) {
        return;
    }
    ReferenceTexts first;
    ReferenceTexts second;
    if (names.size() != devices || !ReadAll(data, size, devices, first, second)) {
        std::abort();  // the name list read the whole body, so every channel must read
    }
    const uint64_t written = CalcReferenceImageInformationSectionSize(names, first, second);
    const std::unique_ptr<unsigned char[]> body(CreateReferenceImageInformationSection(written, names, first, second));
    if (written > size || (body && std::memcmp(body.get(), data, written) != 0)) {
        std::abort();  // what was read is the body's beginning
    }
}
