// Two host threads each editing the stored sections of its own read-write
// area through the generator's DOM and element-path edits: every edit ends
// in its own area's section, none in the other's.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "NOXAccessor/Edits/StoredEdits.h"
#include "NOXAccessor/tests/RuleTestSupport.h"
#include "NOXLoader/NoxSectionBodies.h"
#include "tests/support/AcValues.h"
#include "tests/support/ThreadRounds.h"

namespace {

constexpr int kRounds = 8;
constexpr int kImagePropertiesCode = NOXL_SECTION_IMAGE_PROPERTIES + 1;

// Work tags and the camera exposure of channel CH1.
const char kImageProperties[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<lsmimage:imageProperties>
  <commonimage:general>
    <base:tags>first</base:tags>
  </commonimage:general>
  <commonimage:acquisition>
    <commonimage:imagingParam>
      <cameraparam:channelParam id="CH1">
        <cameraparam:exposure>
          <cameraparam:autoExposure locked="false">
            <cameraparam:targetValue>1</cameraparam:targetValue>
          </cameraparam:autoExposure>
        </cameraparam:exposure>
      </cameraparam:channelParam>
    </commonimage:imagingParam>
  </commonimage:acquisition>
</lsmimage:imageProperties>
)";

vordal::test::NoxImageSetSpec Spec()
{
    vordal::test::NoxImageSetSpec spec;
    spec.channels = {{"CH1"}};
    spec.axes.clear();
    spec.extraSections[kImagePropertiesCode] = vordal::nox::XmlBody(kImageProperties);
    return spec;
}

// One round of edits of the area: its own tag and target value, both
// found in its section afterwards.
bool EditRound(tagAREA_HANDLE& area, int areaNumber, int round)
{
    const std::wstring tag = L"area" + std::to_wstring(areaNumber) + L"-" + std::to_wstring(round);
    const int target = (areaNumber + 1) * 1000 + round;
    const AC_VALUE tagValue = vordal::test::Text(tag.c_str());
    const AC_VALUE targetValue = vordal::test::Integer(target);
    if (EditXmlWorkTagListByDom(&area, &tagValue, 1) != AC_RESULT_SUCCESS ||
        EditXmlCameraAeInfoByDom(&area, "CH1", &targetValue, 1, L"targetValue") != AC_RESULT_SUCCESS) {
        return false;
    }
    std::string text;
    if (ReadEditableSectionText(&area, NOXL_SECTION_IMAGE_PROPERTIES, text) != AC_RESULT_SUCCESS) {
        return false;
    }
    const std::string otherArea = "area" + std::to_string(1 - areaNumber);
    return text.find("<base:tags>" + Utf16ToUtf8(tag) + "</base:tags>") != std::string::npos &&
           text.find("<cameraparam:targetValue>" + std::to_string(target) + "</cameraparam:targetValue>") !=
               std::string::npos &&
           text.find(otherArea) == std::string::npos;
}

TEST(NoxThreads, DomEditsOfTwoAreasRunTogether)
{
    std::vector<std::unique_ptr<vordal::test::ImageSetArea>> areas;
    for (int i = 0; i < 2; ++i) {
        areas.push_back(std::make_unique<vordal::test::ImageSetArea>(Spec(), AC_OM_READ_WRITE));
    }
    std::vector<vordal::test::Round> workers;
    for (int i = 0; i < 2; ++i) {
        tagAREA_HANDLE& area = areas[static_cast<size_t>(i)]->area();
        workers.push_back([&area, i](int round) { return EditRound(area, i, round); });
    }
    EXPECT_EQ(vordal::test::RunRoundsTogether(workers, kRounds), 0);
}

}  // namespace
