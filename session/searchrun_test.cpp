// The search run on a small corpus written with the writer: the early ends
// and their order, AND and OR, variant folding, the cut to the scope and
// the tally.
#include "corpus/filelistformat.h"
#include "session/searchrun.h"

#include <gtest/gtest.h>

#include "base/unicode.h"
#include "engine/codeconverter.h"
#include "writer/corpuswriter.h"
#include "writer/scratchdir.h"

namespace {

namespace fs = std::filesystem;
using codexa::writer::CatalogueRecord;
using codexa::writer::PostingCollector;

// One page of the test corpus: its name in the file list, with category, book and volume separated
// by backslashes, and its text as UTF-16 code units. Each code unit is posted at its own index.
struct Page {
  std::string name;
  std::u16string text;
};

// 經部 (1) > 論語 (2) > 卷一 (3: pages 0-1), 卷二 (4: page 2);
// 集部 (5) > 楚辭 (6) > 卷一 (7: page 3). Variant group 學/学.
const Page kPages[] = {
    {"經部\\論語\\卷一\\0001.htm", u"學而時習之"},
    {"經部\\論語\\卷一\\0002.htm", u"学而不思"},
    {"經部\\論語\\卷二\\0001.htm", u"時習"},
    {"集部\\楚辭\\卷一\\0001.htm", u"學習學"},
};
// Read against the map above, the first number is the depth and the next two are the first page,
// counted from one, and the page count. For example, 卷一 of 論語 is {3, 1, 2}: depth 3, starting at
// page 1 and spanning 2 pages, which are pages 0 and 1.
const std::vector<CatalogueRecord> kCatalogue = {
    {u"經部", 1, 1, 3, 1}, {u"論語", 2, 1, 3, 1}, {u"卷一", 3, 1, 2, 1}, {u"卷二", 3, 3, 1, 1},
    {u"集部", 1, 4, 1, 1}, {u"楚辭", 2, 4, 1, 1}, {u"卷一", 3, 4, 1, 1},
};
// The only variant group. SetUpTestSuite posts both characters a second time under
// kFirstGroupCode, so a search that folds variants finds either one.
const std::vector<std::vector<uint32_t>> kGroups = {{0x5B78, 0x5B66}};  // 學 学

// The corpus is written once for the whole suite into one scratch folder. Each test gets a fresh
// fixture, so every test starts with a newly opened index and catalogue.
class SearchRunTest : public ::testing::Test {
 protected:
  // Builds every data file from kPages. Each text becomes one table cell of an HTML page. Every
  // code unit is posted at (page, position), and 學 or 学 is posted once more under the group code.
  // For example, page 3, "學習學", posts 學 at positions 0 and 2, 習 at 1, and the group code at 0 and
  // 2.
  static void SetUpTestSuite() {
    m_pDir = new codexa::writer::ScratchDir;
    std::string error;
    std::vector<codexa::writer::StoredPage> stored;
    PostingCollector postings;
    for (uint32_t p = 0; p < std::size(kPages); ++p) {
      std::string text;
      Utf16ToUtf8(kPages[p].text, text);
      stored.push_back({kPages[p].name, "<html><body><table><tr><TD>" + text + "</TD></tr></table></body></html>"});
      for (uint32_t i = 0; i < kPages[p].text.size(); ++i) {
        const char16_t unit = kPages[p].text[i];
        postings.Add(CharToIndexCode(unit), p, i);
        if (unit == kGroups[0][0] || unit == kGroups[0][1]) postings.Add(kFirstGroupCode, p, i);
      }
    }
    ASSERT_TRUE(codexa::writer::WriteFileList(m_pDir->path(), kCorpusName, stored, 100, error)) << error;
    ASSERT_TRUE(codexa::writer::WriteIndex(m_pDir->path(), kCorpusName, postings.Finish(), {}, error)) << error;
    ASSERT_TRUE(codexa::writer::WriteVariantTable(m_pDir->path(), kGroups, error)) << error;
    ASSERT_TRUE(codexa::writer::WriteCatalogue(m_pDir->path(), kCatalogue, error)) << error;
  }
  static void TearDownTestSuite() { delete m_pDir; }
  void SetUp() override {
    // Opens the full-text target and loads the catalogue file from the same scratch folder the
    // suite wrote.
    ASSERT_TRUE(m_index.Open(m_pDir->path(), kCorpusNameUtf16, SearchTarget::kFullText));
    std::string diagnostics;
    ASSERT_TRUE(m_catalogue.Load(m_pDir->path() / "zemo.dir", {}, diagnostics));
  }

  // Lists page numbers in the order Entries gives them, so the expected vectors check order as
  // well as content.
  static std::vector<uint32_t> PagesOf(const CSearchRun& run) {
    std::vector<uint32_t> pages;
    for (const SearchNodeTag& entry : run.Entries()) pages.push_back(entry.pageNumber);
    return pages;
  }

  // Shared by all tests of the suite: created in SetUpTestSuite and deleted in TearDownTestSuite.
  static codexa::writer::ScratchDir* m_pDir;
  CIndex m_index;
  CCatalogue m_catalogue;
};
codexa::writer::ScratchDir* SearchRunTest::m_pDir = nullptr;

// One row of Runs. Its pages and hits must match what Run leaves in Entries and TotalHits.
struct RunCase {
  const char* name;
  std::u16string text;  // as typed
  SearchMode mode;
  bool variants;
  int scope;  // a record; 0 and records without a node give no scope
  SearchStatus status;
  std::vector<uint32_t> pages;
  uint64_t hits;
};

TEST_F(SearchRunTest, Runs) {
  // Worked rows: scope 1 (經部) covers pages 0-2. With variants folded, 學 finds page 0 (學) and page
  // 1 (学), 2 hits in all; with variants apart, only page 0. Scope 5 (集部) holds only page 3, "學習學",
  // which gives 2 hits. 時 with 習 gives 2 hits on page 0 and 2 on page 2; page 1 has neither, so
  // the total is 4.
  const RunCase cases[] = {
      {"one keyword, variants folded", u"學", SearchMode::kAnd, true, 1, SearchStatus::kDone, {0, 1}, 2},
      {"variants apart", u"學", SearchMode::kAnd, false, 1, SearchStatus::kDone, {0}, 1},
      {"cut to another category", u"學", SearchMode::kAnd, true, 5, SearchStatus::kDone, {3}, 2},
      {"cut to a volume", u"習", SearchMode::kAnd, true, 4, SearchStatus::kDone, {2}, 1},
      {"and, ideographic space", u"時　習", SearchMode::kAnd, true, 1, SearchStatus::kDone, {0, 2}, 4},
      {"or", u"思 之", SearchMode::kOr, true, 1, SearchStatus::kDone, {0, 1}, 2},
      {"and: no page has both", u"思 之", SearchMode::kAnd, true, 1, SearchStatus::kDone, {}, 0},
      {"nothing in scope", u"思", SearchMode::kAnd, true, 5, SearchStatus::kDone, {}, 0},
      {"empty", u"", SearchMode::kAnd, true, 1, SearchStatus::kBlankKeyword, {}, 0},
      {"only spaces", u"　 　", SearchMode::kOr, true, 1, SearchStatus::kBlankKeyword, {}, 0},
      {"latin letters", u"學abc", SearchMode::kAnd, true, 1, SearchStatus::kRefusedKeyword, {}, 0},
      {"digits", u"12", SearchMode::kAnd, true, 1, SearchStatus::kRefusedKeyword, {}, 0},
      // The scope comes first: a blank keyword without one is a missing scope.
      {"no scope before a blank keyword", u"", SearchMode::kAnd, true, 0, SearchStatus::kNoScope, {}, 0},
      {"record beyond the catalogue", u"學", SearchMode::kAnd, true, 99, SearchStatus::kNoScope, {}, 0},
      {"negative record", u"學", SearchMode::kAnd, true, -1, SearchStatus::kNoScope, {}, 0},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    CSearchRun run(ParseQuery(c.text, c.mode, DisplayCode::kFullText, c.variants));
    // FindNodeByRecord yields the scope node. Rows with records 0, 99 and -1 expect kNoScope, no
    // entries and no hits.
    EXPECT_EQ(run.Run(m_index, m_catalogue.FindNodeByRecord(c.scope)), c.status);
    EXPECT_EQ(PagesOf(run), c.pages);
    EXPECT_EQ(run.TotalHits(), c.hits);
    // The per-page hit counts must add up to TotalHits, on early ends as well, where both are
    // zero.
    uint64_t sum = 0;
    for (const SearchNodeTag& entry : run.Entries()) sum += entry.hitCount;
    EXPECT_EQ(sum, c.hits);
    // The run keeps the query's mode and variant setting unchanged, whatever the status.
    EXPECT_EQ(run.GetQuery().mode, c.mode);
    EXPECT_EQ(run.GetQuery().variants, c.variants);
  }
}

// The whole corpus's tally comes with every run, whatever its scope, and is
// what a run in the whole corpus lists; it is offered only when the scope
// misses some of it.
TEST_F(SearchRunTest, CorpusTallyIsTheWholeCorpusRun) {
  // Each pair is a keyword and a scope record. For example, 習 in record 4 lists only page 2, with
  // 1 hit. The whole corpus has 習 on pages 0, 2 and 3, 3 hits, so the scope misses hits. 鬼 occurs
  // nowhere, so both totals are 0 and nothing is missed.
  const std::pair<std::u16string, int> cases[] = {
      {u"學", 1}, {u"學", 5}, {u"習", 4}, {u"思", 5}, {u"時 習", 1}, {u"鬼", 1}, {u"學", 7},
  };
  for (const auto& [keyword, scope] : cases) {
    SCOPED_TRACE(ToUtf8(keyword) + " in record " + std::to_string(scope));
    CSearchRun run(ParseQuery(keyword));
    ASSERT_EQ(run.Run(m_index, m_catalogue.FindNodeByRecord(scope)), SearchStatus::kDone);
    CSearchRun whole(ParseQuery(keyword));
    ASSERT_EQ(whole.Run(m_index, &m_catalogue.Root()), SearchStatus::kDone);
    // The scoped run's corpus tally must equal what a run from the root lists, so the tally does
    // not depend on the scope.
    EXPECT_EQ(run.CorpusPages(), whole.Entries().size());
    EXPECT_EQ(run.CorpusHits(), whole.TotalHits());
    EXPECT_EQ(whole.CorpusPages(), whole.Entries().size());
    // ScopeMissesHits must be true exactly when the scoped total falls below the whole-corpus
    // total.
    EXPECT_EQ(run.ScopeMissesHits(), run.TotalHits() < whole.TotalHits());
    EXPECT_FALSE(whole.ScopeMissesHits());
  }
  // A refused keyword ends before any search, so both corpus tallies stay zero.
  CSearchRun early(ParseQuery(u"學a"));
  EXPECT_EQ(early.Run(m_index, &m_catalogue.Root()), SearchStatus::kRefusedKeyword);
  EXPECT_EQ(early.CorpusPages(), 0u);
  EXPECT_EQ(early.CorpusHits(), 0u);
}

// An early end leaves the engine's result as the last search left it.
TEST_F(SearchRunTest, EarlyEndsLeaveTheEngineAlone) {
  CSearchRun first(ParseQuery(u"學"));
  ASSERT_EQ(first.Run(m_index, m_catalogue.FindNodeByRecord(1)), SearchStatus::kDone);
  // The page array left by a completed run; every early end below must leave it exactly as it is.
  const std::vector<uint32_t> pages = m_index.GetPageArray();
  ASSERT_FALSE(pages.empty());
  for (const char16_t* text : {u" ", u"學a"}) {
    CSearchRun run(ParseQuery(text, SearchMode::kOr));
    EXPECT_NE(run.Run(m_index, m_catalogue.FindNodeByRecord(1)), SearchStatus::kDone);
    EXPECT_EQ(m_index.GetPageArray(), pages);
  }
  // 思 is a valid keyword, yet a null scope still ends the run before the engine is touched.
  CSearchRun noScope(ParseQuery(u"思"));
  EXPECT_EQ(noScope.Run(m_index, nullptr), SearchStatus::kNoScope);
  EXPECT_EQ(m_index.GetPageArray(), pages);
}

// The steps by themselves, in codexa-search's order: the keyword before
// the engine, the scope after it.
TEST_F(SearchRunTest, StepsAndTheEnginesSpelling) {
  // Runs the three steps separately: Check, then Evaluate on the index, then CutToScope.
  CSearchRun run(ParseQuery(u"時 習"));
  ASSERT_EQ(run.Check(), SearchStatus::kDone);
  run.Evaluate(m_index);
  // Evaluate alone leaves the engine's whole-corpus result: pages 0 and 2 hold both 時 and 習.
  EXPECT_EQ(m_index.GetPageArray(), (std::vector<uint32_t>{0, 2}));
  // The query keeps the text as typed; a bookmark keeps the engine's
  // spelling of it.
  EXPECT_EQ(run.GetQuery().text, u"時 習");
  // The engine's spelling turns the typed ASCII space into U+3000, the ideographic space.
  EXPECT_EQ(run.GetQuery().EngineText(), u"時\u3000習");
  // Record 4 (卷二) covers page 2 only. 時 and 習 occur there once each, which gives 1 page and 2
  // places.
  run.CutToScope(m_index, *m_catalogue.FindNodeByRecord(4));
  EXPECT_EQ(PagesOf(run), (std::vector<uint32_t>{2}));
  EXPECT_EQ(run.Tally(), "全部で 1 頁で、2 箇所でした。");
  // Record 5 covers page 3, "學習學", which has 習 but no 時, so the tally is zero.
  run.CutToScope(m_index, *m_catalogue.FindNodeByRecord(5));
  EXPECT_EQ(run.Tally(), "全部で 0 頁で、0 箇所でした。");
}

// Blank means empty or made only of ASCII or ideographic spaces. The wildcards ? and * pass, while
// a tab or é is refused.
TEST(SearchRunText, KeywordChecksAndMessages) {
  const std::pair<std::u16string, SearchStatus> checks[] = {
      {u"", SearchStatus::kBlankKeyword},       {u"   ", SearchStatus::kBlankKeyword},
      {u"\u3000", SearchStatus::kBlankKeyword},
      {u"學 ? *", SearchStatus::kDone},         {u"學\t", SearchStatus::kRefusedKeyword},
      {u"é", SearchStatus::kRefusedKeyword},    {u"學\u3000習", SearchStatus::kDone},
  };
  for (const auto& [keyword, status] : checks) EXPECT_EQ(CheckKeyword(ParseQuery(keyword)), status);

  EXPECT_EQ(MessageOf(SearchStatus::kDone), nullptr);
  EXPECT_STREQ(MessageOf(SearchStatus::kNoScope), "検索範囲をまた指定していません。");
  EXPECT_STREQ(MessageOf(SearchStatus::kBlankKeyword), "何かキーワードを入力して検索をして下さい。");
  EXPECT_STREQ(MessageOf(SearchStatus::kRefusedKeyword), "キーワードに使えない文字が含まれています。");
  // TallyText prints its numbers without grouping; CorpusTallyText groups thousands with commas,
  // so 999 stays as it is.
  EXPECT_EQ(TallyText(250, 1234567890123), "全部で 250 頁で、1234567890123 箇所でした。");
  EXPECT_EQ(CorpusTallyText(5294, 6012), "全体では 5,294 頁・6,012 箇所");
  EXPECT_EQ(CorpusTallyText(0, 999), "全体では 0 頁・999 箇所");
  EXPECT_EQ(CorpusTallyText(1000, 1234567890123), "全体では 1,000 頁・1,234,567,890,123 箇所");
}

// A query of regular expressions is held to compiling, not to the engine's
// characters; its messages say what is wrong, and the run carries them.
TEST(SearchRunText, RegexChecksAndMessages) {
  // With regex set, the check compiles the keyword and the excluded pattern. The row "(.)\\1"
  // compiles on its own and fails only through the excluded "(". The position in the message
  // counts characters from one: in 學) the stray parenthesis is the second.
  const struct {
    std::u16string keyword;
    std::u16string excluded;
    SearchStatus status;
    std::string message;
  } checks[] = {
      {u"學[a-z]\\d", u"", SearchStatus::kDone, ""},
      {u"(.)\\1", u"(", SearchStatus::kBadPattern, "正規表現を読めません（2 字目）: missing closing parenthesis"},
      {u"學)", u"", SearchStatus::kBadPattern, "正規表現を読めません（2 字目）: unmatched closing parenthesis"},
      {u"a{2,1}", u"", SearchStatus::kBadPattern,
       "正規表現を読めません（6 字目）: numbers out of order in {} quantifier"},
  };
  for (const auto& c : checks) {
    SearchQuery query = ParseQuery(c.keyword);
    query.regex = true;
    CSearchRun run(query.Exclude(c.excluded));
    EXPECT_EQ(run.Check(), c.status);
    EXPECT_EQ(run.Message(), c.message);
  }
  // The general message of kBadPattern; kCancelled has no message, like kDone.
  EXPECT_STREQ(MessageOf(SearchStatus::kBadPattern), "正規表現を読めません。");
  EXPECT_EQ(MessageOf(SearchStatus::kCancelled), nullptr);
}

}  // namespace
