#pragma once
// Optical paths of a stack or channel: device volumes with a subtype and a
// property set, for the lens and exposure tests.
#include <cstdint>
#include <optional>
#include <vector>

#include "ZygStackBuilder.h"

namespace vordal::zygtest {

inline constexpr int32_t kRevolver = 20000;
inline constexpr uint32_t kDevicePropSetTag = 0x1D532;
inline constexpr uint32_t kDeviceSubTypeTag = 0x1D542;
inline constexpr uint32_t kObjApertureTag = 0x1D4FD;
inline constexpr uint32_t kExposureTag = 0x18704;
inline constexpr uint32_t kExposureDeprecatedTag = 0x186A2;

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
inline ZygField OpticalPath(std::vector<ZygField> devices) { return Nested(2043, RootOf(std::move(devices))); }

}  // namespace vordal::zygtest
