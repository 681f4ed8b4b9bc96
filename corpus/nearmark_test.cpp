/*
 * Checks the proximity marking of one run from start to finish: keywords parsed as a query,
 * windows found, and the run written back with them marked. It also checks the stretch matcher's
 * handling of "*" and "?" at their limits. The last test checks that the rendered page and the
 * keyword-in-context list agree window by window.
 */
#include "corpus/nearmark.h"

#include <gtest/gtest.h>

#include "corpus/kwic.h"
#include "corpus/markup_testing.h"
#include "corpus/render.h"

namespace {

using codexa::testing::A;
using codexa::testing::C;
using codexa::testing::kNote;
using codexa::testing::kNoteEnd;
using codexa::testing::O;

// Parses the text as query keywords and turns each one into a NearKeyword through its atoms.
std::vector<NearKeyword> Keywords(std::u16string_view text) {
  std::vector<NearKeyword> keywords;
  for (const QueryKeyword& keyword : ParseKeywords(text)) keywords.push_back(MakeNearKeyword(KeywordAtoms(keyword)));
  return keywords;
}

// Resets the counter before marking, so each case numbers its anchors from 0.
std::string Marked(std::string_view run, std::u16string_view keywords, uint32_t width, int& anchors) {
  std::vector<RunWindow> windows;
  FindRunWindows(run, Keywords(keywords), width, windows);
  std::string out;
  anchors = 0;
  MarkRunWindows(run, windows, anchors, out);
  return out;
}

struct Case {
  const char* name;
  std::string run;
  std::u16string keywords;
  uint32_t width;
  std::string marked;
};

// Example of "two windows": 甲 stands at 0 and 3, 乙 at 1 and 5. Width 3 gives [0, 1] and then [3,
// 5], since 5 - 3 = 2 < 3. Width 2 rejects [3, 5] and leaves only the first window.
TEST(NearMark, MarksTheMatchesInsideEachWindowWithOneAnchorPerWindow) {
  const Case cases[] = {
      {"side by side, one mark", "甲乙丙甲丁乙", u"甲 乙", 2, A(0) + O + "甲乙" + C + "丙甲丁乙"},
      {"two windows", "甲乙丙甲丁乙", u"甲 乙", 3, A(0) + O + "甲乙" + C + "丙" + A(1) + O + "甲" + C + "丁" + O + "乙" + C},
      {"punctuation takes a position", "甲，乙", u"甲 乙", 2, "甲，乙"},
      {"punctuation inside a window", "甲，乙", u"甲 乙", 3, A(0) + O + "甲" + C + "，" + O + "乙" + C},
      {"never across a tag", "甲<br>乙", u"甲 乙", 300, "甲<br>乙"},
      {"the later start makes the shorter window", "甲丙甲乙", u"甲 乙", 5, "甲丙" + A(0) + O + "甲乙" + C},
      {"a match outside every window stays plain", "乙丙丙丙甲丙甲乙", u"甲 乙", 2, "乙丙丙丙甲丙" + A(0) + O + "甲乙" + C},
      {"overlapping matches of one keyword", "甲甲甲乙", u"甲甲 乙", 3, "甲" + A(0) + O + "甲甲乙" + C},
      {"? is one character of any length", "甲\U00020001乙丁", u"甲?乙 丁", 4, A(0) + O + "甲\U00020001乙丁" + C},
      {"* ends at its earliest completion", "甲丙乙丁乙", u"甲*乙 丁", 4, A(0) + O + "甲丙乙丁" + C + "乙"},
      {"one keyword: matches no wider than the width", "甲丙丙乙甲乙", u"甲*乙", 2, "甲丙丙乙" + A(0) + O + "甲乙" + C},
      {"a keyword that never matches", "甲乙", u"甲 丁", 300, "甲乙"},
  };
  for (const Case& c : cases) {
    int anchors = 0;
    EXPECT_EQ(Marked(c.run, c.keywords, c.width, anchors), c.marked) << c.name;
  }
}

// Positions here, before the base 7 is added: 甲 0, 乙 1 and 200, 丙 303. From the first 乙, 丙 lies
// 301 characters off, past the reach of a "*". From the 乙 at 200 it lies 102 off, so 甲 completes
// through that one and ends at 303.
TEST(NearMark, AStarReachesAtMost300CharactersAndNeedsItsSegmentsCompleted) {
  // 甲*乙*丙: 丙 lies out of the first 乙's reach, in the second one's.
  const std::u32string text = U"甲乙" + std::u32string(198, U'x') + U"乙" + std::u32string(102, U'x') + U"丙";
  std::vector<MatchInterval> matches;
  AppendStretchMatches(text, Keywords(u"甲*乙*丙")[0], 7, matches);
  EXPECT_EQ(matches, (std::vector<MatchInterval>{{7, 7 + 303}}));
  matches.clear();
  // With 301 characters between 甲 and 乙 there is one too many; with 300 they just fit, giving [0,
  // 301].
  AppendStretchMatches(U"甲" + std::u32string(301, U'x') + U"乙", Keywords(u"甲*乙")[0], 0, matches);
  EXPECT_TRUE(matches.empty());
  AppendStretchMatches(U"甲" + std::u32string(300, U'x') + U"乙", Keywords(u"甲*乙")[0], 0, matches);
  EXPECT_EQ(matches, (std::vector<MatchInterval>{{0, 301}}));
  // A "?" beside a "*" still takes its character.
  matches.clear();
  // The "?" keeps 乙 two positions after 甲, so the 乙 at 1 is too near. Both the 甲 at 0 and the one
  // at 2 end at the 乙 at 4.
  AppendStretchMatches(U"甲乙甲x乙", Keywords(u"甲*?乙")[0], 0, matches);
  EXPECT_EQ(matches, (std::vector<MatchInterval>{{0, 4}, {2, 4}}));
}

TEST(NearMark, PageAndKeywordInContextAgreeWindowByWindow) {
  // Two cells; the first holds a paragraph tag and an annotation between the note markers, and the
  // second holds 甲乙.
  const std::string page = "<title>詩</title><TD>甲乙丙<p>丁甲" + kNote + "乙甲乙" + kNoteEnd + "</TD><TD>甲乙</TD>";
  const std::vector<NearKeyword> keywords = Keywords(u"甲 乙");
  std::string rendered;
  // In full text there is one window in the main text and one inside the annotation. They are
  // numbered 0 and 1 both on the page and in the list.
  EXPECT_EQ(RenderNear(page, "卷\\0002.htm", keywords, 2, DisplayCode::kFullText, rendered), 2);
  EXPECT_NE(rendered.find(A(0) + O + "甲乙" + C + "丙<p>丁甲" + kNote + A(1) + O + "乙甲" + C + "乙"),
            std::string::npos)
      << rendered;
  const std::vector<KwicLine> lines = PageWindows(page, "卷\\0002.htm", keywords, 2, DisplayCode::kFullText, 1);
  EXPECT_EQ(lines, (std::vector<KwicLine>{{"", "甲乙", "丙", 0}, {"", "乙甲", "乙", 1}}));
  // Main text only: the annotation's window is neither marked nor listed.
  EXPECT_EQ(RenderNear(page, "卷\\0002.htm", keywords, 2, DisplayCode::kMainText, rendered), 1);
  EXPECT_EQ(PageWindows(page, "卷\\0002.htm", keywords, 2, DisplayCode::kMainText, 1).size(), 1u);
  // An odd file number marks the second cell.
  EXPECT_EQ(RenderNear(page, "卷\\0003.htm", keywords, 2, DisplayCode::kFullText, rendered), 1);
}

}  // namespace
