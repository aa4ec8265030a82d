#pragma once
// Writes Kuv tile-data files for the tests, the fuzz seeds and the
// benchmark. Every header word and every tile-table entry can be set,
// also to values the reader must refuse; where each part lies is given
// explicitly.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vordal::zygtest {

using KuvBytes = std::string;

struct KuvTableEntry {
    // The stored index values, in stored order.
    std::vector<int32_t> values;
    // The stored count n (default: the number of values).
    std::optional<uint32_t> count;
    uint64_t blockOffset = 0;
    uint32_t blockSize = 0;
    uint32_t lastWord = 0;
};

struct KuvFileContent {
    // File header.
    std::string magic = "KUVF";
    uint32_t headerSize = 64;
    uint32_t volumeVersion = 1;
    uint32_t dimensionCount = 0;
    uint64_t additionalHeaderOffset = 64;
    uint32_t additionalHeaderSize = 172;
    int64_t tableOffset = 236;
    // Default: the number of entries.
    std::optional<uint32_t> numberOfUsedChunks;
    uint64_t freeChunksOffset = 0;
    uint32_t numberOfFreeChunks = 0;
    // Where the additional header is written (default: its offset; 64 when
    // the offset is 0).
    std::optional<uint64_t> additionalHeaderPlace;

    // Additional header.
    std::string additionalMagic = "ADDH";
    uint32_t headerVersion = 1;
    uint32_t componentType = 2;
    uint32_t componentCount = 1;
    uint32_t colorSpace = 1;
    uint32_t compressionFormat = 0;
    uint32_t compressionQuality = 0;
    uint32_t tileX = 256;
    uint32_t tileY = 256;
    uint32_t tileZ = 1;
    std::array<uint32_t, 17> pixelInfoHints{};
    std::array<uint32_t, 10> backgroundFillColor{};
    int32_t componentOrder = -1;
    uint32_t pyramidUsage = 0;
    std::string iccProfileId = std::string(16, 'p');

    // Written one after the other from tableOffset (when not negative).
    std::vector<KuvTableEntry> entries;
    // Cuts the file to this many bytes.
    std::optional<uint64_t> truncateTo;
};

// Stored size of an entry of n values.
constexpr uint64_t KuvEntryBytes(uint64_t n) { return 20 + 4 * n; }

KuvBytes WriteKuv(const KuvFileContent& content);

// Kuv table entries over Z: column, row, Z, level; blocks of blockBytes
// each after the table.
inline KuvFileContent KuvTiles(const std::vector<std::array<int32_t, 4>>& tiles, uint32_t blockBytes = 16)
{
    KuvFileContent content;
    const uint64_t kBlockBytes = blockBytes;
    const uint64_t blocks = 236 + tiles.size() * KuvEntryBytes(4);
    for (size_t i = 0; i < tiles.size(); ++i) {
        KuvTableEntry entry;
        entry.values = {tiles[i][0], tiles[i][1], tiles[i][2], tiles[i][3]};
        entry.blockOffset = blocks + i * kBlockBytes;
        entry.blockSize = blockBytes;
        content.entries.push_back(entry);
    }
    return content;
}

}  // namespace vordal::zygtest
