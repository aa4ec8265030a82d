// _AC_GetFrameProperty and _AC_AddFrameProperty: property handles over the
// frame-properties document of one image's frame. The block of a frame
// comes from the frame-location section of its file unit; the document is
// parsed once per image handle and the "Get" rules run over that document,
// so frame edits are seen at once.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CommonUtil/CommonUtil.h"
#include "NOXAccessor/Handles/AccessorLog.h"
#include "NOXAccessor/Handles/ModePredicates.h"
#include "NOXAccessor/Handles/ReaderHandles.h"
#include "NOXAccessor/Handles/Registries.h"
#include "NOXAccessor/Handles/SectionBody.h"
#include "NOXAccessor/Images/FrameDocument.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXAccessor/Properties/OwningFile.h"
#include "NOXAccessor/Properties/PropertyRequest.h"
#include "NOXAccessor/Properties/PropertyValues.h"
#include "NOXAccessor/Properties/Rules/RuleResources.h"
#include "NOXAccessor/Properties/XsltRuns.h"
#include "NOXAccessor/RuleResult/XMLDeserializer_xerces.h"
#include "PlatformAbstractionLayer/PalLog.h"
#include "UtilityProjects/XmlUtil/AdditionalInfoToXalan.h"
#include "NOXAccessor/Images/ReferenceChannelId.h"
#include "UtilityProjects/XmlUtil/TransformerPool.h"
#include "UtilityProjects/XmlUtil/XmlFailures.h"
#include "UtilityProjects/XmlUtil/XsltUtil.h"

namespace {

// Joined in front of the property key to name the rule resource, so key "Abc" is looked up as
// "GetAbc".
constexpr wchar_t kGetAction[] = L"Get";
// Keys of the reference image's properties, which frames do not have.
constexpr wchar_t kReferencePrefix[] = L"Reference";
constexpr wchar_t kAxisPositionKey[] = L"AxisPosition";
constexpr wchar_t kAxisNameParameter[] = L"axisName";

// The XML of the frame's properties (the section body after its prefix).
AC_Result FrameText(tagIMAGE_HANDLE& image, std::string& text)
{
    // The map leads from a frame key to the number of its block. A key that is absent from the map
    // ends as AC_RESULT_INVALID_PARAM, before the file is touched.
    const std::map<std::wstring, int32_t>* locations = nullptr;
    if (const AC_Result found = FrameLocations(image, locations); found != AC_RESULT_SUCCESS) {
        return found;
    }
    const auto location = locations->find(image.strframe_key);
    if (location == locations->end()) {
        return AC_RESULT_INVALID_PARAM;
    }
    // raw goes to its owner before the result is examined, so the early returns below need no
    // release of their own.
    tagNOXL_BLOCK* raw = nullptr;
    const NOXL_Result got =
        NOXL_GetBlock(image.parea_handle->pfile_info, image.nfile_unit, static_cast<uint32_t>(location->second), &raw);
    const BlockPtr block(raw);
    if (got != NOXL_RESULT_SUCCESS) {
        return NOXL_ResultToAC_Result(got);
    }
    // The block's body is checked and extracted as a frame-properties section first;
    // FrameTextOfBody then cuts the XML out of it. Each stage passes its own failure code up
    // unchanged.
    std::vector<uint8_t> body;
    if (const AC_Result read = ReadSectionBody(block.get(), NOXL_SECTION_FRAME_PROPERTIES, body);
        read != AC_RESULT_SUCCESS) {
        return read;
    }
    return FrameTextOfBody(body, text);
}

// Last step of each road that makes a handle. A null record is accepted as input and turned into
// AC_RESULT_INVALID_PARAM, which lets callers pass the result of CreateAREA_PROPERTY_HANDLE
// straight in. *out is written on success alone, so after a failure the caller's variable keeps
// its old value.
AC_Result Register(tagAREA_PROPERTY_HANDLE* record, AC_HPROPERTY* out)
{
    if (record == nullptr) {
        return AC_RESULT_INVALID_PARAM;
    }
    {
        // The registry is shared by all property handles, hence the lock; its scope ends right
        // after the insert.
        CLock lock(g_AreaPropMutex);
        g_HAreaPropertyHandleRegGCVect.Insert(record);
    }
    *out = record;
    return AC_RESULT_SUCCESS;
}

// Runs no rule and attaches no result: the handle carries just the key and the axis asked for. The
// first parameter must be axisName with a value; a call that puts another parameter first is
// refused even if axisName follows.
AC_Result AxisPositionHandle(tagIMAGE_HANDLE* image, const AC_PARAM* params, AC_HPROPERTY* out)
{
    if (params == nullptr || params->nSize < 1 || params->pElements == nullptr) {
        return AC_RESULT_INVALID_PARAM;
    }
    const AC_PARAM_ELEMENT& first = params->pElements[0];
    if (first.pszKey == nullptr || first.pValue == nullptr || std::wstring(first.pszKey) != kAxisNameParameter) {
        return AC_RESULT_INVALID_PARAM;
    }
    // A one-element list over the caller's first element, so further parameters do not reach the
    // handle.
    AC_PARAM axis;
    axis.nSize = 1;
    axis.pElements = const_cast<AC_PARAM_ELEMENT*>(&first);
    return Register(CreateAREA_PROPERTY_HANDLE(image, kAxisPositionKey, &axis), out);
}

// Relies on _AC_GetFrameProperty having parsed the image's document. The stages are request, rule
// lookup, transformation, deserialization and record; each has its own failure code, and nothing
// is registered until the last one has succeeded.
AC_Result RuleHandle(tagIMAGE_HANDLE* image, const std::wstring& key, const AC_PARAM* params, AC_HPROPERTY* out)
{
    tagImagePropertyAdditionalInfo request;
    std::wstring lastName;
    if (!BuildPropertyRequest(params, request, lastName)) {
        return AC_RESULT_INVALID_PARAM;
    }
    const std::wstring ruleName = kGetAction + key;
    // The resource text is a new array owned here, and must outlive the GetCompiledXSLT call that
    // reads it.
    const std::unique_ptr<char[]> rule(AC_GetResource(ruleName.c_str()));
    if (!rule) {
        PAL_LOG_INFO(PAL_LOGINFO_STEP, L"RESOURCE NOT FOUND");
        return AC_RESULT_PROPERTY_NOT_FOUND;
    }
    // The rule reads the image's document as it stands now, edits included;
    // its text keeps the namespaces the rules match on (the document itself
    // is parsed without them).
    std::string text;
    if (image->pdom_parser && image->pdom_parser->getDocument() != nullptr) {
        CNOXXmlGenerator::GetXML(*image->pdom_parser, text);
    }
    // Borrowed from GetCompiledXSLT and not freed here.
    const XalanCompiledStylesheet* compiled = nullptr;
    std::string output;
    vordal::xml::PooledTransformer transformer;
    // The extension function through which a rule reads the request's parameters is installed just
    // for requests that have some. This must come before the run below.
    if (!request.mPropertyAdditionalInfoMap.empty()) {
        transformer.Install(CXalanAdditionalInfo::kFunctionName, CXalanAdditionalInfo(request));
    }
    // Evaluated left to right: an empty text stops before the rule is compiled, and a rule that
    // does not compile stops before the run. All of these cases give the same result code.
    if (text.empty() || !GetCompiledXSLT(ruleName, rule.get(), compiled) || compiled == nullptr ||
        !RunXsltOver(transformer, text.c_str(), *compiled, output)) {
        PAL_LOG_INFO(PAL_LOGINFO_STEP, L"XALAN TRANSFORMATION FAILED");
        return AC_RESULT_XALAN_TRANSFORMATION_FAILED;
    }
    XMLDeserializer deserializer;
    std::unique_ptr<CTnsResult> result(deserializer.DeserializeTnsResultProperties(ToWide(output)));
    if (!result) {
        PAL_LOG_INFO(PAL_LOGINFO_STEP, L"XML DESERIALIZATION FAILED");
        return AC_RESULT_DESERIALIZATION_FAILED;
    }
    // The record stays in a unique_ptr until it is registered, so it can be completed first and is
    // not lost on an early return.
    std::unique_ptr<tagAREA_PROPERTY_HANDLE> record(CreateAREA_PROPERTY_HANDLE(image, key.c_str(), params));
    if (!record) {
        return AC_RESULT_INVALID_PARAM;
    }
    // Attached before registration, so that a handle found in the registry already has its result.
    record->ptns_result = std::move(result);
    return Register(record.release(), out);
}

}  // namespace

// Chooses between three roads: a plain handle while the area is being written or its axes updated,
// the axis position handle, and the rule handle. The last two need the frame's document, which is
// read from the file on first use and then kept in the image.
AC_Result _AC_GetFrameProperty(AC_HIMAGE hImage, const wchar_t* propertySetKey, const AC_PARAM* pParam,
                               AC_HPROPERTY* phProperty)
{
    tagIMAGE_HANDLE* image = NOX_AC_GetImageInfoFromHandle(hImage);
    if (image == nullptr || propertySetKey == nullptr || phProperty == nullptr) {
        NOXA_LOG_ERROR(L"INVALID INPUT PARAMETER");
        return AC_RESULT_INVALID_PARAM;
    }
    if (HasReferenceSuffix(image->strchannel_id)) {
        return AC_RESULT_UNSUPPORTED_OPERATION;  // reference images have no frame properties
    }
    tagAREA_HANDLE* area = image->parea_handle;
    // In these modes neither the file nor a rule is consulted: the key is not checked for a rule,
    // and the handle comes without a result.
    if (IsWriteMode(area) || IsAxisUpdate(area)) {
        return Register(CreateAREA_PROPERTY_HANDLE(image, propertySetKey, pParam), phProperty);
    }
    const std::wstring key = propertySetKey;
    // AxisPosition is answered without a rule, so it must be exempt from the rule check that
    // follows.
    const bool axisPosition = key == kAxisPositionKey;
    // Checked ahead of the document, so an unknown key costs no file read and leaves the image as
    // it was.
    if (!axisPosition && !IsRuleKey(propertySetKey)) {
        PAL_LOG_INFO(PAL_LOGINFO_STEP, L"RESOURCE NOT FOUND");
        return AC_RESULT_PROPERTY_NOT_FOUND;
    }
    // Once the image holds its frame document, that document (edits
    // included) is the frame's properties: the file is not read again.
    if (!image->pdom_parser) {
        std::string text;
        if (const AC_Result read = FrameText(*image, text); read != AC_RESULT_SUCCESS) {
            return read;
        }
        if (const AC_Result parsed = ParseFrameDocument(*image, text); parsed != AC_RESULT_SUCCESS) {
            return parsed;
        }
    }
    return axisPosition ? AxisPositionHandle(image, pParam, phProperty) : RuleHandle(image, key, pParam, phProperty);
}

// Makes a handle without running a rule or checking that the key has one. Refusals come before the
// document is loaded, so a refused call does not load it.
AC_Result _AC_AddFrameProperty(AC_HIMAGE hImage, const wchar_t* propertySetKey, AC_PARAM* pParam,
                               AC_HPROPERTY* phProperty)
{
    if (hImage == nullptr || propertySetKey == nullptr || phProperty == nullptr) {
        NOXA_LOG_ERROR(L"INVALID INPUT PARAMETER");
        return AC_RESULT_INVALID_PARAM;
    }
    // rfind with start position 0 can match at the beginning alone: "ReferenceAbc" gives 0 and is
    // refused, while "AbcReference" gives npos and passes.
    if (std::wstring(propertySetKey).rfind(kReferencePrefix, 0) == 0) {
        return AC_RESULT_UNSUPPORTED_OPERATION;
    }
    tagIMAGE_HANDLE* image = NOX_AC_GetImageInfoFromHandle(hImage);
    if (image == nullptr || image->parea_handle == nullptr) {
        NOXA_LOG_ERROR(L"INVALID INPUT PARAMETER");
        return AC_RESULT_INVALID_PARAM;
    }
    // An area without an owning file passes this test; one whose file was not opened for reading
    // and writing is refused.
    const tagFILE_HANDLE* file = OwningFileOf(image->parea_handle);
    if ((file != nullptr && !file->bread_write) || HasReferenceSuffix(image->strchannel_id)) {
        return AC_RESULT_UNSUPPORTED_OPERATION;
    }
    // The handle edits the frame's stored document, which the frame's
    // rewrite then copies.
    if (const AC_Result loaded = LoadFrameDocument(image); loaded != AC_RESULT_SUCCESS) {
        return loaded;
    }
    return Register(CreateAREA_PROPERTY_HANDLE(image, propertySetKey, pParam), phProperty);
}
