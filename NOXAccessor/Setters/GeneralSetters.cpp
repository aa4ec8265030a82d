// Setters of the records that need no request parameter: general, system,
// microscope, camera-filter, whole-slide, work and identity information.
#include "CommonUtil/Logging.h"
#include "NOXAccessor/Setters/PropertySetters.h"
#include "NOXAccessor/Setters/SetterSupport.h"

using namespace vordal::nox;

namespace {

// The answer of each setter here to a parameter name its record does not have. It differs from the
// 1 of an unusable value list, so the caller can tell a wrong name from a wrong value.
constexpr AC_Result kUnknownName = AC_RESULT_UNSUPPORTED_OPERATION;
// The two calibration kinds are narrow text because kind arrives as std::string, while parameter
// names are wide and compared with L literals.
constexpr char kSystemCalibration[] = "SYSTEM";
constexpr char kUserCalibration[] = "USER";
constexpr int kManualBarcodeInputOn = 1;

// The one "value" of the camera filter records.
AC_Result SetFilterValue(const std::wstring& paramName, const AC_VALUE* values, int count, double& field)
{
    // The name is tested first, so an unknown name gives 6 even when the value list is unusable
    // too. The field comes in by reference, which lets three setters share this one line and still
    // write into their own place in the model.
    return paramName == L"value" ? SetScalar(values, count, field) : kUnknownName;
}

}  // namespace

// Like the other setters here it uses the handle without a null check. AC_EditPropertyXml has by
// then refused null and unregistered handles and those without an area; a new caller has to do the
// same.
AC_Result AC_SetPropertyXmlUserComment(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName,
                                       const AC_VALUE* values, int count, const wchar_t* /*action*/)
{
    CGeneralData& general = ModelOf(handle).GetGeneral();
    // The parameter is called "comment" but lands in the description field of the general record,
    // which also holds the update time and the tags.
    return paramName == L"comment" ? SetScalar(values, count, general.description) : kUnknownName;
}

// Writes one axis of one of two separate calibrations. The caller fixes kind; paramName then picks
// the axis, so a full x, y, z calibration takes three edits and an edit of x leaves y and z as
// they were.
AC_Result AC_SetPropertyXmlPixelCalibration(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName,
                                            const AC_VALUE* values, int count, const wchar_t* /*action*/,
                                            const std::string& kind)
{
    // Only "USER" is tested below and everything else selects the system calibration, so the
    // assertion is what catches a misspelt kind from a new caller.
    VORDAL_ASSERT(kind == kSystemCalibration || kind == kUserCalibration);
    CNOXXmlGenerator& model = ModelOf(handle);
    // Bound by reference, not copied: SetScalar writes through it into the model, and no store
    // step follows.
    CPixelCalibrationData& calibration =
        kind == kUserCalibration ? model.GetUserPixelCalibration() : model.GetPixelCalibration();
    if (paramName == L"x") return SetScalar(values, count, calibration.x);
    if (paramName == L"y") return SetScalar(values, count, calibration.y);
    if (paramName == L"z") return SetScalar(values, count, calibration.z);
    return kUnknownName;
}

// Both coordinates come in one point value under the single name "position", so x and y change
// together or not at all.
AC_Result AC_SetPropertyXmlXyStagePosition(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName,
                                           const AC_VALUE* values, int count, const wchar_t* /*action*/)
{
    if (paramName != L"position") {
        return kUnknownName;
    }
    // The value is read into a local point first because the record keeps x and y as separate
    // fields. A point (1200, 800) ends up as x = 1200 and y = 800; when reading fails, the record
    // keeps its old pair and the failure is returned.
    AC_POINT point{};
    const AC_Result result = SetScalar(values, count, point);
    if (result == AC_RESULT_SUCCESS) {
        CXYStagePositionData& position = ModelOf(handle).GetXyStagePosition();
        position.x = point.x;
        position.y = point.y;
    }
    return result;
}

AC_Result AC_SetPropertyXmlOpticalZoom(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName,
                                       const AC_VALUE* values, int count, const wchar_t* /*action*/)
{
    // The zoom belongs to the imaging area record, not to the objective lens. The model is reached
    // only when the name matches.
    return paramName == L"zoom" ? SetScalar(values, count, ModelOf(handle).GetImagingAreaData().zoom) : kUnknownName;
}

AC_Result AC_SetPropertyXmlObjectiveLensInfo(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName,
                                             const AC_VALUE* values, int count, const wchar_t* /*action*/)
{
    // Each parameter is one independent field and names match exactly, case included. The short
    // names "na" and "wd" are stored as naValue and wdValue. SetScalar is given the field itself,
    // so the field's type decides which kind of value is acceptable.
    CObjectiveLensData& lens = ModelOf(handle).GetObjectiveLens();
    if (paramName == L"name") return SetScalar(values, count, lens.name);
    if (paramName == L"magnification") return SetScalar(values, count, lens.magnification);
    if (paramName == L"immersion") return SetScalar(values, count, lens.immersion);
    if (paramName == L"na") return SetScalar(values, count, lens.naValue);
    if (paramName == L"wd") return SetScalar(values, count, lens.wdValue);
    if (paramName == L"refraction") return SetScalar(values, count, lens.refraction);
    return kUnknownName;
}

AC_Result AC_SetPropertyXmlIndustry_HdrInfo(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName,
                                            const AC_VALUE* values, int count, const wchar_t* /*action*/)
{
    // The names here mix a lower-case first letter with upper-case ones, and the comparison is
    // exact: "imageTrimmingSizeX" would give 6 where "ImageTrimmingSizeX" is stored.
    CHdrInfoData& hdr = ModelOf(handle).GetHdrInfoData();
    // Accepted for the hosts that send it; the model keeps no ratio.
    if (paramName == L"imageAspectRatio") return AC_RESULT_SUCCESS;
    // From here on the value list matters. The aspect ratio above returns success before looking
    // at it, so even a null or empty list is accepted there.
    if (paramName == L"ImageTrimmingSizeX") return SetScalar(values, count, hdr.imageTrimmingSizeX);
    if (paramName == L"ImageTrimmingSizeY") return SetScalar(values, count, hdr.imageTrimmingSizeY);
    if (paramName == L"HDRCorrectionType") return SetScalar(values, count, hdr.hdrCorrectionType);
    if (paramName == L"HDRMode") return SetScalar(values, count, hdr.hdrMode);
    // The parameter name and the field differ here: "HDRLedLevel" is kept as colorLedLevel, so a
    // search for one does not find the other.
    if (paramName == L"HDRLedLevel") return SetScalar(values, count, hdr.colorLedLevel);
    if (paramName == L"HDRBrightnessLevel") return SetScalar(values, count, hdr.hdrBrightnessLevel);
    if (paramName == L"HDRTextureLevel") return SetScalar(values, count, hdr.hdrTextureLevel);
    if (paramName == L"HDRContrastLevel") return SetScalar(values, count, hdr.hdrContrastLevel);
    if (paramName == L"HDRSaturationLevel") return SetScalar(values, count, hdr.hdrSaturationLevel);
    if (paramName == L"HDRMeanBase") return SetScalar(values, count, hdr.hdrMeanBase);
    if (paramName == L"HDRUpperLimit") return SetScalar(values, count, hdr.hdrUpperLimit);
    if (paramName == L"HDRLowerLimit") return SetScalar(values, count, hdr.hdrLowerLimit);
    return kUnknownName;
}

AC_Result AC_SetPropertyXmlCameraWhiteBalanceInfo(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName,
                                                  const AC_VALUE* values, int count, const wchar_t* /*action*/)
{
    CCameraParamData& camera = ModelOf(handle).GetCameraParam();
    // The automatic flag goes through SetTrueText, unlike the gains, which are plain scalars. The
    // four fields are independent: setting a gain does not change the flag, and setting the flag
    // leaves the gains alone.
    if (paramName == L"auto") return SetTrueText(values, count, camera.autoWhiteBalance);
    if (paramName == L"redGain") return SetScalar(values, count, camera.redGain);
    if (paramName == L"blueGain") return SetScalar(values, count, camera.blueGain);
    if (paramName == L"greenGain") return SetScalar(values, count, camera.greenGain);
    return kUnknownName;
}

AC_Result AC_SetPropertyXmlCameraContrastFilterInfo(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName,
                                                    const AC_VALUE* values, int count, const wchar_t* /*action*/)
{
    // The getter yields the model's own double by reference, so SetFilterValue changes the model
    // directly. "value" is the only name accepted, as for gamma and sharpness below.
    return SetFilterValue(paramName, values, count, ModelOf(handle).GetContrastFilter());
}

AC_Result AC_SetPropertyXmlCameraGammaInfo(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName,
                                           const AC_VALUE* values, int count, const wchar_t* /*action*/)
{
    // Gamma has its own number in the model; only the name check and the write are shared with the
    // contrast and sharpness filters.
    return SetFilterValue(paramName, values, count, ModelOf(handle).GetGammaCorrection());
}

AC_Result AC_SetPropertyXmlCameraSharpnessFilterInfo(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName,
                                                     const AC_VALUE* values, int count, const wchar_t* /*action*/)
{
    return SetFilterValue(paramName, values, count, ModelOf(handle).GetSharpnessFilter());
}

AC_Result AC_SetPropertyXmlUpdateDataTime(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName,
                                          const AC_VALUE* values, int count, const wchar_t* /*action*/)
{
    // Both spellings are in use by hosts.
    if (paramName == L"dateTime" || paramName == L"dataTime") {
        // Both spellings write the same field of the general record, so when a host sends both,
        // the later edit wins.
        return SetScalar(values, count, ModelOf(handle).GetGeneral().updateDateTime);
    }
    return kUnknownName;
}

AC_Result AC_SetPropertyXmlSampleInfo(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName,
                                      const AC_VALUE* values, int count, const wchar_t* /*action*/)
{
    // One edit fills one field of the record. All but the manual barcode flag pass straight to
    // SetScalar, which judges the value list itself.
    CWsiCommonparam_SampleInfo& sample = ModelOf(handle).GetSampleInfo();
    if (paramName == L"age") return SetScalar(values, count, sample.age);
    if (paramName == L"name") return SetScalar(values, count, sample.name);
    if (paramName == L"sex") return SetScalar(values, count, sample.sex);
    if (paramName == L"barcodeId") return SetScalar(values, count, sample.barcodeId);
    if (paramName == L"caseId") return SetScalar(values, count, sample.caseId);
    if (paramName == L"manualBarcodeIdInput") {
        // This branch reads the value directly instead of through SetScalar, so it has to check
        // the list before it dereferences values.
        if (!HasScalarValue(values, count)) {
            return AC_RESULT_INVALID_PARAM;
        }
        // Hosts send this flag with varying value types; only the number counts.
        sample.manualBarcodeIdInput = values->value.nInteger == kManualBarcodeInputOn ? "true" : "false";
        return AC_RESULT_SUCCESS;
    }
    if (paramName == L"hospitalName") return SetScalar(values, count, sample.hospitalName);
    if (paramName == L"tissue") return SetScalar(values, count, sample.tissue);
    if (paramName == L"staining") return SetScalar(values, count, sample.staining);
    return kUnknownName;
}

AC_Result AC_SetPropertyXmlScanInfo(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName,
                                    const AC_VALUE* values, int count, const wchar_t* /*action*/)
{
    // The userName here belongs to the scan record. The system record has a userName of its own,
    // and setting one does not update the other.
    CWsiCommonparam_ScanInfo& scan = ModelOf(handle).GetScanInfo();
    if (paramName == L"fileName") return SetScalar(values, count, scan.fileName);
    if (paramName == L"userName") return SetScalar(values, count, scan.userName);
    if (paramName == L"deviceId") return SetScalar(values, count, scan.deviceId);
    if (paramName == L"shotCount") return SetScalar(values, count, scan.shotCount);
    return kUnknownName;
}

AC_Result AC_SetPropertyXmlMacroImageInfo(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName,
                                          const AC_VALUE* values, int count, const wchar_t* /*action*/)
{
    // The three areas are stored independently of each other; no check here compares them, for
    // instance that the label lies within the slide.
    CWsiCommonparam_MacroImageInfo& macro = ModelOf(handle).GetMacroImageInfo();
    if (paramName == L"scanArea") return SetScalar(values, count, macro.scanArea);
    if (paramName == L"slideArea") return SetScalar(values, count, macro.slideArea);
    if (paramName == L"labelArea") return SetScalar(values, count, macro.labelArea);
    return kUnknownName;
}

AC_Result AC_SetPropertyXmlWorkInfo(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName,
                                    const AC_VALUE* values, int count, const wchar_t* /*action*/)
{
    // sampleName is a field of the work record and separate from the name in the sample record,
    // just as "name" here is the name of the work. Each must be set through its own property key.
    CWorkInfo& work = ModelOf(handle).GetWorkInfo();
    if (paramName == L"sampleName") return SetScalar(values, count, work.sampleName);
    if (paramName == L"name") return SetScalar(values, count, work.name);
    return kUnknownName;
}

AC_Result AC_SetPropertyXmlWorkTagList(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName,
                                       const AC_VALUE* values, int count, const wchar_t* /*action*/)
{
    // Tested before the values are read, so an ignored name succeeds even with an unusable list.
    // This setter thus never answers 6 for a name, unlike its neighbours.
    if (paramName != L"tags") {
        return AC_RESULT_SUCCESS;  // other names are accepted and ignored
    }
    // The tags are collected in a local list first, so that a list which cannot be read gives 1
    // and leaves the model's tags as they were.
    std::vector<std::string> tags;
    if (!ReadStringList(values, count, tags)) {
        return AC_RESULT_INVALID_PARAM;
    }
    std::vector<std::string>& list = ModelOf(handle).GetGeneral().tags;
    // Duplicates are kept: an edit with "a" followed by one with "a" and "b" leaves "a", "a", "b".
    // The tags sit in the general record, not in the work record.
    list.insert(list.end(), tags.begin(), tags.end());  // repeated edits accumulate
    return AC_RESULT_SUCCESS;
}

AC_Result AC_SetPropertyXmlIdInfo(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName,
                                  const AC_VALUE* values, int count, const wchar_t* /*action*/)
{
    // "id" and "familyId" overwrite the stored value, while "parentId" adds to a list, so
    // repeating an edit is harmless for the first two but not for the third.
    CIdInfo& identity = ModelOf(handle).GetIdInfo();
    if (paramName == L"id") return SetScalar(values, count, identity.id);
    if (paramName == L"familyId") return SetScalar(values, count, identity.familyId);
    if (paramName == L"parentId") {
        std::vector<std::string> ids;
        if (!ReadStringList(values, count, ids)) {
            return AC_RESULT_INVALID_PARAM;
        }
        // Appended in the order given and without a search for duplicates: with "p1" stored, an
        // edit with "p1" and "p2" gives three entries. The local list keeps a failed read away
        // from the record.
        identity.parentIds.insert(identity.parentIds.end(), ids.begin(), ids.end());
        return AC_RESULT_SUCCESS;
    }
    return kUnknownName;
}

AC_Result AC_SetPropertyXmlSystemInfo(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName,
                                      const AC_VALUE* values, int count, const wchar_t* /*action*/)
{
    // The names "name" and "version" carry no prefix in the request but are stored as systemName
    // and systemVersion. The deviceName here is separate from the deviceId of the scan record.
    CSystemData& system = ModelOf(handle).GetSystem();
    if (paramName == L"name") return SetScalar(values, count, system.systemName);
    if (paramName == L"version") return SetScalar(values, count, system.systemVersion);
    if (paramName == L"deviceName") return SetScalar(values, count, system.deviceName);
    if (paramName == L"userName") return SetScalar(values, count, system.userName);
    return kUnknownName;
}
