// Host threads reading the imaging regions of one read-write area at once:
// the reads share the area's parsed section, and each gets its own
// region's answer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "NOXAccessor/tests/RuleTestSupport.h"
#include "tests/support/ThreadRounds.h"

namespace {

constexpr int kRounds = 6;
// Both the number of stored regions and the number of threads, one thread for each region.
constexpr int kRegions = 3;

// Regions alternate between the types, so 1 and 3 are points and 2 is a line. Region 2 runs from
// (2, 2) to (3, 2).
vordal::test::NoxImageSetSpec Spec()
{
    vordal::test::NoxImageSetSpec spec;
    spec.model = std::make_shared<CNOXXmlGenerator>();
    vordal::test::FillImageSetModel(spec, *spec.model);
    for (int id = 1; id <= kRegions; ++id) {
        CRoiData region;
        region.type = id % 2 == 0 ? "LINE" : "POINT";
        region.shape = id % 2 == 0 ? "LINE" : "POINT";
        region.name = "region " + std::to_string(id);
        region.points = {{id, id}, {id + 1, id}};
        spec.model->SetImagingRoi(id, region);
    }
    return spec;
}

// The name is what tells the regions apart, since regions 1 and 3 have the same type; an answer
// meant for another thread fails on it.
bool ReadRound(AC_HAREA area, int id)
{
    const vordal::test::AreaProperty region(area, L"ImagingROIInfo", {{L"roiId", std::to_wstring(id)}});
    return region.result() == AC_RESULT_SUCCESS && region.Text(L"name") == L"region " + std::to_wstring(id) &&
           region.Text(L"type") == (id % 2 == 0 ? L"LINE" : L"POINT");
}

TEST(NoxThreads, RegionReadsOfOneAreaRunTogether)
{
    // Opened once and shared by all workers; an area for each thread would leave no common parsed
    // section to test.
    const vordal::test::ImageSetArea opened(Spec(), AC_OM_READ_WRITE);
    std::vector<vordal::test::Round> workers;
    for (int id = 1; id <= kRegions; ++id) {
        // The round number is unused: each thread repeats the same request, and the id is copied
        // because the loop variable changes.
        workers.push_back([&opened, id](int) { return ReadRound(opened.handle(), id); });
    }
    EXPECT_EQ(vordal::test::RunRoundsTogether(workers, kRounds), 0);
}

}  // namespace
