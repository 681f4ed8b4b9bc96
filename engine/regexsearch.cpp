// Evaluating keywords read as regular expressions (corpus/regex.h).
//
// The index knows characters and where they stand, not patterns, so a
// pattern is matched on the pages themselves, and the index only says
// which pages can hold a match: those holding every required literal of
// the pattern. A required run is cut at each character the index has no
// list for (punctuation, ASCII) and at each character whose folded forms
// the index does not gather under one code; each piece is then a plain
// keyword, and the pages holding all of them (with the query's folding)
// are found as an AND of them finds its pages, through the pair and
// character lists. A pattern without a usable literal reads every page of
// the target, telling the progress as it goes.
//
// AND reads each later keyword only on the pages the earlier ones left;
// excluded patterns only on the result's pages. A page's count is
// CountRegexMatches's, the number of matches the renderer marks.

#include <algorithm>
#include <numeric>

#include "corpus/render.h"
#include "engine/codeconverter.h"
#include "engine/hitcombine.h"
#include "engine/index.h"
#include "engine/indexstate.h"

namespace {

// The index counts the full-width question mark as a "?".
constexpr char32_t kFullWidthAnyOne = 0xFF1F;

// The forms a folded literal stands for: its variant set.
VariantFormsOf FormsFrom(const CVariantTable& table, bool variants) {
  if (!variants || table.groups().empty()) return {};
  return [&table](char32_t c) {
    const std::vector<uint32_t> set = table.VariantSet(c);
    return std::vector<char32_t>(set.begin(), set.end());
  };
}

// Whether the index can stand for `c` in a literal: it has a list for it,
// and, folding, one code that gathers every form the pattern accepts.
bool Indexable(char32_t c, const CVariantTable& table, bool variants) {
  if (c < 0x100 || c == kFullWidthAnyOne || CharToIndexCode(c) < 0) return false;
  if (!variants || table.VariantSet(c).size() < 2) return true;
  int32_t code = 0;
  return table.FindVariantGroup(c, code);
}

// The required literals as plain keywords the index can look up.
std::vector<QueryKeyword> LiteralKeywords(const CRegex& regex, const CVariantTable& table, bool variants) {
  std::vector<QueryKeyword> keywords;
  for (const std::u32string& run : regex.Required()) {
    std::u32string piece;
    for (size_t i = 0; i <= run.size(); ++i) {
      if (i < run.size() && Indexable(run[i], table, variants)) {
        piece += run[i];
        continue;
      }
      if (piece.empty()) continue;
      QueryKeyword& keyword = keywords.emplace_back();
      for (const char32_t c : piece) keyword.atoms.push_back({AtomKind::kCharacter, c});
      piece.clear();
    }
  }
  return keywords;
}

// Reads pages and counts a pattern's matches on them.
class PageReader {
 public:
  PageReader(CFileList& files, DisplayCode target, CSearchProgress* progress)
      : m_files(files), m_target(target), m_pProgress(progress) {}

  // Adds the pages of `pages` where `regex` matches to `hits`, with their
  // counts. Not kDone when a limit was reached or the progress stopped.
  SearchEnd Match(const CRegex& regex, const std::vector<uint32_t>& pages, HitArrays& hits) {
    m_nTotal += pages.size();
    for (const uint32_t page : pages) {
      if (const SearchEnd end = MatchPage(regex, page, hits); end != SearchEnd::kDone) return end;
    }
    return SearchEnd::kDone;
  }

  // The same over every page of the target.
  SearchEnd MatchAll(const CRegex& regex, HitArrays& hits) {
    m_nTotal += m_files.GetPageCount();
    for (uint32_t page = 0; page < m_files.GetPageCount(); ++page) {
      if (const SearchEnd end = MatchPage(regex, page, hits); end != SearchEnd::kDone) return end;
    }
    return SearchEnd::kDone;
  }

 private:
  SearchEnd MatchPage(const CRegex& regex, uint32_t page, HitArrays& hits) {
    uint32_t count = 0;
    // An unreadable page holds nothing, as it renders nothing.
    if (m_files.ReadPageAndName(page, m_strPage, m_strName) &&
        CountRegexMatches(m_strPage, m_strName, regex, m_target, count) != RegexStatus::kDone) {
      return SearchEnd::kLimit;
    }
    if (count != 0) hits.Add(page, count);
    ++m_nDone;
    if (m_pProgress != nullptr && !m_pProgress->Continue(m_nDone, m_nTotal)) {
      return SearchEnd::kCancelled;
    }
    return SearchEnd::kDone;
  }

  CFileList& m_files;
  DisplayCode m_target;
  CSearchProgress* m_pProgress;
  uint64_t m_nTotal = 0;  // the pages of the reads asked for so far
  uint64_t m_nDone = 0;
  std::string m_strPage;
  std::string m_strName;
};

SearchOutcome Stopped(SearchEnd end) {
  if (end == SearchEnd::kLimit) return {end, kRegexLimitMessage};
  return {end, {}};
}

}  // namespace

bool CIndex::CompileRegexes(const SearchQuery& query, std::vector<CRegex>& regexes, std::string& error) const {
  return ::CompileRegexes(query.keywords, FormsFrom(m_pState->m_variantGroups, query.variants), regexes, error);
}

SearchOutcome CIndex::EvaluateRegex(const SearchQuery& query, CSearchProgress* progress) {
  State& state = *m_pState;
  HitArrays& result = state.m_result;
  ClearResult();
  const VariantFormsOf forms = FormsFrom(state.m_variantGroups, query.variants);
  std::vector<CRegex> keywords;
  std::vector<CRegex> excluded;
  std::string error;
  if (!::CompileRegexes(query.keywords, forms, keywords, error) ||
      !::CompileRegexes(query.excluded, forms, excluded, error)) {
    return {SearchEnd::kBadPattern, error};
  }
  if (!state.IsOpen()) return {};
  // Each keyword's candidate pages: those holding its literals (of the
  // pages an AND has left), or none said, every page.
  const auto candidates = [&](const CRegex& regex, const std::vector<uint32_t>* within,
                              std::vector<uint32_t>& pages) {
    const std::vector<QueryKeyword> literals = LiteralKeywords(regex, state.m_variantGroups, query.variants);
    if (!literals.empty()) {
      PagesHoldingAll(literals, query.variants, within, pages);
      return true;
    }
    if (within != nullptr) pages = *within;
    return within != nullptr;
  };
  // An AND reads the keywords with literals first: their few pages are
  // all that the others are then read on.
  if (query.mode == SearchMode::kAnd) {
    std::stable_partition(keywords.begin(), keywords.end(), [&](const CRegex& regex) {
      return !LiteralKeywords(regex, state.m_variantGroups, query.variants).empty();
    });
  }
  PageReader reader(state.m_fileList, query.target, progress);
  std::vector<uint32_t> pages;
  for (size_t k = 0; k < keywords.size(); ++k) {
    const bool narrowing = query.mode == SearchMode::kAnd && k > 0;
    if (narrowing && result.size() == 0) break;
    HitArrays& hits = k == 0 ? result : state.m_keywordHits;
    hits.Clear();
    const bool listed = candidates(keywords[k], narrowing ? &result.pages : nullptr, pages);
    const SearchEnd end = listed ? reader.Match(keywords[k], pages, hits) : reader.MatchAll(keywords[k], hits);
    if (end != SearchEnd::kDone) {
      result.Clear();
      state.m_resultRuns.clear();
      return Stopped(end);
    }
    if (k == 0) {
      if (hits.size() != 0) state.m_resultRuns.push_back(hits.size());
    } else if (query.mode == SearchMode::kAnd) {
      IntersectResult(hits, result);
    } else {
      UniteResult(hits, result, state.m_resultRuns);
    }
  }
  // Excluded patterns are matched on the result's pages only.
  if (!excluded.empty() && result.size() != 0) {
    std::vector<uint32_t> within = result.pages;
    std::sort(within.begin(), within.end());
    std::vector<uint32_t> dropped;
    for (const CRegex& regex : excluded) {
      candidates(regex, &within, pages);
      state.m_keywordHits.Clear();
      if (const SearchEnd end = reader.Match(regex, pages, state.m_keywordHits); end != SearchEnd::kDone) {
        result.Clear();
        return Stopped(end);
      }
      dropped.insert(dropped.end(), state.m_keywordHits.pages.begin(), state.m_keywordHits.pages.end());
    }
    std::sort(dropped.begin(), dropped.end());
    size_t kept = 0;
    for (size_t i = 0; i < result.size(); ++i) {
      if (std::binary_search(dropped.begin(), dropped.end(), result.pages[i])) continue;
      result.pages[kept] = result.pages[i];
      result.counts[kept++] = result.counts[i];
    }
    result.pages.resize(kept);
    result.counts.resize(kept);
  }
  m_nResultCount = static_cast<uint32_t>(result.size());
  return {};
}
