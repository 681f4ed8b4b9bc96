#include "corpus/nearwindow.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {

// Where the sweep stands for one keyword.
struct KeywordSweep {
  size_t next = 0;           // its first match not yet seen
  uint64_t latestFirst = 0;  // the latest first position of those seen since the last window
  bool seen = false;         // whether there is one
};

// The sweep over `sweeps` (one per keyword of `matches`).
void Sweep(const std::vector<std::vector<MatchInterval>>& matches, uint32_t width, KeywordSweep* sweeps,
           std::vector<NearWindow>& windows) {
  const size_t keywords = matches.size();
  // The matches go by their last position. For each keyword the sweep keeps
  // the latest first position among the matches seen that begin after the
  // last window; at each end the shortest window ending there runs from the
  // earliest of those.
  uint64_t from = 0;  // 64 bits: a window ending at the highest position
  for (;;) {
    uint64_t end = std::numeric_limits<uint64_t>::max();
    for (size_t k = 0; k < keywords; ++k) {
      if (sweeps[k].next < matches[k].size()) end = std::min<uint64_t>(end, matches[k][sweeps[k].next].last);
    }
    if (end == std::numeric_limits<uint64_t>::max()) return;
    bool complete = true;
    uint64_t start = end;
    for (size_t k = 0; k < keywords; ++k) {
      KeywordSweep& sweep = sweeps[k];
      for (; sweep.next < matches[k].size() && matches[k][sweep.next].last <= end; ++sweep.next) {
        const MatchInterval& match = matches[k][sweep.next];
        if (match.first < from || match.first > match.last) continue;
        sweep.latestFirst = sweep.seen ? std::max<uint64_t>(sweep.latestFirst, match.first) : match.first;
        sweep.seen = true;
      }
      complete = complete && sweep.seen;
      if (sweep.seen) start = std::min(start, sweep.latestFirst);
    }
    if (!complete || end - start >= width) continue;
    windows.push_back({static_cast<uint32_t>(start), static_cast<uint32_t>(end)});
    from = end + 1;
    for (size_t k = 0; k < keywords; ++k) sweeps[k].seen = false;
  }
}

// Up to this many keywords the sweep's state stays on the stack: the
// engine finds the windows of every page of an AND result.
constexpr size_t kKeywordsOnStack = 8;

}  // namespace

void FindNearWindows(const std::vector<std::vector<MatchInterval>>& matches, uint32_t width,
                     std::vector<NearWindow>& windows) {
  windows.clear();
  if (matches.empty() || width == 0) return;
  if (matches.size() <= kKeywordsOnStack) {
    std::array<KeywordSweep, kKeywordsOnStack> sweeps{};
    return Sweep(matches, width, sweeps.data(), windows);
  }
  std::vector<KeywordSweep> sweeps(matches.size());
  Sweep(matches, width, sweeps.data(), windows);
}
