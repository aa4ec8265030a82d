#include <gtest/gtest.h>

#include "ZygContainerWriter.h"

namespace {

using namespace vordal::zygtest;

Bytes Hex(std::initializer_list<int> bytes)
{
    Bytes out;
    for (const int b : bytes) {
        out += static_cast<char>(b);
    }
    return out;
}

// The writer's bytes for a small tree against a listing written by hand
// from the format's tables, so reader and writer cannot share a misreading.
TEST(ZygContainerWriter, SmallTreeMatchesTheHandListing)
{
    const ZygVolume root = RootOf({
        WithSecondTag(Simple(2000, 5, U32(7)), 3),
        Inline(2001, 3, Hex({0xFE, 0xFF, 0x12, 0x34})),
    });
    const Bytes expected = Hex({
        // TIFF header: "II", 42, no directory yet.
        0x49, 0x49, 0x2A, 0x00, 0x00, 0x00, 0x00, 0x00,
        // Root volume at 8: size 24, fixed number 0x5349, version 1,
        // first child at +24, 2 children, 4 unread bytes.
        0x18, 0x00, 0x49, 0x53, 0x01, 0x00, 0x00, 0x00,
        0x18, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        // Field at +24: type 5 with the second-tag flag, tag 2000, next at
        // +48, data size 4, second tag 3, value 7.
        0x05, 0x00, 0x00, 0x08, 0xD0, 0x07, 0x00, 0x00,
        0x30, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00,
        0x03, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00,
        // Field at +48: type 3 inline, tag 2001, no next, slot.
        0x03, 0x00, 0x00, 0x40, 0xD1, 0x07, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0xFE, 0xFF, 0x12, 0x34,
    });
    EXPECT_EQ(ContainerBytes(root), expected);
}

}  // namespace
