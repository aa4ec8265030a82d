// The "REFERENCE_IMAGE_INFORMATION" converter. One channel item of the
// section is an envelope around two XML documents, each preceded by its
// 32-bit little-endian length: the channel, then the image definition. Each
// document goes through the "XML" converter; the envelope is rebuilt around
// the converted documents with their new lengths.
#include <cstring>
#include <cwchar>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "DataConverter/BuiltInConverters.h"
#include "DataConverter/BuiltInVersionTable.h"

namespace {

constexpr wchar_t kSectionName[] = L"REFERENCE_IMAGE_INFORMATION";
constexpr wchar_t kXmlConverterName[] = L"XML";
constexpr wchar_t kChannelPart[] = L"CHANNEL";
constexpr wchar_t kImageDefinitionPart[] = L"IMAGE_DEFINITION";
constexpr uint64_t kLengthBytes = sizeof(int32_t);
// The envelope stores lengths as signed 32-bit numbers, so this is the longest document it can
// describe.
constexpr uint64_t kMaxDocumentBytes = std::numeric_limits<int32_t>::max();

struct Document {
    const wchar_t* partName;
    const unsigned char* bytes;
    uint64_t length;
};

// Splits the envelope; false when its lengths do not fit the data.
bool ReadEnvelope(const unsigned char* data, uint64_t dataSize, Document& channel, Document& imageDefinition)
{
    uint64_t offset = 0;
    for (Document* document : {&channel, &imageDefinition}) {
        // offset never passes dataSize, so this unsigned subtraction cannot wrap.
        if (dataSize - offset < kLengthBytes) {
            return false;
        }
        int32_t length = 0;
        // Copied rather than read through a pointer, since the second length can start at an
        // unaligned address.
        std::memcpy(&length, data + offset, kLengthBytes);
        offset += kLengthBytes;
        // The negative test must come first: cast to 64 bits, -1 would become a huge length. With
        // 20 bytes of data and two lengths of 6, offset goes 4, 10, 14, 20 and both documents fit.
        if (length < 0 || static_cast<uint64_t>(length) > dataSize - offset) {
            return false;
        }
        document->bytes = data + offset;
        document->length = static_cast<uint64_t>(length);
        offset += document->length;
    }
    // Bytes left over after the second document are accepted and ignored.
    return true;
}

// The "XML" converter handle of one call, released on every return.
class XmlConverterHandle {
public:
    CVT_Result Open() { return CVT_GetConverter(kXmlConverterName, &handle_); }
    ~XmlConverterHandle()
    {
        // The handle stays null when Open was never called, and then there is nothing to release.
        if (handle_ != nullptr) {
            CVT_ReleaseConverter(handle_);
        }
    }
    void* get() const { return handle_; }

private:
    CVT_CONVERTER_INFO* handle_ = nullptr;
};

}  // namespace

const wchar_t* CVT_REFC_GetName(void) { return kSectionName; }

CVT_Result CVT_REFC_GetTargetVersion(CMN_VERSION_INFO* sources, CMN_VERSION_INFO* destinations, int capacity,
                                     int* count)
{
    return vordal::cvt::BuiltInTargetVersions(sources, destinations, capacity, count);
}

CVT_Result CVT_REFC_Convert(const wchar_t* dataName, const unsigned char* data, uint64_t dataSize,
                            const CMN_VERSION_INFO* from, const CMN_VERSION_INFO* to,
                            const CVT_EXTRA_INPUT* /*extra*/, int /*extraCount*/, unsigned char* dst,
                            uint64_t dstSize, uint64_t* size, CMN_VERSION_INFO* reached, std::string* /*text*/)
{
    if (data == nullptr || from == nullptr || to == nullptr || size == nullptr) {
        return CVT_RESULT_INVALID_PARAM;
    }
    // Data of another name counts as success, with *size and dst left untouched.
    if (dataName == nullptr || std::wcscmp(dataName, kSectionName) != 0) {
        return CVT_RESULT_SUCCESS;
    }
    Document channel{kChannelPart, nullptr, 0};
    Document imageDefinition{kImageDefinitionPart, nullptr, 0};
    if (!ReadEnvelope(data, dataSize, channel, imageDefinition)) {
        return CVT_RESULT_INVALID_PARAM;
    }
    *size = channel.length + imageDefinition.length + 2 * kLengthBytes;

    // Until both documents are through, *size holds the length of the source envelope; an early
    // return from here on leaves that value with the caller.
    XmlConverterHandle xml;
    if (const CVT_Result opened = xml.Open(); opened != CVT_RESULT_SUCCESS) {
        return opened;
    }

    try {
        bool partial = false;
        uint64_t total = 0;
        uint64_t position = 0;
        for (const Document& document : {channel, imageDefinition}) {
            // The XML converter reads its input up to a NUL.
            std::vector<unsigned char> input(document.bytes, document.bytes + document.length);
            // The NUL ends the text but is not counted: the calls below still pass
            // document.length.
            input.push_back(0);
            uint64_t convertedSize = 0;
            std::string text;
            // This first run has no destination and only finds the converted size, which the
            // buffer for the second run needs.
            CVT_Result result = CVT_Convert(xml.get(), document.partName, input.data(), document.length, from, to,
                                            nullptr, 0, nullptr, 0, &convertedSize, reached, &text);
            if (result != CVT_RESULT_SUCCESS && result != CVT_RESULT_PARTIALLY_CONVERTED) {
                return result;
            }
            partial = partial || result == CVT_RESULT_PARTIALLY_CONVERTED;
            // Checked before the size is narrowed to the 32-bit length field below.
            if (convertedSize > kMaxDocumentBytes) {
                return CVT_RESULT_CONVERSION_FAILED;
            }
            total += convertedSize + kLengthBytes;
            // A size query still visits both documents to add up total, but skips the second run
            // and all writing.
            if (dst == nullptr) {
                continue;
            }
            // The first test keeps the subtraction from wrapping. With dstSize 100 and position
            // 60, a document of 36 bytes just fits, as 36 + 4 = 40. If the second document fails
            // here, dst already holds the first.
            if (dstSize < position || dstSize - position < convertedSize + kLengthBytes) {
                return CVT_RESULT_INSUFFICIENT_BUFFER;
            }
            std::vector<unsigned char> converted(convertedSize);
            result = CVT_Convert(xml.get(), document.partName, input.data(), document.length, from, to, nullptr, 0,
                                 converted.data(), convertedSize, &convertedSize, reached, &text);
            if (result != CVT_RESULT_SUCCESS && result != CVT_RESULT_PARTIALLY_CONVERTED) {
                return result;
            }
            // The second run is handed convertedSize again and may change it; a value above the
            // buffer's size would make the copy below read past its end.
            if (convertedSize > converted.size()) {
                return CVT_RESULT_CONVERSION_FAILED;
            }
            const int32_t length = static_cast<int32_t>(convertedSize);
            std::memcpy(dst + position, &length, kLengthBytes);
            if (convertedSize > 0) {  // an empty vector's data() may be null
                std::memcpy(dst + position + kLengthBytes, converted.data(), convertedSize);
            }
            // Only the writing pass moves position, while total grows in both, so a size query and
            // a full conversion report their sizes the same way.
            position += kLengthBytes + convertedSize;
        }
        *size = total;
        // One partially converted document makes the whole section partial.
        return partial ? CVT_RESULT_PARTIALLY_CONVERTED : CVT_RESULT_SUCCESS;
    } catch (const std::bad_alloc&) {
        return CVT_RESULT_MEMORY_ALLOCATION_FAILED;
    }
}
