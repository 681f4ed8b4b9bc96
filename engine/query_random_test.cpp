// Randomized cross-check of the query evaluation against a brute-force
// reading of each page's indexed characters, on seeded generated corpora
// whose lists are laid out in interleaved, shuffled blocks, with and
// without the page-count table.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <random>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "corpus/nearwindow.h"
#include "base/unicode.h"
#include "corpus/render.h"
#include "engine/codeconverter.h"
#include "corpus/markup_testing.h"
#include "writer/openedcorpus_testing.h"

namespace {

using codexa::testing::Hits;
using codexa::testing::OpenedCorpus;

// Characters of the generated texts. The first ones also make keywords;
// the fillers never do.
const std::u32string kKeywordCharacters = U"甲乙丙丁弌乚乛";
const std::u32string kFillers = U"戊己";
constexpr char32_t kNoCode = U'\u3002';
constexpr char32_t kWide = U'\U00020001';
// 甲 with 弌, 乙 with 乚 and 乛, 丙 with 己 (a filler, so that a folded 丙
// meets it in long runs), 丁 with 乛 (whose first group is 乙's).
const std::vector<std::vector<uint32_t>> kGroups = {
    {U'弌', U'甲'}, {U'乙', U'乚', U'乛'}, {U'己', U'丙'}, {U'丁', U'乛'}};
constexpr size_t kMaxGap = 300;

// What a keyword character matches: itself, or with folding every member
// of its first group.
bool Matches(char32_t keyword, char32_t text, bool variants) {
  if (keyword == text) return true;
  if (!variants) return false;
  for (const auto& group : kGroups) {
    if (std::find(group.begin(), group.end(), keyword) == group.end()) continue;
    return std::find(group.begin(), group.end(), text) != group.end();
  }
  return false;
}

struct Term {
  int position;  // keyword position
  char32_t character;
};

// The keyword's characters with an index code, by keyword position, split
// into segments at "*"; segments without characters are left out.
std::vector<std::vector<Term>> Segments(const std::u32string& keyword) {
  std::vector<std::vector<Term>> segments(1);
  int position = 0;
  for (const char32_t c : keyword) {
    if (c == U'*') {
      if (!segments.back().empty()) segments.emplace_back();
    } else if (c == U'?' || c == U'\uFF1F') {
      ++position;
    } else if (CharToIndexCode(c) >= 0) {
      segments.back().push_back({position++, c});
    }
  }
  if (segments.back().empty()) segments.pop_back();
  return segments;
}

// Whether the segment matches `text` with keyword position 0 at text
// position s.
bool Occurs(const std::vector<Term>& segment, const std::u32string& text, int s, bool variants) {
  for (const Term& term : segment) {
    const int at = s + term.position;
    if (at < 0 || at >= static_cast<int>(text.size()) || !Matches(term.character, text[at], variants)) return false;
  }
  return true;
}

// The number of matches of `keyword` in `text` (the page's indexed
// characters) by the stated meaning: inside a segment every character and
// every "?" takes one position; between segments, the first character after
// a "*" stands at least one position (plus one per "?" between) and at most
// 300 further after the last one before it. Each start of the first segment
// that has a completion counts once.
uint32_t BruteCount(const std::u32string& keyword, const std::u32string& text, bool variants) {
  const std::vector<std::vector<Term>> segments = Segments(keyword);
  if (segments.empty()) return 0;
  // s: the text position that keyword position 0 would take.
  const int lowest = -segments.back().back().position;
  const int highest = static_cast<int>(text.size());
  const auto occurs = [&](const std::vector<Term>& segment, int s) { return Occurs(segment, text, s, variants); };
  const size_t span = static_cast<size_t>(highest - lowest + 1);
  std::vector<bool> completable(span, false);
  for (size_t k = segments.size(); k-- > 0;) {
    std::vector<bool> here(span, false);
    for (int s = lowest; s <= highest; ++s) {
      if (!occurs(segments[k], s)) continue;
      if (k + 1 == segments.size()) {
        here[s - lowest] = true;
        continue;
      }
      const Term& last = segments[k].back();
      const Term& first = segments[k + 1].front();
      const int minimum = first.position - last.position;
      for (int distance = minimum; distance <= minimum + static_cast<int>(kMaxGap); ++distance) {
        const int next = s + last.position + distance - first.position;
        if (next > highest) break;
        if (completable[next - lowest]) {
          here[s - lowest] = true;
          break;
        }
      }
    }
    completable.swap(here);
  }
  return static_cast<uint32_t>(std::count(completable.begin(), completable.end(), true));
}

// Every match of `keyword` in `text` as proximity takes it: for each place
// where a match starts, the positions of its first character and of the
// last character of the completion that ends earliest.
std::vector<std::pair<int, int>> BruteIntervals(const std::u32string& keyword, const std::u32string& text,
                                                bool variants) {
  const std::vector<std::vector<Term>> segments = Segments(keyword);
  if (segments.empty()) return {};
  const int lowest = -segments.back().back().position;
  const int highest = static_cast<int>(text.size());
  const auto occurs = [&](const std::vector<Term>& segment, int s) { return Occurs(segment, text, s, variants); };
  constexpr int kNone = INT32_MAX;
  const size_t span = static_cast<size_t>(highest - lowest + 1);
  // The earliest end of a completion from segment k placed at s.
  std::vector<int> endFrom(span, kNone);
  for (size_t k = segments.size(); k-- > 0;) {
    std::vector<int> here(span, kNone);
    for (int s = lowest; s <= highest; ++s) {
      if (!occurs(segments[k], s)) continue;
      const Term& last = segments[k].back();
      if (k + 1 == segments.size()) {
        here[s - lowest] = s + last.position;
        continue;
      }
      const Term& first = segments[k + 1].front();
      const int minimum = first.position - last.position;
      for (int distance = minimum; distance <= minimum + static_cast<int>(kMaxGap); ++distance) {
        const int next = s + last.position + distance - first.position;
        if (next > highest) break;
        here[s - lowest] = std::min(here[s - lowest], endFrom[next - lowest]);
      }
    }
    endFrom.swap(here);
  }
  std::vector<std::pair<int, int>> intervals;
  for (int s = lowest; s <= highest; ++s) {
    if (endFrom[s - lowest] != kNone) intervals.emplace_back(s + segments[0].front().position, endFrom[s - lowest]);
  }
  return intervals;
}

// The number of windows of `width` on a page whose keywords match at
// `intervals`, by their meaning: left to right, each window the one that
// ends first holding a match of every keyword among those that begin after
// the window before, and of those the shortest.
uint32_t BruteWindows(const std::vector<std::vector<std::pair<int, int>>>& intervals, int width) {
  std::vector<int> ends;
  for (const auto& keywordIntervals : intervals) {
    for (const auto& interval : keywordIntervals) ends.push_back(interval.second);
  }
  std::sort(ends.begin(), ends.end());
  uint32_t windows = 0;
  int from = 0;
  for (const int end : ends) {
    int start = end;
    bool every = true;
    for (const auto& keywordIntervals : intervals) {
      int latest = -1;
      for (const auto& [first, last] : keywordIntervals) {
        if (first >= from && last <= end) latest = std::max(latest, first);
      }
      every = every && latest >= 0;
      start = std::min(start, latest);
    }
    if (!every || end - start + 1 > width) continue;
    ++windows;
    from = end + 1;
  }
  return windows;
}

Hits BruteKeyword(const std::u32string& keyword, const std::vector<std::u32string>& texts, bool variants) {
  Hits hits;
  for (uint32_t page = 0; page < texts.size(); ++page) {
    if (const uint32_t count = BruteCount(keyword, texts[page], variants)) hits.emplace_back(page, count);
  }
  return hits;
}

// The result of an AND or OR of keywords whose hits `hitsOf(k)` gives:
// AND keeps the first keyword's pages that every later one holds, OR lists
// the first keyword's pages and then each later one's new pages; either
// adds up the counts.
template <class HitsOf>
Hits Combine(size_t keywords, bool isAnd, HitsOf&& hitsOf) {
  Hits result;
  for (size_t k = 0; k < keywords; ++k) {
    const Hits hits = hitsOf(k);
    if (isAnd && k > 0) {
      Hits kept;
      for (const auto& [page, count] : hits) {
        for (const auto& [oldPage, oldCount] : result) {
          if (oldPage == page) kept.emplace_back(page, count + oldCount);
        }
      }
      result = kept;
    } else if (isAnd) {
      result = hits;
    } else {
      for (const auto& [page, count] : hits) {
        auto old = std::find_if(result.begin(), result.end(), [&](const auto& e) { return e.first == page; });
        if (old != result.end()) {
          old->second += count;
        } else {
          result.emplace_back(page, count);
        }
      }
    }
  }
  return result;
}

Hits BruteQuery(const std::vector<std::u32string>& keywords, bool isAnd, const std::vector<std::u32string>& texts,
                bool variants) {
  return Combine(keywords.size(), isAnd, [&](size_t k) { return BruteKeyword(keywords[k], texts, variants); });
}

// The indexed characters of a text: what the positions count.
std::u32string Indexed(const std::u32string& text) {
  std::u32string indexed;
  for (const char32_t c : text) {
    if (CharToIndexCode(c) >= 0) indexed += c;
  }
  return indexed;
}

class Generator {
 public:
  explicit Generator(uint32_t seed) : m_random(seed) {}

  size_t Below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(m_random); }
  bool OneIn(size_t n) { return Below(n) == 0; }

  char32_t TextCharacter() {
    const size_t roll = Below(100);
    if (roll < 60) return kKeywordCharacters[Below(roll < 40 ? 2 : kKeywordCharacters.size())];
    if (roll < 95) return kFillers[Below(kFillers.size())];
    return roll < 98 ? kNoCode : kWide;
  }

  // Dense pages of random characters, and sparse ones of short pieces
  // separated by filler runs around the gap's limits.
  std::u32string Page() {
    std::u32string text;
    if (OneIn(2)) {
      for (size_t n = Below(700); n > 0; --n) text += TextCharacter();
      return text;
    }
    static constexpr size_t kRuns[] = {0, 1, 2, 50, 250, 298, 299, 300, 301, 302, 350};
    for (size_t pieces = 1 + Below(5); pieces > 0; --pieces) {
      for (size_t n = 1 + Below(3); n > 0; --n) text += kKeywordCharacters[Below(4)];
      text.append(kRuns[Below(std::size(kRuns))], kFillers[0]);
    }
    return text;
  }

  std::u32string PlainKeyword() {
    std::u32string keyword;
    for (size_t n = 1 + Below(4); n > 0; --n) {
      const size_t roll = Below(10);
      keyword += roll < 2 ? U'?' : roll < 3 ? (OneIn(2) ? U'\uFF1F' : kNoCode) : kKeywordCharacters[Below(5)];
    }
    return keyword;
  }

  std::u32string GapKeyword() {
    std::u32string keyword = OneIn(4) ? U"*" : U"";
    for (size_t segments = 2 + Below(2); segments > 0; --segments) {
      for (size_t n = 1 + Below(2); n > 0; --n) keyword += OneIn(5) ? U'?' : kKeywordCharacters[Below(4)];
      if (segments > 1) keyword += OneIn(5) ? U"**" : U"*";
    }
    return keyword;
  }

 private:
  std::mt19937 m_random;
};

// 120 generated pages of the seed's, written with or without the
// page-count table, and their text as the index holds it.
class QueryCrossCheck : public ::testing::TestWithParam<std::tuple<uint32_t, bool>> {
 protected:
  QueryCrossCheck()
      : m_generate(std::get<0>(GetParam())),
        m_pages(PagesOf(m_generate)),
        m_corpus(m_pages, kGroups, std::get<0>(GetParam()), std::get<1>(GetParam())) {
    for (const std::u32string& page : m_pages) m_indexed.push_back(Indexed(page));
  }

  static std::vector<std::u32string> PagesOf(Generator& generator) {
    std::vector<std::u32string> generated;
    for (int i = 0; i < 120; ++i) generated.push_back(generator.Page());
    return generated;
  }

  Generator m_generate;
  std::vector<std::u32string> m_pages;
  OpenedCorpus m_corpus;
  std::vector<std::u32string> m_indexed;
};

TEST_P(QueryCrossCheck, AgreesWithBruteForce) {
  for (int round = 0; round < 150; ++round) {
    std::vector<std::u32string> keywords;
    const bool withGaps = round % 2 == 1;
    for (size_t n = 1 + m_generate.Below(3); n > 0; --n) {
      keywords.push_back(withGaps ? m_generate.GapKeyword() : m_generate.PlainKeyword());
    }
    const bool isAnd = m_generate.OneIn(2);
    const bool variants = m_generate.OneIn(2);
    std::u32string query;
    for (const std::u32string& keyword : keywords) query += (query.empty() ? U"" : U" ") + keyword;
    const Hits expected = BruteQuery(keywords, isAnd, m_indexed, variants);
    const std::u16string text = codexa::writer::Utf32ToUtf16(query);
    const Hits actual = isAnd ? m_corpus.And(text, variants) : m_corpus.Or(text, variants);
    ASSERT_EQ(actual, expected) << (isAnd ? "AND " : "OR ") << (variants ? "folded " : "") << "round " << round;
  }
}

// Excluded keywords: the brute-force result without the pages where any of
// them matches, evaluated through the query value.
TEST_P(QueryCrossCheck, ExclusionAgreesWithBruteForce) {
  for (int round = 0; round < 80; ++round) {
    const bool withGaps = round % 2 == 1;
    const auto keywordsOf = [&](size_t count) {
      std::vector<std::u32string> keywords;
      for (; count > 0; --count) keywords.push_back(withGaps ? m_generate.GapKeyword() : m_generate.PlainKeyword());
      return keywords;
    };
    const std::vector<std::u32string> keywords = keywordsOf(1 + m_generate.Below(2));
    const std::vector<std::u32string> excluded = keywordsOf(1 + m_generate.Below(2));
    const bool isAnd = m_generate.OneIn(2);
    const bool variants = m_generate.OneIn(2);
    const auto joined = [](const std::vector<std::u32string>& parts) {
      std::u32string text;
      for (const std::u32string& part : parts) text += (text.empty() ? U"" : U"　") + part;
      return codexa::writer::Utf32ToUtf16(text);
    };
    Hits expected;
    for (const auto& hit : BruteQuery(keywords, isAnd, m_indexed, variants)) {
      const bool drops = std::any_of(excluded.begin(), excluded.end(), [&](const std::u32string& keyword) {
        return BruteCount(keyword, m_indexed[hit.first], variants) != 0;
      });
      if (!drops) expected.push_back(hit);
    }
    SearchQuery query = ParseQuery(joined(keywords), isAnd ? SearchMode::kAnd : SearchMode::kOr,
                                   DisplayCode::kFullText, variants);
    m_corpus.index().Search(query.Exclude(joined(excluded)));
    ASSERT_EQ(m_corpus.Result(), expected) << (isAnd ? "AND " : "OR ") << (variants ? "folded " : "") << "round "
                                         << round;
  }
}

// Proximity: the windows of a random width counted over the pages' text.
TEST_P(QueryCrossCheck, ProximityAgreesWithBruteForce) {
  for (int round = 0; round < 24; ++round) {
    const bool withGaps = round % 2 == 1;
    std::vector<std::u32string> keywords;
    for (size_t n = 1 + m_generate.Below(3); n > 0; --n) {
      keywords.push_back(withGaps ? m_generate.GapKeyword() : m_generate.PlainKeyword());
    }
    const bool variants = m_generate.OneIn(2);
    // Mostly narrow windows, which cut the AND result down; now and then
    // the widest.
    const int width = m_generate.OneIn(4) ? kMaxNearWindow - static_cast<int>(m_generate.Below(20))
                                          : 1 + static_cast<int>(m_generate.Below(12));
    Hits expected;
    for (uint32_t page = 0; page < m_indexed.size(); ++page) {
      std::vector<std::vector<std::pair<int, int>>> intervals;
      for (const std::u32string& keyword : keywords) intervals.push_back(BruteIntervals(keyword, m_indexed[page], variants));
      if (const uint32_t count = BruteWindows(intervals, width)) expected.emplace_back(page, count);
    }
    std::u32string text;
    for (const std::u32string& keyword : keywords) text += (text.empty() ? U"" : U" ") + keyword;
    SearchQuery query = ParseQuery(codexa::writer::Utf32ToUtf16(text), SearchMode::kAnd, DisplayCode::kFullText, variants);
    query.nearWindow = width;
    m_corpus.index().Search(query);
    ASSERT_EQ(m_corpus.Result(), expected) << (variants ? "folded " : "") << "width " << width << " round " << round;
  }
}

// Regular expressions against the standard library's ECMAScript engine,
// an independent one, over the paragraphs of pages stored in the
// renderer's frame: patterns of a few shapes over the keyword characters
// (and one without an index code), folded by hand into classes of their
// groups' members for the oracle.

// The members of `c`'s first group, or `c` alone, as the oracle reads
// folding.
std::u32string FormsOf(char32_t c) {
  for (const auto& group : kGroups) {
    if (std::find(group.begin(), group.end(), c) != group.end()) return std::u32string(group.begin(), group.end());
  }
  return std::u32string(1, c);
}

// One generated pattern, as PCRE2 gets it and as the oracle reads it.
struct GeneratedPattern {
  std::u32string pattern;
  std::u32string oracle;
};

class PatternGenerator {
 public:
  PatternGenerator(Generator& generate, bool variants) : m_generate(generate), m_bVariants(variants) {}

  GeneratedPattern Next() {
    m_out = {};
    switch (m_generate.Below(8)) {
      case 0: Both(U"(.)\\1"); break;
      case 1: Literals(1 + m_generate.Below(3)); break;
      case 2: Literals(1); Both(U".{0," + std::u32string(1, U'0' + m_generate.Below(4)) + U"}"); Literals(1); break;
      case 3: Literals(1); Class(); break;
      case 4: Literals(1 + m_generate.Below(2)); Both(U"|"); Literals(1 + m_generate.Below(2)); break;
      case 5: Both(U"("); Literals(2); Both(U")?"); Literals(1); break;
      case 6: Literals(1); Both(U"+"); Literals(1); break;
      default: Class(); Both(U"(.)\\1"); break;
    }
    return m_out;
  }

 private:
  char32_t Character() {
    return m_generate.OneIn(8) ? kNoCode : kKeywordCharacters[m_generate.Below(kKeywordCharacters.size())];
  }
  void Both(const std::u32string& text) {
    m_out.pattern += text;
    m_out.oracle += text;
  }
  void Literals(size_t count) {
    for (; count > 0; --count) {
      const char32_t c = Character();
      m_out.pattern += c;
      m_out.oracle += m_bVariants ? U"[" + FormsOf(c) + U"]" : std::u32string(1, c);
    }
  }
  void Class() {
    const char32_t a = Character(), b = Character();
    m_out.pattern += U"[" + std::u32string{a, b} + U"]";
    m_out.oracle += U"[" + (m_bVariants ? FormsOf(a) + FormsOf(b) : std::u32string{a, b}) + U"]";
  }

  Generator& m_generate;
  bool m_bVariants;
  GeneratedPattern m_out;
};

// The non-empty, non-overlapping matches of `oracle` in the paragraphs.
uint32_t OracleCount(const std::u32string& oracle, const std::vector<std::u32string>& paragraphs) {
  const std::wregex regex(std::wstring(oracle.begin(), oracle.end()), std::regex::ECMAScript);
  uint32_t count = 0;
  for (const std::u32string& paragraph : paragraphs) {
    const std::wstring text(paragraph.begin(), paragraph.end());
    auto at = text.cbegin();
    std::wsmatch match;
    while (std::regex_search(at, text.cend(), match, regex, std::regex_constants::match_not_null)) {
      ++count;
      at = match[0].second;
    }
  }
  return count;
}

// Pages of one to four paragraphs, kept in the cell their stored name
// selects ("text\N.htm", N the page's number from 1: odd selects the
// second), with other text in the other cell.
class RegexCrossCheck : public ::testing::TestWithParam<uint32_t> {
 protected:
  RegexCrossCheck() : m_generate(GetParam()) {
    std::vector<std::string> html;
    for (uint32_t page = 0; page < 80; ++page) {
      std::vector<std::u32string>& paragraphs = m_paragraphs.emplace_back();
      std::u32string text;
      for (size_t n = 1 + m_generate.Below(4); n > 0; --n) {
        paragraphs.push_back(m_generate.Page().substr(0, 1 + m_generate.Below(120)));
        text += paragraphs.back();
      }
      m_texts.push_back(text);
      std::string cell;
      for (const std::u32string& paragraph : paragraphs) {
        if (!cell.empty()) cell += "<p>";
        cell += ToUtf8(codexa::writer::Utf32ToUtf16(paragraph));
      }
      const std::string other = ToUtf8(codexa::writer::Utf32ToUtf16(m_generate.Page().substr(0, 60)));
      const bool second = (page + 1) % 2 == 1;
      html.push_back("<title>t</title><TD>" + (second ? other : cell) + "</TD><TD>" + (second ? cell : other) +
                     "</TD>");
    }
    m_corpus = std::make_unique<OpenedCorpus>(m_texts, kGroups, GetParam(), GetParam() % 2 == 0, &html);
  }

  Hits OracleHits(const std::u32string& oracle) const {
    Hits hits;
    for (uint32_t page = 0; page < m_paragraphs.size(); ++page) {
      if (const uint32_t count = OracleCount(oracle, m_paragraphs[page])) hits.emplace_back(page, count);
    }
    return hits;
  }

  Generator m_generate;
  std::vector<std::vector<std::u32string>> m_paragraphs;
  std::vector<std::u32string> m_texts;
  std::unique_ptr<OpenedCorpus> m_corpus;
};

TEST_P(RegexCrossCheck, AgreesWithOracle) {
  for (int round = 0; round < 120; ++round) {
    const bool isAnd = m_generate.OneIn(2);
    const bool variants = m_generate.OneIn(2);
    PatternGenerator patterns(m_generate, variants);
    std::vector<GeneratedPattern> keywords(1 + m_generate.Below(2));
    for (GeneratedPattern& keyword : keywords) keyword = patterns.Next();
    std::vector<GeneratedPattern> excluded(m_generate.OneIn(4) ? 1 : 0);
    for (GeneratedPattern& keyword : excluded) keyword = patterns.Next();
    Hits expected = Combine(keywords.size(), isAnd, [&](size_t k) { return OracleHits(keywords[k].oracle); });
    if (!excluded.empty()) {
      const Hits dropped = OracleHits(excluded[0].oracle);
      std::erase_if(expected, [&](const auto& hit) {
        return std::any_of(dropped.begin(), dropped.end(), [&](const auto& d) { return d.first == hit.first; });
      });
    }
    std::u32string text;
    for (const GeneratedPattern& keyword : keywords) text += (text.empty() ? U"" : U" ") + keyword.pattern;
    SearchQuery query = ParseQuery(codexa::writer::Utf32ToUtf16(text), isAnd ? SearchMode::kAnd : SearchMode::kOr,
                                   DisplayCode::kFullText, variants);
    query.regex = true;
    if (!excluded.empty()) query.Exclude(codexa::writer::Utf32ToUtf16(excluded[0].pattern));
    const SearchOutcome outcome = m_corpus->index().Search(query);
    ASSERT_EQ(outcome.end, SearchEnd::kDone) << outcome.message;
    ASSERT_EQ(m_corpus->Result(), expected) << ToUtf8(query.text) << (isAnd ? " AND" : " OR")
                                            << (variants ? " folded" : "") << " round " << round;
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RegexCrossCheck, ::testing::Values(1u, 2u, 3u, 20261212u));

INSTANTIATE_TEST_SUITE_P(Seeds, QueryCrossCheck,
                         ::testing::Combine(::testing::Values(1u, 2u, 3u, 20261210u), ::testing::Bool()));

// 句読点を無視, against its own brute-force reading: pages whose searched
// cell holds punctuation, line breaks and notes, matched level by level.

// The punctuation the generated cells hold; the brute force passes over
// these (and nothing else), so a character the matcher wrongly passes
// over, or wrongly keeps, shows.
const std::u32string kPunctuation = U"，。、「」○\u3000";

bool IsGeneratedPunctuation(char32_t c) { return kPunctuation.find(c) != std::u32string::npos; }

// One character of a generated cell, as the brute force sees it.
struct CellCharacter {
  char32_t character;
  int level;       // 0 the main text, n + 1 the n-th note
  int stretch;     // numbers the text between tags
  int index;       // in the cell, punctuation included
};

struct GeneratedCell {
  std::vector<CellCharacter> characters;
  std::u32string text;  // every character, as the index holds the cell
  std::string html;     // the cell's markup
};

GeneratedCell GenerateCell(Generator& generate) {
  GeneratedCell cell;
  int stretch = 0, notes = 0;
  const auto add = [&](char32_t c, int level) {
    cell.characters.push_back({c, level, stretch, static_cast<int>(cell.text.size())});
    cell.text += c;
    AppendUtf8(c, cell.html);
  };
  const auto textCharacter = [&] {
    const size_t roll = generate.Below(100);
    if (roll < 50) return kKeywordCharacters[generate.Below(roll < 30 ? 2 : kKeywordCharacters.size())];
    if (roll < 62) return kFillers[generate.Below(kFillers.size())];
    return roll < 96 ? kPunctuation[generate.Below(kPunctuation.size())] : kWide;
  };
  for (size_t n = generate.Below(90); n > 0; --n) {
    const size_t roll = generate.Below(100);
    if (roll < 8) {
      cell.html += "<br>";
      ++stretch;
    } else if (roll < 14) {
      ++notes, ++stretch;
      cell.html += codexa::testing::kNote;
      for (size_t k = 1 + generate.Below(4); k > 0; --k) {
        if (generate.OneIn(6)) {
          cell.html += "<br>";
          ++stretch;
        }
        add(textCharacter(), notes);
      }
      cell.html += codexa::testing::kNoteEnd;
      ++stretch;
    } else if (roll < 15) {
      static constexpr size_t kRuns[] = {298, 299, 300, 301};
      for (size_t k = kRuns[generate.Below(std::size(kRuns))]; k > 0; --k) add(kFillers[0], 0);
    } else {
      add(textCharacter(), 0);
    }
  }
  return cell;
}

// A stored page around the cell, in the cell that the page's stored name
// ("text\N.htm", N = page + 1) selects; the other holds keyword
// characters, which must never be found.
std::string PageAround(const GeneratedCell& cell, uint32_t page) {
  const std::string other = "甲乙丙丁";
  const bool second = (page + 1) % 2 == 1;
  return std::string(kFrameHead) + "t" + std::string(kFrameLeft) + (second ? other : cell.html) +
         std::string(kFrameMiddle) + (second ? cell.html : other) + std::string(kFrameTail);
}

// A keyword as the option reads it: its punctuation dropped, split at "*",
// each segment without the "?" at its ends; no segment when it has no
// character.
std::vector<std::u32string> PassageSegments(const std::u32string& keyword) {
  std::vector<std::u32string> segments(1);
  for (const char32_t c : keyword) {
    if (IsGeneratedPunctuation(c)) continue;
    if (c == U'*') segments.emplace_back();
    else segments.back() += c;
  }
  std::vector<std::u32string> kept;
  for (std::u32string& segment : segments) {
    const size_t begin = segment.find_first_not_of(U'?');
    if (begin == std::u32string::npos) continue;
    kept.push_back(segment.substr(begin, segment.find_last_not_of(U'?') - begin + 1));
  }
  return kept;
}

// Whether segments [s, end) match along `level` with segment s at `at`.
bool Completes(const std::vector<std::u32string>& segments, size_t s, const std::vector<CellCharacter>& level, size_t at,
               bool variants) {
  const std::u32string& segment = segments[s];
  if (at + segment.size() > level.size()) return false;
  for (size_t k = 0; k < segment.size(); ++k) {
    if (segment[k] != U'?' && !Matches(segment[k], level[at + k].character, variants)) return false;
  }
  if (s + 1 == segments.size()) return true;
  const CellCharacter& last = level[at + segment.size() - 1];
  for (size_t next = at + segment.size(); next < level.size(); ++next) {
    const bool reaches = level[next].stretch == last.stretch && level[next].index - last.index - 1 <= int{kMaxGap};
    if (reaches && Completes(segments, s + 1, level, next, variants)) return true;
  }
  return false;
}

uint32_t BrutePassageCount(const std::vector<std::u32string>& segments, const GeneratedCell& cell, bool variants) {
  uint32_t count = 0;
  std::vector<std::vector<CellCharacter>> levels;
  for (const CellCharacter& c : cell.characters) {
    if (IsGeneratedPunctuation(c.character)) continue;
    if (levels.size() <= static_cast<size_t>(c.level)) levels.resize(static_cast<size_t>(c.level) + 1);
    levels[static_cast<size_t>(c.level)].push_back(c);
  }
  for (const std::vector<CellCharacter>& level : levels) {
    for (size_t at = 0; at < level.size(); ++at) count += Completes(segments, 0, level, at, variants) ? 1 : 0;
  }
  return count;
}

// AND: pages where every keyword matches; OR: the pages in the order of
// the keyword that first finds them. A page's count sums its keywords',
// a keyword the same as an earlier one (once read) counted once; a keyword
// without a character matches nothing.
Hits BrutePassageQuery(const std::vector<std::u32string>& keywords, bool isAnd, const std::vector<GeneratedCell>& cells,
                       bool variants) {
  std::vector<std::vector<std::u32string>> distinct;
  for (const std::u32string& keyword : keywords) {
    const std::vector<std::u32string> segments = PassageSegments(keyword);
    if (segments.empty() && isAnd) return {};
    if (!segments.empty() && std::find(distinct.begin(), distinct.end(), segments) == distinct.end()) {
      distinct.push_back(segments);
    }
  }
  Hits result;
  if (isAnd) {
    for (uint32_t page = 0; page < cells.size(); ++page) {
      uint32_t total = 0;
      bool every = true;
      for (const auto& segments : distinct) {
        const uint32_t count = BrutePassageCount(segments, cells[page], variants);
        every = every && count > 0;
        total += count;
      }
      if (every && !distinct.empty()) result.emplace_back(page, total);
    }
    return result;
  }
  for (const auto& segments : distinct) {
    for (uint32_t page = 0; page < cells.size(); ++page) {
      const uint32_t count = BrutePassageCount(segments, cells[page], variants);
      if (count == 0) continue;
      auto old = std::find_if(result.begin(), result.end(), [&](const auto& e) { return e.first == page; });
      if (old != result.end()) old->second += count;
      else result.emplace_back(page, count);
    }
  }
  return result;
}

// Whether every highlight of a rendered page closes before any tag other
// than an anchor: the page's markup still nests.
bool HighlightsNest(const std::string& html) {
  const std::string& open = codexa::testing::O;
  for (size_t at = html.find(open); at != std::string::npos; at = html.find(open, at + 1)) {
    size_t inside = at + open.size();
    for (;;) {
      const size_t tag = html.find('<', inside);
      if (tag == std::string::npos) return false;
      if (html.compare(tag, 9, "<a name=\"") == 0) {
        inside = html.find('>', html.find('>', tag) + 1) + 1;
        continue;
      }
      if (html.compare(tag, codexa::testing::C.size(), codexa::testing::C) != 0) return false;
      break;
    }
  }
  return true;
}

class PassageCrossCheck : public ::testing::TestWithParam<std::tuple<uint32_t, bool>> {
 protected:
  PassageCrossCheck()
      : m_generate(std::get<0>(GetParam())),
        m_cells(CellsOf(m_generate)),
        m_corpus(PagesOf(m_cells), kGroups, std::get<0>(GetParam()), std::get<1>(GetParam())) {}

  static std::vector<GeneratedCell> CellsOf(Generator& generate) {
    std::vector<GeneratedCell> cells;
    for (int i = 0; i < 80; ++i) cells.push_back(GenerateCell(generate));
    return cells;
  }
  static std::vector<std::pair<std::u32string, std::string>> PagesOf(const std::vector<GeneratedCell>& cells) {
    std::vector<std::pair<std::u32string, std::string>> pages;
    for (uint32_t page = 0; page < cells.size(); ++page) pages.emplace_back(cells[page].text, PageAround(cells[page], page));
    return pages;
  }

  std::u32string Keyword() {
    std::u32string keyword;
    for (size_t n = 1 + m_generate.Below(5); n > 0; --n) {
      const size_t roll = m_generate.Below(14);
      keyword += roll < 1   ? U'?'
                 : roll < 3 ? U'*'
                 : roll < 4 ? kPunctuation[m_generate.Below(kPunctuation.size() - 1)]
                            : kKeywordCharacters[m_generate.Below(roll < 10 ? 4 : kKeywordCharacters.size())];
    }
    return keyword;
  }
  std::vector<std::u32string> Keywords(size_t count) {
    std::vector<std::u32string> keywords;
    for (; count > 0; --count) keywords.push_back(Keyword());
    return keywords;
  }
  static std::u16string Joined(const std::vector<std::u32string>& keywords) {
    std::u32string text;
    for (const std::u32string& keyword : keywords) text += (text.empty() ? U"" : U" ") + keyword;
    return codexa::writer::Utf32ToUtf16(text);
  }

  // Every result page renders with one anchor per counted match, its
  // highlights nested, and keyword in context has a line per match.
  void ExpectMarksAgree(const SearchQuery& query, const Hits& hits) {
    for (const auto& [page, count] : hits) {
      std::string html;
      ASSERT_EQ(m_corpus.index().RenderHit(page, html, query), static_cast<int>(count)) << "page " << page;
      ASSERT_TRUE(HighlightsNest(html)) << html;
      std::vector<KwicLine> lines;
      ASSERT_TRUE(m_corpus.index().FindOccurrences(page, query, 3, lines));
      ASSERT_EQ(lines.size(), count);
      for (size_t k = 0; k < lines.size(); ++k) ASSERT_NE(html.find(codexa::testing::A(lines[k].anchor)), std::string::npos);
    }
  }

  Generator m_generate;
  std::vector<GeneratedCell> m_cells;
  OpenedCorpus m_corpus;
};

TEST_P(PassageCrossCheck, AgreesWithBruteForce) {
  for (int round = 0; round < 120; ++round) {
    const std::vector<std::u32string> keywords = Keywords(1 + m_generate.Below(3));
    const bool isAnd = m_generate.OneIn(2);
    const bool variants = m_generate.OneIn(2);
    SearchQuery query = ParseQuery(Joined(keywords), isAnd ? SearchMode::kAnd : SearchMode::kOr, DisplayCode::kFullText,
                                   variants);
    query.ignorePunctuation = true;
    m_corpus.index().Search(query);
    const Hits expected = BrutePassageQuery(keywords, isAnd, m_cells, variants);
    ASSERT_EQ(m_corpus.Result(), expected) << (isAnd ? "AND " : "OR ") << (variants ? "folded " : "") << "round "
                                         << round;
    ExpectMarksAgree(query, expected);
  }
}

TEST_P(PassageCrossCheck, ExclusionAgreesWithBruteForce) {
  for (int round = 0; round < 60; ++round) {
    const std::vector<std::u32string> keywords = Keywords(1 + m_generate.Below(2));
    const std::vector<std::u32string> excluded = Keywords(1 + m_generate.Below(2));
    const bool isAnd = m_generate.OneIn(2);
    const bool variants = m_generate.OneIn(2);
    Hits expected;
    for (const auto& hit : BrutePassageQuery(keywords, isAnd, m_cells, variants)) {
      const bool drops = std::any_of(excluded.begin(), excluded.end(), [&](const std::u32string& keyword) {
        const std::vector<std::u32string> segments = PassageSegments(keyword);
        return !segments.empty() && BrutePassageCount(segments, m_cells[hit.first], variants) != 0;
      });
      if (!drops) expected.push_back(hit);
    }
    SearchQuery query = ParseQuery(Joined(keywords), isAnd ? SearchMode::kAnd : SearchMode::kOr, DisplayCode::kFullText,
                                   variants);
    query.ignorePunctuation = true;
    m_corpus.index().Search(query.Exclude(Joined(excluded)));
    ASSERT_EQ(m_corpus.Result(), expected) << (isAnd ? "AND " : "OR ") << (variants ? "folded " : "") << "round "
                                         << round;
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, PassageCrossCheck,
                         ::testing::Combine(::testing::Values(1u, 2u, 3u, 20261210u), ::testing::Bool()));

}  // namespace
