// One sample frame of a Nox file read by path: the frame at the middle of
// each axis.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "NOXAccessor/Files/SampleImage.h"
#include "NOXAccessor/tests/ImageTestSupport.h"
#include "Vordaldll/Vordal.h"

namespace {

using vordal::test::ImageSetFramePixels;
using vordal::test::Library;
using vordal::test::NoxImageSetSpec;
using vordal::test::TempDir;
using vordal::test::Wide;

class SampleImage : public Library {
protected:
    // Writes the set, asks for the sample of that file and returns its bytes as a string, so that
    // a test can compare them with the generator's pixels. A call expected to fail gives an empty
    // string.
    std::string Sample(const NoxImageSetSpec& spec, AC_Result expected = AC_RESULT_SUCCESS)
    {
        const std::filesystem::path path = dir_.path() / "sample.nox";
        vordal::test::WriteImageSet(path, spec);
        unsigned char* body = nullptr;
        uint64_t size = 0;
        EXPECT_EQ(GetSampleImageBody(Wide(path).c_str(), &body, &size), expected);
        // The caller owns the returned array and frees it with delete[]; a null body is no problem
        // here.
        const std::unique_ptr<unsigned char[]> owned(body);
        // The size is passed explicitly because pixel data may contain zero bytes, which would end
        // a C string early.
        return expected == AC_RESULT_SUCCESS ? std::string(reinterpret_cast<char*>(body), size) : std::string();
    }
    TempDir dir_;
};

TEST_F(SampleImage, ReadsTheFrameHalfwayAlongEachAxis)
{
    NoxImageSetSpec spec;
    // The halves are integer divisions: 5 / 2 = 2 for ZSTACK and 10 / 2 = 5 for TIMELAPSE.
    spec.channels = {{"CH1", 16, "0,0,0;255,255,255", 2}, {"CH2"}};
    spec.axes = {{"ZSTACK", 5}, {"TIMELAPSE", 10}};
    // Time 5, Z 2: frame 5 × 5 + 2 of the first channel.
    EXPECT_EQ(Sample(spec), ImageSetFramePixels(spec, 27, "CH1"));
}

TEST_F(SampleImage, FileWithoutAxesGivesItsOnlyFrame)
{
    NoxImageSetSpec spec;
    // With no axis left there is nothing to halve, so the expected frame is number 0.
    spec.axes.clear();
    EXPECT_EQ(Sample(spec), ImageSetFramePixels(spec, 0, "CH1"));
}

TEST_F(SampleImage, MissingFileIsNotFound)
{
    unsigned char* body = nullptr;
    uint64_t size = 0;
    EXPECT_EQ(GetSampleImageBody(Wide(dir_.path() / "absent.nox").c_str(), &body, &size), AC_RESULT_FILE_NOT_FOUND);
    EXPECT_EQ(body, nullptr);
}

}  // namespace
