// Randomized cross-check of the query evaluation against a brute-force
// reading of each page's indexed characters, on seeded generated corpora
// whose lists are laid out in interleaved, shuffled blocks, with and
// without the page-count table.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "base/unicode.h"
#include "engine/codeconverter.h"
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
  const auto occurs = [&](const std::vector<Term>& segment, int s) {
    for (const Term& term : segment) {
      const int at = s + term.position;
      if (at < 0 || at >= highest || !Matches(term.character, text[at], variants)) return false;
    }
    return true;
  };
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

}  // namespace
