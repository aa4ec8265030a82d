#pragma once
// The reference image information section body: i32 device count, then per
// device a sized name ("LSM" or "CAMERA"), an i32 channel count and per
// channel two sized XML texts (the channel, then its image definition).
// Integers are little-endian; texts are UTF-8 without terminator.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vordal::nox {

struct ReferenceChannelTexts {
    std::string channel;
    std::string imageDefinition;
};

struct ReferenceDevice {
    std::string name;
    std::vector<ReferenceChannelTexts> channels;
};

// Every count and length is checked against the bytes left: a negative
// one, or one that runs past the body, fails the whole body.
bool ParseReferenceSection(const uint8_t* body, size_t size, std::vector<ReferenceDevice>& devices);

}  // namespace vordal::nox
