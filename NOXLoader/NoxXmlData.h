#pragma once
// Reading one stored XML body (int32 length + text) at the version a caller
// expects, converting it through the "XML" converter when its version is
// another; and a LUT list, whose items each hold such a body.
#include <cstdint>
#include <memory>
#include <string>

#include "CommonDefinitions/common.h"
#include "NOXLoader/NoxBoundedReader.h"
#include "NOXLoader/NoxConversion.h"
#include "NOXLoader/NoxReaderTypes.h"

namespace vordal::noxl {

class CXmlData {
public:
    // The body at bodyOffset lies within [bodyOffset, bodyEnd) of the open unit.
    CXmlData(CBinaryFileReader& reader, uint64_t bodyOffset, uint64_t bodyEnd, std::wstring dataName);
    // Writes the body (length field and text) into buffer.
    CXmlData(CBinaryFileReader& reader, uint64_t bodyOffset, uint64_t bodyEnd, std::wstring dataName,
             uint8_t* buffer, uint64_t capacity);
    // A size-only use that hands back the converted text, when a conversion
    // made one, in store.
    CXmlData(CBinaryFileReader& reader, uint64_t bodyOffset, uint64_t bodyEnd, std::wstring dataName,
             NoxConvertedText* store);
    virtual ~CXmlData() = default;
    CXmlData(const CXmlData&) = delete;
    CXmlData& operator=(const CXmlData&) = delete;

    // The stored text length, read once; false when the length field or the
    // text it announces does not fit in the body.
    bool GetOriginalSize(int32_t& length);
    // The stored body size: text length + 4 (0 when unreadable).
    uint64_t GetOriginalOffset();
    // The delivered body size: result length + 4.
    uint64_t GetSize() const { return m_resultLength + kLengthFieldSize; }
    bool IsSizeOnly() const { return m_buffer == nullptr; }

    // Delivers the body converted from `from` to `to`. A converter result of
    // 0 or 8 (stopped short, which is logged) gives success; others are mapped.
    NOXL_Result Convert(const CMN_VERSION_INFO& from, const CMN_VERSION_INFO& to, CMN_VERSION_INFO& version,
                        ResultMapper mapper);

private:
    static constexpr uint64_t kLengthFieldSize = sizeof(int32_t);

    CBinaryFileReader& m_reader;
    uint64_t m_bodyOffset;
    uint64_t m_bodyEnd;
    std::wstring m_dataName;
    uint64_t m_resultLength = 0;
    int32_t m_storedLength = -1;
    uint8_t* m_buffer = nullptr;
    uint64_t m_capacity = 0;
    NoxConvertedText* m_store = nullptr;
};

// One LUT item while a list is converted.
struct Element {
    std::string channelId;
    // The item's body: int32 length and the XML text.
    std::unique_ptr<uint8_t[]> item;
    uint64_t itemSize = 0;
};

class CLUTSectionConverter {
public:
    // The list body in [bodyOffset, bodyEnd) converted item by item from
    // `from` to `to`; size gets the delivered size, buffer (may be null)
    // the delivered list.
    static NOXL_Result Convert(CBinaryFileReader& reader, uint64_t bodyOffset, uint64_t bodyEnd,
                               const CMN_VERSION_INFO& from, const CMN_VERSION_INFO& to, uint8_t* buffer,
                               uint64_t capacity, uint64_t& size, CMN_VERSION_INFO& version);
};

}  // namespace vordal::noxl
