/*
 * Typed accessors for the same three-step path at each level: optical path, then its device
 * volumes, then a device's property set with the values. Each step is a getter that wraps a
 * matching child node on first use and keeps the wrapper inside the parent accessor, so returned
 * pointers live only as long as the accessor they came from. Getters for single children and
 * values return null when the node is absent, so a caller has to check each step before taking the
 * next.
 */
#pragma once
// The devices of an acquisition at the stack, channel and frame levels: an
// optical path (tag 2043) holds one volume per device, tagged with its
// device ID, whose property set holds its settings.
#include "ZygLoader/Schema/SchemaGetters.h"

namespace zygschema {
constexpr uint32_t kOpticalPathTag = 2043;
constexpr uint32_t kDevicePropSetTag = 0x1D532;
constexpr uint32_t kDeviceSubTypeTag = 0x1D542;
constexpr uint32_t kExposureTag = 0x18704;
constexpr uint32_t kExposureDeprecatedTag = 0x186A2;
constexpr uint32_t kObjApertureTag = 0x1D4FD;
// Device subtypes: the device holding exposure times (also the subtype of a
// device volume that has none) and the objective revolver.
constexpr int32_t kExposureDeviceSubType = 0;
constexpr int32_t kRevolverDeviceSubType = 20000;
// A physical quantity as a volume: the number and its unit text.
constexpr uint32_t kValueTag = 0x10000002;
constexpr uint32_t kUnitTag = 0x10000000;
}  // namespace zygschema

class CZygMetaDataForStackLevelObjWorkingDistance : public CZygDataFieldNodeWrapper {
    ZYG_ACCESSOR(CZygMetaDataForStackLevelObjWorkingDistance, 0x1D4FE);
    ZYG_SCALAR(double, WdAbsolute, zygschema::kValueTag);
    ZYG_ARRAY(wchar_t, WdUnit, zygschema::kUnitTag);
};

class CZygMetaDataForStackLevelDevicePropSet : public CZygDataFieldNodeWrapper {
    ZYG_ACCESSOR(CZygMetaDataForStackLevelDevicePropSet, zygschema::kDevicePropSetTag);
    ZYG_SCALAR(double, ObjMagnification, 0x1D4FC);
    // Null when the field is absent, which differs from a pointer to a stored 0.0.
    ZYG_SCALAR(double, ObjAperture, zygschema::kObjApertureTag);

public:
    // This getter and the next read separate tags with different stored widths, 64-bit and 32-bit.
    // Neither falls back to the other, so a caller that accepts both has to ask both.
    int64_t* Stack2005CamExposure() { return _obj2005Exposure100100.Get(Node); }
    int32_t* Stack2005CamExposureDeprecated() { return _obj2005Exposure100002.Get(Node); }

private:
    // Named after their tags.
    zygschema::CScalar<int64_t, zygschema::kExposureTag> _obj2005Exposure100100;
    // The decimal form of the tag: 0x186A2 is 100002, as 0x18704 is 100100.
    zygschema::CScalar<int32_t, zygschema::kExposureDeprecatedTag> _obj2005Exposure100002;

    ZYG_CHILD(CZygMetaDataForStackLevelObjWorkingDistance, StackLevelObjWorkingDistance, 0x1D4FE);
    ZYG_ARRAY(wchar_t, ObjName, 0x1D4FF);
    ZYG_SCALAR(int32_t, ObjType, 0x1D500);
    ZYG_SCALAR(double, ObjRefractiveIndex, 0x1D50F);
};

class CZygMetaDataForStackLevelDeviceID : public CZygDataFieldNodeWrapper {
    // Accepts any tag from 0 to 99, since the tag is the device's ID. kClassTag holds only the
    // first of them, 0, so the actual ID has to be read from the node through DbgNode().
    ZYG_ACCESSOR_RANGE(CZygMetaDataForStackLevelDeviceID, zygschema::kFirstDeviceID, zygschema::kLastDeviceID);
    ZYG_CHILD(CZygMetaDataForStackLevelDevicePropSet, StackLevelDevicePropSet, zygschema::kDevicePropSetTag);
    // A device without this field yields null, not a pointer to 0; treating that as
    // kExposureDeviceSubType is left to the caller.
    ZYG_SCALAR(int32_t, DeviceSubType, zygschema::kDeviceSubTypeTag);
};

class CZygMetaDataForStackLevelImgOpticalPath : public CZygDataFieldNodeWrapper {
    ZYG_ACCESSOR(CZygMetaDataForStackLevelImgOpticalPath, zygschema::kOpticalPathTag);
    // Never null: an optical path without devices gives an empty list. A child tagged 100 or above
    // is left out.
    ZYG_CHILD_LIST(CZygMetaDataForStackLevelDeviceID, StackLevelDeviceIDs, zygschema::kFirstDeviceID,
                   zygschema::kLastDeviceID);
};

// The property sets of all three levels share one tag, so the constructor's tag check cannot tell
// them apart; the level follows from the parent the node was reached through.
class CZygMetaDataForChannelLevelDevicePropSet : public CZygDataFieldNodeWrapper {
    ZYG_ACCESSOR(CZygMetaDataForChannelLevelDevicePropSet, zygschema::kDevicePropSetTag);
    ZYG_SCALAR(double, ObjAperture, zygschema::kObjApertureTag);
    // Asserts that the stored type is DWT_INT64, while the deprecated field below must be DWT_INT;
    // a field of the other width is not converted.
    ZYG_SCALAR(int64_t, ObjExposureTime, zygschema::kExposureTag);
    ZYG_SCALAR(int32_t, ObjExposureTimeDeprecated, zygschema::kExposureDeprecatedTag);
};

class CZygMetaDataForChannelLevelDeviceID : public CZygDataFieldNodeWrapper {
    ZYG_ACCESSOR_RANGE(CZygMetaDataForChannelLevelDeviceID, zygschema::kFirstDeviceID, zygschema::kLastDeviceID);
    ZYG_CHILD(CZygMetaDataForChannelLevelDevicePropSet, ChannelLevelDevicePropSet, zygschema::kDevicePropSetTag);
    ZYG_SCALAR(int32_t, DeviceSubType, zygschema::kDeviceSubTypeTag);
};

class CZygMetaDataForChannelLevelImgOpticalPath : public CZygDataFieldNodeWrapper {
    ZYG_ACCESSOR(CZygMetaDataForChannelLevelImgOpticalPath, zygschema::kOpticalPathTag);
    ZYG_CHILD_LIST(CZygMetaDataForChannelLevelDeviceID, ChannelLevelDeviceIDs, zygschema::kFirstDeviceID,
                   zygschema::kLastDeviceID);
};

class CZygMetaDataForFrameLevelDevicePropSet : public CZygDataFieldNodeWrapper {
    ZYG_ACCESSOR(CZygMetaDataForFrameLevelDevicePropSet, zygschema::kDevicePropSetTag);
    ZYG_SCALAR(int64_t, ObjExposureTime, zygschema::kExposureTag);
    ZYG_SCALAR(int32_t, ObjExposureTimeDeprecated, zygschema::kExposureDeprecatedTag);
};

class CZygMetaDataForFrameLevelDeviceID : public CZygDataFieldNodeWrapper {
    ZYG_ACCESSOR_RANGE(CZygMetaDataForFrameLevelDeviceID, zygschema::kFirstDeviceID, zygschema::kLastDeviceID);
    // Asserts if a device holds more than one property set.
    ZYG_CHILD(CZygMetaDataForFrameLevelDevicePropSet, FrameLevelDevicePropSet, zygschema::kDevicePropSetTag);
    ZYG_SCALAR(int32_t, DeviceSubType, zygschema::kDeviceSubTypeTag);
};

class CZygMetaDataForFrameLevelImgOpticalPath : public CZygDataFieldNodeWrapper {
    ZYG_ACCESSOR(CZygMetaDataForFrameLevelImgOpticalPath, zygschema::kOpticalPathTag);
    ZYG_CHILD_LIST(CZygMetaDataForFrameLevelDeviceID, FrameLevelDeviceIDs, zygschema::kFirstDeviceID,
                   zygschema::kLastDeviceID);
};
