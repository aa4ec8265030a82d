// _AC_SetCustomData and _AC_SetGroupCustomData: the macro image and the
// compression of pyramid files, and custom data of multi-area documents
// being written.
#include <memory>
#include <string>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>

#include "NOXAccessor/Companion/CompressionInfo.h"
#include "NOXAccessor/Companion/MacroImage.h"
#include "NOXAccessor/Handles/AccessorLog.h"
#include "NOXAccessor/Handles/Registries.h"
#include "NOXAccessor/MultiArea/Tav2InfoWriter.h"
#include "NOXAccessor/Saving/SaveGuard.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "Pyramid/Params/PyramidParams.h"

namespace {

using vordal::nox::kCompressionInfoKey;
using vordal::nox::kMacroImageKey;

// Tests one bit, so other mode bits may be set beside it.
bool IsPyramidMode(const tagFILE_HANDLE* file) { return (file->ndata_mode & kDataModePyramidCompanion) != 0; }

// The pointer is untyped and taken as a DOM document without a check, so both callers test for the
// multi-area kind first.
xercesc::DOMDocument* DocumentOf(const tagFILE_HANDLE* file)
{
    return static_cast<xercesc::DOMDocument*>(file->pfile_info);
}

}  // namespace

AC_Result _AC_SetCustomData(AC_HFILE hFile, const wchar_t* key, AC_PARAM* pParam)
{
    tagFILE_HANDLE* file = NOX_AC_GetFileInfoFromHandle(hFile);
    if (file == nullptr) {
        NOXA_LOG_ERROR(L"FILE HANDLE IS EMPTY");
        return AC_RESULT_INVALID_PARAM;
    }
    // A null key becomes an empty name, because a std::wstring must not be built from a null
    // pointer.
    const std::wstring name = key != nullptr ? key : L"";
    if (name == kMacroImageKey && IsPyramidMode(file)) {
        // Written into the companion at once: only into the set the handle
        // opened, while no other writer holds it.
        if (!vordal::nox::MacroImageIsPending(*file)) {
            // The guard has to pass before SetMacroImage runs; its refusal is returned as it is
            // and the image is not handed on.
            const AC_Result guarded = vordal::nox::GuardSaveOfOpenedFile(*file);
            if (guarded != AC_RESULT_SUCCESS) {
                return guarded;
            }
        }
        return vordal::nox::SetMacroImage(*file, pParam);
    }
    // The macro image key also arrives here when the file is not in pyramid mode, and is then
    // treated like any other key.
    if (file->nfile_kind != NOX_FILE_KIND_TAV2INFO) {
        return AC_RESULT_UNSUPPORTED_OPERATION;
    }
    return CTav2InfoWriter::SetCustomData(DocumentOf(file), name, pParam) ? AC_RESULT_SUCCESS
                                                                           : AC_RESULT_INVALID_PARAM;
}

AC_Result _AC_SetGroupCustomData(AC_HGROUP hGroup, const wchar_t* key, AC_PARAM* pParam)
{
    tagGROUP_HANDLE* group = NOX_AC_GetGroupInfoFromHandle(hGroup);
    if (group == nullptr) {
        NOXA_LOG_ERROR(L"GROUP HANDLE IS EMPTY");
        return AC_RESULT_INVALID_PARAM;
    }
    // The former compression is dropped before the key is looked at, so a call that fails or
    // carries another key also leaves the group without one.
    delete group->pcompression_param;
    // Cleared at once because several returns follow; a stale pointer would be deleted again by
    // the next call.
    group->pcompression_param = nullptr;
    const tagFILE_HANDLE* file = group->pfile_handle;
    if (file == nullptr) {
        return AC_RESULT_INVALID_PARAM;
    }
    const std::wstring name = key != nullptr ? key : L"";
    if (name == kCompressionInfoKey && IsPyramidMode(file)) {
        std::unique_ptr<vordal::pyramid::CompressionParam> compression;
        const AC_Result parsed = vordal::nox::ParseCompressionInfo(pParam, compression);
        // The group takes ownership through a raw pointer, which is why the next call deletes it
        // by hand. The pointer is stored whatever the parse result, and that result is what the
        // caller gets.
        group->pcompression_param = compression.release();
        return parsed;
    }
    if (file->nfile_kind != NOX_FILE_KIND_TAV2INFO) {
        return AC_RESULT_UNSUPPORTED_OPERATION;
    }
    // For a document being written, this is the element _AC_AddGroup stored when it made the
    // group.
    auto* element = static_cast<xercesc::DOMElement*>(group->pwexo_group_element);
    return CTav2InfoWriter::SetGroupCustomData(DocumentOf(file), element, name, pParam) ? AC_RESULT_SUCCESS
                                                                                          : AC_RESULT_INVALID_PARAM;
}
