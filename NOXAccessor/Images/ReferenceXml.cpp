#include "NOXAccessor/Images/ReferenceXml.h"

#include <xercesc/dom/DOM.hpp>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>
#include <sstream>

#include "CommonUtil/Logging.h"
#include "NOXAccessor/Areas/AreaPropertyRead.h"
#include "NOXAccessor/Handles/AccessorLog.h"
#include "NOXAccessor/Handles/Registries.h"
#include "NOXAccessor/Images/ImageKeys.h"
#include "NOXAccessor/Images/ReferenceSection.h"
#include "NOXAccessor/Properties/XsltRuns.h"
#include "NOXLoader/NOXLoader.h"
#include "NOXLoader/NoxTempFiles.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "UtilityProjects/XmlUtil/XmlUtil.h"

namespace {

constexpr char kLsmDevice[] = "LSM";
constexpr char kCameraDevice[] = "CAMERA";
constexpr char16_t kList[] = u"list";
constexpr char16_t kEntry[] = u"entry";
constexpr char16_t kEntryName[] = u"name";
constexpr char16_t kCoreFeature[] = u"core";
// The output's leading i32 and closing zero byte.
constexpr int kOutputFraming = static_cast<int>(sizeof(int32_t)) + 1;

// Where the files of a handle are registered: its area, so that an area and
// its level linker share them.
void* RegistryKey(void* handle)
{
    tagAREA_HANDLE* area = NOX_AC_GetAreaInfoFromHandle(handle);
    return area != nullptr ? static_cast<void*>(area) : handle;
}

std::vector<std::wstring> Registered(void* key)
{
    CLock lock(g_vIntermediateRefXmlFileMap.mutex);
    const auto found = g_vIntermediateRefXmlFileMap.m_map.find(key);
    return found == g_vIntermediateRefXmlFileMap.m_map.end() ? std::vector<std::wstring>() : found->second;
}

void DeleteAll(const std::vector<std::wstring>& paths)
{
    for (const std::wstring& path : paths) {
        DeleteTempFile(Utf16ToUtf8(path));
    }
}

// A new temporary file holding data; its path is added to made. False when
// no name can be had or the file cannot be written (nothing is left).
bool WriteTempFile(const std::string& data, std::vector<std::wstring>& made)
{
    wchar_t name[NOXL_TEMP_NAME_CHARS] = {};
    if (!NOXL_GetTempFileName(name, nullptr)) {
        return false;
    }
    const std::string path = Utf16ToUtf8(name);
    if (!WriteNewPrivateFile(path, reinterpret_cast<const uint8_t*>(data.data()), data.size())) {
        DeleteTempFile(path);
        return false;
    }
    made.emplace_back(name);
    return true;
}

// A document holding the root "list" and its entries, serialised as UTF-8.
class ListDocument {
public:
    ListDocument()
    {
        xercesc::DOMImplementation* core = xercesc::DOMImplementationRegistry::getDOMImplementation(kCoreFeature);
        m_document.reset(core->createDocument(nullptr, kList, nullptr));
    }
    void Add(const std::wstring& path)
    {
        xercesc::DOMElement* entry = m_document->createElement(kEntry);
        entry->setAttribute(kEntryName, C2X(Utf16ToUtf8(path)));
        m_document->getDocumentElement()->appendChild(entry);
    }
    std::string Text() const { return Utf16ToUtf8(XmlDocToString(m_document.get())); }

private:
    struct Releaser {
        void operator()(xercesc::DOMDocument* document) const { document->release(); }
    };
    std::unique_ptr<xercesc::DOMDocument, Releaser> m_document;
};

bool ReadWholeFile(const std::wstring& path, std::string& text)
{
    std::ifstream in(Utf16ToUtf8(path), std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream content;
    content << in.rdbuf();
    text = content.str();
    return true;
}

// The output buffer: i32 (text length + 5), the text, a zero byte.
char* NewOutput(const std::string& text, int& length)
{
    if (text.size() > static_cast<size_t>(INT32_MAX - kOutputFraming)) {
        return nullptr;
    }
    length = static_cast<int>(text.size()) + kOutputFraming;
    char* output = new (std::nothrow) char[text.size() + kOutputFraming];
    if (output == nullptr) {
        NOXA_LOG_FATAL(L"MEMORY ALLOCATION FAILED");
        return nullptr;
    }
    const int32_t total = length;
    std::memcpy(output, &total, sizeof total);
    std::memcpy(output + sizeof total, text.data(), text.size());
    output[sizeof total + text.size()] = '\0';
    return output;
}

int32_t DeviceKind(const std::string& name)
{
    if (name == kLsmDevice) {
        return kReferenceDeviceLsm;
    }
    if (name == kCameraDevice) {
        return kReferenceDeviceCamera;
    }
    VORDAL_ASSERT_FAIL();
    return kReferenceDeviceUnknown;
}

// Whether registered holds the files a merge of devices makes: a document
// per channel text, each still holding that text, then one pair list per
// channel and the outermost list.
bool MadeFrom(const std::vector<std::wstring>& registered,
              const std::vector<vordal::nox::ReferenceDevice>& devices)
{
    size_t next = 0;
    for (const vordal::nox::ReferenceDevice& device : devices) {
        for (const vordal::nox::ReferenceChannelTexts& channel : device.channels) {
            for (const std::string* xml : {&channel.channel, &channel.imageDefinition}) {
                std::string stored;
                if (next >= registered.size() || !ReadWholeFile(registered[next++], stored) ||
                    stored != *xml + std::string(1, '\0')) {
                    return false;
                }
            }
        }
    }
    const size_t channels = next / 2;
    return registered.size() == next + channels + 1;
}

// The merged text of the section: the registered list when its files were
// made from this very section, else made anew over the channels of every
// device in section order. The registry is keyed by an address, which a
// later area may be given, and a section may change under its area: files
// of another section must never answer for this one. One list for all
// devices: a list made per device would leave a later device reading back
// the list of the first, and its channels would never be seen.
bool MergeDevices(const std::vector<vordal::nox::ReferenceDevice>& devices, void* key, std::string& text)
{
    const std::vector<std::wstring> registered = Registered(key);
    if (!registered.empty()) {
        if (MadeFrom(registered, devices)) {
            return ReadWholeFile(registered.back(), text);
        }
        AC_DeleteIntermediateReferenceXmls(key);
    }
    std::vector<std::wstring> documents;
    for (const vordal::nox::ReferenceDevice& device : devices) {
        for (const vordal::nox::ReferenceChannelTexts& channel : device.channels) {
            for (const std::string* xml : {&channel.channel, &channel.imageDefinition}) {
                if (!WriteTempFile(*xml + std::string(1, '\0'), documents)) {
                    DeleteAll(documents);
                    return false;
                }
            }
        }
    }
    g_vIntermediateRefXmlFileMap.Insert(key, documents);
    if (GetMergedXML(documents, text, key) == 0) {
        DeleteAll(documents);
        g_vIntermediateRefXmlFileMap.Erase(key);
        return false;
    }
    return true;
}

}  // namespace

std::string_view ReferenceXmlText(const char* output, int length)
{
    if (output == nullptr || length < kOutputFraming) {
        return {};
    }
    return std::string_view(output + sizeof(int32_t), static_cast<size_t>(length - kOutputFraming));
}

int GetMergedXML(const std::vector<std::wstring>& files, std::string& text, void* handle)
{
    XMLPlatformUtilsInitializeWithMutex();
    void* key = RegistryKey(handle);
    std::vector<std::wstring> list = Registered(key);
    std::vector<std::wstring> made;
    ListDocument outermost;
    for (size_t k = 0; k + 1 < files.size(); k += 2) {
        ListDocument pair;
        pair.Add(files[k]);
        pair.Add(files[k + 1]);
        if (!WriteTempFile(pair.Text(), made)) {
            DeleteAll(made);
            return 0;
        }
        outermost.Add(made.back());
    }
    const std::string merged = outermost.Text();
    if (!WriteTempFile(merged, made)) {
        DeleteAll(made);
        return 0;
    }
    list.insert(list.end(), made.begin(), made.end());
    g_vIntermediateRefXmlFileMap.Insert(key, list);
    text = merged;
    return 1;
}

int AC_GetRefrenceXML(const unsigned char* body, int bodySize, char** output, int* length, void* handle)
{
    if (output == nullptr || length == nullptr) {
        return 0;
    }
    *output = nullptr;
    std::vector<vordal::nox::ReferenceDevice> devices;
    if (body == nullptr || bodySize < 0 ||
        !vordal::nox::ParseReferenceSection(body, static_cast<size_t>(bodySize), devices)) {
        return 0;
    }
    if (devices.empty()) {
        return 0;
    }
    // Every device name is checked before any file is made; the last one
    // names the device kind.
    int32_t kind = kReferenceDeviceUnknown;
    for (const vordal::nox::ReferenceDevice& device : devices) {
        kind = DeviceKind(device.name);
    }
    tagAREA_HANDLE* area = NOX_AC_GetAreaInfoFromHandle(handle);
    CLock lock(g_RefXmlMutex);
    if (area != nullptr) {
        area->nref_lsm_or_camera = kind;
    }
    std::string text;
    if (!MergeDevices(devices, RegistryKey(handle), text)) {
        return 0;
    }
    *output = NewOutput(text, *length);
    return *output != nullptr ? 1 : 0;
}

int AC_DeleteIntermediateReferenceXmls(void* handle)
{
    void* key = RegistryKey(handle);
    const std::vector<std::wstring> paths = Registered(key);
    g_vIntermediateRefXmlFileMap.Erase(key);
    int result = 0;
    for (const std::wstring& path : paths) {
        result = DeleteTempFile(Utf16ToUtf8(path)) ? 1 : 0;
    }
    return result;
}

void InitializeReferenceChannelDepthMap(void* handle)
{
    tagAREA_HANDLE* area = NOX_AC_GetAreaInfoFromHandle(handle);
    if (area == nullptr || area->pref_image_size != nullptr) {
        return;
    }
    area->bproperty_added = false;
    AC_POINT size{0, 0};
    {
        const AreaProperty reference(area, L"ReferenceImageSize");
        if (reference.Result() == AC_RESULT_SUCCESS) {
            std::vector<AC_VALUE> values;
            if (reference.Read(L"size", values) != AC_RESULT_SUCCESS || values.empty()) {
                return;
            }
            area->pref_image_size = new AC_VALUE[values.size()];
            std::copy(values.begin(), values.end(), area->pref_image_size);
            if (values.front().nType == AC_VT_POINT) {
                size = values.front().value.point;
            }
        }
    }
    std::vector<AC_VALUE> enabled;
    const AreaProperty list(area, L"ReferenceEnabledChannelIdList");
    if (list.Result() != AC_RESULT_SUCCESS || list.Read(L"id", enabled) != AC_RESULT_SUCCESS) {
        return;
    }
    for (const AC_VALUE& id : enabled) {
        if (!IsText(id)) {
            continue;
        }
        const SingleParameter channel(L"channelId", id.value.pszString);
        const AreaProperty members(area, L"ReferenceImageChannelIdList", channel.get());
        std::vector<AC_VALUE> ids;
        if (members.Result() != AC_RESULT_SUCCESS || members.Read(L"id", ids) != AC_RESULT_SUCCESS) {
            continue;
        }
        for (const AC_VALUE& member : ids) {
            if (!IsText(member)) {
                continue;
            }
            const std::wstring memberId = member.value.pszString;
            const SingleParameter memberParameter(L"channelId", memberId);
            const AreaProperty info(area, L"ReferenceChannelInfo", memberParameter.get());
            AC_VALUE depth{};
            AC_VALUE bitCount{};
            if (info.Result() != AC_RESULT_SUCCESS || info.ReadOne(L"depth", depth) != AC_RESULT_SUCCESS ||
                info.ReadOne(L"bitCount", bitCount) != AC_RESULT_SUCCESS) {
                VLOG("_AC_GetAreaProperty(ReferenceChannelInfo)=%ld", static_cast<long>(info.Result()));
                continue;
            }
            area->map_ref_channel_depth[memberId] = depth.value.nInteger;
            area->map_ref_image_definition[memberId] = {size.x, size.y, depth.value.nInteger,
                                                        bitCount.value.nInteger};
        }
    }
}
