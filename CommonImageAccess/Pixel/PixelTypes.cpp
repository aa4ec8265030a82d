/*
 * Maps component formats and compression types to constant strings through switches that list each
 * enumerator and assert on anything else.
 */
#include "CommonImageAccess/Pixel/PixelTypes.h"

#include "CommonUtil/Logging.h"

std::ostream& operator<<(std::ostream& os, const PixelComponentFormat::E& format)
{
    switch (format) {
    case PixelComponentFormat::PixelComponentFormat_UintOfAnySize:
        return os << "PixelComponentFormat_UintOfAnySize";
    case PixelComponentFormat::PixelComponentFormat_IntOfAnySize:
        return os << "PixelComponentFormat_IntOfAnySize";
    case PixelComponentFormat::PixelComponentFormat_FloatOfAnySize:
        return os << "PixelComponentFormat_FloatOfAnySize";
    case PixelComponentFormat::PixelComponentFormat_Unknown:
        return os << "PixelComponentFormat_Unknown";
    }
    // The all-bits-set marker that ComponentFormat() returns when the format cannot tell is no
    // enumerator and ends here.
    VORDAL_ASSERT_FAIL();
}

const wchar_t* CompressionFormatToVordaString(PixelFrameCompressionType::E type)
{
    switch (type) {
    case PixelFrameCompressionType::None:
        return L"RAW";
    case PixelFrameCompressionType::Jpeg:
    // Both TIFF kinds of JPEG give the same name, so the text alone does not tell them apart.
    case PixelFrameCompressionType::Jpeg7:
        return L"JPEG";
    case PixelFrameCompressionType::J2k:
        return L"J2K";
    case PixelFrameCompressionType::Png:
        return L"PNG";
    case PixelFrameCompressionType::Bmp:
        return L"BMP";
    }
    VORDAL_ASSERT_FAIL();
}
