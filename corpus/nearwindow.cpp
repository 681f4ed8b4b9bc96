#include "corpus/nearwindow.h"

#include <algorithm>
#include <limits>

void FindNearWindows(const std::vector<std::vector<MatchInterval>>& matches, uint32_t width,
                     std::vector<NearWindow>& windows) {
  windows.clear();
  const size_t keywords = matches.size();
  if (keywords == 0 || width == 0) return;
  // The sweep goes through the matches by their last position. For each
  // keyword it keeps the latest first position among the matches seen that
  // begin after the last window; at each end the shortest window ending
  // there runs from the earliest of those.
  std::vector<size_t> next(keywords, 0);
  std::vector<uint64_t> latestFirst(keywords);
  std::vector<bool> seen(keywords);
  uint64_t from = 0;  // 64 bits: a window ending at the highest position
  for (;;) {
    uint64_t end = std::numeric_limits<uint64_t>::max();
    for (size_t k = 0; k < keywords; ++k) {
      if (next[k] < matches[k].size()) end = std::min<uint64_t>(end, matches[k][next[k]].last);
    }
    if (end == std::numeric_limits<uint64_t>::max()) return;
    bool complete = true;
    uint64_t start = end;
    for (size_t k = 0; k < keywords; ++k) {
      for (; next[k] < matches[k].size() && matches[k][next[k]].last <= end; ++next[k]) {
        const MatchInterval& match = matches[k][next[k]];
        if (match.first < from || match.first > match.last) continue;
        latestFirst[k] = seen[k] ? std::max<uint64_t>(latestFirst[k], match.first) : match.first;
        seen[k] = true;
      }
      complete = complete && seen[k];
      if (seen[k]) start = std::min(start, latestFirst[k]);
    }
    if (!complete || end - start >= width) continue;
    windows.push_back({static_cast<uint32_t>(start), static_cast<uint32_t>(end)});
    from = end + 1;
    std::fill(seen.begin(), seen.end(), false);
  }
}
