// Proximity (近接): the windows of a page, from where each keyword matches.
//
// Positions are those the index counts (tools/build/indexedtext.h): every
// character of the highlighted cell takes one, and a tag leaves a gap of
// 1000, wider than any window, so a window never crosses a paragraph or
// an annotation's boundary. A match is the interval from the position of
// its first character to that of its last ('?' and '*' stretches between
// included, a '?' at either end of a keyword left out).
//
// A window of width N holds a match of every keyword and runs from the
// first character of its earliest match to the last character of its
// latest, N positions at most. The windows of a page are found left to
// right: each is the one that ends earliest, and of those ending there the
// shortest; the next one is looked for among the matches that begin after
// it ends. So windows never overlap, and each window is one hit: the count
// of a page is its number of windows. One match may stand for several
// keywords (the same keyword typed twice needs no second match).
//
// The engine finds the matches in its position lists, the renderer in the
// page's text; both hand them here, so that the engine's count and the
// anchors the renderer writes come from one rule.
#ifndef CODEXA_CORPUS_NEARWINDOW_H_
#define CODEXA_CORPUS_NEARWINDOW_H_

#include <cstdint>
#include <vector>

// The widths a query may ask for; 0 means no proximity.
inline constexpr int kMinNearWindow = 1;
inline constexpr int kMaxNearWindow = 300;

// One match of a keyword: the positions of its first and last characters.
struct MatchInterval {
  uint32_t first = 0;
  uint32_t last = 0;

  bool operator==(const MatchInterval&) const = default;
};

// A window found: the first position of its earliest match, the last of
// its latest.
using NearWindow = MatchInterval;

// Replaces `windows` with the windows of `width` positions in page order.
// `matches` holds each keyword's matches, each keyword's ascending by last
// position; a keyword with no match leaves no window. Where one start has
// several ends, any of them may be given beside the earliest: the windows
// come out the same.
void FindNearWindows(const std::vector<std::vector<MatchInterval>>& matches, uint32_t width,
                     std::vector<NearWindow>& windows);

#endif  // CODEXA_CORPUS_NEARWINDOW_H_
