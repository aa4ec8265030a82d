#pragma once
// Stacks made from the metadata wrappers of a written container.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ZygStackBuilder.h"
#include "ZygTestSupport.h"
#include "CommonUtil/PluginOnly/Containers.h"
#include "ZygLoader/ZygMultiDimImage.h"

namespace vordal::zygtest {

// The container written as `name` in its own folder, opened, with one
// stack per stack volume; the stacks go before the document.
class StackSet {
public:
    explicit StackSet(const Bytes& container, const std::string& name = "slide.zyg")
        : file(dir / name)
    {
        vordal::test::WriteFile(file, container);
        opened = OpenFile(file);
        EXPECT_EQ(opened.error, 0);
        if (opened.doc == nullptr || opened.error != 0) {
            return;
        }
        CZygMetaDataForImgColl* coll = opened.doc->MetaData().ImgColl();
        if (coll == nullptr) {
            return;
        }
        for (CZygMetaDataForMultiDimImg* stack : *coll->MultiDimImgs()) {
            stacks.push_back(std::make_unique<CZygMultiDimImage>(*stack, *opened.doc));
        }
    }

    CZygMultiDimImage& operator[](size_t i) { return *stacks.at(i); }

    vordal::test::TempDir dir;
    std::filesystem::path file;
    OpenResult opened;
    std::vector<std::unique_ptr<CZygMultiDimImage>> stacks;
};

// A stack's dimension build into a map of its own, freed with it.
struct BuiltDimensions {
    explicit BuiltDimensions(CZygMultiDimImage& stack) : built(stack.DimensionHavingUnits_init(owned.held)) {}

    CDimension& operator[](DimensionType::E type) { return *map.at(type); }

    OwnedPointers<CDimensions> owned;
    CDimensions& map = owned.held;
    const bool built;
};

// One stack with the given children (ID 1).
inline Bytes OneStack(std::vector<ZygField> children) { return StackContainer({Stack(1, std::move(children))}); }

}  // namespace vordal::zygtest
