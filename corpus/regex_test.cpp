#include "corpus/regex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/unicode.h"
#include "corpus/render.h"

namespace {

// 明 folds with 朙, 月 with 肙 (made-up groups, enough for the scanner).
std::vector<char32_t> TestForms(char32_t c) {
  if (c == U'明' || c == U'朙') return {U'明', U'朙'};
  if (c == U'月' || c == U'肙') return {U'月', U'肙'};
  return {c};
}

std::u16string U16(std::u32string_view text) {
  std::string bytes;
  for (const char32_t c : text) AppendUtf8(c, bytes);
  std::u16string units;
  Utf8ToUtf16(bytes, units);
  return units;
}

// The required literals: what every match must hold, and nothing a match
// can do without.
TEST(ScanPattern, RequiredLiterals) {
  const struct {
    std::u32string pattern;
    std::vector<std::u32string> required;
  } cases[] = {
      {U"明月", {U"明月"}},
      {U"明月.{0,3}[光照]", {U"明月"}},
      {U"(.)\\1", {}},
      {U"\\p{Han}{2}兮", {U"兮"}},
      // Alternation at the top, or inside a group, requires nothing.
      {U"明月|清風", {}},
      {U"(明月|清風)夜", {U"夜"}},
      // What a quantifier makes optional is not required, and breaks the run.
      {U"明?月光", {U"月光"}},
      {U"明月*光", {U"明", U"光"}},
      {U"明月{0,2}光", {U"明", U"光"}},
      {U"明月{,2}光", {U"明", U"光"}},
      {U"(明月)?光", {U"光"}},
      {U"(明月)*光", {U"光"}},
      // A repeated character is still there, right after what precedes it.
      {U"明月+光", {U"明月", U"光"}},
      {U"明月{2}光", {U"明月", U"光"}},
      {U"明月{1}光", {U"明月光"}},
      {U"(明月)+光", {U"明月", U"光"}},
      {U"(?:明月){1,3}光", {U"明月", U"光"}},
      // Classes, escapes and dots are no literals.
      {U"[明]月", {U"月"}},
      {U"明\\x{6708}光", {U"明", U"光"}},
      {U"明\\.月", {U"明", U"月"}},
      {U"明.月", {U"明", U"月"}},
      {U"\\d明", {U"明"}},
      {U"明\\b月", {U"明", U"月"}},
      // Quoted text is literal, "|" and "*" included.
      {U"\\Q明|月*\\E光", {U"明|月*光"}},
      {U"\\Q明月\\E?光", {U"明", U"光"}},
      // Lookarounds, conditions and calls contribute nothing.
      {U"(?=明月)光", {U"光"}},
      {U"(?<!明)月", {U"月"}},
      {U"(?<name>明月)光", {U"明月", U"光"}},
      // Inline options (a caseless literal may match another character)
      // and verbs: no literals at all.
      {U"(?i)明月", {}},
      {U"(*UCP)明月", {}},
      // A class holding "(" or "|" does not open a group or a branch.
      {U"[(|]明月", {U"明月"}},
      {U"[]明]月", {U"月"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ScanPattern(c.pattern, {}).required, c.required) << ToUtf8(U16(c.pattern));
  }
}

// Folding writes each literal as a class of its forms; escapes, classes'
// ranges and the rest as written.
TEST(ScanPattern, FoldsLiteralsOnly) {
  const struct {
    std::u32string pattern;
    std::string source;
  } cases[] = {
      {U"明月", "[明朙][月肙]"},
      {U"明?", "[明朙]?"},
      {U"[明光]", "[明朙光]"},
      {U"[^明]", "[^明朙]"},
      {U"[明-月]", "[明-月]"},
      {U"\\x{660E}", "\\x{660E}"},
      {U"\\Q明.\\E", "[明朙]\\x{2E}"},
      {U"(.)\\1明", "(.)\\1[明朙]"},
      {U"\\p{Han}", "\\p{Han}"},
  };
  const VariantFormsOf forms = TestForms;
  for (const auto& c : cases) EXPECT_EQ(ScanPattern(c.pattern, forms).source, c.source) << c.source;
}

std::vector<std::string> Matches(std::u32string_view pattern, std::string_view run, const VariantFormsOf& forms = {}) {
  CRegex regex;
  std::string error;
  EXPECT_TRUE(regex.Compile(U16(pattern), forms, error)) << error;
  std::vector<MatchSpan> spans;
  EXPECT_EQ(regex.FindMatches(run, spans), RegexStatus::kDone);
  std::vector<std::string> found;
  for (const MatchSpan& span : spans) found.emplace_back(run.substr(span.begin, span.end - span.begin));
  return found;
}

TEST(CRegex, MatchesInsideStretchesBetweenTags) {
  const VariantFormsOf none;
  // Reduplicated characters; never across a tag, nor overlapping.
  EXPECT_EQ(Matches(U"(.)\\1", "青青河畔草<p>鬱鬱園中柳關<br>關"), (std::vector<std::string>{"青青", "鬱鬱"}));
  EXPECT_EQ(Matches(U"(.)\\1", "關關關關關"), (std::vector<std::string>{"關關", "關關"}));
  // No empty match is a hit; "^" is the stretch's start.
  EXPECT_EQ(Matches(U"月*", "明月<p>月月"), (std::vector<std::string>{"月", "月月"}));
  EXPECT_EQ(Matches(U"^月", "明月<p>月月"), (std::vector<std::string>{"月"}));
  // Folding reaches the variant forms, escapes do not fold.
  const VariantFormsOf forms = TestForms;
  EXPECT_EQ(Matches(U"明月", "朙肙明月", forms), (std::vector<std::string>{"朙肙", "明月"}));
  EXPECT_EQ(Matches(U"\\x{660E}", "朙明", forms), (std::vector<std::string>{"明"}));
  // \p{Han} takes the script's extensions (the ideographic full stop);
  // \p{sc:Han} the script alone.
  EXPECT_EQ(Matches(U"\\p{Han}{2}", "明月。清風"), (std::vector<std::string>{"明月", "。清"}));
  EXPECT_EQ(Matches(U"\\p{sc:Han}{2}", "明月。清風"), (std::vector<std::string>{"明月", "清風"}));
}

// Hostile patterns are refused, or stopped by the limits, never run away.
TEST(CRegex, HostilePatterns) {
  CRegex regex;
  std::string error;
  EXPECT_FALSE(regex.Compile(std::u16string(10000, u'明'), {}, error));
  EXPECT_NE(error.find("長すぎます"), std::string::npos) << error;
  EXPECT_FALSE(regex.Compile(u"明月(光", {}, error));
  EXPECT_EQ(error, "正規表現を読めません（5 字目）: missing closing parenthesis");
  EXPECT_FALSE(regex.Compile(u"[明", {}, error));
  EXPECT_NE(error.find("（3 字目）"), std::string::npos) << error;
  EXPECT_FALSE(regex.Compile(u"\xD800", {}, error));
  // Catastrophic backtracking over a long stretch: the limit, not a hang.
  ASSERT_TRUE(regex.Compile(u"(\\p{Han}|\\p{Han})*[a-z]", {}, error)) << error;
  std::string run;
  for (int i = 0; i < 3000; ++i) run += "明";
  std::vector<MatchSpan> spans;
  EXPECT_EQ(regex.FindMatches(run, spans), RegexStatus::kLimit);
  // Without the "b" it needs, PCRE2 gives up before backtracking; with a
  // stretch of "a" before each "b" it finds them.
  ASSERT_TRUE(regex.Compile(u"(a*)*b", {}, error)) << error;
  spans.clear();
  EXPECT_EQ(regex.FindMatches(std::string(5000, 'a'), spans), RegexStatus::kDone);
  EXPECT_TRUE(spans.empty());
  EXPECT_EQ(regex.FindMatches(std::string(5000, 'a') + "b", spans), RegexStatus::kDone);
  EXPECT_EQ(spans.size(), 1u);
}

// The count the engine takes and the marks the renderer writes agree, one
// anchor per match, in the target's runs of the selected cell.
TEST(CRegex, CountAgreesWithMarks) {
  const std::string page =
      "<title>t</title><TD>青青<font size=-1 color=\"#993366\">悠悠</font>歲歲</TD><TD>人人</TD>";
  CRegex regex;
  std::string error;
  ASSERT_TRUE(regex.Compile(u"(.)\\1", {}, error));
  const struct {
    DisplayCode target;
    uint32_t count;
  } cases[] = {{DisplayCode::kFullText, 3}, {DisplayCode::kMainText, 2}, {DisplayCode::kAnnotations, 1}};
  std::vector<CRegex> regexes;
  regexes.push_back(std::move(regex));
  for (const auto& c : cases) {
    uint32_t count = 0;
    EXPECT_EQ(CountRegexMatches(page, "text\\2.htm", regexes[0], c.target, count), RegexStatus::kDone);
    EXPECT_EQ(count, c.count);
    std::string rendered;
    EXPECT_EQ(RenderRegexes(page, "text\\2.htm", regexes, c.target, rendered), static_cast<int>(c.count));
  }
  uint32_t count = 0;
  CountRegexMatches(page, "text\\1.htm", regexes[0], DisplayCode::kFullText, count);
  EXPECT_EQ(count, 1u);  // the second cell
  // A tag the page's cutting drops inside a cell joins the text on its
  // sides, for the renderer and the count alike.
  const std::string joined = "<title>t</title><TD>青<TD>青<br>人</title>x<TD>人</TD>";
  CountRegexMatches(joined, "text\\2.htm", regexes[0], DisplayCode::kFullText, count);
  EXPECT_EQ(count, 2u);
  std::string rendered;
  EXPECT_EQ(RenderRegexes(joined, "text\\2.htm", regexes, DisplayCode::kFullText, rendered), 2);
}

}  // namespace
