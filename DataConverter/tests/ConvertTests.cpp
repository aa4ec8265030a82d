/*
 * Drives the public conversion calls through a fake converter whose steps leave a mark in the
 * text, so the output shows which steps ran. FakeConvert logs its calls in g_calls and fails where
 * g_failure says; SetUp resets both before it initializes the library and registers the fake
 * definitions, and TearDown terminates the library again. Run makes the size call and the
 * conversion as a caller would, while tests that need a fixed buffer or a missing argument call
 * the library directly. The last test uses the built-in file-header converter instead.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DataConverter/ConverterRegistry.h"
#include "DataConverter/DataConverter.h"
#include "DataConverter/tests/VersionHelpers.h"

namespace {

using vordal::test::V;

std::string Text(const CMN_VERSION_INFO& v)
{
    return std::to_string(v.base.unMajor) + "." + std::to_string(v.base.unMinor) + "." +
           std::to_string(v.product.unMajor) + "." + std::to_string(v.product.unMinor);
}

// Two fake definitions of one converter "FAKE": 1.0 -> 1.5.0.0 and
// 1.5.0.0 -> 2.1.0.0. A step appends "|<destination>" to its input and
// records each call; a step can be told to fail.
struct FakeFailure {
    // The default of -1 matches neither fake source, whose minors are 0 and 5, so no step fails.
    int sourceMinor = -1;  // the step whose source has this base minor fails
    // False makes the size call of the step fail, true the call that writes the output.
    bool atConversion = false;
    CVT_Result result = CVT_RESULT_SUCCESS;
    bool hugeOutput = false;  // reports an output above the 32-bit range instead
};
FakeFailure g_failure;
std::vector<std::string> g_calls;

const wchar_t* FakeName() { return L"FAKE"; }

// Follows the protocol of a version table: null arrays ask for the count, and filling the arrays
// leaves the count untouched.
CVT_Result Table(CMN_VERSION_INFO* sources, CMN_VERSION_INFO* destinations, int capacity, int* count,
                 const CMN_VERSION_INFO& source, const CMN_VERSION_INFO& destination)
{
    if (sources == nullptr || destinations == nullptr) {
        *count = 1;
        return CVT_RESULT_SUCCESS;
    }
    if (capacity < 1) return CVT_RESULT_INSUFFICIENT_BUFFER;
    sources[0] = source;
    destinations[0] = destination;
    return CVT_RESULT_SUCCESS;
}
CVT_Result FirstTable(CMN_VERSION_INFO* s, CMN_VERSION_INFO* d, int capacity, int* count)
{
    return Table(s, d, capacity, count, V(1, 0), V(1, 5, 0, 0));
}
CVT_Result SecondTable(CMN_VERSION_INFO* s, CMN_VERSION_INFO* d, int capacity, int* count)
{
    // The source equals the destination of the first table, product included, so the two steps can
    // be joined.
    return Table(s, d, capacity, count, V(1, 5, 0, 0), V(2, 1, 0, 0));
}

CVT_Result FakeConvert(const wchar_t*, const unsigned char* data, uint64_t dataSize, const CMN_VERSION_INFO* from,
                       const CMN_VERSION_INFO* to, const CVT_EXTRA_INPUT*, int, unsigned char* dst, uint64_t dstSize,
                       uint64_t* size, CMN_VERSION_INFO*, std::string*)
{
    g_calls.push_back((dst ? "Cvt " : "Cal ") + Text(*from) + "->" + Text(*to));
    // A null destination marks a size call. With minor 5 and atConversion set, the second step
    // still reports its size and fails only when it should write.
    if (from->base.unMinor == g_failure.sourceMinor && (dst != nullptr) == g_failure.atConversion) {
        if (g_failure.hugeOutput) {
            *size = uint64_t{1} << 32;
            return CVT_RESULT_SUCCESS;
        }
        return g_failure.result;
    }
    // Both markers are 8 bytes long, so a 6-byte input grows to 14 and then to 22.
    const std::string marker = "|" + Text(*to);
    if (dst == nullptr) {
        *size = dataSize + marker.size();
        return CVT_RESULT_SUCCESS;
    }
    // The step must be handed exactly the size it reported, even when the caller's own buffer
    // could be larger.
    EXPECT_EQ(dstSize, dataSize + marker.size());
    // Reads one byte past the data. For the first step that is the caller's input, so tests have
    // to pass text that ends with a NUL.
    EXPECT_EQ(data[dataSize], 0) << "intermediate buffers end with a NUL";
    std::memcpy(dst, data, dataSize);
    std::memcpy(dst + dataSize, marker.data(), marker.size());
    // The size is not written here, so what the caller is told has to come from the size call.
    return CVT_RESULT_SUCCESS;
}

class Convert : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_failure = FakeFailure{};
        g_calls.clear();
        ASSERT_EQ(CVT_Initialize(), CVT_RESULT_SUCCESS);
        // Registered in chain order, so the edges of the plan are numbered 0 and 1. This has to
        // happen before the converter is looked up by name.
        for (const CVT_PFN_GetTargetVersion table : {FirstTable, SecondTable}) {
            CVT_CONVERTER_DEF definition;
            definition.pfnGetName = FakeName;
            definition.pfnGetTargetVersion = table;
            definition.pfnConvert = FakeConvert;
            definition.pszName = FakeName();
            vordal::cvt::RegisterDefinition(definition);
        }
        ASSERT_EQ(CVT_GetConverter(L"FAKE", &fake_), CVT_RESULT_SUCCESS);
    }
    // The fake definitions have to be gone after this, as the next SetUp registers them again and
    // a leftover pair would add edges to the graph.
    void TearDown() override { CVT_Terminate(); }

    struct Outcome {
        CVT_Result result;
        uint64_t size;
        CMN_VERSION_INFO reached;
        std::string output;
    };

    // The caller's usual pair of calls: size, then a buffer of that size
    // (plus slack); the buffer starts filled with '#'.
    Outcome Run(void* handle, const std::string& input, const CMN_VERSION_INFO& from, const CMN_VERSION_INFO& to,
                int slack = 0, const wchar_t* dataName = L"FAKE_DATA")
    {
        const auto* bytes = reinterpret_cast<const unsigned char*>(input.c_str());
        std::string text;
        Outcome sized{};
        sized.result = CVT_Convert(handle, dataName, bytes, input.size(), &from, &to, nullptr, 0, nullptr, 0,
                                   &sized.size, &sized.reached, &text);
        // If the size call fails, its result is returned as it is, with an empty output.
        if (sized.result != CVT_RESULT_SUCCESS) return sized;
        Outcome done{};
        // A slack of -1 becomes the largest 64-bit value, and the sum wraps around to one less
        // than the size. The size must therefore be at least 1.
        std::string buffer(sized.size + static_cast<uint64_t>(slack), '#');
        done.result = CVT_Convert(handle, dataName, bytes, input.size(), &from, &to, nullptr, 0,
                                  reinterpret_cast<unsigned char*>(buffer.data()), buffer.size(), &done.size,
                                  &done.reached, &text);
        // The whole buffer is kept, not just the reported size, so that bytes left at '#' can be
        // seen.
        done.output = buffer;
        return done;
    }

    CVT_CONVERTER_INFO* fake_ = nullptr;
};

TEST_F(Convert, RunsEveryStepFirstForItsSizeThenIntoABuffer)
{
    const Outcome outcome = Run(fake_, "<doc/>", V(1, 0), V(2, 1));
    EXPECT_EQ(outcome.result, CVT_RESULT_SUCCESS);
    EXPECT_EQ(outcome.output, "<doc/>|1.5.0.0|2.1.0.0");
    EXPECT_EQ(outcome.size, outcome.output.size());
    EXPECT_EQ(outcome.reached, V(2, 1, 0, 0));
    // The size of the second step depends on the text the first one makes, so even a size call has
    // to convert step one. The conversion then starts over, which shows that nothing is kept
    // between the two calls.
    const std::vector<std::string> calls = {
        // size call: every step but the last runs in full
        "Cal 1.0.-1.-1->1.5.0.0", "Cvt 1.0.-1.-1->1.5.0.0", "Cal 1.5.0.0->2.1.0.0",
        // conversion
        "Cal 1.0.-1.-1->1.5.0.0", "Cvt 1.0.-1.-1->1.5.0.0", "Cal 1.5.0.0->2.1.0.0", "Cvt 1.5.0.0->2.1.0.0"};
    EXPECT_EQ(g_calls, calls);
}

TEST_F(Convert, SizeCallReportsTheVersionItWouldReach)
{
    const std::string input = "<doc/>";
    const CMN_VERSION_INFO from = V(1, 0), to = V(2, 1);
    uint64_t size = 0;
    // Starts at a version no step leads to, so that a size call which leaves it unwritten is
    // noticed.
    CMN_VERSION_INFO reached = V(9, 9);
    std::string text;
    ASSERT_EQ(CVT_Convert(fake_, L"FAKE_DATA", reinterpret_cast<const unsigned char*>(input.c_str()), input.size(),
                          &from, &to, nullptr, 0, nullptr, 0, &size, &reached, &text),
              CVT_RESULT_SUCCESS);
    // Two markers of 8 bytes each.
    EXPECT_EQ(size, input.size() + 16);
    EXPECT_EQ(reached, V(2, 1, 0, 0));
}

TEST_F(Convert, TargetAboveTheLastStepStopsAtTheHighestReachable)
{
    const Outcome outcome = Run(fake_, "<doc/>", V(1, 0), V(3, 0));
    EXPECT_EQ(outcome.result, CVT_RESULT_SUCCESS);
    EXPECT_EQ(outcome.output, "<doc/>|1.5.0.0|2.1.0.0");
    EXPECT_EQ(outcome.reached, V(2, 1, 0, 0));

    // 2.1 lies above the requested 2.0, so the second step is left out and the chain ends at 1.5.
    const Outcome lower = Run(fake_, "<doc/>", V(1, 0), V(2, 0));
    EXPECT_EQ(lower.output, "<doc/>|1.5.0.0");
    EXPECT_EQ(lower.reached, V(1, 5, 0, 0));
}

TEST_F(Convert, WithoutAChainTheInputComesBackUnchanged)
{
    // The first source already has the target's base version, and no step starts at the other two.
    // The version reported is the source in full, so the product 3.4 must survive.
    for (const CMN_VERSION_INFO& from : {V(2, 1, 3, 4), V(1, 7), V(3, 0)}) {
        const Outcome outcome = Run(fake_, "<doc/>", from, V(2, 1));
        EXPECT_EQ(outcome.result, CVT_RESULT_SUCCESS);
        EXPECT_EQ(outcome.output, "<doc/>");
        EXPECT_EQ(outcome.reached, from);
    }
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(Convert, FailingStepDeliversWhatWasConvertedOrNothing)
{
    struct Case {
        int sourceMinor;
        bool atConversion;
        CVT_Result stepResult;
        CVT_Result expected;
        const char* output;  // null: nothing written to the buffer
        // The version before the failing step, reported even when nothing is written.
        CMN_VERSION_INFO reached;
    };
    // The step's answer decides what the caller gets. A missing resource, a failed conversion, a
    // missing path or a partial result keeps the text of the earlier steps; the other codes are
    // passed on and leave the buffer alone. If the first step fails in the tolerated way, the
    // input itself is delivered, still at 1.0.
    const Case cases[] = {
        {5, false, CVT_RESULT_RESOURCE_NOT_FOUND, CVT_RESULT_PARTIALLY_CONVERTED, "<doc/>|1.5.0.0", V(1, 5, 0, 0)},
        {5, true, CVT_RESULT_CONVERSION_FAILED, CVT_RESULT_PARTIALLY_CONVERTED, "<doc/>|1.5.0.0", V(1, 5, 0, 0)},
        {5, false, CVT_RESULT_NO_CONVERSION_PATH, CVT_RESULT_PARTIALLY_CONVERTED, "<doc/>|1.5.0.0", V(1, 5, 0, 0)},
        {5, true, CVT_RESULT_PARTIALLY_CONVERTED, CVT_RESULT_PARTIALLY_CONVERTED, "<doc/>|1.5.0.0", V(1, 5, 0, 0)},
        {0, false, CVT_RESULT_RESOURCE_NOT_FOUND, CVT_RESULT_PARTIALLY_CONVERTED, "<doc/>", V(1, 0)},
        {5, false, CVT_RESULT_MEMORY_ALLOCATION_FAILED, CVT_RESULT_MEMORY_ALLOCATION_FAILED, nullptr, V(1, 5, 0, 0)},
        {5, true, CVT_RESULT_INVALID_PARAM, CVT_RESULT_INVALID_PARAM, nullptr, V(1, 5, 0, 0)},
        {0, true, CVT_RESULT_FAIL, CVT_RESULT_FAIL, nullptr, V(1, 0)},
        {5, false, CVT_RESULT_INSUFFICIENT_BUFFER, CVT_RESULT_INSUFFICIENT_BUFFER, nullptr, V(1, 5, 0, 0)},
    };
    const std::string input = "<doc/>";
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "step from 1." << c.sourceMinor << (c.atConversion ? " converting" : " sizing")
                                        << " answers " << c.stepResult);
        g_failure = FakeFailure{c.sourceMinor, c.atConversion, c.stepResult, false};
        const CMN_VERSION_INFO from = V(1, 0), to = V(2, 1);
        // Larger than the 22 bytes of the full result, so a short buffer is never the cause of a
        // failure here.
        std::string buffer(64, '#');
        uint64_t size = 0;
        CMN_VERSION_INFO reached{};
        std::string text;
        EXPECT_EQ(CVT_Convert(fake_, L"FAKE_DATA", reinterpret_cast<const unsigned char*>(input.c_str()), input.size(),
                              &from, &to, nullptr, 0, reinterpret_cast<unsigned char*>(buffer.data()), buffer.size(),
                              &size, &reached, &text),
                  c.expected);
        EXPECT_EQ(reached, c.reached);
        if (c.output != nullptr) {
            EXPECT_EQ(buffer.substr(0, size), c.output);
        } else {
            EXPECT_EQ(buffer, std::string(64, '#'));
        }
    }
}

TEST_F(Convert, BufferOneByteShortGetsNothing)
{
    // The buffer has 21 bytes for a result of 22. It must stay all '#', so a result that does not
    // fit is not written in part.
    const Outcome outcome = Run(fake_, "<doc/>", V(1, 0), V(2, 1), -1);
    EXPECT_EQ(outcome.result, CVT_RESULT_INSUFFICIENT_BUFFER);
    EXPECT_EQ(outcome.output, std::string(outcome.output.size(), '#'));

    // Also when the input is handed back unchanged.
    const Outcome unchanged = Run(fake_, "<doc/>", V(2, 1), V(2, 1), -1);
    EXPECT_EQ(unchanged.result, CVT_RESULT_INSUFFICIENT_BUFFER);
    EXPECT_EQ(unchanged.output, "#####");
}

TEST_F(Convert, StepOutputAboveThe32BitRangeIsRefused)
{
    // The first step reports 2^32 bytes, one more than 32 bits can hold. The size call already
    // refuses this, so Run returns before it allocates a buffer.
    g_failure = FakeFailure{0, false, CVT_RESULT_SUCCESS, true};
    const Outcome outcome = Run(fake_, "<doc/>", V(1, 0), V(2, 1));
    EXPECT_EQ(outcome.result, CVT_RESULT_MEMORY_ALLOCATION_FAILED);
    EXPECT_EQ(outcome.reached, V(1, 0));
}

TEST_F(Convert, RefusesHandlesThatAreNotLiveAndMissingArguments)
{
    const std::string input = "<doc/>";
    const auto* data = reinterpret_cast<const unsigned char*>(input.c_str());
    const CMN_VERSION_INFO from = V(1, 0), to = V(2, 1);
    uint64_t size = 0;
    CMN_VERSION_INFO reached{};
    std::string text;
    // A valid address that was not handed out as a converter, so the handle has to be checked
    // against the live ones.
    int notAHandle = 0;
    EXPECT_EQ(CVT_Convert(&notAHandle, L"D", data, 6, &from, &to, nullptr, 0, nullptr, 0, &size, &reached, &text),
              CVT_RESULT_INVALID_PARAM);
    // From here on one argument at a time is missing while the others are good, so each refusal
    // has a single cause.
    EXPECT_EQ(CVT_Convert(fake_, L"D", nullptr, 6, &from, &to, nullptr, 0, nullptr, 0, &size, &reached, &text),
              CVT_RESULT_INVALID_PARAM);
    EXPECT_EQ(CVT_Convert(fake_, L"D", data, 6, nullptr, &to, nullptr, 0, nullptr, 0, &size, &reached, &text),
              CVT_RESULT_INVALID_PARAM);
    EXPECT_EQ(CVT_Convert(fake_, L"D", data, 6, &from, nullptr, nullptr, 0, nullptr, 0, &size, &reached, &text),
              CVT_RESULT_INVALID_PARAM);
    EXPECT_EQ(CVT_Convert(fake_, L"D", data, 6, &from, &to, nullptr, 0, nullptr, 0, nullptr, &reached, &text),
              CVT_RESULT_INVALID_PARAM);
    // Released last, because the checks above need a live handle. The pointer keeps its value, yet
    // it has to be refused from now on.
    CVT_ReleaseConverter(fake_);
    EXPECT_EQ(CVT_Convert(fake_, L"D", data, 6, &from, &to, nullptr, 0, nullptr, 0, &size, &reached, &text),
              CVT_RESULT_INVALID_PARAM);
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(Convert, ConversionPathOfTheExactTargetOnly)
{
    CVT_PAIR_MAP pairs;
    CVT_CHAIN chain;
    CMN_VERSION_INFO reached{};
    const CMN_VERSION_INFO from = V(1, 0), to = V(2, 1), above = V(3, 0);
    ASSERT_EQ(CVT_GetConversionPath(fake_, L"FAKE_DATA", &from, &to, &pairs, &chain, &reached), CVT_RESULT_SUCCESS);
    // The chain holds edge numbers, which are also the keys of the pair map read in the next line.
    EXPECT_EQ(chain, (CVT_CHAIN{0, 1}));
    EXPECT_EQ(pairs.at(1).first, V(1, 5, 0, 0));
    EXPECT_EQ(reached, V(2, 1, 0, 0));
    // Unlike CVT_Convert, this call does not fall back to 2.1 when 3.0 is asked for; it reports no
    // path and gives the source as the version reached.
    EXPECT_EQ(CVT_GetConversionPath(fake_, L"FAKE_DATA", &from, &above, &pairs, &chain, &reached),
              CVT_RESULT_NO_CONVERSION_PATH);
    EXPECT_EQ(reached, from);
}

TEST_F(Convert, FileHeaderOfAnOldVersionBecomesTheCurrentHeader)
{
    CVT_CONVERTER_INFO* nox = nullptr;
    ASSERT_EQ(CVT_GetConverter(L"NOX", &nox), CVT_RESULT_SUCCESS);
    std::string header(96, '\0');
    // The letters repeat only every 26 bytes, so a block copied to the wrong place would usually
    // show.
    for (size_t i = 0; i < header.size(); ++i) header[i] = static_cast<char>('A' + i % 26);

    const Outcome converted = Run(nox, header, V(1, 3), V(2, 1), 0, L"NOX_HEADER");
    EXPECT_EQ(converted.result, CVT_RESULT_SUCCESS);
    EXPECT_EQ(converted.reached, V(2, 1, 2, 1));
    ASSERT_EQ(converted.output.size(), 96u);
    EXPECT_EQ(converted.output.substr(0, 72), header.substr(0, 72));
    // The first 72 bytes carry over and the next 8 are replaced. The explicit length is needed
    // because the expected text ends in two NULs, at which a plain literal would be cut off.
    EXPECT_EQ(converted.output.substr(72, 8), std::string("BRISCA\0\0", 8));

    // The built-in table has no step from either version, so the header comes back byte for byte
    // with its own version.
    for (const CMN_VERSION_INFO& from : {V(2, 0), V(1, 6)}) {
        const Outcome unchanged = Run(nox, header, from, V(2, 1), 0, L"NOX_HEADER");
        EXPECT_EQ(unchanged.result, CVT_RESULT_SUCCESS);
        EXPECT_EQ(unchanged.output, header);
        EXPECT_EQ(unchanged.reached, from);
    }
    CVT_ReleaseConverter(nox);
}

}  // namespace
