#pragma once
// Network-delay wrapper: makes an accessor behave as if its files lay behind
// a slow link. Each wrapper calls the accessor's own entry point and then
// sleeps for the time the call's simulated byte count takes at the rate read
// from NetworkAccessor.ini. Only the dispatchers call these, after they have
// validated the accessor and its entry.
#include <cstdint>

#include "Accessor/AccessorInterface.h"

// Sleeps one second for every whole multiple of the accessor's rate (which
// divides the byte count as it is) in byteCount. A rate below 1 means no
// delay; the sleep is capped.
VORDAL_API void InsertDelay(AC_ACCESSOR* pAccessor, uint64_t byteCount);

// The delay InsertDelay would sleep, in milliseconds.
uint32_t NW_DelayMilliseconds(float rate, uint64_t byteCount);

// The sleep the wrappers use; tests swap it so they need not wait. Returns
// the previous one.
using NW_SleepFunction = void (*)(uint32_t milliseconds);
NW_SleepFunction NW_SetSleepFunction(NW_SleepFunction sleep);

VORDAL_API AC_Result NW_Connect(AC_ACCESSOR* pAccessor);
VORDAL_API AC_Result NW_Disconnect(AC_ACCESSOR* pAccessor);
VORDAL_API AC_Result NW_Open(AC_ACCESSOR* pAccessor, const wchar_t* fileName, int openMode, AC_HFILE* phFile);
VORDAL_API AC_Result NW_GetImage(AC_ACCESSOR* pAccessor, AC_HAREA hArea, const wchar_t* channelId,
                                 AC_AXIS_INFO* axisInfo, int numOfAxisInfo, AC_HIMAGE* phImage);
VORDAL_API int NW_CanAccess(AC_ACCESSOR* pAccessor, const wchar_t* fileName);
VORDAL_API AC_Result NW_GetNumberOfGroup(AC_ACCESSOR* pAccessor, AC_HFILE hFile, int32_t* pnNumOfGroups);
VORDAL_API AC_Result NW_GetGroup(AC_ACCESSOR* pAccessor, AC_HFILE hFile, int groupNumber, AC_HGROUP* phGroup);
VORDAL_API AC_Result NW_ReleaseGroup(AC_ACCESSOR* pAccessor, AC_HGROUP hGroup);
VORDAL_API AC_Result NW_GetNumberOfLevels(AC_ACCESSOR* pAccessor, AC_HGROUP hGroup, int* pnNumOfLevels);
VORDAL_API AC_Result NW_GetLevelImageSize(AC_ACCESSOR* pAccessor, AC_HGROUP hGroup, int levelNumber, CMN_RECT* pRect);
VORDAL_API AC_Result NW_GetNumberOfArea(AC_ACCESSOR* pAccessor, AC_HGROUP hGroup, int levelNumber,
                                        int32_t* pnNumOfAreas);
VORDAL_API AC_Result NW_GetArea(AC_ACCESSOR* pAccessor, AC_HGROUP hGroup, int levelNumber, uint64_t areaId,
                                AC_HAREA* phArea);
VORDAL_API AC_Result NW_GetAreaProperty(AC_ACCESSOR* pAccessor, AC_HAREA hArea, const wchar_t* propertySetKey,
                                        const AC_PARAM* pParam, AC_HPROPERTY* phProperty);
VORDAL_API AC_Result NW_GetFrameProperty(AC_ACCESSOR* pAccessor, AC_HIMAGE hImage, const wchar_t* propertySetKey,
                                         const AC_PARAM* pParam, AC_HPROPERTY* phProperty);
VORDAL_API AC_Result NW_ReleaseProperty(AC_ACCESSOR* pAccessor, AC_HPROPERTY hProperty);
VORDAL_API AC_Result NW_GetPropertyValue(AC_ACCESSOR* pAccessor, AC_HPROPERTY hProperty, const wchar_t* propertyKey,
                                         AC_VALUE* pValues, int capacity, int* pnNumOfValues);
VORDAL_API AC_Result NW_GetPropertyKeyList(AC_ACCESSOR* pAccessor, AC_HPROPERTY hProperty, const wchar_t** ppKeys,
                                           int capacity, int* pnNumOfKeys);
VORDAL_API AC_Result NW_GetAreaPosition(AC_ACCESSOR* pAccessor, AC_HAREA hArea, CMN_RECT* pRect);
VORDAL_API AC_Result NW_GetNextImage(AC_ACCESSOR* pAccessor, AC_HAREA hArea, const wchar_t** channelIds,
                                     int numOfChannelIds, AC_AXIS_INFO* axisInfo, int numOfAxisInfo,
                                     AC_HIMAGE* phImage);
VORDAL_API AC_Result NW_GetImageBody(AC_ACCESSOR* pAccessor, AC_HIMAGE hImage, CMN_RECT* pRect, uint8_t* pBuffer,
                                     uint64_t bufferSize, uint64_t* pnSize);
VORDAL_API AC_Result NW_GetImageBodyCompressed(AC_ACCESSOR* pAccessor, AC_HIMAGE hImage, CMN_RECT* pRect,
                                               uint8_t* pBuffer, uint64_t bufferSize, uint64_t* pnSize);
VORDAL_API AC_Result NW_GetImageAxis(AC_ACCESSOR* pAccessor, AC_HIMAGE hImage, AC_AXIS_INFO* pAxisInfo, int capacity,
                                     int* pnNumOfAxis);
VORDAL_API AC_Result NW_GetImageChannelId(AC_ACCESSOR* pAccessor, AC_HIMAGE hImage, wchar_t* pszChannelId, int capacity,
                                          int* pnLength);
VORDAL_API AC_Result NW_ReleaseImage(AC_ACCESSOR* pAccessor, AC_HIMAGE hImage);
VORDAL_API AC_Result NW_GetAxisName(AC_ACCESSOR* pAccessor, AC_AxisType axis, wchar_t* pszName, int capacity,
                                    int* pnLength);
VORDAL_API AC_Result NW_GetFileVersion(AC_ACCESSOR* pAccessor, AC_HFILE hFile, CMN_VERSION_INFO* pVersion);
VORDAL_API AC_Result NW_GetLut(AC_ACCESSOR* pAccessor, AC_HAREA hArea, const wchar_t* channelId, int* pRed, int* pGreen,
                               int* pBlue, int capacity, int* pnNumOfEntries);
VORDAL_API AC_Result NW_GetCustomData(AC_ACCESSOR* pAccessor, AC_HFILE hFile, const wchar_t* key,
                                      const AC_PARAM* pParam, uint8_t* pBuffer, uint64_t bufferSize, uint64_t* pnSize);
VORDAL_API AC_Result NW_GetGroupCustomData(AC_ACCESSOR* pAccessor, AC_HGROUP hGroup, const wchar_t* key,
                                           const AC_PARAM* pParam, uint8_t* pBuffer, uint64_t bufferSize,
                                           uint64_t* pnSize);
VORDAL_API AC_Result NW_GetSupportedCustomData(AC_ACCESSOR* pAccessor, AC_HFILE hFile, AC_CUSTOM_DATA_INFO* pInfo,
                                               int capacity, int* pnNumOfEntries);
VORDAL_API AC_Result NW_GetGroupSupportedCustomData(AC_ACCESSOR* pAccessor, AC_HGROUP hGroup,
                                                    AC_CUSTOM_DATA_INFO* pInfo, int capacity, int* pnNumOfEntries);
VORDAL_API AC_Result NW_Close(AC_ACCESSOR* pAccessor, AC_HFILE hFile);
VORDAL_API AC_Result NW_ReleaseArea(AC_ACCESSOR* pAccessor, AC_HAREA hArea);
VORDAL_API AC_Result NW_GetImagePosition(AC_ACCESSOR* pAccessor, AC_HIMAGE hImage, CMN_RECT* pRect);
VORDAL_API AC_Result NW_GetThumbnailData(AC_ACCESSOR* pAccessor, AC_HFILE hFile, uint8_t* pBuffer, uint32_t bufferSize,
                                         uint32_t* pnSize);
