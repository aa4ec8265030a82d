// Cost of upgrading older metadata sections, each side by side with bare
// Xalan-C on the same work in the same run:
// - CVT_Convert of one FILE_INFORMATION section from 1.1 to 2.1: the first
//   call after CVT_Initialize (stylesheet compiled), later calls (a size
//   query alone, as the reader makes it, and a size query followed by the
//   conversion into a buffer), and the bare transform of the embedded sheet
//   compiled once;
// - every section of a written 1.1 unit read through the reader (sizes and
//   bodies, converted to 2.1), and the same unit written at 2.1, which needs
//   no conversion.
#include <benchmark/benchmark.h>
#include <xalanc/XSLT/XSLTInputSource.hpp>
#include <xalanc/XSLT/XSLTResultTarget.hpp>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "DataConverter/DataConverter.h"
#include "NOXLoader/NOXLoader.h"
#include "NOXLoader/NoxSectionBodies.h"
#include "PlatformAbstractionLayer/PAL_Resource.h"
#include "UtilityProjects/XmlUtil/XsltUtil.h"
#include "tests/support/NoxGenerator.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
namespace nox = vordal::nox;
using vordal::test::NoxSection;

// Serves twice: as the source version passed to CVT_Convert and as the version of the older unit
// that Units writes, so a change here shifts both groups of benchmarks.
constexpr CMN_VERSION_INFO kFrom = {{1, 1}, {-1, -1}};
constexpr CMN_VERSION_INFO kTo = {{2, 1}, {-1, -1}};
constexpr wchar_t kSection[] = L"FILE_INFORMATION";
// BareSheetTransform loads this sheet by name. It has to agree with kSection, kFrom and kTo, or
// the bare side would measure different work from the CVT_Convert side.
constexpr wchar_t kSheet[] = L"FILE_INFORMATION_s1_1_0_0_d2_1_0_0.xsl";
constexpr int kSectionItems = 24;

// The content goes in unescaped, which is what lets callers nest markup; plain text passed here
// must not hold characters such as < or &.
std::string Element(const std::string& name, const std::string& content) { return "<" + name + ">" + content + "</" + name + ">"; }

// A file-information document of the older layout with some two dozen values.
std::string FileInformation()
{
    std::string items;
    for (int i = 0; i < kSectionItems; ++i) {
        // For i = 0 this adds an item with key k0, value "value 0" and unit µm. The two escaped
        // bytes are the UTF-8 form of the micro sign, in line with the encoding declared below.
        // The m after them is not a hex digit, so it ends the escape.
        items += "<fi:item key=\"k" + std::to_string(i) + "\">" + Element("fi:value", "value " + std::to_string(i)) +
                 Element("fi:unit", "\xc2\xb5m") + "</fi:item>";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><fi:fileInformation xmlns:fi=\"urn:bench:fileinfo\">"
           "<fi:version>1.1.0.0</fi:version><fi:id>BENCH-1</fi:id>" +
           items + "</fi:fileInformation>";
}

// One CVT_Convert round as the callers make it: a handle, the size query,
// with a buffer also the conversion, release.
bool Convert(const std::string& input, bool withBuffer, std::string& output)
{
    CVT_CONVERTER_INFO* handle = nullptr;
    // Nothing has to be released on this early return; the single release further down covers the
    // later outcomes.
    if (CVT_GetConverter(L"XML", &handle) != CVT_RESULT_SUCCESS) {
        return false;
    }
    const auto* data = reinterpret_cast<const unsigned char*>(input.c_str());
    uint64_t size = 0;
    CMN_VERSION_INFO reached{};
    std::string text;
    // A null buffer of length 0 makes this the size query. It fills size for the allocation below
    // and also hands back text, which is the output when no buffer is wanted.
    CVT_Result result =
        CVT_Convert(handle, kSection, data, input.size(), &kFrom, &kTo, nullptr, 0, nullptr, 0, &size, &reached, &text);
    if (result == CVT_RESULT_SUCCESS && withBuffer) {
        // The string must have its full length before the second call, because the converter
        // writes straight into its storage and is given size as the capacity.
        output.assign(size, '\0');
        result = CVT_Convert(handle, kSection, data, input.size(), &kFrom, &kTo, nullptr, 0,
                             reinterpret_cast<unsigned char*>(output.data()), size, &size, &reached, &text);
    } else {
        // A failed size query also comes through here. The output then has no meaning, and the
        // result still makes the function return false.
        output = std::move(text);
    }
    CVT_ReleaseConverter(handle);
    // Success alone is not enough: the new version number must appear in the output, so a call
    // that merely passed the input through would count as a failure.
    return result == CVT_RESULT_SUCCESS && output.find("2.1.0.0") != std::string::npos;
}

// Restarts the converter before each conversion to make it a first call again. The counterpart to
// compare with is CvtConvertSizeAndBuffer, which makes the same two CVT_Convert calls without a
// restart.
void CvtConvertFirstCall(benchmark::State& state)
{
    const std::string input = FileInformation();
    std::string output;
    for (auto _ : state) {
        // The restart is kept off the clock. Terminate comes first because main has already
        // initialised the converter, and the loop leaves it initialised for later benchmarks and
        // for the final CVT_Terminate in main.
        state.PauseTiming();
        CVT_Terminate();
        CVT_Initialize();
        state.ResumeTiming();
        if (!Convert(input, true, output)) {
            state.SkipWithError("the conversion failed");
            break;
        }
    }
}

void LaterCalls(benchmark::State& state, bool withBuffer)
{
    const std::string input = FileInformation();
    std::string output;
    for (auto _ : state) {
        if (!Convert(input, withBuffer, output)) {
            state.SkipWithError("the conversion failed");
            break;
        }
    }
}

void CvtConvertSizeQuery(benchmark::State& state) { LaterCalls(state, false); }
void CvtConvertSizeAndBuffer(benchmark::State& state) { LaterCalls(state, true); }

void BareSheetTransform(benchmark::State& state)
{
    // Xerces has to be running before Xalan is initialised, so these two calls must keep their
    // order.
    InitXmlPlatformUtilsIfNeeded();
    InitXalanIfNeeded();
    unsigned int size = 0;
    // Asks for the length only; the second call then fills a string of just that size. If the
    // query leaves size at 0, the sheet stays empty and the compile step reports the problem.
    PAL_GetResource(PAL_GetCurrentModule(), kSheet, nullptr, 0, &size);
    std::string sheet(size, '\0');
    PAL_GetResource(PAL_GetCurrentModule(), kSheet, reinterpret_cast<BYTE*>(sheet.data()), size, &size);
    XalanTransformer transformer;
    std::istringstream sheetStream(sheet);
    // The transformer owns the compiled sheet, so it is not deleted here and must not be used
    // after the transformer is gone.
    const XalanCompiledStylesheet* compiled = nullptr;
    if (transformer.compileStylesheet(xalanc::XSLTInputSource(sheetStream), compiled) != 0) {
        state.SkipWithError("the sheet does not compile");
        return;
    }
    const std::string input = FileInformation();
    for (auto _ : state) {
        // A stream is used up by one parse, so both are made anew per iteration. Parsing the input
        // and copying out the result are therefore part of the measured time.
        std::istringstream in(input);
        std::ostringstream out;
        xalanc::XSLTResultTarget target(out);
        if (transformer.transform(xalanc::XSLTInputSource(in), compiled, target) != 0) {
            state.SkipWithError("the transformation failed");
            break;
        }
        std::string result = out.str();
        benchmark::DoNotOptimize(result);
    }
}

// In a full run in this order, the first benchmark ends with a converter that has already done
// this conversion, so the size query after it starts warm.
BENCHMARK(CvtConvertFirstCall)->Unit(benchmark::kMicrosecond);
BENCHMARK(CvtConvertSizeQuery)->Unit(benchmark::kMicrosecond);
BENCHMARK(CvtConvertSizeAndBuffer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BareSheetTransform)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------
// Every section of a unit through the reader.

struct Units {
    // Must stay ahead of the two paths: members are initialised in declaration order, and both
    // paths are built from it.
    vordal::test::TempDir folder;
    fs::path older = folder / "older.nox";      // 1.1, header-less sections
    fs::path current = folder / "current.nox";  // 2.1

    Units()
    {
        vordal::test::WriteRawUnit(older, Spec(kFrom, nox::SectionHeaderForm::kNone));
        vordal::test::WriteRawUnit(current, Spec(CMN_VERSION_INFO{{2, 1}, {1, 1}}, nox::SectionHeaderForm::kFull));
    }

    // Items("entry", 4) ends with id 3, name "item 3" and x 21. The result has no single root, so
    // callers wrap it with Element.
    static std::string Items(const std::string& element, int count)
    {
        std::string items;
        for (int i = 0; i < count; ++i) {
            items += "<" + element + " id=\"" + std::to_string(i) + "\"><name>item " + std::to_string(i) +
                     "</name><x>" + std::to_string(i * 7) + "</x></" + element + ">";
        }
        return items;
    }

    // The sections a 1.x unit carries, in the header-less order; the
    // versions of a 2.1 unit when the version is 2.1.
    static vordal::test::NoxUnitSpec Spec(const CMN_VERSION_INFO& version, nox::SectionHeaderForm form)
    {
        // Sections of a 1.x unit get the unit's version in both version fields; otherwise the
        // fields keep the defaults of NoxSection.
        const auto section = [&](int32_t code, std::string body) {
            return version.base.unMajor == 1 ? NoxSection{code, std::move(body), version, version}
                                             : NoxSection{code, std::move(body)};
        };
        const std::vector<NoxSection> sections = {
            section(1, nox::XmlBody(FileInformation())),
            section(2, nox::XmlBody(Element("imageProperties", Items("property", 8)))),
            section(3, nox::XmlBody(Element("annotations", Items("annotation", 8)))),
            section(4, nox::XmlBody(Element("overlays", Items("overlay", 8)))),
            section(5, nox::LutListBody({{"ch1", Element("lut", Items("entry", 4))},
                                         {"ch2", Element("lut", Items("entry", 4))}})),
            section(6, nox::NameValueListBody({{"T0", 1}})),
        };
        vordal::test::NoxUnitSpec spec;
        spec.version = version;
        // The same six sections stand in the first and the last block, so a full pass over the
        // unit meets those bodies twice.
        spec.blocks = {vordal::test::MetainfoBlock(sections, form),
                       vordal::test::FramePropertiesBlock(Element("frameProperties", Items("value", 8)), form,
                                                          version.base.unMajor == 1
                                                              ? version
                                                              : vordal::test::kNoxSectionFirstRecord),
                       vordal::test::ImageDataBlock("pixels"), vordal::test::ThumbnailBlock(std::string(8, 'b')),
                       vordal::test::MetainfoBlock(sections, form)};
        return spec;
    }
};

// Benchmarks are registered before main runs and cannot be handed the units, so main sets this
// pointer to its own local object before starting them.
Units* g_units = nullptr;

// Sizes and bodies of every section of every metainfo and frame-properties
// block; the number of sections read.
int ReadEverySection(const fs::path& unit, std::vector<uint8_t>& buffer)
{
    tagNOX_FILE_INFO* file = nullptr;
    if (NOXL_Open(unit.wstring().c_str(), 0, nullptr, nullptr, 0, &file) != NOXL_RESULT_SUCCESS) {
        return -1;
    }
    int sections = 0;
    for (;;) {
        tagNOXL_BLOCK* block = nullptr;
        // Any result other than success ends the walk, be it the end of the file or an error; the
        // same holds for the section loop inside.
        if (NOXL_GetNextBlock(file, &block, NOXL_PRIMARY_CURSOR) != NOXL_RESULT_SUCCESS) {
            break;
        }
        for (;;) {
            tagNOXL_SECTION* section = nullptr;
            if (NOXL_GetNextSection(block, &section, NOXL_SECONDARY_CURSOR) != NOXL_RESULT_SUCCESS) {
                break;
            }
            uint64_t size = 0;
            CMN_VERSION_INFO version{};
            if (NOXL_GetSectionBody(section, nullptr, 0, &size, &version) == NOXL_RESULT_SUCCESS) {
                // The caller's buffer is reused: shrinking a vector keeps its capacity, so once
                // the largest section has been read, later passes do not allocate here.
                buffer.resize(size);
                NOXL_GetSectionBody(section, buffer.data(), size, &size, &version);
                ++sections;
            }
            NOXL_ReleaseSection(section);
        }
        NOXL_ReleaseBlock(block);
    }
    NOXL_Close(file);
    return sections;
}

void ReadSections(benchmark::State& state, const fs::path& unit)
{
    std::vector<uint8_t> buffer;
    int sections = 0;
    for (auto _ : state) {
        // Opening and closing the unit is timed too. The count is overwritten rather than summed,
        // so the counter shows the sections of one pass; -1 (not opened) and 0 (nothing read) both
        // fail the run.
        sections = ReadEverySection(unit, buffer);
        if (sections <= 0) {
            state.SkipWithError("the unit could not be read");
            break;
        }
    }
    state.counters["sections"] = sections;
}

void ReaderSectionsOlderUnit(benchmark::State& state) { ReadSections(state, g_units->older); }
void ReaderSectionsCurrentUnit(benchmark::State& state) { ReadSections(state, g_units->current); }

BENCHMARK(ReaderSectionsOlderUnit)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReaderSectionsCurrentUnit)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    InitResources();
    CVT_Initialize();
    // Lives until main returns, so the pointer in g_units stays valid for the whole benchmark run.
    Units units;
    g_units = &units;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CVT_Terminate();
    return 0;
}
