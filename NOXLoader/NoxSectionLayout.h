#pragma once
// Section headers and stored body sizes of metainfo and frame-properties
// blocks, read through a reader bounded by the block's body.
#include <cstddef>
#include <cstdint>

#include "CommonDefinitions/common.h"
#include "NOXLoader/NOXLoader.h"
#include "NOXLoader/NoxBoundedReader.h"
#include "NOXLoader/NoxFormat.h"

namespace vordal::noxl {

struct SectionHeaderRecord {
    int32_t fileCode = 0;
    CMN_VERSION_INFO first{};
    CMN_VERSION_INFO second{};
    // Base of the first record, base of the second as product.
    CMN_VERSION_INFO version{};
};

// Reads the section header of the form at the reader's position. Sections
// without header take the next file code of the fixed order, counted by
// headerlessIndex. NOXL_RESULT_UNSUPPORTED_VERSION for a version without
// defined section headers, NOXL_RESULT_INVALID_BLOCK_NUMBER past the last
// header-less section, NOXL_RESULT_READ_FAILED when the header does not fit.
NOXL_Result ReadSectionHeader(CBoundedReader& reader, nox::SectionHeaderForm form, size_t& headerlessIndex,
                              SectionHeaderRecord& out);

// Walks over a stored body of the file code's form and gives its size,
// framing included; the reader is left after the body.
// NOXL_RESULT_INVALID_BLOCK_NUMBER for an unknown file code,
// NOXL_RESULT_READ_FAILED when a length or count leaves the block's body.
NOXL_Result ScanSectionBody(CBoundedReader& reader, int32_t fileCode, uint64_t& size);

}  // namespace vordal::noxl
