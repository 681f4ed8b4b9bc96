// 句読点を無視 through the engine: which keywords the index narrows by,
// which match nothing, and how repeated keywords count. The brute-force
// cross-check in query_random_test.cpp covers the matching itself.
#include "engine/passagesearch.h"

#include <gtest/gtest.h>

#include "base/unicode.h"
#include "corpus/markup_testing.h"
#include "corpus/render.h"
#include "writer/openedcorpus_testing.h"

namespace {

using codexa::testing::Hits;
using codexa::testing::OpenedCorpus;

// Pages holding `cell` in both cells, with its characters indexed.
std::vector<std::pair<std::u32string, std::string>> Pages(const std::vector<std::u32string>& cells) {
  std::vector<std::pair<std::u32string, std::string>> pages;
  for (const std::u32string& cell : cells) {
    std::string html;
    std::u32string text;
    for (const char32_t c : cell) {
      if (c == U'{' || c == U'}') {
        html += c == U'{' ? codexa::testing::kNote : codexa::testing::kNoteEnd;
        continue;
      }
      text += c;
      AppendUtf8(c, html);
    }
    pages.emplace_back(text, std::string(kFrameHead) + std::string(kFrameLeft) + html + std::string(kFrameMiddle) +
                                 html + std::string(kFrameTail));
  }
  return pages;
}

TEST(PassageSearch, NarrowsByIndexedCharactersAndCountsEachKeywordOnce) {
  // "{…}" is a note.
  OpenedCorpus corpus(Pages({U"學而時習之，不亦說乎。", U"々學，而", U"甲{（乙）}丙"}), {}, 1, true);
  struct Case {
    std::u16string query;
    SearchMode mode;
    Hits hits;
  };
  const Case cases[] = {
      {u"學而時習之不亦說乎", SearchMode::kAnd, {{0, 1}}},
      // 々 has no index code: it narrows nothing but is matched.
      {u"々學", SearchMode::kAnd, {{1, 1}}},
      // A keyword with no character the index holds matches nothing.
      {u"々", SearchMode::kAnd, {}},
      {u"，。", SearchMode::kAnd, {}},
      {u"學而 々", SearchMode::kAnd, {}},
      {u"學而 々", SearchMode::kOr, {{0, 1}, {1, 1}}},
      // Keywords that read the same count once, as they are marked once.
      {u"學 學、", SearchMode::kAnd, {{0, 1}, {1, 1}}},
      {u"甲丙", SearchMode::kAnd, {{2, 1}}},
      {u"甲乙", SearchMode::kAnd, {}},
      {u"乙", SearchMode::kAnd, {{2, 1}}},
  };
  for (const Case& c : cases) {
    SearchQuery query = ParseQuery(c.query, c.mode, DisplayCode::kFullText, false);
    query.ignorePunctuation = true;
    corpus.index().Search(query);
    EXPECT_EQ(corpus.Result(), c.hits) << ToUtf8(c.query) << " " << ModeName(c.mode);
  }
}

}  // namespace
