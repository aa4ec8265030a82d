// Areas of Nox files with many imaging regions: opening the file read-write
// down to its first area (the metadata model reads the region types when an
// edit first needs them) beside the same read-only, and one region's query ("ImagingROIInfo"
// of one id, its "type") on an open area, at 100, 1,000 and 5,000 regions.
// The ratios read-write / read-only are printed at the end, with the
// exponents of the times against the region count.
//
// With --edit-memory the program instead writes a file with 5,000 regions
// and edits the name of one region (open read-write, first area, set,
// release, close, which saves) in a new process of its own (--edit-file
// <path>), which prints the file's size and its peak resident size.
#include <stdlib.h>
#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"
#include "TimeRatioReporter.h"
#include "Vordaldll/Vordal.h"
#include "tests/support/NoxImageSetBuilder.h"

namespace {

namespace fs = std::filesystem;
using vordal::test::NoxImageSetSpec;

constexpr int kRegionCounts[] = {100, 1000, 5000};
constexpr int kEditedRegionCount = 5000;
constexpr int kPointsPerRegion = 24;

fs::path g_folder;
std::map<int, fs::path> g_files;

// A polygon region of kPointsPerRegion points; every third a line instead,
// so the types differ.
CRoiData Region(int id)
{
    CRoiData region;
    const bool line = id % 3 == 0;
    region.type = line ? "LINE" : "CLIP";
    region.shape = line ? "LINE" : "POLYGON";
    region.name = "region " + std::to_string(id);
    region.objectId = "object" + std::to_string(id);
    const int points = line ? 2 : kPointsPerRegion;
    for (int p = 0; p < points; ++p) {
        region.points.emplace_back(id % 500 + p, (id * 7 + p * 3) % 400);
    }
    return region;
}

fs::path RegionFile(int regions)
{
    const auto found = g_files.find(regions);
    if (found != g_files.end()) {
        return found->second;
    }
    NoxImageSetSpec spec;
    spec.model = std::make_shared<CNOXXmlGenerator>();
    vordal::test::FillImageSetModel(spec, *spec.model);
    for (int id = 1; id <= regions; ++id) {
        spec.model->SetImagingRoi(id, Region(id));
    }
    const fs::path path = g_folder / ("regions-" + std::to_string(regions) + ".nox");
    vordal::test::WriteImageSet(path, spec);
    return g_files[regions] = path;
}

void Fail(const char* what)
{
    std::fprintf(stderr, "%s failed\n", what);
    std::exit(1);
}

// A file opened down to its first area; closed without saving unless told.
class OpenArea {
public:
    OpenArea(const fs::path& path, int mode)
    {
        if (_AC_Open(path.wstring().c_str(), mode, &m_file) != AC_RESULT_SUCCESS) Fail("open");
        if (_AC_GetGroup(m_file, 0, &m_group) != AC_RESULT_SUCCESS) Fail("group");
        if (_AC_GetArea(m_group, 0, 0, &m_area) != AC_RESULT_SUCCESS) Fail("area");
    }
    ~OpenArea()
    {
        _AC_ReleaseArea(m_area);
        _AC_ReleaseGroup(m_group);
        _AC_Close(m_file);
    }
    OpenArea(const OpenArea&) = delete;
    OpenArea& operator=(const OpenArea&) = delete;

    AC_HFILE file() const { return m_file; }
    AC_HAREA area() const { return m_area; }

private:
    AC_HFILE m_file = nullptr;
    AC_HGROUP m_group = nullptr;
    AC_HAREA m_area = nullptr;
};

// One region's property handle, released at the end of the scope.
class RegionProperty {
public:
    RegionProperty(AC_HAREA area, int id) : m_id(std::to_wstring(id))
    {
        AC_PARAM_ELEMENT element{};
        element.pszKey = L"roiId";
        element.pValue = m_id.data();
        AC_PARAM parameter;
        parameter.nSize = 1;
        parameter.pElements = &element;
        if (_AC_GetAreaProperty(area, L"ImagingROIInfo", &parameter, &m_handle) != AC_RESULT_SUCCESS) {
            Fail("region property");
        }
    }
    ~RegionProperty() { _AC_ReleaseProperty(m_handle); }
    RegionProperty(const RegionProperty&) = delete;
    RegionProperty& operator=(const RegionProperty&) = delete;

    AC_HPROPERTY get() const { return m_handle; }

private:
    std::wstring m_id;
    AC_HPROPERTY m_handle = nullptr;
};

void OpenToFirstArea(benchmark::State& state, int mode)
{
    const fs::path path = RegionFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const OpenArea opened(path, mode);
        benchmark::DoNotOptimize(opened.area());
    }
}

void ReadOnlyOpen(benchmark::State& state) { OpenToFirstArea(state, AC_OM_READ); }
void ReadWriteOpen(benchmark::State& state) { OpenToFirstArea(state, AC_OM_READ_WRITE); }

// The type of regions 1, 2, ... in turn on one open area.
void RegionQuery(benchmark::State& state, int mode)
{
    const int regions = static_cast<int>(state.range(0));
    const OpenArea opened(RegionFile(regions), mode);
    int id = 0;
    for (auto _ : state) {
        const RegionProperty region(opened.area(), id % regions + 1);
        AC_VALUE type{};
        int count = 0;
        if (_AC_GetPropertyValue(region.get(), L"type", &type, 1, &count) != AC_RESULT_SUCCESS) Fail("type");
        benchmark::DoNotOptimize(type);
        ++id;
    }
}

void RegionQueryReadOnly(benchmark::State& state) { RegionQuery(state, AC_OM_READ); }
void RegionQueryReadWrite(benchmark::State& state) { RegionQuery(state, AC_OM_READ_WRITE); }

void Sizes(benchmark::internal::Benchmark* bench)
{
    for (const int regions : kRegionCounts) bench->Arg(regions);
    bench->Unit(benchmark::kMillisecond);
}

BENCHMARK(ReadOnlyOpen)->Apply(Sizes)->Iterations(3);
BENCHMARK(ReadWriteOpen)->Apply(Sizes)->Iterations(3);
BENCHMARK(RegionQueryReadOnly)->Apply(Sizes)->Iterations(20);
BENCHMARK(RegionQueryReadWrite)->Apply(Sizes)->Iterations(20);

std::string Name(const char* function, int regions) { return std::string(function) + "/" + std::to_string(regions); }

// Ratios read-write / read-only and exponents against the region count, in
// real and in processor time.
void PrintRatios(const TimeRatioReporter& reporter)
{
    for (const int regions : kRegionCounts) {
        const std::string readWrite = Name("ReadWriteOpen", regions);
        const std::string readOnly = Name("ReadOnlyOpen", regions);
        if (reporter.Time(readWrite) > 0 && reporter.Time(readOnly) > 0) {
            std::printf("%d regions: read-write open + first area %.1f ms (cpu %.1f), read-only %.1f ms (cpu %.1f), "
                        "ratio %.2f (cpu %.2f)\n",
                        regions, reporter.Time(readWrite), reporter.CpuTime(readWrite), reporter.Time(readOnly),
                        reporter.CpuTime(readOnly), reporter.Time(readWrite) / reporter.Time(readOnly),
                        reporter.CpuTime(readWrite) / reporter.CpuTime(readOnly));
        }
    }
    const int first = kRegionCounts[0];
    const int last = kRegionCounts[std::size(kRegionCounts) - 1];
    const double regionRatio = std::log(double(last) / first);
    for (const char* function : {"ReadOnlyOpen", "ReadWriteOpen", "RegionQueryReadOnly", "RegionQueryReadWrite"}) {
        const std::string small = Name(function, first);
        const std::string large = Name(function, last);
        if (reporter.Time(small) > 0 && reporter.Time(large) > 0) {
            std::printf("%s: %.2f ms (cpu %.2f) at %d, %.2f ms (cpu %.2f) at %d regions, exponent %.2f (cpu %.2f)\n",
                        function, reporter.Time(small), reporter.CpuTime(small), first, reporter.Time(large),
                        reporter.CpuTime(large), last, std::log(reporter.Time(large) / reporter.Time(small)) / regionRatio,
                        std::log(reporter.CpuTime(large) / reporter.CpuTime(small)) / regionRatio);
        }
    }
}

long PeakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Edits one region's name of the file through the interface and saves it;
// prints the peak resident size of the process, which did nothing else.
int EditOneRegion(const fs::path& path)
{
    const uintmax_t size = fs::file_size(path);
    {
        const OpenArea opened(path, AC_OM_READ_WRITE);
        const RegionProperty region(opened.area(), kEditedRegionCount / 2);
        AC_VALUE name{};
        name.nType = AC_VT_STRING;
        name.value.pszString = L"edited";
        if (_AC_SetPropertyValue(region.get(), L"name", &name, 1) != AC_RESULT_SUCCESS) Fail("edit");
        if (_AC_SetCloseMode(opened.file(), 1) != AC_RESULT_SUCCESS) Fail("close mode");
    }
    const long peak = PeakResidentKiB();
    std::printf("edit of one of %d regions: file %.2f MB, peak resident %.1f MiB (%.1f x the file)\n",
                kEditedRegionCount, double(size) / 1e6, peak / 1024.0, peak * 1024.0 / double(size));
    return 0;
}

// Writes the file, then edits it in a new process of this program, so that
// the peak is the edit's alone.
int EditMemory(const char* program)
{
    const fs::path path = RegionFile(kEditedRegionCount);
    const std::string command = std::string("'") + program + "' --edit-file '" + path.string() + "'";
    return std::system(command.c_str()) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool editMemory = argc > 1 && std::strcmp(argv[1], "--edit-memory") == 0;
    const bool editFile = argc > 2 && std::strcmp(argv[1], "--edit-file") == 0;
    if (!editMemory && !editFile) {
        benchmark::Initialize(&argc, argv);
    }
    if (Initialize() != 0 || _AC_Connect() != AC_RESULT_SUCCESS) return 1;
    if (editFile) {
        const int status = EditOneRegion(argv[2]);
        _AC_Disconnect();
        Terminate();
        return status;
    }
    const char* root = getenv("TMPDIR");
    std::string pattern = std::string(root != nullptr ? root : "/var/tmp") + "/region-bench-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return 1;
    g_folder = pattern;
    int status = 0;
    if (editMemory) {
        status = EditMemory(argv[0]);
    } else {
        TimeRatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        PrintRatios(reporter);
    }
    fs::remove_all(g_folder);
    _AC_Disconnect();
    Terminate();
    return status;
}
