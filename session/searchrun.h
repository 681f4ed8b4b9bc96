// One search run, the same for the reader's search form and codexa-search:
// a query (corpus/query.h), its checks, the engine's evaluation, the cut of the engine's
// result to a scope node, and the tally. The messages that end a run early
// and the tally's wording live here too, so both callers say the same.
//
// The run is made of steps because its callers order them differently:
// the form checks the scope before the keyword (Run does exactly that),
// while codexa-search checks the query before it opens the corpus and
// finds its scope after printing the raw result.
#ifndef CODEXA_SESSION_SEARCHRUN_H_
#define CODEXA_SESSION_SEARCHRUN_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "corpus/catalogue.h"
#include "corpus/hitlist.h"
#include "corpus/query.h"
#include "engine/index.h"

// How a run ended.
enum class SearchStatus {
  kDone,            // the engine searched and the result was cut to the scope
  kNoScope,         // there is no scope node to search in
  kBlankKeyword,    // the keyword text holds nothing but spaces
  kRefusedKeyword,  // the engine does not take the keyword (CIndex::CheckQuery)
  kBadPattern,      // a regular expression too long or that does not compile
  kRegexLimit,      // a regular expression reached its match or depth limit
  kCancelled,       // the search was stopped through its progress
};

// The messages of the early ends, UTF-8.
extern const char* const kNoScopeMessage;         // "検索範囲をまた指定していません。"
extern const char* const kBlankKeywordMessage;    // "何かキーワードを入力して検索をして下さい。"
extern const char* const kRefusedKeywordMessage;  // "キーワードに使えない文字が含まれています。"

extern const char* const kBadPatternMessage;      // "正規表現を読めません。"

// The message of `status`; null for kDone and kCancelled (the user asked
// for that end). A run's own Message says more for kBadPattern.
const char* MessageOf(SearchStatus status);

// The tally line of a result: "全部で %1 頁で、%2 箇所でした。" with the
// number of hit entries (pages of text, not list pages) and the hit total.
std::string TallyText(std::size_t pages, uint64_t hits);

// The line beside the tally when the scope holds fewer hits than the whole
// corpus: "全体では %1 頁・%2 箇所", the numbers grouped by thousands
// ("5,294"), so that a search in too narrow a scope says where its hits are.
std::string CorpusTallyText(std::size_t pages, uint64_t hits);

// The keyword checks in the order both callers make them: blank (no
// keyword at all; excluded keywords alone search nothing), then refused by
// the engine (a keyword or an excluded one); kDone when the query may be
// searched. A query of regular expressions is not held to the engine's
// characters: its patterns must compile instead (kBadPattern, the reason
// in `reason` when given).
SearchStatus CheckKeyword(const SearchQuery& query, std::string* reason = nullptr);

class CSearchRun {
 public:
  explicit CSearchRun(SearchQuery query) : m_query(std::move(query)) {}

  // The whole run as the search form makes it: the scope, then the
  // keyword, then Evaluate and CutToScope. Any early end leaves the index
  // untouched and the entries empty.
  // `progress` hears of the pages a regular expression reads.
  SearchStatus Run(CIndex& index, const ContentsNodeTag* scope, CSearchProgress* progress = nullptr);

  // The steps. CheckKeyword as above, on this run's query.
  SearchStatus Check() { return Ended(CheckKeyword(m_query, &m_strMessage)); }
  // Evaluates the query on `index`: kDone, or how a regular expression
  // stopped it (the result then empty).
  SearchStatus Evaluate(CIndex& index, CSearchProgress* progress = nullptr);
  // What to tell the user of the last step's end, UTF-8; empty for kDone
  // and kCancelled.
  const std::string& Message() const { return m_strMessage; }
  // Replaces the entries with the pages of `index`'s result inside `scope`,
  // in list order (CHitList), and sets the hit total and the whole
  // corpus's. The scope's tree must outlive the entries.
  void CutToScope(const CIndex& index, const ContentsNodeTag& scope);

  // The query, which opens the hits.
  const SearchQuery& GetQuery() const { return m_query; }
  const CHitList& Entries() const { return m_entries; }
  CHitList& Entries() { return m_entries; }
  uint64_t TotalHits() const { return m_entries.TotalHits(); }
  // TallyText of the entries and the total.
  std::string Tally() const { return TallyText(m_entries.size(), TotalHits()); }
  // The result over the whole corpus, whatever the scope: the engine's
  // every page, as a search in the whole corpus would list them.
  std::size_t CorpusPages() const { return m_nCorpusPages; }
  uint64_t CorpusHits() const { return m_nCorpusHits; }
  // Whether the whole corpus holds hits outside the scope.
  bool ScopeMissesHits() const { return m_nCorpusPages > m_entries.size() || m_nCorpusHits > TotalHits(); }
  // CorpusTallyText of the whole corpus's result.
  std::string CorpusTally() const { return CorpusTallyText(m_nCorpusPages, m_nCorpusHits); }

 private:
  // Sets the message of `status` unless the step set its own; answers it.
  SearchStatus Ended(SearchStatus status);

  SearchQuery m_query;
  std::string m_strMessage;
  CHitList m_entries;
  std::size_t m_nCorpusPages = 0;
  uint64_t m_nCorpusHits = 0;
};

#endif  // CODEXA_SESSION_SEARCHRUN_H_
