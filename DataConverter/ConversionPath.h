#pragma once
// Planning of a conversion: the graph of version steps a converter offers,
// the search for a chain of steps, and the choice of the concrete versions
// (with product numbers) handed to each step.
#include <stddef.h>
#include <stdint.h>

#include <map>
#include <vector>

#include "DataConverter/DataConverter.h"

namespace vordal::cvt {

// Keys read each number as one decimal digit position; they assume minor
// numbers below 10. Computed in 64 bits so no version number can overflow.
int64_t TargetKey(const CMN_VERSION_INFO& v);
int64_t StepKey(const CMN_VERSION_INFO& source, const CMN_VERSION_INFO& destination);
int64_t ProductKey(const CMN_VERSION_INFO& v);

// Two versions are the same format version when their base pairs are equal.
bool SameBase(const CMN_VERSION_INFO& a, const CMN_VERSION_INFO& b);
// True when b's base version is above a's.
bool BaseBelow(const CMN_VERSION_INFO& a, const CMN_VERSION_INFO& b);

// The steps one converter offers for one call.
class StepGraph {
public:
    struct Edge {
        std::vector<CMN_VERSION_INFO> sources;
        CMN_VERSION_INFO destination{};
        // Position of the definition in the handle's chain that runs the edge.
        size_t definition = 0;
    };

    // A definition's version table: every source leads to the destination
    // of the table's last entry. An empty table adds no edge.
    void AddDefinitionTable(size_t definition, const std::vector<CVT_VERSION_PAIR>& table);
    // One step read from a stylesheet name; stylesheets for the same base
    // step become candidates of one edge.
    void AddStylesheetStep(const CVT_VERSION_PAIR& step);
    // Enters every edge's destination under its target key (a later edge
    // with the same key wins). Call once all edges are added.
    void IndexTargets();

    const std::vector<Edge>& Edges() const { return edges_; }
    const std::map<int64_t, size_t>& TargetKeys() const { return targetKeys_; }
    // The concrete pairs met for a base step, in the order they were met.
    const std::vector<CVT_VERSION_PAIR>* Candidates(int64_t stepKey) const;

private:
    std::vector<Edge> edges_;
    std::map<int64_t, size_t> targetKeys_;
    std::map<int64_t, std::vector<CVT_VERSION_PAIR>> candidates_;
};

// Searches a chain from `from` to `target`. A direct step wins at once;
// otherwise the shortest multi-step chain, the later one on a tie. Only steps
// that raise the base version are followed, so the search always ends.
// Returns 0 (found) or 2 (no chain); on success chain and pairs are filled.
CVT_Result FindConversionPath(const StepGraph& graph, const CMN_VERSION_INFO& from, const CMN_VERSION_INFO& target,
                              CVT_PAIR_MAP& pairs, CVT_CHAIN& chain);

// As FindConversionPath; when no chain reaches `to`, tries the destinations
// of the graph below `to`, highest first. `target` receives the version the
// chain leads to.
CVT_Result FindConversionPathOrLower(const StepGraph& graph, const CMN_VERSION_INFO& from,
                                     const CMN_VERSION_INFO& to, CVT_PAIR_MAP& pairs, CVT_CHAIN& chain,
                                     CMN_VERSION_INFO& target);

// Replaces each planned pair by the concrete candidate whose product numbers
// fit the neighbouring steps, `from` and `to`. Returns 0, or 1 when a step
// has no candidate.
CVT_Result ChooseProductVersions(const StepGraph& graph, const CMN_VERSION_INFO& from, const CMN_VERSION_INFO& to,
                                 const CVT_CHAIN& chain, CVT_PAIR_MAP& pairs);

}  // namespace vordal::cvt
