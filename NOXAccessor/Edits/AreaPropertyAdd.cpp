// _AC_AddAreaProperty: the mode gate, the acquisition counterpart, and the
// "Add" rule road over the key's stored section.
#include "NOXAccessor/Edits/AreaPropertyAdd.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "CommonUtil/CommonUtil.h"
#include "NOXAccessor/Edits/AcquisitionSync.h"
#include "NOXAccessor/Edits/StoredEdits.h"
#include "NOXAccessor/Handles/AccessorLog.h"
#include "NOXAccessor/Handles/Registries.h"
#include "NOXAccessor/ImageSetMetaInfo.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXAccessor/Properties/OwningFile.h"
#include "NOXAccessor/Properties/PropertyRequest.h"
#include "NOXAccessor/Properties/Rules/RuleResources.h"
#include "NOXAccessor/Properties/XsltRuns.h"
#include "UtilityProjects/XmlUtil/XmlUtil.h"
#include "UtilityProjects/XmlUtil/XsltUtil.h"

namespace {

// Adds a property element to an area and opens a handle on it. _AC_AddAreaProperty checks its
// input and resolves the area, then AddAreaProperty picks the road: a plain handle in write mode,
// otherwise the acquisition counterpart first and then the generator or AddByRule. Both of these
// store the changed section before they open the handle, which is requested with the same
// parameters. alreadyThere travels beside the result, because a duplicate shares its result code
// with other refusals.
constexpr wchar_t kAddAction[] = L"Add";
constexpr wchar_t kReferencePrefix[] = L"Reference";
constexpr wchar_t kAxisKey[] = L"AxisInfo";
constexpr wchar_t kAxisNameParameter[] = L"axisName";
constexpr wchar_t kLambdaAxis[] = L"LAMBDA";
// The copy an "Add" rule's output is compared with: a rule that adds
// nothing writes the section exactly as this does.
constexpr char kIdentityRule[] =
    "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
    "<xsl:output method=\"xml\" encoding=\"UTF-8\"/>"
    "<xsl:template match=\"@*|node()\"><xsl:copy><xsl:apply-templates select=\"@*|node()\"/></xsl:copy>"
    "</xsl:template></xsl:stylesheet>";
constexpr wchar_t kIdentityRuleCacheName[] = L"CopyOfAddedSection";

bool OneOf(const std::wstring& key, const std::vector<const wchar_t*>& keys)
{
    return std::any_of(keys.begin(), keys.end(), [&](const wchar_t* k) { return key == k; });
}

// The empty annotation or overlay section an add may start from.
void CreateMissingItemSection(CImageSetMetaInfo& sections, NOXL_SectionType section)
{
    // An existing section is kept, so earlier annotations or overlay items are not replaced by an
    // empty one.
    if (sections.GetSectionBody(section) != nullptr) {
        return;
    }
    if (section == NOXL_SECTION_IMAGE_ANNOTATION) {
        sections.CreateDummyAnnotattionData();
    } else if (section == NOXL_SECTION_IMAGE_OVERLAY_ITEM) {
        sections.CreateDummyOverlayItemData();
    }
}

// Whether output is the section text as it was (the rule added nothing).
bool Unchanged(const std::string& text, const std::string& output)
{
    // The output is compared with a transformed copy, not with the text itself, because writing
    // XML again can change its bytes without changing its content, such as single quotes around an
    // attribute becoming double quotes.
    const XalanCompiledStylesheet* compiled = nullptr;
    if (!GetCompiledXSLT(kIdentityRuleCacheName, kIdentityRule, compiled) || compiled == nullptr) {
        // Without the copy nothing can be compared, so the output counts as changed and AddByRule
        // goes on to store it.
        return false;
    }
    vordal::xml::PooledTransformer transformer;
    std::string copy;
    return RunXsltOver(transformer, text.c_str(), *compiled, copy) && copy == output;
}

// Steps 7 to 9: the "Add" rule over the key's section, whose output
// becomes the section; the handle is made on the new element.
AC_Result AddByRule(tagAREA_HANDLE* area, const std::wstring& key, const AC_PARAM* params, AC_HPROPERTY* handle,
                    bool& alreadyThere)
{
    InitXmlPlatformUtilsIfNeeded();
    InitXalanIfNeeded();
    tagImagePropertyAdditionalInfo request;
    std::wstring lastName;
    if (!BuildPropertyRequest(params, request, lastName)) {
        return AC_RESULT_INVALID_PARAM;
    }
    NOXL_SectionType section = NOXL_SECTION_INVALID;
    // The lookup returns the rule's text, owned here, and also fills in the section the key lives
    // in. Both are needed to go on.
    const std::unique_ptr<char[]> rule(AC_GetXSLTResource(area, key.c_str(), kAddAction, section));
    if (!rule || section == NOXL_SECTION_INVALID) {
        return AC_RESULT_PROPERTY_NOT_FOUND;
    }
    if (area->pimage_set_meta_info == nullptr) {
        return AC_RESULT_ILLEGAL_STATE;
    }
    // Has to run before the section is read, so that a first annotation or overlay item has a text
    // to be added to.
    CreateMissingItemSection(*area->pimage_set_meta_info, section);
    std::string text;
    if (const AC_Result read = ReadEditableSectionText(area, section, text); read != AC_RESULT_SUCCESS) {
        return read;
    }
    std::string output;
    if (const AC_Result ran = TransformXml(kAddAction, text.c_str(), area, key, request, rule.get(), output);
        ran != AC_RESULT_SUCCESS) {
        return ran;
    }
    if (Unchanged(text, output)) {
        // Leaves before the store, so a duplicate changes neither the section nor bproperty_added.
        alreadyThere = true;
        return AC_RESULT_INVALID_PARAM;
    }
    if (const AC_Result stored = UpdateSectionDataInImageSetMetaInfo(area, output.c_str(), section);
        stored != AC_RESULT_SUCCESS) {
        return stored;
    }
    // Set as soon as the section is stored, and it stays set even if opening the handle then
    // fails, since the section has changed by that point.
    area->bproperty_added = true;
    return _AC_GetAreaProperty(area, key.c_str(), params, handle);
}

}  // namespace

// Asked only for write-mode areas. In a read-write area a key outside this list is not refused
// here but goes on to the generator or the rule lookup.
bool IsSupportAddAreaProperty(const std::wstring& key)
{
    return OneOf(key, {L"ChannelInfo", L"ReferenceChannelInfo", L"AxisInfo", L"ImagingROIInfo", L"OverlayItemInfo",
                       L"LUTInfo", L"ReferenceLUTInfo", L"AnalysisROIInfo", L"AnnotationInfo",
                       L"BrightnessAdjustmentDetectorInfo", L"CameraAeInfo"});
}

// "CameraAeInfo" is not listed, although AddAreaProperty sends it down the same road by a test of
// its own.
bool IsDomProcessKey(const std::wstring& key)
{
    return OneOf(key, {L"ChannelInfo", L"AcquisitionChannelInfo", L"AxisInfo", L"AcquisitionAxisInfo", L"LUTInfo"});
}

// Serves the generator road, and the key makes no difference. AddByRule gets its section from the
// rule lookup instead.
NOXL_SectionType GetSectionType(const std::wstring& /*key*/) { return NOXL_SECTION_IMAGE_PROPERTIES; }

bool IsNeedRestructureAcquisitionChannel(const std::wstring& key, const AC_PARAM* params)
{
    if (key != kAxisKey || params == nullptr || params->pElements == nullptr) {
        return false;
    }
    for (int i = 0; i < params->nSize; ++i) {
        const AC_PARAM_ELEMENT& element = params->pElements[i];
        // The value is read as wide text only once the name has matched, so values of other
        // parameters are never interpreted. The axis name may stand at any position in the list.
        if (element.pszKey != nullptr && element.pValue != nullptr && std::wstring(element.pszKey) == kAxisNameParameter &&
            std::wstring(static_cast<const wchar_t*>(element.pValue)) == kLambdaAxis) {
            return true;
        }
    }
    return false;
}

AC_Result AddAreaProperty(tagAREA_HANDLE* area, const std::wstring& key, const AC_PARAM* params, AC_HPROPERTY* handle,
                          bool& alreadyThere)
{
    alreadyThere = false;
    const tagFILE_HANDLE* file = OwningFileOf(area);
    // A file that is not open for read-write ends in this block: either a handle is opened and
    // nothing is stored, or the add is refused.
    if (file != nullptr && !file->bread_write) {
        if (IsWriteMode(area) && IsSupportAddAreaProperty(key)) {
            return _AC_GetAreaProperty(area, key.c_str(), params, handle);  // a handle on the model
        }
        return AC_RESULT_UNSUPPORTED_OPERATION;
    }
    if (StartsWith(key, kReferencePrefix)) {
        return AC_RESULT_UNSUPPORTED_OPERATION;  // reference properties are added in write mode only
    }
    if (IsNeedSyncImageInfoAndAcquisition(key, kAddAction)) {
        // For "AxisInfo" this comes back into AddAreaProperty with "AcquisitionAxisInfo", which is
        // not mirrored again. If the counterpart fails, the image-side add is not started; one
        // that already exists counts as success.
        if (const AC_Result mirrored = SyncImageInfoAndAcquisition(area, key, L"", kAddAction, params, nullptr, 0);
            mirrored != AC_RESULT_SUCCESS) {
            return mirrored;
        }
    }
    const AC_Result added = IsDomProcessKey(key) || key == L"CameraAeInfo"
                                ? AddAreaPropertyByDom(area, key, params, handle, alreadyThere)
                                : AddByRule(area, key, params, handle, alreadyThere);
    // Set only for a stored axis: a refused add must not rebuild the channels.
    if (added == AC_RESULT_SUCCESS && IsNeedRestructureAcquisitionChannel(key, params)) {
        // The mirrored add does not reach this, because its key is "AcquisitionAxisInfo" and the
        // check wants "AxisInfo".
        area->brestructure_channels = true;
    }
    return added;
}

AC_Result _AC_AddAreaProperty(AC_HAREA hArea, const wchar_t* propertySetKey, AC_PARAM* pParam,
                              AC_HPROPERTY* phProperty)
{
    // pParam is not checked here, so a null list is passed on and the chosen road decides whether
    // it can work without parameters.
    if (hArea == nullptr || propertySetKey == nullptr || phProperty == nullptr) {
        NOXA_LOG_ERROR(L"INVALID INPUT PARAMETER");
        return AC_RESULT_INVALID_PARAM;
    }
    tagAREA_HANDLE* area = NOX_AC_GetAreaInfoFromHandle(hArea);
    if (area == nullptr) {
        NOXA_LOG_ERROR(L"INVALID INPUT PARAMETER");
        return AC_RESULT_INVALID_PARAM;
    }
    bool alreadyThere = false;
    // The flag is dropped at this point, so a caller of the entry point sees a duplicate only as
    // AC_RESULT_INVALID_PARAM.
    return AddAreaProperty(area, propertySetKey, pParam, phProperty, alreadyThere);
}
