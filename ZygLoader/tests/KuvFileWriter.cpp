/*
 * Serialises a KuvFileContent into an in-memory byte string. WriteKuv moves a Sink to the place of
 * each part and puts the fields there in stored order: file header, additional header, then table.
 * The Sink grows the string with zeros and overwrites bytes already present, so where two parts
 * overlap the one written later wins. Counts and offsets go out as given, even when they
 * contradict the data.
 */
#include "KuvFileWriter.h"

#include <cstring>

namespace vordal::zygtest {
namespace {

constexpr uint64_t kDefaultAdditionalHeaderPlace = 64;

class Sink {
public:
    void At(uint64_t offset)
    {
        if (bytes.size() < offset) {
            bytes.resize(offset, '\0');
        }
        at_ = offset;
    }
    template <typename T>
    void Put(T value)
    {
        char raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T));  // the host is little-endian
        PutBytes(std::string(raw, sizeof(T)));
    }
    // Exactly size bytes: cut or padded with zeros.
    void PutFixed(const std::string& text, size_t size)
    {
        std::string fixed = text.substr(0, size);
        fixed.resize(size, '\0');
        PutBytes(fixed);
    }
    void PutBytes(const std::string& data)
    {
        if (bytes.size() < at_ + data.size()) {
            bytes.resize(at_ + data.size(), '\0');
        }
        bytes.replace(at_, data.size(), data);
        at_ += data.size();
    }

    KuvBytes bytes;

private:
    uint64_t at_ = 0;
};

}  // namespace

KuvBytes WriteKuv(const KuvFileContent& content)
{
    Sink out;
    out.At(0);
    out.PutFixed(content.magic, 4);
    out.Put<uint32_t>(content.headerSize);
    out.Put<uint32_t>(content.volumeVersion);
    out.Put<uint32_t>(content.dimensionCount);
    out.Put<uint64_t>(content.additionalHeaderOffset);
    out.Put<uint32_t>(content.additionalHeaderSize);
    // Fills bytes 28 to 31, so that the 8-byte table offset starts at 32; with the two later zero
    // words the header comes to 64 bytes.
    out.Put<uint32_t>(0);
    out.Put<int64_t>(content.tableOffset);
    out.Put<uint32_t>(content.numberOfUsedChunks.value_or(static_cast<uint32_t>(content.entries.size())));
    out.Put<uint32_t>(0);
    out.Put<uint64_t>(content.freeChunksOffset);
    out.Put<uint32_t>(content.numberOfFreeChunks);
    out.Put<uint32_t>(0);

    // An offset of 0 still writes the additional header at 64, so only the pointer to it is
    // missing.
    const uint64_t additionalPlace = content.additionalHeaderPlace.value_or(
        content.additionalHeaderOffset != 0 ? content.additionalHeaderOffset : kDefaultAdditionalHeaderPlace);
    out.At(additionalPlace);
    out.PutFixed(content.additionalMagic, 4);
    // Magic, 9 words, 17 hints, 10 colours, 2 words and 16 id bytes make 172, so a header at 64
    // ends at 236, the default table offset.
    for (uint32_t word : {content.headerVersion, content.componentType, content.componentCount, content.colorSpace,
                          content.compressionFormat, content.compressionQuality, content.tileX, content.tileY, content.tileZ}) {
        out.Put<uint32_t>(word);
    }
    for (uint32_t hint : content.pixelInfoHints) {
        out.Put<uint32_t>(hint);
    }
    for (uint32_t color : content.backgroundFillColor) {
        out.Put<uint32_t>(color);
    }
    out.Put<int32_t>(content.componentOrder);
    out.Put<uint32_t>(content.pyramidUsage);
    out.PutFixed(content.iccProfileId, 16);

    // A negative offset would become a huge unsigned position in the cast.
    if (content.tableOffset >= 0) {
        out.At(static_cast<uint64_t>(content.tableOffset));
        for (const KuvTableEntry& entry : content.entries) {
            // The count may differ from the values that follow: 3 before four values shifts what a
            // reader takes for the rest.
            out.Put<uint32_t>(entry.count.value_or(static_cast<uint32_t>(entry.values.size())));
            for (int32_t value : entry.values) {
                out.Put<int32_t>(value);
            }
            out.Put<uint64_t>(entry.blockOffset);
            out.Put<uint32_t>(entry.blockSize);
            out.Put<uint32_t>(entry.lastWord);
        }
    }
    if (content.truncateTo) {
        out.bytes.resize(*content.truncateTo);
    }
    return out.bytes;
}

}  // namespace vordal::zygtest
