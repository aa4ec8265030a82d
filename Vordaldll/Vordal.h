#pragma once
/*
 * The exported C interface of libVordaldll, through which a host reads and
 * writes microscope image files.
 *
 * Every function returns a public result code (VORDA_Result). A host starts
 * with Initialize, gets one public handle per file with GetAccessor (or
 * GetAccessorEx to write a new file), and passes that handle first to every
 * further call; ReleaseAccessor ends it and Terminate ends the library.
 * Buffers, arrays and texts the host passes stay the host's.
 */
#include "Accessor/AccessorInterface.h"

/* A public accessor handle as the host holds it. */
typedef void* VORDA_HANDLE;

#ifdef __cplusplus
extern "C" {
#endif

VORDAL_EXPORT int Initialize(void);
VORDAL_EXPORT int Terminate(void);

/* Accessor life. On failure the handle is null. */
VORDAL_EXPORT int GetAccessor(const wchar_t* fileName, VORDA_HANDLE* phAccessor);
VORDAL_EXPORT int GetAccessorEx(const wchar_t* fileName, VORDA_HANDLE* phAccessor);
VORDAL_EXPORT int GetNetworkAccessor(const wchar_t* fileName, VORDA_HANDLE* phAccessor);
VORDAL_EXPORT int ReleaseAccessor(VORDA_HANDLE* phAccessor);

/* Calls on a public handle. Handle outputs are null, counts -1, body sizes 0
 * and custom-data sizes all ones unless the accessor wrote them. */
VORDAL_EXPORT int Connect(VORDA_HANDLE hAccessor);
VORDAL_EXPORT int Disconnect(VORDA_HANDLE hAccessor);
VORDAL_EXPORT int Open(VORDA_HANDLE hAccessor, const wchar_t* fileName, int openMode, AC_HFILE* phFile);
VORDAL_EXPORT int Close(VORDA_HANDLE hAccessor, AC_HFILE hFile);
VORDAL_EXPORT int SetCloseMode(VORDA_HANDLE hAccessor, AC_HFILE hFile, int closeMode);
VORDAL_EXPORT int SetDataMode(VORDA_HANDLE hAccessor, AC_HFILE hFile, int dataMode);
VORDAL_EXPORT int CopyFiles(VORDA_HANDLE hAccessor, const wchar_t* source, const wchar_t* destination);
VORDAL_EXPORT int GetFileVersion(VORDA_HANDLE hAccessor, AC_HFILE hFile, CMN_VERSION_INFO* pVersion);
VORDAL_EXPORT int GetNumOfGroups(VORDA_HANDLE hAccessor, AC_HFILE hFile, int32_t* pnNumOfGroups);
VORDAL_EXPORT int GetGroup(VORDA_HANDLE hAccessor, AC_HFILE hFile, int groupNumber, AC_HGROUP* phGroup);
VORDAL_EXPORT int AddGroup(VORDA_HANDLE hAccessor, AC_HFILE hFile, const wchar_t* text, AC_HGROUP* phGroup);
VORDAL_EXPORT int DeleteGroup(VORDA_HANDLE hAccessor, AC_HFILE hFile, AC_HGROUP hGroup);
VORDAL_EXPORT int ReleaseGroup(VORDA_HANDLE hAccessor, AC_HGROUP hGroup);
VORDAL_EXPORT int GetNumOfLevels(VORDA_HANDLE hAccessor, AC_HGROUP hGroup, int* pnNumOfLevels);
VORDAL_EXPORT int GetLevelImageSize(VORDA_HANDLE hAccessor, AC_HGROUP hGroup, int levelNumber, CMN_RECT* pRect);
VORDAL_EXPORT int AddLevel(VORDA_HANDLE hAccessor, AC_HGROUP hGroup, CMN_RECT* pRect);
VORDAL_EXPORT int GetNumOfArea(VORDA_HANDLE hAccessor, AC_HGROUP hGroup, int levelNumber, int32_t* pnNumOfAreas);
VORDAL_EXPORT int GetArea(VORDA_HANDLE hAccessor, AC_HGROUP hGroup, int levelNumber, uint64_t areaId, AC_HAREA* phArea);
VORDAL_EXPORT int AddArea(VORDA_HANDLE hAccessor, AC_HGROUP hGroup, int levelNumber, void* pFirst, void* pSecond,
                          AC_HAREA* phArea);
VORDAL_EXPORT int ReleaseArea(VORDA_HANDLE hAccessor, AC_HAREA hArea);
VORDAL_EXPORT int GetAreaPosition(VORDA_HANDLE hAccessor, AC_HAREA hArea, CMN_RECT* pRect);
VORDAL_EXPORT int GetImage(VORDA_HANDLE hAccessor, AC_HAREA hArea, const wchar_t* channelId, AC_AXIS_INFO* axisInfo,
                           int numOfAxisInfo, AC_HIMAGE* phImage);
VORDAL_EXPORT int GetNextImage(VORDA_HANDLE hAccessor, AC_HAREA hArea, const wchar_t** channelIds, int numOfChannelIds,
                               AC_AXIS_INFO* axisInfo, int numOfAxisInfo, AC_HIMAGE* phImage);
VORDAL_EXPORT int GetImageBody(VORDA_HANDLE hAccessor, AC_HIMAGE hImage, CMN_RECT* pRect, uint8_t* pBuffer,
                               uint64_t bufferSize, uint64_t* pnSize);
VORDAL_EXPORT int GetImageBodyCompressed(VORDA_HANDLE hAccessor, AC_HIMAGE hImage, CMN_RECT* pRect, uint8_t* pBuffer,
                                         uint64_t bufferSize, uint64_t* pnSize);
VORDAL_EXPORT int GetImageSize(VORDA_HANDLE hAccessor, AC_HIMAGE hImage, CMN_RECT* pRect);
VORDAL_EXPORT int GetImageAxis(VORDA_HANDLE hAccessor, AC_HIMAGE hImage, AC_AXIS_INFO* pAxisInfo, int capacity,
                               int* pnNumOfAxis);
VORDAL_EXPORT int GetImageChannelId(VORDA_HANDLE hAccessor, AC_HIMAGE hImage, wchar_t* pszChannelId, int capacity,
                                    int* pnLength);
VORDAL_EXPORT int GetAxisName(VORDA_HANDLE hAccessor, AC_AxisType axis, wchar_t* pszName, int capacity, int* pnLength);
VORDAL_EXPORT int ReleaseImage(VORDA_HANDLE hAccessor, AC_HIMAGE hImage);
VORDAL_EXPORT int SetImageSize(VORDA_HANDLE hAccessor, AC_HIMAGE hImage, CMN_RECT* pRect);
VORDAL_EXPORT int SetImageBody(VORDA_HANDLE hAccessor, AC_HIMAGE hImage, CMN_RECT* pRect, uint8_t* pData,
                               uint64_t dataSize);
VORDAL_EXPORT int SetImageBodyCompressed(VORDA_HANDLE hAccessor, AC_HIMAGE hImage, CMN_RECT* pRect, uint8_t* pData,
                                         uint64_t dataSize);
VORDAL_EXPORT int GetThumbnailData(VORDA_HANDLE hAccessor, AC_HFILE hFile, uint8_t* pBuffer, uint32_t bufferSize,
                                   uint32_t* pnSize);
VORDAL_EXPORT int SetThumbnailData(VORDA_HANDLE hAccessor, AC_HFILE hFile, uint8_t* pData, int dataSize);
VORDAL_EXPORT int GetAreaProperty(VORDA_HANDLE hAccessor, AC_HAREA hArea, const wchar_t* propertySetKey,
                                  const VORDA_PARAM* pParam, AC_HPROPERTY* phProperty);
VORDAL_EXPORT int GetFrameProperty(VORDA_HANDLE hAccessor, AC_HIMAGE hImage, const wchar_t* propertySetKey,
                                   const VORDA_PARAM* pParam, AC_HPROPERTY* phProperty);
VORDAL_EXPORT int GetPropertyValue(VORDA_HANDLE hAccessor, AC_HPROPERTY hProperty, const wchar_t* propertyKey,
                                   AC_VALUE* pValues, int capacity, int* pnNumOfValues);
VORDAL_EXPORT int GetPropertyKeyList(VORDA_HANDLE hAccessor, AC_HPROPERTY hProperty, const wchar_t** ppKeys,
                                     int capacity, int* pnNumOfKeys);
VORDAL_EXPORT int ReleaseProperty(VORDA_HANDLE hAccessor, AC_HPROPERTY hProperty);
VORDAL_EXPORT int SetPropertyValue(VORDA_HANDLE hAccessor, AC_HPROPERTY hProperty, const wchar_t* propertyKey,
                                   AC_VALUE* pValues, int numOfValues);
VORDAL_EXPORT int AddPropertyValue(VORDA_HANDLE hAccessor, AC_HPROPERTY hProperty, const wchar_t* propertyKey,
                                   AC_VALUE* pValues, int numOfValues);
VORDAL_EXPORT int DeleteProperty(VORDA_HANDLE hAccessor, AC_HPROPERTY hProperty, const wchar_t* propertyKey,
                                 AC_VALUE* pValues, int numOfValues);
VORDAL_EXPORT int AddAreaProperty(VORDA_HANDLE hAccessor, AC_HAREA hArea, const wchar_t* propertySetKey,
                                  VORDA_PARAM* pParam, AC_HPROPERTY* phProperty);
VORDAL_EXPORT int AddFrameProperty(VORDA_HANDLE hAccessor, AC_HIMAGE hImage, const wchar_t* propertySetKey,
                                   VORDA_PARAM* pParam, AC_HPROPERTY* phProperty);
VORDAL_EXPORT int GetLUT(VORDA_HANDLE hAccessor, AC_HAREA hArea, const wchar_t* channelId, int* pRed, int* pGreen,
                         int* pBlue, int capacity, int* pnNumOfEntries);
VORDAL_EXPORT int SetLUT(VORDA_HANDLE hAccessor, AC_HAREA hArea, const wchar_t* channelId, int* pRed, int* pGreen,
                         int* pBlue, int length);
VORDAL_EXPORT int GetCustomData(VORDA_HANDLE hAccessor, AC_HFILE hFile, const wchar_t* key, const VORDA_PARAM* pParam,
                                uint8_t* pBuffer, uint64_t bufferSize, uint64_t* pnSize);
VORDAL_EXPORT int GetGroupCustomData(VORDA_HANDLE hAccessor, AC_HGROUP hGroup, const wchar_t* key,
                                     const VORDA_PARAM* pParam, uint8_t* pBuffer, uint64_t bufferSize,
                                     uint64_t* pnSize);
VORDAL_EXPORT int SetCustomData(VORDA_HANDLE hAccessor, AC_HFILE hFile, const wchar_t* key, VORDA_PARAM* pParam);
VORDAL_EXPORT int SetGroupCustomData(VORDA_HANDLE hAccessor, AC_HGROUP hGroup, const wchar_t* key, VORDA_PARAM* pParam);
VORDAL_EXPORT int GetSupportedCustomData(VORDA_HANDLE hAccessor, AC_HFILE hFile, AC_CUSTOM_DATA_INFO* pInfo,
                                         int capacity, int* pnNumOfEntries);
VORDAL_EXPORT int GetGroupSupportedCustomData(VORDA_HANDLE hAccessor, AC_HGROUP hGroup, AC_CUSTOM_DATA_INFO* pInfo,
                                              int capacity, int* pnNumOfEntries);

/* Calls without a public handle. */
VORDAL_EXPORT int GetNumOfFiles(const wchar_t* fileName, uint32_t* pnNumOfFiles);
VORDAL_EXPORT int GetFileName(const wchar_t* fileName, uint32_t unitNumber, wchar_t* pszUnitFileName, uint32_t* pnSize);
VORDAL_EXPORT int GetFileId(const wchar_t* fileName, wchar_t* pszFileId);

/* The body of the image-set metainfo block of a Nox file's last unit: on
 * success (AC_RESULT_SUCCESS) a new array the caller frees with delete[], and
 * its size in bytes. Returns an accessor result. */
VORDAL_EXPORT AC_Result GetLastImageSetMetainfoBlockBody(const wchar_t* fileName, unsigned char** ppBody,
                                                         uint64_t* pnSize);
/* The plain pixels of one sample frame of a Nox file (the middle of each
 * axis, the first channel): on success a new array the caller frees with
 * delete[], and its size in bytes. Returns an accessor result. */
VORDAL_EXPORT AC_Result GetSampleImageBody(const wchar_t* fileName, unsigned char** ppBody, uint64_t* pnSize);
/* Not supported: the property handle is set to null. */
VORDAL_EXPORT int AddFileProperty(VORDA_HANDLE hAccessor, AC_HFILE hFile, const wchar_t* propertySetKey,
                                  VORDA_PARAM* pParam, AC_HPROPERTY* phProperty);
VORDAL_EXPORT int AddGroupProperty(VORDA_HANDLE hAccessor, AC_HGROUP hGroup, const wchar_t* propertySetKey,
                                   VORDA_PARAM* pParam, AC_HPROPERTY* phProperty);

#ifdef __cplusplus
}  // extern "C"
#endif
