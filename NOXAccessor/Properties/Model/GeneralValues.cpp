// Virtual-slide and general values of the metadata model: the sample, the
// scan and the macro image areas of a slide; the creation and update
// date-times, the user comment and the acquiring system of every image.
#include <string>

#include "NOXAccessor/Properties/Model/ModelAnswer.h"
#include "NOXAccessor/Properties/Model/ModelFields.h"

namespace vordal::nox::model {
namespace {

constexpr char kUtcMark = 'Z';
constexpr char kUtcOffset[] = "+00:00";
constexpr char kTrue[] = "true";
constexpr wchar_t kSampleInfoKey[] = L"SampleInfo";
constexpr wchar_t kSamplePresence[] = L"age";
constexpr wchar_t kManualBarcodeInput[] = L"manualBarcodeIdInput";

// A date-time as handed out: from its last "Z" on, the text becomes
// "+00:00"; one without "Z" stays as it is.
std::string WithUtcOffset(std::string dateTime)
{
    const size_t mark = dateTime.rfind(kUtcMark);
    if (mark != std::string::npos) {
        dateTime.replace(mark, std::string::npos, kUtcOffset);
    }
    return dateTime;
}

// A slide record present by one fixed pair whatever is asked.
template <typename Record, size_t N>
AC_Result FixedPairField(const ModelAnswer& answer, const Field<Record> (&fields)[N], const wchar_t* key,
                         const wchar_t* parameter, const Record& record)
{
    const Field<Record>* field = FindField(answer, fields);
    if (field == nullptr) {
        return AC_RESULT_INVALID_PARAM;
    }
    if (!answer.Present(key, parameter)) {
        return AC_RESULT_PROPERTY_NOT_FOUND;
    }
    return GiveField(answer, record, *field);
}

}  // namespace

AC_Result SampleInfoValues(const ModelAnswer& answer)
{
    using Sample = CWsiCommonparam_SampleInfo;
    static const Field<Sample> kFields[] = {
        {L"age", &Sample::age},
        {L"name", &Sample::name},
        {L"sex", &Sample::sex},
        {L"barcodeId", &Sample::barcodeId},
        {L"caseId", &Sample::caseId},
        {L"hospitalName", &Sample::hospitalName},
        {L"tissue", &Sample::tissue},
        {L"staining", &Sample::staining},
    };
    const Sample& sample = answer.model().GetSampleInfo();
    if (!answer.Is(kManualBarcodeInput)) {
        return FixedPairField(answer, kFields, kSampleInfoKey, kSamplePresence, sample);
    }
    if (!answer.Present(kSampleInfoKey, kSamplePresence)) {
        return AC_RESULT_PROPERTY_NOT_FOUND;
    }
    // Kept as text in the model, answered as a flag.
    return answer.Integer(sample.manualBarcodeIdInput == kTrue ? 1 : 0);
}

AC_Result ScanInfoValues(const ModelAnswer& answer)
{
    using Scan = CWsiCommonparam_ScanInfo;
    static const Field<Scan> kFields[] = {
        {L"fileName", &Scan::fileName},
        {L"userName", &Scan::userName},
        {L"deviceId", &Scan::deviceId},
        {L"shotCount", &Scan::shotCount},
    };
    return FixedPairField(answer, kFields, L"ScanInfo", L"shotCount", answer.model().GetScanInfo());
}

AC_Result MacroImageValues(const ModelAnswer& answer)
{
    using Macro = CWsiCommonparam_MacroImageInfo;
    struct Area {
        const wchar_t* name;
        CMN_RECT Macro::*rect;
    };
    static const Area kAreas[] = {
        {L"scanArea", &Macro::scanArea},
        {L"slideArea", &Macro::slideArea},
        {L"labelArea", &Macro::labelArea},
    };
    for (const Area& area : kAreas) {
        if (!answer.Is(area.name)) continue;
        if (!answer.Present(answer.key(), answer.parameter())) {
            return AC_RESULT_PROPERTY_NOT_FOUND;
        }
        return answer.Rect(answer.model().GetMacroImageInfo().*area.rect);
    }
    return AC_RESULT_INVALID_PARAM;
}

// Absent from the text: no values, no error.
AC_Result CreationDateTimeValues(const ModelAnswer& answer)
{
    if (!answer.Is(L"dateTime")) {
        return AC_RESULT_INVALID_PARAM;
    }
    if (!answer.Present(answer.key(), answer.parameter())) {
        return AC_RESULT_SUCCESS;
    }
    return answer.Utf8(WithUtcOffset(answer.model().GetGeneral().creationDateTime));
}

// "UpdateDataTime" and "UpdateDateTime" each take either spelling of the
// parameter.
AC_Result UpdateDateTimeValues(const ModelAnswer& answer)
{
    if (!answer.Is(L"dateTime") && !answer.Is(L"dataTime")) {
        return AC_RESULT_INVALID_PARAM;
    }
    if (!answer.Present(answer.key(), answer.parameter())) {
        return AC_RESULT_PROPERTY_NOT_FOUND;
    }
    return answer.Utf8(WithUtcOffset(answer.model().GetGeneral().updateDateTime));
}

// Answered without a presence check: a file without a comment has an empty
// one.
AC_Result UserCommentValues(const ModelAnswer& answer)
{
    if (!answer.Is(L"comment")) {
        return AC_RESULT_INVALID_PARAM;
    }
    return answer.Utf8(answer.model().GetGeneral().description);
}

AC_Result SystemInfoValues(const ModelAnswer& answer)
{
    static const Field<CSystemData> kFields[] = {
        {L"name", &CSystemData::systemName},
        {L"version", &CSystemData::systemVersion},
        {L"deviceName", &CSystemData::deviceName},
        {L"userName", &CSystemData::userName},
    };
    return KeyedField(answer, kFields, [&] { return answer.model().GetSystem(); });
}

}  // namespace vordal::nox::model
