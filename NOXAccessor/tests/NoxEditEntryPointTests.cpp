// The entry points a host calls on files it writes or edits besides the
// image bodies: the image size of an edited area, frame properties to edit,
// and the host's thumbnail.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "NOXAccessor/Files/FileRetry.h"
#include "NOXAccessor/Writing/ImagePositionWrite.h"
#include "NOXAccessor/tests/WriteTestSupport.h"
#include "tests/support/TempDir.h"

using namespace vordal::test;
namespace fs = std::filesystem;
namespace nox = vordal::nox;

namespace {

// Counted from the start of the thumbnail block, whose position the unit's header gives.
constexpr size_t kBitmapAt = 12;  // block header and "BMP " before the bitmap

// A single-unit set with a reference channel, or the unit count given.
NoxImageSetSpec EditedSpec(int units = 1)
{
    NoxImageSetSpec spec = ZtSpec();
    spec.channels[1].codec = "NONE";
    spec.referenceChannels = {{"CH1"}};
    // The unit count must divide 6: three units get 2 frames each, while 4 would give 1 each and
    // lose two frames to the integer division.
    if (units > 1) spec.framesPerUnit = std::vector<int>(static_cast<size_t>(units), 6 / units);
    return spec;
}

// What _AC_SetImagePosition handed to its two seams.
struct SizeCalls {
    // The property's key is looked up during the call and stored as text, so the checks need no
    // handle afterwards.
    std::vector<std::wstring> keys;
    std::vector<std::wstring> names;
    std::vector<AC_VALUE> edited;
    std::vector<AC_VALUE> synced;
    // What the two recorders return. A test changes these to let one step fail.
    AC_Result editResult = AC_RESULT_SUCCESS;
    AC_Result syncResult = AC_RESULT_SUCCESS;
};
// Global because the recorders are plain functions and have no access to the fixture. SetUp resets
// it for each test.
SizeCalls g_calls;

// Takes the place of the property edit and notes what it was given. An unknown handle is recorded
// as a marker text instead of ending the test, and the value is copied just for a count of one, so
// any other count leaves edited empty and fails the size check.
AC_Result RecordingEdit(AC_HPROPERTY property, const wchar_t* name, AC_VALUE* values, int count)
{
    const tagAREA_PROPERTY_HANDLE* record = NOX_AC_GetAreaPropertyHandle(property);
    g_calls.keys.push_back(record != nullptr ? record->strkey : L"(unregistered)");
    g_calls.names.push_back(name);
    if (count == 1) g_calls.edited.push_back(values[0]);
    return g_calls.editResult;
}

// Copies the value behind the pointer, so the later checks do not depend on how long the caller
// keeps it.
AC_Result RecordingSync(tagAREA_HANDLE* /*area*/, const AC_VALUE* size)
{
    g_calls.synced.push_back(*size);
    return g_calls.syncResult;
}

class EditEntryPoints : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An empty pause lets file retries run without waiting. The previous function is kept,
        // since the setting outlives the test and TearDown must put it back.
        m_pause = nox::SetRetryPause([](unsigned) {});
        g_calls = SizeCalls{};
        nox::SetImageSizeEdit(&RecordingEdit);
        nox::SetImageSizeSync(&RecordingSync);
    }
    void TearDown() override
    {
        nox::SetRetryPause(m_pause);
        // Takes the recorders out again, so that later tests do not write into g_calls.
        nox::SetImageSizeEdit(nullptr);
        nox::SetImageSizeSync(nullptr);
    }
    // Uses the same name on every call, so a test that writes several sets has to remove the
    // earlier files itself.
    fs::path WriteStored(int units = 1)
    {
        WriteImageSet(m_dir / "x.nox", EditedSpec(units));
        return m_dir / "x.nox";
    }

    TempDir m_dir;
    nox::RetryPause m_pause = nullptr;
};

// The first byte is always 'B' and the rest is fill. The size must be at least 1, because
// bitmap[0] is assigned without a check.
std::string Bitmap(size_t size, char fill)
{
    std::string bitmap(size, fill);
    bitmap[0] = 'B';
    return bitmap;
}

// The entry point takes a mutable pointer, hence the const_cast, and a signed size, hence the cast
// to int.
AC_Result SetThumbnail(AC_HFILE file, const std::string& bitmap)
{
    return _AC_SetThumbnailData(file, reinterpret_cast<uint8_t*>(const_cast<char*>(bitmap.data())),
                                static_cast<int>(bitmap.size()));
}

// Asks twice: without a buffer to learn the size, then with a string of that size. Uses EXPECT
// because GoogleTest's ASSERT macros return without a value and do not compile in a function that
// returns one.
std::string ThumbnailOf(AC_HFILE file)
{
    uint32_t size = 0;
    EXPECT_EQ(_AC_GetThumbnailData(file, nullptr, 0, &size), AC_RESULT_SUCCESS);
    std::string bitmap(size, '\0');
    EXPECT_EQ(_AC_GetThumbnailData(file, reinterpret_cast<uint8_t*>(bitmap.data()), size, &size), AC_RESULT_SUCCESS);
    return bitmap;
}

// The unit's bytes with the bitmap over its thumbnail.
std::string WithThumbnail(std::string unit, const std::string& bitmap)
{
    // Reads the block's offset from the unit's own header and skips 12 bytes to the bitmap. As
    // many bytes are replaced as the bitmap has, so the unit keeps its length as long as the
    // bitmap fits.
    const uint64_t at = U64At(unit, nox::header::kThumbnailOffset) + kBitmapAt;
    unit.replace(at, bitmap.size(), bitmap);
    return unit;
}

}  // namespace

TEST_F(EditEntryPoints, ImagePositionSetsTheSizePropertyOfTheImagesChannel)
{
    const fs::path path = WriteStored();
    StoredNoxFile file(path, AC_OM_READ_WRITE);
    CMN_RECT rect{0, 0, 16, 6};
    tagIMAGE_HANDLE unregistered;
    EXPECT_EQ(_AC_SetImagePosition(&unregistered, &rect), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(_AC_SetImagePosition(file.Image(L"CH1", 1, 1), nullptr), AC_RESULT_INVALID_PARAM);
    // One more than INT_MAX fits the 64-bit field but not an int, so the size has to be refused
    // instead of cut off. The cast comes before the addition, which would overflow in int.
    CMN_RECT huge{0, 0, static_cast<uint64_t>(INT_MAX) + 1, 6};
    EXPECT_EQ(_AC_SetImagePosition(file.Image(L"CH1", 1, 1), &huge), AC_RESULT_INVALID_PARAM);
    // The refusals above must happen before the edit step is reached.
    EXPECT_TRUE(g_calls.keys.empty());

    struct Case {
        const wchar_t* channel;
        AC_Result editResult;
        AC_Result syncResult;
        AC_Result expected;
        const wchar_t* key;
        size_t syncs;
    };
    // The sync follows a successful edit of an ordinary image. A failed edit ends the call with
    // its own result and no sync. A reference channel uses another key and is not synced, which is
    // why the first CH1_ref row succeeds although its sync result is a failure.
    const Case cases[] = {
        {L"CH1", AC_RESULT_SUCCESS, AC_RESULT_SUCCESS, AC_RESULT_SUCCESS, L"ImageSize", 1},
        {L"CH2", AC_RESULT_SUCCESS, AC_RESULT_FAILURE, AC_RESULT_FAILURE, L"ImageSize", 1},
        {L"CH1", AC_RESULT_UNSUPPORTED_OPERATION, AC_RESULT_SUCCESS, AC_RESULT_UNSUPPORTED_OPERATION, L"ImageSize", 0},
        {L"CH1_ref", AC_RESULT_SUCCESS, AC_RESULT_FAILURE, AC_RESULT_SUCCESS, L"ReferenceImageSize", 0},
        {L"CH1_ref", AC_RESULT_FAILURE, AC_RESULT_SUCCESS, AC_RESULT_FAILURE, L"ReferenceImageSize", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.channel)) + " " + std::to_string(c.editResult));
        // Clears the calls of the previous case. The results are set afterwards because the reset
        // turns them back to success.
        g_calls = SizeCalls{};
        g_calls.editResult = c.editResult;
        g_calls.syncResult = c.syncResult;
        EXPECT_EQ(_AC_SetImagePosition((std::wstring(c.channel) == L"CH1_ref" ? file.Reference(c.channel) : file.Image(c.channel, 1, 1)), &rect), c.expected);
        ASSERT_EQ(g_calls.keys, std::vector<std::wstring>{c.key});
        EXPECT_EQ(g_calls.names, std::vector<std::wstring>{L"size"});
        // Has to be fatal, since the next lines read element 0.
        ASSERT_EQ(g_calls.edited.size(), 1u);
        EXPECT_EQ(g_calls.edited[0].nType, AC_VT_POINT);
        EXPECT_EQ(g_calls.edited[0].value.point.x, 16);
        EXPECT_EQ(g_calls.edited[0].value.point.y, 6);
        ASSERT_EQ(g_calls.synced.size(), c.syncs);
        if (c.syncs == 1) {
            EXPECT_EQ(g_calls.synced[0].value.point.x, 16);
            EXPECT_EQ(g_calls.synced[0].value.point.y, 6);
        }
    }
}

TEST_F(EditEntryPoints, ImagePositionRefusesFilesNotOpenedReadWrite)
{
    // Image and rectangle are valid in both calls below, so the open mode alone is the reason for
    // the refusal. The block closes the new file before the stored one is opened.
    CMN_RECT rect{0, 0, 16, 6};
    {
        NewNoxFile written(m_dir / "new.nox", ZtSpec());
        EXPECT_EQ(_AC_SetImagePosition(written.Image(L"CH1", 0, 0), &rect), AC_RESULT_UNSUPPORTED_OPERATION);
    }
    StoredNoxFile read(WriteStored(), AC_OM_READ);
    EXPECT_EQ(_AC_SetImagePosition(read.Image(L"CH1", 1, 1), &rect), AC_RESULT_UNSUPPORTED_OPERATION);
    EXPECT_TRUE(g_calls.keys.empty());
}

TEST_F(EditEntryPoints, FramePropertyToEditIsOverTheFramesStoredDocument)
{
    const fs::path path = WriteStored();
    StoredNoxFile file(path, AC_OM_READ_WRITE);
    AC_HIMAGE image = file.Image(L"CH1", 1, 1);
    AC_HPROPERTY property = nullptr;
    tagIMAGE_HANDLE unregistered;
    EXPECT_EQ(_AC_AddFrameProperty(nullptr, L"FrameAdditionalData", nullptr, &property), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(_AC_AddFrameProperty(image, nullptr, nullptr, &property), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(_AC_AddFrameProperty(image, L"FrameAdditionalData", nullptr, nullptr), AC_RESULT_INVALID_PARAM);
    // The same unregistered image gives two different results: "ReferenceImage" is rejected as
    // unsupported before the image is looked up, while "FrameAdditionalData" gets as far as the
    // handle check.
    EXPECT_EQ(_AC_AddFrameProperty(&unregistered, L"ReferenceImage", nullptr, &property),
              AC_RESULT_UNSUPPORTED_OPERATION);
    EXPECT_EQ(_AC_AddFrameProperty(&unregistered, L"FrameAdditionalData", nullptr, &property),
              AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(_AC_AddFrameProperty(file.Reference(L"CH1_ref"), L"FrameAdditionalData", nullptr, &property),
              AC_RESULT_UNSUPPORTED_OPERATION);
    // None of the refused calls may hand out a property.
    EXPECT_EQ(property, nullptr);

    ASSERT_EQ(_AC_AddFrameProperty(image, L"FrameAdditionalData", nullptr, &property), AC_RESULT_SUCCESS);
    const tagAREA_PROPERTY_HANDLE* record = NOX_AC_GetAreaPropertyHandle(property);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->pimage_handle, image);
    EXPECT_EQ(record->strkey, L"FrameAdditionalData");
    // The image handle is a pointer to the image's record, so the cast gives access to what the
    // call left there: the parsed document and the current block.
    const auto* images = static_cast<tagIMAGE_HANDLE*>(image);
    ASSERT_TRUE(images->pdom_parser);
    std::string text;
    CNOXXmlGenerator::GetXML(*images->pdom_parser, text);
    // The builder's placeholder document of the image's frame.
    EXPECT_NE(text.find(Utf16ToUtf8(images->strframe_key)), std::string::npos) << text;
    EXPECT_NE(images->pcurrent_block, nullptr);
    // Releasing takes the property out of the registry, so its old handle is no longer found. The
    // record must not be read from here on.
    EXPECT_EQ(_AC_ReleaseProperty(property), AC_RESULT_SUCCESS);
    EXPECT_EQ(NOX_AC_GetAreaPropertyHandle(property), nullptr);
}

TEST_F(EditEntryPoints, FramePropertyToEditNeedsAReadWriteFile)
{
    // This file stays open while the stored one is written and read, which works because the two
    // have different names.
    NewNoxFile written(m_dir / "new.nox", ZtSpec());
    AC_HPROPERTY property = nullptr;
    EXPECT_EQ(_AC_AddFrameProperty(written.Image(L"CH1", 0, 0), L"FrameAdditionalData", nullptr, &property),
              AC_RESULT_UNSUPPORTED_OPERATION);
    StoredNoxFile read(WriteStored(), AC_OM_READ);
    EXPECT_EQ(_AC_AddFrameProperty(read.Image(L"CH1", 1, 1), L"FrameAdditionalData", nullptr, &property),
              AC_RESULT_UNSUPPORTED_OPERATION);
    EXPECT_EQ(property, nullptr);
}

TEST_F(EditEntryPoints, ThumbnailRefusals)
{
    const fs::path path = WriteStored();
    const std::string bitmap = Bitmap(100, 'x');
    tagFILE_HANDLE unregistered;
    EXPECT_EQ(SetThumbnail(&unregistered, bitmap), AC_RESULT_INVALID_PARAM);
    {
        StoredNoxFile read(path, AC_OM_READ);
        EXPECT_EQ(SetThumbnail(read.file(), bitmap), AC_RESULT_WRITE_OPEN_FAIL);
        // A refused bitmap must not be kept in the file's record either.
        EXPECT_EQ(read.record().pthumbnail, nullptr);
    }
    {
        StoredNoxFile edited(path, AC_OM_READ_WRITE);
        EXPECT_EQ(_AC_SetThumbnailData(edited.file(), nullptr, 10), AC_RESULT_INVALID_PARAM);
        // The size is checked apart from the pointer: the buffer is valid here and just the
        // negative count is wrong.
        EXPECT_EQ(_AC_SetThumbnailData(edited.file(), reinterpret_cast<uint8_t*>(const_cast<char*>(bitmap.data())), -1),
                  AC_RESULT_INVALID_PARAM);
    }
    AccessorConnection connection;
    AC_HFILE archive = nullptr;
    // Opened for writing, so the mode is not the reason for the refusal below; the handle for the
    // .pnox path does not support thumbnails. No helper object owns this handle, so the test
    // closes it itself.
    ASSERT_EQ(_AC_Open(Wide(m_dir / "x.pnox").c_str(), AC_OM_WRITE, &archive), AC_RESULT_SUCCESS);
    EXPECT_EQ(SetThumbnail(archive, bitmap), AC_RESULT_UNSUPPORTED_OPERATION);
    EXPECT_EQ(_AC_Close(archive), AC_RESULT_SUCCESS);
}

TEST_F(EditEntryPoints, EditedFileGetsTheThumbnailInPlaceAtClose)
{
    for (const int units : {1, 3}) {
        SCOPED_TRACE(units);
        const fs::path path = WriteStored(units);
        // The first unit carries the name of the set; the further units lie beside it with a
        // five-digit number and no extension.
        const std::vector<std::string> names =
            units == 1 ? std::vector<std::string>{"x.nox"} : std::vector<std::string>{"x.nox", "x_00001", "x_00002"};
        std::vector<std::string> before;
        // Whole files are kept in memory, so the comparison after closing covers each byte and not
        // just the thumbnail.
        for (const std::string& name : names) before.push_back(FileBytes(m_dir / name));
        // An edited file takes the new bitmap in the place of the old one, so it must have exactly
        // the stored size.
        const size_t stored = DefaultThumbnailBitmap().size();
        const std::string bitmap = Bitmap(stored, 'y');
        {
            StoredNoxFile file(path, AC_OM_READ_WRITE);
            ASSERT_EQ(SetThumbnail(file.file(), bitmap), AC_RESULT_SUCCESS);
            // Another size is refused and the earlier bitmap stays.
            EXPECT_EQ(SetThumbnail(file.file(), Bitmap(stored - 1, 'z')), AC_RESULT_INVALID_PARAM);
            EXPECT_EQ(file.record().nthumbnail_size, stored);
            // The new bitmap can be read back through the open handle before the file is closed.
            EXPECT_EQ(ThumbnailOf(file.file()), bitmap);
            ASSERT_EQ(file.ReleaseArea(0), AC_RESULT_SUCCESS);
            ASSERT_EQ(file.Close(), AC_RESULT_SUCCESS);
        }
        // The first unit differs from its earlier bytes in the bitmap alone, and the further units
        // are unchanged to the byte.
        EXPECT_EQ(FileBytes(m_dir / "x.nox"), WithThumbnail(before[0], bitmap));
        for (size_t i = 1; i < names.size(); ++i) EXPECT_EQ(FileBytes(m_dir / names[i]), before[i]) << names[i];
        // The second round writes the same names and starts from a directory without them.
        for (const std::string& name : names) fs::remove(m_dir / name);
    }
}

TEST_F(EditEntryPoints, WrittenFileTakesTheThumbnailAsItsBlock)
{
    // A new file has no stored block whose size must be matched, so 300 bytes are accepted here.
    const std::string bitmap = Bitmap(300, 'w');
    {
        NewNoxFile file(m_dir / "x.nox", ZtSpec());
        ASSERT_EQ(SetThumbnail(file.file(), bitmap), AC_RESULT_SUCCESS);
        // One frame has to be written, because a file closed without any gets no thumbnail, as the
        // next test shows.
        ASSERT_EQ(AccessorFile::Write(file.Image(L"CH1", 0, 0), FrameBytes(kWriteFrameSize, 1, 0, 0)),
                  AC_RESULT_SUCCESS);
        ASSERT_EQ(file.ReleaseArea(), AC_RESULT_SUCCESS);
        ASSERT_EQ(file.Close(), AC_RESULT_SUCCESS);
    }
    // Read through a new handle after closing, so the bitmap comes from the file and not from the
    // record of the writing handle.
    ReadBack read(m_dir / "x.nox");
    ASSERT_EQ(read.opened(), AC_RESULT_SUCCESS);
    EXPECT_EQ(ThumbnailOf(read.file()), bitmap);
}

TEST_F(EditEntryPoints, WriteHandleWithoutAreaWrittenWritesNoThumbnail)
{
    {
        NewNoxFile file(m_dir / "x.nox", ZtSpec());
        ASSERT_EQ(SetThumbnail(file.file(), Bitmap(300, 'w')), AC_RESULT_SUCCESS);
        ASSERT_EQ(file.ReleaseArea(), AC_RESULT_SUCCESS);
        ASSERT_EQ(file.Close(), AC_RESULT_SUCCESS);
    }
    // Setting the thumbnail succeeded, but without a written frame closing leaves nothing behind,
    // not even the file itself.
    EXPECT_TRUE(fs::is_empty(m_dir.path()));
}
