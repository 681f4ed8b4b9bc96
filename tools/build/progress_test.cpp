#include "tools/build/progress.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace codexa::build {
namespace {

TEST(Progress, TimeLeftAtThePaceSoFar) {
  struct Case {
    double elapsed;
    uint64_t done, total;
    const char* left;
  };
  const Case cases[] = {
      {10, 1, 4, "0:30 left"},
      {10, 50, 100, "0:10 left"},
      {65, 1, 2, "1:05 left"},
      {3600, 1, 3, "2:00:00 left"},
      {7384, 1, 2, "2:03:04 left"},
      {0.5, 1, 100, ""},   // too soon to tell
      {10, 0, 100, ""},    // nothing done yet
      {10, 100, 100, ""},  // nothing left
      {10, 200, 100, ""},  // more done than there was
      {1e300, 1, std::numeric_limits<uint64_t>::max(), ""},
      {std::nan(""), 1, 2, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TimeLeft(c.elapsed, c.done, c.total), c.left) << c.elapsed << " " << c.done << "/" << c.total;
  }
}

}  // namespace
}  // namespace codexa::build
