/*
 * An accessor plug-in for tests, written in plain C against the public
 * accessor header. It exports the 36 entry points, answers with fixed
 * handles and values, and records every call with the arguments that show
 * whether they arrived unchanged. Built once more without _AC_ReleaseImage.
 */
#include <pthread.h>
#include <stdio.h>
#include <string.h>

#include "Accessor/AccessorInterface.h"

/* Enumerators are constant expressions in C, so kLogCapacity can size a static array. The counts
   are the fixed answers of the matching functions. */
enum { kLogCapacity = 16384, kBodySize = 20, kGroups = 1, kLevels = 2, kAreas = 3 };

/* Guards g_log and g_logLength together. The static initializer makes it usable as soon as the
   library is loaded, without a setup call. */
static pthread_mutex_t g_mutex = PTHREAD_MUTEX_INITIALIZER;
/* One line per call, separated by newlines. Static storage starts zeroed, so the log is a valid
   empty string before the first call. */
static char g_log[kLogCapacity];
/* Length without the terminating NUL, and so the place where the next line begins. */
static size_t g_logLength;

/* The handles this plug-in gives out. */
static int g_file, g_group, g_area, g_image, g_property;

/* Appends one line to the log. The format receives the text first and the number second; a format
   without %ld simply ignores the number. The long parameter converts the callers' int values to
   the type that %ld expects. */
static void Record(const char* format, const wchar_t* text, long number)
{
    char narrow[512] = "";
    size_t i = 0;
    /* Stops at 511 characters to leave room for the NUL; longer text is cut. A null text becomes
       an empty string. */
    for (; text != NULL && text[i] != 0 && i + 1 < sizeof narrow; ++i) {
        narrow[i] = (char)text[i]; /* tests use ASCII names */
    }
    narrow[i] = 0;
    /* Large enough for the 511 characters of text plus the call's name and a number. */
    char line[700];
    const int n = snprintf(line, sizeof line, format, narrow, number);
    /* Formatting used local buffers only, so the lock is needed just for the append. */
    pthread_mutex_lock(&g_mutex);
    /* Leaves room for the line, its newline and the NUL. A line that does not fit is dropped
       whole, so the log never ends in half a line; a failed snprintf gives a negative n and adds
       nothing. */
    if (n > 0 && g_logLength + (size_t)n + 1 < kLogCapacity) {
        memcpy(g_log + g_logLength, line, (size_t)n);
        g_logLength += (size_t)n;
        g_log[g_logLength++] = '\n';
        g_log[g_logLength] = 0;
    }
    pthread_mutex_unlock(&g_mutex);
}

/* "ok" when a handle is the one this plug-in gave out, else "bad". */
static const wchar_t* Is(const void* handle, const void* expected)
{
    return handle == expected ? L"ok" : L"bad";
}

/* Hands out the log as text and returns the size it needs, including the NUL, so an empty log
   gives 1. Call it with a null buffer to learn the size, then again with a buffer. Nothing is
   copied when the buffer is too small, and the log is not cleared. Calls recorded in between can
   make it grow, so compare the second result with the buffer size too. */
VORDAL_EXPORT size_t RecordingPluginCalls(char* buffer, size_t size)
{
    pthread_mutex_lock(&g_mutex);
    const size_t needed = g_logLength + 1;
    if (buffer != NULL && size >= needed) {
        memcpy(buffer, g_log, needed);
    }
    pthread_mutex_unlock(&g_mutex);
    return needed;
}

AC_Result _AC_Connect(void)
{
    /* The %s follows the name directly because there is no argument to show; null text leaves
       plain "Connect". */
    Record("Connect%s", NULL, 0);
    return AC_RESULT_SUCCESS;
}

AC_Result _AC_Disconnect(void)
{
    Record("Disconnect%s", NULL, 0);
    return AC_RESULT_SUCCESS;
}

/* The answer is a truth value and not an AC_Result: nonzero accepts the file. A null name or one
   containing "refuse" is declined, and the file itself is not opened. */
int _AC_CanAccess(const wchar_t* fileName)
{
    Record("CanAccess %s", fileName, 0);
    return fileName != NULL && wcsstr(fileName, L"refuse") == NULL;
}

AC_Result _AC_Open(const wchar_t* fileName, int openMode, AC_HFILE* phFile)
{
    /* The name and mode are recorded but not checked, so any open succeeds. The handle is the
       address of a static variable, which is unique and needs no freeing. */
    Record("Open %s mode %ld", fileName, openMode);
    *phFile = &g_file;
    return AC_RESULT_SUCCESS;
}

AC_Result _AC_Close(AC_HFILE hFile)
{
    /* Only the handle's identity is noted. Nothing is torn down, so closing twice gives two lines
       and no error. */
    Record("Close %s", Is(hFile, &g_file), 0);
    return AC_RESULT_SUCCESS;
}

AC_Result _AC_GetNumOfGroups(AC_HFILE hFile, int32_t* pnNumOfGroups)
{
    Record("GetNumOfGroups %s", Is(hFile, &g_file), 0);
    *pnNumOfGroups = kGroups;
    return AC_RESULT_SUCCESS;
}

AC_Result _AC_GetGroup(AC_HFILE hFile, int groupNumber, AC_HGROUP* phGroup)
{
    /* The number is logged as it arrived and not compared with kGroups; any number yields the same
       group handle. */
    Record("GetGroup %s %ld", Is(hFile, &g_file), groupNumber);
    *phGroup = &g_group;
    return AC_RESULT_SUCCESS;
}

AC_Result _AC_ReleaseGroup(AC_HGROUP hGroup)
{
    Record("ReleaseGroup %s", Is(hGroup, &g_group), 0);
    return AC_RESULT_SUCCESS;
}

AC_Result _AC_GetNumOfLevels(AC_HGROUP hGroup, int* pnNumOfLevels)
{
    Record("GetNumOfLevels %s", Is(hGroup, &g_group), 0);
    *pnNumOfLevels = kLevels;
    return AC_RESULT_SUCCESS;
}

AC_Result _AC_GetLevelImageSize(AC_HGROUP hGroup, int levelNumber, CMN_RECT* pRect)
{
    /* The level shows up in the log only; the size is 640 by 480 for whichever level is asked. */
    Record("GetLevelImageSize %s %ld", Is(hGroup, &g_group), levelNumber);
    pRect->x = 0;
    pRect->y = 0;
    pRect->width = 640;
    pRect->height = 480;
    return AC_RESULT_SUCCESS;
}

AC_Result _AC_GetNumOfArea(AC_HGROUP hGroup, int levelNumber, int32_t* pnNumOfAreas)
{
    Record("GetNumOfArea %s %ld", Is(hGroup, &g_group), levelNumber);
    *pnNumOfAreas = kAreas;
    return AC_RESULT_SUCCESS;
}

AC_Result _AC_GetArea(AC_HGROUP hGroup, int levelNumber, uint64_t areaId, AC_HAREA* phArea)
{
    /* Packs two arguments into the one number Record can take: level 1 and area 2 give 102. The
       two stay distinguishable as long as the area number is below 100. */
    Record("GetArea %s %ld", Is(hGroup, &g_group), (long)(levelNumber * 100 + (int)areaId));
    *phArea = &g_area;
    return AC_RESULT_SUCCESS;
}

AC_Result _AC_ReleaseArea(AC_HAREA hArea)
{
    Record("ReleaseArea %s", Is(hArea, &g_area), 0);
    return AC_RESULT_SUCCESS;
}

AC_Result _AC_GetAreaProperty(AC_HAREA hArea, const wchar_t* propertySetKey, const AC_PARAM* pParam,
                              AC_HPROPERTY* phProperty)
{
    (void)hArea;
    /* The size shows that the parameter block arrived; a null pParam takes the -1 branch and is
       not dereferenced. */
    Record("GetAreaProperty %s %ld", propertySetKey, pParam != NULL ? pParam->nSize : -1);
    *phProperty = &g_property;
    return AC_RESULT_SUCCESS;
}

AC_Result _AC_GetFrameProperty(AC_HIMAGE hImage, const wchar_t* propertySetKey, const AC_PARAM* pParam,
                               AC_HPROPERTY* phProperty)
{
    (void)hImage;
    (void)pParam;
    /* Hands out the same property handle as the area variant, so _AC_ReleaseProperty recognizes
       either. */
    Record("GetFrameProperty %s", propertySetKey, 0);
    *phProperty = &g_property;
    return AC_RESULT_SUCCESS;
}

AC_Result _AC_ReleaseProperty(AC_HPROPERTY hProperty)
{
    Record("ReleaseProperty %s", Is(hProperty, &g_property), 0);
    return AC_RESULT_SUCCESS;
}

AC_Result _AC_GetPropertyValue(AC_HPROPERTY hProperty, const wchar_t* propertyKey, AC_VALUE* pValues, int capacity,
                               int* pnNumOfValues)
{
    (void)hProperty;
    (void)pValues;
    /* The count is set to zero and the result is a failure code, which lets a caller check that a
       result other than success comes through. pValues is left untouched. */
    Record("GetPropertyValue %s %ld", propertyKey, capacity);
    *pnNumOfValues = 0;
    return AC_RESULT_PROPERTY_NOT_FOUND;
}

AC_Result _AC_GetPropertyKeyList(AC_HPROPERTY hProperty, const wchar_t** ppKeys, int capacity, int* pnNumOfKeys)
{
    (void)hProperty;
    (void)ppKeys;
    /* Null text leaves an empty field, so a capacity of 5 is logged with two blanks before it. */
    Record("GetPropertyKeyList %s %ld", NULL, capacity);
    *pnNumOfKeys = 0;
    return AC_RESULT_SUCCESS;
}

AC_Result _AC_GetAreaPosition(AC_HAREA hArea, CMN_RECT* pRect)
{
    /* The position is cleared to zeros, so the caller never reads leftovers from its own
       rectangle. */
    Record("GetAreaPosition %s", Is(hArea, &g_area), 0);
    memset(pRect, 0, sizeof *pRect);
    return AC_RESULT_SUCCESS;
}

AC_Result _AC_GetImage(AC_HAREA hArea, const wchar_t* channelId, AC_AXIS_INFO* axisInfo, int numOfAxisInfo,
                       AC_HIMAGE* phImage)
{
    (void)hArea;
    (void)axisInfo;
    /* The log shows the channel and the number of axis entries; the entries themselves are not
       looked at. */
    Record("GetImage %s %ld", channelId, numOfAxisInfo);
    *phImage = &g_image;
    return AC_RESULT_SUCCESS;
}

AC_Result _AC_GetNextImage(AC_HAREA hArea, const wchar_t** channelIds, int numOfChannelIds, AC_AXIS_INFO* axisInfo,
                           int numOfAxisInfo, AC_HIMAGE* phImage)
{
    (void)hArea;
    (void)axisInfo;
    (void)numOfAxisInfo;
    /* The first channel stands for the whole list and is read only if the count is above zero, so
       an empty list may come with a null pointer. */
    Record("GetNextImage %s %ld", numOfChannelIds > 0 ? channelIds[0] : NULL, numOfChannelIds);
    *phImage = &g_image;
    /* An image handle is set even though the result says that no frame is left, so result and
       output can be checked separately. */
    return AC_RESULT_NO_MORE_FRAME;
}

AC_Result _AC_GetImageBody(AC_HIMAGE hImage, CMN_RECT* pRect, uint8_t* pBuffer, uint64_t bufferSize,
                           uint64_t* pnSize)
{
    (void)pRect;
    /* The size is reported before the buffer is checked, so a first call with a null buffer learns
       that 20 bytes are needed. A buffer of 19 bytes is refused and stays unwritten; with a larger
       one only the first 20 bytes are filled. */
    Record("GetImageBody %s %ld", Is(hImage, &g_image), (long)bufferSize);
    *pnSize = kBodySize;
    if (pBuffer == NULL || bufferSize < kBodySize) {
        return AC_RESULT_INSUFFICIENT_BUFFER;
    }
    memset(pBuffer, 0x5A, kBodySize);
    return AC_RESULT_SUCCESS;
}

AC_Result _AC_GetImageAxis(AC_HIMAGE hImage, AC_AXIS_INFO* pAxisInfo, int capacity, int* pnNumOfAxis)
{
    (void)pAxisInfo;
    Record("GetImageAxis %s %ld", Is(hImage, &g_image), capacity);
    *pnNumOfAxis = 0;
    return AC_RESULT_SUCCESS;
}

AC_Result _AC_GetImageChannelId(AC_HIMAGE hImage, wchar_t* pszChannelId, int capacity, int* pnLength)
{
    (void)pszChannelId;
    /* Reports success with length 0 and writes nothing to the text buffer, not even a NUL, so the
       caller must go by the length. */
    Record("GetImageChannelId %s %ld", Is(hImage, &g_image), capacity);
    *pnLength = 0;
    return AC_RESULT_SUCCESS;
}

#ifndef RECORDING_PLUGIN_WITHOUT_RELEASE_IMAGE
/* In the build without this function it is the one name BindPluginEntryPoints finds missing, and
   the manager tests expect that library not to be registered. */
AC_Result _AC_ReleaseImage(AC_HIMAGE hImage)
{
    Record("ReleaseImage %s", Is(hImage, &g_image), 0);
    return AC_RESULT_SUCCESS;
}
#endif

AC_Result _AC_GetAxisName(AC_AxisType axis, wchar_t* pszName, int capacity, int* pnLength)
{
    (void)pszName;
    /* Combines axis and capacity in one number: axis value 2 with capacity 64 gives 2064. This
       stays readable for capacities below 1000. */
    Record("GetAxisName %s %ld", NULL, (long)axis * 1000 + capacity);
    *pnLength = 0;
    return AC_RESULT_SUCCESS;
}

AC_Result _AC_GetFileVersion(AC_HFILE hFile, CMN_VERSION_INFO* pVersion)
{
    Record("GetFileVersion %s", Is(hFile, &g_file), 0);
    memset(pVersion, 0, sizeof *pVersion);
    return AC_RESULT_SUCCESS;
}

AC_Result _AC_GetLUT(AC_HAREA hArea, const wchar_t* channelId, int* pRed, int* pGreen, int* pBlue, int capacity,
                     int* pnNumOfEntries)
{
    (void)hArea;
    (void)pRed;
    (void)pGreen;
    (void)pBlue;
    /* Returns a result code of its own for the absent table, with a count of zero and the three
       colour arrays unwritten. */
    Record("GetLUT %s %ld", channelId, capacity);
    *pnNumOfEntries = 0;
    return AC_RESULT_NO_LUT;
}

AC_Result _AC_GetCustomData(AC_HFILE hFile, const wchar_t* key, const AC_PARAM* pParam, uint8_t* pBuffer,
                            uint64_t bufferSize, uint64_t* pnSize)
{
    (void)hFile;
    (void)pParam;
    (void)pBuffer;
    /* Key and buffer size are logged, then the request is declined with size 0, whatever the key. */
    Record("GetCustomData %s %ld", key, (long)bufferSize);
    *pnSize = 0;
    return AC_RESULT_DATA_NOT_SUPPORTED;
}

AC_Result _AC_GetGroupCustomData(AC_HGROUP hGroup, const wchar_t* key, const AC_PARAM* pParam, uint8_t* pBuffer,
                                 uint64_t bufferSize, uint64_t* pnSize)
{
    (void)hGroup;
    (void)pParam;
    (void)pBuffer;
    Record("GetGroupCustomData %s %ld", key, (long)bufferSize);
    *pnSize = 0;
    return AC_RESULT_DATA_NOT_SUPPORTED;
}

AC_Result _AC_GetSupportedCustomData(AC_HFILE hFile, AC_CUSTOM_DATA_INFO* pInfo, int capacity, int* pnNumOfEntries)
{
    (void)pInfo;
    Record("GetSupportedCustomData %s %ld", Is(hFile, &g_file), capacity);
    *pnNumOfEntries = 0;
    return AC_RESULT_SUCCESS;
}

AC_Result _AC_GetImageSize(AC_HIMAGE hImage, CMN_RECT* pRect)
{
    Record("GetImageSize %s", Is(hImage, &g_image), 0);
    memset(pRect, 0, sizeof *pRect);
    return AC_RESULT_SUCCESS;
}

AC_Result _AC_GetThumbnailData(AC_HFILE hFile, uint8_t* pBuffer, uint32_t bufferSize, uint32_t* pnSize)
{
    (void)pBuffer;
    /* Sizes are 32 bits wide here, unlike the 64-bit sizes of the image body. Success with size 0
       means that there is no thumbnail data to copy. */
    Record("GetThumbnailData %s %ld", Is(hFile, &g_file), (long)bufferSize);
    *pnSize = 0;
    return AC_RESULT_SUCCESS;
}

AC_Result _AC_GetNumOfFiles(const wchar_t* fileName, uint32_t* pnNumOfFiles)
{
    /* Takes a file name instead of a handle, so it works without a prior open; the answer is one
       file for any name. */
    Record("GetNumOfFiles %s", fileName, 0);
    *pnNumOfFiles = 1;
    return AC_RESULT_SUCCESS;
}

AC_Result _AC_GetFileName(const wchar_t* fileName, uint32_t unitNumber, wchar_t* pszUnitFileName, uint32_t* pnSize)
{
    (void)pszUnitFileName;
    /* The unit number is logged without a range check, and a size of 0 is returned with the name
       buffer unwritten. */
    Record("GetFileName %s %ld", fileName, (long)unitNumber);
    *pnSize = 0;
    return AC_RESULT_SUCCESS;
}

AC_Result _AC_GetFileId(const wchar_t* fileName, wchar_t* pszFileId)
{
    (void)pszFileId;
    /* There is no size argument, and pszFileId is not written; the caller has to go by the result
       code. */
    Record("GetFileId %s", fileName, 0);
    return AC_RESULT_UNSUPPORTED_OPERATION;
}
