/*
 * Builds and logs one-line traces for conversions, stylesheets and termination. The Trace
 * functions test the build-time switch and hand the text to CVT_LOG_INFO, while
 * ConversionTraceLine just returns text and so works with tracing off as well.
 */
#include "DataConverter/ConversionTrace.h"

#include "DataConverter/ConverterLog.h"

namespace vordal::cvt {

namespace {

constexpr size_t kTracedNameChars = 31;
constexpr wchar_t kUnknownName[] = L"Unknown";

std::wstring TracedName(const wchar_t* name)
{
    // A shorter name passes unchanged, because substr stops at the end of the string.
    return name == nullptr ? std::wstring(kUnknownName) : std::wstring(name).substr(0, kTracedNameChars);
}

std::wstring VersionText(const CMN_VERSION_INFO& v)
{
    // Negative numbers are printed as they are, so 1.5 with product numbers of -1 reads 1.5.-1.-1.
    return std::to_wstring(v.base.unMajor) + L"." + std::to_wstring(v.base.unMinor) + L"." +
           std::to_wstring(v.product.unMajor) + L"." + std::to_wstring(v.product.unMinor);
}

}  // namespace

std::wstring ConversionTraceLine(const CVT_CONVERTER_INFO* converter, const wchar_t* dataName,
                                 const CMN_VERSION_INFO& from, const CMN_VERSION_INFO& to, TraceDirection direction,
                                 bool sizeQuery)
{
    const wchar_t* arrow = direction == TraceDirection::Enter ? L">>" : L"<<";
    const wchar_t* kind = sizeQuery ? L"Cal" : L"Cvt";
    // The first literal is wrapped in a string because a plain wide literal and a pointer cannot
    // be joined with +.
    return std::wstring(L"CONVERTER: ") + arrow + L" " + kind + L":" +
           TracedName(converter ? converter->pszName.c_str() : nullptr) + L"(" + TracedName(dataName) +
           L"): " + VersionText(from) + L" -> " + VersionText(to);
}

void TraceConversion(const CVT_CONVERTER_INFO* converter, const wchar_t* dataName, const CMN_VERSION_INFO& from,
                     const CMN_VERSION_INFO& to, TraceDirection direction, bool sizeQuery)
{
    // With the switch off the branch is dropped at compile time and no string is built, but the
    // code in it must still compile.
    if constexpr (kTraceConversions) {
        CVT_LOG_INFO(PAL_LOGINFO_STEP, ConversionTraceLine(converter, dataName, from, to, direction, sizeQuery));
    }
}

void TraceStylesheet(const std::wstring& nameOrPath, bool embedded)
{
    if constexpr (kTraceConversions) {
        CVT_LOG_INFO(PAL_LOGINFO_STEP, (embedded ? L"CONVERTER: RES: " : L"CONVERTER: FIL: ") + nameOrPath);
    }
}

void TraceTermination()
{
    if constexpr (kTraceConversions) {
        CVT_LOG_INFO(PAL_LOGINFO_STEP, L"CONVERTER TERMINATED SUCCESSFULLY");
    }
}

}  // namespace vordal::cvt
