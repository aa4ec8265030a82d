// The network-mode counterparts of the read operations: each calls the
// accessor's own entry point, then sleeps for the bytes the call would have
// moved over the simulated link (a base count always, the payload only on
// success).
#include <limits>

#include "NetworkAccessor/NetworkAccessor.h"

namespace {

// Simulated bytes per call (see the wrappers for which applies where).
constexpr uint64_t kShortCallBytes = 4;
// Added to kShortCallBytes when such a call succeeds, so a successful open counts 4 + 8 = 12 bytes
// and a failed one 4.
constexpr uint64_t kShortCallReplyBytes = 8;
// Base count of the query wrappers. It is charged when the call fails too, and payload bytes come
// on top of it.
constexpr uint64_t kQueryBytes = 12;
// Added once for a returned position, which makes 12 + 32 = 44 bytes for a successful call.
constexpr uint64_t kRectBytes = 32;
constexpr uint64_t kAxisInfoBytes = 16;
constexpr uint64_t kWideCharBytes = 4;
constexpr uint64_t kLutEntryBytes = 3;  // red, green and blue
// One byte per reported item, whatever the item takes up in memory. Property values, property
// keys, custom data entries and thumbnail bytes are counted this way.
constexpr uint64_t kItemBytes = 1;

// Adds without wrapping round. A reported size of UINT64_MAX plus the 12 base bytes stays at the
// maximum; plain addition would give 11 and turn the longest delay into one of the shortest.
uint64_t SaturatingAdd(uint64_t a, uint64_t b)
{
    // The room left above a is computed first, because a + b itself could already have wrapped
    // before it was compared.
    return b > std::numeric_limits<uint64_t>::max() - a ? std::numeric_limits<uint64_t>::max() : a + b;
}

bool Succeeded(AC_Result result)
{
    return result == AC_RESULT_SUCCESS;
}

// For calls whose byte count depends on nothing but the result. The wrapper chooses the count and
// passes it in.
void DelayFixed(AC_ACCESSOR* accessor, uint64_t bytes)
{
    InsertDelay(accessor, bytes);
}

// A query whose payload is a returned count of items. A negative count gives
// no usable byte count, so such a call is not delayed at all.
void DelayForCount(AC_ACCESSOR* accessor, AC_Result result, const int32_t* count, uint64_t bytesPerItem)
{
    uint64_t bytes = kQueryBytes;
    // The result is tested before the count is read, so a failed entry need not have written its
    // output. A failed call, or one without an output pointer, is charged the base count alone.
    if (Succeeded(result) && count != nullptr) {
        // This has to come before the cast below: -5 converted to uint64_t would become a number
        // close to 2^64 and ask for an enormous delay.
        if (*count < 0) {
            return;
        }
        // No saturation is needed here. Even the largest int32_t count times 16 bytes is about
        // 2^35, far below the 64-bit limit. Two axes, for example, give 12 + 2 * 16 = 44 bytes.
        bytes += static_cast<uint64_t>(*count) * bytesPerItem;
    }
    InsertDelay(accessor, bytes);
}

// A query whose payload is a returned 64-bit size.
void DelayForSize(AC_ACCESSOR* accessor, AC_Result result, const uint64_t* size)
{
    uint64_t bytes = kQueryBytes;
    if (Succeeded(result) && size != nullptr) {
        // The size comes from the entry and may be any 64-bit value, unlike the 32-bit counts
        // above, hence the saturating sum.
        bytes = SaturatingAdd(bytes, *size);
    }
    InsertDelay(accessor, bytes);
}

}  // namespace

// Unlike the other wrappers here, this one passes the call on without any delay.
AC_Result NW_Disconnect(AC_ACCESSOR* pAccessor)
{
    // The wrapped accessor is prepared and released like a direct one.
    return pAccessor->def.pfnDisconnect();
}

// The answer is an int and not an AC_Result, so it is not tested for success: 4 bytes are charged
// whether the file is accepted or not.
int NW_CanAccess(AC_ACCESSOR* pAccessor, const wchar_t* fileName)
{
    const int accepted = pAccessor->def.pfnCanAccess(fileName);
    DelayFixed(pAccessor, kShortCallBytes);
    return accepted;
}

// Closing and the release calls below return no payload, so success and failure cost the same 4
// bytes. The entry runs first, so its work is done before the caller is held up.
AC_Result NW_Close(AC_ACCESSOR* pAccessor, AC_HFILE hFile)
{
    const AC_Result result = pAccessor->def.pfnClose(hFile);
    DelayFixed(pAccessor, kShortCallBytes);
    return result;
}

AC_Result NW_ReleaseGroup(AC_ACCESSOR* pAccessor, AC_HGROUP hGroup)
{
    const AC_Result result = pAccessor->def.pfnReleaseGroup(hGroup);
    DelayFixed(pAccessor, kShortCallBytes);
    return result;
}

AC_Result NW_ReleaseArea(AC_ACCESSOR* pAccessor, AC_HAREA hArea)
{
    const AC_Result result = pAccessor->def.pfnReleaseArea(hArea);
    DelayFixed(pAccessor, kShortCallBytes);
    return result;
}

AC_Result NW_ReleaseProperty(AC_ACCESSOR* pAccessor, AC_HPROPERTY hProperty)
{
    const AC_Result result = pAccessor->def.pfnReleaseProperty(hProperty);
    DelayFixed(pAccessor, kShortCallBytes);
    return result;
}

AC_Result NW_ReleaseImage(AC_ACCESSOR* pAccessor, AC_HIMAGE hImage)
{
    const AC_Result result = pAccessor->def.pfnReleaseImage(hImage);
    DelayFixed(pAccessor, kShortCallBytes);
    return result;
}

// The result decides between 12 and 4 bytes. At a rate of 4 that is a sleep of three seconds for a
// successful open and one second for a failed one.
AC_Result NW_Open(AC_ACCESSOR* pAccessor, const wchar_t* fileName, int openMode, AC_HFILE* phFile)
{
    const AC_Result result = pAccessor->def.pfnOpen(fileName, openMode, phFile);
    DelayFixed(pAccessor, Succeeded(result) ? kShortCallBytes + kShortCallReplyBytes : kShortCallBytes);
    return result;
}

// The returned number of groups does not affect the delay; it counts as part of the fixed 8-byte
// reply.
AC_Result NW_GetNumberOfGroup(AC_ACCESSOR* pAccessor, AC_HFILE hFile, int32_t* pnNumOfGroups)
{
    const AC_Result result = pAccessor->def.pfnGetNumberOfGroup(hFile, pnNumOfGroups);
    DelayFixed(pAccessor, Succeeded(result) ? kShortCallBytes + kShortCallReplyBytes : kShortCallBytes);
    return result;
}

// Charged like NW_Open: 12 bytes when a group handle is returned, otherwise 4.
AC_Result NW_GetGroup(AC_ACCESSOR* pAccessor, AC_HFILE hFile, int groupNumber, AC_HGROUP* phGroup)
{
    const AC_Result result = pAccessor->def.pfnGetGroup(hFile, groupNumber, phGroup);
    DelayFixed(pAccessor, Succeeded(result) ? kShortCallBytes + kShortCallReplyBytes : kShortCallBytes);
    return result;
}

// From here to NW_GetFileVersion the wrappers charge a flat 12 bytes, with no look at the result
// or the outputs. A failed call is therefore as slow as a successful one, unlike
// NW_GetNumberOfGroup, where failure costs 4.
AC_Result NW_GetNumberOfLevels(AC_ACCESSOR* pAccessor, AC_HGROUP hGroup, int* pnNumOfLevels)
{
    const AC_Result result = pAccessor->def.pfnGetNumberOfLevels(hGroup, pnNumOfLevels);
    DelayFixed(pAccessor, kQueryBytes);
    return result;
}

// The rectangle adds nothing to the count here, whereas NW_GetAreaPosition and NW_GetImagePosition
// add kRectBytes for theirs.
AC_Result NW_GetLevelImageSize(AC_ACCESSOR* pAccessor, AC_HGROUP hGroup, int levelNumber, CMN_RECT* pRect)
{
    const AC_Result result = pAccessor->def.pfnGetLevelImageSize(hGroup, levelNumber, pRect);
    DelayFixed(pAccessor, kQueryBytes);
    return result;
}

AC_Result NW_GetNumberOfArea(AC_ACCESSOR* pAccessor, AC_HGROUP hGroup, int levelNumber, int32_t* pnNumOfAreas)
{
    const AC_Result result = pAccessor->def.pfnGetNumberOfArea(hGroup, levelNumber, pnNumOfAreas);
    DelayFixed(pAccessor, kQueryBytes);
    return result;
}

AC_Result NW_GetArea(AC_ACCESSOR* pAccessor, AC_HGROUP hGroup, int levelNumber, uint64_t areaId, AC_HAREA* phArea)
{
    const AC_Result result = pAccessor->def.pfnGetArea(hGroup, levelNumber, areaId, phArea);
    DelayFixed(pAccessor, kQueryBytes);
    return result;
}

AC_Result NW_GetAreaProperty(AC_ACCESSOR* pAccessor, AC_HAREA hArea, const wchar_t* propertySetKey,
                             const AC_PARAM* pParam, AC_HPROPERTY* phProperty)
{
    const AC_Result result = pAccessor->def.pfnGetAreaProperty(hArea, propertySetKey, pParam, phProperty);
    DelayFixed(pAccessor, kQueryBytes);
    return result;
}

AC_Result NW_GetFrameProperty(AC_ACCESSOR* pAccessor, AC_HIMAGE hImage, const wchar_t* propertySetKey,
                              const AC_PARAM* pParam, AC_HPROPERTY* phProperty)
{
    const AC_Result result = pAccessor->def.pfnGetFrameProperty(hImage, propertySetKey, pParam, phProperty);
    DelayFixed(pAccessor, kQueryBytes);
    return result;
}

// Obtaining the image handle costs the base count only. The pixel data is charged later, when
// NW_GetImageBody or NW_GetImageBodyCompressed reports its size.
AC_Result NW_GetImage(AC_ACCESSOR* pAccessor, AC_HAREA hArea, const wchar_t* channelId, AC_AXIS_INFO* axisInfo,
                      int numOfAxisInfo, AC_HIMAGE* phImage)
{
    const AC_Result result = pAccessor->def.pfnGetImage(hArea, channelId, axisInfo, numOfAxisInfo, phImage);
    DelayFixed(pAccessor, kQueryBytes);
    return result;
}

AC_Result NW_GetNextImage(AC_ACCESSOR* pAccessor, AC_HAREA hArea, const wchar_t** channelIds, int numOfChannelIds,
                          AC_AXIS_INFO* axisInfo, int numOfAxisInfo, AC_HIMAGE* phImage)
{
    const AC_Result result =
        pAccessor->def.pfnGetNextImage(hArea, channelIds, numOfChannelIds, axisInfo, numOfAxisInfo, phImage);
    DelayFixed(pAccessor, kQueryBytes);
    return result;
}

AC_Result NW_GetFileVersion(AC_ACCESSOR* pAccessor, AC_HFILE hFile, CMN_VERSION_INFO* pVersion)
{
    const AC_Result result = pAccessor->def.pfnGetFileVersion(hFile, pVersion);
    DelayFixed(pAccessor, kQueryBytes);
    return result;
}

// The delay follows the number the entry reports and not the capacity. A call with capacity 0 that
// only asks for the number is charged for that number too: 8 reported values make 20 bytes.
AC_Result NW_GetPropertyValue(AC_ACCESSOR* pAccessor, AC_HPROPERTY hProperty, const wchar_t* propertyKey,
                              AC_VALUE* pValues, int capacity, int* pnNumOfValues)
{
    const AC_Result result =
        pAccessor->def.pfnGetPropertyValue(hProperty, propertyKey, pValues, capacity, pnNumOfValues);
    DelayForCount(pAccessor, result, pnNumOfValues, kItemBytes);
    return result;
}

// Each key counts as one byte; the lengths of the key strings play no part.
AC_Result NW_GetPropertyKeyList(AC_ACCESSOR* pAccessor, AC_HPROPERTY hProperty, const wchar_t** ppKeys, int capacity,
                                int* pnNumOfKeys)
{
    const AC_Result result = pAccessor->def.pfnGetPropertyKeyList(hProperty, ppKeys, capacity, pnNumOfKeys);
    DelayForCount(pAccessor, result, pnNumOfKeys, kItemBytes);
    return result;
}

// Charges 12 bytes plus the size written to pnSize. Without a pnSize the amount is unknown to the
// wrapper, and only the 12 bytes are charged, even if the buffer was filled.
AC_Result NW_GetImageBody(AC_ACCESSOR* pAccessor, AC_HIMAGE hImage, CMN_RECT* pRect, uint8_t* pBuffer,
                          uint64_t bufferSize, uint64_t* pnSize)
{
    const AC_Result result = pAccessor->def.pfnGetImageBody(hImage, pRect, pBuffer, bufferSize, pnSize);
    DelayForSize(pAccessor, result, pnSize);
    return result;
}

// The size reported for the compressed data is what counts, so a smaller compressed body gives a
// shorter delay than the same image through NW_GetImageBody.
AC_Result NW_GetImageBodyCompressed(AC_ACCESSOR* pAccessor, AC_HIMAGE hImage, CMN_RECT* pRect, uint8_t* pBuffer,
                                    uint64_t bufferSize, uint64_t* pnSize)
{
    const AC_Result result = pAccessor->def.pfnGetImageBodyCompressed(hImage, pRect, pBuffer, bufferSize, pnSize);
    DelayForSize(pAccessor, result, pnSize);
    return result;
}

AC_Result NW_GetImageAxis(AC_ACCESSOR* pAccessor, AC_HIMAGE hImage, AC_AXIS_INFO* pAxisInfo, int capacity,
                          int* pnNumOfAxis)
{
    const AC_Result result = pAccessor->def.pfnGetImageAxis(hImage, pAxisInfo, capacity, pnNumOfAxis);
    DelayForCount(pAccessor, result, pnNumOfAxis, kAxisInfoBytes);
    return result;
}

// The reported length is charged at 4 bytes per character, independent of the platform's
// sizeof(wchar_t). Three characters make 12 + 12 = 24 bytes.
AC_Result NW_GetImageChannelId(AC_ACCESSOR* pAccessor, AC_HIMAGE hImage, wchar_t* pszChannelId, int capacity,
                               int* pnLength)
{
    const AC_Result result = pAccessor->def.pfnGetImageChannelId(hImage, pszChannelId, capacity, pnLength);
    DelayForCount(pAccessor, result, pnLength, kWideCharBytes);
    return result;
}

AC_Result NW_GetAxisName(AC_ACCESSOR* pAccessor, AC_AxisType axis, wchar_t* pszName, int capacity, int* pnLength)
{
    const AC_Result result = pAccessor->def.pfnGetAxisName(axis, pszName, capacity, pnLength);
    DelayForCount(pAccessor, result, pnLength, kWideCharBytes);
    return result;
}

// One entry covers a value in each of the three colour arrays and is charged as 3 bytes, although
// the arrays hold ints. Four entries make 12 + 12 = 24 bytes.
AC_Result NW_GetLut(AC_ACCESSOR* pAccessor, AC_HAREA hArea, const wchar_t* channelId, int* pRed, int* pGreen,
                    int* pBlue, int capacity, int* pnNumOfEntries)
{
    const AC_Result result =
        pAccessor->def.pfnGetLut(hArea, channelId, pRed, pGreen, pBlue, capacity, pnNumOfEntries);
    DelayForCount(pAccessor, result, pnNumOfEntries, kLutEntryBytes);
    return result;
}

AC_Result NW_GetCustomData(AC_ACCESSOR* pAccessor, AC_HFILE hFile, const wchar_t* key, const AC_PARAM* pParam,
                           uint8_t* pBuffer, uint64_t bufferSize, uint64_t* pnSize)
{
    const AC_Result result = pAccessor->def.pfnGetCustomData(hFile, key, pParam, pBuffer, bufferSize, pnSize);
    DelayForSize(pAccessor, result, pnSize);
    return result;
}

AC_Result NW_GetGroupCustomData(AC_ACCESSOR* pAccessor, AC_HGROUP hGroup, const wchar_t* key, const AC_PARAM* pParam,
                                uint8_t* pBuffer, uint64_t bufferSize, uint64_t* pnSize)
{
    const AC_Result result =
        pAccessor->def.pfnGetGroupCustomData(hGroup, key, pParam, pBuffer, bufferSize, pnSize);
    DelayForSize(pAccessor, result, pnSize);
    return result;
}

// Charges one byte per reported entry, not the size of the AC_CUSTOM_DATA_INFO structures.
AC_Result NW_GetSupportedCustomData(AC_ACCESSOR* pAccessor, AC_HFILE hFile, AC_CUSTOM_DATA_INFO* pInfo, int capacity,
                                    int* pnNumOfEntries)
{
    const AC_Result result = pAccessor->def.pfnGetSupportedCustomData(hFile, pInfo, capacity, pnNumOfEntries);
    DelayForCount(pAccessor, result, pnNumOfEntries, kItemBytes);
    return result;
}

AC_Result NW_GetGroupSupportedCustomData(AC_ACCESSOR* pAccessor, AC_HGROUP hGroup, AC_CUSTOM_DATA_INFO* pInfo,
                                         int capacity, int* pnNumOfEntries)
{
    const AC_Result result = pAccessor->def.pfnGetGroupSupportedCustomData(hGroup, pInfo, capacity, pnNumOfEntries);
    DelayForCount(pAccessor, result, pnNumOfEntries, kItemBytes);
    return result;
}

// The rectangle's contents are not looked at; success alone raises the count from 12 to 44 bytes.
AC_Result NW_GetAreaPosition(AC_ACCESSOR* pAccessor, AC_HAREA hArea, CMN_RECT* pRect)
{
    const AC_Result result = pAccessor->def.pfnGetAreaPosition(hArea, pRect);
    DelayFixed(pAccessor, Succeeded(result) ? kQueryBytes + kRectBytes : kQueryBytes);
    return result;
}

AC_Result NW_GetImagePosition(AC_ACCESSOR* pAccessor, AC_HIMAGE hImage, CMN_RECT* pRect)
{
    const AC_Result result = pAccessor->def.pfnGetImagePosition(hImage, pRect);
    DelayFixed(pAccessor, Succeeded(result) ? kQueryBytes + kRectBytes : kQueryBytes);
    return result;
}

AC_Result NW_GetThumbnailData(AC_ACCESSOR* pAccessor, AC_HFILE hFile, uint8_t* pBuffer, uint32_t bufferSize,
                              uint32_t* pnSize)
{
    const AC_Result result = pAccessor->def.pfnGetThumbnailData(hFile, pBuffer, bufferSize, pnSize);
    // The size counts as a signed 32-bit number like the other counts.
    const int32_t size = pnSize != nullptr ? static_cast<int32_t>(*pnSize) : 0;
    // A size of 8 gives 20 bytes. A size of 0x80000000 has become negative in the conversion, so
    // DelayForCount returns without sleeping. Passing nullptr on for a missing pnSize leaves the
    // base count alone.
    DelayForCount(pAccessor, result, pnSize != nullptr ? &size : nullptr, kItemBytes);
    return result;
}
