// The reference-image-information section: groups of channel items, each
// item (channel XML and image-definition XML) converted on its own.
#include <cstring>
#include <vector>

#include "NOXLoader/NoxBoundedReader.h"
#include "NOXLoader/NoxConversion.h"
#include "NOXLoader/NoxExpectedVersions.h"
#include "NOXLoader/NoxSpecialSections.h"

namespace nox = vordal::nox;
using namespace vordal::noxl;

namespace {

constexpr wchar_t kReferenceConverter[] = L"REFERENCE_IMAGE_INFORMATION";
constexpr wchar_t kReferenceDataName[] = L"REFERENCE_IMAGE_INFORMATION";
constexpr uint64_t kInt32Size = sizeof(int32_t);
// A group with an empty name and no items still stores its name length and item count, 8 bytes in
// all.
constexpr uint64_t kMinGroup = 2 * kInt32Size;
// An item with two empty documents still stores their two lengths.
constexpr uint64_t kMinItem = 2 * kInt32Size;

// Reads a stored channel item (both documents with their lengths) whole.
bool ReadItem(CBoundedReader& reader, std::vector<uint8_t>& item)
{
    // The item has no total length of its own, so it is measured by skipping through it, then read
    // from the start. Documents of 10 and 20 bytes make an item of 4 + 10 + 4 + 20 = 38 bytes.
    const uint64_t start = reader.Position();
    int32_t channelLength = 0;
    int32_t definitionLength = 0;
    if (!reader.ReadLength(channelLength) || !reader.Skip(static_cast<uint64_t>(channelLength)) ||
        !reader.ReadLength(definitionLength) || !reader.Skip(static_cast<uint64_t>(definitionLength))) {
        return false;
    }
    item.assign(reader.Position() - start, 0);
    // On success the reader stands just behind the item, where the next item or group begins.
    return reader.MoveTo(start) && reader.ReadBytes(item.data(), item.size());
}

// Converts single items between two fixed versions. It keeps references to both versions and to
// the caller's output version, so these must outlive it, and Open has to succeed before Convert is
// used.
class CItemConverter {
public:
    CItemConverter(const CMN_VERSION_INFO& from, const CMN_VERSION_INFO& to, CMN_VERSION_INFO& version)
        : m_from(from), m_to(to), m_version(version)
    {
    }

    CVT_Result Open() { return m_converter.Open(kReferenceConverter); }

    // The converted item's size, or its bytes into out.
    CVT_Result Convert(const std::vector<uint8_t>& item, uint8_t* out, uint64_t capacity, uint64_t& size)
    {
        // The converter's text output is received here and dropped; callers use only the bytes in
        // out and the size.
        std::string text;
        const CVT_Result result = CVT_Convert(m_converter.Get(), kReferenceDataName, item.data(), item.size(), &m_from,
                                              &m_to, nullptr, 0, out, capacity, &size, &m_version, &text);
        // A conversion that falls short of the target is warned about but not refused; the caller
        // sees the unchanged result.
        if (result == CVT_RESULT_SUCCESS || result == CVT_RESULT_PARTIALLY_CONVERTED) {
            WarnIfConversionShort(kReferenceDataName, m_from, m_to, m_version, result);
        }
        return result;
    }

private:
    CConverterHandle m_converter;
    const CMN_VERSION_INFO& m_from;
    const CMN_VERSION_INFO& m_to;
    CMN_VERSION_INFO& m_version;
};

// A partly converted item is delivered like a fully converted one.
bool Accepted(CVT_Result result) { return result == CVT_RESULT_SUCCESS || result == CVT_RESULT_PARTIALLY_CONVERTED; }

// Writes into a buffer of a known capacity, refusing to go past it.
class CBoundedWriter {
public:
    CBoundedWriter(uint8_t* buffer, uint64_t capacity) : m_out(buffer), m_left(capacity) {}
    uint8_t* Reserve(uint64_t count)
    {
        // Comparing with what is left, before moving anything, keeps a refused request free of
        // side effects. With a capacity of 10, one int32 leaves 6; a request for 7 then yields
        // null and still leaves 6.
        if (count > m_left) {
            return nullptr;
        }
        uint8_t* const at = m_out;
        m_out += count;
        m_left -= count;
        return at;
    }
    bool PutInt32(int32_t value)
    {
        uint8_t* const at = Reserve(kInt32Size);
        if (at != nullptr) {
            nox::PutLE<int32_t>(at, value);
        }
        return at != nullptr;
    }

private:
    uint8_t* m_out;
    uint64_t m_left;
};

// Second pass: the list with every item converted, into buffer.
NOXL_Result WriteConverted(CBoundedReader& reader, CItemConverter& converter, uint8_t* buffer, uint64_t capacity)
{
    CBoundedWriter out(buffer, capacity);
    int32_t groups = 0;
    if (!reader.ReadCount(groups, kMinGroup)) {
        return NOXL_RESULT_READ_FAILED;
    }
    if (!out.PutInt32(groups)) {
        return NOXL_RESULT_INSUFFICIENT_BUFFER;
    }
    for (int32_t g = 0; g < groups; ++g) {
        int32_t nameLength = 0;
        int32_t items = 0;
        if (!reader.ReadLength(nameLength)) {
            return NOXL_RESULT_READ_FAILED;
        }
        if (!out.PutInt32(nameLength)) {
            return NOXL_RESULT_INSUFFICIENT_BUFFER;
        }
        // Names are not converted, so the bytes go from the file directly into their reserved
        // place.
        uint8_t* const name = out.Reserve(static_cast<uint64_t>(nameLength));
        if (name == nullptr) {
            return NOXL_RESULT_INSUFFICIENT_BUFFER;
        }
        if (!reader.ReadBytes(name, static_cast<uint64_t>(nameLength)) || !reader.ReadCount(items, kMinItem)) {
            return NOXL_RESULT_READ_FAILED;
        }
        if (!out.PutInt32(items)) {
            return NOXL_RESULT_INSUFFICIENT_BUFFER;
        }
        for (int32_t i = 0; i < items; ++i) {
            std::vector<uint8_t> item;
            if (!ReadItem(reader, item)) {
                return NOXL_RESULT_READ_FAILED;
            }
            uint64_t itemSize = 0;
            // The converted length is not known beforehand, so each item is converted once for its
            // size and again into the space reserved for it.
            CVT_Result result = converter.Convert(item, nullptr, 0, itemSize);
            if (!Accepted(result)) {
                return NOXL_ConverterErrorCode(result);
            }
            uint8_t* const converted = out.Reserve(itemSize);
            if (converted == nullptr) {
                return NOXL_RESULT_INSUFFICIENT_BUFFER;
            }
            // itemSize goes in by value as the capacity and by reference as the result, so
            // overwriting it does not change the limit of this call.
            result = converter.Convert(item, converted, itemSize, itemSize);
            if (!Accepted(result)) {
                return NOXL_ConverterErrorCode(result);
            }
        }
    }
    return NOXL_RESULT_SUCCESS;
}

}  // namespace

NOXL_Result NOXL_GetReferenceImageInformation(tagNOX_FILE_INFO& file, uint64_t bodyOffset, uint64_t bodyEnd,
                                              const CMN_VERSION_INFO& sectionVersion, uint8_t* buffer,
                                              uint64_t bufferSize, uint64_t& size, CMN_VERSION_INFO& version,
                                              bool read)
{
    // A version the caller gave for this section type wins over the file's expected version.
    const CMN_VERSION_INFO* given = CallerSectionVersion(file, NOXL_SECTION_REFERENCE_IMAGE_INFORMATION);
    const CMN_VERSION_INFO& target = given != nullptr ? *given : file.expectedVersion;
    // Without read, or when the base versions agree, the stored form is what gets measured and
    // delivered.
    const bool convert = read && !SameBase(sectionVersion, target);
    CItemConverter converter(sectionVersion, target, version);
    const CVT_Result opened = converter.Open();
    // The converter is opened in every case, but a failure matters only when items have to be
    // converted.
    if (opened != CVT_RESULT_SUCCESS && convert) {
        return NOXL_ConverterErrorCode(opened);
    }

    // First pass: the delivered size.
    CBoundedReader reader(file.reader, bodyOffset, bodyEnd);
    int32_t groups = 0;
    if (!reader.ReadCount(groups, kMinGroup)) {
        return NOXL_RESULT_READ_FAILED;
    }
    // Starts with the four bytes of the group count.
    uint64_t total = kInt32Size;
    for (int32_t g = 0; g < groups; ++g) {
        int32_t nameLength = 0;
        int32_t items = 0;
        if (!reader.ReadLength(nameLength) || !reader.Skip(static_cast<uint64_t>(nameLength)) ||
            !reader.ReadCount(items, kMinItem)) {
            return NOXL_RESULT_READ_FAILED;
        }
        // Two int32 fields and the name: a group named "LSM" adds 3 + 8 = 11 bytes. With one item
        // of 38 bytes the whole list comes to 4 + 11 + 38 = 53.
        total += static_cast<uint64_t>(nameLength) + 2 * kInt32Size;
        for (int32_t i = 0; i < items; ++i) {
            std::vector<uint8_t> item;
            if (!ReadItem(reader, item)) {
                return NOXL_RESULT_READ_FAILED;
            }
            // An item that is not converted counts with its stored size, lengths included.
            uint64_t itemSize = item.size();
            if (convert) {
                const CVT_Result result = converter.Convert(item, nullptr, 0, itemSize);
                if (!Accepted(result)) {
                    return NOXL_ConverterErrorCode(result);
                }
            }
            total += itemSize;
        }
    }
    // The first pass walked the whole list, so its position marks the end of the stored data. When
    // nothing is converted this equals total, and the buffer check below covers the plain copy
    // too.
    const uint64_t storedSize = reader.Position() - bodyOffset;
    size = total;
    if (buffer == nullptr) {
        return NOXL_RESULT_SUCCESS;
    }
    if (bufferSize < total) {
        return NOXL_RESULT_INSUFFICIENT_BUFFER;
    }
    // The first reader stands at the end of the list, so the second pass starts over with its own.
    CBoundedReader second(file.reader, bodyOffset, bodyEnd);
    if (!convert) {
        return second.ReadBytes(buffer, storedSize) ? NOXL_RESULT_SUCCESS : NOXL_RESULT_READ_FAILED;
    }
    // The limit passed on is total rather than bufferSize, so the second pass cannot write more
    // than the size reported to the caller.
    return WriteConverted(second, converter, buffer, total);
}
