#include "NOXAccessor/Companion/MacroImage.h"

#include <algorithm>
#include <cwchar>
#include <new>

#include "NOXAccessor/Companion/Companion.h"
#include "NOXAccessor/Companion/CompanionEdit.h"
#include "NOXAccessor/Files/CompanionNames.h"
#include "NOXAccessor/Handles/ModePredicates.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "Pyramid/PyramidConstants.h"

namespace vordal::nox {

namespace {

constexpr wchar_t kSizeKey[] = L"macroImageSize";
constexpr wchar_t kBufferKey[] = L"macroImageBuffer";
constexpr int kMacroImageElements = 2;

bool IsKey(const AC_PARAM_ELEMENT& element, const wchar_t* key)
{
    return element.pszKey != nullptr && std::wcscmp(element.pszKey, key) == 0;
}

}  // namespace

bool MacroImageIsPending(const tagFILE_HANDLE& file)
{
    // A file being written makes its new companion at its first body; until
    // then whatever lies at the target belongs to the old file, which the
    // new companion replaces only when the write finishes.
    const bool awaitsNewCompanion =
        IsWriteMode(&file) && file.strcompanion_in_progress.empty() && !file.bwriting_began;
    return awaitsNewCompanion || !IsExist(CompanionPath(file));
}

AC_Result SetMacroImage(tagFILE_HANDLE& file, const AC_PARAM* params)
{
    if (params == nullptr || params->nSize != kMacroImageElements || params->pElements == nullptr ||
        !IsKey(params->pElements[0], kSizeKey) || !IsKey(params->pElements[1], kBufferKey) ||
        params->pElements[0].pValue == nullptr) {
        return AC_RESULT_INVALID_PARAM;
    }
    const int size = _wtoi(static_cast<const wchar_t*>(params->pElements[0].pValue));
    const auto* bytes = static_cast<const uint8_t*>(params->pElements[1].pValue);
    if (size < 0 || bytes == nullptr) {
        return AC_RESULT_INVALID_PARAM;
    }
    if (!MacroImageIsPending(file)) {
        if (!StartCompanionEdit(file)) {
            return AC_RESULT_FAILURE;
        }
        OpenCompanion companion(file, pyramid::AccessMode_ReadWrite);
        if (companion.Changed()) {
            return AC_RESULT_IN_USE;
        }
        if (!companion.IsOpen()) {
            return AC_RESULT_FAILURE;
        }
        if (companion.File().setMacroImage(bytes, static_cast<size_t>(size)) != 0) {
            // The companion may hold neither image now: it must not replace
            // the stored one.
            file.bcompanion_lost = true;
            return AC_RESULT_FAILURE;
        }
        return AC_RESULT_SUCCESS;
    }
    auto* copy = new (std::nothrow) unsigned char[static_cast<size_t>(size)];
    if (copy == nullptr) {
        return AC_RESULT_ALLOCATION_FAILED;
    }
    std::copy(bytes, bytes + size, copy);
    delete[] file.pmacro_image;
    file.pmacro_image = copy;
    file.nmacro_image_size = static_cast<uint32_t>(size);
    return AC_RESULT_SUCCESS;
}

}  // namespace vordal::nox
