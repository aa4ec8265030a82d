#pragma once
// Drives the region-of-interest reading over one input: one measurement
// blob in a minimal container of one stack. The stack's regions are asked
// twice (an empty answer is read again). Used by the fuzz target and by the
// tests that replay its corpus.
//
// Input layout: byte 0 chooses the blob's version (bit 0: 0 version 4, the
// ROI XML; 1 version 3, object tag trees) and its place (bits 1 and 2: the
// stack, a frame, a channel, the document). The rest is the blob's payload.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "ZygLoader/tests/ZygRoiFixtures.h"

namespace vordal::zyg {

// The input for a payload of version 4 (ROI XML) or 3 (tag trees) in this
// place.
std::string ZygRoiBlobInput(bool tagTrees, vordal::zygtest::RoiPlace place, const std::string& payload);

struct ZygRoiBlobSummary {
    bool opened = false;
    // Regions of each of the two requests, and requests that failed.
    size_t firstRegions = 0;
    size_t secondRegions = 0;
    size_t failedRequests = 0;
};

ZygRoiBlobSummary ExerciseZygRoiBlob(const std::filesystem::path& folder, const uint8_t* data, size_t size);

}  // namespace vordal::zyg
