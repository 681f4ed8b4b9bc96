/*
 * Carries one search from its checks, through the engine, to a hit list cut to a scope, and words
 * the messages and tallies that report it. Run orders the steps: a missing scope ends it first,
 * then Check, Evaluate and CutToScope follow. Ended is every step's exit. It clears the message
 * for kDone and kCancelled; otherwise it fills in MessageOf only when the step left no message of
 * its own. The whole corpus's totals come from the engine's arrays, not from the scoped list.
 */
#include "session/searchrun.h"

#include <algorithm>
#include <numeric>
#include <utility>

const char* const kNoScopeMessage = "検索範囲をまた指定していません。";
const char* const kBlankKeywordMessage = "何かキーワードを入力して検索をして下さい。";
const char* const kRefusedKeywordMessage = "キーワードに使えない文字が含まれています。";
const char* const kBadPatternMessage = "正規表現を読めません。";

const char* MessageOf(SearchStatus status) {
  switch (status) {
    case SearchStatus::kDone:
      return nullptr;
    case SearchStatus::kNoScope:
      return kNoScopeMessage;
    case SearchStatus::kBlankKeyword:
      return kBlankKeywordMessage;
    case SearchStatus::kRefusedKeyword:
      return kRefusedKeywordMessage;
    case SearchStatus::kBadPattern:
      return kBadPatternMessage;
    case SearchStatus::kRegexLimit:
      return kRegexLimitMessage;
    case SearchStatus::kCancelled:
      return nullptr;
  }
  // Only a value outside the listed enumerators reaches here, and it gets no message.
  return nullptr;
}

std::string TallyText(std::size_t pages, uint64_t hits) {
  return "全部で " + std::to_string(pages) + " 頁で、" + std::to_string(hits) + " 箇所でした。";
}

namespace {

// "5294" as "5,294".
std::string Grouped(uint64_t number) {
  std::string digits = std::to_string(number);
  // Commas go in from the right, every three digits, while more than three remain to the left. For
  // 1234567: a comma at 4 gives "1234,567", then at 1 gives "1,234,567", and the loop stops at 1.
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

}  // namespace

std::string CorpusTallyText(std::size_t pages, uint64_t hits) {
  return "全体では " + Grouped(pages) + " 頁・" + Grouped(hits) + " 箇所";
}

SearchStatus CheckKeyword(const SearchQuery& query, std::string* reason) {
  if (query.keywords.empty()) return SearchStatus::kBlankKeyword;
  if (query.regex) {
    // Folding changes what a pattern's literals match, never whether it
    // compiles: checked unfolded, before any corpus is open.
    std::vector<CRegex> regexes;
    std::string error;
    // Keywords and excluded patterns compile into one vector. The first failure's text becomes the
    // reason when a pointer is given.
    if (!CompileRegexes(query.keywords, {}, regexes, error) || !CompileRegexes(query.excluded, {}, regexes, error)) {
      if (reason != nullptr) *reason = error;
      return SearchStatus::kBadPattern;
    }
    return SearchStatus::kDone;
  }
  // Only a query that is not a pattern is held to the characters the engine accepts.
  if (!CIndex::Accepts(query.keywords) || !CIndex::Accepts(query.excluded)) return SearchStatus::kRefusedKeyword;
  return SearchStatus::kDone;
}

SearchStatus CSearchRun::Ended(SearchStatus status) {
  if (status == SearchStatus::kDone || status == SearchStatus::kCancelled) {
    m_strMessage.clear();
  } else if (m_strMessage.empty()) {
    m_strMessage = MessageOf(status);
  }
  return status;
}

SearchStatus CSearchRun::Evaluate(CIndex& index, CSearchProgress* progress) {
  // The engine's message replaces any earlier one, so for an error end Ended keeps the engine's
  // wording.
  m_strMessage.clear();
  SearchOutcome outcome = index.Search(m_query, progress);
  m_strMessage = std::move(outcome.message);
  switch (outcome.end) {
    case SearchEnd::kDone: return Ended(SearchStatus::kDone);
    case SearchEnd::kBadPattern: return Ended(SearchStatus::kBadPattern);
    case SearchEnd::kLimit: return Ended(SearchStatus::kRegexLimit);
    case SearchEnd::kCancelled: return Ended(SearchStatus::kCancelled);
  }
  // An end outside the listed values counts as done.
  return Ended(SearchStatus::kDone);
}

SearchStatus CSearchRun::Run(CIndex& index, const ContentsNodeTag* scope, CSearchProgress* progress) {
  // Entries, totals and message are reset first, so an early end shows nothing left over from a
  // previous run.
  m_entries = CHitList();
  m_nCorpusPages = 0;
  m_nCorpusHits = 0;
  m_strMessage.clear();
  if (scope == nullptr) return Ended(SearchStatus::kNoScope);
  // Check may have stored a compile error in the message; returning its status here keeps it.
  if (const SearchStatus status = Check(); status != SearchStatus::kDone) return status;
  if (const SearchStatus status = Evaluate(index, progress); status != SearchStatus::kDone) return status;
  CutToScope(index, *scope);
  return SearchStatus::kDone;
}

void CSearchRun::CutToScope(const CIndex& index, const ContentsNodeTag& scope) {
  const std::vector<uint32_t>& pages = index.GetPageArray();
  const std::vector<uint32_t>& counts = index.GetCountArray();
  m_entries = CHitList(scope, pages, counts);
  // The whole corpus holds every page the engine found: its tally is the
  // engine's arrays' (as far as both reach, as CHitList reads them), with no
  // page labelled.
  m_nCorpusPages = std::min(pages.size(), counts.size());
  // The sum starts from uint64_t{0}, so the total is 64-bit. With counts {3, 0, 5}, the whole
  // corpus holds 3 pages and 8 hits; the zero-count page still counts.
  m_nCorpusHits = std::accumulate(counts.begin(), counts.begin() + static_cast<std::ptrdiff_t>(m_nCorpusPages),
                                  uint64_t{0});
}
