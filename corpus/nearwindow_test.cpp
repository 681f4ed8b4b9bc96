/*
 * Checks FindNearWindows on hand-made match lists: earliest end first, then shortest, never
 * overlapping. It also covers the edges: width, empty input, the highest positions and intervals
 * turned round.
 */
#include "corpus/nearwindow.h"

#include <gtest/gtest.h>

namespace {

using Matches = std::vector<std::vector<MatchInterval>>;

struct Case {
  const char* name;
  Matches matches;
  uint32_t width;
  std::vector<NearWindow> windows;
};

// Example of "the earliest end wins": width 4, 甲 at 0 and 5, 乙 at 3 and 6. End 3 gives [0, 3] at
// once, rather than the shorter [3, 5] that ends later. The sweep then restarts past 3, so [5, 6]
// follows.
TEST(FindNearWindows, LeftToRightEarliestEndThenShortestWithoutOverlap) {
  const Case cases[] = {
      {"side by side", {{{0, 0}}, {{1, 1}}}, 2, {{0, 1}}},
      {"one too wide", {{{0, 0}}, {{1, 1}}}, 1, {}},
      {"the later of two starts makes the shorter window", {{{0, 0}, {2, 2}}, {{3, 3}}}, 10, {{2, 3}}},
      {"windows do not overlap", {{{0, 0}, {4, 4}}, {{1, 1}, {5, 5}}}, 2, {{0, 1}, {4, 5}}},
      {"a match inside a window is not used again", {{{0, 0}, {2, 2}}, {{1, 1}, {3, 3}}}, 4, {{0, 1}, {2, 3}}},
      {"a match begun before the last window ended is left out",
       {{{0, 3}, {4, 4}}, {{1, 1}, {5, 5}}}, 10, {{0, 3}, {4, 5}}},
      {"the earliest end wins over a shorter later window", {{{0, 0}, {5, 5}}, {{3, 3}, {6, 6}}}, 4, {{0, 3}, {5, 6}}},
      {"one keyword: its matches no wider than the width", {{{0, 2}, {1, 3}, {5, 5}, {7, 11}}}, 3, {{0, 2}, {5, 5}}},
      {"a keyword without a match", {{{0, 0}}, {}}, 300, {}},
      {"one match for two keywords", {{{3, 4}}, {{3, 4}}}, 2, {{3, 4}}},
      {"no keywords", {}, 10, {}},
      {"width 0", {{{0, 0}}, {{0, 0}}}, 0, {}},
      {"a tag's gap is wider than any window", {{{5, 5}}, {{1005, 1005}}}, 300, {}},
      {"three keywords, the window as wide as allowed", {{{0, 0}, {2, 2}}, {{299, 299}}, {{150, 151}}}, 298, {{2, 299}}},
      {"at the highest positions", {{{UINT32_MAX - 1, UINT32_MAX - 1}}, {{UINT32_MAX, UINT32_MAX}}}, 2,
       {{UINT32_MAX - 1, UINT32_MAX}}},
      {"an interval turned round is no match", {{{5, 4}}, {{4, 4}}}, 10, {}},
  };
  // Seeded with a stale window and reused across cases, so every case must replace the contents
  // rather than append, the early returns included.
  std::vector<NearWindow> windows{{9, 9}};
  for (const Case& c : cases) {
    FindNearWindows(c.matches, c.width, windows);
    EXPECT_EQ(windows, c.windows) << c.name;
  }
}

}  // namespace
