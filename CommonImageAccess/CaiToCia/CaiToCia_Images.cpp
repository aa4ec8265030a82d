// Accessor entry points of the plug-in for images: finding the stored tile
// of a channel at axis positions or walking to the next one, its bytes, its
// axis positions, channel and rectangle, the rectangle of an area, the axis
// names and the document's thumbnail.
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <algorithm>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "CommonImageAccess/CaiToCia/EntryFrame.h"
#include "CommonImageAccess/Coordinate/PixelRect.h"
#include "CommonImageAccess/Document/ImgDoc.h"
#include "CommonImageAccess/ErrnoToAC_Result.h"
#include "CommonImageAccess/Frame/Frame.h"
#include "CommonImageAccess/Image/MultiDimImage.h"
#include "CommonImageAccess/Pyramid/DeepZoomPyramidLevel.h"
#include "CommonImageAccess/Pyramid/DeepZoomTile.h"
#include "CommonImageAccess/Pyramid/MultiDimTile.h"
#include "CommonUtil/CommonUtil.h"
#include "CommonUtil/Logging.h"
#include "CommonUtil/PluginOnly/Containers.h"

namespace {

// Rectangle members and buffer sizes are 32-bit inside the model, with the
// all-ones value kept back as not known.
constexpr uint64_t kLargest32BitValue = 0xFFFFFFFE;

// An axis of the interface and the dimension it names.
struct AxisOfDimension {
    // Kept as the raw integer, so that whatever value the host sent can be compared without first
    // becoming an AC_AxisType.
    int32_t axisType;
    DimensionType::E dimension;
};
// Read in both directions: DimensionOfAxis turns what the host sends into a dimension, AxisOf
// turns a tile's dimension back. The channel dimension is left out because channels travel as ID
// texts. A further axis also needs a case in DimensionName and a place in the filter of
// _AC_GetImageAxis.
constexpr AxisOfDimension kAxes[] = {
    {AC_AT_TIME, DimensionType::DimensionType_T},
    {AC_AT_Z, DimensionType::DimensionType_Z},
    {AC_AT_LAMBDA, DimensionType::DimensionType_L},
};

// The dimension of an axis type, read as a plain 32-bit integer (a host
// may pass any value); false for a value that names no axis.
bool DimensionOfAxis(int32_t axisType, DimensionType::E& out)
{
    // When no entry matches, out is left as it was, so a caller must look at the result first.
    for (const AxisOfDimension& axis : kAxes) {
        if (axis.axisType == axisType) {
            out = axis.dimension;
            return true;
        }
    }
    return false;
}

// Copies the bytes instead of converting the value, so that a number outside the enumeration
// reaches the comparison unchanged. AC_AxisType must be at least four bytes wide for this.
int32_t RawAxisType(const AC_AxisType& type)
{
    int32_t raw = 0;
    std::memcpy(&raw, &type, sizeof raw);
    return raw;
}

// Precondition: the dimension stands in kAxes. The caller, _AC_GetImageAxis, filters for Z, T and
// L before it asks; anything else ends in the assertion.
AC_AxisType AxisOf(DimensionType::E dimension)
{
    for (const AxisOfDimension& axis : kAxes) {
        if (axis.dimension == dimension) {
            return static_cast<AC_AxisType>(axis.axisType);
        }
    }
    VORDAL_ASSERT_FAIL();
}

// Covers the same three dimensions as kAxes. Its argument comes from DimensionOfAxis, so the
// default case is met only if the table grows and this switch does not.
const wchar_t* DimensionName(DimensionType::E type)
{
    switch (type) {
        case DimensionType::DimensionType_T:
            return L"Time Dimension";
        case DimensionType::DimensionType_L:
            return L"Lambda (Wavelength) Dimension";
        case DimensionType::DimensionType_Z:
            return L"Z Dimension (Height from base of slide)";
        default:
            VORDAL_ASSERT_FAIL();
    }
}

// The dimension of the given type, or null when the group lacks it.
CDimension* DimensionOf(CMultiDimImage& group, DimensionType::E type)
{
    CDimensions& dimensions = group.Dimensions();
    // Looked up with find, because indexing the map would insert an entry for a dimension that the
    // group lacks.
    const auto found = dimensions.find(type);
    return found != dimensions.end() ? found->second : nullptr;
}

// The coordinates a look-up makes; they have no creator and go with it.
using CallCoords = OwnedPointers<CCoords>;

// Puts a new coordinate into the map, which then holds it as a raw pointer; CallCoords is what
// frees it in the end. The map must therefore not hold coordinates that belong to a tile.
void PutCoordinate(CCoords& coords, CDimension& dimension, uint32_t index)
{
    // Made before the map is touched: should inserting the slot throw, the unique_ptr still frees
    // the coordinate.
    auto made = std::make_unique<CCoordinate>(index, dimension, nullptr);
    CCoordinate*& slot = coords[dimension.Type()];
    // The last position given for a dimension wins: Z 3 followed by Z 5 leaves 5, and the
    // coordinate for 3 is freed here. In a new slot the pointer is null and the delete does
    // nothing.
    delete slot;
    slot = made.release();
}

// Only the canonical decimal text of a value below 2^32 names a channel.
bool ParseChannelId(const wchar_t* text, uint32_t& out)
{
    // Base 0 reads hexadecimal and octal too, and the cast drops high bits; the comparison with
    // the text written back sorts these out. "0x1" gives 1, written "1", and is refused; "007"
    // gives 7 and is refused; "-1" gives 4294967295 and is refused; "12" comes back as "12" and
    // passes.
    const auto value = static_cast<uint32_t>(std::wcstoul(text, nullptr, 0));
    if (ToString(value) != Utf16ToUtf8(text)) {
        VLOG("Channel ID '%s' cannot be converted to integer!", Utf16ToUtf8(text).c_str());
        return false;
    }
    out = value;
    return true;
}

// The channels of the list, checked against the group's channel dimension.
bool SelectChannels(CMultiDimImage& group, const std::vector<const wchar_t*>& channelIDs,
                    std::vector<uint32_t>& selected)
{
    // The order of the list and any repeated channels are kept. At the first bad entry the loop
    // stops with the earlier ones already in selected, so the caller must drop the list on false.
    for (const wchar_t* text : channelIDs) {
        if (text == nullptr) {
            VLOG("Error: channel ID cannot be NULL!");
            return false;
        }
        uint32_t channel = 0;
        if (!ParseChannelId(text, channel)) {
            return false;
        }
        // Unlike Z, T and L, which a group may lack, the channel dimension is required to exist.
        CDimension* const channels = DimensionOf(group, DimensionType::DimensionType_C);
        VORDAL_ASSERT(channels != nullptr);
        if (!channels->IsValidCoordinate(channel)) {
            VLOG("Channel ID lies outside the acceptable range!");
            return false;
        }
        selected.push_back(channel);
    }
    return true;
}

// The axis positions as coordinates; false (logged) for a position the
// group cannot have. An index on an axis the group lacks is tolerated when
// it is 0.
bool AxisCoordinates(CMultiDimImage& group, const AC_AXIS_INFO* positions, int count, CCoords& coords)
{
    // With a count of 0 the array is not read, which is why the caller accepts a null pointer in
    // that case.
    for (int i = 0; i < count; ++i) {
        const AC_AXIS_INFO& position = positions[i];
        const int32_t axisType = RawAxisType(position.nType);
        DimensionType::E type{};
        if (!DimensionOfAxis(axisType, type)) {
            VLOG("ztlCoords: Unrecognized VORDAL dimension type %d!", axisType);
            return false;
        }
        CDimension* const dimension = DimensionOf(group, type);
        const long long index = position.nNumber;
        // For a tolerated position nothing is put into coords, so the look-up does not see the
        // absent axis. In a group without a time dimension, T 0 is skipped and T 1 is refused.
        if (dimension == nullptr) {
            VLOG("ztlCoords: VORDAL dimension type %s invalid for this VORDAL Group!", DimensionTypeToString(type));
            VLOG("We will tolerate this only in case it is asking for for coord idx of 0...");
            if (index == 0) {
                continue;
            }
            return false;
        }
        // Only logs. The range check further down does the refusing, so a negative index leaves
        // two messages.
        if (index < 0) {
            VLOG("ztlCoords: Negative coordinate index '%lld' for VORDAL dimension type %d!", index, axisType);
        }
        // The bound has to hold before the cast to 32 bits: 4294967296 would be cut to 0 and pass
        // as the first position.
        VORDAL_ASSERT(index <= static_cast<long long>(kLargest32BitValue));
        // Compared whole: a negative index never wraps into a valid one.
        if (index < 0 || !dimension->IsValidCoordIdx(static_cast<uint32_t>(index))) {
            VLOG("ztlCoords: Invalid coordinate index '%lld' for VORDAL dimension type %d!", index, axisType);
            return false;
        }
        PutCoordinate(coords, *dimension, static_cast<uint32_t>(index));
    }
    return true;
}

// The shared body of _AC_GetImage (particularOrNext true: the tile of the
// one channel at the positions) and _AC_GetNextImage (false: the next
// stored tile after the area's current image that matches).
AC_Result GetImage_ParticularOrNext(bool particularOrNext, AC_HAREA hMultiDimTile,
                                    const std::vector<const wchar_t*>& channelIDs, const AC_AXIS_INFO* ztlCoordIndexes,
                                    int numOfZtlCoordIndexes, AC_HIMAGE* phDeepZoomTile)
{
    // A null position array is accepted only together with a count of 0, meaning that no axis is
    // fixed.
    if (hMultiDimTile == nullptr || phDeepZoomTile == nullptr ||
        (ztlCoordIndexes == nullptr && numOfZtlCoordIndexes != 0)) {
        VLOG("Error: params hMultiDimTile or ztlCoordIndexes or phDeepZoomTile are NULL");
        return AC_RESULT_INVALID_PARAM;
    }
    // The handle is the object's own address and the cast checks nothing, so it must be an area
    // handle that this plug-in gave out.
    CMultiDimTile& area = *static_cast<CMultiDimTile*>(hMultiDimTile);
    // Held until the function returns, so that validation, look-up and the reading of errno form
    // one step for the document.
    CEntryLock lock(DocumentOf(area));
    CMultiDimImage& group = area.Level().ParentMultiDimImg();
    CallCoords coords;
    std::vector<uint32_t> selected;
    // Channels are checked first, so when both a channel and a position are bad, only the channel
    // is logged.
    if (!SelectChannels(group, channelIDs, selected) ||
        !AxisCoordinates(group, ztlCoordIndexes, numOfZtlCoordIndexes, coords.held)) {
        return AC_RESULT_INVALID_PARAM;
    }
    // For a particular tile the channel is one more coordinate of the key. For a walk the
    // coordinates carry the axes only, and the accepted channels go along as a separate list.
    if (particularOrNext) {
        VORDAL_ASSERT(selected.size() == 1);
        PutCoordinate(coords.held, *DimensionOf(group, DimensionType::DimensionType_C), selected[0]);
    }
    // The look-up tells a missing tile, or the end of a walk, by errno 0.
    ClearEarlierCause();
    // Nothing that may change errno should come between the clearing above and the test below, or
    // a plain miss would be reported as a failure. The handle is written in either case, so the
    // host gets null when no tile is found.
    CDeepZoomTile* const tile =
        particularOrNext ? area.DeepZoomTile(coords.held) : area.NextDeepZoomTile(coords.held, selected);
    *phDeepZoomTile = tile;
    if (tile != nullptr) {
        return AC_RESULT_SUCCESS;
    }
    if (errno != 0) {
        return CiaResultToAC_Result();
    }
    // A position without a stored tile is no error: _AC_GetImage answers success with a null
    // handle, so a host has to test the handle as well as the result. A walk that finds nothing
    // more has its own result code instead.
    if (particularOrNext) {
        group.DbgValidateNullDeepZoomTile();
        return AC_RESULT_SUCCESS;
    }
    return AC_RESULT_NO_MORE_FRAME;
}

// Whether any member of the host's rectangle exceeds 32 bits.
bool ExceedsThirtyTwoBits(const CMN_RECT& rect)
{
    // Has to run before the members are cast to 32 bits. 0xFFFFFFFE is still accepted, 0xFFFFFFFF
    // is not, since the model reads that as not known.
    return rect.x > kLargest32BitValue || rect.y > kLargest32BitValue || rect.width > kLargest32BitValue ||
           rect.height > kLargest32BitValue;
}

// A rectangle with a zero side that is not all zeros, a part of a
// compressed tile, or one reaching past the tile: logged, false.
bool BodyRectangleIsValid(CDeepZoomTile& tile, const CMN_RECT& request)
{
    // All four members zero ask for the entire tile. With any other member set, a zero side is
    // refused: {0, 0, 0, 256} does not mean full width.
    if (request.width == 0 || request.height == 0) {
        if (request.x == 0 && request.y == 0 && request.width == 0 && request.height == 0) {
            return true;
        }
        VLOG("Error: height or width is 0, but remaining parameters are not all 0, that would have indicated to "
             "fetch the entire deepzoom tile! Treating this as invalid accordingly...");
        return false;
    }
    // The casts lose nothing because _AC_GetImageBody has already turned away members beyond 32
    // bits.
    CPixelRect rect(static_cast<uint32_t>(request.x), static_cast<uint32_t>(request.y),
                    static_cast<uint32_t>(request.width), static_cast<uint32_t>(request.height));
    // A raw tile can be cut to a rectangle, while a compressed one is handed out whole. A
    // rectangle that covers the full tile is therefore accepted for both.
    if (!tile.IsInRawFormat() && tile.PartialTileNeedsToBeRead(rect)) {
        VLOG("For non-raw formats, we do not support returning part of a deepzoom tile! Send in pRect initialized to "
             "all zeroes instead, OR as requested pRect->width and pRect->height if intialized to the deepzoom tile "
             "width(%u) and deepzoom tile height(%u) thereby implying the full tile, will also be accepted.",
             tile.PixelWidth(), tile.PixelHeight());
        return false;
    }
    // Sums of 32-bit members in 64 bits cannot overflow.
    if (request.x + request.width > tile.PixelWidth() || request.y + request.height > tile.PixelHeight()) {
        // In a tile 256 pixels wide, x 200 with width 57 would end at 257 and comes here; width 56
        // ends at 256 and passes.
        VLOG("Error: The rectangle specified does not lie entirely within the tile!");
        return false;
    }
    return true;
}

// Copies the text with its NUL when the caller's array holds it; the size
// in characters with the NUL either way.
void HandOutText(const std::wstring& text, wchar_t* buffer, int capacity, int* size)
{
    *size = static_cast<int>(text.size() + 1);
    // All or nothing: the text "12" needs 3 characters, so an array of 2 is left untouched while
    // size says 3. The calling entry points still return success, and the host has to compare the
    // size with its capacity.
    if (buffer != nullptr && capacity >= *size) {
        std::wmemcpy(buffer, text.c_str(), text.size() + 1);
    }
}

// The braces refuse a narrowing conversion at compile time, so the host's members must be wide
// enough for the model's.
void CopyRect(const CPixelRect& rect, CMN_RECT& out) { out = {rect.X(), rect.Y(), rect.Width(), rect.Height()}; }

}  // namespace

// The single channel goes in as a list of one. A null channelID is not tested here but refused by
// SelectChannels, after the area handle has been checked.
VORDAL_ACCESSOR_ENTRY AC_Result _AC_GetImage(AC_HAREA hMultiDimTile, const wchar_t* channelID,
                                             AC_AXIS_INFO* ztlCoordIndexes, int numOfElesInZtlCoordIndexes,
                                             AC_HIMAGE* phDeepZoomTile)
{
    return CIA_RUN_GUARDED([&]() -> AC_Result {
        return GetImage_ParticularOrNext(true, hMultiDimTile, {channelID}, ztlCoordIndexes,
                                         numOfElesInZtlCoordIndexes, phDeepZoomTile);
    });
}

// The place in the walk is kept on the area's side and not by the host, so two walks over the same
// area disturb each other.
VORDAL_ACCESSOR_ENTRY AC_Result _AC_GetNextImage(AC_HAREA hMultiDimTile, const wchar_t** channelIds, int numOfChannels,
                                                 AC_AXIS_INFO* ztlCoordIndexes, int numOfZtlCoordIndexes,
                                                 AC_HIMAGE* phDeepZoomTile)
{
    return CIA_RUN_GUARDED([&]() -> AC_Result {
        // Tested before the vector is built, because a null pointer or a negative count would not
        // form a valid range.
        if (channelIds == nullptr || numOfChannels < 0) {
            return AC_RESULT_INVALID_PARAM;
        }
        ClearEarlierCause();
        // The list must name at least one channel; leaving it empty is not a way to ask for all of
        // them.
        VORDAL_ASSERT(numOfChannels != 0);
        const std::vector<const wchar_t*> channels(channelIds, channelIds + numOfChannels);
        return GetImage_ParticularOrNext(false, hMultiDimTile, channels, ztlCoordIndexes, numOfZtlCoordIndexes,
                                         phDeepZoomTile);
    });
}

VORDAL_ACCESSOR_ENTRY AC_Result _AC_GetImageBody(AC_HIMAGE hDeepZoomTile, CMN_RECT* pRect, uint8_t* buffer,
                                                 uint64_t bufferSize, uint64_t* sizeFilledOrNeeded)
{
    return CIA_RUN_GUARDED([&]() -> AC_Result {
        if (hDeepZoomTile == nullptr || pRect == nullptr || sizeFilledOrNeeded == nullptr) {
            VLOG("Error: params hDeepZoomTile or pRect or sizeFilledOrNeeded are NULL!");
            return AC_RESULT_INVALID_PARAM;
        }
        // Reads only the host's rectangle, so it can come before the lock. The casts to 32 bits
        // further down depend on it.
        if (ExceedsThirtyTwoBits(*pRect)) {
            VLOG("Error: we don't expect a tile's x, y, width or height specification to exceed UINT_MAX (32-bit)!");
            return AC_RESULT_INVALID_PARAM;
        }
        CDeepZoomTile& tile = *static_cast<CDeepZoomTile*>(hDeepZoomTile);
        CEntryLock lock(DocumentOf(tile));
        // Comes after the lock because it asks the tile for its format and its size.
        if (!BodyRectangleIsValid(tile, *pRect)) {
            return AC_RESULT_INVALID_PARAM;
        }
        // The cast in the next statement would cut a larger size: 4294967296 would become 0.
        VORDAL_ASSERT(bufferSize <= kLargest32BitValue);
        // Size goes in as the capacity of the host's buffer, and what PixelBuf leaves in it is
        // reported back to the host.
        CArrayStartAndSize<unsigned char> view(buffer, static_cast<uint32_t>(bufferSize));
        CPixelRect rect(static_cast<uint32_t>(pRect->x), static_cast<uint32_t>(pRect->y),
                        static_cast<uint32_t>(pRect->width), static_cast<uint32_t>(pRect->height));
        if (tile.PixelBuf(view, rect)) {
            *sizeFilledOrNeeded = view.Size;
            return AC_RESULT_SUCCESS;
        }
        // PixelBuf must leave its cause in errno when it returns false, since the result code is
        // derived from that alone. No call that may change errno belongs in between.
        VORDAL_ASSERT(errno != 0);
        *sizeFilledOrNeeded = 0;
        return CiaResultToAC_Result();
    });
}

// Reports the tile's position on the Z, T and L axes. The channel is left out, as the host gets it
// from _AC_GetImageChannelId.
VORDAL_ACCESSOR_ENTRY AC_Result _AC_GetImageAxis(AC_HIMAGE hDeepZoomTile, AC_AXIS_INFO* ztlIndexes, int maxAllowedEles,
                                                 int* filledOrNeededNumOfEles)
{
    return CIA_RUN_GUARDED([&]() -> AC_Result {
        if (hDeepZoomTile == nullptr || filledOrNeededNumOfEles == nullptr) {
            VLOG("Error: params hDeepZoomTile or filledOrNeededNumOfEles are NULL!");
            return AC_RESULT_INVALID_PARAM;
        }
        CDeepZoomTile& tile = *static_cast<CDeepZoomTile*>(hDeepZoomTile);
        CEntryLock lock(DocumentOf(tile));
        // The map walks Z, T, L in this order.
        std::vector<AC_AXIS_INFO> records;
        for (const auto& [type, coordinate] : tile.Coords()) {
            // These three types must match kAxes, because AxisOf asserts on any other.
            if (type == DimensionType::DimensionType_Z || type == DimensionType::DimensionType_T ||
                type == DimensionType::DimensionType_L) {
                records.push_back({AxisOf(type), static_cast<int64_t>(coordinate->Index())});
            }
        }
        const int count = static_cast<int>(records.size());
        *filledOrNeededNumOfEles = count;
        // With three records and room for two, nothing is copied, the count still says 3 and the
        // call succeeds. A host can thus ask with a null array first and call again with enough
        // room.
        if (ztlIndexes != nullptr && count > 0 && maxAllowedEles >= count) {
            std::copy(records.begin(), records.end(), ztlIndexes);
        }
        return AC_RESULT_SUCCESS;
    });
}

VORDAL_ACCESSOR_ENTRY AC_Result _AC_GetImageChannelId(AC_HIMAGE hDeepZoomTile, wchar_t* channelID,
                                                      int channelIdArrSize, int* channelIdSize)
{
    return CIA_RUN_GUARDED([&]() -> AC_Result {
        if (hDeepZoomTile == nullptr || channelIdSize == nullptr) {
            VLOG("Error: params hDeepZoomTile or channelIdSize are NULL!");
            return AC_RESULT_INVALID_PARAM;
        }
        CDeepZoomTile& tile = *static_cast<CDeepZoomTile*>(hDeepZoomTile);
        CEntryLock lock(DocumentOf(tile));
        CCoords& coords = tile.Coords();
        const auto channel = coords.find(DimensionType::DimensionType_C);
        // A tile without a channel coordinate breaks a rule of the model, so this is asserted and
        // not reported as a bad parameter.
        VORDAL_ASSERT(channel != coords.end());
        HandOutText(std::to_wstring(static_cast<int32_t>(channel->second->Index())), channelID, channelIdArrSize,
                    channelIdSize);
        return AC_RESULT_SUCCESS;
    });
}

// Frees nothing and counts nothing: the handle is tested for null but not followed, so no lock is
// taken.
VORDAL_ACCESSOR_ENTRY AC_Result _AC_ReleaseImage(AC_HIMAGE hDeepZoomTile)
{
    return CIA_RUN_GUARDED([&]() -> AC_Result {
        if (hDeepZoomTile == nullptr) {
            VLOG("Error: hDeepZoomTile is NULL!");
            return AC_RESULT_INVALID_PARAM;
        }
        return AC_RESULT_SUCCESS;
    });
}

VORDAL_ACCESSOR_ENTRY AC_Result _AC_GetAreaPosition(AC_HAREA hMultiDimTile, CMN_RECT* pRect)
{
    return CIA_RUN_GUARDED([&]() -> AC_Result {
        if (hMultiDimTile == nullptr || pRect == nullptr) {
            return AC_RESULT_INVALID_PARAM;
        }
        CMultiDimTile& area = *static_cast<CMultiDimTile*>(hMultiDimTile);
        CEntryLock lock(DocumentOf(area));
        // The host gets a copy, which it may go on using after the lock is released.
        CopyRect(area.PixelRect(), *pRect);
        return AC_RESULT_SUCCESS;
    });
}

VORDAL_ACCESSOR_ENTRY AC_Result _AC_GetImageSize(AC_HIMAGE hImage, CMN_RECT* pRect)
{
    return CIA_RUN_GUARDED([&]() -> AC_Result {
        if (hImage == nullptr || pRect == nullptr) {
            VLOG("One of the parameters hImage or pRect, are NULL!");
            return AC_RESULT_INVALID_PARAM;
        }
        CDeepZoomTile& tile = *static_cast<CDeepZoomTile*>(hImage);
        CEntryLock lock(DocumentOf(tile));
        CopyRect(tile.PixelRect(), *pRect);
        return AC_RESULT_SUCCESS;
    });
}

// Unlocked: constant texts only.
VORDAL_ACCESSOR_ENTRY AC_Result _AC_GetAxisName(AC_AxisType axisType, wchar_t* pBuffer, int nBufferSize, int* pnSize)
{
    return CIA_RUN_GUARDED([&]() -> AC_Result {
        DimensionType::E type{};
        // The axis is judged before pnSize, and only an unknown axis is logged.
        if (!DimensionOfAxis(RawAxisType(axisType), type)) {
            VLOG("Unexpected axis type!");
            return AC_RESULT_INVALID_PARAM;
        }
        if (pnSize == nullptr) {
            return AC_RESULT_INVALID_PARAM;
        }
        ClearEarlierCause();
        HandOutText(DimensionName(type), pBuffer, nBufferSize, pnSize);
        return AC_RESULT_SUCCESS;
    });
}

VORDAL_ACCESSOR_ENTRY AC_Result _AC_GetThumbnailData(AC_HFILE hImgDoc, uint8_t* buffer, uint32_t bufferSize,
                                                     uint32_t* numOfEles)
{
    return CIA_RUN_GUARDED([&]() -> AC_Result {
        if (hImgDoc == nullptr || numOfEles == nullptr) {
            VLOG("Error: params hImgDoc or numOfEles are NULL!");
            return AC_RESULT_INVALID_PARAM;
        }
        CImgDoc& doc = *static_cast<CImgDoc*>(hImgDoc);
        CEntryLock lock(doc);
        // As in _AC_GetImageBody, Size carries the capacity in and the reported number out.
        CArrayStartAndSize<unsigned char> view(buffer, bufferSize);
        // On failure *numOfEles is left as the host set it, whereas _AC_GetImageBody writes 0 to
        // its size.
        if (!doc.Thumbnail(view)) {
            return CiaResultToAC_Result();
        }
        *numOfEles = view.Size;
        return AC_RESULT_SUCCESS;
    });
}
