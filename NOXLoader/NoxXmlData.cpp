/*
 * Delivers stored XML bodies at a requested version, either as a size alone or written to a
 * buffer. CXmlData reads the length field once, then copies the text when the versions match or
 * sends it through the converter when they do not. CLUTSectionConverter walks a list and uses
 * CXmlData for each item, first to learn its size and then, if a buffer was given, to convert it.
 * Both keep their offsets themselves, since they share one file stream.
 */
#include "NOXLoader/NoxXmlData.h"

#include <cstring>
#include <vector>

#include "NOXLoader/NoxFormat.h"
#include "NOXLoader/SectionTypes.h"

namespace vordal::noxl {

namespace {

constexpr wchar_t kXmlConverter[] = L"XML";
constexpr wchar_t kLutDataName[] = L"LUT";
constexpr uint64_t kInt32Size = sizeof(int32_t);
// Smallest LUT item: its two length fields.
constexpr uint64_t kMinLutItem = 2 * kInt32Size;

}  // namespace

CXmlData::CXmlData(CBinaryFileReader& reader, uint64_t bodyOffset, uint64_t bodyEnd, std::wstring dataName)
    : m_reader(reader), m_bodyOffset(bodyOffset), m_bodyEnd(bodyEnd), m_dataName(std::move(dataName))
{
}

// Passing a null buffer here makes the object size-only, whatever the capacity.
CXmlData::CXmlData(CBinaryFileReader& reader, uint64_t bodyOffset, uint64_t bodyEnd, std::wstring dataName,
                   uint8_t* buffer, uint64_t capacity)
    : CXmlData(reader, bodyOffset, bodyEnd, std::move(dataName))
{
    m_buffer = buffer;
    m_capacity = capacity;
}

CXmlData::CXmlData(CBinaryFileReader& reader, uint64_t bodyOffset, uint64_t bodyEnd, std::wstring dataName,
                   NoxConvertedText* store)
    : CXmlData(reader, bodyOffset, bodyEnd, std::move(dataName))
{
    m_store = store;
}

bool CXmlData::GetOriginalSize(int32_t& length)
{
    // -1 means not read yet. A failed read leaves it so, and the next call tries again.
    if (m_storedLength < 0) {
        CBoundedReader reader(m_reader, m_bodyOffset, m_bodyEnd);
        int32_t stored = 0;
        if (!reader.ReadLength(stored)) {
            return false;
        }
        m_storedLength = stored;
    }
    length = m_storedLength;
    return true;
}

uint64_t CXmlData::GetOriginalOffset()
{
    int32_t length = 0;
    // A stored text of 120 bytes gives 124, the distance from the length field to whatever follows
    // the body.
    return GetOriginalSize(length) ? static_cast<uint64_t>(length) + kLengthFieldSize : 0;
}

NOXL_Result CXmlData::Convert(const CMN_VERSION_INFO& from, const CMN_VERSION_INFO& to, CMN_VERSION_INFO& version,
                              ResultMapper mapper)
{
    int32_t length = 0;
    if (!GetOriginalSize(length)) {
        return NOXL_RESULT_READ_FAILED;
    }
    const auto textLength = static_cast<uint64_t>(length);
    CBoundedReader reader(m_reader, m_bodyOffset + kLengthFieldSize, m_bodyEnd);

    // The argument order matters: `to` is the pattern, so a part of -1 in it accepts any stored
    // value and the text is copied unconverted.
    if (IsEqaualVersion(from, to)) {
        // Set before the capacity check, so GetSize tells the caller how much room is needed even
        // after NOXL_RESULT_INSUFFICIENT_BUFFER.
        m_resultLength = textLength;
        if (IsSizeOnly()) {
            return NOXL_RESULT_SUCCESS;
        }
        // The length field needs room as well: 120 bytes of text take a buffer of 124.
        if (m_capacity < textLength + kLengthFieldSize) {
            return NOXL_RESULT_INSUFFICIENT_BUFFER;
        }
        nox::PutLE<int32_t>(m_buffer, length);
        if (!reader.ReadBytes(m_buffer + kLengthFieldSize, textLength)) {
            return NOXL_RESULT_READ_FAILED;
        }
        version = to;
        return NOXL_RESULT_SUCCESS;
    }

    CConverterHandle converter;
    const CVT_Result opened = converter.Open(kXmlConverter);
    if (opened != CVT_RESULT_SUCCESS) {
        return mapper(opened);
    }
    // The converter reads XML up to its first NUL.
    std::vector<uint8_t> text(textLength + 1, 0);
    // The vector has one byte more than the text, and this read leaves it zero, so the text is
    // terminated even if the file holds no NUL. The length passed to the converter leaves that
    // byte out.
    if (!reader.ReadBytes(text.data(), textLength)) {
        return NOXL_RESULT_READ_FAILED;
    }
    std::string converterText;
    uint64_t resultLength = 0;
    CVT_Result result;
    // Without a buffer the converter gets a null output of size 0 and reports the length; the text
    // itself comes back in converterText.
    if (IsSizeOnly()) {
        result = CVT_Convert(converter.Get(), m_dataName.c_str(), text.data(), textLength, &from, &to, nullptr, 0,
                             nullptr, 0, &resultLength, &version, &converterText);
        // The store is filled only by a usable conversion that produced text. When versions match,
        // the function has returned earlier and the store is untouched, so callers must test
        // present.
        if (m_store != nullptr && !converterText.empty() &&
            (result == CVT_RESULT_SUCCESS || result == CVT_RESULT_PARTIALLY_CONVERTED)) {
            m_store->text = std::move(converterText);
            m_store->present = true;
            m_store->version = version;
        }
    } else {
        // Guards the subtraction below: with a capacity under 4 it would wrap to a huge value and
        // the converter would write past the buffer.
        if (m_capacity < kLengthFieldSize) {
            return NOXL_RESULT_INSUFFICIENT_BUFFER;
        }
        result = CVT_Convert(converter.Get(), m_dataName.c_str(), text.data(), textLength, &from, &to, nullptr, 0,
                             m_buffer + kLengthFieldSize, m_capacity - kLengthFieldSize, &resultLength, &version,
                             &converterText);
        // The field is a signed 32-bit number. A longer result is not written to it, and the
        // return below turns it into NOXL_RESULT_READ_FAILED.
        if (resultLength <= static_cast<uint64_t>(INT32_MAX)) {
            nox::PutLE<int32_t>(m_buffer, static_cast<int32_t>(resultLength));
        }
    }
    // Kept for failed conversions too, so GetSize reflects whatever length the converter reported.
    m_resultLength = resultLength;
    if (result == CVT_RESULT_SUCCESS || result == CVT_RESULT_PARTIALLY_CONVERTED) {
        WarnIfConversionShort(m_dataName.c_str(), from, to, version, result);
        return resultLength <= static_cast<uint64_t>(INT32_MAX) ? NOXL_RESULT_SUCCESS : NOXL_RESULT_READ_FAILED;
    }
    return mapper(result);
}

// The stored list is a count followed by items, each an id length, the id and an XML body. The
// converted items are collected in memory first and written out together at the end, so an error
// in any item leaves the caller's buffer untouched.
NOXL_Result CLUTSectionConverter::Convert(CBinaryFileReader& fileReader, uint64_t bodyOffset, uint64_t bodyEnd,
                                          const CMN_VERSION_INFO& from, const CMN_VERSION_INFO& to,
                                          uint8_t* buffer, uint64_t capacity, uint64_t& size,
                                          CMN_VERSION_INFO& version)
{
    CBoundedReader reader(fileReader, bodyOffset, bodyEnd);
    int32_t count = 0;
    if (!reader.ReadCount(count, kMinLutItem)) {
        return NOXL_RESULT_READ_FAILED;
    }
    // Starts with the 4 bytes of the count. One item with a 3-byte id and 50 bytes of converted
    // text adds 4 + 3 + 54, making 65.
    uint64_t running = kInt32Size;
    std::vector<Element> items;
    for (int32_t i = 0; i < count; ++i) {
        Element element;
        int32_t idLength = 0;
        if (!reader.ReadLength(idLength)) {
            return NOXL_RESULT_READ_FAILED;
        }
        // The id's text is needed only for delivery; a size query just steps over it.
        const bool idRead = buffer != nullptr ? reader.ReadText(element.channelId, static_cast<uint64_t>(idLength))
                                              : reader.Skip(static_cast<uint64_t>(idLength));
        if (!idRead) {
            return NOXL_RESULT_READ_FAILED;
        }
        // Remembered because the CXmlData objects move the same file stream. The walk returns here
        // afterwards and skips the stored size, which may differ from the converted one.
        const uint64_t itemOffset = reader.Position();
        CXmlData sizeQuery(fileReader, itemOffset, bodyEnd, kLutDataName);
        NOXL_Result result = sizeQuery.Convert(from, to, version, NOXL_ConverterErrorCode);
        if (result != NOXL_RESULT_SUCCESS) {
            return result;
        }
        uint64_t itemSize = sizeQuery.GetSize();
        if (buffer != nullptr) {
            // The size query above gives the exact allocation, so with a buffer a version change
            // converts each item twice.
            element.item = std::make_unique<uint8_t[]>(itemSize);
            CXmlData conversion(fileReader, itemOffset, bodyEnd, kLutDataName, element.item.get(), itemSize);
            result = conversion.Convert(from, to, version, NOXL_ConverterErrorCode);
            if (result != NOXL_RESULT_SUCCESS) {
                return result;
            }
            itemSize = conversion.GetSize();
            element.itemSize = itemSize;
        }
        running += kInt32Size + static_cast<uint64_t>(idLength) + itemSize;
        // On to the stored item's end.
        if (!reader.MoveTo(itemOffset) || !reader.Skip(sizeQuery.GetOriginalOffset())) {
            return NOXL_RESULT_READ_FAILED;
        }
        if (buffer != nullptr) {
            items.push_back(std::move(element));
        }
    }
    // Set before the capacity check, so a caller whose buffer is too small learns the size to
    // allocate.
    size = running;
    if (buffer == nullptr) {
        return NOXL_RESULT_SUCCESS;
    }
    if (capacity < running) {
        return NOXL_RESULT_INSUFFICIENT_BUFFER;
    }
    uint8_t* out = buffer;
    nox::PutLE<int32_t>(out, count);
    out += kInt32Size;
    for (const Element& element : items) {
        nox::PutLE<int32_t>(out, static_cast<int32_t>(element.channelId.size()));
        out += kInt32Size;
        std::memcpy(out, element.channelId.data(), element.channelId.size());
        out += element.channelId.size();
        // The item already begins with its own length field, so none is written for it here.
        std::memcpy(out, element.item.get(), element.itemSize);
        out += element.itemSize;
    }
    return NOXL_RESULT_SUCCESS;
}

}  // namespace vordal::noxl
