/*
 * Collects the version steps a converter can take into one graph for path planning. The steps come
 * either from stylesheet names, which depend on the section, or from the tables the definitions
 * report, which do not. Targets are indexed last, once every step has been added.
 */
#include "DataConverter/StepGraphBuilder.h"

#include <vector>

#include "DataConverter/StylesheetName.h"
#include "DataConverter/XMLConverter/StylesheetCatalog.h"

namespace vordal::cvt {

namespace {

// A definition's steps; empty when it reports none or fails to list them.
std::vector<CVT_VERSION_PAIR> VersionTable(const CVT_CONVERTER_DEF& definition)
{
    std::vector<CVT_VERSION_PAIR> table;
    if (definition.pfnGetTargetVersion == nullptr) {
        return table;
    }
    int count = 0;
    if (definition.pfnGetTargetVersion(nullptr, nullptr, 0, &count) != CVT_RESULT_SUCCESS || count <= 0) {
        return table;
    }
    std::vector<CMN_VERSION_INFO> sources(static_cast<size_t>(count));
    std::vector<CMN_VERSION_INFO> destinations(static_cast<size_t>(count));
    int ignored = count;
    // The first call's count sized both arrays and is the capacity here; the count written back is
    // not used.
    if (definition.pfnGetTargetVersion(sources.data(), destinations.data(), count, &ignored) != CVT_RESULT_SUCCESS) {
        return table;
    }
    for (size_t i = 0; i < sources.size(); ++i) {
        table.emplace_back(sources[i], destinations[i]);
    }
    return table;
}

}  // namespace

bool IsXmlConverter(const CVT_CONVERTER_INFO& converter) { return converter.pszName == kXmlConverterName; }

StepGraph BuildStepGraph(const CVT_CONVERTER_INFO& converter, const wchar_t* dataName)
{
    StepGraph graph;
    if (IsXmlConverter(converter)) {
        for (const std::wstring& name : ConversionStylesheetNames(dataName)) {
            if (const auto step = StepOfStylesheetName(name)) {
                graph.AddStylesheetStep(*step);
            }
        }
    } else {
        for (size_t definition = 0; definition < converter.converterDefs.size(); ++definition) {
            // An unusable table is added as an empty one, and the number passed stays the
            // definition's position in converterDefs.
            graph.AddDefinitionTable(definition, VersionTable(converter.converterDefs[definition]));
        }
    }
    graph.IndexTargets();
    return graph;
}

}  // namespace vordal::cvt
