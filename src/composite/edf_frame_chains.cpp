#include "composite/edf_frame_chains.h"

#include <algorithm>
#include <cstddef>

namespace {

// Chains a run is tried against, the latest first: each try is a match of its own, and a series of
// frames that join nothing must not cost a match per pair of them.
constexpr std::size_t kChainsTried = 2;

using Chain = std::vector<int>;

// The runs of frames each joined to the one before.
std::vector<Chain> RunsOf(const std::vector<bool>& joinsPrevious) {
    std::vector<Chain> runs;
    for (int k = 0; k < int(joinsPrevious.size()); ++k) {
        if (k == 0 || !joinsPrevious[std::size_t(k)])
            runs.emplace_back();
        runs.back().push_back(k);
    }
    return runs;
}

bool Holds(const Chain& chain, int frame) {
    return std::find(chain.begin(), chain.end(), frame) != chain.end();
}

} // namespace

std::vector<int> EdfLongestFrameChain(const std::vector<bool>& joinsPrevious, const EdfJoinFrames& join,
                                      int preferred) {
    const std::vector<Chain> runs = RunsOf(joinsPrevious);
    if (runs.size() <= 1)
        return runs.empty() ? Chain{} : runs.front();
    std::vector<Chain> chains;
    for (const Chain& run : runs) {
        bool joined = false;
        std::size_t tried = 0;
        for (std::size_t c = chains.size(); c-- > 0 && tried < kChainsTried && !joined;) {
            // The chain ending right before the run is the neighbour it did not join.
            if (chains[c].back() + 1 == run.front())
                continue;
            ++tried;
            if (join(chains[c].back(), run.front())) {
                chains[c].insert(chains[c].end(), run.begin(), run.end());
                joined = true;
            }
        }
        if (!joined)
            chains.push_back(run);
    }
    std::size_t best = 0;
    for (std::size_t c = 1; c < chains.size(); ++c) {
        const bool longer = chains[c].size() > chains[best].size();
        const bool preferredOfEquals = chains[c].size() == chains[best].size() &&
                                       Holds(chains[c], preferred) && !Holds(chains[best], preferred);
        if (longer || preferredOfEquals)
            best = c;
    }
    return chains[best];
}
