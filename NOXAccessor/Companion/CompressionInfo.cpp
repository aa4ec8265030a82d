/*
 * Turns a host's key and value elements into a CompressionParam, and a CompressionParam back into
 * text. Parsing takes the filter name from the first element and, for JPEG and LZ4, a number from
 * the second. Elements are found by position and then checked by key, so their order matters.
 */
#include "NOXAccessor/Companion/CompressionInfo.h"

#include <cwchar>

#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "Pyramid/PyramidConstants.h"

namespace {

using vordal::pyramid::CompressionParam;

constexpr wchar_t kNameKey[] = L"name";
constexpr wchar_t kCompressionKey[] = L"compression";
// What an LZ4 block size of 0 stands for: the filter's default block.
constexpr int64_t kDefaultLz4BlockSize = int64_t{1} << 30;
// JPEG filter values: chunk x, chunk y, bits per sample, samples per pixel,
// quality (the middle two are set when the pyramid is made).
constexpr unsigned kJpegBitsPlaceholder = 0;
constexpr unsigned kJpegSamplesPlaceholder = 1;

struct FilterName {
    const wchar_t* name;
    int type;
};

constexpr FilterName kFilterNames[] = {
    {L"JPEG", vordal::pyramid::CompressionType_Jpeg},
    {L"LZ4", vordal::pyramid::CompressionType_LZ4},
    {L"NONE", vordal::pyramid::CompressionType_None},
};

// A null value reads as empty text, so callers need not test pValue themselves.
const wchar_t* TextOf(const AC_PARAM_ELEMENT& element)
{
    return element.pValue != nullptr ? static_cast<const wchar_t*>(element.pValue) : L"";
}

bool IsKey(const AC_PARAM_ELEMENT& element, const wchar_t* key)
{
    return element.pszKey != nullptr && std::wcscmp(element.pszKey, key) == 0;
}

// The integer of the second element "compression"; false when it is
// missing, misnamed or negative.
bool ReadCompressionValue(const AC_PARAM& params, unsigned& value)
{
    // The size is tested first, so a list of one element is refused before element 1 is touched.
    if (params.nSize < 2 || params.pElements == nullptr || !IsKey(params.pElements[1], kCompressionKey)) {
        return false;
    }
    // Text that does not start with a number reads as 0 and is accepted.
    const int read = _wtoi(TextOf(params.pElements[1]));
    if (read < 0) {
        return false;
    }
    value = static_cast<unsigned>(read);
    return true;
}

}  // namespace

int ConvertFilterNameToFilterType(const wchar_t* name)
{
    for (const FilterName& filter : kFilterNames) {
        if (name != nullptr && std::wcscmp(name, filter.name) == 0) {
            return filter.type;
        }
    }
    return vordal::pyramid::CompressionType_Unknown;
}

namespace vordal::nox {

// out is assigned only on the paths that return success, so a refused request leaves the caller's
// earlier compression in place.
AC_Result ParseCompressionInfo(const AC_PARAM* params, std::unique_ptr<CompressionParam>& out)
{
    if (params == nullptr || params->nSize < 1 || params->pElements == nullptr ||
        !IsKey(params->pElements[0], kNameKey)) {
        return AC_RESULT_INVALID_PARAM;
    }
    unsigned value = 0;
    switch (ConvertFilterNameToFilterType(TextOf(params->pElements[0]))) {
    case pyramid::CompressionType_Jpeg: {
        if (!ReadCompressionValue(*params, value)) {
            return AC_RESULT_INVALID_PARAM;
        }
        // The order is the one the JPEG filter expects: a quality of 80 gives {2048, 2048, 0, 1,
        // 80}.
        const unsigned values[] = {kPyramidChunkSide, kPyramidChunkSide, kJpegBitsPlaceholder,
                                   kJpegSamplesPlaceholder, value};
        out = std::make_unique<CompressionParam>(pyramid::CompressionType_Jpeg, values, 5);
        return AC_RESULT_SUCCESS;
    }
    case pyramid::CompressionType_LZ4:
        if (!ReadCompressionValue(*params, value)) {
            return AC_RESULT_INVALID_PARAM;
        }
        out = std::make_unique<CompressionParam>(pyramid::CompressionType_LZ4, &value, 1);
        return AC_RESULT_SUCCESS;
    case pyramid::CompressionType_None:
        // A second element is ignored for this filter; value is still 0 here.
        out = std::make_unique<CompressionParam>(pyramid::CompressionType_None, &value, 1);
        return AC_RESULT_SUCCESS;
    default:
        return AC_RESULT_UNSUPPORTED_OPERATION;
    }
}

std::wstring FormatCompressionInfo(const CompressionParam& compression)
{
    switch (compression.getType()) {
    case pyramid::CompressionType_LZ4: {
        const auto block = static_cast<int32_t>(compression.getBlockSize());
        // A stored block size of 65536 gives "LZ4,65536", and 0 gives "LZ4,1073741824".
        return L"LZ4," + std::to_wstring(block == 0 ? kDefaultLz4BlockSize : block);
    }
    case pyramid::CompressionType_Jpeg:
        return L"JPEG," + std::to_wstring(static_cast<int32_t>(compression.getQuality()));
    // Any type other than LZ4 and JPEG ends here, not just CompressionType_None.
    default:
        return L"NONE";
    }
}

}  // namespace vordal::nox
