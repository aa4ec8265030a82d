/*
 * Plans how to get from one format version to another. A StepGraph is first filled with edges and
 * candidate pairs and then indexed by target; the search walks its edges by base version and
 * yields a chain of edge indexes with one planned pair per edge. If the wanted version cannot be
 * reached, lower destinations are tried. A last pass swaps the planned pairs for candidates with
 * fitting product numbers. Chains hold positions in the edge list, so they are valid just for the
 * graph that produced them.
 */
#include "DataConverter/ConversionPath.h"

#include <optional>
#include <utility>

namespace vordal::cvt {

namespace {

constexpr int64_t kMajorWeight = 100;
constexpr int64_t kMinorWeight = 10;
constexpr int64_t kSourceShift = 100;

// A chain found from one base version to the search's target.
struct Plan {
    CVT_CHAIN chain;
    // Keyed by edge index. An edge cannot occur twice in a chain, since each step ends at a higher
    // base version.
    CVT_PAIR_MAP pairs;
};

using BaseKey = std::pair<int32_t, int32_t>;
using Memo = std::map<BaseKey, std::optional<Plan>>;

// Pairs compare the major number first and then the minor, which BaseBelow relies on: 1.5 is below
// 2.0.
BaseKey BaseOf(const CMN_VERSION_INFO& v) { return {v.base.unMajor, v.base.unMinor}; }

// The search result depends only on the base version it starts from, so each
// base is searched once; without this a dense graph would be walked once per
// path through it.
const std::optional<Plan>& Search(const StepGraph& graph, const CMN_VERSION_INFO& from,
                                  const CMN_VERSION_INFO& target, Memo& memo)
{
    // The memo is valid for one graph and one target. A stored nullopt records a base without a
    // chain, so dead ends are not searched again either.
    const BaseKey key = BaseOf(from);
    if (const auto known = memo.find(key); known != memo.end()) {
        return known->second;
    }

    std::vector<Plan> candidates;
    const auto& edges = graph.Edges();
    for (size_t index = 0; index < edges.size(); ++index) {
        const StepGraph::Edge& edge = edges[index];
        const int edgeIndex = static_cast<int>(index);
        for (const CMN_VERSION_INFO& source : edge.sources) {
            // Demanding a rise in the base version rules out cycles, so the recursion cannot come
            // back to a base whose search is still running.
            if (!SameBase(source, from) || !BaseBelow(source, edge.destination)) {
                continue;
            }
            // A direct edge returns at once and discards multi-step candidates gathered from
            // earlier edges.
            if (SameBase(edge.destination, target)) {
                Plan direct;
                direct.chain.push_back(edgeIndex);
                direct.pairs.emplace(edgeIndex, CVT_VERSION_PAIR(source, target));
                return memo[key] = std::move(direct);
            }
            // The reference stays valid while other searches add entries, because std::map does
            // not move its elements.
            const std::optional<Plan>& rest = Search(graph, edge.destination, target, memo);
            if (!rest) {
                continue;
            }
            Plan candidate;
            candidate.chain.push_back(edgeIndex);
            candidate.pairs.emplace(edgeIndex, CVT_VERSION_PAIR(source, edge.destination));
            candidate.chain.insert(candidate.chain.end(), rest->chain.begin(), rest->chain.end());
            candidate.pairs.insert(rest->pairs.begin(), rest->pairs.end());
            candidates.push_back(std::move(candidate));
        }
    }

    const Plan* best = nullptr;
    for (const Plan& candidate : candidates) {
        // With <=, a later candidate of equal length replaces an earlier one: of lengths 3, 2 and
        // 2 the third is taken.
        if (best == nullptr || candidate.chain.size() <= best->chain.size()) {
            best = &candidate;
        }
    }
    if (best == nullptr) {
        return memo[key] = std::nullopt;
    }
    return memo[key] = *best;
}

}  // namespace

int64_t TargetKey(const CMN_VERSION_INFO& v)
{
    // Version 2.1 gives 2 * 100 + 1 * 10 = 210.
    return v.base.unMajor * kMajorWeight + v.base.unMinor * kMinorWeight;
}

int64_t StepKey(const CMN_VERSION_INFO& source, const CMN_VERSION_INFO& destination)
{
    // A step from 1.5 to 2.1 gives 150 * 100 + 210 = 15210. Product numbers are left out, so pairs
    // that differ just in these share a key and become candidates of the same step.
    return TargetKey(source) * kSourceShift + TargetKey(destination);
}

int64_t ProductKey(const CMN_VERSION_INFO& v)
{
    return v.product.unMajor * kMajorWeight + v.product.unMinor * kMinorWeight;
}

bool SameBase(const CMN_VERSION_INFO& a, const CMN_VERSION_INFO& b)
{
    return a.base.unMajor == b.base.unMajor && a.base.unMinor == b.base.unMinor;
}

bool BaseBelow(const CMN_VERSION_INFO& a, const CMN_VERSION_INFO& b) { return BaseOf(a) < BaseOf(b); }

void StepGraph::AddDefinitionTable(size_t definition, const std::vector<CVT_VERSION_PAIR>& table)
{
    if (table.empty()) {
        return;
    }
    Edge edge;
    edge.definition = definition;
    for (const CVT_VERSION_PAIR& step : table) {
        edge.sources.push_back(step.first);
        // Table order is kept here and matters later: ChooseProductVersions uses the first
        // candidate when none fits.
        candidates_[StepKey(step.first, step.second)].push_back(step);
    }
    edge.destination = table.back().second;
    edges_.push_back(std::move(edge));
}

void StepGraph::AddStylesheetStep(const CVT_VERSION_PAIR& step)
{
    const int64_t key = StepKey(step.first, step.second);
    auto& list = candidates_[key];
    // An empty list means that this base step is new. If a stylesheet or a definition table has
    // filed the key already, the pair joins that list and no second edge is made.
    if (list.empty()) {
        Edge edge;
        edge.sources.push_back(step.first);
        edge.destination = step.second;
        edges_.push_back(std::move(edge));
    }
    list.push_back(step);
}

void StepGraph::IndexTargets()
{
    for (size_t index = 0; index < edges_.size(); ++index) {
        targetKeys_[TargetKey(edges_[index].destination)] = index;
    }
}

// Returns null when nothing was filed under the key. The pointer leads into the graph, so adding
// steps later may move the pairs behind it.
const std::vector<CVT_VERSION_PAIR>* StepGraph::Candidates(int64_t stepKey) const
{
    const auto found = candidates_.find(stepKey);
    return found == candidates_.end() ? nullptr : &found->second;
}

CVT_Result FindConversionPath(const StepGraph& graph, const CMN_VERSION_INFO& from, const CMN_VERSION_INFO& target,
                              CVT_PAIR_MAP& pairs, CVT_CHAIN& chain)
{
    // A new memo per call, since stored plans lead to one particular target.
    Memo memo;
    const std::optional<Plan>& plan = Search(graph, from, target, memo);
    // Also the result when both versions have the same base, as a chain has to rise.
    if (!plan) {
        return CVT_RESULT_NO_CONVERSION_PATH;
    }
    // Both containers are added to, not cleared, and insert keeps an existing pair, so they should
    // come in empty. They stay untouched when no plan is found, which lets
    // FindConversionPathOrLower try again with the same ones.
    chain.insert(chain.end(), plan->chain.begin(), plan->chain.end());
    pairs.insert(plan->pairs.begin(), plan->pairs.end());
    return CVT_RESULT_SUCCESS;
}

CVT_Result FindConversionPathOrLower(const StepGraph& graph, const CMN_VERSION_INFO& from,
                                     const CMN_VERSION_INFO& to, CVT_PAIR_MAP& pairs, CVT_CHAIN& chain,
                                     CMN_VERSION_INFO& target)
{
    if (FindConversionPath(graph, from, to, pairs, chain) == CVT_RESULT_SUCCESS) {
        target = to;
        return CVT_RESULT_SUCCESS;
    }
    const int64_t wanted = TargetKey(to);
    const auto& keys = graph.TargetKeys();
    // Walks the keys from the highest down. For a wanted 2.1 (210) and destinations 3.0, 2.0 and
    // 1.5, key 300 is skipped, then 200 and 150 are tried.
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
        if (it->first >= wanted) {
            continue;
        }
        const CMN_VERSION_INFO& lower = graph.Edges()[it->second].destination;
        if (FindConversionPath(graph, from, lower, pairs, chain) == CVT_RESULT_SUCCESS) {
            target = lower;
            return CVT_RESULT_SUCCESS;
        }
    }
    return CVT_RESULT_NO_CONVERSION_PATH;
}

CVT_Result ChooseProductVersions(const StepGraph& graph, const CMN_VERSION_INFO& from, const CMN_VERSION_INFO& to,
                                 const CVT_CHAIN& chain, CVT_PAIR_MAP& pairs)
{
    const auto nonNegative = [](int64_t key) { return key < 0 ? 0 : key; };
    const auto candidatesOf = [&](int edge) -> const std::vector<CVT_VERSION_PAIR>* {
        const auto planned = pairs.find(edge);
        if (planned == pairs.end()) {
            return nullptr;
        }
        return graph.Candidates(StepKey(planned->second.first, planned->second.second));
    };

    const int64_t toP = nonNegative(ProductKey(to));
    int64_t prev = nonNegative(ProductKey(from));
    // Picks go into a copy, so a return with CVT_RESULT_INVALID_PARAM leaves the caller's pairs as
    // planned.
    CVT_PAIR_MAP chosenPairs = pairs;

    for (size_t step = 0; step < chain.size(); ++step) {
        const std::vector<CVT_VERSION_PAIR>* candidates = candidatesOf(chain[step]);
        if (candidates == nullptr || candidates->empty()) {
            return CVT_RESULT_INVALID_PARAM;
        }
        const bool last = step + 1 == chain.size();
        // Stays empty on the last step, so the loops over the next sources do nothing there and
        // toP decides.
        std::vector<int64_t> nextSources;
        if (!last) {
            const std::vector<CVT_VERSION_PAIR>* next = candidatesOf(chain[step + 1]);
            if (next == nullptr) {
                return CVT_RESULT_INVALID_PARAM;
            }
            for (const CVT_VERSION_PAIR& pair : *next) {
                nextSources.push_back(ProductKey(pair.first));
            }
        }

        std::vector<const CVT_VERSION_PAIR*> chosen;
        std::vector<const CVT_VERSION_PAIR*> fallback;
        for (const CVT_VERSION_PAIR& candidate : *candidates) {
            const int64_t srcP = ProductKey(candidate.first);
            const int64_t dstP = ProductKey(candidate.second);
            // Neither the version reached nor the candidate's source has a known product number,
            // so the destination decides.
            if (prev == 0 && nonNegative(srcP) == 0) {
                if (dstP == 0) {
                    fallback.push_back(&candidate);
                } else if (last && dstP == toP) {
                    chosen.push_back(&candidate);
                } else if (last && toP == 0) {
                    fallback.push_back(&candidate);
                }
                bool fits = false;
                for (const int64_t next : nextSources) {
                    fits = fits || next == dstP || next == 0;
                }
                if (fits) {
                    chosen.push_back(&candidate);
                    // Leaves the candidate loop, as the first fit is enough here. In the other
                    // branch the break ends just the loop over the next sources, so several
                    // candidates can be chosen there.
                    break;
                }
            } else if (srcP == prev || prev == 0) {
                // Here the source product equals the one reached, or the one reached is unknown
                // and the candidate names its own.
                if (dstP == 0) {
                    continue;
                }
                if (last && dstP == toP) {
                    chosen.push_back(&candidate);
                } else if (last && toP == 0) {
                    fallback.push_back(&candidate);
                }
                for (const int64_t next : nextSources) {
                    if (next == dstP) {
                        chosen.push_back(&candidate);
                        break;
                    }
                    if (next == 0) {
                        fallback.push_back(&candidate);
                    }
                }
            }
        }

        const CVT_VERSION_PAIR* pick = nullptr;
        // Two or more chosen candidates count as undecided; the first fallback is then preferred.
        if (chosen.size() == 1) {
            pick = chosen.front();
        } else if (!fallback.empty()) {
            pick = fallback.front();
        }
        if (pick != nullptr) {
            prev = ProductKey(pick->second);
        } else {
            // Without a pick the first candidate is used, and prev keeps its value from the step
            // before.
            pick = &candidates->front();
        }
        chosenPairs[chain[step]] = *pick;
    }
    pairs = std::move(chosenPairs);
    return CVT_RESULT_SUCCESS;
}

}  // namespace vordal::cvt
