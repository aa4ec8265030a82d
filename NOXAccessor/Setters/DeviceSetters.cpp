// Setters of device and acquisition records: lasers, detectors, brightness
// adjustment, pixel lengths, axis positions of frames, image information and
// the camera's automatic exposure.
#include "CommonUtil/Logging.h"
#include "NOXAccessor/Setters/PropertySetters.h"
#include "NOXAccessor/Setters/SetterSupport.h"

using namespace vordal::nox;

namespace {

constexpr AC_Result kUnknownName = AC_RESULT_UNSUPPORTED_OPERATION;
// Matched against the whole acquireDevice text, including case.
constexpr char kCameraDevice[] = "Camera";
// Kinds of device of an area's reference image.
constexpr int32_t kReferenceDeviceLsm = 0;
// Written with its counterpart above to the area handle's nref_lsm_or_camera whenever
// acquireDevice is set.
constexpr int32_t kReferenceDeviceCamera = 1;

bool IsOneOf(const std::wstring& name, std::initializer_list<const wchar_t*> names)
{
    for (const wchar_t* candidate : names) {
        if (name == candidate) return true;
    }
    return false;
}

// The laser fields shared by the laser and brightness-adjustment setters.
AC_Result SetLaserParameter(CLaserParam& laser, const std::wstring& paramName, const AC_VALUE* values, int count)
{
    // The name is tested before the value is converted, so an unknown name leaves the laser
    // untouched.
    if (paramName == L"enable") return SetTrueText(values, count, laser.enable);
    if (paramName == L"wavelength") return SetScalar(values, count, laser.wavelength);
    if (paramName == L"power") return SetScalar(values, count, laser.power);
    if (paramName == L"transmissivity") return SetScalar(values, count, laser.transmissivity);
    return kUnknownName;
}

// Must hold the same names as SetLaserParameter. Both of its callers check this list first, so a
// name added only to the function would be refused as unknown before reaching it.
const std::initializer_list<const wchar_t*> kLaserNames = {L"enable", L"wavelength", L"power", L"transmissivity"};
// Must match the branches of the detector setter. Its last branch is taken without a test, so a
// name added only here would be written to the offset.
const std::initializer_list<const wchar_t*> kDetectorNames = {L"hv", L"gain", L"offset"};

// The brightness-adjustment record of the request's "zId" (its number is
// the key) with its Z id text set, and the request's id of the detector or
// laser inside it. A known name without a value changes nothing; an unknown
// one still leaves the text set. Not 0: the call's result.
AC_Result BrightnessAdjustmentTarget(tagAREA_PROPERTY_HANDLE* handle, const char* idName, bool known,
                                     const AC_VALUE* values, int count, CBrightnessAdjustmentInfo*& info,
                                     std::string& id)
{
    // The order is ids, then value, then record. info is assigned only after the first two have
    // passed, so callers must test the result before they use the pointer.
    std::string zText;
    const AC_Result found = GetInputAreaProperties(handle, {{"zId", &zText}, {idName, &id}});
    if (found != AC_RESULT_SUCCESS) return found;
    if (known && !HasScalarValue(values, count)) return AC_RESULT_INVALID_PARAM;
    // The key is the number and not the text: texts that ToNum turns into the same number share
    // one record, and its id keeps the text of the latest request.
    info = &ModelOf(handle).GetBrightnessAdjustmentInfo(static_cast<double>(ToNum(zText)));
    info->id = zText;
    return known ? AC_RESULT_SUCCESS : kUnknownName;
}

// One row of the automatic-exposure table: the type the value must carry.
AC_Result SetCameraAeField(CNOXXmlGenerator& model, CCameraChannelParamData& param, const std::wstring& paramName,
                           const AC_VALUE& value)
{
    // Accepts exactly "true" or "false"; other text is refused and leaves the field as it was. It
    // does not look at the value's type, so callers test for a string first.
    const auto textFlag = [&value](bool& field) {
        std::string text;
        GetValue(&value, text);
        if (text == "true") {
            field = true;
        } else if (text == "false") {
            field = false;
        } else {
            return AC_RESULT_INVALID_PARAM;
        }
        return AC_RESULT_SUCCESS;
    };
    // No conversion between types takes place here: an integer sent for maxExposureTime is
    // refused, although the number would fit a double. The field is written only after the type
    // has matched.
    const auto typed = [&value](AC_ValueType type, auto& field) {
        if (value.nType != type) return AC_RESULT_INVALID_PARAM;
        GetValue(&value, field);
        return AC_RESULT_SUCCESS;
    };
    // The exposure mode belongs to the model and not to the channel's record, so setting it
    // through one channel sets the single value of the whole model.
    if (paramName == L"exposureMode") return typed(AC_VT_STRING, model.strExposureMode());
    if (paramName == L"locked") return value.nType == AC_VT_STRING ? textFlag(param.locked) : AC_RESULT_INVALID_PARAM;
    if (paramName == L"autoExposureType") return typed(AC_VT_STRING, param.autoExposureType);
    if (paramName == L"targetValue") return typed(AC_VT_INTEGER, param.targetValue);
    if (paramName == L"maxExposureTime") return typed(AC_VT_DOUBLE, param.maxExposureTime);
    if (paramName == L"spotSize") return typed(AC_VT_DOUBLE, param.spotSize);
    if (paramName == L"exposureAdjustment") return typed(AC_VT_INTEGER, param.exposureAdjustment);
    if (paramName == L"sflMode") return value.nType == AC_VT_STRING ? textFlag(param.sflMode) : AC_RESULT_INVALID_PARAM;
    // The request's name differs from the field it fills: the manual time is stored as
    // exposureTime.
    if (paramName == L"manualExposureTime") return typed(AC_VT_DOUBLE, param.exposureTime);
    // An unknown name gives the same result as a wrong type here, unlike the other setters of this
    // group, which answer kUnknownName.
    return AC_RESULT_INVALID_PARAM;
}

}  // namespace

AC_Result AC_SetPropertyXmlBrightnessAdjustmentDetectorInfo(tagAREA_PROPERTY_HANDLE* handle,
                                                            const std::wstring& paramName, const AC_VALUE* values,
                                                            int count, const wchar_t* /*action*/)
{
    CBrightnessAdjustmentInfo* info = nullptr;
    std::string channelId;
    // Whether the name is known is decided here and passed on, because the Z record's text is set
    // for unknown names as well while a detector record is reached only for known ones.
    const AC_Result target = BrightnessAdjustmentTarget(handle, "channelId", IsOneOf(paramName, kDetectorNames),
                                                        values, count, info, channelId);
    if (target != AC_RESULT_SUCCESS) return target;
    // Indexing adds a detector record for a channel seen for the first time, and it remains even
    // if the conversion below fails.
    CPmtParam& detector = info->pmtParams[channelId];
    if (paramName == L"hv") return SetScalar(values, count, detector.hv);
    if (paramName == L"gain") return SetScalar(values, count, detector.gain);
    // Only "offset" can arrive here, since every name outside kDetectorNames has already returned.
    return SetScalar(values, count, detector.offset);
}

AC_Result AC_SetPropertyXmlBrightnessAdjustmentLaserInfo(tagAREA_PROPERTY_HANDLE* handle,
                                                         const std::wstring& paramName, const AC_VALUE* values,
                                                         int count, const wchar_t* /*action*/)
{
    CBrightnessAdjustmentInfo* info = nullptr;
    std::string laserId;
    // The same steps as for detectors, with the laser's id as the inner key and the laser names as
    // the known ones.
    const AC_Result target = BrightnessAdjustmentTarget(handle, "laserId", IsOneOf(paramName, kLaserNames), values,
                                                        count, info, laserId);
    if (target != AC_RESULT_SUCCESS) return target;
    // The laser's record is added on first use. SetLaserParameter cannot meet an unknown name
    // here, because the target call has already sorted those out.
    return SetLaserParameter(info->laserParams[laserId], paramName, values, count);
}

// The checks run in the order channel id, name, value. A request without a channel id therefore
// reports that error even if its name is unknown, and an unknown name is reported even if it has
// no value.
AC_Result AC_SetPropertyXmlLaserInfo(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName,
                                     const AC_VALUE* values, int count, const wchar_t* /*action*/)
{
    std::string channelId;
    const AC_Result result = GetInputAreaProperty(handle, "channelId", channelId);
    if (result != AC_RESULT_SUCCESS) return result;
    if (!IsOneOf(paramName, kLaserNames)) return kUnknownName;
    if (!HasScalarValue(values, count)) return AC_RESULT_INVALID_PARAM;
    // The laser record is looked up only now, so a request refused by the checks above never
    // reaches the model.
    return SetLaserParameter(ModelOf(handle).GetLaserInfo(channelId), paramName, values, count);
}

AC_Result AC_SetPropertyXmlPixelLength(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName,
                                       const AC_VALUE* values, int count, const wchar_t* /*action*/)
{
    CChannelMap& channels = *ModelOf(handle).GetChannel(NOX_XML_IMAGE_MAIN);
    if (channels.empty()) {
        return AC_RESULT_SUCCESS;  // nothing to write, whatever the name
    }
    // A pointer to member holds the choice of field, so that one read and one loop serve all three
    // lengths.
    double CChannelData::*field = nullptr;
    if (paramName == L"xLength") {
        field = &CChannelData::lengthX;
    } else if (paramName == L"yLength") {
        field = &CChannelData::lengthY;
    } else if (paramName == L"zLength") {
        field = &CChannelData::lengthZ;
    } else {
        return kUnknownName;
    }
    // Read once into a local before the loop: a value that cannot be read changes no channel, and
    // a good one reaches them all. With three top-level channels, an xLength of 0.5 sets lengthX
    // to 0.5 in each.
    double length = 0.0;
    const AC_Result result = SetScalar(values, count, length);
    if (result != AC_RESULT_SUCCESS) return result;
    // Top-level channels only: element channels share their group's lengths.
    for (auto& entry : channels) {
        entry.second.*field = length;
    }
    return AC_RESULT_SUCCESS;
}

AC_Result AC_SetPropertyXmlAxisPosition(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName,
                                        const AC_VALUE* values, int count, const wchar_t* /*action*/)
{
    std::string axisName;
    const AC_Result result = GetInputAreaProperty(handle, "axisName", axisName);
    if (result != AC_RESULT_SUCCESS) return result;
    if (handle->pimage_handle == nullptr) {
        return AC_RESULT_FAILURE;  // not a frame-property handle: no frame to key by
    }
    if (paramName != L"position") return kUnknownName;
    // The position is read before the frame's data is looked up, so a failed read leaves the frame
    // as it was.
    double position = 0.0;
    const AC_Result read = SetScalar(values, count, position);
    if (read != AC_RESULT_SUCCESS) return read;
    // Stored per frame and, within the frame, per axis name; a second request for the same pair
    // overwrites the first.
    ModelOf(handle).GetFrameData(FrameDataKeyOf(handle)).axisPositions[axisName] = position;
    return AC_RESULT_SUCCESS;
}

AC_Result AC_SetPropertyXmlAcquireInfo(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName,
                                       const AC_VALUE* values, int count, const wchar_t* /*action*/)
{
    CNOXXmlGenerator& model = ModelOf(handle);
    // A local record that is changed and then stored back whole, so the fields the request does
    // not name keep their values. On an early return it is dropped and the model stays unchanged.
    CImageInfoData info = model.GetImageInfo(NOX_XML_IMAGE_MAIN);
    // Points into the local record above, so writing through it has no effect on the model until
    // SetImageInfo.
    std::string* field = nullptr;
    if (paramName == L"acquireMethod") {
        field = &info.acquireMethod;
    } else if (paramName == L"acquireDevice") {
        field = &info.acquireDevice;
    } else if (paramName == L"totalAcquireMethod") {
        field = &info.totalAcquireMethod;
    } else if (paramName == L"totalAcquireDevice") {
        field = &info.totalAcquireDevice;
    } else {
        return kUnknownName;
    }
    const AC_Result result = SetScalar(values, count, *field);
    if (result != AC_RESULT_SUCCESS) return result;
    // The pointer still shows which member was chosen, so comparing addresses picks out
    // "acquireDevice" without testing the name again. Any text other than exactly "Camera" selects
    // the LSM type, and this runs only after a successful read, so the device type and the stored
    // text change together.
    if (field == &info.acquireDevice) {
        // The device picks the section templates at save time and tells the
        // image code what kind of reference image the area carries.
        const bool camera = info.acquireDevice == kCameraDevice;
        model.SetDeviceType(camera ? NOXW_DEVICE_CAMERA : NOXW_DEVICE_LSM);
        handle->parea_handle->nref_lsm_or_camera = camera ? kReferenceDeviceCamera : kReferenceDeviceLsm;
    }
    model.SetImageInfo(NOX_XML_IMAGE_MAIN, info);
    return AC_RESULT_SUCCESS;
}

AC_Result AC_SetPropertyXmlImageSize(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName,
                                     const AC_VALUE* values, int count, const wchar_t* /*action*/,
                                     tagNOX_XML_IMAGE image)
{
    if (paramName != L"size") return kUnknownName;
    // Width and height arrive as one point, so they are always set as a pair; x is the width and y
    // the height.
    AC_POINT size{};
    const AC_Result result = SetScalar(values, count, size);
    if (result != AC_RESULT_SUCCESS) return result;
    CNOXXmlGenerator& model = ModelOf(handle);
    // Read, changed and stored back whole, which keeps the other image information of the same
    // image.
    CImageInfoData info = model.GetImageInfo(image);
    info.width = size.x;
    info.height = size.y;
    model.SetImageInfo(image, info);
    return AC_RESULT_SUCCESS;
}

AC_Result AC_SetPropertyXmlCameraAeInfo(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName,
                                        const AC_VALUE* values, int count, const wchar_t* /*action*/,
                                        tagNOX_XML_IMAGE /*image*/)
{
    std::string channelId;
    // Exactly one value is required. Any failure to get the channel id is reported as an invalid
    // parameter here, whereas the other setters pass the original result on.
    if (count != 1 || values == nullptr || GetInputAreaProperty(handle, "channelId", channelId) != AC_RESULT_SUCCESS) {
        return AC_RESULT_INVALID_PARAM;
    }
    CNOXXmlGenerator& model = ModelOf(handle);
    // The channel's record is looked up before the name and the value's type are checked, so the
    // lookup takes place even for a request that is then refused.
    return SetCameraAeField(model, model.FindCameraChannelParam(channelId), paramName, *values);
}
