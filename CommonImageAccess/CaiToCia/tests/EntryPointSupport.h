#pragma once
// Handles of the test format as a host holds them, and calls that note
// what an entry point logged.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "Accessor/AccessorInterface.h"
#include "CommonUtil/Logging.h"
#include "CommonImageAccess/tests/PyramidFixtures.h"
#include "tests/support/LogCapture.h"

namespace ciatest {

// The group, level-0 area and image handles of a test-format document.
struct FakeHandles {
    explicit FakeHandles(std::vector<fakefmt::ImageSpec> specs, fakefmt::DocSpec docSpec = {})
        : doc(std::move(specs), std::move(docSpec))
    {
    }

    AC_HGROUP Group(int id = 0)
    {
        AC_HGROUP group = nullptr;
        EXPECT_EQ(_AC_GetGroup(&doc, id, &group), AC_RESULT_SUCCESS);
        return group;
    }
    AC_HAREA Area(uint64_t areaId = 0, int level = 0, int group = 0)
    {
        AC_HAREA area = nullptr;
        EXPECT_EQ(_AC_GetArea(Group(group), level, areaId, &area), AC_RESULT_SUCCESS) << ErrMsg;
        return area;
    }
    // The image of the channel at the positions in the first area.
    AC_HIMAGE Image(const wchar_t* channel = L"0", std::vector<AC_AXIS_INFO> axes = {})
    {
        AC_HIMAGE image = nullptr;
        EXPECT_EQ(_AC_GetImage(Area(), channel, axes.data(), static_cast<int>(axes.size()), &image),
                  AC_RESULT_SUCCESS);
        return image;
    }

    fakefmt::FakeDoc doc;
};

// The result of one call and whether the log saw the line.
struct Logged {
    AC_Result result;
    bool sawLine;
};

template <typename Call>
Logged CallLogging(const std::wstring& line, Call&& call)
{
    vordal::test::LogCapture log;
    const AC_Result result = call();
    return {result, line.empty() || log.Contains(line)};
}

inline AC_AXIS_INFO AxisAt(AC_AxisType type, int64_t index)
{
    AC_AXIS_INFO info{};
    info.nType = type;
    info.nNumber = index;
    return info;
}

}  // namespace ciatest
