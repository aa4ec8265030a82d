/*
 * Assembles containers for document-level tests from the field builders of the stack tests.
 * Bitmaps and property sets are wrapped as nested fields, which DocumentContainer then places
 * either in the collection or beside it under the root. It adds the display flow itself, so
 * callers pass stacks without one.
 */
#include "ZygDocumentFixtures.h"

#include "ZygDimensionCases.h"
#include "ZygStackBuilder.h"
#include "ZygLoader/ZYGFormat.h"

namespace vordal::zygtest {

namespace {

constexpr uint32_t kOldDocPropertiesTag = 2;
constexpr uint32_t kCollectionTag = 2000;
constexpr uint32_t kCollectionPropsTag = 2004;
constexpr uint32_t kDocPropSetTag = 2109;
constexpr uint32_t kByteType = 2;
constexpr uint16_t kPlanes = 1;
constexpr uint16_t kBitsPerPixel = 8;

}  // namespace

Bytes StoredBitmap(uint32_t bytes, uint32_t headerSize, unsigned char fill)
{
    // Size, width, height, planes, bit count, then compression to
    // important colours (colours used among them) all 0.
    Bytes bitmap = U32(headerSize) + U32(16) + U32(8) + U16(kPlanes) + U16(kBitsPerPixel) + Bytes(24, '\0');
    // The header is 40 bytes (4 + 4 + 4 + 2 + 2 + 24). Asking for 20 cuts it there and skips the
    // loop below; asking for 50 keeps it whole and adds 10 fill bytes.
    bitmap.resize(bytes < bitmap.size() ? bytes : bitmap.size());
    while (bitmap.size() < bytes) {
        // The unsigned counter wraps from 255 to 0, so long bitmaps repeat the pattern.
        bitmap += static_cast<char>(fill++);
    }
    return bitmap;
}

ZygField ThumbnailOf(const Bytes& bitmap) { return Nested(zygschema::kThumbnailTag, RootOf({Simple(zygschema::kValueTag, kByteType, bitmap)})); }

ZygField OldDocProperties(std::vector<ZygField> children)
{
    return Nested(kOldDocPropertiesTag, RootOf(std::move(children)));
}

ZygField DocPropSet(std::vector<ZygField> children)
{
    return Nested(kCollectionPropsTag, RootOf({Nested(kDocPropSetTag, RootOf(std::move(children)))}));
}

// One Z point matches the single frame, so the counts agree.
ZygField TiffStack(uint32_t stackId, uint32_t directory, int32_t width, int32_t height)
{
    return Stack(stackId, {Frame(FrameStore::TiffDirectory, directory,
                                 {FrameProps({}), PixelFrameProps({Boundary({0, 0, width, height})})}),
                           Props({}), ZDim({ZStart(0), ZStep(1)}), PointsPerDim({1})});
}

Bytes DocumentContainer(std::vector<ZygField> stacks, std::vector<ZygField> collection, std::vector<ZygField> root)
{
    // The flow is built from the stacks before it joins their list; with no stacks there is no
    // flow at all.
    if (!stacks.empty()) {
        stacks.push_back(FlowShowing(stacks));
    }
    stacks.insert(stacks.end(), collection.begin(), collection.end());
    // The collection goes in front of the caller's root children.
    root.insert(root.begin(), Nested(kCollectionTag, RootOf(std::move(stacks))));
    return ContainerBytes(RootOf(std::move(root)));
}

}  // namespace vordal::zygtest
