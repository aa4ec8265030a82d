/*
 * Reads, rebuilds and edits the section body that holds, for each device, a name and two XML texts
 * per channel. A forward-only cursor does the reading and checks each step against the bytes left,
 * so the query functions stop at the first count or length that does not fit. An edit unpacks the
 * whole body into name and text lists, runs the rule over the texts, computes the new size and
 * writes a fresh body in the same layout. Size calculation and writing must agree byte for byte,
 * and the stored section is replaced only after every rule run has succeeded.
 */
#include "NOXAccessor/Edits/ReferenceSection.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>

#include <cstring>
#include <cwchar>
#include <limits>
#include <memory>
#include <new>

#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "NOXAccessor/ImageSetMetaInfo.h"
#include "NOXAccessor/Properties/XsltRuns.h"
#include "NOXLoader/SectionTypes.h"
#include "NOXAccessor/Images/ReferenceChannelId.h"
#include "UtilityProjects/XmlUtil/XmlFailures.h"
#include "UtilityProjects/XmlUtil/XmlParserSecurity.h"
#include "UtilityProjects/XmlUtil/XmlText.h"

namespace {

constexpr size_t kWordSize = 4;
// The value of which that selects a channel's second text; any other value selects the first.
constexpr int kSecondText = 1;
constexpr wchar_t kUpdateAction[] = L"Update";
constexpr const wchar_t* kReferenceKeys[] = {L"ReferenceChannelInfo", L"ReferenceImageSize",
                                             L"ReferencePixelLength", L"ReferenceChannelAdditionalInfo"};
constexpr char kSystemId[] = "reference channel";

// Steps through a body; every read is checked against what is left.
class SectionCursor {
public:
    // A null body is treated as one of size 0, so the first read fails and callers need no null
    // check of their own.
    SectionCursor(const unsigned char* body, size_t size) : m_body(body), m_size(body == nullptr ? 0 : size) {}

    bool Word(uint32_t& value)
    {
        // m_at never passes m_size, so this unsigned subtraction cannot wrap. Comparing the rest
        // also avoids the overflow that adding to m_at could cause.
        if (m_size - m_at < kWordSize) {
            return false;
        }
        // Puts the number together byte by byte, independent of the machine's byte order and of
        // alignment. The bytes 05 01 00 00 give 5 + 256 = 261.
        value = static_cast<uint32_t>(m_body[m_at]) | static_cast<uint32_t>(m_body[m_at + 1]) << 8 |
                static_cast<uint32_t>(m_body[m_at + 2]) << 16 | static_cast<uint32_t>(m_body[m_at + 3]) << 24;
        m_at += kWordSize;
        return true;
    }
    // A length-prefixed text: where it starts and its length.
    bool Text(const char*& start, uint32_t& length)
    {
        // When the length is too large, the cursor already stands behind the length word. It
        // cannot be used to try again, so callers give up at the first false.
        if (!Word(length) || m_size - m_at < length) {
            return false;
        }
        start = reinterpret_cast<const char*>(m_body + m_at);
        m_at += length;
        return true;
    }
    bool SkipText()
    {
        const char* start = nullptr;
        uint32_t length = 0;
        return Text(start, length);
    }
    bool SkipChannel() { return SkipText() && SkipText(); }
    bool SkipDevice()
    {
        uint32_t channels = 0;
        if (!SkipText() || !Word(channels)) {
            return false;
        }
        // A count too large for the body does not keep the loop going: each channel takes at least
        // the 8 bytes of its two length words, so a read soon fails.
        for (uint32_t c = 0; c < channels; ++c) {
            if (!SkipChannel()) {
                return false;
            }
        }
        return true;
    }
    // After the device count: to the channel count of device d.
    bool ToChannelCount(uint32_t device)
    {
        uint32_t devices = 0;
        // The check also covers a section with no devices, where even device 0 is refused.
        if (!Word(devices) || device >= devices) {
            return false;
        }
        for (uint32_t d = 0; d < device; ++d) {
            if (!SkipDevice()) {
                return false;
            }
        }
        // Skips the name of the wanted device itself, which leaves the cursor right before its
        // channel count. For device 2, the loop has passed devices 0 and 1 completely by then.
        return SkipText();
    }

private:
    const unsigned char* m_body;
    size_t m_size;
    size_t m_at = 0;
};

// Writes the lowest byte first, the counterpart of SectionCursor::Word, and moves the caller's
// pointer on by four bytes. There is no bounds check; the buffer must have been sized beforehand.
void PutWord(unsigned char*& out, uint32_t value)
{
    for (size_t i = 0; i < kWordSize; ++i) {
        *out++ = static_cast<unsigned char>(value >> (8 * i));
    }
}

void PutText(unsigned char*& out, const std::string& text)
{
    PutWord(out, static_cast<uint32_t>(text.size()));
    std::memcpy(out, text.data(), text.size());
    out += text.size();
}

const std::vector<std::string>& TextsOf(const ReferenceTexts& texts, uint32_t device)
{
    // A device without channels has no entry in the map, so it gets this shared empty list. It is
    // static because the function returns a reference.
    static const std::vector<std::string> kNone;
    const auto found = texts.find(device);
    return found == texts.end() ? kNone : found->second;
}

// The whole body in its working form; false when it does not hold whole
// devices.
bool ReadWorkingForm(const unsigned char* body, size_t size, std::vector<std::string>& names, ReferenceTexts& first,
                     ReferenceTexts& second)
{
    // On false the three outputs may already hold the devices read so far, so the caller has to
    // discard them.
    SectionCursor cursor(body, size);
    uint32_t devices = 0;
    if (!cursor.Word(devices)) {
        return false;
    }
    for (uint32_t d = 0; d < devices; ++d) {
        const char* text = nullptr;
        uint32_t length = 0;
        uint32_t channels = 0;
        if (!cursor.Text(text, length) || !cursor.Word(channels)) {
            return false;
        }
        names.emplace_back(text, length);
        for (uint32_t c = 0; c < channels; ++c) {
            if (!cursor.Text(text, length)) {
                return false;
            }
            // Each channel adds one text to both maps, which keeps the two lists of a device
            // equally long; the edit relies on this when it indexes the second list with c.
            first[d].emplace_back(text, length);
            if (!cursor.Text(text, length)) {
                return false;
            }
            second[d].emplace_back(text, length);
        }
    }
    return true;
}

bool IsReferenceKey(const std::wstring& key)
{
    for (const wchar_t* reference : kReferenceKeys) {
        if (key == reference) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool GetReferenceImageInformationSectionDeviceNum(const unsigned char* body, size_t size, uint32_t& devices)
{
    SectionCursor cursor(body, size);
    return cursor.Word(devices);
}

bool GetReferenceImageInformationSectionChannelNum(uint32_t device, const unsigned char* body, size_t size,
                                                   uint32_t& channels)
{
    SectionCursor cursor(body, size);
    return cursor.ToChannelCount(device) && cursor.Word(channels);
}

char* GetReferenceImageInformationSection(const unsigned char* body, size_t size, uint32_t device, uint32_t channel,
                                          int which, uint32_t& length)
{
    SectionCursor cursor(body, size);
    uint32_t channels = 0;
    // The order of these tests matters: channels has no meaning until both reads have succeeded.
    if (!cursor.ToChannelCount(device) || !cursor.Word(channels) || channel >= channels) {
        return nullptr;
    }
    for (uint32_t c = 0; c < channel; ++c) {
        if (!cursor.SkipChannel()) {
            return nullptr;
        }
    }
    const char* text = nullptr;
    uint32_t textLength = 0;
    // The first call passes over the first text, and for the second text another call overwrites
    // start and length. Both pointers refer to the body itself, hence the copy below.
    if (!cursor.Text(text, textLength) || (which == kSecondText && !cursor.Text(text, textLength))) {
        return nullptr;
    }
    // The extra byte is for the terminator, which is not counted in length. length is written only
    // when the copy exists, so it stays untouched on failure.
    char* copy = new (std::nothrow) char[static_cast<size_t>(textLength) + 1];
    if (copy == nullptr) {
        return nullptr;
    }
    std::memcpy(copy, text, textLength);
    copy[textLength] = '\0';
    length = textLength;
    return copy;
}

bool GetReferenceImageInformationSectionDeviceNameList(const unsigned char* body, size_t size,
                                                       std::vector<std::string>& names)
{
    SectionCursor cursor(body, size);
    uint32_t devices = 0;
    if (!cursor.Word(devices)) {
        return false;
    }
    // Names are collected here first, because a later device may prove to be cut short and names
    // must then stay as the caller passed it.
    std::vector<std::string> found;
    for (uint32_t d = 0; d < devices; ++d) {
        const char* text = nullptr;
        uint32_t length = 0;
        uint32_t channels = 0;
        if (!cursor.Text(text, length)) {
            return false;
        }
        found.emplace_back(text, length);
        if (!cursor.Word(channels)) {
            return false;
        }
        // The channels have to be walked even though only names are wanted: nothing in the body
        // tells where the next device begins.
        for (uint32_t c = 0; c < channels; ++c) {
            if (!cursor.SkipChannel()) {
                return false;
            }
        }
    }
    names.insert(names.end(), found.begin(), found.end());
    return true;
}

uint64_t CalcReferenceImageInformationSectionSize(const std::vector<std::string>& names, const ReferenceTexts& first,
                                                  const ReferenceTexts& second)
{
    // Starts with the device count. One device named "A" with one channel holding "xy" and "z"
    // takes 4 for the count, 4 + 1 + 4 for the device and 4 + 2 + 4 + 1 for the channel, 24 bytes
    // together.
    uint64_t size = kWordSize;
    for (uint32_t d = 0; d < names.size(); ++d) {
        size += kWordSize + names[d].size() + kWordSize;
        const std::vector<std::string>& firsts = TextsOf(first, d);
        const std::vector<std::string>& seconds = TextsOf(second, d);
        for (size_t c = 0; c < firsts.size(); ++c) {
            // A missing second text counts as an empty one and still needs its length word, just
            // as the writer below puts it out.
            size += kWordSize + firsts[c].size() + kWordSize + (c < seconds.size() ? seconds[c].size() : 0);
        }
    }
    return size;
}

unsigned char* CreateReferenceImageInformationSection(uint64_t size, const std::vector<std::string>& names,
                                                      const ReferenceTexts& first, const ReferenceTexts& second)
{
    // PutWord and PutText write without checking, so the buffer must be exactly as large as the
    // form requires. The upper limit exists because section sizes are passed on as a signed int.
    if (size != CalcReferenceImageInformationSectionSize(names, first, second) ||
        size > std::numeric_limits<int32_t>::max()) {
        return nullptr;
    }
    unsigned char* body = new (std::nothrow) unsigned char[size];
    if (body == nullptr) {
        return nullptr;
    }
    unsigned char* out = body;
    PutWord(out, static_cast<uint32_t>(names.size()));
    for (uint32_t d = 0; d < names.size(); ++d) {
        const std::vector<std::string>& firsts = TextsOf(first, d);
        const std::vector<std::string>& seconds = TextsOf(second, d);
        PutText(out, names[d]);
        PutWord(out, static_cast<uint32_t>(firsts.size()));
        for (size_t c = 0; c < firsts.size(); ++c) {
            PutText(out, firsts[c]);
            // An empty text is written where the second list is shorter, so that each channel
            // always has two texts and the readers stay in step.
            PutText(out, c < seconds.size() ? seconds[c] : std::string());
        }
    }
    return body;
}

bool IsEqualChannelId(const std::wstring& channelId, const char* xml)
{
    if (channelId.empty()) {
        return true;
    }
    // Needed before the substr below, whose unsigned length would wrap for a shorter id. Only the
    // length is tested here, not whether the id really ends in the suffix.
    if (channelId.size() < kReferenceChannelSuffix.size() || xml == nullptr) {
        return false;
    }
    const std::string id = Utf16ToUtf8(channelId.substr(0, channelId.size() - kReferenceChannelSuffix.size()));
    XMLPlatformUtilsInitializeWithMutex();
    // Stays false when parsing fails or the text has no root element, so such a text counts as not
    // matching instead of raising an error.
    bool equal = false;
    vordal::xml::RunUnlessXmlFails([&] {
        vordal::xml::SecureDomParser parser;
        parser.setDoNamespaces(true);
        // The last argument leaves the buffer with the caller; the source only reads it, so xml
        // must stay valid until parse has returned.
        const xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(xml), std::strlen(xml), kSystemId,
                                                false);
        parser.parse(source);
        const xercesc::DOMDocument* document = parser.getDocument();
        const xercesc::DOMElement* root = document != nullptr ? document->getDocumentElement() : nullptr;
        equal = root != nullptr && vordal::xml::XmlChToUtf8(root->getAttribute(u"id")) == id;
    });
    return equal;
}

AC_Result EditReferenceImageInformationSection(const wchar_t* action, const char* ruleText,
                                               tagAREA_PROPERTY_HANDLE* handle, const unsigned char* body,
                                               size_t size, const tagImagePropertyAdditionalInfo& request)
{
    // Checked before the body is read, so an unsupported request is refused even for a damaged
    // section.
    if (action == nullptr || std::wcscmp(action, kUpdateAction) != 0 || handle == nullptr ||
        !IsReferenceKey(handle->strkey)) {
        return AC_RESULT_UNSUPPORTED_OPERATION;
    }
    std::vector<std::string> names;
    ReferenceTexts first;
    ReferenceTexts second;
    if (!ReadWorkingForm(body, size, names, first, second)) {
        return AC_RESULT_FILE_CORRUPT;
    }
    ReferenceTexts editedFirst;
    ReferenceTexts editedSecond;
    for (uint32_t d = 0; d < names.size(); ++d) {
        const std::vector<std::string>& firsts = TextsOf(first, d);
        const std::vector<std::string>& seconds = TextsOf(second, d);
        for (size_t c = 0; c < firsts.size(); ++c) {
            std::string output;
            // The first text of every channel is transformed, whichever channel the request names;
            // only the second text depends on the id. A failing run returns here while the results
            // are still in local maps.
            if (const AC_Result ran = TransformXml(action, firsts[c].c_str(), handle, request, ruleText, output);
                ran != AC_RESULT_SUCCESS) {
                return ran;
            }
            editedFirst[d].push_back(std::move(output));
            // The id is taken from the first text as it was before the rule ran, so a rule that
            // changes the root element cannot affect the match. A request for "ch1_ref" matches a
            // root whose id is "ch1".
            if (!IsEqualChannelId(handle->strparam_value, firsts[c].c_str())) {
                // A second text that is not addressed is copied unchanged. It must still be added,
                // or the texts after it would move to the wrong channel.
                editedSecond[d].push_back(seconds[c]);
                continue;
            }
            if (const AC_Result ran = TransformXml(action, seconds[c].c_str(), handle, request, ruleText, output);
                ran != AC_RESULT_SUCCESS) {
                return ran;
            }
            editedSecond[d].push_back(std::move(output));
        }
    }
    const uint64_t newSize = CalcReferenceImageInformationSectionSize(names, editedFirst, editedSecond);
    std::unique_ptr<unsigned char[]> newBody(
        CreateReferenceImageInformationSection(newSize, names, editedFirst, editedSecond));
    // A null newBody is reported as a failed allocation, including when the rebuilt section would
    // exceed the size limit. A missing area or section gives AC_RESULT_ILLEGAL_STATE, and newBody
    // is then freed by its owner.
    CImageSetMetaInfo* sections = handle->parea_handle != nullptr ? handle->parea_handle->pimage_set_meta_info : nullptr;
    if (!newBody || sections == nullptr ||
        sections->GetSectionBody(NOXL_SECTION_REFERENCE_IMAGE_INFORMATION) == nullptr) {
        return newBody ? AC_RESULT_ILLEGAL_STATE : AC_RESULT_ALLOCATION_FAILED;
    }
    // release gives the array over to the section, so nothing here frees it. The caller's body
    // pointer may refer to the replaced data and should not be used after this.
    sections->UpdateSectionData(NOXL_SECTION_REFERENCE_IMAGE_INFORMATION, newBody.release(),
                                static_cast<int>(newSize));
    return AC_RESULT_SUCCESS;
}
