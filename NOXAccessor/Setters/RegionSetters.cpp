// Regions of interest (analysis, imaging, stimulation) and annotations.
// Analysis, imaging and annotation records are edited on a copy that is
// stored only when the edit succeeds, so a refused edit leaves no trace.
#include "NOXAccessor/Setters/PropertySetters.h"
#include "NOXAccessor/Setters/SetterSupport.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"

using namespace vordal::nox;

namespace {

// The request's "roiId" as an index (0 when it is no number).
AC_Result RoiIndexOf(const tagAREA_PROPERTY_HANDLE* handle, int32_t& index)
{
    // index is written only on success, so the callers start it at 0. A request without "roiId"
    // gives 1, whereas one with text that is no number addresses region 0.
    std::string text;
    const AC_Result result = GetInputAreaProperty(handle, "roiId", text);
    if (result == AC_RESULT_SUCCESS) index = ToNum(text);
    return result;
}

// Shared by analysis and imaging regions, which differ only in where the model keeps them. The
// caller passes the getter and setter as member pointers; the sequence of index, copy, edit and
// store is the same for both.
template <typename Get, typename Set>
AC_Result SetRoiCopy(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName, const AC_VALUE* values, int count,
                     Get get, Set set)
{
    int32_t index = 0;
    const AC_Result found = RoiIndexOf(handle, index);
    if (found != AC_RESULT_SUCCESS) return found;
    CNOXXmlGenerator& model = ModelOf(handle);
    // The getter's result is held by value, so SetRoiData may change part of it and still fail
    // without touching the model.
    CRoiData roi = (model.*get)(index);
    const AC_Result result = SetRoiData(roi, paramName, values, count);
    if (result == AC_RESULT_SUCCESS) (model.*set)(index, std::move(roi));
    return result;
}

AC_Result SetAnnotationField(CAnnotationData& annotation, const std::wstring& paramName, const AC_VALUE* values,
                             int count)
{
    // "data" stands for the annotation's points and goes to ReplacePoints; the other names each
    // set one field.
    if (paramName == L"data") return ReplacePoints(values, count, annotation);
    if (paramName == L"name") return SetScalar(values, count, annotation.name);
    if (paramName == L"type") return SetScalar(values, count, annotation.type);
    if (paramName == L"shape") return SetScalar(values, count, annotation.shape);
    if (paramName == L"text") return SetScalar(values, count, annotation.text);
    if (paramName == L"textPosition") {
        // The point is read into a local and then converted to the model's own CPointData, so a
        // failed read keeps the old text position.
        AC_POINT point{};
        const AC_Result result = SetScalar(values, count, point);
        if (result == AC_RESULT_SUCCESS) annotation.textPosition = CPointData(point.x, point.y);
        return result;
    }
    return AC_RESULT_UNSUPPORTED_OPERATION;
}

}  // namespace

AC_Result AC_SetPropertyXmlAnalysisROIInfo(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName,
                                           const AC_VALUE* values, int count, const wchar_t* /*action*/)
{
    // No cast is needed here, unlike for the imaging getter below.
    return SetRoiCopy(handle, paramName, values, count, &CNOXXmlGenerator::GetAnalysisRoi,
                      &CNOXXmlGenerator::SetAnalysisRoi);
}

AC_Result AC_SetPropertyXmlImagingROIInfo(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName,
                                          const AC_VALUE* values, int count, const wchar_t* /*action*/)
{
    // GetImagingRoi is overloaded, and a template parameter cannot choose between overloads. The
    // cast names the const one that takes an index and returns a copy, which SetRoiCopy relies on.
    return SetRoiCopy(handle, paramName, values, count,
                      static_cast<CRoiData (CNOXXmlGenerator::*)(int32_t) const>(&CNOXXmlGenerator::GetImagingRoi),
                      &CNOXXmlGenerator::SetImagingRoi);
}

// Stimulation regions belong to a single frame rather than to the whole model, so this setter
// cannot use SetRoiCopy and repeats its steps on the frame's own map.
AC_Result AC_SetPropertyXmlStimulationROIInfo(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName,
                                              const AC_VALUE* values, int count, const wchar_t* /*action*/)
{
    int32_t index = 0;
    const AC_Result found = RoiIndexOf(handle, index);
    if (found != AC_RESULT_SUCCESS) return found;
    // Checked before the frame key is made from the handle. Because the index comes first, a
    // handle lacking both "roiId" and an image gives 1, not 8.
    if (handle->pimage_handle == nullptr) {
        return AC_RESULT_FAILURE;  // not a frame-property handle: no frame to write into
    }
    CFrameData& frame = ModelOf(handle).GetFrameData(FrameDataKeyOf(handle));
    // Looked up with find because operator[] would insert an empty region even when the edit is
    // then refused. For index 3 in a frame without it, the edit starts from a default region, and
    // entry 3 appears only on success.
    const auto existing = frame.stimulationRois.find(index);
    CRoiData roi = existing == frame.stimulationRois.end() ? CRoiData() : existing->second;
    const AC_Result result = SetRoiData(roi, paramName, values, count);
    if (result == AC_RESULT_SUCCESS) frame.stimulationRois[index] = std::move(roi);
    return result;
}

AC_Result AC_SetPropertyXmlAnnotationInfo(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName,
                                          const AC_VALUE* values, int count, const wchar_t* /*action*/)
{
    // Annotations are addressed by the text of "objectId", used as it is and not turned into a
    // number as "roiId" is.
    std::string objectId;
    const AC_Result found = GetInputAreaProperty(handle, "objectId", objectId);
    if (found != AC_RESULT_SUCCESS) return found;
    CNOXXmlGenerator& model = ModelOf(handle);
    CAnnotationData annotation = model.GetAnnotationRoi(objectId);
    const AC_Result result = SetAnnotationField(annotation, paramName, values, count);
    // Storing under the same objectId completes the edit; the local copy is not used afterwards,
    // so it can be moved.
    if (result == AC_RESULT_SUCCESS) model.SetAnnotationRoi(objectId, std::move(annotation));
    return result;
}
