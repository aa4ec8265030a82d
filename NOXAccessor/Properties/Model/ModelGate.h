#pragma once
// What the model gate exposes besides GetAreaPropertyHandleUsingDOM
// (declared with the other property sources).
#include <cstdint>

namespace vordal::nox::model {

// How many section texts the gate has had the metadata model read in this
// process; tests compare it around a call to see whether it parsed.
uint64_t GateReadCount();

}  // namespace vordal::nox::model
