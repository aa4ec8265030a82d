// Throughput of the data-codec layer against direct liblz4 calls on the
// same buffers: the layer's lookup and checks must cost next to nothing
// beside the codec itself.
#include <benchmark/benchmark.h>
#include <lz4.h>

#include <cstdint>
#include <random>
#include <vector>

#include "PlatformAbstractionLayer/Lz4Codec.h"
#include "PlatformAbstractionLayer/PAL_DataCodec.h"

namespace {

constexpr wchar_t kLz4[] = L"LZ4";
// 64 << 10 is 65536 bytes and 1 << 20 is 1048576 bytes.
constexpr int64_t kSmall = 64 << 10;
constexpr int64_t kLarge = 1 << 20;

// The values double as the benchmark argument "noise", so they show up in the reported names.
enum Content { kImageLike = 0, kNoise = 1 };

// Image-like data (16-bit pixels of 1024-pixel rows: smooth background,
// every eighth pixel noisy) or incompressible bytes.
std::vector<char> MakeInput(int64_t size, int content)
{
    constexpr size_t kRowPixels = 1024;
    constexpr size_t kNoisyEvery = 8;
    // The fixed seed gives the layer and the direct calls identical bytes for the same size and
    // content.
    std::mt19937 generator(42);
    std::vector<char> data(static_cast<size_t>(size));
    if (content == kNoise) {
        for (char& byte : data) byte = static_cast<char>(generator());
        return data;
    }
    // The bound keeps the write to p + 1 inside the buffer; with an odd size the last byte stays
    // 0.
    for (size_t p = 0; p + 1 < data.size(); p += 2) {
        const size_t pixel = p / 2;
        // Pixel 5000 lies in row 4, column 904, which gives 1000 + 28 + 1 = 1029. As 5000 is a
        // multiple of 8, it also gets 0 to 255 of noise. At the large size the sum peaks at 1413,
        // well within 16 bits.
        uint16_t value = static_cast<uint16_t>(1000 + (pixel % kRowPixels) / 32 + (pixel / kRowPixels) / 4);
        if (pixel % kNoisyEvery == 0) value = static_cast<uint16_t>(value + (generator() & 0xFF));
        data[p] = static_cast<char>(value & 0xFF);
        data[p + 1] = static_cast<char>(value >> 8);
    }
    return data;
}

struct Buffers {
    // The encoded buffer has the worst-case size, so even noise, which grows slightly under LZ4,
    // fits. Sizes must fit an int because liblz4 takes int lengths.
    Buffers(int64_t size, int content) : input(MakeInput(size, content)), encoded(LZ4_compressBound(static_cast<int>(size))),
                                         decoded(static_cast<size_t>(size))
    {
        // Encoding up front gives the decode benchmarks a valid block and Finish its ratio,
        // outside the timed loops.
        encodedSize = LZ4_compress_fast(input.data(), encoded.data(), static_cast<int>(input.size()),
                                        static_cast<int>(encoded.size()), vordal::lz4codec::kAcceleration);
    }
    std::vector<char> input;
    std::vector<char> encoded;
    std::vector<char> decoded;
    int encodedSize = 0;
};

void Finish(benchmark::State& state, const Buffers& b)
{
    // Throughput counts raw bytes for decoding as well, so encode and decode figures share one
    // scale.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(b.input.size()));
    state.counters["ratio"] = static_cast<double>(b.input.size()) / b.encodedSize;
}

void BM_PalEncode(benchmark::State& state)
{
    Buffers b(state.range(0), static_cast<int>(state.range(1)));
    int written = 0;
    for (auto _ : state) {
        if (PAL_Encode(kLz4, b.input.data(), static_cast<int>(b.input.size()), b.encoded.data(),
                       static_cast<int>(b.encoded.size()), &written) != PAL_RESULT_SUCCESS) {
            state.SkipWithError("PAL_Encode failed");
        }
        benchmark::DoNotOptimize(written);
    }
    Finish(state, b);
}

void BM_Lz4Encode(benchmark::State& state)
{
    Buffers b(state.range(0), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        // Uses the same acceleration as the encoding in Buffers, so the ratio counter describes
        // this output too.
        const int written = LZ4_compress_fast(b.input.data(), b.encoded.data(), static_cast<int>(b.input.size()),
                                              static_cast<int>(b.encoded.size()), vordal::lz4codec::kAcceleration);
        benchmark::DoNotOptimize(written);
    }
    Finish(state, b);
}

void BM_PalDecode(benchmark::State& state)
{
    Buffers b(state.range(0), static_cast<int>(state.range(1)));
    int decoded = 0;
    for (auto _ : state) {
        // Passes encodedSize, not encoded.size(): the buffer has slack after the block, and the
        // LZ4 decoder needs the block's exact length.
        if (PAL_Decode(kLz4, b.encoded.data(), b.encodedSize, b.decoded.data(), static_cast<int>(b.decoded.size()),
                       &decoded) != PAL_RESULT_SUCCESS) {
            state.SkipWithError("PAL_Decode failed");
        }
        benchmark::DoNotOptimize(decoded);
    }
    Finish(state, b);
}

void BM_Lz4Decode(benchmark::State& state)
{
    Buffers b(state.range(0), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        const int decoded = LZ4_decompress_safe(b.encoded.data(), b.decoded.data(), b.encodedSize,
                                                static_cast<int>(b.decoded.size()));
        benchmark::DoNotOptimize(decoded);
    }
    Finish(state, b);
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"bytes", "noise"});
    for (const int64_t size : {kSmall, kLarge}) {
        for (const int content : {kImageLike, kNoise}) {
            // The order matters: the benchmarks read the size from range(0) and the content from
            // range(1). Two sizes by two contents give four runs per benchmark.
            b->Args({size, content});
        }
    }
}

}  // namespace

// All four share one argument set, so each layer result has a direct liblz4 result to stand
// beside.
BENCHMARK(BM_PalEncode)->Apply(Sizes);
BENCHMARK(BM_Lz4Encode)->Apply(Sizes);
BENCHMARK(BM_PalDecode)->Apply(Sizes);
BENCHMARK(BM_Lz4Decode)->Apply(Sizes);
