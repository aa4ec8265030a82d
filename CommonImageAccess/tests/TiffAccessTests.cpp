/*
 * Checks the CIA wrappers around libtiff, and CTiffImageDoc, against small TIFF files written into
 * a temporary directory. Assertion failures are expected as thrown const char* values, which
 * fixture errors, thrown as std::runtime_error, cannot be mistaken for. Files with a chosen
 * compression tag are put together byte by byte, while libtiff writes the others. The document
 * test depends on its order: it asks for the handle before the file exists and again afterwards.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "CommonImageAccess/Tiff/TiffImageDoc.h"
#include "CommonImageAccess/Tiff/tiffio_CiaDebug.h"
#include "CommonImageAccess/tests/TiffFixtures.h"
#include "tests/support/TempDir.h"

namespace {

using namespace vordal::test::tiff;
using vordal::test::TempDir;

class TiffAccess : public ::testing::Test {
protected:
    void SetUp() override
    {
        TIFFSetWarningHandler(nullptr);
        TIFFSetErrorHandler(nullptr);
    }
    // The compression code goes into the tag alone. The block stays 24 plain bytes, 4 x 2 pixels
    // at three bytes each, so for codes other than 1 tests can read the directory but not decode
    // pixels. The code in the file name keeps the files of one test apart.
    std::filesystem::path RawFile(uint16_t compression)
    {
        RawTiffImage image;
        image.width = 4;
        image.height = 2;
        image.compression = compression;
        image.blocks = {std::string(24, '\x11')};
        const auto path = dir_ / ("c" + std::to_string(compression) + ".tif");
        WriteRawTiff(path, image);
        return path;
    }
    TempDir dir_;
};

TEST_F(TiffAccess, CompressionCodesMapToTheServedTypes)
{
    const struct {
        uint16_t code;
        PixelFrameCompressionType::E type;
    } cases[] = {
        {1, PixelFrameCompressionType::None},
        {6, PixelFrameCompressionType::Jpeg},
        {7, PixelFrameCompressionType::Jpeg7},
        {34712, PixelFrameCompressionType::J2k},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const TiffHandle tif = OpenTiff(RawFile(c.code));
        EXPECT_EQ(GetPixelFrameCompressionTypeOfCurrentTiffIfd(tif.get()), c.type);
    }
}

TEST_F(TiffAccess, OtherCompressionCodesAreAssertions)
{
    for (const uint16_t code : {5, 8, 32946}) {
        SCOPED_TRACE(code);
        const TiffHandle tif = OpenTiff(RawFile(code));
        EXPECT_THROW(GetPixelFrameCompressionTypeOfCurrentTiffIfd(tif.get()), const char*);
    }
}

TEST_F(TiffAccess, AnAbsentTagFailsOnlyTheCheckedGetField)
{
    const TiffHandle tif = OpenTiff(RawFile(1));
    uint32_t count = 0;
    void* tables = nullptr;
    EXPECT_EQ(CIA::TIFFGetField_mayFail(tif.get(), TIFFTAG_JPEGTABLES, &count, &tables), 0);
    EXPECT_THROW(CIA::TIFFGetField(tif.get(), TIFFTAG_JPEGTABLES, &count, &tables), const char*);

    uint32_t width = 0;
    EXPECT_EQ(CIA::TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width), 1);
    EXPECT_EQ(width, 4u);
    // Cleared so that the 4 expected below must come from the second call.
    width = 0;
    EXPECT_EQ(CIA::TIFFGetField_mayFail(tif.get(), TIFFTAG_IMAGEWIDTH, &width), 1);
    EXPECT_EQ(width, 4u);
}

TEST_F(TiffAccess, DirectoryCallsKeepTheCallersErrno)
{
    LibtiffImage image;
    image.directories = 2;
    WriteLibtiffImage(dir_ / "two.tif", image);
    const TiffHandle tif = OpenTiff(dir_ / "two.tif");

    // A nonzero marker shows both an overwritten and a cleared errno.
    errno = EDOM;
    EXPECT_EQ(CIA::TIFFNumberOfDirectories(tif.get()), 2);
    EXPECT_EQ(errno, EDOM);
    // Moves forward, back and forward again. Directories count from 0, so with two of them index 2
    // below is the first past the end.
    for (const tdir_t d : {1, 0, 1}) {
        errno = ERANGE;
        EXPECT_EQ(CIA::TIFFSetDirectory(tif.get(), d), 1);
        EXPECT_EQ(errno, ERANGE);
        EXPECT_EQ(TIFFCurrentDirectory(tif.get()), d);
    }
    EXPECT_THROW(CIA::TIFFSetDirectory(tif.get(), 2), const char*);
}

TEST_F(TiffAccess, ANullHandleIsAnAssertion)
{
    uint16_t value = 0;
    EXPECT_THROW(CIA::TIFFGetField(nullptr, TIFFTAG_COMPRESSION, &value), const char*);
    EXPECT_THROW(CIA::TIFFSetDirectory(nullptr, 0), const char*);
    EXPECT_THROW(CIA::TIFFNumberOfDirectories(nullptr), const char*);
    EXPECT_THROW(CIA::TIFFIsTiled(nullptr), const char*);
    EXPECT_THROW(CIA::TIFFClose(nullptr), const char*);
}

TEST_F(TiffAccess, TheDocumentOpensItsFileOnceItExists)
{
    // A name beyond ASCII reaches libtiff as UTF-8.
    const std::filesystem::path path = dir_.path().string() + "/b\xC3\xA4r.tif";
    std::vector<std::wstring> extensions = {L"tif"};
    CTiffImageDoc doc(dir_.path().wstring() + L"/b\u00e4r.tif", extensions, false, false);
    // Asked twice while the file is missing: a failed open must not be remembered, or the call
    // after the write below would still give null.
    EXPECT_EQ(doc.TiffFilePtr(), nullptr);
    EXPECT_EQ(doc.TiffFilePtr(), nullptr);

    WriteLibtiffImage(path, LibtiffImage{});
    TIFF* const tif = doc.TiffFilePtr();
    ASSERT_NE(tif, nullptr);
    // The same pointer shows that the handle is kept rather than opened anew.
    EXPECT_EQ(doc.TiffFilePtr(), tif);
    uint32_t width = 0;
    CIA::TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    EXPECT_EQ(width, LibtiffImage{}.width);
}

}  // namespace
