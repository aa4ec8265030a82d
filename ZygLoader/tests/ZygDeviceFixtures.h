#pragma once
// Optical paths of a stack or channel: device volumes with a subtype and a
// property set, for the lens and exposure tests.
#include <cstdint>
#include <optional>
#include <vector>

#include "ZygStackSupport.h"
#include "ZygLoader/Schema/DeviceSchema.h"

namespace vordal::zygtest {

inline constexpr int32_t kRevolver = zygschema::kRevolverDeviceSubType;
using zygschema::kDevicePropSetTag;
using zygschema::kDeviceSubTypeTag;
using zygschema::kExposureDeprecatedTag;
using zygschema::kExposureTag;
using zygschema::kObjApertureTag;

// A device volume with the given ID; no subtype field when subType is
// empty, no property set when set is empty.
inline ZygField Device(uint32_t id, std::optional<int32_t> subType, std::optional<std::vector<ZygField>> set)
{
    std::vector<ZygField> fields;
    if (subType) {
        fields.push_back(Int32(kDeviceSubTypeTag, *subType));
    }
    if (set) {
        fields.push_back(Nested(kDevicePropSetTag, RootOf(*set)));
    }
    return Nested(id, RootOf(std::move(fields)));
}

// An optical path holding the devices.
inline ZygField OpticalPath(std::vector<ZygField> devices)
{
    return Nested(zygschema::kOpticalPathTag, RootOf(std::move(devices)));
}

// A channel dimension of the given channels and its points list.
inline std::vector<ZygField> ChannelDim(std::vector<ZygField> channels)
{
    const uint32_t n = static_cast<uint32_t>(channels.size());
    return {Dimension(std::move(channels)), PointsPerDim({n})};
}

// A channel with an optical path of the devices.
inline ZygField ChannelWithPath(const char16_t* name, std::vector<ZygField> devices)
{
    return DimChannel(4, name, {OpticalPath(std::move(devices))});
}

// A stack-level optical path inside the stack properties.
inline std::vector<ZygField> StackPath(std::vector<ZygField> devices) { return {OpticalPath(std::move(devices))}; }

// One stack with a frame, its properties volume of propsFields and further
// children; its dimension scan done, so that its channels can be built.
struct ScannedStack {
    ScannedStack(std::vector<ZygField> propsFields, std::vector<ZygField> children = {})
        : set(OneStack(Children(std::move(propsFields), std::move(children))))
    {
        CZygDimMetaDatas records;
        set[0].GetDimDataFromDimChannels(records);
    }

    static std::vector<ZygField> Children(std::vector<ZygField> propsFields, std::vector<ZygField> children)
    {
        children.push_back(Frame(FrameStore::TiffDirectory));
        children.push_back(Props(std::move(propsFields)));
        return children;
    }

    CZygMultiDimImage& operator*() { return set[0]; }
    CZygMultiDimImage* operator->() { return &set[0]; }

    StackSet set;
};

}  // namespace vordal::zygtest
