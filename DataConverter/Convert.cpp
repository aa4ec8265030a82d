// CVT_Convert: plans a chain of version steps for the handle's converter and
// runs it, each step first asked for its output size and then run into a
// buffer of that size. When no chain reaches the wanted version the highest
// lower version that can be reached is taken; when none can be reached the
// input comes back unchanged.
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "CommonUtil/Logging.h"
#include "DataConverter/BuiltInConverters.h"
#include "DataConverter/ConversionTrace.h"
#include "DataConverter/ConverterLog.h"
#include "DataConverter/ConverterSettings.h"
#include "DataConverter/StepGraphBuilder.h"

namespace {

using vordal::cvt::TraceDirection;

constexpr wchar_t kInvalidParameter[] = L"INVALID INPUT PARAMETER";
// A step's output size is carried as a 32-bit count.
constexpr uint64_t kMaxStepOutput = std::numeric_limits<int32_t>::max();

// Results of a step that leave the data converted so far usable.
bool IsPartialFailure(CVT_Result result)
{
    // Codes outside this list, such as an invalid parameter or an allocation failure, make
    // RunChain return without handing over any data.
    return result == CVT_RESULT_NO_CONVERSION_PATH || result == CVT_RESULT_RESOURCE_NOT_FOUND ||
           result == CVT_RESULT_CONVERSION_FAILED || result == CVT_RESULT_PARTIALLY_CONVERTED;
}

// Hands data to the caller: its size always, its bytes when a buffer is
// given and large enough.
CVT_Result Deliver(const unsigned char* data, uint64_t dataSize, unsigned char* dst, uint64_t dstSize,
                   uint64_t* size, CVT_Result result)
{
    *size = dataSize;
    // The size is stored before this test, so a caller whose buffer is too short still learns the
    // length to allocate. In that case CVT_RESULT_INSUFFICIENT_BUFFER takes the place of the
    // result passed in.
    if (dst != nullptr) {
        if (dstSize < dataSize) {
            return CVT_RESULT_INSUFFICIENT_BUFFER;
        }
        std::memcpy(dst, data, dataSize);
    }
    return result;
}

// The built-in XML converter stores its whole output in the text object on
// every successful call, size queries included.
bool HoldsStepOutput(CVT_PFN_Convert convert, const std::string& text, uint64_t stepSize)
{
    // Comparing the sizes keeps text of another length from passing as the step's output; on a
    // mismatch the step is run a second time instead.
    return convert == CVT_XMLC_Convert && text.size() == stepSize;
}

// Keeps references to the caller's two versions, so it must not outlive the CVT_Convert call. Exit
// passes its result through, which lets a return statement write the trace record and return in
// one expression.
struct CallTrace {
    const CVT_CONVERTER_INFO* converter;
    const wchar_t* dataName;
    const CMN_VERSION_INFO& from;
    const CMN_VERSION_INFO& to;
    bool sizeQuery;

    CVT_Result Exit(CVT_Result result) const
    {
        vordal::cvt::TraceConversion(converter, dataName, from, to, TraceDirection::Exit, sizeQuery);
        return result;
    }
};

// Feeds the output of one step to the next and needs a chain of at least one step. A partial
// failure hands over the data as it stood before the failing step: if the third of three steps
// reports CVT_RESULT_CONVERSION_FAILED, the caller gets the second step's output,
// CVT_RESULT_PARTIALLY_CONVERTED, and the third step's source version in *reached.
CVT_Result RunChain(const CVT_CONVERTER_INFO& converter, const vordal::cvt::StepGraph& graph,
                    const CVT_CHAIN& chain, const CVT_PAIR_MAP& pairs, const wchar_t* dataName,
                    const unsigned char* data, uint64_t dataSize, const CVT_EXTRA_INPUT* extra, int extraCount,
                    unsigned char* dst, uint64_t dstSize, uint64_t* size, CMN_VERSION_INFO* reached,
                    std::string* text)
{
    const bool xml = vordal::cvt::IsXmlConverter(converter);
    std::unique_ptr<unsigned char[]> intermediate;
    // Points at the caller's input at first and at the bytes owned by intermediate after the first
    // completed step.
    const unsigned char* current = data;
    uint64_t currentSize = dataSize;

    for (size_t step = 0; step < chain.size(); ++step) {
        const CVT_VERSION_PAIR& pair = pairs.at(chain[step]);
        // A chain element is both the key into pairs and the index of a graph edge. The edge tells
        // which definition performs the step; for the XML converter definition 0 performs them
        // all.
        const size_t definition = xml ? 0 : graph.Edges()[static_cast<size_t>(chain[step])].definition;
        const CVT_PFN_Convert convert = converter.converterDefs.at(definition).pfnConvert;
        if (convert == nullptr) {
            return CVT_RESULT_INVALID_PARAM;
        }

        CVT_Result result = convert(dataName, current, currentSize, &pair.first, &pair.second, extra, extraCount,
                                    nullptr, 0, size, reached, text);
        if (result != CVT_RESULT_SUCCESS) {
            *reached = pair.first;
            if (IsPartialFailure(result)) {
                return Deliver(current, currentSize, dst, dstSize, size, CVT_RESULT_PARTIALLY_CONVERTED);
            }
            VLOG("CVT_Convert err3=%ld", static_cast<long>(result));
            return result;
        }
        // Copied because the second convert call writes to *size again.
        const uint64_t stepSize = *size;
        const bool last = step + 1 == chain.size();
        // A size query can skip just the last run, since an earlier step's output is the next
        // step's input. With two steps, the first is queried and run, the second queried only.
        if (last && dst == nullptr) {
            *reached = pair.second;
            return CVT_RESULT_SUCCESS;
        }
        // A step size of 2147483647 passes, 2147483648 does not. The limit also keeps the addition
        // of one byte below from wrapping.
        if (stepSize > kMaxStepOutput) {
            *reached = pair.first;
            VLOG("CVT_Convert err4=%ld", static_cast<long>(CVT_RESULT_MEMORY_ALLOCATION_FAILED));
            return CVT_RESULT_MEMORY_ALLOCATION_FAILED;
        }
        // The extra byte takes the zero written after the step and is not counted in currentSize.
        // It also gives a step with empty output a valid buffer.
        std::unique_ptr<unsigned char[]> output(new unsigned char[stepSize + 1]);
        if (HoldsStepOutput(convert, *text, stepSize)) {
            // The size query left the step's output in text: the same bytes
            // a second run would write.
            std::memcpy(output.get(), text->data(), stepSize);
        } else {
            result = convert(dataName, current, currentSize, &pair.first, &pair.second, extra, extraCount,
                             output.get(), stepSize, size, reached, text);
        }
        if (result != CVT_RESULT_SUCCESS) {
            *reached = pair.first;
            // current still refers to this step's input, because it moves on only after the step
            // has succeeded.
            if (IsPartialFailure(result)) {
                return Deliver(current, currentSize, dst, dstSize, size, CVT_RESULT_PARTIALLY_CONVERTED);
            }
            VLOG("CVT_Convert err4=%ld", static_cast<long>(result));
            return result;
        }
        output[stepSize] = 0;
        // Frees the previous step's buffer, which current pointed to until now, so this has to
        // wait until the step has finished reading its input.
        intermediate = std::move(output);
        current = intermediate.get();
        currentSize = stepSize;
    }

    *reached = pairs.at(chain.back()).second;
    *size = currentSize;
    // dst is not null here, as a size query has already returned from the loop. *size and *reached
    // are set first, so the caller can retry with a buffer that fits.
    if (currentSize > dstSize) {
        VLOG("CVT_Convert err5=%ld", static_cast<long>(CVT_RESULT_INSUFFICIENT_BUFFER));
        return CVT_RESULT_INSUFFICIENT_BUFFER;
    }
    std::memcpy(dst, current, currentSize);
    return CVT_RESULT_SUCCESS;
}

}  // namespace

// Checks its arguments, plans a chain and leaves the work to RunChain. A null dst makes the call a
// size query. Returns after the Enter record pass through trace.Exit so that the two records pair
// up; rejected arguments return before either is written.
CVT_Result CVT_Convert(void* handle, const wchar_t* dataName, const unsigned char* data, uint64_t dataSize,
                       const CMN_VERSION_INFO* from, const CMN_VERSION_INFO* to, const CVT_EXTRA_INPUT* extra,
                       int extraCount, unsigned char* dst, uint64_t dstSize, uint64_t* size,
                       CMN_VERSION_INFO* reached, std::string* text)
{
    const CVT_CONVERTER_INFO* converter = CVT_GetConverterInfoFromHandle(handle);
    if (converter == nullptr || dataName == nullptr || data == nullptr || from == nullptr || to == nullptr ||
        size == nullptr || reached == nullptr || text == nullptr) {
        CVT_LOG_ERROR(PAL_LOGERROR_ERROR, kInvalidParameter);
        VLOG("CVT_Convert err1");
        return CVT_RESULT_INVALID_PARAM;
    }
    const CallTrace trace{converter, dataName, *from, *to, dst == nullptr};
    vordal::cvt::TraceConversion(converter, dataName, *from, *to, TraceDirection::Enter, dst == nullptr);

    try {
        // Holds one settings snapshot for this thread until the call ends, so planning and steps
        // that ask for CurrentSettings see the same values even if the INI file changes meanwhile.
        const vordal::cvt::SettingsScope settings;
        const vordal::cvt::StepGraph graph = vordal::cvt::BuildStepGraph(*converter, dataName);
        CVT_PAIR_MAP pairs;
        CVT_CHAIN chain;
        CMN_VERSION_INFO target{};
        // Having no path is not an error here: the input is delivered with success, and *reached
        // equal to *from tells the caller that nothing was converted.
        if (vordal::cvt::FindConversionPathOrLower(graph, *from, *to, pairs, chain, target) != CVT_RESULT_SUCCESS) {
            *reached = *from;
            return trace.Exit(Deliver(data, dataSize, dst, dstSize, size, CVT_RESULT_SUCCESS));
        }
        const CVT_Result chosen = vordal::cvt::ChooseProductVersions(graph, *from, *to, chain, pairs);
        if (chosen != CVT_RESULT_SUCCESS) {
            VLOG("CVT_Convert err2=%ld", static_cast<long>(chosen));
            *reached = *from;
            // The input is delivered along with the error code, unlike a failure inside RunChain
            // that is not partial.
            return trace.Exit(Deliver(data, dataSize, dst, dstSize, size, chosen));
        }
        return trace.Exit(RunChain(*converter, graph, chain, pairs, dataName, data, dataSize, extra, extraCount, dst,
                                   dstSize, size, reached, text));
    } catch (const std::bad_alloc&) {
        return trace.Exit(CVT_RESULT_MEMORY_ALLOCATION_FAILED);
    }
}

// Plans like CVT_Convert but runs no step. It does not fall back to a lower version: without a
// path to the wanted version it returns CVT_RESULT_NO_CONVERSION_PATH.
CVT_Result CVT_GetConversionPath(void* handle, const wchar_t* dataName, const CMN_VERSION_INFO* from,
                                 const CMN_VERSION_INFO* to, CVT_PAIR_MAP* pairs, CVT_CHAIN* chain,
                                 CMN_VERSION_INFO* reached)
{
    const CVT_CONVERTER_INFO* converter = CVT_GetConverterInfoFromHandle(handle);
    if (converter == nullptr || dataName == nullptr || from == nullptr || to == nullptr || pairs == nullptr ||
        chain == nullptr || reached == nullptr) {
        CVT_LOG_ERROR(PAL_LOGERROR_ERROR, kInvalidParameter);
        return CVT_RESULT_INVALID_PARAM;
    }
    try {
        const vordal::cvt::StepGraph graph = vordal::cvt::BuildStepGraph(*converter, dataName);
        // Planning works on local containers that are moved out at the end, so a failure leaves
        // the caller's pairs and chain as they were.
        CVT_PAIR_MAP planned;
        CVT_CHAIN steps;
        if (vordal::cvt::FindConversionPath(graph, *from, *to, planned, steps) != CVT_RESULT_SUCCESS) {
            *reached = *from;
            return CVT_RESULT_NO_CONVERSION_PATH;
        }
        const CVT_Result chosen = vordal::cvt::ChooseProductVersions(graph, *from, *to, steps, planned);
        if (chosen != CVT_RESULT_SUCCESS) {
            return chosen;
        }
        *reached = planned.at(steps.back()).second;
        *pairs = std::move(planned);
        *chain = std::move(steps);
        return CVT_RESULT_SUCCESS;
    } catch (const std::bad_alloc&) {
        return CVT_RESULT_MEMORY_ALLOCATION_FAILED;
    }
}
