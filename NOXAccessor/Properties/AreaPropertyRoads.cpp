// _AC_GetAreaProperty: plain handles, model handles through the gate, and
// rule handles made by running the key's "Get" rule over its section.
#include "NOXAccessor/Properties/AreaPropertyRoads.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <string>
#include <utility>

#include "CommonUtil/CommonUtil.h"
#include "NOXAccessor/Handles/AccessorLog.h"
#include "NOXAccessor/Handles/Registries.h"
#include "NOXAccessor/ImageSetMetaInfo.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXAccessor/Properties/LutChannelEntries.h"
#include "NOXAccessor/Properties/LutExtraction.h"
#include "NOXAccessor/Properties/OwningFile.h"
#include "NOXAccessor/Properties/PropertyRequest.h"
#include "NOXAccessor/Properties/PropertySources.h"
#include "NOXAccessor/Properties/SectionBody.h"
#include "NOXAccessor/Properties/XsltRuns.h"
#include "NOXAccessor/RuleResult/XMLDeserializer_xerces.h"
#include "PlatformAbstractionLayer/PalLog.h"
#include "UtilityProjects/XmlUtil/AdditionalInfoToXalan.h"

namespace {

constexpr wchar_t kGetAction[] = L"Get";
constexpr wchar_t kImageSizeKey[] = L"ImageSize";
constexpr wchar_t kLutKeySuffix[] = L"LUTInfo";
constexpr wchar_t kReferencePrefix[] = L"Reference";
constexpr wchar_t kChannelIdParameter[] = L"channelId";
constexpr size_t kLengthWordSize = 4;

// Keys a read-write open asks the metadata model for before their rule.
bool IsModelKeyOfReadWrite(const std::wstring& key)
{
    return key == L"WorkTagList" || key == L"IdInfo" || key == L"BIO_ChannelImageType";
}

// The text a rule runs over: the area's own image-properties XML (borrowed)
// or a section text of its own (4 bytes into its allocation).
class WorkingText {
public:
    WorkingText() = default;
    ~WorkingText() { Reset(nullptr, false); }
    WorkingText(const WorkingText&) = delete;
    WorkingText& operator=(const WorkingText&) = delete;

    void Borrow(char* text) { Reset(text, false); }
    void Own(char* text) { Reset(text, true); }
    char* get() const { return m_text; }
    void Convert(int sectionType, const AC_VALUE* imageSize)
    {
        if (m_owned) {
            m_text = ConvertXmlFromFile(sectionType, imageSize, m_text);
        }
    }

private:
    void Reset(char* text, bool owned)
    {
        if (m_owned) {
            DeleteSectionText(m_text);
        }
        m_text = text;
        m_owned = owned;
    }

    char* m_text = nullptr;
    bool m_owned = false;
};

// What a rule of one key and section is run over, and how it is found.
struct RuleRead {
    tagAREA_HANDLE* area;
    AC_HAREA hArea;
    const std::wstring& key;
    const tagImagePropertyAdditionalInfo& request;
    NOXL_SectionType section;

    bool IsLut() const { return EndsWith(key, kLutKeySuffix); }
    bool IsReference() const { return StartsWith(key, kReferencePrefix); }
};

// The channel whose LUT entry a LUT key reads: the request's "channelId",
// for a reference key without its last "_" part ("CH2_ref" reads "CH2").
bool LutChannelId(const RuleRead& read, std::wstring& id)
{
    const auto found = read.request.mPropertyAdditionalInfoMap.find(kChannelIdParameter);
    if (found == read.request.mPropertyAdditionalInfoMap.end()) {
        return false;
    }
    id = found->second;
    if (read.IsReference()) {
        const size_t last = id.rfind(L'_');
        if (last != std::wstring::npos) {
            id.resize(last);
        }
    }
    return true;
}

// The channel's LUT XML in a LUT section body as a section text; null when
// the body holds no entry of the channel.
char* LutText(const unsigned char* body, size_t size, const std::wstring& id)
{
    int length = 0;
    unsigned char* lut = AC_GetLutXMLforChannelId(body, size, id.c_str(), length);
    return lut == nullptr ? nullptr : reinterpret_cast<char*>(lut + kLengthWordSize);
}

char* EditableLutText(const tagAREA_HANDLE* area, NOXL_SectionType section, const std::wstring& id)
{
    const CImageSetMetaInfo* sections = area->pimage_set_meta_info;
    const unsigned char* body = sections != nullptr ? sections->GetSectionBody(section) : nullptr;
    return body == nullptr ? nullptr : LutText(body, static_cast<size_t>(sections->GetSectionSize(section)), id);
}

// The merged reference-image XML of a reference-information body as a
// section text; null when none can be made.
char* ReferenceText(const RuleRead& read, const unsigned char* body, size_t size)
{
    char* merged = nullptr;
    int length = 0;
    if (size > static_cast<size_t>(INT32_MAX) ||
        AC_GetRefrenceXML(body, static_cast<int>(size), &merged, &length, read.hArea) == 0 || merged == nullptr) {
        return nullptr;
    }
    const std::unique_ptr<char[]> owned(merged);
    return NewSectionText(ReferenceXmlText(owned.get(), length));
}

// The text of an XML section body (a 4-byte length, then the text).
char* XmlSectionText(const unsigned char* body, size_t size)
{
    if (size < kLengthWordSize) {
        return nullptr;
    }
    return NewSectionText(std::string_view(reinterpret_cast<const char*>(body) + kLengthWordSize,
                                           size - kLengthWordSize));
}

// The LUT entry of the request's channel in a LUT section BODY. When
// alsoEditable, a missing entry is looked for in the area's editable
// section too; when mayAdd, a still missing image LUT entry is added with
// its defaults first. A reference LUT is never added: the entry would go to
// the image LUT section under the shortened id and still not be found.
AC_Result LutSource(const RuleRead& read, const unsigned char* body, size_t size, bool alsoEditable, bool mayAdd,
                    WorkingText& text)
{
    std::wstring id;
    if (!LutChannelId(read, id)) {
        return AC_RESULT_INVALID_PARAM;
    }
    char* lut = LutText(body, size, id);
    if (lut == nullptr && alsoEditable) {
        lut = EditableLutText(read.area, read.section, id);
    }
    if (lut == nullptr && mayAdd && !read.IsReference()) {
        const AC_Result added = AddLutChannel(read.area, id.c_str(), nullptr, nullptr, nullptr, 0);
        if (added != AC_RESULT_SUCCESS) {
            return added;
        }
        lut = EditableLutText(read.area, read.section, id);
    }
    if (lut == nullptr) {
        return AC_RESULT_PROPERTY_NOT_FOUND;
    }
    text.Own(lut);
    return AC_RESULT_SUCCESS;
}

// The source from the area's editable sections: after an added property, or
// whenever a read-write area's section was replaced by an edit. A LUT entry
// the section lacks is added (as a default LUT) only when mayAddLut.
AC_Result EditedSource(const RuleRead& read, bool mayAddLut, WorkingText& text)
{
    const CImageSetMetaInfo* sections = read.area->pimage_set_meta_info;
    const unsigned char* body = sections != nullptr ? sections->GetSectionBody(read.section) : nullptr;
    if (body == nullptr) {
        return AC_RESULT_ILLEGAL_STATE;
    }
    const auto size = static_cast<size_t>(sections->GetSectionSize(read.section));
    if (read.IsLut()) {
        return LutSource(read, body, size, false, mayAddLut, text);
    }
    char* copy = read.IsReference() ? ReferenceText(read, body, size) : XmlSectionText(body, size);
    if (copy == nullptr) {
        return read.IsReference() ? AC_RESULT_FAILURE : AC_RESULT_ILLEGAL_STATE;
    }
    text.Own(copy);
    return AC_RESULT_SUCCESS;
}

// The source read from the file's last unit.
AC_Result FileSource(const RuleRead& read, WorkingText& text)
{
    uint64_t size = 0;
    std::unique_ptr<unsigned char[]> body(AC_GetSectionBody(read.area->pfile_info, read.section, &size));
    if (!body || size < kLengthWordSize) {
        return AC_RESULT_ILLEGAL_STATE;
    }
    if (read.IsLut()) {
        const tagFILE_HANDLE* file = OwningFileOf(read.area);
        const bool readWrite = file != nullptr && file->bread_write;
        return LutSource(read, body.get(), size, readWrite, readWrite, text);
    }
    if (read.IsReference()) {
        char* merged = ReferenceText(read, body.get(), size);
        if (merged == nullptr) {
            return AC_RESULT_FAILURE;
        }
        text.Own(merged);
        return AC_RESULT_SUCCESS;
    }
    // The copy already has the section-text layout: length, text, NUL.
    text.Own(reinterpret_cast<char*>(body.release() + kLengthWordSize));
    return AC_RESULT_SUCCESS;
}

// The rule's text, converted as its section needs.
AC_Result FindSource(const RuleRead& read, WorkingText& text);

AC_Result ConvertedSource(const RuleRead& read, WorkingText& text)
{
    if (const AC_Result found = FindSource(read, text); found != AC_RESULT_SUCCESS) {
        return found;
    }
    text.Convert(read.section, read.area->pimage_size);
    return AC_RESULT_SUCCESS;
}

// The area's parsed document of the text; null when it does not parse.
std::shared_ptr<const ParsedSection> ParsedText(tagAREA_HANDLE* area, const WorkingText& text)
{
    return text.get() == nullptr ? nullptr : area->parsed_sections.Find(text.get());
}

AC_Result FindSource(const RuleRead& read, WorkingText& text)
{
    tagAREA_HANDLE* area = read.area;
    // Cleared only when set: reads of one area on several threads then
    // only read the flag.
    if (area->bproperty_added) {
        area->bproperty_added = false;
        return EditedSource(read, false, text);
    }
    const tagFILE_HANDLE* file = OwningFileOf(area);
    if (file != nullptr && file->bread_write && area->pimage_set_meta_info != nullptr &&
        area->pimage_set_meta_info->IsSectionUpdated(read.section)) {
        return EditedSource(read, true, text);
    }
    if (read.section == NOXL_SECTION_IMAGE_PROPERTIES) {
        if (area->pimage_properties_xml == nullptr) {
            return AC_RESULT_ILLEGAL_STATE;
        }
        text.Borrow(area->pimage_properties_xml);
        return AC_RESULT_SUCCESS;
    }
    return FileSource(read, text);
}

}  // namespace

AC_Result GetAreaPropertyHandle(const std::wstring& key, const std::wstring& paramName,
                                const tagImagePropertyAdditionalInfo& request, std::unique_ptr<CTnsResult> result,
                                tagAREA_HANDLE* area, AC_HPROPERTY* handle)
{
    auto* record = new (std::nothrow) tagAREA_PROPERTY_HANDLE();
    if (record == nullptr) {
        NOXA_LOG_FATAL(L"MEMORY ALLOCATION FAILED");
        return AC_RESULT_ALLOCATION_FAILED;
    }
    record->parea_handle = area;
    record->ptns_result = std::move(result);
    record->strkey = key;
    record->strparam_name = paramName;
    record->strparam_value = RequestValue(request, paramName);
    record->request_info = request;
    {
        CLock lock(g_AreaPropMutex);
        g_HAreaPropertyHandleRegGCVect.Insert(record);
    }
    *handle = record;
    return AC_RESULT_SUCCESS;
}

AC_Result GetAreaPropertyByRule(AC_HAREA hArea, tagAREA_HANDLE* area, const std::wstring& key,
                                const std::wstring& paramName, tagImagePropertyAdditionalInfo& request,
                                AC_HPROPERTY* handle)
{
    NOXL_SectionType section = NOXL_SECTION_INVALID;
    const std::unique_ptr<char[]> rule(AC_GetXSLTResource(area, key.c_str(), kGetAction, section));
    if (!rule || section == NOXL_SECTION_INVALID) {
        return AC_RESULT_PROPERTY_NOT_FOUND;
    }
    const RuleRead read{area, hArea, key, request, section};
    WorkingText text;
    if (const AC_Result found = ConvertedSource(read, text); found != AC_RESULT_SUCCESS) {
        return found;
    }

    vordal::xml::PooledTransformer transformer;
    transformer.Install(CXalanAdditionalInfo::kFunctionName, CXalanAdditionalInfo(request));
    // Cached under the full rule name: a bare key could equal another
    // action's cache name, and one cache name must stand for one text.
    const XalanCompiledStylesheet* compiled = nullptr;
    if (!GetCompiledXSLT(RuleNameForKey(key, kGetAction), rule.get(), compiled) || compiled == nullptr) {
        if (read.IsReference()) {
            CLock lock(g_RefXmlMutex);
            AC_DeleteIntermediateReferenceXmls(hArea);
        }
        return AC_RESULT_XALAN_TRANSFORMATION_FAILED;
    }
    // The section is parsed once per text; later reads of it run over the
    // same document.
    const std::shared_ptr<const ParsedSection> parsed = ParsedText(area, text);
    text.Own(nullptr);
    std::string output;
    const bool transformed =
        parsed != nullptr && vordal::xml::TransformToUtf8(transformer.transformer(), parsed->source(), *compiled, output);
    if (!transformed) {
        PAL_LOG_INFO(PAL_LOGINFO_STEP, L"XALAN TRANSFORMATION FAILED");
        return AC_RESULT_XALAN_TRANSFORMATION_FAILED;
    }
    XMLDeserializer deserializer;
    std::unique_ptr<CTnsResult> result(
        deserializer.DeserializeTnsResultProperties(reinterpret_cast<unsigned char*>(output.data())));
    if (!result) {
        PAL_LOG_INFO(PAL_LOGINFO_STEP, L"XML DESERIALIZATION FAILED");
        return AC_RESULT_DESERIALIZATION_FAILED;
    }
    return GetAreaPropertyHandle(key, paramName, request, std::move(result), area, handle);
}

AC_Result GetRuleSourceDocument(AC_HAREA hArea, tagAREA_HANDLE* area, const std::wstring& key,
                                std::shared_ptr<const ParsedSection>& parsed)
{
    NOXL_SectionType section = NOXL_SECTION_INVALID;
    const std::unique_ptr<char[]> rule(AC_GetXSLTResource(area, key.c_str(), kGetAction, section));
    if (!rule || section == NOXL_SECTION_INVALID) {
        return AC_RESULT_PROPERTY_NOT_FOUND;
    }
    const tagImagePropertyAdditionalInfo request;
    const RuleRead read{area, hArea, key, request, section};
    WorkingText text;
    if (const AC_Result found = ConvertedSource(read, text); found != AC_RESULT_SUCCESS) {
        return found;
    }
    parsed = ParsedText(area, text);
    return parsed != nullptr ? AC_RESULT_SUCCESS : AC_RESULT_XALAN_TRANSFORMATION_FAILED;
}

AC_Result _AC_GetAreaProperty(AC_HAREA hArea, const wchar_t* propertySetKey, const AC_PARAM* pParam,
                              AC_HPROPERTY* phProperty)
{
    if (hArea == nullptr || propertySetKey == nullptr || phProperty == nullptr) {
        NOXA_LOG_ERROR(L"INVALID INPUT PARAMETER");
        return AC_RESULT_INVALID_PARAM;
    }
    tagAREA_HANDLE* area = NOX_AC_GetAreaInfoFromHandle(hArea);
    if (area == nullptr) {
        NOXA_LOG_ERROR(L"INVALID INPUT PARAMETER : AREA HANDLE");
        return AC_RESULT_INVALID_PARAM;
    }
    tagImagePropertyAdditionalInfo request;
    std::wstring paramName;
    if (!BuildPropertyRequest(pParam, request, paramName)) {
        return AC_RESULT_INVALID_PARAM;
    }
    const std::wstring key = propertySetKey;
    if ((IsHdf5(area) && key == kImageSizeKey) || IsWriteMode(area)) {
        return GetAreaPropertyHandle(key, paramName, request, nullptr, area, phProperty);
    }

    const tagFILE_HANDLE* file = OwningFileOf(area);
    AC_Result result = AC_RESULT_PROPERTY_NOT_FOUND;
    if (file != nullptr && file->nopen_mode == AC_OM_READ) {
        result = GetAreaPropertyHandleUsingDOM(propertySetKey, paramName, request, nullptr, area, phProperty);
    } else if (file != nullptr && file->nopen_mode == AC_OM_READ_WRITE && IsModelKeyOfReadWrite(key)) {
        result = GetAreaPropertyHandleUsingDOM(propertySetKey, paramName, request, nullptr, area, phProperty);
        if (result == AC_RESULT_PROPERTY_NOT_FOUND) {
            return GetAreaPropertyHandle(key, paramName, request, nullptr, area, phProperty);
        }
    }
    if (result != AC_RESULT_PROPERTY_NOT_FOUND) {
        return result;
    }
    return GetAreaPropertyByRule(hArea, area, key, paramName, request, phProperty);
}
