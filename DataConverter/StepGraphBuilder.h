#pragma once
// Builds the step graph of one conversion call: from the names of the
// conversion stylesheets for the "XML" converter, from the version tables of
// the chain's definitions for every other converter.
#include "DataConverter/ConversionPath.h"

namespace vordal::cvt {

inline constexpr wchar_t kXmlConverterName[] = L"XML";

bool IsXmlConverter(const CVT_CONVERTER_INFO& converter);

// Throws std::bad_alloc when a table cannot be held.
StepGraph BuildStepGraph(const CVT_CONVERTER_INFO& converter, const wchar_t* dataName);

}  // namespace vordal::cvt
