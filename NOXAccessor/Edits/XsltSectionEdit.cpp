// The rule road of a stored-section edit: the rule action + key runs over
// the section text (or one channel's LUT text) and its output replaces the
// section.
#include <cstring>
#include <cwchar>
#include <memory>
#include <string>
#include <string_view>

#include "NOXAccessor/Edits/EditSteps.h"
#include "NOXAccessor/Edits/LutEdit.h"
#include "NOXAccessor/Edits/ReferenceSection.h"
#include "NOXAccessor/Edits/StoredEdits.h"
#include "NOXAccessor/Handles/Registries.h"
#include "NOXAccessor/ImageSetMetaInfo.h"
#include "NOXAccessor/Properties/AreaPropertyRoads.h"
#include "NOXAccessor/Properties/LutExtraction.h"
#include "NOXAccessor/Properties/PropertySources.h"
#include "NOXAccessor/Properties/ValueReaders.h"
#include "NOXAccessor/Properties/XsltRuns.h"
#include "UtilityProjects/XmlUtil/XmlFailures.h"
#include "UtilityProjects/XmlUtil/XmlUtil.h"

namespace {

constexpr wchar_t kUpdateAction[] = L"Update";
constexpr wchar_t kPropertyName[] = L"propertyName";
constexpr wchar_t kChannelIdParameter[] = L"channelId";
constexpr wchar_t kRotationName[] = L"rotation";
constexpr wchar_t kMacroImageKey[] = L"MacroImageInfo";
constexpr const wchar_t* kGatheredRoiKeys[] = {L"AnalysisROIInfo", L"ImagingROIInfo", L"AcquisitionImagingROIInfo"};
constexpr const wchar_t* kRotatedRoiKeys[] = {L"AnalysisROIInfo", L"ImagingROIInfo", L"AcquisitionImagingROIInfo",
                                              L"StimulationROIInfo"};
constexpr size_t kLengthWordSize = 4;

bool Contains(const std::wstring& key, const wchar_t* part) { return key.find(part) != std::wstring::npos; }

bool IsGatheredRoiKey(const std::wstring& key)
{
    for (const wchar_t* roiKey : kGatheredRoiKeys) {
        if (Contains(key, roiKey)) {
            return true;
        }
    }
    return false;
}

bool IsLutKey(const std::wstring& key) { return key == L"LUTInfo" || key == L"ReferenceLUTInfo"; }

// The request the rule reads: the handle's parameters, "propertyName" and
// the values. False (rule not to run yet) while a region is being gathered;
// no values leave it empty.
bool FillRequest(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& name, const AC_VALUE* values, int count,
                 const wchar_t* action, tagImagePropertyAdditionalInfo& request)
{
    if (values == nullptr) {
        return true;
    }
    const bool update = std::wcscmp(action, kUpdateAction) == 0;
    if (update && IsGatheredRoiKey(handle->strkey)) {
        return GatherAdditionalInfoForAnalysisROI(handle, name.c_str(), values, count, request);
    }
    request = handle->request_info;
    request.mPropertyAdditionalInfoMap[kPropertyName] = name;
    request.pPropertyValues = values;
    request.nNumOfPropertyValues = count;
    if (update && Contains(handle->strkey, kMacroImageKey) && count >= 1) {
        // The rule reads the rectangle as four entries.
        CMN_RECT rect{};
        GetValue(values, rect);
        request.mPropertyAdditionalInfoMap[L"x"] = std::to_wstring(rect.x);
        request.mPropertyAdditionalInfoMap[L"y"] = std::to_wstring(rect.y);
        request.mPropertyAdditionalInfoMap[L"width"] = std::to_wstring(rect.width);
        request.mPropertyAdditionalInfoMap[L"height"] = std::to_wstring(rect.height);
    }
    return true;
}

// The text the rule of key runs over: the section's XML, seen in body, or
// for a LUT key the LUT XML of the request's channel, copied into copy (5
// when the section has none, 25 when the table runs past the body before it).
AC_Result RuleInput(const tagAREA_PROPERTY_HANDLE& handle, const std::wstring& key, const unsigned char* body,
                    size_t size, std::string_view& input, std::string& copy)
{
    if (!IsLutKey(key)) {
        return XmlSectionTextIn(body, size, input);
    }
    const auto channel = handle.request_info.mPropertyAdditionalInfoMap.find(kChannelIdParameter);
    if (channel == handle.request_info.mPropertyAdditionalInfoMap.end()) {
        return AC_RESULT_INVALID_PARAM;
    }
    LutEntryPlace place;
    switch (FindLutEntry(body, size, channel->second.c_str(), place)) {
    case LutEntrySearch::kFound: break;
    case LutEntrySearch::kCutShort: return AC_RESULT_FILE_CORRUPT;
    case LutEntrySearch::kMissing: return AC_RESULT_NO_LUT;
    }
    copy.assign(reinterpret_cast<const char*>(body) + place.xmlLengthOffset + kLengthWordSize, place.xmlLength);
    input = copy;
    return AC_RESULT_SUCCESS;
}

// Annotation sections: the rule sees the colour bars in pixels, as a read
// does. 25 when the stored text does not parse.
AC_Result ShowAsRead(int section, const AC_VALUE* imageSize, std::string& input)
{
    if (section != NOXL_SECTION_IMAGE_ANNOTATION || imageSize == nullptr || imageSize->nType != AC_VT_POINT) {
        return AC_RESULT_SUCCESS;
    }
    const CNOXXmlGenerator model;
    const bool parsed = vordal::xml::RunUnlessXmlFails(
        [&] { model.ConvertAnnotationToScreen(imageSize->value.point.x, imageSize->value.point.y, input); });
    return parsed ? AC_RESULT_SUCCESS : AC_RESULT_FILE_CORRUPT;
}

// The references read from the section are made again from the edited one.
// Reads register them under the area or under its level linker. The linker
// is looked up first: no two accessor mutexes are held at once.
void ForgetReferenceFiles(tagAREA_HANDLE* area)
{
    tagAREA_HANDLE_LINKER* linker = GetAreaHandleLinker(area);
    CLock lock(g_RefXmlMutex);
    AC_DeleteIntermediateReferenceXmls(area);
    if (linker != nullptr) {
        AC_DeleteIntermediateReferenceXmls(linker);
    }
}

// Stores the output of the rule of key: spliced into the LUT table for a LUT
// key, as the section's text otherwise.
AC_Result StoreOutput(tagAREA_PROPERTY_HANDLE& handle, const std::wstring& key, int section,
                      const unsigned char* body, size_t size, const std::string& output)
{
    tagAREA_HANDLE* area = handle.parea_handle;
    if (!IsLutKey(key)) {
        return UpdateSectionDataInImageSetMetaInfo(area, output.c_str(), section);
    }
    const std::wstring& channel = handle.request_info.mPropertyAdditionalInfoMap.at(kChannelIdParameter);
    int newSize = 0;
    unsigned char* spliced = AC_UpdateLutSection(body, static_cast<int>(size), channel.c_str(), output.c_str(),
                                                 static_cast<int>(output.size()), newSize);
    if (spliced == nullptr) {
        return AC_RESULT_NO_LUT;
    }
    area->pimage_set_meta_info->UpdateSectionData(section, spliced, newSize);
    return AC_RESULT_SUCCESS;
}

// The image definition and, for an edit that changes the axis layout, the
// updated axis information follow the stored edit.
AC_Result FollowUp(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& name, const AC_VALUE* values, int count,
                   const wchar_t* action)
{
    if (const AC_Result edited = EditImageDifinition(handle->strkey, name, values, count, handle, action);
        edited != AC_RESULT_SUCCESS) {
        return edited;
    }
    if (!IsAxisKey(handle, name, values, count)) {
        return AC_RESULT_SUCCESS;
    }
    tagAREA_HANDLE* area = handle->parea_handle;
    if (!area->baxis_update) {
        if (const AC_Result loaded = GetUpdateAxisInfo(area); loaded != AC_RESULT_SUCCESS) {
            return loaded;
        }
        area->baxis_update = true;
    }
    return EditUpdateAxisInfo(handle, name, values, count, action);
}

}  // namespace

bool ConvertRoiRotation(const tagAREA_PROPERTY_HANDLE* handle, const std::wstring& name, const AC_VALUE* value,
                        AC_VALUE& converted)
{
    if (handle == nullptr || value == nullptr || name != kRotationName || value->nType != AC_VT_DOUBLE) {
        return false;
    }
    bool roiKey = false;
    for (const wchar_t* key : kRotatedRoiKeys) {
        roiKey = roiKey || handle->strkey == key;
    }
    const double rotation = value->value.dDouble;
    // Out of the integer's range (or NaN) there is no whole number to store.
    if (!roiKey || !(rotation > INT32_MIN - 1.0 && rotation < INT32_MAX + 1.0)) {
        return false;
    }
    converted.nType = AC_VT_INTEGER;
    converted.value.nInteger = static_cast<int>(rotation);
    return true;
}

bool ConvertXmlToFile(int sectionType, const AC_VALUE* imageSize, const std::string& stored, std::string& xml)
{
    if (sectionType != NOXL_SECTION_IMAGE_ANNOTATION || imageSize == nullptr || imageSize->nType != AC_VT_POINT) {
        return true;
    }
    const CNOXXmlGenerator model;
    return vordal::xml::RunUnlessXmlFails([&] {
        model.ConvertEditedAnnotationToBar(imageSize->value.point.x, imageSize->value.point.y, stored, xml);
    });
}

AC_Result EditPropertyXmlByRule(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& name, const AC_VALUE* values,
                                int count, const wchar_t* action)
{
    tagAREA_HANDLE* area = handle->parea_handle;
    InitXmlPlatformUtilsIfNeeded();
    InitXalanIfNeeded();
    AC_VALUE rotation{};
    if (values != nullptr && count >= 1 && ConvertRoiRotation(handle, name, values, rotation)) {
        values = &rotation;
        count = 1;
    }
    tagImagePropertyAdditionalInfo request;
    if (!FillRequest(handle, name, values, count, action, request)) {
        return AC_RESULT_SUCCESS;  // a region still being gathered: nothing to store yet
    }

    const std::wstring key = StoredEditKey(*handle);
    NOXL_SectionType section = NOXL_SECTION_INVALID;
    const std::unique_ptr<char[]> rule(AC_GetXSLTResource(area, key.c_str(), action, section));
    if (!rule || section == NOXL_SECTION_INVALID) {
        return AC_RESULT_PROPERTY_NOT_FOUND;
    }
    CImageSetMetaInfo* sections = area->pimage_set_meta_info;
    const unsigned char* body = sections != nullptr ? sections->GetSectionBody(section) : nullptr;
    if (body == nullptr) {
        return AC_RESULT_ILLEGAL_STATE;
    }
    const auto size = static_cast<size_t>(sections->GetSectionSize(section));
    if (section == NOXL_SECTION_REFERENCE_IMAGE_INFORMATION) {
        const AC_Result edited = EditReferenceImageInformationSection(action, rule.get(), handle, body, size, request);
        if (edited == AC_RESULT_SUCCESS) {
            ForgetReferenceFiles(area);
        }
        return edited;
    }

    // The rule reads the stored text where it stands, unless it must see
    // other text; the body stays until the output replaces it.
    std::string_view input;
    std::string copy;
    if (const AC_Result read = RuleInput(*handle, key, body, size, input, copy); read != AC_RESULT_SUCCESS) {
        return read;
    }
    // Only an annotation's output is made from the stored text as well.
    std::string stored;
    if (section == NOXL_SECTION_IMAGE_ANNOTATION) {
        stored.assign(input);
        copy = stored;
        if (const AC_Result shown = ShowAsRead(section, area->pimage_size, copy); shown != AC_RESULT_SUCCESS) {
            return shown;
        }
        input = copy;
    }
    std::string output;
    if (const AC_Result ran = TransformXml(action, input, area, key, request, rule.get(), output);
        ran != AC_RESULT_SUCCESS) {
        return ran;
    }
    if (!ConvertXmlToFile(section, area->pimage_size, stored, output)) {
        return AC_RESULT_XALAN_TRANSFORMATION_FAILED;  // the rule made no annotation document
    }
    if (const AC_Result kept = StoreOutput(*handle, key, section, body, size, output); kept != AC_RESULT_SUCCESS) {
        return kept;
    }
    return FollowUp(handle, name, values, count, action);
}
