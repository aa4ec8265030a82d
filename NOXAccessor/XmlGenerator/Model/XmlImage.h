#pragma once
// Which image of an area a channel, image-information or reference operation
// addresses. Any other value given to the generator is an internal
// assertion; the fixed underlying type lets such a value reach the check.
#include <cstdint>

typedef enum tagNOX_XML_IMAGE : int32_t {
    NOX_XML_IMAGE_MAIN = 0,
    NOX_XML_IMAGE_REFERENCE = 1,
} NOX_XML_IMAGE;
