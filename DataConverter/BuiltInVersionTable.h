#pragma once
// The version table shared by the built-in converters: the 1.x formats
// 1.5 down to 1.0 (no product version) each lead to 2.1.2.1.
#include "DataConverter/DataConverter.h"

namespace vordal::cvt {

// The target-version slot of the built-in converters.
CVT_Result BuiltInTargetVersions(CMN_VERSION_INFO* sources, CMN_VERSION_INFO* destinations, int capacity,
                                 int* count);

}  // namespace vordal::cvt
