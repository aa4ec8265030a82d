/*
 * Describes the metadata accessors in a table, one row per getter, and walks a document's accessor
 * tree by it. A row's call takes the accessor as a void pointer and packs the getter's answer into
 * a Got: its address, a count, a copy of the bytes and the children with their class names.
 * WalkSchema starts at the root; Walk calls the rows of the accessor's class, hands each answer to
 * the visitor and then descends into the children. The class names spelled by the macros are the
 * only link from a child to its own rows.
 */
#include "ZygLoader/fuzz/ZygSchemaTable.h"

#include <cstring>
#include <typeinfo>

#include "ZygLoader/ZYGFormat.h"

namespace vordal::zyg {
namespace {

// Copies the elements as they lie in memory, so numbers are in the machine's own byte order and
// the copy stays valid without the accessor. Null and zero elements both give an empty string and
// cannot be told apart by the bytes.
template <typename T>
std::string BytesOf(const T* p, size_t n)
{
    // n counts elements, not bytes: three doubles give 24 bytes. A wchar_t is 4 bytes on Linux and
    // 2 on Windows, so the bytes of a text differ between the two.
    return p == nullptr || n == 0 ? std::string() : std::string(reinterpret_cast<const char*>(p), n * sizeof(T));
}

// Maps the C++ type named in a row to the value type recorded for it, at compile time.
template <typename T>
ValueType ScalarType()
{
    if constexpr (std::is_same_v<T, int32_t>) return ValueType::Int32;
    if constexpr (std::is_same_v<T, int64_t>) return ValueType::Int64;
    if constexpr (std::is_same_v<T, double>) return ValueType::Double;
    // The fallback for whatever is not listed above, meant by the rows for bool. A further scalar
    // type needs its own line before this one, or its rows would be recorded as Bool.
    return ValueType::Bool;
}

// The same mapping for the element type of an array; wchar_t stands for text, so such an array is
// recorded as Text and not as numbers.
template <typename T>
ValueType ArrayType()
{
    if constexpr (std::is_same_v<T, wchar_t>) return ValueType::Text;
    if constexpr (std::is_same_v<T, double>) return ValueType::DoubleArray;
    if constexpr (std::is_same_v<T, int>) return ValueType::Int32Array;
    if constexpr (std::is_same_v<T, unsigned int>) return ValueType::Uint32Array;
    // The rows reach this with unsigned char. As with the scalars, another element type has to be
    // listed above or it is recorded as bytes.
    return ValueType::ByteArray;
}

// Keeps the getter's pointer, null included, and copies the one value behind it. T is deduced from
// the getter's return type, so the number of bytes follows the accessor and not the type written
// in the row.
template <typename T>
Got FromScalar(T* value)
{
    Got got;
    got.pointer = value;
    got.bytes = BytesOf(value, 1);
    return got;
}

// The pointer recorded is that of the view, not of its elements. A null view leaves the count and
// the bytes at their defaults, while a view of size 0 has a pointer and still no bytes.
template <typename T>
Got FromArray(CArrayStartAndSize<T>* view)
{
    Got got;
    got.pointer = view;
    if (view != nullptr) {
        // Counts elements: a view of four 32-bit integers has a count of 4 and 16 bytes.
        got.count = view->Size;
        got.bytes = BytesOf(view->Arr, view->Size);
    }
    return got;
}

// Joins the elements of all views in list order. The list and the views in it must not be null,
// since both are dereferenced without a test.
template <typename T>
Got FromArrayList(std::vector<CArrayStartAndSize<T>*>* list)
{
    Got got;
    got.pointer = list;
    // Here the count is the number of views, not of elements. Three points of two doubles each
    // give a count of 3 and 48 bytes, and the bytes alone do not show where one view ends.
    got.count = list->size();
    for (CArrayStartAndSize<T>* view : *list) {
        got.bytes += BytesOf(view->Arr, view->Size);
    }
    return got;
}

// The child's type is lost in the void pointer, so cls must name the very class the pointer had.
// Walk picks rows by that name, and their calls cast the pointer back to it.
Got FromChild(const char* cls, void* child)
{
    Got got;
    got.pointer = child;
    // A null child is recorded as a null pointer but not as a child, so the walk does not descend
    // into it.
    if (child != nullptr) {
        got.children.emplace_back(cls, child);
    }
    return got;
}

// Keeps the children in list order, which is also the order in which the walk visits them. An
// empty list gives a count of 0 and a pointer that is not null. The list itself must not be null.
template <typename C>
Got FromList(const char* cls, std::vector<C*>* list)
{
    Got got;
    got.pointer = list;
    got.count = list->size();
    for (C* child : *list) {
        got.children.emplace_back(cls, child);
    }
    return got;
}

// The type T only sets the recorded value type; the call deduces its own from the getter. The
// compiler does not compare the two, so a row with the wrong T still builds and is recorded under
// the wrong type. The tag is given twice because a single tag is a range whose first and last are
// equal.
#define ROW_SCALAR(C, getter, tag, T)                                                                     \
    GetterRow{#C, #getter, tag, Shape::Scalar, ScalarType<T>(), "", tag,                                   \
              [](void* a) { return FromScalar(static_cast<C*>(a)->getter()); }}
#define ROW_ARRAY(C, getter, tag, T)                                                                      \
    GetterRow{#C, #getter, tag, Shape::Array, ArrayType<T>(), "", tag,                                     \
              [](void* a) { return FromArray(static_cast<C*>(a)->getter()); }}
// T is the element type of the inner views, as in ROW_ARRAY, not the type of a view.
#define ROW_ARRAY_LIST(C, getter, tag, T)                                                                 \
    GetterRow{#C, #getter, tag, Shape::ArrayList, ArrayType<T>(), "", tag,                                 \
              [](void* a) { return FromArrayList(static_cast<C*>(a)->getter()); }}
// K is turned into text and not checked against what the getter returns. It has to be spelled
// exactly like the C of the rows that describe the child, without an alias or a namespace, or the
// walk finds no rows for it.
#define ROW_CHILD(C, getter, tag, K)                                                                      \
    GetterRow{#C, #getter, tag, Shape::Child, ValueType::None, #K, tag,                                    \
              [](void* a) { return FromChild(#K, static_cast<C*>(a)->getter()); }}
// For lists whose children are found under a span of tags, such as the device IDs from
// kFirstDeviceID to kLastDeviceID. Both ends are recorded in the row.
#define ROW_LIST_RANGE(C, getter, tag, lastTag, K)                                                        \
    GetterRow{#C, #getter, tag, Shape::ChildList, ValueType::None, #K, lastTag,                            \
              [](void* a) { return FromList(#K, static_cast<C*>(a)->getter()); }}
#define ROW_LIST(C, getter, tag, K) ROW_LIST_RANGE(C, getter, tag, tag, K)
// These getters return a number and not a pointer. It is held in a local variable so that BytesOf
// has an address to copy from, which always gives four bytes. The Got's pointer is not set, so
// here an unset pointer does not mean that the value is absent. Both tags are 0 because the row
// has no tag of its own to record.
#define ROW_SECOND_TAG(C, getter)                                                                         \
    GetterRow{#C, #getter, 0, Shape::SecondTag, ValueType::None, "", 0, [](void* a) {                      \
                  Got got;                                                                                \
                  const uint32_t v = static_cast<C*>(a)->getter();                                        \
                  got.bytes = BytesOf(&v, 1);                                                             \
                  return got;                                                                             \
              }}

using namespace zygschema;

// A tag has meaning only together with its class: 2004 is ImgCollProps in CZygMetaDataForImgColl
// but a look-up table in CZygMetaDataForMultiDimImgProps, and 2012 is DispLayers in one class and
// ImgZStart in another. A search by tag alone would mix them up.
std::vector<GetterRow> MakeRows()
{
    // The blank lines group the rows for the reader only. The walk looks through the whole table
    // for each accessor, so rows of a class may stand anywhere, but their order among themselves
    // is the order of the calls. A class that appears only as a child, such as
    // CZygMetaDataForFrameBlob, is a leaf: it is reported with its parent's answer and nothing is
    // called on it.
    return {
        ROW_CHILD(CZygImgDocMetaData, ImgColl, 2000, CZygMetaDataForImgColl),
        ROW_CHILD(CZygImgDocMetaData, ShapeVolume, 0x40000001, CZygMetaDataForShapeVolume),
        ROW_CHILD(CZygImgDocMetaData, OldDocProperties, 2, CZygMetaDataForOldDocProperties),

        ROW_LIST(CZygMetaDataForImgColl, MultiDimImgs, 2001, CZygMetaDataForMultiDimImg),
        ROW_CHILD(CZygMetaDataForImgColl, ImgCollProps, 2004, CZygMetaDataForImgCollProps),
        ROW_CHILD(CZygMetaDataForImgColl, DisplayProcessFlow, 2011, CZygMetaDataForDisplayProcessFlow),
        ROW_ARRAY(CZygMetaDataForImgColl, ZYGVersionNumber, 2035, unsigned int),
        ROW_LIST(CZygMetaDataForImgColl, ZygFileBlobs, 2024, CZygMetaDataForZygFileBlob),
        ROW_CHILD(CZygMetaDataForImgCollProps, ImgDocPropSet, 2109, CZygMetaDataForImgDocPropSet),
        ROW_CHILD(CZygMetaDataForImgDocPropSet, NewDocThumb, 38, CZygMetaDataForNewDocThumb),
        ROW_ARRAY(CZygMetaDataForImgDocPropSet, docNote, 13, wchar_t),
        ROW_SCALAR(CZygMetaDataForImgDocPropSet, docTime, 14, int64_t),
        ROW_ARRAY(CZygMetaDataForImgDocPropSet, docAuthor, 15, wchar_t),
        ROW_ARRAY(CZygMetaDataForImgDocPropSet, docCreatorName, 17, wchar_t),
        ROW_ARRAY(CZygMetaDataForImgDocPropSet, docProductName, 34, wchar_t),
        ROW_ARRAY(CZygMetaDataForImgDocPropSet, docProductVersion, 35, wchar_t),
        ROW_SCALAR(CZygMetaDataForImgDocPropSet, docCreatorMajorVersion, 18, int32_t),
        ROW_SCALAR(CZygMetaDataForImgDocPropSet, docCreatorMinorVersion, 19, int32_t),
        ROW_SCALAR(CZygMetaDataForImgDocPropSet, docCreatorSubVersion, 20, int32_t),
        ROW_SCALAR(CZygMetaDataForImgDocPropSet, docCreatorBuildNumber, 21, int32_t),
        ROW_SCALAR(CZygMetaDataForImgDocPropSet, docLastSavedTime, 23, int64_t),
        ROW_ARRAY(CZygMetaDataForImgDocPropSet, docFamilyId, 54, wchar_t),
        ROW_ARRAY(CZygMetaDataForNewDocThumb, DocThumbArray, kValueTag, unsigned char),
        ROW_ARRAY(CZygMetaDataForOldDocProperties, DocPersistentId, 50, wchar_t),
        ROW_CHILD(CZygMetaDataForOldDocProperties, DocThumb, 38, CZygMetaDataForDocThumb),
        ROW_ARRAY(CZygMetaDataForDocThumb, DocThumbArray, kValueTag, unsigned char),

        ROW_LIST(CZygMetaDataForDisplayProcessFlow, DispLayers, 2012, CZygMetaDataForDispLayer),
        ROW_SECOND_TAG(CZygMetaDataForDispLayer, StackIdx),
        ROW_LIST(CZygMetaDataForDispLayer, DispChannels, 2013, CZygMetaDataForDispChannel),
        ROW_SCALAR(CZygMetaDataForDispChannel, StackToBeDisplayed, 10005, int32_t),
        ROW_SCALAR(CZygMetaDataForDispChannel, ImgDspOperType, 10000, int32_t),
        ROW_SCALAR(CZygMetaDataForDispChannel, ImgDspLayerHidden, 10056, bool),
        ROW_SCALAR(CZygMetaDataForDispChannel, ImgDspOperId, 10001, int32_t),
        ROW_SCALAR(CZygMetaDataForDispChannel, ImgDspTranspNumber, 10009, double),
        ROW_ARRAY(CZygMetaDataForDispChannel, ImgPlaneUnit, 2011, wchar_t),
        ROW_ARRAY(CZygMetaDataForDispChannel, ImgPlaneYUnitRWC, 2063, wchar_t),
        ROW_ARRAY(CZygMetaDataForDispChannel, ImgPlaneOriginRWC, 20006, double),
        ROW_ARRAY(CZygMetaDataForDispChannel, imgPlaneScaleRWC, 20007, double),
        ROW_ARRAY(CZygMetaDataForDispChannel, ImgPlaneRectPxc, 20008, int),

        ROW_SECOND_TAG(CZygMetaDataForMultiDimImg, StackID),
        ROW_LIST(CZygMetaDataForMultiDimImg, ImgFrames, 2002, CZygMetaDataForImgFrame),
        ROW_CHILD(CZygMetaDataForMultiDimImg, MultiDimImgProps, 2005, CZygMetaDataForMultiDimImgProps),
        ROW_LIST(CZygMetaDataForMultiDimImg, Dimensions, 2007, CZygMetaDataForDimension),
        ROW_LIST(CZygMetaDataForMultiDimImg, ZygLayerBlobs, 2024, CZygMetaDataForZygLayerBlob),
        ROW_ARRAY(CZygMetaDataForMultiDimImg, NumOfPointsPerDim, 2003, unsigned int),
        ROW_LIST(CZygMetaDataForMultiDimImg, ChannelProps, 2036, CZygMetaDataForChannelProp),
        ROW_CHILD(CZygMetaDataForMultiDimImgProps, imgDevPropSet, 21000, CZygMetaDataForimgDevPropSet),
        ROW_ARRAY(CZygMetaDataForMultiDimImgProps, ImgFrameYUnitRWC, 2064, wchar_t),
        ROW_ARRAY(CZygMetaDataForMultiDimImgProps, ImgDisplayLimits, 2003, double),
        ROW_CHILD(CZygMetaDataForMultiDimImgProps, ImgDisplayLutForSingleChannel, 2004,
                  CZygMetaDataForImgDisplayLutForSingleChannel),
        ROW_ARRAY(CZygMetaDataForMultiDimImgProps, ImgFrameOriginRWC, 2018, double),
        ROW_ARRAY(CZygMetaDataForMultiDimImgProps, ImgFrameScaleRWC, 2019, double),
        ROW_ARRAY(CZygMetaDataForMultiDimImgProps, ImgFrameUnitRWC, 2020, wchar_t),
        ROW_ARRAY(CZygMetaDataForMultiDimImgProps, ImgStackName, 2030, wchar_t),
        ROW_CHILD(CZygMetaDataForMultiDimImgProps, StackLevelImgOpticalPath, 2043,
                  CZygMetaDataForStackLevelImgOpticalPath),
        ROW_SCALAR(CZygMetaDataForMultiDimImgProps, ImgCreationTime, 2015, int64_t),
        ROW_SCALAR(CZygMetaDataForMultiDimImgProps, ImgStackType, 2074, int32_t),
        ROW_SCALAR(CZygMetaDataForMultiDimImgProps, ImgAxis0Meaning, 2451, int32_t),
        ROW_SCALAR(CZygMetaDataForMultiDimImgProps, ImgAxis1Meaning, 2452, int32_t),
        ROW_CHILD(CZygMetaDataForimgDevPropSet, imgStagePosX, 21007, CZygMetaDataForimgStagePosX),
        ROW_CHILD(CZygMetaDataForimgDevPropSet, imgStagePosY, 21008, CZygMetaDataForimgStagePosY),
        ROW_ARRAY(CZygMetaDataForimgDevPropSet, GetExperimentName, 0x2ACA2, wchar_t),
        ROW_ARRAY(CZygMetaDataForimgDevPropSet, GetSampleName, 21104, wchar_t),
        ROW_ARRAY(CZygMetaDataForimgDevPropSet, GetSampleDescription, 21105, wchar_t),
        ROW_SCALAR(CZygMetaDataForimgStagePosX, XAbsolute, kValueTag, double),
        ROW_ARRAY(CZygMetaDataForimgStagePosX, XUnit, kUnitTag, wchar_t),
        ROW_SCALAR(CZygMetaDataForimgStagePosY, YAbsolute, kValueTag, double),
        ROW_ARRAY(CZygMetaDataForimgStagePosY, YUnit, kUnitTag, wchar_t),
        ROW_ARRAY(CZygMetaDataForImgDisplayLutForSingleChannel, LUTAbsolute, kValueTag, unsigned char),
        ROW_LIST(CZygMetaDataForChannelProp, ChannelBlobs, 2024, CZygMetaDataForChannelBlob),

        ROW_LIST(CZygMetaDataForDimension, DimensionChannels, 2008, CZygMetaDataForDimensionChannel),
        ROW_CHILD(CZygMetaDataForDimensionChannel, ChannelLevelImgOpticalPath, 2043,
                  CZygMetaDataForChannelLevelImgOpticalPath),
        ROW_ARRAY(CZygMetaDataForDimensionChannel, ImgDisplayLimits, 2003, double),
        ROW_CHILD(CZygMetaDataForDimensionChannel, ImgDisplayLutForMultiChannel, 2004,
                  CZygMetaDataForImgDisplayLutForMultiChannel),
        ROW_CHILD(CZygMetaDataForDimensionChannel, ImgZStart, 2012, CZygMetaDataForImgZStart),
        ROW_CHILD(CZygMetaDataForDimensionChannel, ImgZIncrement, 2013, CZygMetaDataForImgZIncrement),
        ROW_CHILD(CZygMetaDataForDimensionChannel, ImgTimeStart, 2100, CZygMetaDataForImgTimeStart),
        ROW_CHILD(CZygMetaDataForDimensionChannel, ImgTimeIncrement, 2016, CZygMetaDataForImgTimeIncrement),
        ROW_CHILD(CZygMetaDataForDimensionChannel, ImgLambdaStart, 2039, CZygMetaDataForImgLambdaStart),
        ROW_CHILD(CZygMetaDataForDimensionChannel, ImgLambdaIncrement, 2040, CZygMetaDataForImgLambdaIncrement),
        ROW_ARRAY(CZygMetaDataForDimensionChannel, ImgDimChannelName, 2021, wchar_t),
        ROW_SCALAR(CZygMetaDataForDimensionChannel, ImgDimMeaning, 2023, int32_t),
        ROW_CHILD(CZygMetaDataForDimensionChannel, Wavelength, 2417, CZygMetaDataForWavelength),
        ROW_ARRAY(CZygMetaDataForImgZStart, ZUnit, kUnitTag, wchar_t),
        ROW_SCALAR(CZygMetaDataForImgZStart, ZStart, kValueTag, double),
        ROW_SCALAR(CZygMetaDataForImgZIncrement, ZStep, kValueTag, double),
        ROW_ARRAY(CZygMetaDataForImgZIncrement, ZStepUnits, kUnitTag, wchar_t),
        ROW_ARRAY(CZygMetaDataForImgTimeStart, TUnit, kUnitTag, wchar_t),
        ROW_SCALAR(CZygMetaDataForImgTimeStart, TStart, kValueTag, double),
        ROW_SCALAR(CZygMetaDataForImgTimeIncrement, TStep, kValueTag, double),
        ROW_ARRAY(CZygMetaDataForImgTimeIncrement, TStepUnits, kUnitTag, wchar_t),
        ROW_ARRAY(CZygMetaDataForImgLambdaStart, LUnit, kUnitTag, wchar_t),
        ROW_SCALAR(CZygMetaDataForImgLambdaStart, LStart, kValueTag, double),
        ROW_SCALAR(CZygMetaDataForImgLambdaIncrement, LStep, kValueTag, double),
        ROW_ARRAY(CZygMetaDataForImgLambdaIncrement, LStepUnits, kUnitTag, wchar_t),
        ROW_ARRAY(CZygMetaDataForImgDisplayLutForMultiChannel, LUTAbsolute, kValueTag, unsigned char),

        ROW_CHILD(CZygMetaDataForImgFrame, FrameProperties, 2006, CZygMetaDataForFrameProperties),
        ROW_CHILD(CZygMetaDataForImgFrame, FrameTiffIfd, 2016, CZygMetaDataForFrameTiffIfd),
        ROW_CHILD(CZygMetaDataForImgFrame, VectorGraphicsFrame, 2017, CZygMetaDataForVectorGraphicsFrame),
        ROW_LIST(CZygMetaDataForImgFrame, FrameBlobs, 2024, CZygMetaDataForFrameBlob),
        ROW_CHILD(CZygMetaDataForImgFrame, KuvFile, 2018, CZygMetaDataForKuvFile),
        ROW_CHILD(CZygMetaDataForImgFrame, PixelFrameDataProperties, 2037, CZygMetaDataForPixelFrameDataProperties),
        ROW_CHILD(CZygMetaDataForFrameProperties, ZCoordOfFrame, 2014, CZygMetaDataForZCoordOfFrame),
        ROW_CHILD(CZygMetaDataForFrameProperties, TCoordOfFrame, 2017, CZygMetaDataForTCoordOfFrame),
        ROW_CHILD(CZygMetaDataForFrameProperties, LCoordOfFrame, 2041, CZygMetaDataForLCoordOfFrame),
        ROW_CHILD(CZygMetaDataForFrameProperties, imgOpticalPath, 2043, CZygMetaDataForFrameLevelImgOpticalPath),
        ROW_SCALAR(CZygMetaDataForZCoordOfFrame, Value, kValueTag, double),
        ROW_ARRAY(CZygMetaDataForZCoordOfFrame, Units, kUnitTag, wchar_t),
        ROW_SCALAR(CZygMetaDataForTCoordOfFrame, Value, kValueTag, double),
        ROW_ARRAY(CZygMetaDataForTCoordOfFrame, Units, kUnitTag, wchar_t),
        ROW_SCALAR(CZygMetaDataForLCoordOfFrame, Value, kValueTag, double),
        ROW_ARRAY(CZygMetaDataForLCoordOfFrame, Units, kUnitTag, wchar_t),
        ROW_SECOND_TAG(CZygMetaDataForFrameTiffIfd, IdxOfTiffIfd),
        ROW_ARRAY(CZygMetaDataForKuvFile, ImgBoundary, 2053, int),
        ROW_ARRAY(CZygMetaDataForKuvFile, TileMatrixPixelOriginShiftFromCroppedImgPixelOrigin, 2410, int),
        ROW_ARRAY(CZygMetaDataForPixelFrameDataProperties, ImgBoundary, 2053, int),

        ROW_LIST_RANGE(CZygMetaDataForStackLevelImgOpticalPath, StackLevelDeviceIDs, kFirstDeviceID, kLastDeviceID,
                       CZygMetaDataForStackLevelDeviceID),
        ROW_CHILD(CZygMetaDataForStackLevelDeviceID, StackLevelDevicePropSet, kDevicePropSetTag,
                  CZygMetaDataForStackLevelDevicePropSet),
        ROW_SCALAR(CZygMetaDataForStackLevelDeviceID, DeviceSubType, kDeviceSubTypeTag, int32_t),
        ROW_SCALAR(CZygMetaDataForStackLevelDevicePropSet, ObjMagnification, 0x1D4FC, double),
        ROW_SCALAR(CZygMetaDataForStackLevelDevicePropSet, ObjAperture, kObjApertureTag, double),
        ROW_SCALAR(CZygMetaDataForStackLevelDevicePropSet, Stack2005CamExposure, kExposureTag, int64_t),
        ROW_SCALAR(CZygMetaDataForStackLevelDevicePropSet, Stack2005CamExposureDeprecated, kExposureDeprecatedTag,
                   int32_t),
        ROW_CHILD(CZygMetaDataForStackLevelDevicePropSet, StackLevelObjWorkingDistance, 0x1D4FE,
                  CZygMetaDataForStackLevelObjWorkingDistance),
        ROW_ARRAY(CZygMetaDataForStackLevelDevicePropSet, ObjName, 0x1D4FF, wchar_t),
        ROW_SCALAR(CZygMetaDataForStackLevelDevicePropSet, ObjType, 0x1D500, int32_t),
        ROW_SCALAR(CZygMetaDataForStackLevelDevicePropSet, ObjRefractiveIndex, 0x1D50F, double),
        ROW_SCALAR(CZygMetaDataForStackLevelObjWorkingDistance, WdAbsolute, kValueTag, double),
        ROW_ARRAY(CZygMetaDataForStackLevelObjWorkingDistance, WdUnit, kUnitTag, wchar_t),
        ROW_LIST_RANGE(CZygMetaDataForChannelLevelImgOpticalPath, ChannelLevelDeviceIDs, kFirstDeviceID,
                       kLastDeviceID, CZygMetaDataForChannelLevelDeviceID),
        ROW_CHILD(CZygMetaDataForChannelLevelDeviceID, ChannelLevelDevicePropSet, kDevicePropSetTag,
                  CZygMetaDataForChannelLevelDevicePropSet),
        ROW_SCALAR(CZygMetaDataForChannelLevelDeviceID, DeviceSubType, kDeviceSubTypeTag, int32_t),
        ROW_SCALAR(CZygMetaDataForChannelLevelDevicePropSet, ObjExposureTime, kExposureTag, int64_t),
        ROW_SCALAR(CZygMetaDataForChannelLevelDevicePropSet, ObjExposureTimeDeprecated, kExposureDeprecatedTag,
                   int32_t),
        ROW_SCALAR(CZygMetaDataForChannelLevelDevicePropSet, ObjAperture, kObjApertureTag, double),
        ROW_LIST_RANGE(CZygMetaDataForFrameLevelImgOpticalPath, FrameLevelDeviceIDs, kFirstDeviceID, kLastDeviceID,
                       CZygMetaDataForFrameLevelDeviceID),
        ROW_CHILD(CZygMetaDataForFrameLevelDeviceID, FrameLevelDevicePropSet, kDevicePropSetTag,
                  CZygMetaDataForFrameLevelDevicePropSet),
        ROW_SCALAR(CZygMetaDataForFrameLevelDeviceID, DeviceSubType, kDeviceSubTypeTag, int32_t),
        ROW_SCALAR(CZygMetaDataForFrameLevelDevicePropSet, ObjExposureTime, kExposureTag, int64_t),
        ROW_SCALAR(CZygMetaDataForFrameLevelDevicePropSet, ObjExposureTimeDeprecated, kExposureDeprecatedTag,
                   int32_t),

        ROW_ARRAY(CZygMetaDataForShapeVolume, RoiShape, 1, wchar_t),
        ROW_CHILD(CZygMetaDataForShapeVolume, ShapeVolumeObject, 0, CZygMetaDataForShapeVolumeObject),
        ROW_ARRAY(CZygMetaDataForShapeVolumeObject, RectTopLeft, 20993, double),
        ROW_ARRAY(CZygMetaDataForShapeVolumeObject, RectBottomRight, 20994, double),
        ROW_ARRAY(CZygMetaDataForShapeVolumeObject, RotRectRotationPoint, 21344, double),
        ROW_ARRAY(CZygMetaDataForShapeVolumeObject, RotRectFirstSide, 21345, double),
        ROW_ARRAY(CZygMetaDataForShapeVolumeObject, RotRectSecondSide, 21346, double),
        ROW_ARRAY(CZygMetaDataForShapeVolumeObject, CircleFirstPoint, 21341, double),
        ROW_ARRAY(CZygMetaDataForShapeVolumeObject, CircleSecondPoint, 21342, double),
        ROW_ARRAY(CZygMetaDataForShapeVolumeObject, CircleThirdPoint, 21343, double),
        ROW_ARRAY(CZygMetaDataForShapeVolumeObject, RadiusOfCircle, 21329, double),
        ROW_ARRAY(CZygMetaDataForShapeVolumeObject, CenterOfCircle, 21330, double),
        ROW_SCALAR(CZygMetaDataForShapeVolumeObject, PolygonNumOfPts, 20737, int32_t),
        ROW_ARRAY(CZygMetaDataForShapeVolumeObject, SinglePoint, 21249, double),
        ROW_ARRAY_LIST(CZygMetaDataForShapeVolumeObject, PolygonPts, 20738, double),
        ROW_ARRAY(CZygMetaDataForShapeVolumeObject, EllipseCenter, 21347, double),
        ROW_ARRAY(CZygMetaDataForShapeVolumeObject, EllipseXCoords, 21348, double),
        ROW_ARRAY(CZygMetaDataForShapeVolumeObject, EllipseYCoords, 21349, double),
        ROW_CHILD(CZygMetaDataForShapeVolumeObject, ShapeProperty, 4096, CZygMetaDataForShapeProperty),
        ROW_ARRAY(CZygMetaDataForShapeProperty, RoiName, 512, wchar_t),
    };
}

// Visits a node's answer first and what lies below it next, before the node's next getter is
// called. The recursion ends because no class in the table leads back to itself, which keeps it at
// most eight classes deep. A row that pointed back to an enclosing class would make the depth
// depend on the data.
void Walk(const std::string& cls, void* accessor,
          const std::function<void(const GetterRow&, void*, const Got&)>& visit, WalkSummary& summary)
{
    for (const GetterRow& row : SchemaRows()) {
        // Compares the names as text, so a class name without rows is no error: the loop runs
        // through and nothing is called.
        if (row.cls != cls) {
            continue;
        }
        // Counted before the call, so calls includes the failures. It counts calls and not rows:
        // with two frames the six rows of CZygMetaDataForImgFrame add 12.
        ++summary.calls;
        Got got;
        try {
            // The cast inside the call relies on the accessor being of class cls. Only the getter
            // and the copying of its answer are inside the try block.
            got = row.call(accessor);
        } catch (const char*) {
            // A getter that throws a message is counted and passed over. The visitor does not hear
            // of it and nothing below it is walked, but the accessor's other getters are still
            // called.
            ++summary.failures;
            continue;
        } catch (const std::bad_cast&) {
            // A failed cast is treated the same way. Other exceptions, such as a failed
            // allocation, are not caught here and end the whole walk.
            ++summary.failures;
            continue;
        }
        // The visitor may be empty, in which case the walk only calls the getters and counts. It
        // runs outside the try block, so what it throws reaches the caller and is not counted as a
        // failure.
        if (visit) {
            visit(row, accessor, got);
        }
        for (const auto& [childClass, child] : got.children) {
            // The same summary is passed down, so the counts cover the whole tree and not one
            // level.
            Walk(childClass, child, visit, summary);
        }
    }
}

}  // namespace

// The table is built on the first call and kept until the program ends, so references to its rows
// stay valid. Walk asks for it once per accessor, which would be costly if the rows were made anew
// each time.
const std::vector<GetterRow>& SchemaRows()
{
    // C++ makes the initialisation of a local static safe when several threads arrive at once.
    static const std::vector<GetterRow> rows = MakeRows();
    return rows;
}

// The document's metadata must outlive the walk, and so must whatever the visitor does with the
// accessor and child pointers it gets. The bytes in a Got are copies and may be kept by copying
// the Got.
WalkSummary WalkSchema(CZygImgDocMetaData& root,
                       const std::function<void(const GetterRow&, void*, const Got&)>& visit)
{
    // Each walk counts into its own summary, so two walks over one root can be compared.
    WalkSummary summary;
    // The name has to match both the type of root and the spelling in the first rows. With any
    // other text no row would fit, and the walk would return without a single call.
    Walk("CZygImgDocMetaData", &root, visit, summary);
    return summary;
}

}  // namespace vordal::zyg
