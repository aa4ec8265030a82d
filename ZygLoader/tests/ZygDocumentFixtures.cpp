#include "ZygDocumentFixtures.h"

#include "ZygDimensionCases.h"
#include "ZygStackBuilder.h"

namespace vordal::zygtest {

namespace {

constexpr uint32_t kThumbnailTag = 38;
constexpr uint32_t kOldDocPropertiesTag = 2;
constexpr uint32_t kCollectionTag = 2000;
constexpr uint32_t kCollectionPropsTag = 2004;
constexpr uint32_t kDocPropSetTag = 2109;
constexpr uint32_t kValueTag = 0x10000002;
constexpr uint32_t kByteType = 2;
constexpr uint16_t kPlanes = 1;
constexpr uint16_t kBitsPerPixel = 8;

}  // namespace

Bytes StoredBitmap(uint32_t bytes, uint32_t headerSize, unsigned char fill)
{
    // Size, width, height, planes, bit count, then compression to
    // important colours (colours used among them) all 0.
    Bytes bitmap = U32(headerSize) + U32(16) + U32(8) + U16(kPlanes) + U16(kBitsPerPixel) + Bytes(24, '\0');
    bitmap.resize(bytes < bitmap.size() ? bytes : bitmap.size());
    while (bitmap.size() < bytes) {
        bitmap += static_cast<char>(fill++);
    }
    return bitmap;
}

ZygField ThumbnailOf(const Bytes& bitmap) { return Nested(kThumbnailTag, RootOf({Simple(kValueTag, kByteType, bitmap)})); }

ZygField OldDocProperties(std::vector<ZygField> children)
{
    return Nested(kOldDocPropertiesTag, RootOf(std::move(children)));
}

ZygField DocPropSet(std::vector<ZygField> children)
{
    return Nested(kCollectionPropsTag, RootOf({Nested(kDocPropSetTag, RootOf(std::move(children)))}));
}

ZygField TiffStack(uint32_t stackId, uint32_t directory, int32_t width, int32_t height)
{
    return Stack(stackId, {Frame(FrameStore::TiffDirectory, directory,
                                 {FrameProps({}), PixelFrameProps({Boundary({0, 0, width, height})})}),
                           Props({}), ZDim({ZStart(0), ZStep(1)}), PointsPerDim({1})});
}

Bytes DocumentContainer(std::vector<ZygField> stacks, std::vector<ZygField> collection, std::vector<ZygField> root)
{
    std::vector<ZygField> layers;
    for (size_t i = 0; i < stacks.size(); ++i) {
        layers.push_back(ShowLayer(static_cast<uint32_t>(i), static_cast<int32_t>(stacks[i].secondTag.value_or(0))));
    }
    if (!layers.empty()) {
        stacks.push_back(Flow(std::move(layers)));
    }
    stacks.insert(stacks.end(), collection.begin(), collection.end());
    root.insert(root.begin(), Nested(kCollectionTag, RootOf(std::move(stacks))));
    return ContainerBytes(RootOf(std::move(root)));
}

}  // namespace vordal::zygtest
