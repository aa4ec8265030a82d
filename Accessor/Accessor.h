/*
 * Declares the calls through which the library uses an accessor. AC_CreateAccessor builds one from
 * an AC_ACCESSOR_DEF, and its pointer is then the first argument of the operations until
 * AC_DisposeAccessor ends it. Data is reached by narrowing handles: a file from AC_Open gives
 * groups, a group with a level number gives areas, an area gives images, and areas and images give
 * property handles. Each handle belongs with the accessor that handed it out and has its own
 * release or close call.
 */
#pragma once
// Accessor dispatch: the live accessors and one dispatcher per operation.
// A dispatcher checks that its accessor is live, refuses an operation the
// accessor does not provide, and calls the entry point (or its network-delay
// wrapper when the accessor is in network mode).
#include "Accessor/AccessorInterface.h"

// The new accessor comes back through ppAccessor, while pDef is only read. AC_ACCESSOR holds its
// definition by value, so its entry points do not depend on the caller's record. The name in that
// record is a pointer, so a plain copy shares the text instead of duplicating it.
VORDAL_API AC_Result AC_CreateAccessor(const AC_ACCESSOR_DEF* pDef, AC_ACCESSOR** ppAccessor);
// The release and close calls need the accessor as their first argument, so give back its files,
// groups, areas, images and properties before disposing of it.
VORDAL_API AC_Result AC_DisposeAccessor(AC_ACCESSOR* pAccessor);
VORDAL_API const wchar_t* AC_GetName(AC_ACCESSOR* pAccessor);
// Takes a writable definition and no accessor, so it can run before any accessor exists. The
// record has the type that AC_CreateAccessor reads.
VORDAL_API AC_Result AC_LoadDefaultNOXAccessor(AC_ACCESSOR_DEF* pDef);
// The built-in accessor's open handles let go of their writer locks and
// discard their unsaved work (the library ends).
void AC_EndDefaultNOXAccessorWrites();

// The accessor when it is live, else null.
AC_ACCESSOR* AC_GetAccessorDefFromHandle(void* pHandle);

// Read family: routed through the network-delay wrapper in network mode.
VORDAL_API AC_Result AC_Connect(AC_ACCESSOR* pAccessor);
VORDAL_API AC_Result AC_Disconnect(AC_ACCESSOR* pAccessor);
VORDAL_API AC_Result AC_Open(AC_ACCESSOR* pAccessor, const wchar_t* fileName, int openMode, AC_HFILE* phFile);
// axisInfo is an array of numOfAxisInfo pairs of axis and number, which select the image together
// with channelId. For example, {AC_AT_TIME, 3} and {AC_AT_Z, 5} are passed with a count of 2.
VORDAL_API AC_Result AC_GetImage(AC_ACCESSOR* pAccessor, AC_HAREA hArea, const wchar_t* channelId,
                                 AC_AXIS_INFO* axisInfo, int numOfAxisInfo, AC_HIMAGE* phImage);
// The answer is a plain int and not an AC_Result, so do not compare it with the result codes or
// convert it as one.
VORDAL_API int AC_CanAccess(AC_ACCESSOR* pAccessor, const wchar_t* fileName);
VORDAL_API AC_Result AC_GetNumberOfGroup(AC_ACCESSOR* pAccessor, AC_HFILE hFile, int32_t* pnNumOfGroups);
VORDAL_API AC_Result AC_GetGroup(AC_ACCESSOR* pAccessor, AC_HFILE hFile, int groupNumber, AC_HGROUP* phGroup);
VORDAL_API AC_Result AC_ReleaseGroup(AC_ACCESSOR* pAccessor, AC_HGROUP hGroup);
// Levels have no handle of their own. They are addressed by number within a group, so there is
// nothing to release for them.
VORDAL_API AC_Result AC_GetNumberOfLevels(AC_ACCESSOR* pAccessor, AC_HGROUP hGroup, int* pnNumOfLevels);
VORDAL_API AC_Result AC_GetLevelImageSize(AC_ACCESSOR* pAccessor, AC_HGROUP hGroup, int levelNumber, CMN_RECT* pRect);
VORDAL_API AC_Result AC_GetNumberOfArea(AC_ACCESSOR* pAccessor, AC_HGROUP hGroup, int levelNumber,
                                        int32_t* pnNumOfAreas);
// The area is chosen by a 64-bit id, although AC_GetNumberOfArea counts in 32 bits. Keep ids in
// uint64_t: narrowed to 32 bits, id 4294967296 would become 0 and name another area.
VORDAL_API AC_Result AC_GetArea(AC_ACCESSOR* pAccessor, AC_HGROUP hGroup, int levelNumber, uint64_t areaId,
                                AC_HAREA* phArea);
VORDAL_API AC_Result AC_GetAreaProperty(AC_ACCESSOR* pAccessor, AC_HAREA hArea, const wchar_t* propertySetKey,
                                        const AC_PARAM* pParam, AC_HPROPERTY* phProperty);
VORDAL_API AC_Result AC_GetFrameProperty(AC_ACCESSOR* pAccessor, AC_HIMAGE hImage, const wchar_t* propertySetKey,
                                         const AC_PARAM* pParam, AC_HPROPERTY* phProperty);
VORDAL_API AC_Result AC_ReleaseProperty(AC_ACCESSOR* pAccessor, AC_HPROPERTY hProperty);
// capacity counts AC_VALUE elements, not bytes.
VORDAL_API AC_Result AC_GetPropertyValue(AC_ACCESSOR* pAccessor, AC_HPROPERTY hProperty, const wchar_t* propertyKey,
                                         AC_VALUE* pValues, int capacity, int* pnNumOfValues);
// Only pointers are stored in the caller's array, not the characters of the keys. Copy a key that
// must outlive the property handle.
VORDAL_API AC_Result AC_GetPropertyKeyList(AC_ACCESSOR* pAccessor, AC_HPROPERTY hProperty, const wchar_t** ppKeys,
                                           int capacity, int* pnNumOfKeys);
VORDAL_API AC_Result AC_GetAreaPosition(AC_ACCESSOR* pAccessor, AC_HAREA hArea, CMN_RECT* pRect);
VORDAL_API AC_Result AC_GetNextImage(AC_ACCESSOR* pAccessor, AC_HAREA hArea, const wchar_t** channelIds,
                                     int numOfChannelIds, AC_AXIS_INFO* axisInfo, int numOfAxisInfo,
                                     AC_HIMAGE* phImage);
// The buffer size and the reported size are separate 64-bit byte counts, so a body larger than 4
// GiB can be described. Keep both in uint64_t on the caller's side.
VORDAL_API AC_Result AC_GetImageBody(AC_ACCESSOR* pAccessor, AC_HIMAGE hImage, CMN_RECT* pRect, uint8_t* pBuffer,
                                     uint64_t bufferSize, uint64_t* pnSize);
// This operation is not among the plug-in exports, so an accessor built from those exports alone
// has a null entry here and the call is refused.
VORDAL_API AC_Result AC_GetImageBodyCompressed(AC_ACCESSOR* pAccessor, AC_HIMAGE hImage, CMN_RECT* pRect,
                                               uint8_t* pBuffer, uint64_t bufferSize, uint64_t* pnSize);
VORDAL_API AC_Result AC_GetImageAxis(AC_ACCESSOR* pAccessor, AC_HIMAGE hImage, AC_AXIS_INFO* pAxisInfo, int capacity,
                                     int* pnNumOfAxis);
VORDAL_API AC_Result AC_GetImageChannelId(AC_ACCESSOR* pAccessor, AC_HIMAGE hImage, wchar_t* pszChannelId, int capacity,
                                          int* pnLength);
VORDAL_API AC_Result AC_ReleaseImage(AC_ACCESSOR* pAccessor, AC_HIMAGE hImage);
// Needs no file or image handle: the name depends on the accessor and the axis alone.
VORDAL_API AC_Result AC_GetAxisName(AC_ACCESSOR* pAccessor, AC_AxisType axis, wchar_t* pszName, int capacity,
                                    int* pnLength);
VORDAL_API AC_Result AC_GetFileVersion(AC_ACCESSOR* pAccessor, AC_HFILE hFile, CMN_VERSION_INFO* pVersion);
// One capacity and one entry count serve the three colour arrays, so each array needs room for
// capacity ints.
VORDAL_API AC_Result AC_GetLut(AC_ACCESSOR* pAccessor, AC_HAREA hArea, const wchar_t* channelId, int* pRed, int* pGreen,
                               int* pBlue, int capacity, int* pnNumOfEntries);
VORDAL_API AC_Result AC_GetCustomData(AC_ACCESSOR* pAccessor, AC_HFILE hFile, const wchar_t* key,
                                      const AC_PARAM* pParam, uint8_t* pBuffer, uint64_t bufferSize, uint64_t* pnSize);
VORDAL_API AC_Result AC_GetGroupCustomData(AC_ACCESSOR* pAccessor, AC_HGROUP hGroup, const wchar_t* key,
                                           const AC_PARAM* pParam, uint8_t* pBuffer, uint64_t bufferSize,
                                           uint64_t* pnSize);
VORDAL_API AC_Result AC_GetSupportedCustomData(AC_ACCESSOR* pAccessor, AC_HFILE hFile, AC_CUSTOM_DATA_INFO* pInfo,
                                               int capacity, int* pnNumOfEntries);
// Like AC_GetImageBodyCompressed, this has no plug-in export, whereas the file-level
// AC_GetSupportedCustomData has one.
VORDAL_API AC_Result AC_GetGroupSupportedCustomData(AC_ACCESSOR* pAccessor, AC_HGROUP hGroup,
                                                    AC_CUSTOM_DATA_INFO* pInfo, int capacity, int* pnNumOfEntries);
VORDAL_API AC_Result AC_Close(AC_ACCESSOR* pAccessor, AC_HFILE hFile);
VORDAL_API AC_Result AC_ReleaseArea(AC_ACCESSOR* pAccessor, AC_HAREA hArea);
VORDAL_API AC_Result AC_GetImagePosition(AC_ACCESSOR* pAccessor, AC_HIMAGE hImage, CMN_RECT* pRect);
// Sizes are 32-bit here, unlike those of the image bodies. Check a 64-bit length before narrowing
// it.
VORDAL_API AC_Result AC_GetThumbnailData(AC_ACCESSOR* pAccessor, AC_HFILE hFile, uint8_t* pBuffer, uint32_t bufferSize,
                                         uint32_t* pnSize);

// Write family: refused in network mode.
VORDAL_API AC_Result AC_SetLUT(AC_ACCESSOR* pAccessor, AC_HAREA hArea, const wchar_t* channelId, int* pRed, int* pGreen,
                               int* pBlue, int length);
VORDAL_API AC_Result AC_SetPropertyValue(AC_ACCESSOR* pAccessor, AC_HPROPERTY hProperty, const wchar_t* propertyKey,
                                         AC_VALUE* pValues, int numOfValues);
VORDAL_API AC_Result AC_AddPropertyValue(AC_ACCESSOR* pAccessor, AC_HPROPERTY hProperty, const wchar_t* propertyKey,
                                         AC_VALUE* pValues, int numOfValues);
VORDAL_API AC_Result AC_AddAreaProperty(AC_ACCESSOR* pAccessor, AC_HAREA hArea, const wchar_t* propertySetKey,
                                        AC_PARAM* pParam, AC_HPROPERTY* phProperty);
VORDAL_API AC_Result AC_DeleteProperty(AC_ACCESSOR* pAccessor, AC_HPROPERTY hProperty, const wchar_t* propertyKey,
                                       AC_VALUE* pValues, int numOfValues);
VORDAL_API AC_Result AC_SetCloseMode(AC_ACCESSOR* pAccessor, AC_HFILE hFile, int closeMode);
VORDAL_API AC_Result AC_SetImageSize(AC_ACCESSOR* pAccessor, AC_HIMAGE hImage, CMN_RECT* pRect);
VORDAL_API AC_Result AC_SetImageBody(AC_ACCESSOR* pAccessor, AC_HIMAGE hImage, CMN_RECT* pRect, uint8_t* pData,
                                     uint64_t dataSize);
VORDAL_API AC_Result AC_SetImageBodyCompressed(AC_ACCESSOR* pAccessor, AC_HIMAGE hImage, CMN_RECT* pRect,
                                               uint8_t* pData, uint64_t dataSize);
// The length is a signed int, while AC_GetThumbnailData reports a uint32_t. A size above
// 2147483647 cannot be passed back unchanged.
VORDAL_API AC_Result AC_SetThumbnailData(AC_ACCESSOR* pAccessor, AC_HFILE hFile, uint8_t* pData, int dataSize);
VORDAL_API AC_Result AC_AddGroup(AC_ACCESSOR* pAccessor, AC_HFILE hFile, const wchar_t* text, AC_HGROUP* phGroup);
VORDAL_API AC_Result AC_AddLevel(AC_ACCESSOR* pAccessor, AC_HGROUP hGroup, CMN_RECT* pRect);
// pFirst and pSecond are untyped, so the compiler accepts object pointers of other types or in
// swapped order. Check both against what the accessor expects.
VORDAL_API AC_Result AC_AddArea(AC_ACCESSOR* pAccessor, AC_HGROUP hGroup, int levelNumber, void* pFirst, void* pSecond,
                                AC_HAREA* phArea);
VORDAL_API AC_Result AC_AddFrameProperty(AC_ACCESSOR* pAccessor, AC_HIMAGE hImage, const wchar_t* propertySetKey,
                                         AC_PARAM* pParam, AC_HPROPERTY* phProperty);
VORDAL_API AC_Result AC_CopyFiles(AC_ACCESSOR* pAccessor, const wchar_t* source, const wchar_t* destination);
// An ordinary function despite its upper-case name. Its table entry is pfnSetDataMode.
VORDAL_API AC_Result AC_SET_DATA_MODE(AC_ACCESSOR* pAccessor, AC_HFILE hFile, int dataMode);
VORDAL_API AC_Result AC_DeleteGroup(AC_ACCESSOR* pAccessor, AC_HFILE hFile, AC_HGROUP hGroup);
// Unlike AC_GetCustomData there is no byte buffer, so the content can only travel in pParam.
VORDAL_API AC_Result AC_SetCustomData(AC_ACCESSOR* pAccessor, AC_HFILE hFile, const wchar_t* key, AC_PARAM* pParam);
VORDAL_API AC_Result AC_SetGroupCustomData(AC_ACCESSOR* pAccessor, AC_HGROUP hGroup, const wchar_t* key,
                                           AC_PARAM* pParam);
// This call and the two after it take a file name instead of a handle, so their arguments do not
// require an earlier AC_Open. They match table entries 56 to 58, which plug-ins export too, unlike
// the write operations above.
VORDAL_API AC_Result AC_GetNumOfFiles(AC_ACCESSOR* pAccessor, const wchar_t* fileName, uint32_t* pnNumOfFiles);
VORDAL_API AC_Result AC_GetFileName(AC_ACCESSOR* pAccessor, const wchar_t* fileName, uint32_t unitNumber,
                                    wchar_t* pszUnitFileName, uint32_t* pnSize);
VORDAL_API AC_Result AC_GetFileId(AC_ACCESSOR* pAccessor, const wchar_t* fileName, wchar_t* pszFileId);
