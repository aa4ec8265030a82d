/*
 * Converts unit headers between their stored bytes and a UnitHeader, maps versions and file codes
 * to the section layouts that apply to them, and builds blank BMP images. The encoder and the
 * decoder share one table of byte positions, so a position changed there changes for both. For a
 * section header, the base version is first turned into a form and the form then into a byte
 * count, while the body layout follows from the file code alone. No function here keeps state
 * between calls.
 */
#include "NOXLoader/NoxFormat.h"

namespace vordal::nox {

namespace {

// 1.x files: sections of 1.0 and 1.1 have no header, those of 1.2 to 1.5 the short one.
constexpr int32_t kLastHeaderlessMinor = 1;
constexpr int32_t kFirstShortHeaderMinor = 2;
constexpr int32_t kLastShortHeaderMinor = 5;

// BMP file and info header fields.
constexpr char kBmpSignature[] = "BM";
constexpr size_t kBmpFileSizeOffset = 2;
constexpr size_t kBmpPixelOffsetOffset = 10;
constexpr size_t kBmpInfoSizeOffset = 14;
constexpr size_t kBmpWidthOffset = 18;
constexpr size_t kBmpHeightOffset = 22;
constexpr size_t kBmpPlanesOffset = 26;
constexpr size_t kBmpBitCountOffset = 28;
constexpr uint16_t kBmpPlanes = 1;

}  // namespace

// The fields fill all 96 bytes without gaps. Each version is stored minor first, so base 2.1 puts
// 1 at byte 24 and 2 at byte 28. Values are written as given, without any check.
HeaderBytes EncodeUnitHeader(const UnitHeader& h)
{
    HeaderBytes bytes{};
    std::memcpy(bytes.data() + header::kMagic, kMagic, kMagicSize);
    PutLE<uint64_t>(bytes.data() + header::kHeaderLength, h.headerLengthWords);
    PutLE<int32_t>(bytes.data() + header::kBaseMinor, h.version.base.unMinor);
    PutLE<int32_t>(bytes.data() + header::kBaseMajor, h.version.base.unMajor);
    PutLE<uint64_t>(bytes.data() + header::kUnitSize, h.unitSize);
    PutLE<uint64_t>(bytes.data() + header::kIndexOffset, h.indexOffset);
    PutLE<uint64_t>(bytes.data() + header::kIndexCount, h.indexCount);
    PutLE<uint64_t>(bytes.data() + header::kConstant, h.constant);
    PutLE<uint64_t>(bytes.data() + header::kThumbnailOffset, h.thumbnailOffset);
    std::memcpy(bytes.data() + header::kCreatorTag, h.creatorTag.data(), kCreatorTagSize);
    PutLE<int32_t>(bytes.data() + header::kProductMinor, h.version.product.unMinor);
    PutLE<int32_t>(bytes.data() + header::kProductMajor, h.version.product.unMajor);
    PutLE<int64_t>(bytes.data() + header::kTrailing, h.trailing);
    return bytes;
}

// On false, out is left untouched, since every test comes before the first assignment. Only the
// length and the magic are tested here; versions, sizes and offsets are passed on as stored, so
// judging them is left to the caller.
bool DecodeUnitHeader(const uint8_t* bytes, size_t size, UnitHeader& out)
{
    if (bytes == nullptr || size < kMinimumHeaderSize || std::memcmp(bytes, kMagic, kMagicSize) != 0) {
        return false;
    }
    out.headerLengthWords = GetLE<uint64_t>(bytes + header::kHeaderLength);
    out.version.base.unMinor = GetLE<int32_t>(bytes + header::kBaseMinor);
    out.version.base.unMajor = GetLE<int32_t>(bytes + header::kBaseMajor);
    out.unitSize = GetLE<uint64_t>(bytes + header::kUnitSize);
    out.indexOffset = GetLE<uint64_t>(bytes + header::kIndexOffset);
    out.indexCount = GetLE<uint64_t>(bytes + header::kIndexCount);
    out.constant = GetLE<uint64_t>(bytes + header::kConstant);
    out.thumbnailOffset = GetLE<uint64_t>(bytes + header::kThumbnailOffset);
    std::memcpy(out.creatorTag.data(), bytes + header::kCreatorTag, kCreatorTagSize);
    out.version.product.unMinor = GetLE<int32_t>(bytes + header::kProductMinor);
    out.version.product.unMajor = GetLE<int32_t>(bytes + header::kProductMajor);
    // With 88 to 95 bytes the trailing word is not completely there, and the constant -1 stands in
    // so that out has no stale field.
    out.trailing = size >= kHeaderSize ? GetLE<int64_t>(bytes + header::kTrailing) : kTrailingWord;
    return true;
}

SectionHeaderForm SectionHeaderFormFor(const CMN_VERSION& base)
{
    if (base.unMajor == kCurrentBaseMajor) {
        return SectionHeaderForm::kFull;
    }
    if (base.unMajor == kLegacyBaseMajor) {
        if (base.unMinor >= 0 && base.unMinor <= kLastHeaderlessMinor) {
            return SectionHeaderForm::kNone;
        }
        if (base.unMinor >= kFirstShortHeaderMinor && base.unMinor <= kLastShortHeaderMinor) {
            return SectionHeaderForm::kShort;
        }
    }
    return SectionHeaderForm::kUndefined;
}

size_t SectionHeaderSize(SectionHeaderForm form)
{
    switch (form) {
    case SectionHeaderForm::kFull:
        return kSectionHeaderSize;
    case SectionHeaderForm::kShort:
        return kShortSectionHeaderSize;
    // A size of 0 does not tell a header-less block from an unreadable one, so callers have to
    // test the form itself.
    default:
        return 0;
    }
}

SectionBodyForm SectionBodyFormOf(int32_t fileCode)
{
    using F = SectionBodyForm;
    // Indexed by file code.
    static constexpr F kForms[kLastSectionCode + 1] = {
        F::kUnknown,
        F::kXml,            // 1 file information
        F::kXml,            // 2 image properties
        F::kXml,            // 3 image annotation
        F::kXml,            // 4 image overlay items
        F::kLutList,        // 5 look-up tables
        F::kNameValueList,  // 6 frame location
        F::kNameValueList,  // 7 fragment location
        F::kNameValueList,  // 8 fragments per channel
        F::kUnitRangeList,  // 9 frames contained in file unit
        F::kReferenceList,  // 10 reference image information
        F::kLutList,        // 11 reference look-up tables
        F::kNameValueList,  // 12 reference frame location
        F::kNameValueList,  // 13 reference fragments per channel
        F::kXml,            // 14 event list
    };
    // The range test must precede the lookup, because a negative or too large code would index
    // outside the table. Entry 0 is a filler that lets the code serve directly as index.
    if (fileCode < kFirstSectionCode || fileCode > kLastSectionCode) {
        return F::kUnknown;
    }
    return kForms[fileCode];
}

std::vector<uint8_t> BlankBitmap(int32_t width, int32_t height)
{
    // Zero and negative dimensions count as 0, which keeps a negative value from becoming a huge
    // size_t. The result is then just the 54 header bytes.
    const size_t w = width > 0 ? static_cast<size_t>(width) : 0;
    const size_t h = height > 0 ? static_cast<size_t>(height) : 0;
    // Rows are padded to 4 bytes: a width of 5 needs 15 bytes and takes 16. For 116 x 86 the size
    // is 54 + 348 * 86 = 29982.
    const size_t fileSize = BmpFileSize(w, h);
    // The zero fill supplies the black pixels and also the header fields not set below, among them
    // the compression field, where 0 means uncompressed.
    std::vector<uint8_t> bmp(fileSize, 0);
    std::memcpy(bmp.data(), kBmpSignature, 2);
    PutLE<uint32_t>(bmp.data() + kBmpFileSizeOffset, static_cast<uint32_t>(fileSize));
    PutLE<uint32_t>(bmp.data() + kBmpPixelOffsetOffset, static_cast<uint32_t>(kBmpHeaderSize));
    PutLE<uint32_t>(bmp.data() + kBmpInfoSizeOffset, static_cast<uint32_t>(kBmpInfoHeaderSize));
    PutLE<int32_t>(bmp.data() + kBmpWidthOffset, static_cast<int32_t>(w));
    // A negative height stores the rows top-down.
    PutLE<int32_t>(bmp.data() + kBmpHeightOffset, -static_cast<int32_t>(h));
    PutLE<uint16_t>(bmp.data() + kBmpPlanesOffset, kBmpPlanes);
    PutLE<uint16_t>(bmp.data() + kBmpBitCountOffset, kBmpBitsPerPixel);
    return bmp;
}

}  // namespace vordal::nox
