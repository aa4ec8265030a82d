/*
 * Works out how the pixels of one channel are stored: bits, components, component format, colour
 * space, used bits and look-up table. ChooseSource first settles where the facts come from: an
 * OME-TIFF tile file, the header of another tile file, or the container's own TIFF; the layout
 * methods then read a header field or a TIFF tag accordingly. The number of used bits comes from
 * the display limits or, failing these, from a scan of the channel's tiles. The _init methods
 * return false on failure, while a value that merely can't be known is reported as NotKnown with
 * true.
 */
#include "ZygLoader/ZygPixelFormat.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

#include "CommonImageAccess/Frame/Frame.h"
#include "CommonImageAccess/Pixel/LazyValue.h"
#include "CommonImageAccess/Pyramid/DeepZoomTile.h"
#include "CommonImageAccess/Tiff/tiffio_CiaDebug.h"
#include "CommonUtil/Logging.h"
#include "CommonUtil/PluginOnly/BasicArray.h"
#include "CommonUtil/PluginOnly/Containers.h"
#include "ZygLoader/TileFile/KuvFile.h"
#include "ZygLoader/ZygChannel.h"
#include "ZygLoader/ZygMultiDimImage.h"

namespace {

constexpr uint32_t kBitsPerByte = 8;
// 2^64 as a double: display limits must lie below it.
constexpr double kTwoToThe64 = 18446744073709551616.0;
constexpr uint32_t kLutEntryBytes = 3;
constexpr uint32_t kLutAlpha = 1;
constexpr bool kLittleEndianHost = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

// TIFF SampleFormat values.
constexpr uint16_t kSampleUint = 1;
constexpr uint16_t kSampleInt = 2;
constexpr uint16_t kSampleFloat = 3;
constexpr uint16_t kSampleVoid = 4;
constexpr uint16_t kSampleComplexFloat = 6;

// A whole number that an unsigned 64-bit integer holds exactly; NaN fails.
bool IsWholeUint64(double d) { return d >= 0 && d < kTwoToThe64 && d == static_cast<double>(static_cast<uint64_t>(d)); }

// Only for tags that hold a single 16-bit number: the library writes through an untyped pointer,
// so a wider tag would overrun the variable. A tag that yields nothing leaves 0.
uint16_t TiffShort(TIFF* tif, ttag_t tag)
{
    uint16_t value = 0;
    CIA::TIFFGetField(tif, tag, &value);
    return value;
}

// The largest pixel of bytes read as little-endian integers of N bytes.
template <uint32_t N>
uint64_t LargestPixel(const unsigned char* bytes, size_t pixels, uint64_t max)
{
    // max carries the largest value so far in and out, so calls can be chained over many tiles.
    // Building the value byte by byte works for any alignment and host order: with N = 3 the bytes
    // 01 02 00 give 0x000201, which is 513.
    for (size_t p = 0; p < pixels; ++p, bytes += N) {
        uint64_t v = 0;
        for (uint32_t i = 0; i < N; ++i) {
            v |= static_cast<uint64_t>(bytes[i]) << (kBitsPerByte * i);
        }
        max = std::max(max, v);
    }
    return max;
}

// The same for a pixel of a native integer size on a little-endian host,
// where a plain load is the little-endian reading. Lanes of fixed count let
// the compiler vectorise the loop.
template <typename Pixel>
uint64_t LargestNativePixel(const unsigned char* bytes, size_t pixels, uint64_t max)
{
    if constexpr (!kLittleEndianHost) {
        return LargestPixel<sizeof(Pixel)>(bytes, pixels, max);
    } else {
        // Each round takes 64 bytes, which is 64 lanes of one byte or 8 lanes of eight. Zero is a
        // neutral start for the lanes because the pixel types are unsigned.
        constexpr size_t kLanes = 64 / sizeof(Pixel);
        Pixel lanes[kLanes] = {};
        size_t p = 0;
        for (; p + kLanes <= pixels; p += kLanes) {
            Pixel chunk[kLanes];
            // Copying instead of casting the pointer avoids unaligned loads, as the bytes need not
            // be aligned for Pixel.
            std::memcpy(chunk, bytes + p * sizeof(Pixel), sizeof(chunk));
            for (size_t i = 0; i < kLanes; ++i) {
                lanes[i] = std::max(lanes[i], chunk[i]);
            }
        }
        // The pixels left over after the last full chunk go through the bytewise reader. With 100
        // two-byte pixels there are 32 lanes, three chunks cover 96 pixels and this call reads the
        // last 4.
        max = LargestPixel<sizeof(Pixel)>(bytes + p * sizeof(Pixel), pixels - p, max);
        return std::max<uint64_t>(max, *std::max_element(lanes, lanes + kLanes));
    }
}

using LargestPixelFn = uint64_t (*)(const unsigned char*, size_t, uint64_t);

// The reader of a pixel size the scan handles; null for any other.
LargestPixelFn LargestPixelReaderFor(uint32_t bytesPerPixel)
{
    switch (bytesPerPixel) {
    case 1:
        return &LargestNativePixel<uint8_t>;
    case 2:
        return &LargestNativePixel<uint16_t>;
    // No native integer has 3 or 6 bytes, so these sizes are assembled bytewise. A pixel is read
    // as one number whatever its component count; MaxNumOfUsedBits_init limits the result to the
    // component size afterwards.
    case 3:
        return &LargestPixel<3>;
    case 4:
        return &LargestNativePixel<uint32_t>;
    case 6:
        return &LargestPixel<6>;
    case 8:
        return &LargestNativePixel<uint64_t>;
    default:
        return nullptr;
    }
}

// The byte array of a look-up-table node: a volume's array child, or the
// node itself when it is a plain field holding a byte array.
template <typename LutNode>
CArrayStartAndSize<unsigned char> LutBytes(LutNode& node)
{
    // The result is a view into the node's own data, not a copy, so it is valid only as long as
    // that data is.
    CZygDataField* field = node.DbgNode();
    if (field->Type() != ZygDataFieldForSimpleTypes) {
        CArrayStartAndSize<unsigned char>* bytes = node.LUTAbsolute();
        VORDAL_ASSERT(bytes != nullptr);
        return *bytes;
    }
    CDataWithType& value = static_cast<CZygDataFieldForSimpleTypes&>(*field).DataWithType();
    // The type must be known to be an array before the untyped data pointer is cast. The element
    // size of 1 then makes the element count equal to the byte count.
    VORDAL_ASSERT(value.GetType() == DWT_TYPE::DWT_BASEARRAY);
    auto& array = *static_cast<CBasicArray*>(value.GetData());
    VORDAL_ASSERT(array.ElementSize() == 1);
    return CArrayStartAndSize<unsigned char>(static_cast<unsigned char*>(array.Ptr()), array.NumOfElements());
}

}  // namespace

PixelComponentFormat::E ComponentFormatOfTiffSampleFormat(bool present, uint16_t sampleFormat)
{
    if (!present) {
        return PixelComponentFormat::PixelComponentFormat_Unknown;
    }
    switch (sampleFormat) {
    case kSampleUint:
        return PixelComponentFormat::PixelComponentFormat_UintOfAnySize;
    case kSampleInt:
        return PixelComponentFormat::PixelComponentFormat_IntOfAnySize;
    case kSampleFloat:
        return PixelComponentFormat::PixelComponentFormat_FloatOfAnySize;
    default:
        break;
    }
    // Values 4 to 6 name real formats that have no counterpart here, so they become Unknown. What
    // is left, 0 or anything above 6, is treated as garbage and taken for unsigned integers.
    if (sampleFormat >= kSampleVoid && sampleFormat <= kSampleComplexFloat) {
        VLOG("ERROR: unexpected/unhandled TIFF Pixel Component Format type %d!", static_cast<int>(sampleFormat));
        return PixelComponentFormat::PixelComponentFormat_Unknown;
    }
    VLOG("Warning: unexpected/unhandled TIFF Pixel Component Format type %u!Considering this as "
         "garbage/unitialized value and assuming the format to be the most common type (UintOfAnySize)...",
         static_cast<unsigned>(sampleFormat));
    return PixelComponentFormat::PixelComponentFormat_UintOfAnySize;
}

uint32_t SignificantBitsOf(uint64_t max)
{
    const double limit = static_cast<double>(max);
    uint32_t n = 0;
    // Counts the powers of two that don't exceed max: 0 gives 0 bits, 255 gives 8, 256 gives 9 and
    // 4095 gives 12. A 64-bit integer power would wrap from 2^63 to 0 and never pass a limit with
    // the top bit set; a double goes on to 2^64.
    for (double power = 1.0; power <= limit; power *= 2) {
        ++n;
    }
    return n;
}

CZygPixelFormat::CZygPixelFormat(CZygChannel& channel, CZygMetaDataForDimensionChannel* metaData)
    : CPixelFormat(channel), MetaData(metaData)
{
}

CZygMultiDimImage& CZygPixelFormat::Stack()
{
    // The reference cast throws std::bad_cast if the parent is another kind of image, so callers
    // need no null check.
    return dynamic_cast<CZygMultiDimImage&>(ParentPixelFrameFormat().ParentMultiDimImg());
}

CZygMetaDataForMultiDimImgProps& CZygPixelFormat::StackProps()
{
    CZygMetaDataForMultiDimImgProps* props = Stack().MetaData().MultiDimImgProps();
    VORDAL_ASSERT(props != nullptr);
    return *props;
}

bool CZygPixelFormat::ChooseSource(PixelSource& source)
{
    CZygMultiDimImage& stack = Stack();
    // A stack with a separate tile file is described by that file, and the container's tags are
    // not consulted. If the file can't be had, the method fails instead of falling back to the
    // container.
    if (stack.UsesKuvFile()) {
        CKuvFile* file = stack.KuvFile();
        if (file == nullptr) {
            return false;
        }
        if (file->IsOmeType()) {
            source = {PixelSource::OmeTiff, nullptr, file->TiffFilePtr()};
            VORDAL_ASSERT(source.ome != nullptr);
        } else {
            source = {PixelSource::KuvHeader, &file->AdditionalHeader(), nullptr};
        }
        return true;
    }
    if (stack.IsKuvFileMissing()) {
        errno = EREMOTE;
        throw "TODO: handle missing KUV file using 'coarse data'";
    }
    source = {PixelSource::ContainerTiff, nullptr, nullptr};
    return true;
}

// Callers must handle KuvHeader before they come here: such a source has no TIFF of its own, and
// this would hand back the container's.
TIFF* CZygPixelFormat::TagsOf(const PixelSource& source)
{
    return source.kind == PixelSource::OmeTiff ? source.ome : Stack().TiffFilePtrSetToIfdOf1stFrame();
}

bool CZygPixelFormat::NumOfBitsPerPixelComponent_init(uint32_t& out)
{
    PixelSource source{};
    if (!ChooseSource(source)) {
        return false;
    }
    if (source.kind == PixelSource::KuvHeader) {
        const uint32_t bytes = source.header->PixelComponentSizeInBytes();
        // The header's marker for an unknown size is translated, not multiplied; a known size of 2
        // bytes gives 16 bits.
        out = bytes == kUnknownUint32 ? NotKnown<uint32_t>() : kBitsPerByte * bytes;
        return true;
    }
    out = TiffShort(TagsOf(source), TIFFTAG_BITSPERSAMPLE);
    return true;
}

bool CZygPixelFormat::NumOfPixelComponents_init(uint32_t& out)
{
    PixelSource source{};
    if (!ChooseSource(source)) {
        return false;
    }
    out = source.kind == PixelSource::KuvHeader ? source.header->NumOfPixelComponents()
                                                 : TiffShort(TagsOf(source), TIFFTAG_SAMPLESPERPIXEL);
    return true;
}

bool CZygPixelFormat::ComponentFormat_init(PixelComponentFormat::E& out)
{
    // The value must still be unset on entry, so computing it a second time over a known result is
    // an assertion.
    VORDAL_ASSERT(out == NotKnown<PixelComponentFormat::E>());
    PixelSource source{};
    if (!ChooseSource(source)) {
        return false;
    }
    if (source.kind == PixelSource::KuvHeader) {
        out = source.header->GetPixelComponentFormat();
        return true;
    }
    // The container's frame (0, 0, 0, 0), or the tile file where it stands.
    TIFF* tif = source.kind == PixelSource::OmeTiff ? source.ome : Stack().TiffFilePtr();
    uint16_t sampleFormat = 0;
    // This tag may be absent, so the outcome of the read is kept and passed on; without it, a
    // missing tag would look like a stored 0 and be taken for unsigned integers.
    const bool present = CIA::TIFFGetField_mayFail(tif, TIFFTAG_SAMPLEFORMAT, &sampleFormat) == 1;
    out = ComponentFormatOfTiffSampleFormat(present, sampleFormat);
    return true;
}

bool CZygPixelFormat::ColorSpace_init(ColorSpaceType::E& out)
{
    PixelSource source{};
    if (!ChooseSource(source)) {
        return false;
    }
    if (source.kind != PixelSource::KuvHeader) {
        const bool ome = source.kind == PixelSource::OmeTiff;
        switch (TiffShort(TagsOf(source), TIFFTAG_PHOTOMETRIC)) {
        case PHOTOMETRIC_MINISBLACK:
            out = ColorSpaceType::GrayScale;
            return true;
        case PHOTOMETRIC_RGB:
            out = ColorSpaceType::StandardRgb;
            return true;
        case PHOTOMETRIC_YCBCR:
            // Only an OME-TIFF tile file may hold YCbCr pixels.
            VORDAL_ASSERT(ome);
            out = ColorSpaceType::YCbCr;
            return true;
        default:
            VORDAL_ASSERT_FAIL();
        }
    }
    const CKuvAdditionalHeader& header = *source.header;
    const KuvColorSpace::E code = header.ColorSpace();
    // A look-up table may only accompany grayscale data.
    VORDAL_ASSERT(code == KuvColorSpace::GrayscaleOrZygLUT || !HasLutZygDataField());
    switch (code) {
    case KuvColorSpace::GrayscaleOrZygLUT:
        out = ColorSpaceType::GrayScale;
        break;
    case KuvColorSpace::STANDARDRGB:
        out = ColorSpaceType::StandardRgb;
        break;
    case KuvColorSpace::HSV:
        out = ColorSpaceType::Hsv;
        break;
    case KuvColorSpace::ADOBERGB:
        out = ColorSpaceType::AdobeRgb;
        break;
    case KuvColorSpace::PALETTE:
        VLOG("TODO");
        return false;
    default:
        return false;
    }
    // The component order refines the colour space just found. StandardRgb must come with order 1,
    // which turns it into Bgr, or order 2, which leaves it; grayscale, HSV and Adobe RGB must come
    // with 0 or -1.
    switch (header.GetComponentOrder()) {
    case 1:
        VORDAL_ASSERT(out == ColorSpaceType::StandardRgb);
        out = ColorSpaceType::Bgr;
        break;
    case 2:
        VORDAL_ASSERT(out == ColorSpaceType::StandardRgb);
        break;
    case 0:
    case -1:
        VORDAL_ASSERT(out != ColorSpaceType::StandardRgb);
        break;
    default:
        VORDAL_ASSERT_FAIL();
    }
    return true;
}

bool CZygPixelFormat::MaxNumOfUsedBits_init(uint32_t& out)
{
    // The bytes per pixel first: computing them asks for the significant
    // bits, which that inner request then computes and caches.
    const uint32_t bytesPerPixel = NumOfBytes();
    // The inner request has already filled in the answer, so the limits and perhaps all tiles need
    // not be read again.
    if (out != NotKnown<uint32_t>()) {
        return true;
    }
    CZygMultiDimImage& stack = Stack();
    const bool hasC = Exists(stack.ExistenceAndIdxOfZygZtlcDims(), DimensionType::DimensionType_C);
    CArrayStartAndSize<double>* limits = nullptr;
    // Channel metadata goes together with a C dimension. Without it the stack must have exactly
    // one channel, and the limits are then taken from the stack's properties.
    if (MetaData != nullptr) {
        VORDAL_ASSERT(hasC);
        limits = MetaData->ImgDisplayLimits();
    } else {
        VORDAL_ASSERT(!hasC && stack.Channels().size() == 1);
        limits = StackProps().ImgDisplayLimits();
    }
    uint64_t max = 0;
    if (limits != nullptr) {
        if (limits->Size != 2) {
            errno = ENOEXEC;
            return false;
        }
        // Checked as doubles, before any conversion.
        const double low = limits->Arr[0];
        const double high = limits->Arr[1];
        // The lower limit is only checked for validity; it plays no part in the result.
        VORDAL_ASSERT(IsWholeUint64(low));
        VORDAL_ASSERT(IsWholeUint64(high) && high != 0);
        // The upper limit is exclusive: 4096 gives a largest value of 4095 and so 12 bits. The
        // check for 0 above keeps the subtraction from wrapping. A limit of 1 gives 0, which
        // counts as no limit and leads to the scan below.
        max = static_cast<uint64_t>(high) - 1;
    }
    if (max == 0) {
        // Compressed bytes are not pixel values, so scanning them would give a meaningless
        // maximum. The answer is then NotKnown, which is still a success.
        if (ParentPixelFrameFormat().CompressionType() != PixelFrameCompressionType::None) {
            out = NotKnown<uint32_t>();
            return true;
        }
        if (ComponentFormat() != PixelComponentFormat::PixelComponentFormat_UintOfAnySize) {
            VLOG("TODO: Implement minPixelValue and maxPixelValue calculation for component format that is other "
                 "than ''uint of any size'!");
            out = NumOfBitsPerPixelComponent();
            return true;
        }
        bool known = true;
        if (!ScanLargestPixel(max, known)) {
            return false;
        }
        if (!known) {
            out = NotKnown<uint32_t>();
            return true;
        }
    }
    uint32_t n = SignificantBitsOf(max);
    // Rounds up to whole bytes, so 12 bits need 2.
    const uint32_t bytes = (n + kBitsPerByte - 1) / kBitsPerByte;
    const uint32_t components = NumOfPixelComponents();
    if (bytesPerPixel != NotKnown<uint32_t>() && components != NotKnown<uint32_t>() && components != 0) {
        // The result may not exceed the width of one component. A scanned pixel of three one-byte
        // components can reach 24 bits, or 3 bytes; 3 / 3 leaves 1 byte per component, so the
        // answer becomes 8. The test for 0 components guards this division.
        const uint32_t bytesPerComponent = bytesPerPixel / components;
        if (bytesPerComponent < bytes) {
            n = kBitsPerByte * bytesPerComponent;
        }
    }
    out = n;
    return true;
}

// Raises max to the largest pixel found in this channel's tiles at pyramid level 0. It returns
// false only when a tile can't be read; a pixel size without a reader clears known and still
// returns true.
bool CZygPixelFormat::ScanLargestPixel(uint64_t& max, bool& known)
{
    const uint32_t bytesPerPixel = NumOfBytes();
    const LargestPixelFn largest = LargestPixelReaderFor(bytesPerPixel);
    const uint32_t channelID = static_cast<uint32_t>(ParentPixelFrameFormat().ID());
    // One buffer, grown when a tile needs more and left uninitialised (the
    // tile read fills it); only whole pixels of the bytes a read returns are
    // looked at.
    std::unique_ptr<unsigned char[]> buffer;
    uint32_t capacity = 0;
    for (auto& [idx, frame] : Stack().Frames()) {
        if (idx.SubIdx(DimensionType::DimensionType_C) != channelID) {
            continue;
        }
        for (auto& [key, tile] : frame->DeepZoomTiles()) {
            if (key.PyramidLevelIdx() != 0) {
                continue;
            }
            VORDAL_ASSERT(tile != nullptr);
            // Tested only once a matching tile turns up, so a channel without such tiles succeeds
            // with max unchanged, whatever its pixel size.
            if (largest == nullptr) {
                VLOG("Unexpected/unhandled numOfBytesPerPixel %u!", bytesPerPixel);
                known = false;
                return true;
            }
            // The first call, without a buffer, asks for the size the tile needs; the second, with
            // the buffer, reads the pixels.
            CArrayStartAndSize<unsigned char> query(nullptr, 0);
            if (!tile->PixelBuf(query)) {
                return false;
            }
            const uint32_t needed = query.Size;
            if (capacity < needed) {
                // Frees the old buffer before the larger one is allocated, so the two never take
                // up memory together. Its contents are not needed any more.
                buffer.reset();
                try {
                    buffer.reset(new unsigned char[needed]);
                } catch (const std::bad_alloc&) {
                    VORDAL_ASSERT_FAIL();
                }
                capacity = needed;
            }
            CArrayStartAndSize<unsigned char> view(buffer.get(), needed);
            if (!tile->PixelBuf(view)) {
                return false;
            }
            // The read reports its byte count in the view. The smaller number is used so that
            // neither stale bytes from an earlier tile nor bytes beyond the buffer are scanned.
            const size_t filled = std::min<size_t>(view.Size, needed);
            // The division drops a partial pixel: 100 bytes of 3-byte pixels give 33. It can't
            // divide by 0, because that size has no reader and has already left the loop.
            max = largest(buffer.get(), filled / bytesPerPixel, max);
        }
    }
    return true;
}

bool CZygPixelFormat::HasLutZygDataField()
{
    // A table at stack level counts for every channel, including one whose metadata has none. Only
    // presence is tested; the bytes are not looked at.
    if (StackProps().ImgDisplayLutForSingleChannel() != nullptr) {
        return true;
    }
    return MetaData != nullptr && MetaData->ImgDisplayLutForMultiChannel() != nullptr;
}

bool CZygPixelFormat::ColorLookupTable_init(std::vector<CColor>& out)
{
    VORDAL_ASSERT(out.empty());
    // Only grayscale pixels may be mapped through a table. Asking for the colour space here is not
    // circular, since ColorSpace_init merely tests for a table and never loads it.
    VORDAL_ASSERT(ColorSpace() == ColorSpaceType::GrayScale);
    CZygMetaDataForMultiDimImgProps& props = StackProps();
    CArrayStartAndSize<unsigned char> bytes(nullptr, 0);
    // The channel's own table wins; the stack's serves every other channel.
    CZygMetaDataForImgDisplayLutForMultiChannel* own =
        MetaData != nullptr ? MetaData->ImgDisplayLutForMultiChannel() : nullptr;
    // The channel's table wins by being present, even if it holds no whole entry; the stack's is
    // not tried after it.
    if (own != nullptr) {
        bytes = LutBytes(*own);
    } else if (CZygMetaDataForImgDisplayLutForSingleChannel* shared = props.ImgDisplayLutForSingleChannel()) {
        bytes = LutBytes(*shared);
    } else {
        // Having no table is a normal result: the list stays empty, and errno is cleared so that
        // an earlier value isn't taken for a failure of this call.
        errno = 0;
        return true;
    }
    // Whole triplets, stored blue, green, red; trailing bytes are ignored.
    for (uint64_t i = 0; i + kLutEntryBytes <= bytes.Size; i += kLutEntryBytes) {
        // 768 bytes give 256 colours, and so do 770, with the last two left out. The 64-bit index
        // keeps the sum in the loop test from wrapping near the top of a 32-bit size.
        CColor color;
        color.BlueComponent = bytes.Arr[i];
        color.GreenComponent = bytes.Arr[i + 1];
        color.RedComponent = bytes.Arr[i + 2];
        // The table stores no alpha, so all entries get the same one.
        color.AlphaComponent = kLutAlpha;
        out.push_back(color);
    }
    return true;
}
