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
#include "DataConverter/StepGraphBuilder.h"
#include "DataConverter/StylesheetName.h"
#include "DataConverter/XMLConverter/SectionTransform.h"
#include "DataConverter/XMLConverter/StylesheetCatalog.h"
#include "PlatformAbstractionLayer/PAL_Resource.h"

namespace {

using vordal::cvt::ExtensionInputs;

constexpr wchar_t kImagePropertiesSection[] = L"IMAGE_PROPERTIES";
constexpr wchar_t kTotalFramesInput[] = L"IMAGE_PROPERTIES";
constexpr wchar_t kFramePropertiesInput[] = L"FRAME_PROPERTIES";
constexpr wchar_t kReferenceImageInput[] = L"REFERENCE_IMAGE_INFORMATION";

// Set once the missing XMLDataConverter.ini has been reported.
std::atomic<bool> XmlDataConverterIniNotFoundMsgHasBeenShownOnce{false};

enum class SheetSource { Embedded, File };

// Reads a stylesheet through one of the two two-phase readers, with a NUL
// after it.
template <typename Read>
PAL_Result ReadSheet(Read read, std::string& sheet)
{
    unsigned int size = 0;
    PAL_Result result = read(nullptr, 0, &size);
    if (result != PAL_RESULT_SUCCESS) {
        return result;
    }
    std::vector<BYTE> bytes(static_cast<size_t>(size) + 1, 0);
    result = read(bytes.data(), size, &size);
    if (result != PAL_RESULT_SUCCESS) {
        return result;
    }
    sheet.assign(reinterpret_cast<const char*>(bytes.data()), size);
    return PAL_RESULT_SUCCESS;
}

// The stylesheet of the configured folder, when XMLDataConverter.ini names
// one that holds it. Returns 0 with `found` telling whether a file was read,
// or 4 when the file exists but cannot be read.
CVT_Result ReadConfiguredSheet(const std::wstring& name, std::string& sheet, bool& found)
{
    found = false;
    const auto libraryFolder = vordal::cvt::LibraryFolder();
    const auto entries = libraryFolder ? vordal::cvt::StylesheetFolderEntries(*libraryFolder) : std::nullopt;
    if (!entries) {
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
    const std::wstring folder = vordal::cvt::ConfiguredFolder(entries->front().second, *libraryFolder);
    const std::wstring path = folder + L"/" + name;
    if (!FileExists(Utf16ToUtf8(path))) {
        CVT_LOG_ERROR(PAL_LOGERROR_WARNING, L"XSLT File not found: " + path);
        return CVT_RESULT_SUCCESS;
    }
    const PAL_Result read = ReadSheet(
        [&](BYTE* buffer, unsigned int size, unsigned int* needed) {
            return PAL_GetResourceFile(path.c_str(), buffer, size, needed);
        },
        sheet);
    if (read != PAL_RESULT_SUCCESS) {
        return CVT_RESULT_CONVERSION_FAILED;
    }
    vordal::cvt::TraceStylesheet(path, false);
    found = true;
    return CVT_RESULT_SUCCESS;
}

CVT_Result ReadStylesheet(const std::wstring& name, std::string& sheet)
{
    bool fromFolder = false;
    if (const CVT_Result configured = ReadConfiguredSheet(name, sheet, fromFolder);
        configured != CVT_RESULT_SUCCESS || fromFolder) {
        return configured;
    }
    const PAL_Result read = ReadSheet(
        [&](BYTE* buffer, unsigned int size, unsigned int* needed) {
            return PAL_GetResource(PAL_GetCurrentModule(), name.c_str(), buffer, size, needed);
        },
        sheet);
    if (read != PAL_RESULT_SUCCESS) {
        return CVT_RESULT_RESOURCE_NOT_FOUND;
    }
    vordal::cvt::TraceStylesheet(name, true);
    return CVT_RESULT_SUCCESS;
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
    std::string sheet;
    if (const CVT_Result read = ReadStylesheet(vordal::cvt::StylesheetName(dataName, *from, *to), sheet);
        read != CVT_RESULT_SUCCESS) {
        return read;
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
    if (!vordal::cvt::TransformSection(input, sheet, inputs, output)) {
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
