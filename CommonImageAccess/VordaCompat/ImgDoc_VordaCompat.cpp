// The document property sets: the system that wrote the file, the comment
// and the family of the slide.
#include <string>

#include "CommonImageAccess/CaiToCia/PropsetKeys.h"
#include "CommonImageAccess/Document/ImgDoc.h"
#include "CommonImageAccess/VordaCompat/PropsetHandlers.h"
#include "CommonUtil/Logging.h"

using namespace vordacompat;

namespace {

// A text the file does not store reads as the empty string.
const wchar_t* OrEmpty(const wchar_t* text) { return text != nullptr ? text : L""; }

}  // namespace

// Each row binds a property name to a member function; the table is static and shared by all
// documents, which is why the document itself is passed separately.
bool CImgDoc::VordaPropset_init(const wchar_t* name, AC_PARAM& params, CVordaPropset& out)
{
    static const PropsetHandler<CImgDoc> kHandlers[] = {
        {VORDA_GETAREAPROPERTY_KEY_SystemInfo, &CImgDoc::VordaPropset_SystemInfo},
        {VORDA_GETAREAPROPERTY_KEY_UserCommentForImgDoc, &CImgDoc::VordaPropset_UserComment},
        {VORDA_GETAREAPROPERTY_KEY_IdInfo, &CImgDoc::VordaPropset_IdInfo},
    };
    return DispatchPropset(*this, kHandlers, name, params, out);
}

bool CImgDoc::VordaPropset_SystemInfo(AC_PARAM& params, CVordaPropset& out)
{
    VORDAL_ASSERT(!HasParams(params));
    out[L"name"] = {StringValue(OrEmpty(CreatorHardwareName()))};
    VLOG("Note: 'version' is the hardware version followed by the software build in parentheses.");
    // Copied into a string because the build is appended. "2.1" with build "345" gives "2.1 (Build
    // 345)", no hardware version gives "(Build 345)", and neither gives the empty text.
    std::wstring version = OrEmpty(CreatorHardwareVersion());
    const std::wstring build = CreatorSoftwareBuildNumber();
    if (!build.empty()) {
        // The inner parentheses make the right side a wstring first; without them two character
        // pointers would be added, which does not compile.
        version += (version.empty() ? L"" : L" ") + (L"(Build " + build + L")");
    }
    // The value holds only a pointer, and the local string ends with this function, so the text is
    // handed to the document to keep.
    out[L"version"] = {StringValue(KeepComputedText(*this, std::move(version)))};
    // Answered with a constant empty text, so the key is present for each document.
    out[L"deviceName"] = {StringValue(L"")};
    out[L"userName"] = {StringValue(OrEmpty(Author()))};
    return true;
}

bool CImgDoc::VordaPropset_UserComment(AC_PARAM& params, CVordaPropset& out)
{
    VORDAL_ASSERT(!HasParams(params));
    // A missing comment still succeeds, so a host cannot tell it from an empty one.
    out[L"comment"] = {StringValue(OrEmpty(Description()))};
    return true;
}

bool CImgDoc::VordaPropset_IdInfo(AC_PARAM& params, CVordaPropset& out)
{
    VORDAL_ASSERT(!HasParams(params));
    // As with the comment, an absent family is an empty text and not a failure.
    out[L"familyId"] = {StringValue(OrEmpty(FamilyId()))};
    return true;
}
