#pragma once
// A table of embedded stylesheets as the build generates it from a resource
// folder: parallel arrays in table order. An entry whose stylesheet was not
// there at build time has null begin and end pointers.
#include <cstdint>

namespace vordal::pal {

struct ResourceTable {
    uint32_t count;
    const wchar_t* const* names;
    const int32_t* ids;
    const unsigned char* const* begins;  // first byte of each text
    const unsigned char* const* ends;    // the byte after its last
};

}  // namespace vordal::pal

// The core library's own table (Resources/).
extern "C" const vordal::pal::ResourceTable vordal_embedded_resources;
