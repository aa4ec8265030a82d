// One dispatcher per accessor operation. Arguments pass through untouched;
// no lock is held while an entry point runs.
#include "Accessor/Accessor.h"
#include "CommonUtil/Logging.h"
#include "NetworkAccessor/NetworkAccessor.h"

namespace {

// Shared path of the read family. The entry is named by a pointer to member, so the compiler
// deduces its function type and checks the arguments against it. Three steps follow in a fixed
// order: the accessor must be live, its entry must be filled, and only then does the mode choose
// between wrapper and direct call. When either check fails nothing is called, so the caller's
// output variables keep their old values. The liveness check holds only for the moment it is made;
// the caller must not dispose of the accessor while a call is running.
template <typename Entry, typename Wrapper, typename... Args>
AC_Result DispatchRead(AC_ACCESSOR* pAccessor, Entry AC_ACCESSOR_DEF::*entry, Wrapper wrapper, Args... args)
{
    AC_ACCESSOR* accessor = AC_GetAccessorDefFromHandle(pAccessor);
    if (accessor == nullptr) {
        return AC_RESULT_INVALID_PARAM;
    }
    // The arrow binds tighter than the pointer-to-member operator, so this reads the entry from
    // the accessor's own copy of the definition, not from the registered one.
    const Entry function = accessor->def.*entry;
    // Tested before the mode, so an empty entry gives the same result in both modes and a wrapper
    // is never started for it.
    if (function == nullptr) {
        return AC_RESULT_UNSUPPORTED_OPERATION;
    }
    // The wrapper is handed the accessor and not the function, so it has to reach the entry
    // through the accessor itself. Its result goes back to the caller as it is.
    if (accessor->bNetworkMode) {
        return wrapper(accessor, args...);
    }
    // The accessor is not among the arguments: an entry cannot tell which accessor it was called
    // through and has to work from its handles and names alone.
    return function(args...);
}

// Shared path of the write family. It takes no wrapper, because network mode has no path for these
// operations: they are refused there even when the entry is filled. An accessor that is not live
// is reported first, as an invalid parameter, so the unsupported result always means that the
// accessor itself was found.
template <typename Entry, typename... Args>
AC_Result DispatchWrite(AC_ACCESSOR* pAccessor, Entry AC_ACCESSOR_DEF::*entry, Args... args)
{
    AC_ACCESSOR* accessor = AC_GetAccessorDefFromHandle(pAccessor);
    if (accessor == nullptr) {
        return AC_RESULT_INVALID_PARAM;
    }
    const Entry function = accessor->def.*entry;
    // Both conditions share one result, so a caller cannot tell a missing entry from a refusal in
    // network mode by the code alone.
    if (function == nullptr || accessor->bNetworkMode) {
        return AC_RESULT_UNSUPPORTED_OPERATION;
    }
    return function(args...);
}

// AC_CanAccess returns this in place of a result code, because its callers read the number as the
// answer itself.
constexpr int kNotAccepted = 0;

}  // namespace

// ---- read family ----

AC_Result AC_Connect(AC_ACCESSOR* pAccessor)
{
    return DispatchRead(pAccessor, &AC_ACCESSOR_DEF::pfnConnect, NW_Connect);
}

// Disconnecting does not end the accessor: it stays listed, and later calls are still dispatched
// until AC_DisposeAccessor removes it.
AC_Result AC_Disconnect(AC_ACCESSOR* pAccessor)
{
    return DispatchRead(pAccessor, &AC_ACCESSOR_DEF::pfnDisconnect, NW_Disconnect);
}

// The file handle comes back through phFile and means something only to the entries that made it.
// A dispatcher cannot tell where a handle came from, so the caller has to pass it on with a
// matching accessor. The same holds for group, area, image and property handles.
AC_Result AC_Open(AC_ACCESSOR* pAccessor, const wchar_t* fileName, int openMode, AC_HFILE* phFile)
{
    return DispatchRead(pAccessor, &AC_ACCESSOR_DEF::pfnOpen, NW_Open, fileName, openMode, phFile);
}

AC_Result AC_GetImage(AC_ACCESSOR* pAccessor, AC_HAREA hArea, const wchar_t* channelId, AC_AXIS_INFO* axisInfo,
                      int numOfAxisInfo, AC_HIMAGE* phImage)
{
    return DispatchRead(pAccessor, &AC_ACCESSOR_DEF::pfnGetImage, NW_GetImage, hArea, channelId, axisInfo,
                        numOfAxisInfo, phImage);
}

// Does not go through DispatchRead, which would return result codes for a dead accessor or an
// empty entry. A caller that compares the answer with 0 could take such a code for acceptance, so
// both cases answer 0 here. The order of the steps is otherwise the same: liveness, entry, mode.
int AC_CanAccess(AC_ACCESSOR* pAccessor, const wchar_t* fileName)
{
    AC_ACCESSOR* accessor = AC_GetAccessorDefFromHandle(pAccessor);
    if (accessor == nullptr || accessor->def.pfnCanAccess == nullptr) {
        return kNotAccepted;
    }
    // The manager's own format check calls the entry straight from the definition, so only calls
    // made through an accessor can reach this wrapper.
    if (accessor->bNetworkMode) {
        return NW_CanAccess(accessor, fileName);
    }
    return accessor->def.pfnCanAccess(fileName);
}

AC_Result AC_GetNumberOfGroup(AC_ACCESSOR* pAccessor, AC_HFILE hFile, int32_t* pnNumOfGroups)
{
    return DispatchRead(pAccessor, &AC_ACCESSOR_DEF::pfnGetNumberOfGroup, NW_GetNumberOfGroup, hFile,
                        pnNumOfGroups);
}

AC_Result AC_GetGroup(AC_ACCESSOR* pAccessor, AC_HFILE hFile, int groupNumber, AC_HGROUP* phGroup)
{
    return DispatchRead(pAccessor, &AC_ACCESSOR_DEF::pfnGetGroup, NW_GetGroup, hFile, groupNumber, phGroup);
}

// Releasing counts as a read. As a write it would be refused in network mode, and a group obtained
// there could not be given back through its accessor. The release of areas, images and properties
// follows the same rule.
AC_Result AC_ReleaseGroup(AC_ACCESSOR* pAccessor, AC_HGROUP hGroup)
{
    return DispatchRead(pAccessor, &AC_ACCESSOR_DEF::pfnReleaseGroup, NW_ReleaseGroup, hGroup);
}

AC_Result AC_GetNumberOfLevels(AC_ACCESSOR* pAccessor, AC_HGROUP hGroup, int* pnNumOfLevels)
{
    return DispatchRead(pAccessor, &AC_ACCESSOR_DEF::pfnGetNumberOfLevels, NW_GetNumberOfLevels, hGroup,
                        pnNumOfLevels);
}

AC_Result AC_GetLevelImageSize(AC_ACCESSOR* pAccessor, AC_HGROUP hGroup, int levelNumber, CMN_RECT* pRect)
{
    return DispatchRead(pAccessor, &AC_ACCESSOR_DEF::pfnGetLevelImageSize, NW_GetLevelImageSize, hGroup,
                        levelNumber, pRect);
}

AC_Result AC_GetNumberOfArea(AC_ACCESSOR* pAccessor, AC_HGROUP hGroup, int levelNumber, int32_t* pnNumOfAreas)
{
    return DispatchRead(pAccessor, &AC_ACCESSOR_DEF::pfnGetNumberOfArea, NW_GetNumberOfArea, hGroup, levelNumber,
                        pnNumOfAreas);
}

// The argument types are deduced from these parameters, so areaId stays 64 bits wide on its way
// through. An area id of 4294967297 would turn into 1 if a step in between took it as a 32-bit
// number.
AC_Result AC_GetArea(AC_ACCESSOR* pAccessor, AC_HGROUP hGroup, int levelNumber, uint64_t areaId, AC_HAREA* phArea)
{
    return DispatchRead(pAccessor, &AC_ACCESSOR_DEF::pfnGetArea, NW_GetArea, hGroup, levelNumber, areaId, phArea);
}

AC_Result AC_GetAreaProperty(AC_ACCESSOR* pAccessor, AC_HAREA hArea, const wchar_t* propertySetKey,
                             const AC_PARAM* pParam, AC_HPROPERTY* phProperty)
{
    return DispatchRead(pAccessor, &AC_ACCESSOR_DEF::pfnGetAreaProperty, NW_GetAreaProperty, hArea, propertySetKey,
                        pParam, phProperty);
}

AC_Result AC_GetFrameProperty(AC_ACCESSOR* pAccessor, AC_HIMAGE hImage, const wchar_t* propertySetKey,
                              const AC_PARAM* pParam, AC_HPROPERTY* phProperty)
{
    return DispatchRead(pAccessor, &AC_ACCESSOR_DEF::pfnGetFrameProperty, NW_GetFrameProperty, hImage,
                        propertySetKey, pParam, phProperty);
}

AC_Result AC_ReleaseProperty(AC_ACCESSOR* pAccessor, AC_HPROPERTY hProperty)
{
    return DispatchRead(pAccessor, &AC_ACCESSOR_DEF::pfnReleaseProperty, NW_ReleaseProperty, hProperty);
}

AC_Result AC_GetPropertyValue(AC_ACCESSOR* pAccessor, AC_HPROPERTY hProperty, const wchar_t* propertyKey,
                              AC_VALUE* pValues, int capacity, int* pnNumOfValues)
{
    return DispatchRead(pAccessor, &AC_ACCESSOR_DEF::pfnGetPropertyValue, NW_GetPropertyValue, hProperty,
                        propertyKey, pValues, capacity, pnNumOfValues);
}

// Array and capacity travel as a pair, and the dispatcher does not look at either. The capacity
// must therefore describe the array really passed, counted in keys and not in bytes.
AC_Result AC_GetPropertyKeyList(AC_ACCESSOR* pAccessor, AC_HPROPERTY hProperty, const wchar_t** ppKeys, int capacity,
                                int* pnNumOfKeys)
{
    return DispatchRead(pAccessor, &AC_ACCESSOR_DEF::pfnGetPropertyKeyList, NW_GetPropertyKeyList, hProperty, ppKeys,
                        capacity, pnNumOfKeys);
}

AC_Result AC_GetAreaPosition(AC_ACCESSOR* pAccessor, AC_HAREA hArea, CMN_RECT* pRect)
{
    // An extra lookup, made only so that this case can be logged; DispatchRead would return the
    // same result silently. The text speaks of NULL, but it is also logged for a disposed accessor
    // or one that was never created. An empty entry is not logged.
    if (AC_GetAccessorDefFromHandle(pAccessor) == nullptr) {
        VLOG("Error - invalid param - pAccessor is NULL \n");
        return AC_RESULT_INVALID_PARAM;
    }
    return DispatchRead(pAccessor, &AC_ACCESSOR_DEF::pfnGetAreaPosition, NW_GetAreaPosition, hArea, pRect);
}

AC_Result AC_GetNextImage(AC_ACCESSOR* pAccessor, AC_HAREA hArea, const wchar_t** channelIds, int numOfChannelIds,
                          AC_AXIS_INFO* axisInfo, int numOfAxisInfo, AC_HIMAGE* phImage)
{
    return DispatchRead(pAccessor, &AC_ACCESSOR_DEF::pfnGetNextImage, NW_GetNextImage, hArea, channelIds,
                        numOfChannelIds, axisInfo, numOfAxisInfo, phImage);
}

// The buffer size is a 64-bit count here and for the compressed body, while AC_GetThumbnailData
// uses 32 bits. A caller sharing code between them has to keep the two widths apart, since the
// size is passed by pointer as well.
AC_Result AC_GetImageBody(AC_ACCESSOR* pAccessor, AC_HIMAGE hImage, CMN_RECT* pRect, uint8_t* pBuffer,
                          uint64_t bufferSize, uint64_t* pnSize)
{
    return DispatchRead(pAccessor, &AC_ACCESSOR_DEF::pfnGetImageBody, NW_GetImageBody, hImage, pRect, pBuffer,
                        bufferSize, pnSize);
}

AC_Result AC_GetImageBodyCompressed(AC_ACCESSOR* pAccessor, AC_HIMAGE hImage, CMN_RECT* pRect, uint8_t* pBuffer,
                                    uint64_t bufferSize, uint64_t* pnSize)
{
    return DispatchRead(pAccessor, &AC_ACCESSOR_DEF::pfnGetImageBodyCompressed, NW_GetImageBodyCompressed, hImage,
                        pRect, pBuffer, bufferSize, pnSize);
}

AC_Result AC_GetImageAxis(AC_ACCESSOR* pAccessor, AC_HIMAGE hImage, AC_AXIS_INFO* pAxisInfo, int capacity,
                          int* pnNumOfAxis)
{
    return DispatchRead(pAccessor, &AC_ACCESSOR_DEF::pfnGetImageAxis, NW_GetImageAxis, hImage, pAxisInfo, capacity,
                        pnNumOfAxis);
}

AC_Result AC_GetImageChannelId(AC_ACCESSOR* pAccessor, AC_HIMAGE hImage, wchar_t* pszChannelId, int capacity,
                               int* pnLength)
{
    return DispatchRead(pAccessor, &AC_ACCESSOR_DEF::pfnGetImageChannelId, NW_GetImageChannelId, hImage,
                        pszChannelId, capacity, pnLength);
}

AC_Result AC_ReleaseImage(AC_ACCESSOR* pAccessor, AC_HIMAGE hImage)
{
    return DispatchRead(pAccessor, &AC_ACCESSOR_DEF::pfnReleaseImage, NW_ReleaseImage, hImage);
}

// Takes no file or image handle, so nothing has to be open as far as the dispatcher is concerned;
// the accessor alone selects the entry.
AC_Result AC_GetAxisName(AC_ACCESSOR* pAccessor, AC_AxisType axis, wchar_t* pszName, int capacity, int* pnLength)
{
    return DispatchRead(pAccessor, &AC_ACCESSOR_DEF::pfnGetAxisName, NW_GetAxisName, axis, pszName, capacity,
                        pnLength);
}

AC_Result AC_GetFileVersion(AC_ACCESSOR* pAccessor, AC_HFILE hFile, CMN_VERSION_INFO* pVersion)
{
    return DispatchRead(pAccessor, &AC_ACCESSOR_DEF::pfnGetFileVersion, NW_GetFileVersion, hFile, pVersion);
}

AC_Result AC_GetLut(AC_ACCESSOR* pAccessor, AC_HAREA hArea, const wchar_t* channelId, int* pRed, int* pGreen,
                    int* pBlue, int capacity, int* pnNumOfEntries)
{
    return DispatchRead(pAccessor, &AC_ACCESSOR_DEF::pfnGetLut, NW_GetLut, hArea, channelId, pRed, pGreen, pBlue,
                        capacity, pnNumOfEntries);
}

// The file and group forms differ only in the handle they take, yet each has its own entry and its
// own wrapper, so a definition can fill one and leave the other empty.
AC_Result AC_GetCustomData(AC_ACCESSOR* pAccessor, AC_HFILE hFile, const wchar_t* key, const AC_PARAM* pParam,
                           uint8_t* pBuffer, uint64_t bufferSize, uint64_t* pnSize)
{
    return DispatchRead(pAccessor, &AC_ACCESSOR_DEF::pfnGetCustomData, NW_GetCustomData, hFile, key, pParam, pBuffer,
                        bufferSize, pnSize);
}

AC_Result AC_GetGroupCustomData(AC_ACCESSOR* pAccessor, AC_HGROUP hGroup, const wchar_t* key, const AC_PARAM* pParam,
                                uint8_t* pBuffer, uint64_t bufferSize, uint64_t* pnSize)
{
    return DispatchRead(pAccessor, &AC_ACCESSOR_DEF::pfnGetGroupCustomData, NW_GetGroupCustomData, hGroup, key,
                        pParam, pBuffer, bufferSize, pnSize);
}

AC_Result AC_GetSupportedCustomData(AC_ACCESSOR* pAccessor, AC_HFILE hFile, AC_CUSTOM_DATA_INFO* pInfo, int capacity,
                                    int* pnNumOfEntries)
{
    return DispatchRead(pAccessor, &AC_ACCESSOR_DEF::pfnGetSupportedCustomData, NW_GetSupportedCustomData, hFile,
                        pInfo, capacity, pnNumOfEntries);
}

AC_Result AC_GetGroupSupportedCustomData(AC_ACCESSOR* pAccessor, AC_HGROUP hGroup, AC_CUSTOM_DATA_INFO* pInfo,
                                         int capacity, int* pnNumOfEntries)
{
    return DispatchRead(pAccessor, &AC_ACCESSOR_DEF::pfnGetGroupSupportedCustomData, NW_GetGroupSupportedCustomData,
                        hGroup, pInfo, capacity, pnNumOfEntries);
}

// Also a read for dispatch, so a file opened in network mode can be closed there. The accessor
// stays live afterwards and can open further files.
AC_Result AC_Close(AC_ACCESSOR* pAccessor, AC_HFILE hFile)
{
    return DispatchRead(pAccessor, &AC_ACCESSOR_DEF::pfnClose, NW_Close, hFile);
}

AC_Result AC_ReleaseArea(AC_ACCESSOR* pAccessor, AC_HAREA hArea)
{
    return DispatchRead(pAccessor, &AC_ACCESSOR_DEF::pfnReleaseArea, NW_ReleaseArea, hArea);
}

AC_Result AC_GetImagePosition(AC_ACCESSOR* pAccessor, AC_HIMAGE hImage, CMN_RECT* pRect)
{
    return DispatchRead(pAccessor, &AC_ACCESSOR_DEF::pfnGetImagePosition, NW_GetImagePosition, hImage, pRect);
}

AC_Result AC_GetThumbnailData(AC_ACCESSOR* pAccessor, AC_HFILE hFile, uint8_t* pBuffer, uint32_t bufferSize,
                              uint32_t* pnSize)
{
    return DispatchRead(pAccessor, &AC_ACCESSOR_DEF::pfnGetThumbnailData, NW_GetThumbnailData, hFile, pBuffer,
                        bufferSize, pnSize);
}

// ---- write family ----

AC_Result AC_SetLUT(AC_ACCESSOR* pAccessor, AC_HAREA hArea, const wchar_t* channelId, int* pRed, int* pGreen,
                    int* pBlue, int length)
{
    return DispatchWrite(pAccessor, &AC_ACCESSOR_DEF::pfnSetLUT, hArea, channelId, pRed, pGreen, pBlue, length);
}

// Setting, adding and deleting values take the same arguments and differ only in the entry named
// here. A mix-up between them would still compile, and only a test that records the entry called
// would show it.
AC_Result AC_SetPropertyValue(AC_ACCESSOR* pAccessor, AC_HPROPERTY hProperty, const wchar_t* propertyKey,
                              AC_VALUE* pValues, int numOfValues)
{
    return DispatchWrite(pAccessor, &AC_ACCESSOR_DEF::pfnSetPropertyValue, hProperty, propertyKey, pValues,
                         numOfValues);
}

AC_Result AC_AddPropertyValue(AC_ACCESSOR* pAccessor, AC_HPROPERTY hProperty, const wchar_t* propertyKey,
                              AC_VALUE* pValues, int numOfValues)
{
    return DispatchWrite(pAccessor, &AC_ACCESSOR_DEF::pfnAddPropertyValue, hProperty, propertyKey, pValues,
                         numOfValues);
}

AC_Result AC_AddAreaProperty(AC_ACCESSOR* pAccessor, AC_HAREA hArea, const wchar_t* propertySetKey, AC_PARAM* pParam,
                             AC_HPROPERTY* phProperty)
{
    return DispatchWrite(pAccessor, &AC_ACCESSOR_DEF::pfnAddAreaProperty, hArea, propertySetKey, pParam, phProperty);
}

AC_Result AC_DeleteProperty(AC_ACCESSOR* pAccessor, AC_HPROPERTY hProperty, const wchar_t* propertyKey,
                            AC_VALUE* pValues, int numOfValues)
{
    return DispatchWrite(pAccessor, &AC_ACCESSOR_DEF::pfnDeleteProperty, hProperty, propertyKey, pValues,
                         numOfValues);
}

// Belongs to the write family although AC_Close is a read: in network mode a file can be closed,
// but its close mode cannot be set through this call.
AC_Result AC_SetCloseMode(AC_ACCESSOR* pAccessor, AC_HFILE hFile, int closeMode)
{
    return DispatchWrite(pAccessor, &AC_ACCESSOR_DEF::pfnSetCloseMode, hFile, closeMode);
}

// Uses the entry pfnSetImageSize, which the built-in definition fills with _AC_SetImagePosition.
AC_Result AC_SetImageSize(AC_ACCESSOR* pAccessor, AC_HIMAGE hImage, CMN_RECT* pRect)
{
    return DispatchWrite(pAccessor, &AC_ACCESSOR_DEF::pfnSetImageSize, hImage, pRect);
}

AC_Result AC_SetImageBody(AC_ACCESSOR* pAccessor, AC_HIMAGE hImage, CMN_RECT* pRect, uint8_t* pData,
                          uint64_t dataSize)
{
    return DispatchWrite(pAccessor, &AC_ACCESSOR_DEF::pfnSetImageBody, hImage, pRect, pData, dataSize);
}

AC_Result AC_SetImageBodyCompressed(AC_ACCESSOR* pAccessor, AC_HIMAGE hImage, CMN_RECT* pRect, uint8_t* pData,
                                    uint64_t dataSize)
{
    return DispatchWrite(pAccessor, &AC_ACCESSOR_DEF::pfnSetImageBodyCompressed, hImage, pRect, pData, dataSize);
}

// The size is a signed int here but unsigned 32 bits in AC_GetThumbnailData, so a size that was
// read there has to fit an int before it is passed back.
AC_Result AC_SetThumbnailData(AC_ACCESSOR* pAccessor, AC_HFILE hFile, uint8_t* pData, int dataSize)
{
    return DispatchWrite(pAccessor, &AC_ACCESSOR_DEF::pfnSetThumbnailData, hFile, pData, dataSize);
}

AC_Result AC_AddGroup(AC_ACCESSOR* pAccessor, AC_HFILE hFile, const wchar_t* text, AC_HGROUP* phGroup)
{
    return DispatchWrite(pAccessor, &AC_ACCESSOR_DEF::pfnAddGroup, hFile, text, phGroup);
}

AC_Result AC_AddLevel(AC_ACCESSOR* pAccessor, AC_HGROUP hGroup, CMN_RECT* pRect)
{
    return DispatchWrite(pAccessor, &AC_ACCESSOR_DEF::pfnAddLevel, hGroup, pRect);
}

// The two untyped pointers reach the entry as they are. The compiler cannot check what they point
// to, so the caller must follow what the accessor's own entry expects.
AC_Result AC_AddArea(AC_ACCESSOR* pAccessor, AC_HGROUP hGroup, int levelNumber, void* pFirst, void* pSecond,
                     AC_HAREA* phArea)
{
    return DispatchWrite(pAccessor, &AC_ACCESSOR_DEF::pfnAddArea, hGroup, levelNumber, pFirst, pSecond, phArea);
}

AC_Result AC_AddFrameProperty(AC_ACCESSOR* pAccessor, AC_HIMAGE hImage, const wchar_t* propertySetKey,
                              AC_PARAM* pParam, AC_HPROPERTY* phProperty)
{
    return DispatchWrite(pAccessor, &AC_ACCESSOR_DEF::pfnAddFrameProperty, hImage, propertySetKey, pParam,
                         phProperty);
}

// Works on names alone; the accessor is needed only to choose the entry and to refuse the call in
// network mode.
AC_Result AC_CopyFiles(AC_ACCESSOR* pAccessor, const wchar_t* source, const wchar_t* destination)
{
    return DispatchWrite(pAccessor, &AC_ACCESSOR_DEF::pfnCopyFiles, source, destination);
}

// Spelled unlike the other dispatchers, but it takes the same path, through the entry
// pfnSetDataMode.
AC_Result AC_SET_DATA_MODE(AC_ACCESSOR* pAccessor, AC_HFILE hFile, int dataMode)
{
    return DispatchWrite(pAccessor, &AC_ACCESSOR_DEF::pfnSetDataMode, hFile, dataMode);
}

AC_Result AC_DeleteGroup(AC_ACCESSOR* pAccessor, AC_HFILE hFile, AC_HGROUP hGroup)
{
    return DispatchWrite(pAccessor, &AC_ACCESSOR_DEF::pfnDeleteGroup, hFile, hGroup);
}

AC_Result AC_SetCustomData(AC_ACCESSOR* pAccessor, AC_HFILE hFile, const wchar_t* key, AC_PARAM* pParam)
{
    return DispatchWrite(pAccessor, &AC_ACCESSOR_DEF::pfnSetCustomData, hFile, key, pParam);
}

AC_Result AC_SetGroupCustomData(AC_ACCESSOR* pAccessor, AC_HGROUP hGroup, const wchar_t* key, AC_PARAM* pParam)
{
    return DispatchWrite(pAccessor, &AC_ACCESSOR_DEF::pfnSetGroupCustomData, hGroup, key, pParam);
}

// This query and the two below go through DispatchWrite although they hand information back, so in
// network mode they return unsupported. Moving one to DispatchRead would also require a wrapper
// for it.
AC_Result AC_GetNumOfFiles(AC_ACCESSOR* pAccessor, const wchar_t* fileName, uint32_t* pnNumOfFiles)
{
    return DispatchWrite(pAccessor, &AC_ACCESSOR_DEF::pfnGetNumOfFiles, fileName, pnNumOfFiles);
}

AC_Result AC_GetFileName(AC_ACCESSOR* pAccessor, const wchar_t* fileName, uint32_t unitNumber,
                         wchar_t* pszUnitFileName, uint32_t* pnSize)
{
    return DispatchWrite(pAccessor, &AC_ACCESSOR_DEF::pfnGetFileName, fileName, unitNumber, pszUnitFileName, pnSize);
}

// No capacity is passed for pszFileId, so the caller has to provide a buffer large enough for the
// ids of the accessor in use.
AC_Result AC_GetFileId(AC_ACCESSOR* pAccessor, const wchar_t* fileName, wchar_t* pszFileId)
{
    return DispatchWrite(pAccessor, &AC_ACCESSOR_DEF::pfnGetFileId, fileName, pszFileId);
}
