// Opening a Zyg container of 10,000 frame volumes (about 100,000 fields)
// with NewImgDoc, against plain pread calls of the same headers and values
// in the same order. Both read the container from the page cache (it was
// just written), so the comparison shows what the reader adds to the bare
// reads: the tree it builds and its checks. The ratio of the two times is
// printed at the end.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ZygLoader/ZygImgDoc.h"
#include "ZygLoader/tests/ZygContainerWriter.h"
#include "bench/TimeRatioReporter.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace vordal::zygtest;

constexpr uint32_t kFrames = 10000;

// A frame as a stack holds it: indexes, coordinates, a tile-file name, a
// TIFF-directory reference and a few flags; nine fields and the volume.
ZygField Frame(uint32_t index)
{
    ZygVolume coords = RootOf({Simple(268435458, 10, F64(index * 0.5)), Simple(268435456, 8192, Utf16(u"10^-6m^1"))});
    return Nested(2002, RootOf({
                            Simple(1, 5, U32(index)),
                            Inline(2, 5, U32(index % 7)),
                            Simple(3, 263, F64(0) + F64(0) + F64(512) + F64(512)),
                            Nested(2014, coords),
                            Simple(2018, 8192, Utf16(u"frame_t.kuv")),
                            WithSecondTag(Extended(2016, 10), index),
                            Inline(4, 12, "\x01"),
                        }));
}

struct Read {
    uint64_t offset;
    uint32_t size;
};

uint32_t Word(const Bytes& f, uint64_t at)
{
    uint32_t v = 0;
    std::memcpy(&v, f.data() + at, sizeof(v));
    return v;
}

// The header and value reads the reader makes, in its order; the bytes are
// the writer's own, so nothing is checked.
void ListReads(const Bytes& f, uint64_t volume, std::vector<Read>& reads)
{
    constexpr uint32_t kVolumeHeaderRead = 20;
    reads.push_back({volume, kVolumeHeaderRead});
    uint64_t first = 0;
    std::memcpy(&first, f.data() + volume + 8, sizeof(first));
    const uint32_t count = Word(f, volume + 16) & 0x0FFFFFFF;
    uint64_t next = first;
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t field = volume + next;
        const uint32_t word = Word(f, field);
        const bool isInline = (word & 0x40000000) != 0;
        const bool isExtended = (word & 0x10000000) != 0;
        const uint32_t header = 16 + ((word & 0x08000000) != 0 ? 4 : 0);
        reads.push_back({field, header});
        if (isExtended && (word & 0x00FFFFFF) <= 2) {
            ListReads(f, field + header, reads);
        } else if (!isExtended && !isInline && Word(f, field + 12) != 0) {
            reads.push_back({field + header, Word(f, field + 12)});
        }
        next = Word(f, field + 8);
        if (next == 0) {
            break;
        }
    }
}

struct Fixture {
    vordal::test::TempDir dir;
    fs::path file = dir / "bench.zyg";
    std::vector<Read> reads;
    size_t fields = 0;
    std::vector<char> buffer;

    Fixture()
    {
        ZygVolume stack;
        for (uint32_t i = 0; i < kFrames; ++i) {
            stack.children.push_back(Frame(i));
        }
        const Bytes bytes = ContainerBytes(RootOf({Nested(2000, RootOf({WithSecondTag(Nested(2001, stack), 0)}))}));
        vordal::test::WriteFile(file, bytes);
        ListReads(bytes, 8, reads);
        uint32_t largest = 0;
        for (const Read& r : reads) {
            largest = std::max(largest, r.size);
        }
        buffer.resize(largest);
    }
};

Fixture* g_fixture = nullptr;

void ReaderOpen(benchmark::State& state)
{
    for (auto _ : state) {
        std::unique_ptr<CImgDoc> doc(NewImgDoc(g_fixture->file.wstring().c_str(), true));
        if (errno != 0) {
            state.SkipWithError("NewImgDoc failed");
            return;
        }
        benchmark::DoNotOptimize(doc.get());
    }
    state.counters["reads"] = static_cast<double>(g_fixture->reads.size());
}

void PlainPread(benchmark::State& state)
{
    Fixture& f = *g_fixture;
    for (auto _ : state) {
        const int fd = open(f.file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            state.SkipWithError("open failed");
            return;
        }
        for (const Read& r : f.reads) {
            if (pread(fd, f.buffer.data(), r.size, static_cast<off_t>(r.offset)) != static_cast<ssize_t>(r.size)) {
                state.SkipWithError("pread failed");
            }
        }
        close(fd);
        benchmark::DoNotOptimize(f.buffer.data());
    }
    state.counters["reads"] = static_cast<double>(f.reads.size());
}

}  // namespace

BENCHMARK(PlainPread)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(ReaderOpen)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Fixture fixture;
    g_fixture = &fixture;
    std::printf("container: %ju bytes, %zu reads\n", static_cast<uintmax_t>(fs::file_size(fixture.file)),
                fixture.reads.size());
    RunAndPrintTimeRatio("NewImgDoc / pread time", "ReaderOpen", "PlainPread",
                         benchmark::ConsoleReporter::OO_Tabular);
    benchmark::Shutdown();
    return 0;
}
