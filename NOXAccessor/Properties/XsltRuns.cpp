/*
 * Runs XSLT rules over metadata XML on pooled transformers, either by rule name or as an edit with
 * a given rule text. TransformXML looks the rule up and compiles it for a single run, while
 * TransformXml takes its stylesheet from GetCompiledXSLT and may reuse a document the area has
 * already parsed. When there is no such document, both parse and run through RunXsltOver. Results
 * are built in a local string wherever the caller's output must stay untouched on failure.
 */
#include "NOXAccessor/Properties/XsltRuns.h"

#include <xalanc/XSLT/XSLTInputSource.hpp>
#include <xercesc/sax/SAXException.hpp>
#include <xercesc/util/XMLException.hpp>

#include <cstring>
#include <memory>
#include <sstream>

#include "NOXAccessor/Handles/AccessorRecords.h"
#include "NOXAccessor/Properties/ParsedSections.h"
#include "NOXAccessor/Properties/PropertySources.h"
#include "PlatformAbstractionLayer/PalLog.h"
#include "UtilityProjects/XmlUtil/TransformerPool.h"
#include "UtilityProjects/XmlUtil/XalanAdditionalInfo_writer.h"
#include "UtilityProjects/XmlUtil/XsltUtil.h"

namespace {

constexpr wchar_t kUpdateAction[] = L"Update";
// Keys whose values are lengths and calibrations: written with 20 decimals.
constexpr const wchar_t* kDoublePrecisionKeys[] = {L"AcquisitionPixelLength", L"PixelLength", L"PixelCalibration",
                                                   L"UserPixelCalibration", L"ReferencePixelLength"};
constexpr int32_t kFullPrecisionDecimals = 20;
// Room for an edit's output beyond its input's length: 1/16 more.
constexpr size_t kEditGrowthShare = 16;

// A compiled stylesheet owned by the transformer that compiled it.
class LocalStylesheet {
public:
    // A failed compilation leaves the pointer null, so callers must test get() before using the
    // sheet.
    LocalStylesheet(XalanTransformer& transformer, const char* text) : m_transformer(transformer)
    {
        std::istringstream stream{std::string(text)};
        if (m_transformer.compileStylesheet(xalanc::XSLTInputSource(stream), m_compiled) != 0) {
            m_compiled = nullptr;
        }
    }
    ~LocalStylesheet()
    {
        if (m_compiled != nullptr) {
            m_transformer.destroyStylesheet(m_compiled);
        }
    }
    // A copy would destroy the same compiled sheet twice.
    LocalStylesheet(const LocalStylesheet&) = delete;
    LocalStylesheet& operator=(const LocalStylesheet&) = delete;

    const XalanCompiledStylesheet* get() const { return m_compiled; }

private:
    // Needed again in the destructor, so the transformer must outlive this object.
    XalanTransformer& m_transformer;
    const XalanCompiledStylesheet* m_compiled = nullptr;
};

}  // namespace

// The try block covers the parse as well as the run, turning both kinds of parser exception into
// false. The input document stays alive until the transformation has returned, because the run
// reads from it.
bool RunXsltOver(vordal::xml::PooledTransformer& transformer, std::string_view xml,
                 const XalanCompiledStylesheet& compiled, std::string& output, size_t expectedOutput)
{
    transformer.NoteSourceSize(xml.size());
    try {
        const vordal::xml::XalanInputDocument input(transformer.transformer(), transformer.reader(), xml);
        return vordal::xml::TransformToUtf8(transformer.transformer(), input.source(), compiled, output,
                                            expectedOutput);
    } catch (const xercesc::SAXException&) {
        return false;
    } catch (const xercesc::XMLException&) {
        return false;
    }
}

// Buffer form of the string overload below. The rule runs in full on each call, so asking for the
// size first and then for the bytes costs two runs.
AC_Result TransformXML(char* xml, const wchar_t* ruleName, char* output, int* size)
{
    if (xml == nullptr || size == nullptr) {
        return AC_RESULT_INVALID_PARAM;
    }
    std::string result;
    const AC_Result ran = TransformXML(xml, ruleName, result);
    if (ran != AC_RESULT_SUCCESS) {
        return ran;
    }
    // The length is reported through an int, so a longer result counts as a failed run.
    if (result.size() > static_cast<size_t>(INT32_MAX)) {
        return AC_RESULT_XALAN_TRANSFORMATION_FAILED;
    }
    const int length = static_cast<int>(result.size());
    if (output != nullptr) {
        // With a capacity of 100 and a result of 120 bytes, *size becomes 120 and the caller can
        // retry with a buffer of that size. An exact fit is accepted, as no terminator is written.
        if (*size < length) {
            *size = length;
            return AC_RESULT_INSUFFICIENT_BUFFER;
        }
        std::memcpy(output, result.data(), result.size());
    }
    *size = length;
    return AC_RESULT_SUCCESS;
}

AC_Result TransformXML(const char* xml, const wchar_t* ruleName, std::string& output)
{
    // Declared before the sheet so that it is destroyed after it: the sheet's destructor still
    // calls the transformer.
    vordal::xml::PooledTransformer transformer;
    const std::unique_ptr<char[]> rule(AC_GetResource(ruleName));
    if (!rule) {
        PAL_LOG_INFO(PAL_LOGINFO_STEP, L"RESOURCE NOT FOUND");
        return AC_RESULT_PROPERTY_NOT_FOUND;
    }
    const LocalStylesheet sheet(transformer.transformer(), rule.get());
    if (sheet.get() == nullptr || !RunXsltOver(transformer, xml, *sheet.get(), output)) {
        return AC_RESULT_XALAN_TRANSFORMATION_FAILED;
    }
    return AC_RESULT_SUCCESS;
}

// The steps are to install the writer function for this request, get the compiled rule, and run it
// over the kept document or a fresh parse. An empty text with a valid pointer passes the first
// check, but a view without data does not.
AC_Result TransformXml(const wchar_t* action, std::string_view xml, tagAREA_PROPERTY_HANDLE* handle,
                       const tagImagePropertyAdditionalInfo& request, const char* ruleText, std::string& output)
{
    if (action == nullptr || xml.data() == nullptr || handle == nullptr || ruleText == nullptr) {
        return AC_RESULT_XALAN_TRANSFORMATION_FAILED;
    }
    vordal::xml::PooledTransformer transformer;
    const int32_t decimals = IsUpdateDoubleProperty(handle, action) ? kFullPrecisionDecimals : 0;
    // The function carries this call's request and decimals, so it has to be installed before the
    // run that calls it.
    transformer.Install(CXalanAdditionalInfo_writer::kFunctionName, CXalanAdditionalInfo_writer(request, decimals));
    const XalanCompiledStylesheet* compiled = nullptr;
    // Action and key together name the compiled rule: "Update" with "PixelLength" gives
    // "UpdatePixelLength". The same key under another action therefore gets its own entry.
    if (!GetCompiledXSLT(std::wstring(action) + handle->strkey, ruleText, compiled) || compiled == nullptr) {
        return AC_RESULT_XALAN_TRANSFORMATION_FAILED;
    }
    std::string result;
    // An edit usually follows a read of the same text: its document, when
    // the area still keeps it, is not parsed again. The edit replaces the
    // text, so the document is no longer kept (nor is one kept for it).
    const std::shared_ptr<const ParsedSection> kept =
        handle->parea_handle != nullptr ? handle->parea_handle->parsed_sections.Take(xml) : nullptr;
    // An edit's output is about as long as its input.
    const size_t expected = xml.size() + xml.size() / kEditGrowthShare;
    // Noted here for the branch that uses the kept document, which does not pass through
    // RunXsltOver. As for the reservation above, an input of 1600 bytes reserves 1700 for the
    // output.
    transformer.NoteSourceSize(xml.size());
    const bool transformed =
        kept != nullptr
            ? vordal::xml::TransformToUtf8(transformer.transformer(), kept->source(), *compiled, result, expected)
            : RunXsltOver(transformer, xml, *compiled, result, expected);
    if (!transformed) {
        PAL_LOG_INFO(PAL_LOGINFO_STEP, L"XALAN TRANSFORMATION FAILED");
        return AC_RESULT_XALAN_TRANSFORMATION_FAILED;
    }
    // Moved only after success, which keeps the caller's string unchanged on every failure path.
    output = std::move(result);
    return AC_RESULT_SUCCESS;
}

AC_Result TransformXml(const wchar_t* action, std::string_view xml, tagAREA_HANDLE* area, const std::wstring& key,
                       const tagImagePropertyAdditionalInfo& request, const char* ruleText, std::string& output)
{
    // The handle lives on the stack for this call only. It supplies the key for the rule name and
    // the area whose kept document may be taken.
    tagAREA_PROPERTY_HANDLE ruleHandle;  // names the rule's cache entry; never registered
    ruleHandle.parea_handle = area;
    ruleHandle.strkey = key;
    return TransformXml(action, xml, &ruleHandle, request, ruleText, output);
}

bool IsUpdateDoubleProperty(const tagAREA_PROPERTY_HANDLE* handle, const wchar_t* action)
{
    if (handle == nullptr || action == nullptr || std::wcscmp(action, kUpdateAction) != 0) {
        return false;
    }
    for (const wchar_t* key : kDoublePrecisionKeys) {
        // A substring match, so a longer key that contains one of the listed names also gets full
        // precision.
        if (handle->strkey.find(key) != std::wstring::npos) {
            return true;
        }
    }
    return false;
}

void XMLPlatformUtilsInitializeWithMutex() { InitXmlPlatformUtilsIfNeeded(); }
