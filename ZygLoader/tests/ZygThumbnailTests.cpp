// The document's thumbnail: a stored bitmap behind the file header the
// document adds, or the picture of the container's TIFF directory 0.
#include <tiffio.h>

#include <cerrno>
#include <cstring>

#include "OmeTiffFixture.h"
#include "ZygDocumentFixtures.h"
#include "ZygTestSupport.h"
#include "CommonImageAccess/tests/TiffFixtures.h"
#include "tests/support/LogCapture.h"

using namespace vordal::zygtest;

namespace {

// 40-byte header, 256 palette entries of 4 bytes, 2062 pixel bytes.
constexpr uint32_t kStoredBytes = 3126;
// The stored bitmap has no file header of its own, so the 14 bytes added make 3126 + 14 = 3140.
constexpr uint32_t kWithFileHeader = kStoredBytes + 14;
// The pixels start behind the file header, the bitmap header and the palette: 14 + 40 + 1024 =
// 1078.
constexpr uint32_t kPixelOffset = 14 + 40 + 1024;
// 101 x 50 pixels: rows of 304 bytes after the 54 header bytes.
constexpr uint32_t kWidth = 101;
// A row holds 101 x 3 = 303 bytes, padded to 304, so the whole bitmap takes 50 x 304 + 54 = 15254
// bytes.
constexpr uint32_t kHeight = 50;
constexpr uint32_t kDirectory0Bmp = kHeight * 304 + 54;
constexpr uint16_t kOldStyleJpeg = 6;
constexpr uint16_t kCompressionTag = 259;

// Copies the bytes because header fields lie at offsets such as 2 and 10, which are not aligned
// for a 32-bit read. The value comes out in the byte order of the host.
uint32_t U32At(const std::string& bytes, size_t at)
{
    uint32_t v = 0;
    std::memcpy(&v, bytes.data() + at, sizeof(v));
    return v;
}

uint16_t U16At(const std::string& bytes, size_t at)
{
    uint16_t v = 0;
    std::memcpy(&v, bytes.data() + at, sizeof(v));
    return v;
}

// A filler other than 0, so that a refused call that clears the buffer is noticed as well as one
// that writes pixels.
constexpr char kUnwritten = '\x55';

// A caller buffer of `size` bytes, none written yet, and its view.
struct Buffer {
    // The view points into the string, so the string has to be declared first: members are
    // initialised in the order of their declaration.
    explicit Buffer(uint32_t size) : bytes(size, kUnwritten), view(reinterpret_cast<unsigned char*>(bytes.data()), size)
    {
    }
    // A copy would keep a view of the first object's string, hence no copying.
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    std::string bytes;
    CArrayStartAndSize<unsigned char> view;
};

// The size the thumbnail needs, asked without a buffer.
uint32_t AskedSize(CZygImgDoc& doc)
{
    // A null pointer with size 0 asks for the size, which the call writes back into the same
    // object.
    CArrayStartAndSize<unsigned char> ask(nullptr, 0);
    EXPECT_TRUE(doc.Thumbnail(ask));
    return ask.Size;
}

// Writes the container on construction but opens it later, so a test can add or patch TIFF
// directories in between. The folder is declared before the document and so outlives it on
// destruction.
struct Document {
    explicit Document(const Bytes& container) { vordal::test::WriteFile(file, container); }
    // The reference belongs to the opened document held here; a second call would replace that
    // document.
    CZygImgDoc& Open()
    {
        opened = OpenFile(file);
        EXPECT_EQ(opened.error, 0);
        return *opened.doc;
    }
    vordal::test::TempDir dir;
    std::filesystem::path file = dir / "slide.zyg";
    OpenResult opened;
};

// Without a stored thumbnail, with the property set the lookup needs.
Bytes NoStoredThumbnail(std::vector<ZygField> stacks = {}) { return DocumentContainer(std::move(stacks), {DocPropSet({})}); }

// The BMP rows libtiff's RGBA read of directory 0 gives, bottom row first,
// blue, green, red, rows padded to four bytes.
std::string LibtiffPixels(const std::filesystem::path& file)
{
    // Reads the picture with libtiff directly, as a reference that does not depend on the
    // document's own conversion.
    const vordal::test::tiff::TiffHandle tif(TIFFOpen(file.c_str(), "r"));
    uint32_t width = 0;
    uint32_t height = 0;
    TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height);
    std::vector<uint32_t> raster(size_t{width} * height);
    // With the origin at the bottom left, the first raster row is the lowest one. That is the row
    // order of a BMP, so no flip is needed.
    EXPECT_EQ(TIFFReadRGBAImageOriented(tif.get(), width, height, raster.data(), ORIENTATION_BOTLEFT, 0), 1);
    std::string rows;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t v = raster[size_t{y} * width + x];
            rows += static_cast<char>(TIFFGetB(v));
            rows += static_cast<char>(TIFFGetG(v));
            rows += static_cast<char>(TIFFGetR(v));
        }
        // Width 101 gives 303 % 4 = 3 and one padding byte. The outer remainder turns 4 into 0 for
        // rows that already fit, such as width 4 with 12 bytes.
        rows.append((4 - width * 3 % 4) % 4, '\0');
    }
    return rows;
}

}  // namespace

TEST(ZygThumbnail, StoredBitmapGetsItsFileHeader)
{
    const Bytes stored = StoredBitmap(kStoredBytes);
    Document document(DocumentContainer({}, {}, {OldDocProperties({ThumbnailOf(stored)})}));
    CZygImgDoc& doc = document.Open();

    EXPECT_EQ(AskedSize(doc), kWithFileHeader);

    Buffer buffer(kWithFileHeader);
    ASSERT_TRUE(doc.Thumbnail(buffer.view));
    EXPECT_EQ(buffer.view.Size, kWithFileHeader);
    const std::string& bmp = buffer.bytes;
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    // The BMP file header holds the total size at byte 2, two reserved words at 6 and 8, and the
    // offset of the pixels at 10.
    EXPECT_EQ(U32At(bmp, 2), kWithFileHeader);
    EXPECT_EQ(U16At(bmp, 6), 0);
    EXPECT_EQ(U16At(bmp, 8), 0);
    EXPECT_EQ(U32At(bmp, 10), kPixelOffset);
    // Behind the added header the stored bytes must follow unchanged.
    EXPECT_EQ(bmp.substr(14), stored);

    // One byte short: refused, the capacity left as it was.
    Buffer small(kWithFileHeader - 1);
    errno = 0;
    EXPECT_FALSE(doc.Thumbnail(small.view));
    EXPECT_EQ(errno, EINVAL);
    // The caller can retry with the same object, as neither its size nor its bytes have been
    // touched.
    EXPECT_EQ(small.view.Size, kWithFileHeader - 1);
    EXPECT_EQ(small.bytes, std::string(kWithFileHeader - 1, kUnwritten));
}

TEST(ZygThumbnail, WhichStoredBitmap)
{
    // The bitmaps differ in length, 100 against 120 bytes, so the comparison tells which one was
    // returned.
    const Bytes oldBitmap = StoredBitmap(100, 40, 1);
    const Bytes newBitmap = StoredBitmap(120, 40, 2);
    struct Case {
        const char* name;
        Bytes container;
        Bytes expected;
    };
    // The old properties are searched first. When they hold a bitmap the property set is not
    // needed, so the last case works without one.
    const Case cases[] = {
        {"old before new",
         DocumentContainer({}, {DocPropSet({ThumbnailOf(newBitmap)})}, {OldDocProperties({ThumbnailOf(oldBitmap)})}),
         oldBitmap},
        {"new when the old properties have none",
         DocumentContainer({}, {DocPropSet({ThumbnailOf(newBitmap)})}, {OldDocProperties({})}), newBitmap},
        {"old without a property set", DocumentContainer({}, {}, {OldDocProperties({ThumbnailOf(oldBitmap)})}),
         oldBitmap},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document document(c.container);
        CZygImgDoc& doc = document.Open();
        const std::string bmp =
            vordal::test::tiff::ReadAtAskedSize([&doc](CArrayStartAndSize<unsigned char>& b) { return doc.Thumbnail(b); });
        EXPECT_EQ(bmp.substr(14), c.expected);
    }
}

TEST(ZygThumbnail, AssertionsOfTheLookupAndTheHeader)
{
    struct Case {
        const char* name;
        Bytes container;
    };
    // The first two cases have a stored bitmap that does not fit its 40-byte header. In the other
    // two the lookup goes on to the property set and finds none.
    const Case cases[] = {
        {"header size 41", DocumentContainer({}, {}, {OldDocProperties({ThumbnailOf(StoredBitmap(kStoredBytes, 41))})})},
        {"30 bytes, shorter than the header",
         DocumentContainer({}, {}, {OldDocProperties({ThumbnailOf(StoredBitmap(30))})})},
        {"no stored bitmap, no collection properties", DocumentContainer({})},
        {"no stored bitmap, no property set",
         DocumentContainer({}, {Nested(2004, RootOf({}))}, {OldDocProperties({})})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document document(c.container);
        CZygImgDoc& doc = document.Open();
        // The buffer is larger than the biggest case needs, 3154 against 3140 bytes, so a lack of
        // room cannot be what ends the call.
        Buffer buffer(kWithFileHeader + 14);
        EXPECT_THROW(doc.Thumbnail(buffer.view), const char*);
    }
}

TEST(ZygThumbnail, Directory0Converted)
{
    // Uncompressed and JPEG pictures take the same path and have to give the same layout.
    for (const uint16_t compression : {uint16_t{COMPRESSION_NONE}, uint16_t{COMPRESSION_JPEG}}) {
        SCOPED_TRACE(compression);
        Document document(NoStoredThumbnail());
        OmeTiffDirectory picture(kWidth, kHeight, std::nullopt, kHeight);
        picture.compression = compression;
        picture.patterned = true;
        // The directory has to be in the file before the document is opened.
        ASSERT_TRUE(AppendTiffDirectories(document.file, {picture}));
        CZygImgDoc& doc = document.Open();

        const std::string bmp =
            vordal::test::tiff::ReadAtAskedSize([&doc](CArrayStartAndSize<unsigned char>& b) { return doc.Thumbnail(b); });
        ASSERT_EQ(bmp.size(), kDirectory0Bmp);
        EXPECT_EQ(bmp.substr(0, 2), "BM");
        // In the bitmap header, width is at byte 18, height at 22 and the bits per pixel at 28. A
        // positive height means that the bottom row comes first.
        EXPECT_EQ(U32At(bmp, 18), kWidth);
        EXPECT_EQ(U32At(bmp, 22), kHeight);
        EXPECT_EQ(U16At(bmp, 28), 24);
        // JPEG loses detail, so the pixels are compared with libtiff's decoding and not with the
        // picture that was put in.
        EXPECT_EQ(bmp.substr(54), LibtiffPixels(document.file));
    }
}

TEST(ZygThumbnail, Directory0NotConverted)
{
    // Old-style JPEG is named but not decoded: the size is told, the
    // conversion refused.
    Document document(NoStoredThumbnail());
    ASSERT_TRUE(AppendTiffDirectories(document.file, {OmeTiffDirectory(kWidth, kHeight, std::nullopt, kHeight)}));
    // The directory is written in the normal way first, then the compression entry of directory 0
    // is overwritten in the file.
    ASSERT_TRUE(PatchTiffLong(document.file, 0, kCompressionTag, kOldStyleJpeg));
    CZygImgDoc& doc = document.Open();
    EXPECT_EQ(AskedSize(doc), kDirectory0Bmp);

    Buffer buffer(kDirectory0Bmp);
    const vordal::test::LogCapture log;
    EXPECT_FALSE(doc.Thumbnail(buffer.view));
    EXPECT_EQ(errno, ENOPKG);
    // Unlike the refusal of a small buffer, this one resets the view to size 0 and a null pointer.
    // The memory itself stays with the caller and is not written to.
    EXPECT_EQ(buffer.view.Size, 0u);
    EXPECT_EQ(buffer.view.Arr, nullptr);
    EXPECT_TRUE(log.Contains(L"compression format for IFD0 is JPEG. Decompression is not yet supported by ZYG plugin!"));
    EXPECT_EQ(buffer.bytes, std::string(kDirectory0Bmp, kUnwritten));
}

TEST(ZygThumbnail, Directory0CompressionTheWrapperCannotName)
{
    // LZW is no compression kind of the model: the wrapper's assertion.
    Document document(NoStoredThumbnail());
    OmeTiffDirectory picture(kWidth, kHeight, std::nullopt, kHeight);
    picture.compression = COMPRESSION_LZW;
    ASSERT_TRUE(AppendTiffDirectories(document.file, {picture}));
    CZygImgDoc& doc = document.Open();
    CArrayStartAndSize<unsigned char> ask(nullptr, 0);
    // Even asking for the size throws here, whereas old-style JPEG still gets an answer.
    EXPECT_THROW(doc.Thumbnail(ask), const char*);
}

TEST(ZygThumbnail, NoDirectory0)
{
    Document document(NoStoredThumbnail());
    CZygImgDoc& doc = document.Open();
    unsigned char byte = 0;
    // Covers a call with a null pointer and one with real memory. The cast gives both list entries
    // the same type, which the loop needs to deduce its list.
    for (unsigned char* arr : {static_cast<unsigned char*>(nullptr), &byte}) {
        CArrayStartAndSize<unsigned char> buf(arr, 1);
        // Cleared in each round, or the ENOPKG of the first would pass for that of the second.
        errno = 0;
        EXPECT_FALSE(doc.Thumbnail(buf));
        EXPECT_EQ(errno, ENOPKG);
        EXPECT_EQ(buf.Size, 0u);
    }
}

TEST(ZygThumbnail, StackFramesInTheContainer)
{
    // A stack reading directory 0 leaves no thumbnail there; one reading
    // directory 1 leaves directory 0's picture.
    for (const uint32_t directory : {0u, 1u}) {
        SCOPED_TRACE(directory);
        // The stack is 64 x 32, the size of directory 1, while directory 0 holds the 101 x 50
        // picture.
        Document document(NoStoredThumbnail({TiffStack(1, directory, 64, 32)}));
        ASSERT_TRUE(AppendTiffDirectories(document.file, {OmeTiffDirectory(kWidth, kHeight, std::nullopt, kHeight),
                                                           OmeTiffDirectory(64, 32, std::nullopt, 32)}));
        CZygImgDoc& doc = document.Open();
        if (directory == 0) {
            CArrayStartAndSize<unsigned char> ask(nullptr, 0);
            // A directory 0 used by a stack makes the call throw, while a container without any
            // directory makes it return false.
            EXPECT_THROW(doc.Thumbnail(ask), const char*);
        } else {
            // The size proves which picture was chosen: 15254 bytes belong to directory 0, while
            // the 64 x 32 frame would need 32 x 192 + 54 = 6198.
            EXPECT_EQ(AskedSize(doc), kDirectory0Bmp);
        }
    }
}
