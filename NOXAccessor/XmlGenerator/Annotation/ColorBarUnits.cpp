// Colour bars are stored as a corner code and a size in ten-thousandths of
// the image, so that a bar keeps its corner and proportion at any display
// size; hosts see them in image pixels.
#include "CommonUtil/LocaleFreeNumbers.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"

namespace {

constexpr double kColorBarUnit = 10000.0;
constexpr double kRoundHalfUp = 0.5;

// The far-edge position of a bar: the image size less the bar size
// (exact in a double, then clamped).
int32_t FarEdge(int32_t imageSize, int32_t barSize) { return TruncateToInt32(static_cast<double>(imageSize) - barSize); }

}  // namespace

void CNOXXmlGenerator::ConvertAnnotationColorBarCoordinatesToScreen(int32_t imageWidth, int32_t imageHeight,
                                                                    int32_t& x, int32_t& y, int32_t& width,
                                                                    int32_t& height)
{
    width = TruncateToInt32(width * (imageWidth / kColorBarUnit) + kRoundHalfUp);
    height = TruncateToInt32(height * (imageHeight / kColorBarUnit) + kRoundHalfUp);
    // Corner codes (0, 0), (0, 1) and (1, 0) name a near edge; any other
    // pair puts the bar at both far edges.
    const bool nearLeft = x == 0 && (y == 0 || y == 1);
    const bool nearTop = y == 0 && (x == 0 || x == 1);
    x = nearLeft ? 0 : FarEdge(imageWidth, width);
    y = nearTop ? 0 : FarEdge(imageHeight, height);
}

void CNOXXmlGenerator::ConvertAnnotationColorBarCoordinatesToBar(int32_t imageWidth, int32_t imageHeight,
                                                                 int32_t& x, int32_t& y, int32_t& width,
                                                                 int32_t& height)
{
    // Without a reference size there are no units to convert into.
    if (imageWidth <= 0 || imageHeight <= 0) return;
    // Only zero counts as the near edge; a negative coordinate is far.
    const int32_t codeX = (x == 0 && y >= 0) ? 0 : 1;
    const int32_t codeY = (y == 0 && x >= 0) ? 0 : 1;
    x = codeX;
    y = codeY;
    width = TruncateToInt32(width / static_cast<double>(imageWidth) * kColorBarUnit + kRoundHalfUp);
    height = TruncateToInt32(height / static_cast<double>(imageHeight) * kColorBarUnit + kRoundHalfUp);
}
