// Plain pixels of a rectangle of a frame, read from the frame's fragments:
// bands of whole rows, stored plain or coded, split by split in row order.
#include "NOXAccessor/Companion/PyramidBodies.h"
#include "NOXAccessor/Images/ImageBody.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "NOXAccessor/Handles/AccessorLog.h"
#include "NOXAccessor/Handles/Registries.h"
#include "NOXAccessor/Handles/ResultMapping.h"
#include "NOXAccessor/Images/FragmentBytes.h"
#include "NOXAccessor/Images/ImageKeys.h"
#include "NOXAccessor/Images/ReferenceXml.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXAccessor/Properties/OwningFile.h"
#include "PlatformAbstractionLayer/PAL_DataCodec.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"

namespace {

constexpr wchar_t kInvalidFragmentSize[] = L"INVALID FRAGMENT SIZE";

// Width, height and bytes per pixel of the image's channel.
struct FrameGeometry {
    uint64_t width = 0;
    uint64_t height = 0;
    uint64_t pixelBytes = 0;
};

// Clamps a negative stored value to 0, because a plain cast would wrap it to a huge unsigned size.
// A zero width or height then makes InsideFrame refuse the request.
uint64_t NonNegative(int32_t value)
{
    return value > 0 ? static_cast<uint64_t>(value) : 0;
}

// A channel that is not in the map reads as depth 0. ReadFragments then works with zero-byte rows
// and returns an error before it divides by the row size.
int32_t DepthOf(const std::map<std::wstring, int32_t>& depths, const std::wstring& id)
{
    const auto found = depths.find(id);
    return found == depths.end() ? 0 : found->second;
}

// Picks the size and depth table by channel kind, since reference channels have their own of each.
// The reference depth map has to be initialized before the lookup below. When the size is absent
// or is not a point, width and height stay 0 and no rectangle passes InsideFrame.
FrameGeometry GeometryOf(tagIMAGE_HANDLE* image)
{
    tagAREA_HANDLE* area = image->parea_handle;
    const bool reference = IsReferenceChannel(image->strchannel_id);
    if (reference) {
        InitializeReferenceChannelDepthMap(area);
    }
    const AC_VALUE* size = reference ? area->pref_image_size : area->pimage_size;
    FrameGeometry geometry;
    if (size != nullptr && size->nType == AC_VT_POINT) {
        geometry.width = NonNegative(size->value.point.x);
        geometry.height = NonNegative(size->value.point.y);
    }
    geometry.pixelBytes =
        NonNegative(DepthOf(reference ? area->map_ref_channel_depth : area->map_channel_depth, image->strchannel_id));
    return geometry;
}

// Compares by subtraction, so a large x plus width cannot wrap around and pass. Each subtraction
// is guarded by the test before it. With x equal to the frame width the remainder is 0, and the
// nonzero width is refused.
bool InsideFrame(const CMN_RECT& rect, const FrameGeometry& frame)
{
    return rect.width != 0 && rect.height != 0 && rect.x <= frame.width && rect.width <= frame.width - rect.x &&
           rect.y <= frame.height && rect.height <= frame.height - rect.y;
}

// Asks for the body length alone, by passing no destination and a capacity of 0.
AC_Result BodySize(tagNOXL_BLOCK* block, uint64_t& size)
{
    return NOXL_ResultToAC_Result(NOXL_GetBlockBody(block, nullptr, 0, &size));
}

// Expects exactly the size that BodySize gave earlier. A different count is reported as a corrupt
// file, so callers never work on a partly filled buffer.
AC_Result ReadBody(tagNOXL_BLOCK* block, unsigned char* into, uint64_t size)
{
    uint64_t read = size;
    const AC_Result result = NOXL_ResultToAC_Result(NOXL_GetBlockBody(block, into, size, &read));
    if (result == AC_RESULT_SUCCESS && read != size) {
        return AC_RESULT_FILE_CORRUPT;
    }
    return result;
}

// The frame's fragments overlapping the rectangle, as 1-based numbers in
// block order, and the row of the first where the rectangle starts.
struct FragmentSpan {
    uint64_t first = 0;
    // Inclusive. It is computed from the rectangle alone and may exceed the number of blocks the
    // image has; ReadFragments handles that case.
    uint64_t last = 0;
    uint64_t startRow = 0;
};

// Rounds up, so a partly covered fragment still counts: 85 rows in fragments of 30 give 3. The
// divisor must not be 0, which ReadFragments checks before it calls SpanOf.
uint64_t CeilDiv(uint64_t a, uint64_t b)
{
    return (a + b - 1) / b;
}

// Works split by split, because the last fragment of a split may hold fewer rows than the others.
// Take 4 fragments per split, 100 rows per split and 30 rows per fragment, with y 135 and height
// 50. The start is row 35 of split 1, so first is 4 + 1 + 1 = 6 and startRow is 5. The end is 185,
// so last is 4 + CeilDiv(85, 30) = 7.
FragmentSpan SpanOf(const CMN_RECT& rect, uint64_t fragmentsPerSplit, uint64_t splitRows, uint64_t fragmentRows)
{
    FragmentSpan span;
    const uint64_t split = rect.y / splitRows;
    const uint64_t row = rect.y - splitRows * split;
    span.first = fragmentsPerSplit * split + row / fragmentRows + 1;
    span.startRow = row - (row / fragmentRows) * fragmentRows;
    // Exclusive end row. When it falls exactly on a split boundary, CeilDiv adds 0 and last is the
    // final fragment of the split before.
    const uint64_t end = rect.y + rect.height;
    const uint64_t endSplit = end / splitRows;
    span.last = endSplit > 0 ? fragmentsPerSplit * endSplit + CeilDiv(end - splitRows * endSplit, fragmentRows)
                             : CeilDiv(end, fragmentRows);
    return span;
}

// Reads (and decodes) one fragment at a time. A fragment goes straight to
// the caller's memory when it fits there whole, else to one scratch buffer
// kept for the call; the codec's input buffer too serves every fragment.
class FragmentReader {
public:
    // fragmentBytes is the plain size of the first fragment. It serves as the decode capacity for
    // every fragment, including a shorter last one.
    FragmentReader(std::wstring codec, uint64_t fragmentBytes) : m_codec(std::move(codec)), m_plain(fragmentBytes) {}

    // Must succeed before the first Read. For a coded channel it allocates the input buffer at the
    // codec's upper bound for one encoded fragment; plain fragments need no such buffer.
    AC_Result Prepare()
    {
        if (m_codec == kPlainCodec) {
            return AC_RESULT_SUCCESS;
        }
        int64_t bound = 0;
        if (PAL_GetEncodeBound(m_codec.c_str(), static_cast<int64_t>(m_plain), &bound) != PAL_RESULT_SUCCESS ||
            bound <= 0) {
            return AC_RESULT_FAILURE;
        }
        m_input.reset(new (std::nothrow) unsigned char[static_cast<size_t>(bound)]);
        if (m_input == nullptr) {
            return AC_RESULT_ALLOCATION_FAILED;
        }
        m_inputSize = static_cast<uint64_t>(bound);
        return AC_RESULT_SUCCESS;
    }

    // data and length: where the fragment's plain bytes are and how many.
    // out may be null (always the scratch buffer).
    AC_Result Read(tagNOXL_BLOCK* block, unsigned char* out, uint64_t room, const unsigned char*& data,
                   uint64_t& length)
    {
        uint64_t stored = 0;
        if (const AC_Result sized = BodySize(block, stored); sized != AC_RESULT_SUCCESS) {
            return sized;
        }
        if (m_codec == kPlainCodec) {
            if (stored > m_plain) {
                NOXA_LOG_ERROR(kInvalidFragmentSize);
            }
            // A plain fragment needs room only for its own stored bytes, so even a short last
            // fragment can go directly into the caller's buffer.
            unsigned char* into = out != nullptr && stored <= room ? out : Scratch(stored);
            if (into == nullptr) {
                return AC_RESULT_ALLOCATION_FAILED;
            }
            data = into;
            length = stored;
            return ReadBody(block, into, stored);
        }
        // The input buffer holds only the codec's bound for one fragment. This test has to come
        // before ReadBody, which would otherwise be given a length beyond the allocation.
        if (stored > m_inputSize) {
            return AC_RESULT_FILE_CORRUPT;
        }
        if (const AC_Result read = ReadBody(block, m_input.get(), stored); read != AC_RESULT_SUCCESS) {
            return read;
        }
        // The decoder is given a capacity of m_plain, so direct output needs that much room even
        // if this fragment decodes to less. Otherwise the result lands in scratch and the caller
        // copies what fits.
        unsigned char* into = out != nullptr && room >= m_plain ? out : Scratch(m_plain);
        if (into == nullptr) {
            return AC_RESULT_ALLOCATION_FAILED;
        }
        data = into;
        return DecodeFragment(m_codec.c_str(), m_input.get(), stored, into, m_plain, length);
    }

private:
    // Grows when needed and never shrinks. Old contents are not kept, so a data pointer into
    // scratch is good only until the next Read. After a failed allocation the size is reset to 0,
    // which makes a later call try again.
    unsigned char* Scratch(uint64_t size)
    {
        if (size > m_scratchSize) {
            m_scratch.reset(new (std::nothrow) unsigned char[size]);
            m_scratchSize = m_scratch != nullptr ? size : 0;
        }
        return m_scratch.get();
    }

    std::wstring m_codec;
    uint64_t m_plain;
    std::unique_ptr<unsigned char[]> m_input;
    uint64_t m_inputSize = 0;
    std::unique_ptr<unsigned char[]> m_scratch;
    uint64_t m_scratchSize = 0;
};

// Derives the row layout from the fragment sizes, finds the overlapping fragments with SpanOf and
// reads them in order. A whole-frame request takes fragments as they come; any other rectangle has
// its rows cut out one at a time.
AC_Result ReadFragments(tagIMAGE_HANDLE* image, const CMN_RECT& rect, const FrameGeometry& frame,
                        unsigned char* buffer, uint64_t bufferSize)
{
    const uint64_t blocks = image->vdata_blocks.size();
    if (blocks == 0) {
        return AC_RESULT_INVALID_PARAM;
    }
    unsigned long first = 0;
    unsigned long last = 0;
    if (const AC_Result sized = GetFragmentSize(image, first, last); sized != AC_RESULT_SUCCESS) {
        return sized;
    }
    const uint64_t frameBytes = frame.width * frame.height * frame.pixelBytes;
    const uint64_t rowBytes = frame.width * frame.pixelBytes;
    // A fragment larger than the frame or than a codec can take is a damaged index.
    if (first > frameBytes || last > frameBytes || first > static_cast<uint64_t>(std::numeric_limits<int>::max())) {
        return AC_RESULT_FILE_CORRUPT;
    }
    // Whole rows per fragment. A zero here, from an empty row or a fragment shorter than one row,
    // is refused because SpanOf divides by this value.
    const uint64_t fragmentRows = rowBytes == 0 ? 0 : first / rowBytes;
    if (fragmentRows == 0) {
        return AC_RESULT_FAILURE;
    }
    // A fragment count below 1 is taken as 1, and the count is capped at the blocks present, so
    // the perSplit - 1 below cannot wrap.
    const uint64_t perSplit =
        std::min<uint64_t>(blocks, static_cast<uint64_t>(std::max<int32_t>(image->nfragment_count, 1)));
    // All fragments of a split but the last have the first one's size. With 4 fragments, 30 rows
    // in the first and 10 in the last, a split has 3 * 30 + 10 = 100 rows.
    const uint64_t splitRows = ((perSplit - 1) * first + last) / rowBytes;
    if (splitRows < 1) {
        return AC_RESULT_FAILURE;
    }
    const FragmentSpan span = SpanOf(rect, perSplit, splitRows, fragmentRows);
    if (!IsSupportedCompression(image)) {
        return AC_RESULT_UNSUPPORTED_COMPRESSION;
    }
    FragmentReader reader(GetDataCodecName(image), first);
    if (const AC_Result prepared = reader.Prepare(); prepared != AC_RESULT_SUCCESS) {
        return prepared;
    }

    // Full-width rows lie in the buffer just as they do in the fragments, so the reader may write
    // straight to their final place.
    const bool wholeFrame = rect.x == 0 && rect.y == 0 && rect.width == frame.width && rect.height == frame.height;
    const uint64_t outRow = rect.width * frame.pixelBytes;
    uint64_t written = 0;
    uint64_t rowsTaken = 0;
    for (uint64_t i = span.first; i <= span.last; ++i) {
        // Binding stops at the first fragment that is not indexed, so a frame may have fewer
        // blocks than its geometry needs. The rest of the buffer, up to bufferSize, is zeroed and
        // the read succeeds.
        if (i > blocks) {
            std::memset(buffer + written, 0, bufferSize - written);
            return AC_RESULT_SUCCESS;
        }
        const uint64_t room = bufferSize - written;
        const unsigned char* data = nullptr;
        uint64_t length = 0;
        if (const AC_Result read =
                reader.Read(image->vdata_blocks[i - 1], wholeFrame ? buffer + written : nullptr, room, data, length);
            read != AC_RESULT_SUCCESS) {
            return read;
        }
        const uint64_t rows = length / rowBytes;
        if (wholeFrame) {
            const uint64_t copied = std::min(length, room);
            // The pointers differ when the reader had to use scratch; otherwise the bytes are
            // already in place.
            if (data != buffer + written) {
                std::memcpy(buffer + written, data, copied);
            }
            written += copied;
            continue;
        }
        uint64_t start = 0;
        if (i == span.first) {
            start = span.startRow;
            rowsTaken = rows > start ? rows - start : 0;
        } else {
            rowsTaken += rows;
        }
        uint64_t end = rows;
        if (i == span.last) {
            // rowsTaken already includes all rows of this fragment, so the formula leaves what the
            // earlier ones did not supply. In the example at SpanOf, fragment 6 gives 30 - 5 = 25
            // rows. For fragment 7 rowsTaken is 55 and end is 30 + 50 - 55 = 25, which makes 50
            // rows together.
            end = span.first == span.last ? span.startRow + rect.height : rows + rect.height - rowsTaken;
        }
        end = std::min(end, rows);
        // The room test stops before a row that would not fit whole. Since written never passes
        // bufferSize, the subtraction cannot wrap.
        for (uint64_t j = start; j < end && outRow <= bufferSize - written; ++j) {
            std::memcpy(buffer + written, data + (rect.x + frame.width * j) * frame.pixelBytes, outRow);
            written += outRow;
        }
    }
    return AC_RESULT_SUCCESS;
}

}  // namespace

std::wstring GetDataCodecName(const tagIMAGE_HANDLE* image)
{
    const CChannelMap* channels = image->parea_handle->xml_generator.GetChannel();
    const auto found = channels->find(Utf16ToUtf8(image->strchannel_id));
    return found == channels->end() ? std::wstring(kPlainCodec) : found->second.compression;
}

// A failed codec query counts as unsupported. Plain storage is accepted without asking the codec
// library.
bool IsSupportedCompression(const tagIMAGE_HANDLE* image)
{
    const std::wstring codec = GetDataCodecName(image);
    bool supported = false;
    return codec == kPlainCodec ||
           (PAL_IsSupportedDataCodec(codec.c_str(), &supported) == PAL_RESULT_SUCCESS && supported);
}

AC_Result GetFragmentSizeFromImageMetainfo(tagNOXL_BLOCK* header, unsigned long& size)
{
    uint64_t bodySize = 0;
    if (const AC_Result sized = BodySize(header, bodySize); sized != AC_RESULT_SUCCESS) {
        return sized;
    }
    std::vector<unsigned char> body(bodySize);
    if (const AC_Result read = ReadBody(header, body.data(), bodySize); read != AC_RESULT_SUCCESS) {
        return read;
    }
    // The parser's result decides whether size is usable: size is assigned even when parsing
    // fails, so callers must check the returned code first.
    uint64_t plain = 0;
    const AC_Result parsed = PlainSizeOfHeader(body.data(), body.size(), plain);
    size = plain;
    return parsed;
}

AC_Result GetFragmentSize(tagIMAGE_HANDLE* image, unsigned long& first, unsigned long& last)
{
    const size_t blocks = image->vdata_blocks.size();
    const size_t perSplit = std::min<size_t>(blocks, static_cast<size_t>(std::max<int32_t>(image->nfragment_count, 1)));
    if (perSplit == 0) {
        return AC_RESULT_INVALID_PARAM;
    }
    // Data blocks of a coded channel hold encoded bytes, so their lengths say nothing about rows.
    // The plain sizes come from the header blocks, and there must be one for each fragment of the
    // first split.
    if (GetDataCodecName(image) != kPlainCodec) {
        if (image->vheader_blocks.size() < perSplit) {
            return AC_RESULT_FILE_CORRUPT;
        }
        const AC_Result read = GetFragmentSizeFromImageMetainfo(image->vheader_blocks.front(), first);
        return read != AC_RESULT_SUCCESS ? read
                                         : GetFragmentSizeFromImageMetainfo(image->vheader_blocks[perSplit - 1], last);
    }
    uint64_t size = 0;
    if (const AC_Result sized = BodySize(image->vdata_blocks.front(), size); sized != AC_RESULT_SUCCESS) {
        return sized;
    }
    first = size;
    if (const AC_Result sized = BodySize(image->vdata_blocks[perSplit - 1], size); sized != AC_RESULT_SUCCESS) {
        return sized;
    }
    last = size;
    return AC_RESULT_SUCCESS;
}

// Checks the handle, the mode and the rectangle, reports the byte count, then hands over to the
// pyramid reader or to ReadFragments. Compressed output exists only for files in pyramid mode.
AC_Result _AC_GetImageBodyMain(void* handle, CMN_RECT* rect, unsigned char* buffer, unsigned long bufferSize,
                               unsigned long* size, bool compressed)
{
    tagIMAGE_HANDLE* image = NOX_AC_GetImageInfoFromHandle(handle);
    if (image == nullptr || size == nullptr || rect == nullptr) {
        return AC_RESULT_INVALID_PARAM;
    }
    const tagFILE_HANDLE* file = OwningFileOf(image->parea_handle);
    const bool pyramid = file != nullptr && (file->ndata_mode & kDataModePyramidCompanion) != 0;
    if (compressed && !pyramid) {
        return AC_RESULT_UNSUPPORTED_OPERATION;
    }
    const FrameGeometry frame = GeometryOf(image);
    if (!InsideFrame(*rect, frame)) {
        return AC_RESULT_INVALID_PARAM;
    }
    uint64_t needed = 0;
    // Both products are checked, because the result is compared with the caller's buffer size; a
    // wrapped product could make a small buffer look sufficient.
    if (__builtin_mul_overflow(rect->width, rect->height, &needed) ||
        __builtin_mul_overflow(needed, frame.pixelBytes, &needed)) {
        return AC_RESULT_INVALID_PARAM;
    }
    *size = needed;
    // The size is already stored at this point, so a null buffer works as a size query and a
    // caller with too small a buffer learns what it needs. Compressed requests skip these tests,
    // since needed counts plain bytes; ReadPyramidBody receives the buffer and its size instead.
    if (!compressed) {
        if (buffer == nullptr) {
            return AC_RESULT_SUCCESS;
        }
        if (bufferSize < needed) {
            return AC_RESULT_INSUFFICIENT_BUFFER;
        }
    }
    if (pyramid) {
        uint64_t reported = needed;
        const AC_Result read = vordal::nox::ReadPyramidBody(*image, *rect, buffer, bufferSize, reported, compressed);
        *size = reported;
        return read;
    }
    return ReadFragments(image, *rect, frame, buffer, bufferSize);
}

// The entry points below cast uint64_t pointers to unsigned long pointers. On a platform with a
// 4-byte unsigned long that would write the wrong width, so the build stops there.
static_assert(sizeof(unsigned long) == sizeof(uint64_t), "sizes pass through as unsigned long");

AC_Result _AC_GetImageBody(AC_HIMAGE hImage, CMN_RECT* pRect, uint8_t* pBuffer, uint64_t bufferSize, uint64_t* pnSize)
{
    return _AC_GetImageBodyMain(hImage, pRect, pBuffer, bufferSize, reinterpret_cast<unsigned long*>(pnSize), false);
}

AC_Result _AC_GetImageBodyCompressed(AC_HIMAGE hImage, CMN_RECT* pRect, uint8_t* pBuffer, uint64_t bufferSize,
                                     uint64_t* pnSize)
{
    return _AC_GetImageBodyMain(hImage, pRect, pBuffer, bufferSize, reinterpret_cast<unsigned long*>(pnSize), true);
}
