#pragma once
// Enumerations of a channel's pixel layout and storage, and one entry of a
// colour lookup table.
#include <cstdint>
#include <ostream>

struct ColorSpaceType {
    enum E : uint32_t {
        Palette = 3,
        StandardRgb = 2,
        YCbCr = 6,
        Hsv = 11,
        AdobeRgb = 12,
        GrayScale = 1,
        Bgr = 13,
    };
};

struct PixelComponentFormat {
    enum E : uint32_t {
        PixelComponentFormat_UintOfAnySize = 1,
        PixelComponentFormat_IntOfAnySize = 2,
        PixelComponentFormat_FloatOfAnySize = 3,
        PixelComponentFormat_Unknown = 9999,
    };
};

// Jpeg is JPEG as TIFF compression 6 stores it, Jpeg7 as compression 7;
// None means raw pixels.
struct PixelFrameCompressionType {
    enum E : uint32_t {
        None = 0,
        Jpeg = 1,
        J2k = 2,
        Png = 3,
        Bmp = 4,
        Jpeg7 = 5,
    };
};

class CColor {
public:
    CColor() = default;
    CColor(const CColor&) = default;
    CColor& operator=(const CColor&) = default;
    virtual ~CColor() = default;

    uint32_t RedComponent;
    uint32_t GreenComponent;
    uint32_t BlueComponent;
    uint32_t AlphaComponent;
};

// The enumerator's name; a value outside the enumeration is an assertion.
std::ostream& operator<<(std::ostream& os, const PixelComponentFormat::E& format);
// The compression's name for the accessor interface; a value outside the
// enumeration is an assertion.
const wchar_t* CompressionFormatToVordaString(PixelFrameCompressionType::E type);
