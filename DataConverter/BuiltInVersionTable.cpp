/*
 * Answers the version query of the built-in converters from a fixed table, in two calls: one with
 * a null array yields the count, the next fills both arrays in table order.
 */
#include "DataConverter/BuiltInVersionTable.h"

#include <iterator>

namespace vordal::cvt {

namespace {

// With both numbers at -1, ProductKey gives -110, which ChooseProductVersions counts as 0 for a
// source.
constexpr int kNoProduct = -1;
constexpr CMN_VERSION_INFO kDestination{{2, 1}, {2, 1}};
constexpr CMN_VERSION_INFO kSources[] = {
    {{1, 5}, {kNoProduct, kNoProduct}}, {{1, 4}, {kNoProduct, kNoProduct}}, {{1, 3}, {kNoProduct, kNoProduct}},
    {{1, 2}, {kNoProduct, kNoProduct}}, {{1, 1}, {kNoProduct, kNoProduct}}, {{1, 0}, {kNoProduct, kNoProduct}},
};
constexpr int kSteps = static_cast<int>(std::size(kSources));

}  // namespace

CVT_Result BuiltInTargetVersions(CMN_VERSION_INFO* sources, CMN_VERSION_INFO* destinations, int capacity, int* count)
{
    // One null array is enough to make this a count query; capacity is then ignored.
    if (sources == nullptr || destinations == nullptr) {
        if (count == nullptr) {
            return CVT_RESULT_INVALID_PARAM;
        }
        *count = kSteps;
        return CVT_RESULT_SUCCESS;
    }
    // Checked before the loop, so a capacity of 5 for the 6 steps leaves both arrays untouched.
    if (capacity < kSteps) {
        return CVT_RESULT_INSUFFICIENT_BUFFER;
    }
    for (int i = 0; i < kSteps; ++i) {
        sources[i] = kSources[i];
        destinations[i] = kDestination;
    }
    return CVT_RESULT_SUCCESS;
}

}  // namespace vordal::cvt
