// CIndex: one opened search target of the corpus. It owns the corpus file
// list, the index of the chosen target (tables in memory, postings mapped),
// the variant groups and the result of the last search.
//
// This header is the interface the reader and the tools use. What the
// engine keeps behind it is in engine/indexstate.h, for the engine's own
// files; tests, benchmarks and fuzzers reach it through
// engine/index_testing.h.
#ifndef CODEXA_ENGINE_INDEX_H_
#define CODEXA_ENGINE_INDEX_H_

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "corpus/displaycode.h"
#include "corpus/kwic.h"
#include "corpus/query.h"
#include "corpus/regex.h"
#include "engine/searchtarget.h"

// The message shown when a target cannot be opened.
// The message the user is shown when a target cannot be opened.
extern const char* const kOpenFailedMessage;  // "データを開けませんでした。"

// Told how far a search that reads pages (a regular expression's) has
// come; it may stop the search there. Called after every page read.
class CSearchProgress {
 public:
  virtual ~CSearchProgress() = default;
  // `done` of the `total` pages to read; false stops the search.
  virtual bool Continue(uint64_t done, uint64_t total) = 0;
};

// How a search ended. Any end but kDone leaves the result empty: no part
// of a result is ever shown as the whole.
enum class SearchEnd {
  kDone,
  kBadPattern,  // a regular expression too long or that does not compile
  kLimit,       // a regular expression reached its match or depth limit
  kCancelled,   // the progress said stop
};

struct SearchOutcome {
  SearchEnd end = SearchEnd::kDone;
  std::string message;  // what to tell the user when not kDone, UTF-8
};

class CIndex {
 public:
  CIndex();
  virtual ~CIndex();
  CIndex(const CIndex&) = delete;
  CIndex& operator=(const CIndex&) = delete;

  // Opens target `target` of the corpus `corpusName` in `directory`: loads
  // the variant table, reads the index header, maps the posting file and
  // opens the file list. On failure closes and answers false; the caller
  // tells the user, with kOpenFailedMessage.
  bool Open(const std::filesystem::path& directory, std::u16string_view corpusName, SearchTarget target);
  // Releases what Open obtained; the result and the variant groups stay.
  void Close();
  bool IsOpen() const;
  // Whether the corpus has a variant table with groups. Without one,
  // folding variants finds what a search without it finds.
  bool HasVariantGroups() const;

  // The number of keywords of `query`, 0 when the query is refused
  // (a unit below U+0100 other than space, "*" and "?").
  static int CheckQuery(std::u16string_view query);
  // Whether no keyword holds a character below U+0100: the engine's rule
  // for a query it takes.
  static bool Accepts(const std::vector<QueryKeyword>& keywords);
  // Evaluates the keywords of `query` by its mode and folding (with
  // punctuation ignored, as engine/passagesearch.h tells), keeps the
  // windows of its proximity width as the pages' hits (corpus/query.h),
  // drops the pages that hold an excluded keyword, and leaves the result in
  // the page and count arrays; a query without keywords, or one the engine does not
  // take (its excluded keywords included), leaves them as they were. On a
  // closed index the result is empty.
  //
  // With `query.regex` every keyword (and excluded keyword) is a pattern
  // (corpus/regex.h): its required literals narrow the pages through the
  // page-count and position lists, and the pages left are read and
  // matched; with none, every page of the target is read. `progress`, when
  // given, hears of every page read and may cancel.
  SearchOutcome Search(const SearchQuery& query, CSearchProgress* progress = nullptr);
  // The same for the keywords of a text, cut at U+0020 only (a U+3000 in a
  // keyword is a character without a list). Each U+0020 of the text is
  // overwritten with U+3000 unless CheckQuery refuses it.
  void SearchAnd(std::u16string& query, bool variants);
  void SearchOr(std::u16string& query, bool variants);

  const std::vector<uint32_t>& GetPageArray() const;
  const std::vector<uint32_t>& GetCountArray() const;
  uint32_t GetResultCount() const { return m_nResultCount; }

  // Renders `page` with the keywords of `query` highlighted in the runs
  // of its target (all their variant forms when it folds them); returns
  // the number of anchors written.
  int RenderHit(uint32_t page, std::string& output, const SearchQuery& query);
  // The same for the keywords of a text (separated by U+0020 or U+3000).
  int RenderHit(uint32_t page, std::string& output, std::u16string_view keywords, DisplayCode displayCode,
                bool variants);

  // The keywords of a regular-expression query compiled with this corpus's
  // folding (the first failure's message in `error`).
  bool CompileRegexes(const SearchQuery& query, std::vector<CRegex>& regexes, std::string& error) const;

  // The occurrences on `page` of the keywords as RenderHit marks them, in
  // text order, with up to `context` characters either side (corpus/kwic.h).
  // False, with `lines` empty, when the page cannot be read.
  bool FindOccurrences(uint32_t page, const SearchQuery& query, std::size_t context, std::vector<KwicLine>& lines);

  // Forwarded to the file list.
  uint32_t GetPageCount() const;
  bool FindPageByFileNumber(uint32_t start, int fileNumber, uint32_t& page);
  bool GetPageSize(uint32_t page, uint32_t& size);
  bool ReadPage(uint32_t page, std::string& bytes);

 private:
  friend struct CIndexTesting;
  struct State;

  void SearchText(std::u16string& query, SearchMode mode, bool variants);
  void Evaluate(const std::vector<QueryKeyword>& keywords, SearchMode mode, bool variants);
  void EvaluateAnd(const std::vector<QueryKeyword>& keywords, bool variants);
  void EvaluateOr(const std::vector<QueryKeyword>& keywords, bool variants);
  void ExcludePages(const std::vector<QueryKeyword>& excluded, bool variants);
  void KeepNearWindows(const std::vector<QueryKeyword>& keywords, bool variants, uint32_t width);
  // Empties the result, its OR runs and the count of list bytes read before
  // a search fills them again.
  void ClearResult();
  // 句読点を無視 (engine/passagesearch.cpp).
  void SearchPassages(const SearchQuery& query);
  // Replaces `pages` with those (of `within`, ascending, when given) whose
  // index holds every one of `codes`, ascending; none when some code has
  // no list or there are no codes.
  void PagesHoldingAll(const std::vector<int32_t>& codes, const std::vector<uint32_t>* within,
                       std::vector<uint32_t>& pages);
  SearchOutcome EvaluateRegex(const SearchQuery& query, CSearchProgress* progress);
  // The pages (of `within`, ascending, when given) that hold every one of
  // the plain keywords, ascending; none when one cannot match.
  void PagesHoldingAll(const std::vector<QueryKeyword>& keywords, bool variants, const std::vector<uint32_t>* within,
                       std::vector<uint32_t>& pages);

  // Made once with the object, so that neither Open nor a search allocates
  // for it.
  std::unique_ptr<State> m_pState;
  uint32_t m_nResultCount = 0;
};

#endif  // CODEXA_ENGINE_INDEX_H_
