/*
 * Lays down the binary contract by which the core calls an accessor without knowing how it is
 * built. The functions of one kind of accessor are gathered in an AC_ACCESSOR_DEF, which
 * AC_ACCESSOR wraps with its network state and VORDA_Info in turn hides from the host. Calls then
 * go through the table's function pointers, passing opaque handles and plain records. Failures
 * come back as AC_Result or ACM_Result, whose numbers differ from the public VORDA_Result and so
 * need converting. The assertions at the end stop the build when the table, the value union or the
 * result codes change size.
 */
#ifndef VORDAL_ACCESSOR_INTERFACE_H
#define VORDAL_ACCESSOR_INTERFACE_H
/*
 * The accessor contract shared by the core library and every accessor
 * plug-in: handles, records, result codes, the table of entry points that
 * describes one kind of accessor, and the names a plug-in must export.
 *
 * These records cross library boundaries (plug-ins are built separately), so
 * field order and widths must never change. Plain C; the constructors exist
 * only for C++ users.
 */
#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>
#include <wchar.h>

#include "CommonDefinitions/Export.h"
#include "CommonDefinitions/common.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Handles: their meaning belongs to the accessor that hands them out. */
typedef void* AC_HFILE;
typedef void* AC_HGROUP;
typedef void* AC_HAREA;
typedef void* AC_HIMAGE;
// Handed out for areas and for images alike, so one set of calls reads, changes and releases both
// kinds.
typedef void* AC_HPROPERTY;

// The numbers are part of the contract with separately built plug-ins, so existing codes must keep
// their values. The codes run from 0 to 35 without gaps. A new one would take 36 and move the
// count to 37, and the conversion to public codes has to learn it as well.
typedef enum tagAC_Result {
    AC_RESULT_SUCCESS = 0,
    AC_RESULT_INVALID_PARAM = 1,
    AC_RESULT_FILE_NOT_FOUND = 2,
    AC_RESULT_PROPERTY_NOT_FOUND = 3,
    AC_RESULT_NO_SECTION = 4,
    AC_RESULT_NO_LUT = 5,
    AC_RESULT_UNSUPPORTED_OPERATION = 6,
    AC_RESULT_NO_FRAME = 7,
    AC_RESULT_FAILURE = 8,
    // An ordinary result code like its neighbours, though its name lacks the RESULT part.
    AC_INVALID_FRAME = 9,
    AC_RESULT_INSUFFICIENT_BUFFER = 10,
    AC_RESULT_FRAME_NOT_ACQUIRED = 11,
    AC_RESULT_NO_MORE_FRAME = 12,
    AC_RESULT_INVALID_BLOCK_NUMBER = 13,
    AC_RESULT_FILE_VERSION_INVALID = 14,
    AC_RESULT_ERROR_IN_READ_DATA = 15,
    AC_RESULT_XALAN_TRANSFORMATION_FAILED = 16,
    AC_RESULT_DESERIALIZATION_FAILED = 17,
    AC_RESULT_DESERIALIZED_ELEMENT_LIST_EMPTY = 18,
    AC_RESULT_DESERIALIZED_ELEMENT_EMPTY = 19,
    AC_RESULT_DESERIALIZED_VALUE_LIST_EMPTY = 20,
    AC_RESULT_DESERIALIZED_VALUE_EMPTY = 21,
    AC_RESULT_INVALID_HANDLE_VALUE = 22,
    AC_RESULT_INVALID_AXIS_VALUE = 23,
    AC_RESULT_ALLOCATION_FAILED = 24,
    AC_RESULT_FILE_CORRUPT = 25,
    AC_RESULT_FUNCTION_RETURNED_NULL = 26,
    AC_RESULT_ILLEGAL_STATE = 27,
    AC_RESULT_INCOMPLETE_FILE = 28,
    AC_RESULT_DATA_NOT_SUPPORTED = 29,
    AC_RESULT_WRITE_OPEN_FAIL = 30,
    AC_RESULT_WRITE_FAILED = 31,
    AC_RESULT_MISSING_FILE = 32,
    AC_RESULT_UNSUPPORTED_COMPRESSION = 33,
    AC_RESULT_PROPERTY_NOT_FOUND_IN_DOM = 34,
    AC_RESULT_IN_USE = 35,
    // One past the highest code, so a table indexed by result has valid indexes 0 to 35. Since a
    // plug-in may return other numbers, including negative ones, check both ends before indexing.
    NUM_OF_AC_RESULT_CODES = 36, /* a count, never returned */
    /* Keep the type a full signed 32-bit integer: a plug-in may return anything. */
    AC_RESULT_FORCE_INT32_MIN = INT32_MIN,
    AC_RESULT_FORCE_INT32_MAX = INT32_MAX
} AC_Result;

typedef enum tagAC_AxisType { AC_AT_TIME = 0, AC_AT_Z = 1, AC_AT_LAMBDA = 2 } AC_AxisType;

// One coordinate of an image: an axis and the number along it. Calls take an array of these with a
// separate count. On common 64-bit targets the 4-byte type is followed by 4 bytes of padding, so
// nNumber starts at offset 8 and the record takes 16 bytes.
typedef struct tagAC_AXIS_INFO {
    AC_AxisType nType;
    int64_t nNumber;
} AC_AXIS_INFO;

// Says which member of the AC_VALUE union holds the data: 0 goes with nInteger, 1 with dDouble, 2
// with pszString, 3 with point and 4 with rRect.
typedef enum tagAC_ValueType {
    AC_VT_INTEGER = 0,
    AC_VT_DOUBLE = 1,
    AC_VT_STRING = 2,
    AC_VT_POINT = 3,
    AC_VT_RECT = 4
} AC_ValueType;

typedef struct tagAC_POINT {
    int x;
    int y;
} AC_POINT;

/* A typed property value; a text is not owned by the value. */
typedef struct tagAC_VALUE {
    // Set this together with the matching union member and test it before reading. Nothing else
    // records which member was written, and an integer read as pszString would be taken for an
    // address.
    AC_ValueType nType;
    union {
        int nInteger;
        double dDouble;
        const wchar_t* pszString;
        AC_POINT point;
        CMN_RECT rRect;
    } value;
} AC_VALUE;

/* Open-mode bits; what each means is the accessor's business. */
typedef enum tagAC_OpenMode {
    // Reading has no bit of its own: AC_OM_READ and AC_OM_NORMAL are both 0, so masking a mode
    // with either gives 0 whatever the mode is. Compare the whole mode with 0 instead.
    AC_OM_READ = 0,
    AC_OM_NORMAL = 0,
    // From here on the values are single bits that can be combined, for example AC_OM_WRITE |
    // AC_OM_STREAMING = 1 | 4 = 5.
    AC_OM_WRITE = 1,
    AC_OM_FORCE = 2,
    AC_OM_STREAMING = 4,
    // A separate bit, not the union of reading and writing: AC_OM_READ | AC_OM_WRITE is 0 | 1 = 1,
    // which is plain AC_OM_WRITE.
    AC_OM_READ_WRITE = 8,
    AC_OM_APPEND = 16
} AC_OpenMode;

// One named parameter. The record has no destructor, so the key and the value stay the property of
// whoever supplied them.
typedef struct tagAC_PARAM_ELEMENT {
    const wchar_t* pszKey;
    void* pValue; /* a wide text for every parameter the accessors read */
#ifdef __cplusplus
    // Adds no data, so the layout is the same in C and C++. It does stop C++ code from filling the
    // record with a brace list of values, so assign the fields after construction.
    tagAC_PARAM_ELEMENT() : pszKey(NULL), pValue(NULL) {}
#endif
} AC_PARAM_ELEMENT;

// A counted list of parameters that does not own its array. The array must stay valid for as long
// as the list is in use.
typedef struct tagAC_PARAM {
    // The number of elements, not a size in bytes.
    int nSize;
    AC_PARAM_ELEMENT* pElements;
#ifdef __cplusplus
    // Starts as a valid empty list: a count of 0 keeps a loop over the elements from touching the
    // null pointer.
    tagAC_PARAM() : nSize(0), pElements(NULL) {}
#endif
} AC_PARAM;

/* The public interface's name for the same record. */
typedef struct tagAC_PARAM tagVORDA_PARAM;
typedef struct tagAC_PARAM VORDA_PARAM;

// Two borrowed text pointers. There is no constructor here, so a C++ local declared without an
// initializer holds indeterminate pointers until it is filled.
typedef struct tagAC_CUSTOM_DATA_INFO {
    const wchar_t* pszName;
    const wchar_t* pszDescription;
} AC_CUSTOM_DATA_INFO;

/*
 * Entry points, one type per operation, in table order. "out" arguments are
 * pointers through which the entry point returns its results.
 */
typedef AC_Result (*AC_PFN_Connect)(void);
// Neither connecting nor disconnecting takes an argument, so the entry point cannot tell which
// AC_ACCESSOR it is called for. Two accessors made from one definition reach the same functions
// and share whatever state those keep.
typedef AC_Result (*AC_PFN_Disconnect)(void);
typedef AC_Result (*AC_PFN_Open)(const wchar_t* fileName, int openMode, AC_HFILE* phFile);
typedef AC_Result (*AC_PFN_GetImage)(AC_HAREA hArea, const wchar_t* channelId, AC_AXIS_INFO* axisInfo,
                                     int numOfAxisInfo, AC_HIMAGE* phImage);
// The one entry point type that does not return AC_Result. Code that treats the table uniformly
// must make an exception for it.
typedef int (*AC_PFN_CanAccess)(const wchar_t* fileName);
typedef AC_Result (*AC_PFN_GetNumberOfGroup)(AC_HFILE hFile, int32_t* pnNumOfGroups);
typedef AC_Result (*AC_PFN_GetGroup)(AC_HFILE hFile, int groupNumber, AC_HGROUP* phGroup);
// All handles are void*, so this is the same function type as those for releasing properties,
// images and areas and for closing files. The compiler will not notice if one is stored in
// another's table entry.
typedef AC_Result (*AC_PFN_ReleaseGroup)(AC_HGROUP hGroup);
typedef AC_Result (*AC_PFN_GetNumberOfLevels)(AC_HGROUP hGroup, int* pnNumOfLevels);
typedef AC_Result (*AC_PFN_GetLevelImageSize)(AC_HGROUP hGroup, int levelNumber, CMN_RECT* pRect);
typedef AC_Result (*AC_PFN_GetNumberOfArea)(AC_HGROUP hGroup, int levelNumber, int32_t* pnNumOfAreas);
// levelNumber and areaId together name the area within the group. The id is 64 bits wide, so it
// must not pass through an int.
typedef AC_Result (*AC_PFN_GetArea)(AC_HGROUP hGroup, int levelNumber, uint64_t areaId, AC_HAREA* phArea);
typedef AC_Result (*AC_PFN_GetAreaProperty)(AC_HAREA hArea, const wchar_t* propertySetKey, const AC_PARAM* pParam,
                                            AC_HPROPERTY* phProperty);
typedef AC_Result (*AC_PFN_GetFrameProperty)(AC_HIMAGE hImage, const wchar_t* propertySetKey, const AC_PARAM* pParam,
                                             AC_HPROPERTY* phProperty);
typedef AC_Result (*AC_PFN_ReleaseProperty)(AC_HPROPERTY hProperty);
// Shows the pattern of the list readers: an array from the caller, its capacity in elements, and a
// separate out argument for the count. Keep capacity and count apart, since the array may be
// longer than the result.
typedef AC_Result (*AC_PFN_GetPropertyValue)(AC_HPROPERTY hProperty, const wchar_t* propertyKey, AC_VALUE* pValues,
                                             int capacity, int* pnNumOfValues);
typedef AC_Result (*AC_PFN_GetPropertyKeyList)(AC_HPROPERTY hProperty, const wchar_t** ppKeys, int capacity,
                                               int* pnNumOfKeys);
typedef AC_Result (*AC_PFN_GetAreaPosition)(AC_HAREA hArea, CMN_RECT* pRect);
typedef AC_Result (*AC_PFN_GetNextImage)(AC_HAREA hArea, const wchar_t** channelIds, int numOfChannelIds,
                                         AC_AXIS_INFO* axisInfo, int numOfAxisInfo, AC_HIMAGE* phImage);
typedef AC_Result (*AC_PFN_GetImageBody)(AC_HIMAGE hImage, CMN_RECT* pRect, uint8_t* pBuffer, uint64_t bufferSize,
                                         uint64_t* pnSize);
// Has the same signature as AC_PFN_GetImageBody, so only the table entry tells whether the bytes
// are compressed.
typedef AC_Result (*AC_PFN_GetImageBodyCompressed)(AC_HIMAGE hImage, CMN_RECT* pRect, uint8_t* pBuffer,
                                                   uint64_t bufferSize, uint64_t* pnSize);
typedef AC_Result (*AC_PFN_GetImageAxis)(AC_HIMAGE hImage, AC_AXIS_INFO* pAxisInfo, int capacity, int* pnNumOfAxis);
typedef AC_Result (*AC_PFN_GetImageChannelId)(AC_HIMAGE hImage, wchar_t* pszChannelId, int capacity, int* pnLength);
typedef AC_Result (*AC_PFN_ReleaseImage)(AC_HIMAGE hImage);
typedef AC_Result (*AC_PFN_GetAxisName)(AC_AxisType axis, wchar_t* pszName, int capacity, int* pnLength);
typedef AC_Result (*AC_PFN_GetFileVersion)(AC_HFILE hFile, CMN_VERSION_INFO* pVersion);
// The three arrays run in parallel: index i in pRed, pGreen and pBlue is one table entry. With a
// capacity of 256 each array needs 256 ints, 768 in total.
typedef AC_Result (*AC_PFN_GetLut)(AC_HAREA hArea, const wchar_t* channelId, int* pRed, int* pGreen, int* pBlue,
                                   int capacity, int* pnNumOfEntries);
typedef AC_Result (*AC_PFN_GetCustomData)(AC_HFILE hFile, const wchar_t* key, const AC_PARAM* pParam, uint8_t* pBuffer,
                                          uint64_t bufferSize, uint64_t* pnSize);
typedef AC_Result (*AC_PFN_GetGroupCustomData)(AC_HGROUP hGroup, const wchar_t* key, const AC_PARAM* pParam,
                                               uint8_t* pBuffer, uint64_t bufferSize, uint64_t* pnSize);
typedef AC_Result (*AC_PFN_GetSupportedCustomData)(AC_HFILE hFile, AC_CUSTOM_DATA_INFO* pInfo, int capacity,
                                                   int* pnNumOfEntries);
typedef AC_Result (*AC_PFN_GetGroupSupportedCustomData)(AC_HGROUP hGroup, AC_CUSTOM_DATA_INFO* pInfo, int capacity,
                                                        int* pnNumOfEntries);
typedef AC_Result (*AC_PFN_Close)(AC_HFILE hFile);
typedef AC_Result (*AC_PFN_ReleaseArea)(AC_HAREA hArea);
typedef AC_Result (*AC_PFN_GetImagePosition)(AC_HIMAGE hImage, CMN_RECT* pRect);
typedef AC_Result (*AC_PFN_GetThumbnailData)(AC_HFILE hFile, uint8_t* pBuffer, uint32_t bufferSize, uint32_t* pnSize);
typedef AC_Result (*AC_PFN_SetLUT)(AC_HAREA hArea, const wchar_t* channelId, int* pRed, int* pGreen, int* pBlue,
                                   int length);
// Setting, adding and deleting property values share one function type, so a mix-up among their
// table entries compiles without a warning.
typedef AC_Result (*AC_PFN_SetPropertyValue)(AC_HPROPERTY hProperty, const wchar_t* propertyKey, AC_VALUE* pValues,
                                             int numOfValues);
typedef AC_Result (*AC_PFN_AddPropertyValue)(AC_HPROPERTY hProperty, const wchar_t* propertyKey, AC_VALUE* pValues,
                                             int numOfValues);
// Write operations take a non-const AC_PARAM where their read counterparts take a const one. The
// function types therefore differ, and this one cannot be stored in the pfnGetAreaProperty entry
// without a cast.
typedef AC_Result (*AC_PFN_AddAreaProperty)(AC_HAREA hArea, const wchar_t* propertySetKey, AC_PARAM* pParam,
                                            AC_HPROPERTY* phProperty);
typedef AC_Result (*AC_PFN_DeleteProperty)(AC_HPROPERTY hProperty, const wchar_t* propertyKey, AC_VALUE* pValues,
                                           int numOfValues);
typedef AC_Result (*AC_PFN_SetCloseMode)(AC_HFILE hFile, int closeMode);
typedef AC_Result (*AC_PFN_SetImageSize)(AC_HIMAGE hImage, CMN_RECT* pRect);
typedef AC_Result (*AC_PFN_SetImageBody)(AC_HIMAGE hImage, CMN_RECT* pRect, uint8_t* pData, uint64_t dataSize);
typedef AC_Result (*AC_PFN_SetImageBodyCompressed)(AC_HIMAGE hImage, CMN_RECT* pRect, uint8_t* pData,
                                                   uint64_t dataSize);
typedef AC_Result (*AC_PFN_SetThumbnailData)(AC_HFILE hFile, uint8_t* pData, int dataSize);
typedef AC_Result (*AC_PFN_AddGroup)(AC_HFILE hFile, const wchar_t* text, AC_HGROUP* phGroup);
typedef AC_Result (*AC_PFN_AddLevel)(AC_HGROUP hGroup, CMN_RECT* pRect);
// The two void pointers carry no type information, so caller and accessor must agree on what they
// point to and on their order.
typedef AC_Result (*AC_PFN_AddArea)(AC_HGROUP hGroup, int levelNumber, void* pFirst, void* pSecond, AC_HAREA* phArea);
typedef AC_Result (*AC_PFN_AddFrameProperty)(AC_HIMAGE hImage, const wchar_t* propertySetKey, AC_PARAM* pParam,
                                             AC_HPROPERTY* phProperty);
typedef AC_Result (*AC_PFN_CopyFiles)(const wchar_t* source, const wchar_t* destination);
typedef AC_Result (*AC_PFN_SetDataMode)(AC_HFILE hFile, int dataMode);
typedef AC_Result (*AC_PFN_DeleteGroup)(AC_HFILE hFile, AC_HGROUP hGroup);
typedef AC_Result (*AC_PFN_SetCustomData)(AC_HFILE hFile, const wchar_t* key, AC_PARAM* pParam);
typedef AC_Result (*AC_PFN_SetGroupCustomData)(AC_HGROUP hGroup, const wchar_t* key, AC_PARAM* pParam);
typedef AC_Result (*AC_PFN_GetNumOfFiles)(const wchar_t* fileName, uint32_t* pnNumOfFiles);
// The only numeric out argument is pnSize. unitNumber selects one of the files that belong to
// fileName, whose count comes from AC_PFN_GetNumOfFiles.
typedef AC_Result (*AC_PFN_GetFileName)(const wchar_t* fileName, uint32_t unitNumber, wchar_t* pszUnitFileName,
                                        uint32_t* pnSize);
typedef AC_Result (*AC_PFN_GetFileId)(const wchar_t* fileName, wchar_t* pszFileId);

/*
 * The definition of one kind of accessor: its name, then 57 entry points in
 * this fixed order. An entry the accessor does not provide is NULL.
 * Entries 37 to 55 are the write operations only the built-in accessor has.
 */
typedef struct tagAC_ACCESSOR_DEF {
    // The only entry that is data rather than a function. It counts as entry 1, which is why the
    // table has 58 entries but 57 operations.
    const wchar_t* pszName;                                            /*  1 */
    AC_PFN_Connect pfnConnect;                                         /*  2 */
    AC_PFN_Disconnect pfnDisconnect;                                   /*  3 */
    // Entry n lies at byte offset (n - 1) times the pointer size. This one, entry 4, is at 24 with
    // 8-byte pointers. Inserting a field earlier would shift it, and a separately built library
    // would then call the wrong function.
    AC_PFN_Open pfnOpen;                                               /*  4 */
    AC_PFN_GetImage pfnGetImage;                                       /*  5 */
    AC_PFN_CanAccess pfnCanAccess;                                     /*  6 */
    AC_PFN_GetNumberOfGroup pfnGetNumberOfGroup;                       /*  7 */
    AC_PFN_GetGroup pfnGetGroup;                                       /*  8 */
    AC_PFN_ReleaseGroup pfnReleaseGroup;                               /*  9 */
    AC_PFN_GetNumberOfLevels pfnGetNumberOfLevels;                     /* 10 */
    AC_PFN_GetLevelImageSize pfnGetLevelImageSize;                     /* 11 */
    AC_PFN_GetNumberOfArea pfnGetNumberOfArea;                         /* 12 */
    AC_PFN_GetArea pfnGetArea;                                         /* 13 */
    AC_PFN_GetAreaProperty pfnGetAreaProperty;                         /* 14 */
    AC_PFN_GetFrameProperty pfnGetFrameProperty;                       /* 15 */
    AC_PFN_ReleaseProperty pfnReleaseProperty;                         /* 16 */
    AC_PFN_GetPropertyValue pfnGetPropertyValue;                       /* 17 */
    AC_PFN_GetPropertyKeyList pfnGetPropertyKeyList;                   /* 18 */
    AC_PFN_GetAreaPosition pfnGetAreaPosition;                         /* 19 */
    AC_PFN_GetNextImage pfnGetNextImage;                               /* 20 */
    AC_PFN_GetImageBody pfnGetImageBody;                               /* 21 */
    // Has no counterpart among the plug-in exports, so it stays NULL for an accessor that consists
    // of those exports alone. Test it before calling.
    AC_PFN_GetImageBodyCompressed pfnGetImageBodyCompressed;           /* 22 */
    AC_PFN_GetImageAxis pfnGetImageAxis;                               /* 23 */
    AC_PFN_GetImageChannelId pfnGetImageChannelId;                     /* 24 */
    AC_PFN_ReleaseImage pfnReleaseImage;                               /* 25 */
    AC_PFN_GetAxisName pfnGetAxisName;                                 /* 26 */
    AC_PFN_GetFileVersion pfnGetFileVersion;                           /* 27 */
    AC_PFN_GetLut pfnGetLut;                                           /* 28 */
    AC_PFN_GetCustomData pfnGetCustomData;                             /* 29 */
    AC_PFN_GetGroupCustomData pfnGetGroupCustomData;                   /* 30 */
    AC_PFN_GetSupportedCustomData pfnGetSupportedCustomData;           /* 31 */
    // The second read entry without a plug-in export, after entry 22.
    AC_PFN_GetGroupSupportedCustomData pfnGetGroupSupportedCustomData; /* 32 */
    AC_PFN_Close pfnClose;                                             /* 33 */
    AC_PFN_ReleaseArea pfnReleaseArea;                                 /* 34 */
    // The plug-in export in this place is called _AC_GetImageSize. pfnSetImageSize has the same
    // function type, so take care not to pair the two by name.
    AC_PFN_GetImagePosition pfnGetImagePosition;                       /* 35 */
    AC_PFN_GetThumbnailData pfnGetThumbnailData;                       /* 36 */
    // Start of the 19 write entries, 37 to 55. For an accessor without write support they form a
    // run of NULLs in the middle of the table.
    AC_PFN_SetLUT pfnSetLUT;                                           /* 37 */
    AC_PFN_SetPropertyValue pfnSetPropertyValue;                       /* 38 */
    AC_PFN_AddPropertyValue pfnAddPropertyValue;                       /* 39 */
    AC_PFN_AddAreaProperty pfnAddAreaProperty;                         /* 40 */
    AC_PFN_DeleteProperty pfnDeleteProperty;                           /* 41 */
    AC_PFN_SetCloseMode pfnSetCloseMode;                               /* 42 */
    AC_PFN_SetImageSize pfnSetImageSize;                               /* 43 */
    AC_PFN_SetImageBody pfnSetImageBody;                               /* 44 */
    AC_PFN_SetImageBodyCompressed pfnSetImageBodyCompressed;           /* 45 */
    AC_PFN_SetThumbnailData pfnSetThumbnailData;                       /* 46 */
    AC_PFN_AddGroup pfnAddGroup;                                       /* 47 */
    AC_PFN_AddLevel pfnAddLevel;                                       /* 48 */
    AC_PFN_AddArea pfnAddArea;                                         /* 49 */
    AC_PFN_AddFrameProperty pfnAddFrameProperty;                       /* 50 */
    AC_PFN_CopyFiles pfnCopyFiles;                                     /* 51 */
    AC_PFN_SetDataMode pfnSetDataMode;                                 /* 52 */
    AC_PFN_DeleteGroup pfnDeleteGroup;                                 /* 53 */
    AC_PFN_SetCustomData pfnSetCustomData;                             /* 54 */
    AC_PFN_SetGroupCustomData pfnSetGroupCustomData;                   /* 55 */
    // These last three belong to the plug-in exports again. The exports thus cover entries 2 to 36
    // without 22 and 32, which makes 33, plus these 3, or 36 in all. They do not form one unbroken
    // run, so filling the table by position alone would go wrong.
    AC_PFN_GetNumOfFiles pfnGetNumOfFiles;                             /* 56 */
    AC_PFN_GetFileName pfnGetFileName;                                 /* 57 */
    AC_PFN_GetFileId pfnGetFileId;                                     /* 58 */
} AC_ACCESSOR_DEF;

// Includes the name. A new entry must raise this number as well, or the size assertion at the end
// fails.
#define AC_ACCESSOR_DEF_ENTRY_COUNT 58

/* One live accessor: a copy of its definition plus the network-delay state. */
typedef struct tagAC_ACCESSOR {
    // As the first member it shares its address with the accessor itself. Moving it would break
    // code that relies on that.
    AC_ACCESSOR_DEF def;
    bool bNetworkMode;  /* reads go through the network-delay wrapper */
    float fKBytePerSec; /* simulated transfer rate, set when connected */
#ifdef __cplusplus
    // def() sets the whole table to null, so a fresh accessor provides no operation until a
    // definition is copied in.
    tagAC_ACCESSOR() : def(), bNetworkMode(false), fKBytePerSec(0.0f) {}
#endif
} AC_ACCESSOR;

/* The public handle record: the host sees only its address. */
typedef struct VORDA_Info {
    // Null until an accessor is attached. The record has no destructor, so its end does not
    // dispose of the accessor.
    AC_ACCESSOR* pAccessor;
#ifdef __cplusplus
    VORDA_Info() : pAccessor(NULL) {}
#endif
} VORDA_Info;

// Results of the manager layer, numbered independently of AC_Result: 2 is an illegal state here
// but a missing file there. The two enumerations must not be cast into each other.
typedef enum tagACM_Result {
    ACM_RESULT_SUCCESS = 0,
    ACM_RESULT_INVALID_PARAM = 1,
    ACM_RESULT_ILLEGAL_STATE = 2,
    ACM_RESULT_INVALID_FORMAT = 3,
    ACM_RESULT_ALLOCATION_FAILED = 4,
    ACM_RESULT_INVALID_FILE_NAME = 5,
    ACM_RESULT_ACCESSOR_ERROR = 6,
    // Both limits widen the enumeration to the full signed 32-bit range, as in AC_Result.
    ACM_RESULT_FORCE_INT32_MIN = INT32_MIN,
    ACM_RESULT_FORCE_INT32_MAX = INT32_MAX
} ACM_Result;

/* Public result codes of the exported interface. 3, 6 and 7 are never produced. */
typedef enum tagVORDA_Result {
    VORDA_RESULT_SUCCESS = 0,
    VORDA_RESULT_INVALID_PARAM = 1,
    VORDA_RESULT_ILLEGAL_STATE = 2,
    // From here on the numbers part from AC_Result. A missing file is 2 there and 4 here, and a
    // cast would report it as 2, VORDA_RESULT_ILLEGAL_STATE. Only success (0) and invalid
    // parameter (1) agree in all three enumerations.
    VORDA_RESULT_FILE_NOT_FOUND = 4,
    VORDA_RESULT_PROPERTY_NOT_FOUND = 5,
    VORDA_RESULT_NO_LUT = 8,
    VORDA_RESULT_UNSUPPORTED_OPERATION = 9,
    VORDA_RESULT_NO_FRAME = 10,
    VORDA_RESULT_ALLOCATION_FAILED = 11,
    VORDA_RESULT_INVALID_FORMAT = 12,
    VORDA_RESULT_FAILURE = 13,
    VORDA_RESULT_INVALID_FRAME = 14,
    VORDA_RESULT_INSUFFICIENT_BUFFER = 15,
    VORDA_RESULT_FRAME_NOT_ACQUIRED = 16,
    VORDA_RESULT_NO_MORE_FRAME = 17,
    VORDA_RESULT_NO_SECTION = 18,
    VORDA_RESULT_FILE_VERSION_INVALID = 19,
    VORDA_RESULT_INCOMPLETE_FILE = 20,
    VORDA_RESULT_DATA_NOT_SUPPORTED = 21,
    VORDA_RESULT_WRITE_OPEN_FAIL = 22,
    VORDA_RESULT_WRITE_FAILED = 23,
    VORDA_RESULT_MISSING_FILE = 24,
    VORDA_RESULT_UNSUPPORTED_COMPRESSION = 25,
    VORDA_RESULT_IN_USE = 26
} VORDA_Result;

/* Accessor and manager results as public codes (fixed tables). */
int GetVORDAReturnCodeFromACC(AC_Result result);
// Needed because the numbers do not line up: ACM_RESULT_INVALID_FORMAT is 3, a value the public
// codes leave unused, while the public invalid format is 12.
int GetVORDAReturnCodeFromACM(ACM_Result result);

/*
 * The 36 entry points an accessor plug-in exports under exactly these names.
 * A library that lacks any one of them is not registered.
 */
#define AC_PLUGIN_ENTRY_POINT_COUNT 36

// These declarations stand inside the extern "C" block, so C++ does not mangle the names and a
// library can be searched for them by their plain text.
VORDAL_EXPORT AC_Result _AC_Connect(void);
VORDAL_EXPORT AC_Result _AC_Disconnect(void);
VORDAL_EXPORT AC_Result _AC_Open(const wchar_t* fileName, int openMode, AC_HFILE* phFile);
VORDAL_EXPORT AC_Result _AC_GetImage(AC_HAREA hArea, const wchar_t* channelId, AC_AXIS_INFO* axisInfo,
                                     int numOfAxisInfo, AC_HIMAGE* phImage);
VORDAL_EXPORT int _AC_CanAccess(const wchar_t* fileName);
// Export names do not always follow the table: this one goes with pfnGetNumberOfGroup. The exports
// for levels and areas likewise say NumOf where the table says NumberOf, and _AC_GetLUT goes with
// pfnGetLut.
VORDAL_EXPORT AC_Result _AC_GetNumOfGroups(AC_HFILE hFile, int32_t* pnNumOfGroups);
VORDAL_EXPORT AC_Result _AC_GetGroup(AC_HFILE hFile, int groupNumber, AC_HGROUP* phGroup);
VORDAL_EXPORT AC_Result _AC_ReleaseGroup(AC_HGROUP hGroup);
VORDAL_EXPORT AC_Result _AC_GetNumOfLevels(AC_HGROUP hGroup, int* pnNumOfLevels);
VORDAL_EXPORT AC_Result _AC_GetLevelImageSize(AC_HGROUP hGroup, int levelNumber, CMN_RECT* pRect);
VORDAL_EXPORT AC_Result _AC_GetNumOfArea(AC_HGROUP hGroup, int levelNumber, int32_t* pnNumOfAreas);
VORDAL_EXPORT AC_Result _AC_GetArea(AC_HGROUP hGroup, int levelNumber, uint64_t areaId, AC_HAREA* phArea);
VORDAL_EXPORT AC_Result _AC_GetAreaProperty(AC_HAREA hArea, const wchar_t* propertySetKey, const AC_PARAM* pParam,
                                            AC_HPROPERTY* phProperty);
VORDAL_EXPORT AC_Result _AC_GetFrameProperty(AC_HIMAGE hImage, const wchar_t* propertySetKey, const AC_PARAM* pParam,
                                             AC_HPROPERTY* phProperty);
VORDAL_EXPORT AC_Result _AC_ReleaseProperty(AC_HPROPERTY hProperty);
VORDAL_EXPORT AC_Result _AC_GetPropertyValue(AC_HPROPERTY hProperty, const wchar_t* propertyKey, AC_VALUE* pValues,
                                             int capacity, int* pnNumOfValues);
VORDAL_EXPORT AC_Result _AC_GetPropertyKeyList(AC_HPROPERTY hProperty, const wchar_t** ppKeys, int capacity,
                                               int* pnNumOfKeys);
VORDAL_EXPORT AC_Result _AC_GetAreaPosition(AC_HAREA hArea, CMN_RECT* pRect);
VORDAL_EXPORT AC_Result _AC_GetNextImage(AC_HAREA hArea, const wchar_t** channelIds, int numOfChannelIds,
                                         AC_AXIS_INFO* axisInfo, int numOfAxisInfo, AC_HIMAGE* phImage);
// The only image body export. A plug-in has no separate entry point for compressed bodies.
VORDAL_EXPORT AC_Result _AC_GetImageBody(AC_HIMAGE hImage, CMN_RECT* pRect, uint8_t* pBuffer, uint64_t bufferSize,
                                         uint64_t* pnSize);
VORDAL_EXPORT AC_Result _AC_GetImageAxis(AC_HIMAGE hImage, AC_AXIS_INFO* pAxisInfo, int capacity, int* pnNumOfAxis);
VORDAL_EXPORT AC_Result _AC_GetImageChannelId(AC_HIMAGE hImage, wchar_t* pszChannelId, int capacity, int* pnLength);
VORDAL_EXPORT AC_Result _AC_ReleaseImage(AC_HIMAGE hImage);
VORDAL_EXPORT AC_Result _AC_GetAxisName(AC_AxisType axis, wchar_t* pszName, int capacity, int* pnLength);
VORDAL_EXPORT AC_Result _AC_GetFileVersion(AC_HFILE hFile, CMN_VERSION_INFO* pVersion);
VORDAL_EXPORT AC_Result _AC_GetLUT(AC_HAREA hArea, const wchar_t* channelId, int* pRed, int* pGreen, int* pBlue,
                                   int capacity, int* pnNumOfEntries);
VORDAL_EXPORT AC_Result _AC_GetCustomData(AC_HFILE hFile, const wchar_t* key, const AC_PARAM* pParam, uint8_t* pBuffer,
                                          uint64_t bufferSize, uint64_t* pnSize);
VORDAL_EXPORT AC_Result _AC_GetGroupCustomData(AC_HGROUP hGroup, const wchar_t* key, const AC_PARAM* pParam,
                                               uint8_t* pBuffer, uint64_t bufferSize, uint64_t* pnSize);
// Covers custom data of a file only. Groups have _AC_GetGroupCustomData for reading, but no export
// that lists what is supported.
VORDAL_EXPORT AC_Result _AC_GetSupportedCustomData(AC_HFILE hFile, AC_CUSTOM_DATA_INFO* pInfo, int capacity,
                                                   int* pnNumOfEntries);
VORDAL_EXPORT AC_Result _AC_Close(AC_HFILE hFile);
VORDAL_EXPORT AC_Result _AC_ReleaseArea(AC_HAREA hArea);
// Stands where the table has pfnGetImagePosition, entry 35, and has the same signature.
VORDAL_EXPORT AC_Result _AC_GetImageSize(AC_HIMAGE hImage, CMN_RECT* pRect);
VORDAL_EXPORT AC_Result _AC_GetThumbnailData(AC_HFILE hFile, uint8_t* pBuffer, uint32_t bufferSize, uint32_t* pnSize);
VORDAL_EXPORT AC_Result _AC_GetNumOfFiles(const wchar_t* fileName, uint32_t* pnNumOfFiles);
VORDAL_EXPORT AC_Result _AC_GetFileName(const wchar_t* fileName, uint32_t unitNumber, wchar_t* pszUnitFileName,
                                        uint32_t* pnSize);
VORDAL_EXPORT AC_Result _AC_GetFileId(const wchar_t* fileName, wchar_t* pszFileId);

#ifdef __cplusplus
}  // extern "C"

// With 8-byte pointers the table must measure 58 * 8 = 464 bytes. This catches an added or removed
// entry and any padding, but not two entries that changed places, since the size stays the same.
static_assert(sizeof(AC_ACCESSOR_DEF) == AC_ACCESSOR_DEF_ENTRY_COUNT * sizeof(void*),
              "an accessor definition is a table of pointer-sized entries");
// Keeps the rectangle the largest member. A bigger member would enlarge AC_VALUE and shift the
// elements of value arrays exchanged with plug-ins built against the old size.
static_assert(sizeof(AC_VALUE::value) == sizeof(CMN_RECT), "the value union is as large as a rectangle");
// The first two get their width from the INT32 limits. VORDA_Result has no such limits, and its
// values up to 26 would fit in one byte, so a compiler set to use short enums would shrink it and
// be stopped here.
static_assert(sizeof(AC_Result) == 4 && sizeof(ACM_Result) == 4 && sizeof(VORDA_Result) == 4,
              "result codes are 32-bit");
#endif

#endif /* VORDAL_ACCESSOR_INTERFACE_H */
