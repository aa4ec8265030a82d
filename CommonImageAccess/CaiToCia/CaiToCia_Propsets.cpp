// Accessor entry points of the plug-in for property sets and look-up
// tables: routing a set name to the object that answers it, reading a set's
// keys and values, and the red, green and blue tables of a grayscale
// channel.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cwchar>
#include <vector>

#include "CommonImageAccess/CaiToCia/EntryFrame.h"
#include "CommonImageAccess/CaiToCia/PropsetKeys.h"
#include "CommonImageAccess/Document/ImgDoc.h"
#include "CommonImageAccess/ErrnoToAC_Result.h"
#include "CommonImageAccess/Image/MultiDimImage.h"
#include "CommonImageAccess/Pixel/PixelFormat.h"
#include "CommonImageAccess/Pixel/PixelFrameFormat.h"
#include "CommonImageAccess/Pyramid/DeepZoomPyramidLevel.h"
#include "CommonImageAccess/Pyramid/DeepZoomTile.h"
#include "CommonImageAccess/Pyramid/MultiDimTile.h"
#include "CommonImageAccess/VordaCompat/PropsetHandlers.h"
#include "CommonImageAccess/VordaPropsetProvider.h"
#include "CommonUtil/Logging.h"

namespace {

// Handlers write this for a value the file does not give; the key then
// counts no values.
constexpr int kNoValueMarker = INT_MAX;

bool Holds(const PropsetKeys& keys, const wchar_t* name) { return keys.count(name) != 0; }

// The type is tested first because it tells which member of the value may be read. For a point,
// one marked coordinate is enough to make the whole value count as not given. A genuine INT_MAX
// cannot be told apart from the marker.
bool IsNoValueMarker(const AC_VALUE& value)
{
    return (value.nType == AC_VT_INTEGER && value.value.nInteger == kNoValueMarker) ||
           (value.nType == AC_VT_POINT &&
            (value.value.point.x == kNoValueMarker || value.value.point.y == kNoValueMarker));
}

// The provider reads the parameters only.
AC_PARAM* Mutable(const AC_PARAM* params) { return const_cast<AC_PARAM*>(params); }

}  // namespace

// Lets a host reach four levels through one area handle: the key decides whether the group, the
// document, the pyramid level or the area itself answers, and the chosen object then builds or
// finds the set through the common provider interface.
VORDAL_ACCESSOR_ENTRY AC_Result _AC_GetAreaProperty(AC_HAREA hMultiDimTile, const wchar_t* propsetKey,
                                                    const AC_PARAM* propsetParams, AC_HPROPERTY* phPropset)
{
    return CIA_RUN_GUARDED([&]() -> AC_Result {
        if (hMultiDimTile == nullptr || propsetKey == nullptr || phPropset == nullptr) {
            VLOG("params hMultiDimTile or propsetKey or phPropset are NULL!");
            return AC_RESULT_INVALID_PARAM;
        }
        CMultiDimTile& area = *static_cast<CMultiDimTile*>(hMultiDimTile);
        CEntryLock lock(DocumentOf(area));
        CDeepZoomPyramidLevel& level = area.Level();
        CMultiDimImage& group = level.ParentMultiDimImg();
        CVordaPropsetProvider* answering = nullptr;
        // The first table that holds the key decides, so if a key stood in two of them, the order
        // of these tests would choose the object: group, document, level, area.
        if (Holds(ValidMultiDimImgPropsetKeys, propsetKey)) {
            answering = &group;
        } else if (Holds(ValidImgDocPropsetKeys, propsetKey)) {
            answering = &group.ParentImgDoc();
        } else if (Holds(ValidDeepZoomPyramidLevelPropsetKeys, propsetKey)) {
            answering = &level;
        } else if (Holds(ValidMultiDimTilePropsetKeys, propsetKey)) {
            answering = &area;
        } else {
            VLOG("Error: param 'propsetKey' is not a valid key for this function!");
            return AC_RESULT_INVALID_PARAM;
        }
        // The provider fills the handle, and its result goes to the host unchanged. The lock is
        // still held here, so the provider works on the document undisturbed by other locked entry
        // points.
        return answering->VordaPropset(propsetKey, Mutable(propsetParams), phPropset);
    });
}

// The counterpart of _AC_GetAreaProperty for a single tile. There is one key table and no routing,
// so a key of the area, group or document is refused here unless the tile table holds it too.
VORDAL_ACCESSOR_ENTRY AC_Result _AC_GetFrameProperty(AC_HIMAGE hDeepZoomTile, const wchar_t* propsetKey,
                                                     const AC_PARAM* propsetParams, AC_HPROPERTY* phPropset)
{
    return CIA_RUN_GUARDED([&]() -> AC_Result {
        if (hDeepZoomTile == nullptr || propsetKey == nullptr || phPropset == nullptr) {
            VLOG("Error: params hDeepZoomTile or propsetKey or phPropset are NULL!");
            return AC_RESULT_INVALID_PARAM;
        }
        CDeepZoomTile& image = *static_cast<CDeepZoomTile*>(hDeepZoomTile);
        CEntryLock lock(DocumentOf(image));
        // Checked before the provider is called, so that an unknown name is reported as an invalid
        // parameter and does not reach the tile.
        if (!Holds(ValidTilePropsetKeys, propsetKey)) {
            VLOG("Error: param 'propsetKey' is not a valid frame propset key!");
            return AC_RESULT_INVALID_PARAM;
        }
        return image.VordaPropset(propsetKey, Mutable(propsetParams), phPropset);
    });
}

// Unlocked: a set behind a handle is complete and is not rewritten while
// its values stay the same.
VORDAL_ACCESSOR_ENTRY AC_Result _AC_GetPropertyValue(AC_HPROPERTY hPropSet, const wchar_t* propertyKey,
                                                     AC_VALUE* listOfValues, int sizeOfListOfValues,
                                                     int* numOfValues)
{
    return CIA_RUN_GUARDED([&]() -> AC_Result {
        // Zeroed ahead of all checks, so a host that overlooks an error result reads a count of 0
        // and not an old number.
        if (numOfValues != nullptr) {
            *numOfValues = 0;
        }
        if (hPropSet == nullptr || propertyKey == nullptr || numOfValues == nullptr) {
            VLOG("Error: params hPropSet or propertyKey or numOfValues are NULL!");
            return AC_RESULT_INVALID_PARAM;
        }
        // The size matters only when there is an array to fill; with a null list the call just
        // asks for the count, and any size is accepted.
        if (listOfValues != nullptr && sizeOfListOfValues < 0) {
            VLOG("Error: sizeOfListOfValues is negative!");
            return AC_RESULT_INVALID_PARAM;
        }
        const CVordaPropset& set = *static_cast<const CVordaPropset*>(hPropSet);
        // A key that the set lacks is an error, while a key whose value the file does not give is
        // a success with a count of 0.
        const auto found = set.find(propertyKey);
        if (found == set.end()) {
            VLOGW(L"Error: key '%s' provided is invalid!", propertyKey);
            return AC_RESULT_INVALID_PARAM;
        }
        const std::vector<AC_VALUE>& values = found->second;
        int count = static_cast<int>(values.size());
        for (const AC_VALUE& value : values) {
            if (IsNoValueMarker(value)) {
                // The marker has to stand alone, because the copy below takes values from the
                // front. One marker gives 1 - 1 = 0 values and nothing is copied; with a marker
                // followed by a 5 the count would be 1, and the marker itself would be handed out.
                VORDAL_ASSERT(values.size() == 1);
                --count;
            }
        }
        *numOfValues = count;
        // An array that is too short gets no values at all, yet the call succeeds. The host learns
        // of it only by comparing *numOfValues with the size it passed.
        if (listOfValues != nullptr && sizeOfListOfValues >= count && count != 0) {
            std::copy(values.begin(), values.begin() + count, listOfValues);
        }
        return AC_RESULT_SUCCESS;
    });
}

// Works in two steps like _AC_GetPropertyValue: a null array asks for the count, and a second call
// with enough room fetches the keys.
VORDAL_ACCESSOR_ENTRY AC_Result _AC_GetPropertyKeyList(AC_HPROPERTY hPropset, const wchar_t** keys, int sizeOfKeysArr,
                                                       int* numOfKeys)
{
    return CIA_RUN_GUARDED([&]() -> AC_Result {
        if (hPropset == nullptr || numOfKeys == nullptr) {
            VLOG("params hPropset or numOfKeys are NULL!");
            return AC_RESULT_INVALID_PARAM;
        }
        if (keys != nullptr && sizeOfKeysArr < 0) {
            VLOG("Error: param sizeOfKeysArr is negative!");
            return AC_RESULT_INVALID_PARAM;
        }
        const CVordaPropset& set = *static_cast<const CVordaPropset*>(hPropset);
        const int count = static_cast<int>(set.size());
        *numOfKeys = count;
        // The host receives pointers into the set's own key strings, not copies. It must not free
        // them, and they are good only as long as the set exists. Advancing keys moves this call's
        // copy of the pointer, not the host's.
        if (keys != nullptr && sizeOfKeysArr >= count) {
            for (const auto& entry : set) {
                *keys++ = entry.first.c_str();
            }
        }
        return AC_RESULT_SUCCESS;
    });
}

// Sets live in their answering object's cache until the document closes.
VORDAL_ACCESSOR_ENTRY AC_Result _AC_ReleaseProperty(AC_HPROPERTY hPropertySet)
{
    // The handle is only tested and not followed, so neither the guard nor a lock is used.
    if (hPropertySet == nullptr) {
        VLOG("hPropertySet is NULL!");
        return AC_RESULT_INVALID_PARAM;
    }
    return AC_RESULT_SUCCESS;
}

// Called with three null tables it reports the number of entries; called with three arrays of at
// least that many integers it fills them as well. Arrays that are too short stay untouched and the
// result is still success, so the host must compare *numOfEles with its size.
VORDAL_ACCESSOR_ENTRY AC_Result _AC_GetLUT(AC_HAREA hMultiDimTile, const wchar_t* channelID, int* pTableBufferR,
                                           int* pTableBufferG, int* pTableBufferB, int tableBufferSize,
                                           int* numOfEles)
{
    return CIA_RUN_GUARDED([&]() -> AC_Result {
        if (hMultiDimTile == nullptr || channelID == nullptr || numOfEles == nullptr) {
            VLOG("Error: params hMultiDimTile or channelID or numOfElesare NULL!");
            return AC_RESULT_INVALID_PARAM;
        }
        const bool anyTable = pTableBufferR != nullptr || pTableBufferG != nullptr || pTableBufferB != nullptr;
        const bool allTables = pTableBufferR != nullptr && pTableBufferG != nullptr && pTableBufferB != nullptr;
        // The two flags differ exactly when one or two of the three tables are given. With none
        // both are false, with all both are true.
        if (anyTable != allTables) {
            VLOG("Error: pTableBufferR, pTableBufferG and pTableBufferG must all be uniformly NULL or non-NULL!");
            return AC_RESULT_INVALID_PARAM;
        }
        CMultiDimTile& area = *static_cast<CMultiDimTile*>(hMultiDimTile);
        CEntryLock lock(DocumentOf(area));
        // Lenient on purpose: hosts pass "0x1", " 1" or "1abc" here.
        const uint32_t id = vordacompat::Low32BitsOfNumberIn(channelID);
        CChannels& channels = area.Level().ParentMultiDimImg().Channels();
        // Uses find so that an unknown channel leaves the map as it is and can be refused.
        const auto found = channels.find(id);
        if (found == channels.end()) {
            VLOG("Invalid ciaChannelID specified!");
            return AC_RESULT_INVALID_PARAM;
        }
        VORDAL_ASSERT(found->second != nullptr);
        CPixelFormat* format = found->second->PixelFormat();
        VORDAL_ASSERT(format != nullptr);
        // Other colour spaces return before the count is written, so *numOfEles keeps the host's
        // value. A grayscale channel with an empty table gives the same result code, but with the
        // count set to 0.
        if (format->ColorSpace() != ColorSpaceType::GrayScale) {
            return AC_RESULT_NO_LUT;
        }
        const std::vector<CColor>& table = format->ColorLookupTable();
        const int count = static_cast<int>(table.size());
        *numOfEles = count;
        if (count == 0) {
            return AC_RESULT_NO_LUT;
        }
        if (allTables && tableBufferSize >= count) {
            // Entry i of the three arrays together makes up one colour of the table, so the arrays
            // must be read with the same index.
            for (int i = 0; i < count; ++i) {
                pTableBufferR[i] = static_cast<int>(table[i].RedComponent);
                pTableBufferG[i] = static_cast<int>(table[i].GreenComponent);
                pTableBufferB[i] = static_cast<int>(table[i].BlueComponent);
            }
        }
        return AC_RESULT_SUCCESS;
    });
}
