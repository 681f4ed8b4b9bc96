#include "corpus/passage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/unicode.h"
#include "corpus/markup_testing.h"
#include "corpus/render.h"

namespace {

using codexa::testing::A;
using codexa::testing::C;
using codexa::testing::kNote;
using codexa::testing::kNoteEnd;
using codexa::testing::O;

// A keyword as typed: "?" and "*" as wildcards, every other character
// standing for itself alone.
PassageKeyword Keyword(std::u32string_view typed) {
  std::vector<PassageAtom> atoms;
  for (const char32_t c : typed) {
    if (c == U'?') atoms.push_back({PassageAtomKind::kAnyOne, {}});
    else if (c == U'*') atoms.push_back({PassageAtomKind::kGap, {}});
    else atoms.push_back({PassageAtomKind::kCharacter, {c}});
  }
  return MakePassageKeyword(atoms);
}

// A stored page (its name selects the first cell) holding `cell`; the
// second cell holds text the keywords would find, were it searched.
std::string Page(const std::string& cell) {
  return std::string(kFrameHead) + "題" + std::string(kFrameLeft) + cell + std::string(kFrameMiddle) +
         "學而時習之差別" + std::string(kFrameTail);
}
constexpr std::string_view kName = "經部\\論語\\學而\\0002.htm";

std::vector<std::string> Hits(const std::string& cell, std::u32string_view keyword, DisplayCode code) {
  std::vector<std::string> hits;
  for (const KwicLine& line : PassageOccurrences(Page(cell), kName, {Keyword(keyword)}, code, 2)) {
    hits.push_back(line.hit);
  }
  return hits;
}

const std::string kNoteBetween = "差" + kNote + "（音雌）" + kNoteEnd + "別";

TEST(FindPassages, MatchesAcrossWhatThePageHoldsBetweenTheCharacters) {
  struct Case {
    std::string cell;
    std::u32string keyword;
    DisplayCode code;
    std::vector<std::string> hits;
  };
  const DisplayCode full = DisplayCode::kFullText, main = DisplayCode::kMainText, notes = DisplayCode::kAnnotations;
  const Case cases[] = {
      {"子曰：學而時習之，不亦說乎。", U"學而時習之不亦說乎", full, {"學而時習之，不亦說乎"}},
      // Punctuation at the keyword's ends and between every pair, in the
      // page and in the keyword.
      {"「學、而、時」", U"學而時", full, {"學、而、時"}},
      {"「學、而、時」", U"「學而時」", full, {"學、而、時"}},
      {"學而時", U"學、而。時", full, {"學而時"}},
      {"學 而\u3000時", U"學而時", full, {"學 而\u3000時"}},
      // A note between: passed over on the main text, whole.
      {kNoteBetween, U"差別", main, {"差（音雌）別"}},
      {kNoteBetween, U"差別", full, {"差（音雌）別"}},
      {kNoteBetween, U"差別", notes, {}},
      {kNoteBetween, U"音雌", full, {"音雌"}},
      {kNoteBetween, U"音雌", notes, {"音雌"}},
      {kNoteBetween, U"音雌", main, {}},
      {kNoteBetween, U"差音", full, {}},
      {"甲" + kNote + "乙" + kNoteEnd + "丙" + kNote + "丁" + kNoteEnd, U"乙丁", full, {}},
      // Paragraph breaks and headings between.
      {"之。<br>不亦", U"之不", full, {"之。不"}},
      {"<h4>學而</h4>時習", U"而時", full, {"而時"}},
      // "?" is one character that is not passed over; "*" stays in its
      // paragraph.
      {"學，而時", U"學?時", full, {"學，而時"}},
      {"學，時", U"學?時", full, {}},
      {"學而時習之，不亦說乎", U"學*乎", full, {"學而時習之，不亦說乎"}},
      {"學而<br>說乎", U"學*乎", full, {}},
      {"學，乎", U"?學*?乎?", full, {"學，乎"}},
      // Overlapping matches all count.
      {"甲，甲，甲", U"甲甲", full, {"甲，甲", "甲，甲"}},
      // Nothing to match.
      {"，。", U"，。", full, {}},
      {"學而", U"學而", static_cast<DisplayCode>(7), {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Hits(c.cell, c.keyword, c.code), c.hits) << c.cell << " / " << static_cast<int>(c.code);
  }
}

TEST(FindPassages, AStarReachesThreeHundredCharactersAndNoMore) {
  const auto cell = [](size_t between) {
    std::string text = "學";
    for (size_t i = 0; i < between; ++i) text += i % 2 == 0 ? "，" : "戊";
    return text + "乎";
  };
  EXPECT_EQ(Hits(cell(300), U"學*乎", DisplayCode::kFullText).size(), 1u);
  EXPECT_TRUE(Hits(cell(301), U"學*乎", DisplayCode::kFullText).empty());
}

TEST(FindPassages, KeywordsMatchInTextOrderEachOnItsOwn) {
  const PassageText text(Page("甲乙，甲"), kName);
  std::vector<PassageMatch> matches;
  FindPassages(text, {Keyword(U"乙甲"), Keyword(U"甲")}, DisplayCode::kFullText, matches);
  const std::vector<PassageMatch> expected = {{0, 0, 1}, {1, 3, 0}, {3, 3, 1}};
  EXPECT_EQ(matches, expected);
}

// The rendered cell: between the frame's first two cells.
std::string RenderedCell(const std::string& cell, std::u32string_view keyword, DisplayCode code, int& anchors) {
  std::string html;
  anchors = RenderPassages(Page(cell), kName, {Keyword(keyword)}, code, html);
  const size_t begin = html.find(kFrameLeft) + kFrameLeft.size();
  return html.substr(begin, html.find(kFrameMiddle) - begin);
}

TEST(RenderPassages, HighlightsTheWholeStretchClosingItAtEveryTag) {
  struct Case {
    std::string cell;
    std::u32string keyword;
    DisplayCode code;
    std::string marked;
    int anchors;
  };
  const Case cases[] = {
      {"學而時習之，不亦說乎。", U"之不", DisplayCode::kFullText, "學而時習" + A(0) + O + "之，不" + C + "亦說乎。", 1},
      {kNoteBetween, U"差別", DisplayCode::kMainText,
       A(0) + O + "差" + C + kNote + O + "（音雌）" + C + kNoteEnd + O + "別" + C, 1},
      {"之。<br>不亦", U"之不", DisplayCode::kFullText, A(0) + O + "之。" + C + "<br>" + O + "不" + C + "亦", 1},
      {"甲甲甲", U"甲甲", DisplayCode::kFullText, A(0) + O + "甲" + A(1) + "甲甲" + C, 2},
      {"甲乙", U"丙", DisplayCode::kFullText, "甲乙", 0},
      {"甲乙", U"甲", static_cast<DisplayCode>(-1), "", 0},
  };
  for (const Case& c : cases) {
    int anchors = -1;
    EXPECT_EQ(RenderedCell(c.cell, c.keyword, c.code, anchors), c.marked) << c.cell;
    EXPECT_EQ(anchors, c.anchors) << c.cell;
  }
}

TEST(RenderPassages, WithoutKeywordsLeavesTheOutputAlone) {
  std::string html = "kept";
  EXPECT_EQ(RenderPassages(Page("甲"), kName, {}, DisplayCode::kFullText, html), 0);
  EXPECT_EQ(html, "kept");
}

TEST(PassageOccurrences, ContextStopsAtTagsAndAnchorsCountInTextOrder) {
  const std::string cell = "子曰<br>學而，時習之" + kNote + "注" + kNoteEnd + "不亦";
  const std::vector<KwicLine> lines =
      PassageOccurrences(Page(cell), kName, {Keyword(U"時習"), Keyword(U"學而")}, DisplayCode::kFullText, 2);
  const std::vector<KwicLine> expected = {{"", "學而", "，時", 0}, {"而，", "時習", "之", 1}};
  EXPECT_EQ(lines, expected);
}

TEST(PassageText, MalformedBytesAndANoteLeftOpenReadWithoutError) {
  // A byte that is no UTF-8 is a character of its own (U+FFFD, a symbol,
  // passed over); a note left open runs to the end of the cell.
  const std::string cell = "甲\xFF乙" + kNote + "丙";
  const PassageText text(Page(cell), kName);
  ASSERT_EQ(text.characters().size(), 4u);
  EXPECT_EQ(text.characters()[1].codePoint, kMalformedUtf8);
  EXPECT_EQ(Hits(cell, U"甲乙", DisplayCode::kFullText), std::vector<std::string>{"甲\xFF乙"});
  EXPECT_EQ(Hits(cell, U"丙", DisplayCode::kAnnotations), std::vector<std::string>{"丙"});
  EXPECT_TRUE(Hits(cell, U"乙丙", DisplayCode::kFullText).empty());
}

}  // namespace
