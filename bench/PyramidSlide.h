#pragma once
// A pyramid Nox file as the pyramid benchmarks write and read it: one level
// of side x side pixels, one 8-bit channel "CH1", written in one body
// through the accessor's entry points.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "NOXAccessor/Handles/Registries.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXAccessor/Setters/PropertySetters.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "tests/support/NoxImageSetBuilder.h"

namespace vordal::bench {

inline std::wstring Wide(const std::filesystem::path& path) { return Utf8ToUtf16(path.string()); }

// Pixels that compress a little, as a slide's do; seed picks the noise.
inline std::vector<uint8_t> SlidePixels(uint64_t width, uint64_t height, uint64_t seed)
{
    std::vector<uint8_t> pixels(width * height);
    uint32_t noise = static_cast<uint32_t>(seed) * 2654435761u + 1;
    for (uint64_t i = 0; i < pixels.size(); ++i) {
        noise = noise * 1103515245u + 12345u;
        pixels[i] = static_cast<uint8_t>((i % width + i / width) / 64 + ((noise >> 28) & 3));
    }
    return pixels;
}

// A file being written in pyramid mode; its first body made the companion
// (still under its temporary name while the file is written). The file is
// finished when the handle goes.
struct PyramidWriteHandle {
    AC_HFILE file = nullptr;
    AC_HGROUP group = nullptr;
    AC_HAREA level = nullptr;
    AC_HIMAGE image = nullptr;

    PyramidWriteHandle(const std::filesystem::path& path, uint64_t side)
    {
        _AC_Open(Wide(path).c_str(), AC_OM_WRITE, &file);
        _AC_SetDataMode(file, 1);
        _AC_AddGroup(file, nullptr, &group);
        CMN_RECT size{0, 0, side, side};
        _AC_AddLevel(group, &size);
        _AC_AddArea(group, 0, nullptr, nullptr, &level);
        vordal::test::NoxImageSetSpec spec;
        spec.width = side;
        spec.height = side;
        spec.channels = {{"CH1"}};
        spec.axes = {};
        tagAREA_HANDLE* area = NOX_AC_GetAreaInfoFromHandle(level);
        vordal::test::FillImageSetModel(spec, area->xml_generator);
        std::wstring range;
        MakeFileUnitRange(area->xml_generator.GetAxisMap(), range);
        area->map_unit_frame_range[0] = range;
        AC_AXIS_INFO axes[] = {{AC_AT_TIME, 0}};
        _AC_GetImage(level, L"CH1", axes, 1, &image);
        std::vector<uint8_t> whole = SlidePixels(side, side, 0);
        _AC_SetImageBody(image, nullptr, whole.data(), whole.size());
    }
    ~PyramidWriteHandle()
    {
        _AC_ReleaseImage(image);
        _AC_ReleaseArea(level);
        _AC_ReleaseGroup(group);
        _AC_Close(file);
    }
    PyramidWriteHandle(const PyramidWriteHandle&) = delete;
    PyramidWriteHandle& operator=(const PyramidWriteHandle&) = delete;
    std::string Companion() const { return Utf16ToUtf8(static_cast<tagFILE_HANDLE*>(file)->strcompanion_in_progress); }
};

// A stored file opened for reading down to the image handle of "CH1".
struct PyramidReadHandle {
    AC_HFILE file = nullptr;
    AC_HGROUP group = nullptr;
    AC_HAREA level = nullptr;
    AC_HIMAGE image = nullptr;

    explicit PyramidReadHandle(const std::filesystem::path& path)
    {
        _AC_Open(Wide(path).c_str(), AC_OM_READ, &file);
        _AC_GetGroup(file, 0, &group);
        _AC_GetArea(group, 0, 0, &level);
        AC_AXIS_INFO axes[] = {{AC_AT_TIME, 0}};
        _AC_GetImage(level, L"CH1", axes, 1, &image);
    }
    ~PyramidReadHandle()
    {
        _AC_ReleaseImage(image);
        _AC_ReleaseArea(level);
        _AC_ReleaseGroup(group);
        _AC_Close(file);
    }
    PyramidReadHandle(const PyramidReadHandle&) = delete;
    PyramidReadHandle& operator=(const PyramidReadHandle&) = delete;
};

}  // namespace vordal::bench
