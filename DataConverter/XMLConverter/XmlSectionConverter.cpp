// The "XML" converter: upgrades one XML metadata section by one version step
// with the stylesheet named after the section and the step. A stylesheet in
// the folder named by XMLDataConverter.ini beside the core library wins over
// the embedded one of the same name.
#include <atomic>
#include <cstring>
#include <cwchar>
#include <vector>

#include "CommonUtil/FileHelpers.h"
#include "CommonUtil/Logging.h"
#include "DataConverter/BuiltInConverters.h"
#include "DataConverter/BuiltInVersionTable.h"
#include "DataConverter/ConversionTrace.h"
#include "DataConverter/ConverterLog.h"
#include "DataConverter/ConverterSettings.h"
#include "DataConverter/FileStamp.h"
#include "DataConverter/StepGraphBuilder.h"
#include "DataConverter/StylesheetName.h"
#include "DataConverter/XMLConverter/ConversionSheets.h"
#include "DataConverter/XMLConverter/SectionTransform.h"

namespace {

using vordal::cvt::ExtensionInputs;
using vordal::cvt::SheetPtr;
using vordal::cvt::SheetStatus;

constexpr wchar_t kImagePropertiesSection[] = L"IMAGE_PROPERTIES";
constexpr wchar_t kTotalFramesInput[] = L"IMAGE_PROPERTIES";
constexpr wchar_t kFramePropertiesInput[] = L"FRAME_PROPERTIES";
constexpr wchar_t kReferenceImageInput[] = L"REFERENCE_IMAGE_INFORMATION";

// Set once the missing XMLDataConverter.ini has been reported.
std::atomic<bool> XmlDataConverterIniNotFoundMsgHasBeenShownOnce{false};

// The compiled stylesheet of the configured folder, when
// XMLDataConverter.ini names one that holds it. Returns 0 with `found`
// telling whether the folder had it, 4 when the file cannot be read, or
// `broken` set when it does not compile.
CVT_Result ConfiguredSheet(const std::wstring& name, SheetPtr& sheet, bool& found, bool& broken)
{
    found = false;
    const auto settings = vordal::cvt::CurrentSettings();
    const auto& entries = settings->stylesheetFolders;
    if (!settings->libraryFolder || !entries) {
        if (!XmlDataConverterIniNotFoundMsgHasBeenShownOnce.exchange(true)) {
            CVT_LOG_ERROR(PAL_LOGERROR_WARNING, L"XMLDataConverter.ini not found");
        }
        return CVT_RESULT_SUCCESS;
    }
    // The file names one folder; a second entry is a broken installation.
    VORDAL_ASSERT(entries->size() < 2);
    if (entries->empty()) {
        return CVT_RESULT_SUCCESS;
    }
    const std::wstring folder = vordal::cvt::ConfiguredFolder(entries->front().second, *settings->libraryFolder);
    const std::wstring path = folder + L"/" + name;
    const vordal::cvt::FileStamp stamp = vordal::cvt::StampOf(path);
    if (!stamp.exists || stamp.folder) {
        CVT_LOG_ERROR(PAL_LOGERROR_WARNING, L"XSLT File not found: " + path);
        return CVT_RESULT_SUCCESS;
    }
    found = true;
    switch (vordal::cvt::FileSheet(path, stamp, sheet)) {
    case SheetStatus::Ready:
        vordal::cvt::TraceStylesheet(path, false);
        return CVT_RESULT_SUCCESS;
    case SheetStatus::Broken:
        broken = true;
        return CVT_RESULT_SUCCESS;
    default:
        return CVT_RESULT_CONVERSION_FAILED;
    }
}

// The compiled stylesheet of a step: from the configured folder, else the
// embedded one. `broken` tells that the text found does not compile.
CVT_Result FindStylesheet(const std::wstring& name, SheetPtr& sheet, bool& broken)
{
    broken = false;
    bool fromFolder = false;
    if (const CVT_Result configured = ConfiguredSheet(name, sheet, fromFolder, broken);
        configured != CVT_RESULT_SUCCESS || fromFolder) {
        return configured;
    }
    switch (vordal::cvt::EmbeddedSheet(name, sheet)) {
    case SheetStatus::Ready:
        vordal::cvt::TraceStylesheet(name, true);
        return CVT_RESULT_SUCCESS;
    case SheetStatus::Broken:
        broken = true;
        return CVT_RESULT_SUCCESS;
    default:
        return CVT_RESULT_RESOURCE_NOT_FOUND;
    }
}

// The records the image-properties stylesheets read back through extension
// functions; later entries of the same name overwrite earlier ones.
void ReadExtraInputs(const CVT_EXTRA_INPUT* extra, int extraCount, ExtensionInputs& inputs)
{
    for (int i = 0; i < extraCount; ++i) {
        const CVT_EXTRA_INPUT& entry = extra[i];
        if (entry.pszName == nullptr || entry.pData == nullptr) {
            continue;
        }
        if (std::wcscmp(entry.pszName, kTotalFramesInput) == 0) {
            inputs.totalFrames = *static_cast<const tagTotalNumOfFrames*>(entry.pData);
        } else if (std::wcscmp(entry.pszName, kFramePropertiesInput) == 0) {
            inputs.frameProperties = *static_cast<const tagFramePropertyInfo*>(entry.pData);
        } else if (std::wcscmp(entry.pszName, kReferenceImageInput) == 0) {
            inputs.referenceImage = *static_cast<const tagReferenceImageInformation*>(entry.pData);
        }
    }
}

// The output ends at its last ">": a line end after the root element's
// closing tag is not part of the section.
void CutAfterLastTag(std::string& output)
{
    const size_t last = output.rfind('>');
    output.resize(last == std::string::npos ? 0 : last + 1);
}

}  // namespace

const wchar_t* CVT_XMLC_GetName(void) { return vordal::cvt::kXmlConverterName; }

CVT_Result CVT_XMLC_GetTargetVersion(CMN_VERSION_INFO* sources, CMN_VERSION_INFO* destinations, int capacity,
                                     int* count)
{
    return vordal::cvt::BuiltInTargetVersions(sources, destinations, capacity, count);
}

CVT_Result CVT_XMLC_Convert(const wchar_t* dataName, const unsigned char* data, uint64_t dataSize,
                            const CMN_VERSION_INFO* from, const CMN_VERSION_INFO* to, const CVT_EXTRA_INPUT* extra,
                            int extraCount, unsigned char* dst, uint64_t dstSize, uint64_t* size,
                            CMN_VERSION_INFO* /*reached*/, std::string* text)
{
    if (dataName == nullptr || data == nullptr || from == nullptr || to == nullptr ||
        (dst == nullptr && size == nullptr)) {
        return CVT_RESULT_INVALID_PARAM;
    }
    SheetPtr sheet;
    bool broken = false;
    if (const CVT_Result found = FindStylesheet(vordal::cvt::StylesheetName(dataName, *from, *to), sheet, broken);
        found != CVT_RESULT_SUCCESS) {
        return found;
    }

    ExtensionInputs inputs;
    if (std::wcscmp(dataName, kImagePropertiesSection) == 0) {
        if (extra == nullptr) {
            return CVT_RESULT_INVALID_PARAM;
        }
        ReadExtraInputs(extra, extraCount, inputs);
    }

    // The section is read up to its first NUL, never past the size given.
    const char* section = reinterpret_cast<const char*>(data);
    const std::string input(section, strnlen(section, dataSize));
    std::string output;
    if (broken || !vordal::cvt::TransformSection(input, *sheet->compiled, inputs, output)) {
        CVT_LOG_ERROR(PAL_LOGERROR_WARNING, std::wstring(L"XML conversion failed for : ") + dataName);
        return CVT_RESULT_CONVERSION_FAILED;
    }
    CutAfterLastTag(output);
    if (text != nullptr) {
        *text = output;
    }
    if (dst == nullptr) {
        *size = output.size();
        return CVT_RESULT_SUCCESS;
    }
    if (dstSize < output.size()) {
        return CVT_RESULT_INSUFFICIENT_BUFFER;
    }
    std::memcpy(dst, output.data(), output.size());
    return CVT_RESULT_SUCCESS;
}
