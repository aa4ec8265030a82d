// The "XML" converter: upgrades one XML metadata section by one version step
// with the stylesheet named after the section and the step. A stylesheet in
// the folder named by XMLDataConverter.ini beside the core library wins over
// the embedded one of the same name.
#include <atomic>
#include <cstring>
#include <cwchar>
#include <optional>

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

struct SheetFile {
    std::wstring path;
    vordal::cvt::FileStamp stamp;
};

// The stylesheet file of the configured folder, when XMLDataConverter.ini
// names a folder that holds one of the name.
std::optional<SheetFile> ConfiguredSheetFile(const std::wstring& name)
{
    const auto settings = vordal::cvt::CurrentSettings();
    const auto& entries = settings->stylesheetFolders;
    if (!settings->libraryFolder || !entries) {
        if (!XmlDataConverterIniNotFoundMsgHasBeenShownOnce.exchange(true)) {
            CVT_LOG_ERROR(PAL_LOGERROR_WARNING, L"XMLDataConverter.ini not found");
        }
        return std::nullopt;
    }
    // The file names one folder; a second entry is a broken installation.
    VORDAL_ASSERT(entries->size() < 2);
    if (entries->empty()) {
        return std::nullopt;
    }
    const std::wstring folder = vordal::cvt::ConfiguredFolder(entries->front().second, *settings->libraryFolder);
    SheetFile file{folder + L"/" + name, {}};
    file.stamp = vordal::cvt::StampOf(file.path);
    if (!file.stamp.exists || file.stamp.folder) {
        CVT_LOG_ERROR(PAL_LOGERROR_WARNING, L"XSLT File not found: " + file.path);
        return std::nullopt;
    }
    return file;
}

// The compiled stylesheet of a step: from the configured folder, else the
// embedded one. `broken` tells that the text found does not compile.
CVT_Result FindStylesheet(const std::wstring& name, SheetPtr& sheet, bool& broken)
{
    broken = false;
    const std::optional<SheetFile> file = ConfiguredSheetFile(name);
    const SheetStatus status =
        file ? vordal::cvt::FileSheet(file->path, file->stamp, sheet) : vordal::cvt::EmbeddedSheet(name, sheet);
    switch (status) {
    case SheetStatus::Ready:
        vordal::cvt::TraceStylesheet(file ? file->path : name, !file);
        return CVT_RESULT_SUCCESS;
    case SheetStatus::Broken:
        broken = true;
        return CVT_RESULT_SUCCESS;
    case SheetStatus::NotEmbedded:
        return CVT_RESULT_RESOURCE_NOT_FOUND;
    case SheetStatus::Unreadable:
        break;
    }
    return CVT_RESULT_CONVERSION_FAILED;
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
