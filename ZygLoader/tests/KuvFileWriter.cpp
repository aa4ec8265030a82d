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

KuvBytes WriteKuv(const KuvFileSpec& spec)
{
    Sink out;
    out.At(0);
    out.PutFixed(spec.magic, 4);
    out.Put<uint32_t>(spec.headerSize);
    out.Put<uint32_t>(spec.volumeVersion);
    out.Put<uint32_t>(spec.dimensionCount);
    out.Put<uint64_t>(spec.additionalHeaderOffset);
    out.Put<uint32_t>(spec.additionalHeaderSize);
    out.Put<uint32_t>(0);
    out.Put<int64_t>(spec.tableOffset);
    out.Put<uint32_t>(spec.numberOfUsedChunks.value_or(static_cast<uint32_t>(spec.entries.size())));
    out.Put<uint32_t>(0);
    out.Put<uint64_t>(spec.freeChunksOffset);
    out.Put<uint32_t>(spec.numberOfFreeChunks);
    out.Put<uint32_t>(0);

    const uint64_t additionalPlace = spec.additionalHeaderPlace.value_or(
        spec.additionalHeaderOffset != 0 ? spec.additionalHeaderOffset : kDefaultAdditionalHeaderPlace);
    out.At(additionalPlace);
    out.PutFixed(spec.additionalMagic, 4);
    for (uint32_t word : {spec.headerVersion, spec.componentType, spec.componentCount, spec.colorSpace,
                          spec.compressionFormat, spec.compressionQuality, spec.tileX, spec.tileY, spec.tileZ}) {
        out.Put<uint32_t>(word);
    }
    for (uint32_t hint : spec.pixelInfoHints) {
        out.Put<uint32_t>(hint);
    }
    for (uint32_t color : spec.backgroundFillColor) {
        out.Put<uint32_t>(color);
    }
    out.Put<int32_t>(spec.componentOrder);
    out.Put<uint32_t>(spec.pyramidUsage);
    out.PutFixed(spec.iccProfileId, 16);

    if (spec.tableOffset >= 0) {
        out.At(static_cast<uint64_t>(spec.tableOffset));
        for (const KuvTableEntry& entry : spec.entries) {
            out.Put<uint32_t>(entry.count.value_or(static_cast<uint32_t>(entry.values.size())));
            for (int32_t value : entry.values) {
                out.Put<int32_t>(value);
            }
            out.Put<uint64_t>(entry.blockOffset);
            out.Put<uint32_t>(entry.blockSize);
            out.Put<uint32_t>(entry.lastWord);
        }
    }
    if (spec.truncateTo) {
        out.bytes.resize(*spec.truncateTo);
    }
    return out.bytes;
}

}  // namespace vordal::zygtest
