// Edits of areas opened READ_WRITE: which mechanism carries an edit (frame
// document, metadata model, DOM edit of a section, or the XSLT rule), and
// the side steps that keep dependent metadata in step. Every refusal the
// request itself allows is made before anything changes.
#include <algorithm>
#include <cwchar>
#include <string>

#include "NOXAccessor/Areas/AreaSetup.h"
#include "NOXAccessor/Edits/AcquisitionSync.h"
#include "NOXAccessor/Edits/EditSteps.h"
#include "NOXAccessor/Edits/LutEdit.h"
#include "NOXAccessor/Edits/StoredEdits.h"
#include "NOXAccessor/Edits/UpdateNames.h"
#include "NOXAccessor/Properties/OwningFile.h"
#include "NOXAccessor/Properties/PropertyKeyTable.h"
#include "NOXAccessor/Properties/PropertyRequest.h"
#include "NOXAccessor/Properties/ValueReaders.h"
#include "NOXAccessor/Setters/PropertyEdit.h"
#include "NOXAccessor/Setters/PropertySetters.h"
#include "NOXAccessor/XmlGenerator/Model/LutData.h"
#include "PlatformAbstractionLayer/PAL_DataCodec.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"

namespace {

constexpr wchar_t kUpdateAction[] = L"Update";
constexpr wchar_t kDeleteAction[] = L"Delete";
constexpr wchar_t kChannelIdParameter[] = L"channelId";
constexpr wchar_t kRoiIdParameter[] = L"roiId";
constexpr wchar_t kPlaneNameParameter[] = L"planeName";
// The plane name with which the LUT rules set the table text itself.
constexpr char kLutTablePlane[] = "data";

// One edit as the dispatcher sees it.
struct Edit {
    tagAREA_PROPERTY_HANDLE* handle;
    const std::wstring& key;
    const std::wstring& name;
    const AC_VALUE* values;
    int count;
    const wchar_t* action;

    bool Is(const wchar_t* k) const { return key == k; }
    bool Is(const wchar_t* k, const wchar_t* n) const { return key == k && name == n; }
    bool IsLut() const { return Is(L"LUTInfo") || Is(L"ReferenceLUTInfo"); }
    bool Update() const { return std::wcscmp(action, kUpdateAction) == 0; }
    bool Delete() const { return std::wcscmp(action, kDeleteAction) == 0; }
    bool HasValue() const { return values != nullptr && count >= 1; }
    bool HasRequest(const wchar_t* parameter) const
    {
        return handle->request_info.mPropertyAdditionalInfoMap.count(parameter) != 0;
    }
    std::string Request(const wchar_t* parameter) const
    {
        return Utf16ToUtf8(RequestValue(handle->request_info, parameter));
    }
    // Edits whose first value the dispatcher itself reads as a text.
    bool ReadsFirstText() const
    {
        return (Update() && (Is(L"ImagingROIInfo", L"type") || Is(L"ChannelInfo", L"parent") ||
                             Is(L"ChannelInfo", L"compression"))) ||
               (Delete() && (Is(L"ImagingROIList") || Is(L"StimulationROIList")));
    }
};

std::string FirstText(const Edit& edit)
{
    std::string text;
    GetValue(edit.values, text);
    return text;
}

// 33 for a codec the library does not have; not asked for an area whose
// pixels live in its pyramid companion.
AC_Result CheckCompression(const Edit& edit)
{
    if (IsHdf5(edit.handle->parea_handle)) {
        return AC_RESULT_SUCCESS;
    }
    std::wstring codec;
    GetValue(edit.values, codec);
    bool supported = false;
    if (PAL_IsSupportedDataCodec(codec.c_str(), &supported) != PAL_RESULT_SUCCESS || !supported) {
        return AC_RESULT_UNSUPPORTED_COMPRESSION;
    }
    return AC_RESULT_SUCCESS;
}

// 1 for a LUT edit the rule would lose or misplace: a display value of a
// plane the LUT text does not hold (the rule changes nothing), and the
// plane "data" (the rule would write the value as the table text).
AC_Result CheckLutPlane(const Edit& edit)
{
    const std::string plane = edit.Request(kPlaneNameParameter);
    if (edit.HasRequest(kPlaneNameParameter) && plane == kLutTablePlane) {
        return AC_RESULT_INVALID_PARAM;
    }
    if (IsLutPlaneParameter(edit.name) && !IsLutPlane(plane)) {
        return AC_RESULT_INVALID_PARAM;
    }
    return AC_RESULT_SUCCESS;
}

// The refusals that need no change: a parameter name the edit cannot store
// (6), a missing value or request parameter or a LUT plane the table does
// not hold (1), an unknown codec (33); a value of the wrong type where a text
// is read is the reader's assertion.
AC_Result CheckBeforeChanges(const Edit& edit)
{
    if (!(edit.Update() ? UpdateAcceptsName(edit.key, edit.name) : KeyAcceptsName(edit.key, edit.name))) {
        return AC_RESULT_UNSUPPORTED_OPERATION;
    }
    if (edit.Update() && edit.IsLut()) {
        if (const AC_Result checked = CheckLutPlane(edit); checked != AC_RESULT_SUCCESS) {
            return checked;
        }
    }
    if (edit.ReadsFirstText()) {
        if (!edit.HasValue()) {
            return AC_RESULT_INVALID_PARAM;
        }
        FirstText(edit);
    }
    if (edit.Update() && edit.Is(L"ImagingROIInfo")) {
        // An update edits a region that is there; it never makes one.
        if (const AC_Result found = FindImagingRegion(edit.handle->parea_handle,
                                                      RequestValue(edit.handle->request_info, kRoiIdParameter));
            found != AC_RESULT_SUCCESS) {
            return found;
        }
    }
    if (edit.Update() && edit.Is(L"ChannelInfo", L"parent") && !edit.HasRequest(kChannelIdParameter)) {
        return AC_RESULT_INVALID_PARAM;
    }
    if (edit.Update() && edit.Is(L"ChannelInfo", L"compression")) {
        if (const AC_Result checked = CheckCompression(edit); checked != AC_RESULT_SUCCESS) {
            return checked;
        }
    }
    return CheckImageDifinitionEdit(edit.key, edit.name, edit.values, edit.count, edit.handle);
}

// Steps 6 to 13: the model, mirror and side-record steps before the edit
// proper. 0 to go on; any other result ends the edit. done is set when the
// step was the edit.
AC_Result SideSteps(const Edit& edit, bool& done)
{
    tagAREA_HANDLE* area = edit.handle->parea_handle;
    if (edit.Is(L"AxisInfo")) {
        AC_SetPropertyXmlAxisInfo(edit.handle, edit.name, edit.values, edit.count, edit.action);  // model follows
    }
    if (edit.Is(L"Axes") && edit.Delete()) {
        AC_DeletePropertyXmlAxisInfo(edit.handle, edit.values, edit.count);
    }
    if (IsNeedSyncImageInfoAndAcquisition(edit.key, edit.action)) {
        const AcParamList params(GetAcParam(edit.handle->request_info.mPropertyAdditionalInfoMap), &DeleteAcParam);
        if (!params) {
            return AC_RESULT_ALLOCATION_FAILED;
        }
        if (const AC_Result synced = SyncImageInfoAndAcquisition(area, edit.key, edit.name, edit.action,
                                                                 params.get(), edit.values, edit.count);
            synced != AC_RESULT_SUCCESS) {
            return synced;
        }
    }
    if (edit.Is(L"ImageSize", L"size")) {
        if (const AC_Result synced = SyncImageInfoAndAcquisitionForChannelImageSize(area, edit.values);
            synced != AC_RESULT_SUCCESS) {
            return synced;
        }
    }
    if (edit.Update() && edit.Is(L"ImagingROIInfo", L"type")) {
        ImagingRegionTypesOf(area)[RequestValue(edit.handle->request_info, kRoiIdParameter)] =
            Utf8ToUtf16(FirstText(edit));
    }
    if (edit.Delete() && edit.Is(L"ImagingROIList")) {
        ImagingRegionTypesOf(area).erase(Utf8ToUtf16(FirstText(edit)));
    }
    if (edit.Update() && edit.Is(L"ChannelInfo", L"parent")) {
        // The channel moves first; the rule then edits it where it now is.
        if (const AC_Result moved = EditXmlChannelInfoByDom(area, edit.Request(kChannelIdParameter), FirstText(edit));
            moved != AC_RESULT_SUCCESS) {
            return moved;
        }
    }
    if (edit.Delete() && edit.Is(L"StimulationROIList")) {
        done = true;
        return DeleteXmlStimulationRoiByDom(edit.handle, FirstText(edit));
    }
    return AC_RESULT_SUCCESS;
}

// Steps 15 to 19: the keys a DOM edit of the stored section carries out.
bool DomEdit(const Edit& edit, AC_Result& result)
{
    tagAREA_HANDLE* area = edit.handle->parea_handle;
    if (!edit.Update()) {
        return false;
    }
    if (edit.Is(L"CameraAeInfo")) {
        result = EditXmlCameraAeInfoByDom(area, edit.Request(kChannelIdParameter), edit.values, edit.count, edit.name);
    } else if (edit.Is(L"WorkTagList", L"tags")) {
        result = EditXmlWorkTagListByDom(area, edit.values, edit.count);
    } else if (edit.Is(L"IdInfo", L"id") || edit.Is(L"IdInfo", L"familyId")) {
        result = EditXmlIdInfoByDom(area, edit.values, edit.count, edit.name);
    } else if (edit.Is(L"IdInfo", L"parentId")) {
        result = EditXmlIdInfoListByDom(area, edit.values, edit.count);
    } else if (edit.Is(L"BIO_ChannelImageType", L"imageType")) {
        result = EditXmlBIOChanImgTypByDom(area, edit.Request(kChannelIdParameter), edit.values, edit.count,
                                           edit.name);
    } else {
        return false;
    }
    return true;
}

}  // namespace

AC_Result EditStoredPropertyXml(tagAREA_PROPERTY_HANDLE* handle, const wchar_t* name, const AC_VALUE* values,
                                int count, const wchar_t* action)
{
    const std::wstring paramName = name;
    const std::wstring key = StoredEditKey(*handle);
    const Edit edit{handle, key, paramName, values, count, action};
    if (edit.Is(L"StimulationROIInfo")) {
        return handle->parea_handle->baxis_update
                   ? AC_SetStimulationRoiInfoPropertyXml(handle, paramName, values, count, action)
                   : AC_EditStimulationRoiInfoPropertyXml(handle, paramName, values, count, action);
    }
    if (edit.Is(L"FrameAdditionalData")) {
        return AC_EditFrameAdditionalDataPropertyXml(handle, paramName, values, count, action);
    }
    if (edit.Is(L"AxisPosition")) {
        return AC_SetPropertyXml(handle, paramName, values, count, action);
    }
    if (const AC_Result checked = CheckBeforeChanges(edit); checked != AC_RESULT_SUCCESS) {
        return checked;
    }
    bool done = false;
    if (const AC_Result side = SideSteps(edit, done); side != AC_RESULT_SUCCESS || done) {
        return side;
    }
    AC_Result result = AC_RESULT_SUCCESS;
    if (DomEdit(edit, result)) {
        return result;
    }
    return EditPropertyXmlByRule(handle, paramName, values, count, action);
}
