#pragma once
// Image tests: a host with one accessor on a written image set, walked down
// to area 0 through the exported interface.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "NOXAccessor/tests/AccessorTestSupport.h"
#include "Vordaldll/Vordal.h"
#include "tests/support/NoxImageSetBuilder.h"
#include "tests/support/TempDir.h"

namespace vordal::test {

// A host with one accessor: opens a written set (read-only unless another
// open mode is given) and walks down to area 0.
class HostedArea {
public:
    explicit HostedArea(const NoxImageSetSpec& spec, const std::string& name = "set.nox", int openMode = AC_OM_READ)
    {
        path_ = dir_.path() / name;
        vordal::test::WriteImageSet(path_, spec);
        EXPECT_EQ(GetAccessor(Wide(path_).c_str(), &accessor_), VORDA_RESULT_SUCCESS);
        EXPECT_EQ(Connect(accessor_), VORDA_RESULT_SUCCESS);
        EXPECT_EQ(Open(accessor_, Wide(path_).c_str(), openMode, &file_), VORDA_RESULT_SUCCESS);
        EXPECT_EQ(GetGroup(accessor_, file_, 0, &group_), VORDA_RESULT_SUCCESS);
        EXPECT_EQ(GetArea(accessor_, group_, 0, 0, &area_), VORDA_RESULT_SUCCESS);
    }
    ~HostedArea()
    {
        EXPECT_EQ(ReleaseArea(accessor_, area_), VORDA_RESULT_SUCCESS);
        EXPECT_EQ(ReleaseGroup(accessor_, group_), VORDA_RESULT_SUCCESS);
        EXPECT_EQ(Close(accessor_, file_), VORDA_RESULT_SUCCESS);
        EXPECT_EQ(Disconnect(accessor_), VORDA_RESULT_SUCCESS);
        EXPECT_EQ(ReleaseAccessor(&accessor_), VORDA_RESULT_SUCCESS);
    }
    HostedArea(const HostedArea&) = delete;
    HostedArea& operator=(const HostedArea&) = delete;

    VORDA_HANDLE accessor() const { return accessor_; }
    AC_HAREA area() const { return area_; }
    const std::filesystem::path& path() const { return path_; }

    // The whole frame of an image through GetImageSize and GetImageBody.
    std::string WholeFrame(AC_HIMAGE image) const
    {
        CMN_RECT rect{};
        EXPECT_EQ(GetImageSize(accessor_, image, &rect), VORDA_RESULT_SUCCESS);
        uint64_t size = 0;
        EXPECT_EQ(GetImageBody(accessor_, image, &rect, nullptr, 0, &size), VORDA_RESULT_SUCCESS);
        std::string bytes(size, '\0');
        EXPECT_EQ(GetImageBody(accessor_, image, &rect, reinterpret_cast<uint8_t*>(bytes.data()), size, &size),
                  VORDA_RESULT_SUCCESS);
        return bytes;
    }
    // The whole frame of a channel at (t, z).
    std::string Frame(const wchar_t* channel, int64_t t, int64_t z = 0) const
    {
        AC_AXIS_INFO axes[] = {{AC_AT_TIME, t}, {AC_AT_Z, z}};
        AC_HIMAGE image = nullptr;
        EXPECT_EQ(GetImage(accessor_, area_, channel, axes, 2, &image), VORDA_RESULT_SUCCESS);
        const std::string bytes = WholeFrame(image);
        EXPECT_EQ(ReleaseImage(accessor_, image), VORDA_RESULT_SUCCESS);
        return bytes;
    }
    std::string Reference(const wchar_t* channel) const
    {
        AC_AXIS_INFO time0[] = {{AC_AT_TIME, 0}};
        AC_HIMAGE image = nullptr;
        EXPECT_EQ(GetImage(accessor_, area_, channel, time0, 1, &image), VORDA_RESULT_SUCCESS);
        const std::string bytes = image != nullptr ? WholeFrame(image) : std::string();
        EXPECT_EQ(ReleaseImage(accessor_, image), VORDA_RESULT_SUCCESS);
        return bytes;
    }

private:
    TempDir dir_;
    std::filesystem::path path_;
    VORDA_HANDLE accessor_ = nullptr;
    AC_HFILE file_ = nullptr;
    AC_HGROUP group_ = nullptr;
    AC_HAREA area_ = nullptr;
};

// The library started for each test.
class Library : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(Initialize(), VORDA_RESULT_SUCCESS); }
    void TearDown() override { EXPECT_EQ(Terminate(), VORDA_RESULT_SUCCESS); }
};

}  // namespace vordal::test
