/*
 * Tests keyword parsing, mode names, the engine spelling and the near= option field. Spelled
 * writes a keyword's atoms in a compact form, so the tests can compare whole keywords as strings.
 */
#include "corpus/query.h"

#include <gtest/gtest.h>

namespace {

// The atoms of a keyword, written back: '?' and '*' as themselves, a
// character as "c" plus its code point in hex.
std::string Spelled(const QueryKeyword& keyword) {
  std::string out;
  for (const QueryAtom& atom : keyword.atoms) {
    // Each character atom is written as "c", its code point in decimal, and a space. Wildcards
    // carry no space.
    if (atom.kind == AtomKind::kAnyOne) out += '?';
    else if (atom.kind == AtomKind::kGap) out += '*';
    else out += "c" + std::to_string(static_cast<uint32_t>(atom.character)) + ' ';
  }
  return out;
}

std::vector<std::string> SpelledAll(std::u16string_view text, Separators separators = Separators::kSpaces) {
  std::vector<std::string> out;
  for (const QueryKeyword& keyword : ParseKeywords(text, separators)) out.push_back(Spelled(keyword));
  return out;
}

TEST(ParseKeywords, CutsAtBothSpacesWithoutEmptyKeywords) {
  // Leading spaces, a doubled U+3000 and a trailing space must yield exactly three keywords.
  const std::vector<QueryKeyword> keywords = ParseKeywords(u"  明月\u3000\u3000故鄉 ?*風 ");
  ASSERT_EQ(keywords.size(), 3u);
  EXPECT_EQ(keywords[0].text, u"明月");
  EXPECT_EQ(keywords[1].text, u"故鄉");
  EXPECT_EQ(keywords[2].text, u"?*風");
  // to_string writes 0x98A8 in decimal, the same way Spelled does.
  EXPECT_EQ(Spelled(keywords[2]), "?*c" + std::to_string(0x98A8) + ' ');
  EXPECT_TRUE(ParseKeywords(u" \u3000 ").empty());
  EXPECT_TRUE(ParseKeywords(u"").empty());
}

TEST(ParseKeywords, AsciiSpaceOnlyKeepsTheIdeographicSpaceAsACharacter) {
  const std::vector<std::string> keywords = SpelledAll(u"明\u3000月 風", Separators::kAsciiSpace);
  ASSERT_EQ(keywords.size(), 2u);
  // The U+3000 stays inside the first keyword as atom 12288. Only the first keyword is checked.
  EXPECT_EQ(keywords[0], "c26126 c12288 c26376 ");
}

TEST(ParseKeywords, SurrogatesPairLoneOnesStandForThemselvesATrailingHighOneGoes) {
  struct Case {
    std::u16string text;
    std::vector<std::string> keywords;
  };
  const Case cases[] = {
      {u"\U00020000", {"c131072 "}},
      {u"\xD800\x3042", {"c55296 c12354 "}},
      {u"\xDC00", {"c56320 "}},
      {u"\x3042\xD800", {"c12354 "}},
      {u"\xD800 \x3042", {"", "c12354 "}},  // a keyword of no atoms stays a keyword
      {u"\xFF1F", {"c65311 "}},             // the full-width "?" is a character here
  };
  for (const Case& c : cases) EXPECT_EQ(SpelledAll(c.text), c.keywords);
}

TEST(ParseKeywords, Utf8WritesLoneSurrogatesAsTheirOwnValue) {
  // The lone low surrogate DC00 becomes the three bytes ED B0 80, and "?" is written as the
  // character typed.
  EXPECT_EQ(ParseKeywords(u"明?\xDC00")[0].Utf8(), "明?\xED\xB0\x80");
}

TEST(ModeName, OnlyAndAndOrRead) {
  SearchMode mode = SearchMode::kOr;
  EXPECT_TRUE(ModeOfName("and", mode));
  EXPECT_EQ(mode, SearchMode::kAnd);
  EXPECT_TRUE(ModeOfName(ModeName(SearchMode::kOr), mode));
  EXPECT_EQ(mode, SearchMode::kOr);
  // Only the exact lowercase names read; a trailing space, capitals or a digit fail, and the mode
  // stays kOr each time.
  for (const std::string_view other : {"", "AND", "not", "and ", "0"}) {
    EXPECT_FALSE(ModeOfName(other, mode)) << other;
    EXPECT_EQ(mode, SearchMode::kOr);
  }
}

TEST(SearchQuery, EngineTextSpellsEverySpaceIdeographic) {
  const SearchQuery query = ParseQuery(u"明月 故鄉\u3000風", SearchMode::kOr, DisplayCode::kMainText, false);
  EXPECT_EQ(query.EngineText(), u"明月\u3000故鄉\u3000風");
  EXPECT_EQ(query.keywords.size(), 3u);
  // Queries built from the same text and options are equal. Keywords are not compared, since they
  // follow from the text.
  EXPECT_EQ(query, ParseQuery(u"明月 故鄉\u3000風", SearchMode::kOr, DisplayCode::kMainText, false));
  EXPECT_FALSE(query == ParseQuery(u"明月 故鄉\u3000風", SearchMode::kAnd, DisplayCode::kMainText, false));
}

TEST(SearchQuery, NearWidthKeptAsAFieldOnlyWhenSetAndReadOnlyFromOneTo300) {
  SearchQuery query = ParseQuery(u"明月 故鄉");
  EXPECT_TRUE(OptionFields(query).empty());
  EXPECT_EQ(query.NearWidth(), 0u);
  query.nearWindow = 12;
  EXPECT_EQ(query.NearWidth(), 12u);
  // Only the near field appears, because nothing else departs from a plain search.
  EXPECT_EQ(OptionFields(query), std::vector<std::string>{"near=12"});
  EXPECT_FALSE(query == ParseQuery(u"明月 故鄉"));
  SearchQuery read = ParseQuery(u"明月 故鄉");
  // Each valid field overwrites the width, so the last one, 12, decides and makes the two queries
  // equal.
  for (const std::string_view field : {"near=1", "near=300", "near=12"}) EXPECT_TRUE(ReadOptionField(field, read)) << field;
  EXPECT_EQ(read, query);
  for (const std::string_view field : {"near=", "near=0", "near=301", "near=-5", "near=+5", "near=5x", "near= 5",
                                       "near=99999999999", "near"}) {
    EXPECT_FALSE(ReadOptionField(field, read)) << field;
    EXPECT_EQ(read.nearWindow, 12) << field;
  }
  // OR has no windows; a width the field could not hold is none either.
  query.mode = SearchMode::kOr;
  EXPECT_EQ(query.NearWidth(), 0u);
  query.mode = SearchMode::kAnd;
  // A width of 301 can be set directly, but NearWidth treats it as no windows.
  query.nearWindow = 301;
  EXPECT_EQ(query.NearWidth(), 0u);
}

}  // namespace
