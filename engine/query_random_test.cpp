// Randomized cross-check of the query evaluation against a brute-force
// reading of each page's indexed characters, on seeded generated corpora
// whose lists are laid out in interleaved, shuffled blocks, with and
// without the page-count table.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "corpus/nearwindow.h"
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

Hits BruteQuery(const std::vector<std::u32string>& keywords, bool isAnd, const std::vector<std::u32string>& texts,
                bool variants) {
  Hits result;
  for (size_t k = 0; k < keywords.size(); ++k) {
    const Hits hits = BruteKeyword(keywords[k], texts, variants);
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

INSTANTIATE_TEST_SUITE_P(Seeds, QueryCrossCheck,
                         ::testing::Combine(::testing::Values(1u, 2u, 3u, 20261210u), ::testing::Bool()));

}  // namespace
