#pragma once
// Trace lines of conversion calls. Tracing is a build-time switch and off:
// the lines are built only when it is switched on.
#include <string>

#include "DataConverter/DataConverter.h"

namespace vordal::cvt {

inline constexpr bool kTraceConversions = false;

enum class TraceDirection { Enter, Exit };

// "CONVERTER: >> Cvt:<handle name>(<data name>): a.b.c.d -> e.f.g.h" (">>"
// entering, "<<" leaving; "Cal" for a size query, "Cvt" for a conversion);
// both names cut to 31 characters, "Unknown" when absent.
std::wstring ConversionTraceLine(const CVT_CONVERTER_INFO* converter, const wchar_t* dataName,
                                 const CMN_VERSION_INFO& from, const CMN_VERSION_INFO& to, TraceDirection direction,
                                 bool sizeQuery);

void TraceConversion(const CVT_CONVERTER_INFO* converter, const wchar_t* dataName, const CMN_VERSION_INFO& from,
                     const CMN_VERSION_INFO& to, TraceDirection direction, bool sizeQuery);

// "CONVERTER: RES: <name>" for an embedded stylesheet, "CONVERTER: FIL:
// <path>" for one read from the configured folder.
void TraceStylesheet(const std::wstring& nameOrPath, bool embedded);

// "CONVERTER TERMINATED SUCCESSFULLY".
void TraceTermination();

}  // namespace vordal::cvt
