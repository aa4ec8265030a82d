/*
 * Turns a property key and an action prefix into a rule name, a section type and the text of the
 * rule. AC_GetXSLTResource runs the whole chain: IsRuleKey filters the key, RuleNameForKey adds
 * the prefix and any section word, AC_GetSectionTypeFromResourceName reads that word back, and
 * AC_GetResource fetches the text. The text comes from the module's resources, and the rule folder
 * is tried only when the name is not found there. Both sources are read in two calls, one for the
 * size and one for the bytes, and the caller owns the buffer that results.
 */
#include "NOXAccessor/Properties/Rules/RuleResources.h"

#include <cwchar>
#include <memory>
#include <new>

#include "CommonUtil/Logging.h"
#include "NOXAccessor/Files/ResourceSetup.h"
#include "NOXAccessor/Handles/AccessorLog.h"
#include "NOXAccessor/Properties/Rules/RuleFolder.h"
#include "PlatformAbstractionLayer/PAL_Library.h"
#include "PlatformAbstractionLayer/PAL_Resource.h"

namespace {

constexpr wchar_t kSectionSeparator = L'@';

// Keys and, where the key's data lies outside the image-properties section,
// "@" and the section word. Only its suffixes matter; the order is kept.
constexpr const wchar_t* kPropertyList[] = {
    L"ImagingROIList", L"AnalysisROIInfo", L"AnalysisROIList", L"Axes", L"AxisInfo", L"AxisPosition",
    L"AxesValue", L"ChannelInfo", L"CreationDateTime", L"EnabledChannelIdList", L"ImageSize", L"ImagingROIInfo",
    L"ObjectiveLensInfo", L"PixelLength", L"StimulationROIInfo", L"StimulationROIList", L"SystemInfo",
    L"UserComment", L"XYStagePosition", L"Axes_Streaming", L"AxisInfo_Streaming", L"ImageChannelIdList",
    L"AnnotationInfo@AnnotationStore", L"AnnotationList@AnnotationStore", L"INDUSTRY_ImageProcessingInfo",
    L"INDUSTRY_ImageProcessingList", L"LUTInfo@ImageLut", L"OverlayItemInfo@OverlayItem",
    L"OverlayItemList@OverlayItem", L"BrightnessAdjustmentChIdList", L"BrightnessAdjustmentDetectorInfo",
    L"BrightnessAdjustmentIdList", L"BrightnessAdjustmentLaserDataIdList", L"BrightnessAdjustmentLaserInfo",
    L"BrightnessAdjustmentZInfo", L"CameraAeInfo", L"CameraContrastFilterInfo", L"CameraGainInfo",
    L"CameraGammaInfo", L"CameraSharpnessFilterInfo", L"CameraWhiteBalanceInfo", L"INDUSTRY_BeamExpander",
    L"INDUSTRY_CameraBrightness", L"INDUSTRY_ConforcalRatio", L"INDUSTRY_DicInfo", L"INDUSTRY_HdrInfo",
    L"INDUSTRY_HeightImageSetting", L"INDUSTRY_HeightSetting", L"INDUSTRY_IntensityInfo", L"INDUSTRY_ScaleInfo",
    L"INDUSTRY_ShaddingCorrection", L"IntegrationParam", L"LaserInfo", L"OpticalZoom", L"PixelCalibration",
    L"PixelUnit", L"UpdateDataTime", L"UserPixelCalibration", L"ScannerType", L"ScannerImageSize",
    L"BIO_DetectorLightPath", L"BIO_PinholeInfo", L"PMTInfo", L"AcquireInfo",
    L"ReferenceEnabledChannelIdList@ReferenceImageInformation",
    L"ReferenceImageChannelIdList@ReferenceImageInformation", L"ReferenceImageSize@ReferenceImageInformation",
    L"ReferencePixelLength@ReferenceImageInformation", L"ReferencePixelUnit@ReferenceImageInformation",
    L"ReferenceChannelInfo@ReferenceImageInformation", L"ReferenceLUTInfo@ReferenceImageLut",
    L"ReferenceChannelAdditionalInfo@ReferenceImageInformation", L"AcquisitionChannelInfo", L"AcquisitionAxes",
    L"AcquisitionAxisInfo", L"AcquisitionChannelIdList", L"AcquisitionImagingROIInfo",
    L"AcquisitionImagingROIList", L"AcquisitionPixelLength", L"SampleInfo", L"ScanInfo", L"MacroImageInfo",
    L"QDExperimentInfo", L"QDImmunostainingParam", L"QDFluorescentProteinParam", L"QDOtherParam",
    L"ScannerSettings", L"WorkInfo",
};
// Adding or removing an entry has to change this count too, so a line lost by accident stops the
// build.
static_assert(std::size(kPropertyList) == 88);

// Pairs the text that may follow the separator in a rule name with the section whose data the rule
// runs over.
struct SectionWord {
    const wchar_t* word;
    NOXL_SectionType type;
};

// The words as stored files and hosts spell them ("Refernce" included).
constexpr SectionWord kSectionWords[] = {
    {L"FileInformation", NOXL_SECTION_FILE_INFORMATION},
    {L"ImageProperties", NOXL_SECTION_IMAGE_PROPERTIES},
    {L"AnnotationStore", NOXL_SECTION_IMAGE_ANNOTATION},
    {L"OverlayItem", NOXL_SECTION_IMAGE_OVERLAY_ITEM},
    {L"ImageLut", NOXL_SECTION_LUT},
    {L"FrameLocation", NOXL_SECTION_FRAME_LOCATION},
    {L"FrameFragmentLocation", NOXL_SECTION_FRAGMENT_LOCATION},
    {L"FrameFragmentPerChannel", NOXL_SECTION_FRAGMENT_PER_CHANNEL},
    {L"FrameContainedFileUnit", NOXL_SECTION_FRAME_CONTAINED_IN_FILE_UNIT},
    {L"ReferenceImageInformation", NOXL_SECTION_REFERENCE_IMAGE_INFORMATION},
    {L"ReferenceImageLut", NOXL_SECTION_REFERENCE_LUT},
    {L"RefernceImageLocation", NOXL_SECTION_REFERENCE_FRAME_LOCATION},
    {L"ReferenceImageFragmentPerChannel", NOXL_SECTION_REFERENCE_FRAGMENT_PER_CHANNEL},
    {L"EventList", NOXL_SECTION_EVENT_LIST},
};

// Compares plain ASCII ranges, so the answer does not depend on the locale as a library
// classification would.
bool IsRuleKeyCharacter(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') || c == L'_' ||
           c == kSectionSeparator;
}

// A new zero-terminated buffer filled by read (the two-phase resource
// contract); null when read fails or memory is short.
template <typename Read>
char* ReadWhole(unsigned int size, Read read)
{
    // The size is widened before 1 is added for the terminator, so that where size_t has 64 bits
    // even the largest unsigned int cannot wrap to 0.
    std::unique_ptr<char[]> text(new (std::nothrow) char[static_cast<size_t>(size) + 1]);
    if (!text) {
        NOXA_LOG_FATAL(L"MEMORY ALLOCATION FAILED");
        return nullptr;
    }
    // The second call may report fewer bytes than the first announced. The terminator goes after
    // the bytes really read, and a count above size is refused because it would put the terminator
    // outside the buffer.
    unsigned int read_size = size;
    if (read(reinterpret_cast<BYTE*>(text.get()), size, &read_size) != PAL_RESULT_SUCCESS || read_size > size) {
        return nullptr;
    }
    text[read_size] = '\0';
    return text.release();
}

// Fallback for a name the embedded table does not have. A missing file is an ordinary outcome,
// logged and answered with null, while a file that was found but cannot be read is raised as an
// internal failure.
char* RuleFromFolder(const wchar_t* ruleName)
{
    const std::wstring folder = vordal::nox::RuleFolder();
    // Without a configured folder nothing is listed, and the lookup ends like one that found no
    // file.
    const std::optional<std::wstring> path =
        folder.empty() ? std::nullopt : vordal::nox::FindRuleFile(folder, ruleName);
    if (!path) {
        NOXA_LOG_ERROR(L"INVALID HANDLE OF RESOURCE");
        return nullptr;
    }
    unsigned int size = 0;
    char* text = nullptr;
    if (PAL_GetResourceFile(path->c_str(), nullptr, 0, &size) == PAL_RESULT_SUCCESS) {
        text = ReadWhole(size, [&](BYTE* buffer, unsigned int capacity, unsigned int* got) {
            return PAL_GetResourceFile(path->c_str(), buffer, capacity, got);
        });
    }
    // text is still null if either the size query or the read failed, so both cases end up here.
    if (text == nullptr) {
        BreakOrThrow(AssertionMessage(__FILE__, __LINE__));
    }
    return text;
}

}  // namespace

bool IsRuleKey(const wchar_t* key)
{
    if (key == nullptr || *key == L'\0') {
        return false;
    }
    for (const wchar_t* c = key; *c != L'\0'; ++c) {
        if (!IsRuleKeyCharacter(*c)) {
            return false;
        }
    }
    return true;
}

// For example, "LUTInfo" with "Get" matches the entry "LUTInfo@ImageLut" and gives
// "GetLUTInfo@ImageLut". A key that already carries its section word matches no entry, because
// only the part before the separator is compared; it falls through to the last line and gives the
// same name.
std::wstring RuleNameForKey(const std::wstring& key, const wchar_t* prefix)
{
    for (const wchar_t* entry : kPropertyList) {
        const std::wstring text = entry;
        // For an entry without a separator, find returns npos and substr then takes the whole
        // entry. The comparison is for equality, so "Axes" does not pick up "AxesValue".
        if (text.substr(0, text.find(kSectionSeparator)) == key) {
            return prefix + text;
        }
    }
    return prefix + key;
}

// Works on the full rule name as well as on a bare key, since only the text after the last
// separator counts.
AC_Result AC_GetSectionTypeFromResourceName(const wchar_t* name, NOXL_SectionType& type)
{
    if (name == nullptr || *name == L'\0') {
        return AC_RESULT_INVALID_PARAM;
    }
    const wchar_t* separator = std::wcsrchr(name, kSectionSeparator);
    if (separator == nullptr) {
        type = NOXL_SECTION_IMAGE_PROPERTIES;
        return AC_RESULT_SUCCESS;
    }
    // An unknown word still returns success, so a caller has to look at type and not only at the
    // result. Setting the invalid value first also keeps an old value of type from surviving the
    // search.
    type = NOXL_SECTION_INVALID;
    for (const SectionWord& word : kSectionWords) {
        // The whole remainder must match: "ReferenceImageLut" is not taken for "ImageLut".
        if (std::wcscmp(separator + 1, word.word) == 0) {
            type = word.type;
            break;
        }
    }
    return AC_RESULT_SUCCESS;
}

// The area is only checked for null. The type is written before the text is looked up, so it has
// changed even when a valid key has no rule and null is returned.
char* AC_GetXSLTResource(const tagAREA_HANDLE* area, const wchar_t* key, const wchar_t* prefix,
                         NOXL_SectionType& type)
{
    if (area == nullptr || key == nullptr || prefix == nullptr) {
        NOXA_LOG_ERROR(L"INVALID INPUT PARAMETER");
        return nullptr;
    }
    if (!IsRuleKey(key)) {
        return nullptr;
    }
    const std::wstring name = RuleNameForKey(key, prefix);
    // The result can be ignored: the name is never empty here, because IsRuleKey has refused an
    // empty key.
    AC_GetSectionTypeFromResourceName(name.c_str(), type);
    return AC_GetResource(name.c_str());
}

char* AC_GetResource(const wchar_t* ruleName)
{
    if (ruleName == nullptr) {
        return nullptr;
    }
    InstallResourcesIfNeeded();
    const PAL_HMODULE module = PAL_GetCurrentModule();
    unsigned int size = 0;
    // A null buffer with capacity 0 asks for the size only; ReadWhole then repeats the call with a
    // buffer of that size.
    const PAL_Result found = PAL_GetResource(module, ruleName, nullptr, 0, &size);
    if (found == PAL_RESULT_SUCCESS) {
        return ReadWhole(size, [&](BYTE* buffer, unsigned int capacity, unsigned int* got) {
            return PAL_GetResource(module, ruleName, buffer, capacity, got);
        });
    }
    // Only "not found" leads to the folder. Any other failure returns null, so a broken embedded
    // rule is not silently replaced by a file.
    if (found == PAL_RESULT_RESOURCE_NOT_FOUND) {
        return RuleFromFolder(ruleName);
    }
    return nullptr;
}
