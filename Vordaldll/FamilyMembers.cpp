// The exported calls that take a public handle first: each validates the
// handle, calls the dispatcher of its operation and maps the result.
#include <cstdint>
#include <limits>
#include <string>

#include "Accessor/Accessor.h"
#include "CommonUtil/CommonUtil.h"
#include "Vordaldll/PublicHandles.h"
#include "Vordaldll/Vordal.h"

using vordal::api::Preset;
using vordal::api::RunMember;

namespace
{

// Output presets: the host's variables are defined after a failure.
constexpr int kUnknownCount = -1;
// Equals 4294967295. The output is unsigned and cannot hold the -1 of kUnknownCount, and 0 could
// not be told from a real size of zero.
constexpr uint32_t kUnknownThumbnailSize = std::numeric_limits<uint32_t>::max();
// Zero rather than a maximum, so a host that copies *pnSize bytes without looking at the result
// copies nothing.
constexpr uint64_t kNoBodySize = 0;
// The 64-bit counterpart of kUnknownThumbnailSize, 18446744073709551615; a host must check the
// result before it allocates or adds with this value.
constexpr uint64_t kUnknownCustomDataSize = std::numeric_limits<uint64_t>::max();

}  // namespace

// A null or released handle gives VORDA_RESULT_INVALID_PARAM and the lambda never runs. The
// temporary handles in Vordal.cpp also go through this call before their query.
int Connect(VORDA_HANDLE hAccessor)
{
    // VORDA_WHERE has to be expanded in the exported function itself: it captures __func__ and
    // __LINE__, so a shared helper would put its own name into every logged exception.
    return RunMember(VORDA_WHERE, hAccessor, [&](AC_ACCESSOR* accessor) { return AC_Connect(accessor); });
}

// The handle stays listed and usable afterwards; only ReleaseAccessor or Terminate ends it. For a
// temporary handle, a failure here is returned in place of the query's own result.
int Disconnect(VORDA_HANDLE hAccessor)
{
    return RunMember(VORDA_WHERE, hAccessor, [&](AC_ACCESSOR* accessor) { return AC_Disconnect(accessor); });
}

// The one call here that rewrites a path before passing it on: L"dir\\a" reaches AC_Open as
// L"dir/a".
int Open(VORDA_HANDLE hAccessor, const wchar_t* fileName, int openMode, AC_HFILE* phFile)
{
    // Comes before the name check, so *phFile is null on that early return too. Preset skips a
    // null phFile, which then goes on to AC_Open as it is.
    Preset(phFile, nullptr);
    // Replace reads the text before AC_Open sees it, so a null name must be stopped here. An
    // invalid handle gives the same code, so the host cannot tell the two apart.
    if (fileName == nullptr) {
        return VORDA_RESULT_INVALID_PARAM;
    }
    return RunMember(VORDA_WHERE, hAccessor, [&](AC_ACCESSOR* accessor) {
        // Built inside the lambda so that an exception from the string work, such as a failed
        // allocation, is caught by Guarded. The pointer given to AC_Open is valid only until that
        // call returns.
        const std::wstring path = Replace(fileName, L"\\", L"/");
        return AC_Open(accessor, path.c_str(), openMode, phFile);
    });
}

// The file handle is taken by value, so the host's variable still holds the old value after a
// successful close.
int Close(VORDA_HANDLE hAccessor, AC_HFILE hFile)
{
    return RunMember(VORDA_WHERE, hAccessor, [&](AC_ACCESSOR* accessor) { return AC_Close(accessor, hFile); });
}

// The mode is passed on as a plain int with no range check at this level; AC_SetCloseMode decides
// what it accepts.
int SetCloseMode(VORDA_HANDLE hAccessor, AC_HFILE hFile, int closeMode)
{
    return RunMember(VORDA_WHERE, hAccessor,
                     [&](AC_ACCESSOR* accessor) { return AC_SetCloseMode(accessor, hFile, closeMode); });
}

int SetDataMode(VORDA_HANDLE hAccessor, AC_HFILE hFile, int dataMode)
{
    return RunMember(VORDA_WHERE, hAccessor,
                     [&](AC_ACCESSOR* accessor) { return AC_SET_DATA_MODE(accessor, hFile, dataMode); });
}

// Both paths reach AC_CopyFiles exactly as the host wrote them, without the separator conversion
// that Open does.
int CopyFiles(VORDA_HANDLE hAccessor, const wchar_t* source, const wchar_t* destination)
{
    return RunMember(VORDA_WHERE, hAccessor,
                     [&](AC_ACCESSOR* accessor) { return AC_CopyFiles(accessor, source, destination); });
}

// The version structure is not preset, so its content has a meaning only when the result is
// success.
int GetFileVersion(VORDA_HANDLE hAccessor, AC_HFILE hFile, CMN_VERSION_INFO* pVersion)
{
    return RunMember(VORDA_WHERE, hAccessor,
                     [&](AC_ACCESSOR* accessor) { return AC_GetFileVersion(accessor, hFile, pVersion); });
}

int GetNumOfGroups(VORDA_HANDLE hAccessor, AC_HFILE hFile, int32_t* pnNumOfGroups)
{
    // Must stay outside RunMember: with an invalid handle the lambda never runs, and the host
    // would be left without the -1 that tells a failure from a count of 0.
    Preset(pnNumOfGroups, kUnknownCount);
    return RunMember(VORDA_WHERE, hAccessor,
                     [&](AC_ACCESSOR* accessor) { return AC_GetNumberOfGroup(accessor, hFile, pnNumOfGroups); });
}

// The handle stored in *phGroup is what the level and area calls below take as hGroup. The group
// number is not range-checked here.
int GetGroup(VORDA_HANDLE hAccessor, AC_HFILE hFile, int groupNumber, AC_HGROUP* phGroup)
{
    Preset(phGroup, nullptr);
    return RunMember(VORDA_WHERE, hAccessor,
                     [&](AC_ACCESSOR* accessor) { return AC_GetGroup(accessor, hFile, groupNumber, phGroup); });
}

// Gives back the same kind of handle as GetGroup, so the caller can go on to AddLevel and AddArea
// without looking the new group up.
int AddGroup(VORDA_HANDLE hAccessor, AC_HFILE hFile, const wchar_t* text, AC_HGROUP* phGroup)
{
    Preset(phGroup, nullptr);
    return RunMember(VORDA_WHERE, hAccessor,
                     [&](AC_ACCESSOR* accessor) { return AC_AddGroup(accessor, hFile, text, phGroup); });
}

// Needs the file as well as the group, while ReleaseGroup takes the group handle alone; they run
// different dispatcher calls and cannot stand in for each other.
int DeleteGroup(VORDA_HANDLE hAccessor, AC_HFILE hFile, AC_HGROUP hGroup)
{
    return RunMember(VORDA_WHERE, hAccessor,
                     [&](AC_ACCESSOR* accessor) { return AC_DeleteGroup(accessor, hFile, hGroup); });
}

int ReleaseGroup(VORDA_HANDLE hAccessor, AC_HGROUP hGroup)
{
    return RunMember(VORDA_WHERE, hAccessor, [&](AC_ACCESSOR* accessor) { return AC_ReleaseGroup(accessor, hGroup); });
}

// The count belongs to one group, not to the file; -1 in the output means that no count was
// stored.
int GetNumOfLevels(VORDA_HANDLE hAccessor, AC_HGROUP hGroup, int* pnNumOfLevels)
{
    Preset(pnNumOfLevels, kUnknownCount);
    return RunMember(VORDA_WHERE, hAccessor,
                     [&](AC_ACCESSOR* accessor) { return AC_GetNumberOfLevels(accessor, hGroup, pnNumOfLevels); });
}

// As with the other rectangle outputs, *pRect is not preset and may be read only after success.
int GetLevelImageSize(VORDA_HANDLE hAccessor, AC_HGROUP hGroup, int levelNumber, CMN_RECT* pRect)
{
    return RunMember(VORDA_WHERE, hAccessor,
                     [&](AC_ACCESSOR* accessor) { return AC_GetLevelImageSize(accessor, hGroup, levelNumber, pRect); });
}

// There is no level number among the outputs, so the host gets only the result code back.
int AddLevel(VORDA_HANDLE hAccessor, AC_HGROUP hGroup, CMN_RECT* pRect)
{
    return RunMember(VORDA_WHERE, hAccessor,
                     [&](AC_ACCESSOR* accessor) { return AC_AddLevel(accessor, hGroup, pRect); });
}

// Counts the areas of a single level, so a total for the group takes one call for each level.
int GetNumOfArea(VORDA_HANDLE hAccessor, AC_HGROUP hGroup, int levelNumber, int32_t* pnNumOfAreas)
{
    Preset(pnNumOfAreas, kUnknownCount);
    return RunMember(VORDA_WHERE, hAccessor, [&](AC_ACCESSOR* accessor) {
        return AC_GetNumberOfArea(accessor, hGroup, levelNumber, pnNumOfAreas);
    });
}

// The area is chosen by a 64-bit id, while groups and levels are chosen by int; narrowing areaId
// on the way would select a wrong area for ids above the int range.
int GetArea(VORDA_HANDLE hAccessor, AC_HGROUP hGroup, int levelNumber, uint64_t areaId, AC_HAREA* phArea)
{
    Preset(phArea, nullptr);
    return RunMember(VORDA_WHERE, hAccessor,
                     [&](AC_ACCESSOR* accessor) { return AC_GetArea(accessor, hGroup, levelNumber, areaId, phArea); });
}

// pFirst and pSecond are untyped and are forwarded without being read, so nothing here can detect
// a pointer to the wrong kind of data.
int AddArea(VORDA_HANDLE hAccessor, AC_HGROUP hGroup, int levelNumber, void* pFirst, void* pSecond, AC_HAREA* phArea)
{
    Preset(phArea, nullptr);
    return RunMember(VORDA_WHERE, hAccessor, [&](AC_ACCESSOR* accessor) {
        return AC_AddArea(accessor, hGroup, levelNumber, pFirst, pSecond, phArea);
    });
}

int ReleaseArea(VORDA_HANDLE hAccessor, AC_HAREA hArea)
{
    return RunMember(VORDA_WHERE, hAccessor, [&](AC_ACCESSOR* accessor) { return AC_ReleaseArea(accessor, hArea); });
}

int GetAreaPosition(VORDA_HANDLE hAccessor, AC_HAREA hArea, CMN_RECT* pRect)
{
    return RunMember(VORDA_WHERE, hAccessor,
                     [&](AC_ACCESSOR* accessor) { return AC_GetAreaPosition(accessor, hArea, pRect); });
}

// Takes a single channel id, where GetNextImage takes an array of them. numOfAxisInfo is not
// compared with axisInfo here.
int GetImage(VORDA_HANDLE hAccessor, AC_HAREA hArea, const wchar_t* channelId, AC_AXIS_INFO* axisInfo,
             int numOfAxisInfo, AC_HIMAGE* phImage)
{
    Preset(phImage, nullptr);
    return RunMember(VORDA_WHERE, hAccessor, [&](AC_ACCESSOR* accessor) {
        return AC_GetImage(accessor, hArea, channelId, axisInfo, numOfAxisInfo, phImage);
    });
}

int GetNextImage(VORDA_HANDLE hAccessor, AC_HAREA hArea, const wchar_t** channelIds, int numOfChannelIds,
                 AC_AXIS_INFO* axisInfo, int numOfAxisInfo, AC_HIMAGE* phImage)
{
    Preset(phImage, nullptr);
    return RunMember(VORDA_WHERE, hAccessor, [&](AC_ACCESSOR* accessor) {
        // Checked inside the lambda, so the handle is validated first and the answer must be an
        // AC_RESULT code, which RunMember then maps. Open returns its VORDA_RESULT code directly
        // because it does so outside RunMember.
        return channelIds == nullptr
                   ? AC_RESULT_INVALID_PARAM
                   : AC_GetNextImage(accessor, hArea, channelIds, numOfChannelIds, axisInfo, numOfAxisInfo, phImage);
    });
}

int GetImageBody(VORDA_HANDLE hAccessor, AC_HIMAGE hImage, CMN_RECT* pRect, uint8_t* pBuffer, uint64_t bufferSize,
                 uint64_t* pnSize)
{
    // Set before the handle check, so *pnSize is 0 even when the dispatcher is never reached.
    Preset(pnSize, kNoBodySize);
    return RunMember(VORDA_WHERE, hAccessor, [&](AC_ACCESSOR* accessor) {
        return AC_GetImageBody(accessor, hImage, pRect, pBuffer, bufferSize, pnSize);
    });
}

// Same arguments and same zero preset as GetImageBody; only the dispatcher call differs, so a
// change to one contract usually concerns both.
int GetImageBodyCompressed(VORDA_HANDLE hAccessor, AC_HIMAGE hImage, CMN_RECT* pRect, uint8_t* pBuffer,
                           uint64_t bufferSize, uint64_t* pnSize)
{
    Preset(pnSize, kNoBodySize);
    return RunMember(VORDA_WHERE, hAccessor, [&](AC_ACCESSOR* accessor) {
        return AC_GetImageBodyCompressed(accessor, hImage, pRect, pBuffer, bufferSize, pnSize);
    });
}

// Despite the name, the rectangle comes from AC_GetImagePosition, the image counterpart of what
// GetAreaPosition asks for an area.
int GetImageSize(VORDA_HANDLE hAccessor, AC_HIMAGE hImage, CMN_RECT* pRect)
{
    return RunMember(VORDA_WHERE, hAccessor,
                     [&](AC_ACCESSOR* accessor) { return AC_GetImagePosition(accessor, hImage, pRect); });
}

// capacity describes the host's pAxisInfo array and is forwarded unchecked; a value larger than
// the real array cannot be noticed here.
int GetImageAxis(VORDA_HANDLE hAccessor, AC_HIMAGE hImage, AC_AXIS_INFO* pAxisInfo, int capacity, int* pnNumOfAxis)
{
    Preset(pnNumOfAxis, kUnknownCount);
    return RunMember(VORDA_WHERE, hAccessor, [&](AC_ACCESSOR* accessor) {
        return AC_GetImageAxis(accessor, hImage, pAxisInfo, capacity, pnNumOfAxis);
    });
}

int GetImageChannelId(VORDA_HANDLE hAccessor, AC_HIMAGE hImage, wchar_t* pszChannelId, int capacity, int* pnLength)
{
    // A length of 0 could be an empty id, so -1 is what marks a length that was never stored.
    Preset(pnLength, kUnknownCount);
    return RunMember(VORDA_WHERE, hAccessor, [&](AC_ACCESSOR* accessor) {
        return AC_GetImageChannelId(accessor, hImage, pszChannelId, capacity, pnLength);
    });
}

// Takes neither file nor image: the accessor behind the handle and the axis value are all that the
// answer can depend on.
int GetAxisName(VORDA_HANDLE hAccessor, AC_AxisType axis, wchar_t* pszName, int capacity, int* pnLength)
{
    Preset(pnLength, kUnknownCount);
    return RunMember(VORDA_WHERE, hAccessor, [&](AC_ACCESSOR* accessor) {
        return AC_GetAxisName(accessor, axis, pszName, capacity, pnLength);
    });
}

// The image handle is passed by value and the host's copy is not cleared, so the host has to
// forget it itself.
int ReleaseImage(VORDA_HANDLE hAccessor, AC_HIMAGE hImage)
{
    return RunMember(VORDA_WHERE, hAccessor, [&](AC_ACCESSOR* accessor) { return AC_ReleaseImage(accessor, hImage); });
}

int SetImageSize(VORDA_HANDLE hAccessor, AC_HIMAGE hImage, CMN_RECT* pRect)
{
    return RunMember(VORDA_WHERE, hAccessor,
                     [&](AC_ACCESSOR* accessor) { return AC_SetImageSize(accessor, hImage, pRect); });
}

// pRect and pData are non-const although they are inputs; this level reads neither and only hands
// the pointers on.
int SetImageBody(VORDA_HANDLE hAccessor, AC_HIMAGE hImage, CMN_RECT* pRect, uint8_t* pData, uint64_t dataSize)
{
    return RunMember(VORDA_WHERE, hAccessor,
                     [&](AC_ACCESSOR* accessor) { return AC_SetImageBody(accessor, hImage, pRect, pData, dataSize); });
}

// Stays separate from SetImageBody because nothing in the arguments tells the dispatcher which
// form the data has; the choice of function is the only sign.
int SetImageBodyCompressed(VORDA_HANDLE hAccessor, AC_HIMAGE hImage, CMN_RECT* pRect, uint8_t* pData, uint64_t dataSize)
{
    return RunMember(VORDA_WHERE, hAccessor, [&](AC_ACCESSOR* accessor) {
        return AC_SetImageBodyCompressed(accessor, hImage, pRect, pData, dataSize);
    });
}

int GetThumbnailData(VORDA_HANDLE hAccessor, AC_HFILE hFile, uint8_t* pBuffer, uint32_t bufferSize, uint32_t* pnSize)
{
    // A host may compare with the uint32_t maximum to see that no size was stored.
    Preset(pnSize, kUnknownThumbnailSize);
    return RunMember(VORDA_WHERE, hAccessor, [&](AC_ACCESSOR* accessor) {
        return AC_GetThumbnailData(accessor, hFile, pBuffer, bufferSize, pnSize);
    });
}

// The size is a signed int here but uint32_t in GetThumbnailData, so a size read there needs a
// conversion; the unknown marker 4294967295 would become -1.
int SetThumbnailData(VORDA_HANDLE hAccessor, AC_HFILE hFile, uint8_t* pData, int dataSize)
{
    return RunMember(VORDA_WHERE, hAccessor,
                     [&](AC_ACCESSOR* accessor) { return AC_SetThumbnailData(accessor, hFile, pData, dataSize); });
}

// The property handle stored here is the one that the value and key calls below take as hProperty.
int GetAreaProperty(VORDA_HANDLE hAccessor, AC_HAREA hArea, const wchar_t* propertySetKey, const VORDA_PARAM* pParam,
                    AC_HPROPERTY* phProperty)
{
    Preset(phProperty, nullptr);
    return RunMember(VORDA_WHERE, hAccessor, [&](AC_ACCESSOR* accessor) {
        return AC_GetAreaProperty(accessor, hArea, propertySetKey, pParam, phProperty);
    });
}

// The frame is named by an image handle, and the resulting property handle has the same type as
// one from GetAreaProperty, so the later calls treat both alike.
int GetFrameProperty(VORDA_HANDLE hAccessor, AC_HIMAGE hImage, const wchar_t* propertySetKey, const VORDA_PARAM* pParam,
                     AC_HPROPERTY* phProperty)
{
    Preset(phProperty, nullptr);
    return RunMember(VORDA_WHERE, hAccessor, [&](AC_ACCESSOR* accessor) {
        return AC_GetFrameProperty(accessor, hImage, propertySetKey, pParam, phProperty);
    });
}

int GetPropertyValue(VORDA_HANDLE hAccessor, AC_HPROPERTY hProperty, const wchar_t* propertyKey, AC_VALUE* pValues,
                     int capacity, int* pnNumOfValues)
{
    // Keeps a property with no values, count 0, apart from a failed query, count -1.
    Preset(pnNumOfValues, kUnknownCount);
    return RunMember(VORDA_WHERE, hAccessor, [&](AC_ACCESSOR* accessor) {
        return AC_GetPropertyValue(accessor, hProperty, propertyKey, pValues, capacity, pnNumOfValues);
    });
}

// ppKeys receives string pointers, not characters copied into buffers of the host, so the host
// must not free or change the strings.
int GetPropertyKeyList(VORDA_HANDLE hAccessor, AC_HPROPERTY hProperty, const wchar_t** ppKeys, int capacity,
                       int* pnNumOfKeys)
{
    Preset(pnNumOfKeys, kUnknownCount);
    return RunMember(VORDA_WHERE, hAccessor, [&](AC_ACCESSOR* accessor) {
        return AC_GetPropertyKeyList(accessor, hProperty, ppKeys, capacity, pnNumOfKeys);
    });
}

int ReleaseProperty(VORDA_HANDLE hAccessor, AC_HPROPERTY hProperty)
{
    return RunMember(VORDA_WHERE, hAccessor,
                     [&](AC_ACCESSOR* accessor) { return AC_ReleaseProperty(accessor, hProperty); });
}

// Set, add and delete share one argument list and differ only in the dispatcher call, so a mix-up
// between them would still compile.
int SetPropertyValue(VORDA_HANDLE hAccessor, AC_HPROPERTY hProperty, const wchar_t* propertyKey, AC_VALUE* pValues,
                     int numOfValues)
{
    return RunMember(VORDA_WHERE, hAccessor, [&](AC_ACCESSOR* accessor) {
        return AC_SetPropertyValue(accessor, hProperty, propertyKey, pValues, numOfValues);
    });
}

int AddPropertyValue(VORDA_HANDLE hAccessor, AC_HPROPERTY hProperty, const wchar_t* propertyKey, AC_VALUE* pValues,
                     int numOfValues)
{
    return RunMember(VORDA_WHERE, hAccessor, [&](AC_ACCESSOR* accessor) {
        return AC_AddPropertyValue(accessor, hProperty, propertyKey, pValues, numOfValues);
    });
}

// Takes values as well as a key, so AC_DeleteProperty is told both; this level does not read them.
int DeleteProperty(VORDA_HANDLE hAccessor, AC_HPROPERTY hProperty, const wchar_t* propertyKey, AC_VALUE* pValues,
                   int numOfValues)
{
    return RunMember(VORDA_WHERE, hAccessor, [&](AC_ACCESSOR* accessor) {
        return AC_DeleteProperty(accessor, hProperty, propertyKey, pValues, numOfValues);
    });
}

// pParam is non-const, unlike in GetAreaProperty, so a caller holding a const parameter block
// cannot pass it here.
int AddAreaProperty(VORDA_HANDLE hAccessor, AC_HAREA hArea, const wchar_t* propertySetKey, VORDA_PARAM* pParam,
                    AC_HPROPERTY* phProperty)
{
    return RunMember(VORDA_WHERE, hAccessor, [&](AC_ACCESSOR* accessor) {
        return AC_AddAreaProperty(accessor, hArea, propertySetKey, pParam, phProperty);
    });
}

int AddFrameProperty(VORDA_HANDLE hAccessor, AC_HIMAGE hImage, const wchar_t* propertySetKey, VORDA_PARAM* pParam,
                     AC_HPROPERTY* phProperty)
{
    return RunMember(VORDA_WHERE, hAccessor, [&](AC_ACCESSOR* accessor) {
        return AC_AddFrameProperty(accessor, hImage, propertySetKey, pParam, phProperty);
    });
}

// One capacity covers all three colour arrays: with 256, pRed, pGreen and pBlue each need room for
// 256 ints.
int GetLUT(VORDA_HANDLE hAccessor, AC_HAREA hArea, const wchar_t* channelId, int* pRed, int* pGreen, int* pBlue,
           int capacity, int* pnNumOfEntries)
{
    Preset(pnNumOfEntries, kUnknownCount);
    return RunMember(VORDA_WHERE, hAccessor, [&](AC_ACCESSOR* accessor) {
        return AC_GetLut(accessor, hArea, channelId, pRed, pGreen, pBlue, capacity, pnNumOfEntries);
    });
}

// One length likewise serves the three arrays, so they have to be equally long.
int SetLUT(VORDA_HANDLE hAccessor, AC_HAREA hArea, const wchar_t* channelId, int* pRed, int* pGreen, int* pBlue,
           int length)
{
    return RunMember(VORDA_WHERE, hAccessor, [&](AC_ACCESSOR* accessor) {
        return AC_SetLUT(accessor, hArea, channelId, pRed, pGreen, pBlue, length);
    });
}

int GetCustomData(VORDA_HANDLE hAccessor, AC_HFILE hFile, const wchar_t* key, const VORDA_PARAM* pParam,
                  uint8_t* pBuffer, uint64_t bufferSize, uint64_t* pnSize)
{
    // The maximum is used here, not the 0 of GetImageBody, so a stored size of zero stays distinct
    // from a failure.
    Preset(pnSize, kUnknownCustomDataSize);
    return RunMember(VORDA_WHERE, hAccessor, [&](AC_ACCESSOR* accessor) {
        return AC_GetCustomData(accessor, hFile, key, pParam, pBuffer, bufferSize, pnSize);
    });
}

int GetGroupCustomData(VORDA_HANDLE hAccessor, AC_HGROUP hGroup, const wchar_t* key, const VORDA_PARAM* pParam,
                       uint8_t* pBuffer, uint64_t bufferSize, uint64_t* pnSize)
{
    Preset(pnSize, kUnknownCustomDataSize);
    return RunMember(VORDA_WHERE, hAccessor, [&](AC_ACCESSOR* accessor) {
        return AC_GetGroupCustomData(accessor, hGroup, key, pParam, pBuffer, bufferSize, pnSize);
    });
}

// There is no buffer or size argument, so whatever is to be stored under key has to travel in
// pParam.
int SetCustomData(VORDA_HANDLE hAccessor, AC_HFILE hFile, const wchar_t* key, VORDA_PARAM* pParam)
{
    return RunMember(VORDA_WHERE, hAccessor,
                     [&](AC_ACCESSOR* accessor) { return AC_SetCustomData(accessor, hFile, key, pParam); });
}

int SetGroupCustomData(VORDA_HANDLE hAccessor, AC_HGROUP hGroup, const wchar_t* key, VORDA_PARAM* pParam)
{
    return RunMember(VORDA_WHERE, hAccessor,
                     [&](AC_ACCESSOR* accessor) { return AC_SetGroupCustomData(accessor, hGroup, key, pParam); });
}

// pInfo and capacity describe the host's array; *pnNumOfEntries stays -1 if the handle is
// rejected.
int GetSupportedCustomData(VORDA_HANDLE hAccessor, AC_HFILE hFile, AC_CUSTOM_DATA_INFO* pInfo, int capacity,
                           int* pnNumOfEntries)
{
    Preset(pnNumOfEntries, kUnknownCount);
    return RunMember(VORDA_WHERE, hAccessor, [&](AC_ACCESSOR* accessor) {
        return AC_GetSupportedCustomData(accessor, hFile, pInfo, capacity, pnNumOfEntries);
    });
}

// The group form of GetSupportedCustomData, with the same -1 preset but asked through a group
// handle and without the file.
int GetGroupSupportedCustomData(VORDA_HANDLE hAccessor, AC_HGROUP hGroup, AC_CUSTOM_DATA_INFO* pInfo, int capacity,
                                int* pnNumOfEntries)
{
    Preset(pnNumOfEntries, kUnknownCount);
    return RunMember(VORDA_WHERE, hAccessor, [&](AC_ACCESSOR* accessor) {
        return AC_GetGroupSupportedCustomData(accessor, hGroup, pInfo, capacity, pnNumOfEntries);
    });
}
