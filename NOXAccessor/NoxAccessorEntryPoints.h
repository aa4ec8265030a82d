/*
 * Declares an interface built on handles that lead from one level to the next: a file gives
 * groups, a group gives areas, an area gives images, and areas and images give property sets.
 * Results come back through pointer arguments, while the return value is an AC_Result, except for
 * _AC_CanAccess and _AC_EndWrites. File handles go back through _AC_Close, and the others through
 * the release call for their kind. Beside the reading calls stand others that add, set or delete
 * content.
 */
#pragma once
// Entry points of the built-in accessor for Nox, packed Nox and multi-area
// information files, bound into its definition by AC_LoadDefaultNOXAccessor.
#include "Accessor/AccessorInterface.h"

VORDAL_API AC_Result _AC_Connect(void);
VORDAL_API AC_Result _AC_Disconnect(void);
// The file handle comes back in phFile. The group, thumbnail and file-level custom data calls take
// it, so this call comes before them.
VORDAL_API AC_Result _AC_Open(const wchar_t* fileName, int openMode, AC_HFILE* phFile);
// One channel id and a list of axis entries pick the image; numOfAxisInfo is the length of that
// list. The handle in phImage goes back through _AC_ReleaseImage.
VORDAL_API AC_Result _AC_GetImage(AC_HAREA hArea, const wchar_t* channelId, AC_AXIS_INFO* axisInfo, int numOfAxisInfo,
                                  AC_HIMAGE* phImage);
// Returns 1 for accepted and 0 for refused, not an AC_Result, so do not compare it with
// AC_RESULT_SUCCESS. A null name gives 0.
VORDAL_API int _AC_CanAccess(const wchar_t* fileName);
VORDAL_API AC_Result _AC_GetNumberOfGroup(AC_HFILE hFile, int32_t* pnNumOfGroups);
VORDAL_API AC_Result _AC_GetGroup(AC_HFILE hFile, int groupNumber, AC_HGROUP* phGroup);
VORDAL_API AC_Result _AC_ReleaseGroup(AC_HGROUP hGroup);
VORDAL_API AC_Result _AC_GetNumberOfLevels(AC_HGROUP hGroup, int* pnNumOfLevels);
VORDAL_API AC_Result _AC_GetLevelImageSize(AC_HGROUP hGroup, int levelNumber, CMN_RECT* pRect);
VORDAL_API AC_Result _AC_GetNumberOfArea(AC_HGROUP hGroup, int levelNumber, int32_t* pnNumOfAreas);
// An area is picked by its level number and a 64-bit id, whereas a group is picked by an int
// number.
VORDAL_API AC_Result _AC_GetArea(AC_HGROUP hGroup, int levelNumber, uint64_t areaId, AC_HAREA* phArea);
// The handle stands for a whole property set, chosen by propertySetKey. Values are then read from
// it one propertyKey at a time with _AC_GetPropertyValue.
VORDAL_API AC_Result _AC_GetAreaProperty(AC_HAREA hArea, const wchar_t* propertySetKey, const AC_PARAM* pParam,
                                         AC_HPROPERTY* phProperty);
// The image counterpart of _AC_GetAreaProperty. Both give the same handle type, so the property
// calls below serve either one.
VORDAL_API AC_Result _AC_GetFrameProperty(AC_HIMAGE hImage, const wchar_t* propertySetKey, const AC_PARAM* pParam,
                                          AC_HPROPERTY* phProperty);
VORDAL_API AC_Result _AC_ReleaseProperty(AC_HPROPERTY hProperty);
// pValues is the caller's array and capacity its length in entries; a count comes back through
// pnNumOfValues. The key list, axis and supported custom data calls follow the same pattern.
VORDAL_API AC_Result _AC_GetPropertyValue(AC_HPROPERTY hProperty, const wchar_t* propertyKey, AC_VALUE* pValues,
                                          int capacity, int* pnNumOfValues);
// Fills an array of string pointers, so capacity counts pointers and not characters.
VORDAL_API AC_Result _AC_GetPropertyKeyList(AC_HPROPERTY hProperty, const wchar_t** ppKeys, int capacity,
                                            int* pnNumOfKeys);
VORDAL_API AC_Result _AC_GetAreaPosition(AC_HAREA hArea, CMN_RECT* pRect);
// Takes a list of channel ids where _AC_GetImage takes one; numOfChannelIds must match the length
// of channelIds.
VORDAL_API AC_Result _AC_GetNextImage(AC_HAREA hArea, const wchar_t** channelIds, int numOfChannelIds,
                                      AC_AXIS_INFO* axisInfo, int numOfAxisInfo, AC_HIMAGE* phImage);
// Sizes are 64-bit here, so a body of more than 4 GB can be expressed. The thumbnail calls use
// narrower sizes.
VORDAL_API AC_Result _AC_GetImageBody(AC_HIMAGE hImage, CMN_RECT* pRect, uint8_t* pBuffer, uint64_t bufferSize,
                                      uint64_t* pnSize);
VORDAL_API AC_Result _AC_GetImageBodyCompressed(AC_HIMAGE hImage, CMN_RECT* pRect, uint8_t* pBuffer,
                                                uint64_t bufferSize, uint64_t* pnSize);
VORDAL_API AC_Result _AC_GetImageAxis(AC_HIMAGE hImage, AC_AXIS_INFO* pAxisInfo, int capacity, int* pnNumOfAxis);
VORDAL_API AC_Result _AC_GetImageChannelId(AC_HIMAGE hImage, wchar_t* pszChannelId, int capacity, int* pnLength);
VORDAL_API AC_Result _AC_ReleaseImage(AC_HIMAGE hImage);
VORDAL_API AC_Result _AC_GetAxisName(AC_AxisType axis, wchar_t* pszName, int capacity, int* pnLength);
VORDAL_API AC_Result _AC_GetFileVersion(AC_HFILE hFile, CMN_VERSION_INFO* pVersion);
// The three arrays run in parallel and share one capacity: entry i of pRed, pGreen and pBlue
// belongs to the same colour, so each array needs room for capacity ints.
VORDAL_API AC_Result _AC_GetLut(AC_HAREA hArea, const wchar_t* channelId, int* pRed, int* pGreen, int* pBlue,
                                int capacity, int* pnNumOfEntries);
VORDAL_API AC_Result _AC_GetCustomData(AC_HFILE hFile, const wchar_t* key, const AC_PARAM* pParam, uint8_t* pBuffer,
                                       uint64_t bufferSize, uint64_t* pnSize);
VORDAL_API AC_Result _AC_GetGroupCustomData(AC_HGROUP hGroup, const wchar_t* key, const AC_PARAM* pParam,
                                            uint8_t* pBuffer, uint64_t bufferSize, uint64_t* pnSize);
VORDAL_API AC_Result _AC_GetSupportedCustomData(AC_HFILE hFile, AC_CUSTOM_DATA_INFO* pInfo, int capacity,
                                                int* pnNumOfEntries);
VORDAL_API AC_Result _AC_GetGroupSupportedCustomData(AC_HGROUP hGroup, AC_CUSTOM_DATA_INFO* pInfo, int capacity,
                                                     int* pnNumOfEntries);
VORDAL_API AC_Result _AC_Close(AC_HFILE hFile);
VORDAL_API AC_Result _AC_ReleaseArea(AC_HAREA hArea);
VORDAL_API AC_Result _AC_GetImagePosition(AC_HIMAGE hImage, CMN_RECT* pRect);
VORDAL_API AC_Result _AC_GetThumbnailData(AC_HFILE hFile, uint8_t* pBuffer, uint32_t bufferSize, uint32_t* pnSize);
VORDAL_API AC_Result _AC_SetLUT(AC_HAREA hArea, const wchar_t* channelId, int* pRed, int* pGreen, int* pBlue,
                                int length);
// numOfValues is the length of pValues, as one key can take several values in a call.
VORDAL_API AC_Result _AC_SetPropertyValue(AC_HPROPERTY hProperty, const wchar_t* propertyKey, AC_VALUE* pValues,
                                          int numOfValues);
VORDAL_API AC_Result _AC_AddPropertyValue(AC_HPROPERTY hProperty, const wchar_t* propertyKey, AC_VALUE* pValues,
                                          int numOfValues);
VORDAL_API AC_Result _AC_AddAreaProperty(AC_HAREA hArea, const wchar_t* propertySetKey, AC_PARAM* pParam,
                                         AC_HPROPERTY* phProperty);
VORDAL_API AC_Result _AC_DeleteProperty(AC_HPROPERTY hProperty, const wchar_t* propertyKey, AC_VALUE* pValues,
                                        int numOfValues);
VORDAL_API AC_Result _AC_SetCloseMode(AC_HFILE hFile, int closeMode);
VORDAL_API AC_Result _AC_SetImagePosition(AC_HIMAGE hImage, CMN_RECT* pRect);
VORDAL_API AC_Result _AC_SetImageBody(AC_HIMAGE hImage, CMN_RECT* pRect, uint8_t* pData, uint64_t dataSize);
VORDAL_API AC_Result _AC_SetImageBodyCompressed(AC_HIMAGE hImage, CMN_RECT* pRect, uint8_t* pData, uint64_t dataSize);
VORDAL_API AC_Result _AC_SetThumbnailData(AC_HFILE hFile, uint8_t* pData, int dataSize);
VORDAL_API AC_Result _AC_AddGroup(AC_HFILE hFile, const wchar_t* text, AC_HGROUP* phGroup);
// Gives back no handle: the other calls name a level by its group handle and level number.
VORDAL_API AC_Result _AC_AddLevel(AC_HGROUP hGroup, CMN_RECT* pRect);
// The type of pFirst and pSecond is not checked by the compiler, so a change to what they point to
// must be made on both sides of the call.
VORDAL_API AC_Result _AC_AddArea(AC_HGROUP hGroup, int levelNumber, void* pFirst, void* pSecond, AC_HAREA* phArea);
VORDAL_API AC_Result _AC_AddFrameProperty(AC_HIMAGE hImage, const wchar_t* propertySetKey, AC_PARAM* pParam,
                                          AC_HPROPERTY* phProperty);
VORDAL_API AC_Result _AC_CopyFiles(const wchar_t* source, const wchar_t* destination);
VORDAL_API AC_Result _AC_SetDataMode(AC_HFILE hFile, int dataMode);
VORDAL_API AC_Result _AC_DeleteGroup(AC_HFILE hFile, AC_HGROUP hGroup);
// Unlike _AC_GetCustomData, this takes no buffer or size, so the data to store has to come in
// through pParam.
VORDAL_API AC_Result _AC_SetCustomData(AC_HFILE hFile, const wchar_t* key, AC_PARAM* pParam);
VORDAL_API AC_Result _AC_SetGroupCustomData(AC_HGROUP hGroup, const wchar_t* key, AC_PARAM* pParam);
// Works from a file name and needs no open handle, like _AC_GetFileName, _AC_GetFileId and
// _AC_CopyFiles.
VORDAL_API AC_Result _AC_GetNumOfFiles(const wchar_t* fileName, uint32_t* pnNumOfFiles);
VORDAL_API AC_Result _AC_GetFileName(const wchar_t* fileName, uint32_t unitNumber, wchar_t* pszUnitFileName,
                                     uint32_t* pnSize);
VORDAL_API AC_Result _AC_GetFileId(const wchar_t* fileName, wchar_t* pszFileId);

// At the end of the library: the handles still open give up their writer
// locks and their unsaved work; they themselves stay.
void _AC_EndWrites();
