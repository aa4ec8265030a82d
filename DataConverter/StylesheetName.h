#pragma once
// Names of conversion stylesheets: the section name followed by
// "_s<a>_<b>_<c>_<d>_d<e>_<f>_<g>_<h>.xsl" for the step a.b.c.d -> e.f.g.h.
#include <optional>
#include <string>

#include "DataConverter/DataConverter.h"

namespace vordal::cvt {

std::wstring StylesheetName(const std::wstring& section, const CMN_VERSION_INFO& from, const CMN_VERSION_INFO& to);

// The step a stylesheet name stands for; none for a name without "_s" or
// with fewer than eight version numbers after it.
std::optional<CVT_VERSION_PAIR> StepOfStylesheetName(const std::wstring& name);

}  // namespace vordal::cvt
