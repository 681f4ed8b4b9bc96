// The concordance on a small corpus written with the writer: rows in list
// order, lines read lazily, and the two context orders.
#include "session/concordance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "base/unicode.h"
#include "corpus/filelistformat.h"
#include "engine/codeconverter.h"
#include "session/export.h"
#include "session/searchrun.h"
#include "writer/corpuswriter.h"
#include "writer/scratchdir.h"

namespace {

using codexa::writer::PostingCollector;

// Two pages of one volume, files 2 and 3 (the first cell holds the text
// of file 2, the second that of file 3).
const std::u16string kTexts[] = {u"丙學甲丁學", u"甲學乙"};

// The fixture writes a two-page corpus into a scratch directory (file list, postings index, empty
// variant table, three-level catalogue), then opens the index over full text and loads the
// catalogue; each test gets a fresh copy.
class ConcordanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    std::vector<codexa::writer::StoredPage> stored;
    PostingCollector postings;
    for (uint32_t p = 0; p < std::size(kTexts); ++p) {
      std::string text;
      Utf16ToUtf8(kTexts[p], text);
      const std::string cells = p == 0 ? "<TD>" + text + "</TD><TD></TD>" : "<TD></TD><TD>" + text + "</TD>";
      // The file name ends in p + 2, so page 0 is file 2 and page 1 is file 3, matching kTexts.
      stored.push_back({"經部\\論語\\卷一\\000" + std::to_string(p + 2) + ".htm",
                        "<html><head><title>論語</title></head><body><table><tr>" + cells + "</tr></table></body></html>"});
      // Every character is posted with its page and its offset in that page's text, so any single
      // character of kTexts is searchable.
      for (uint32_t i = 0; i < kTexts[p].size(); ++i) postings.Add(CharToIndexCode(kTexts[p][i]), p, i);
    }
    ASSERT_TRUE(codexa::writer::WriteFileList(m_dir.path(), kCorpusName, stored, 100, error)) << error;
    ASSERT_TRUE(codexa::writer::WriteIndex(m_dir.path(), kCorpusName, postings.Finish(), {}, error)) << error;
    ASSERT_TRUE(codexa::writer::WriteVariantTable(m_dir.path(), {}, error)) << error;
    ASSERT_TRUE(codexa::writer::WriteCatalogue(
        m_dir.path(), {{u"經部", 1, 1, 2, 2}, {u"論語", 2, 1, 2, 2}, {u"卷一", 3, 1, 2, 2}}, error))
        << error;
    ASSERT_TRUE(m_index.Open(m_dir.path(), kCorpusNameUtf16, SearchTarget::kFullText));
    ASSERT_TRUE(m_catalogue.Load(m_dir / kCatalogueFileName, {}, error)) << error;
  }

  // Concordance runs an AND search over full text through the catalogue and builds the concordance
  // with two characters of context either side.
  CConcordance Concordance(std::u16string keyword) {
    CSearchRun run(ParseQuery(keyword, SearchMode::kAnd, DisplayCode::kFullText, false));
    EXPECT_EQ(run.Run(m_index, &m_catalogue.Root()), SearchStatus::kDone);
    return CConcordance(run.Entries().Labelled(), run.GetQuery(), 2);
  }

  // Lines reads every row in the order shown; each Line call may read its page through the index
  // the first time it is needed.
  std::vector<KwicLine> Lines(CConcordance& concordance) {
    std::vector<KwicLine> lines;
    for (std::size_t row = 0; row < concordance.RowCount(); ++row) lines.push_back(concordance.Line(m_index, row));
    return lines;
  }

  codexa::writer::ScratchDir m_dir;
  CIndex m_index;
  CCatalogue m_catalogue;
};

TEST_F(ConcordanceTest, RowsInListOrderAndSortedByEitherContext) {
  CConcordance concordance = Concordance(u"學");
  ASSERT_EQ(concordance.RowCount(), 3u);
  // Page 0, 丙學甲丁學, has hits at offsets 1 and 4; the second hit ends the page, so its right context
  // is empty and its anchor is 1. Page 1, 甲學乙, gives the third line.
  const KwicLine first{"丙", "學", "甲丁"}, second{"甲丁", "學", "", 1}, third{"甲", "學", "乙"};
  EXPECT_EQ(Lines(concordance), (std::vector<KwicLine>{first, second, third}));
  // Row 2 is the only hit on page 1, which is file 3.
  EXPECT_EQ(concordance.Entry(2).fileNumber, 3);
  EXPECT_EQ(concordance.Line(m_index, 1).anchor, 1);
  // Before the hit, read from the hit outwards: 丁甲 < 丙 < 甲.
  concordance.Sort(m_index, ConcordanceOrder::kLeftContext);
  EXPECT_EQ(Lines(concordance), (std::vector<KwicLine>{second, first, third}));
  // The anchor travels with its line when the rows are reordered.
  EXPECT_EQ(concordance.Line(m_index, 0).anchor, 1);
  // After the hit: "" < 乙 < 甲丁.
  concordance.Sort(m_index, ConcordanceOrder::kRightContext);
  EXPECT_EQ(Lines(concordance), (std::vector<KwicLine>{second, third, first}));
  // After the right-context sort, row 1 is 甲學乙, the hit on page 1.
  EXPECT_EQ(concordance.Entry(1).pageNumber, 1u);
  // The list order resets the rows to the order the entries were given in.
  concordance.Sort(m_index, ConcordanceOrder::kList);
  EXPECT_EQ(Lines(concordance), (std::vector<KwicLine>{first, second, third}));
}

TEST_F(ConcordanceTest, PlaceOrderFollowsThePagesAndKeepsEachPagesHitsInOrder) {
  // A list that stands the later page first, as the result list does when
  // a later volume's page has the smaller number.
  CSearchRun run(ParseQuery(u"學", SearchMode::kAnd, DisplayCode::kFullText, false));
  ASSERT_EQ(run.Run(m_index, &m_catalogue.Root()), SearchStatus::kDone);
  std::vector<SearchNodeTag> entries = run.Entries().Labelled();
  // Reversing the entries puts page 1 first, so the list order starts with the third line.
  std::reverse(entries.begin(), entries.end());
  CConcordance concordance(entries, run.GetQuery(), 2);
  const KwicLine first{"丙", "學", "甲丁"}, second{"甲丁", "學", "", 1}, third{"甲", "學", "乙"};
  ASSERT_EQ(Lines(concordance), (std::vector<KwicLine>{third, first, second}));
  EXPECT_TRUE(concordance.Sort(m_index, ConcordanceOrder::kPlace));
  // A stable sort by page number brings page 0's two hits first, still in their order on the page.
  EXPECT_EQ(Lines(concordance), (std::vector<KwicLine>{first, second, third}));
  EXPECT_EQ(concordance.Entry(0).pageNumber, 0u);
}

TEST_F(ConcordanceTest, AStoppedSortKeepsTheOrderShown) {
  CConcordance concordance = Concordance(u"學");
  concordance.Sort(m_index, ConcordanceOrder::kRightContext);
  const std::vector<KwicLine> shown = Lines(concordance);
  std::vector<std::size_t> reported;
  // This callback lets every call through except the final one, where done equals total.
  const auto stopAtTheEnd = [&reported](std::size_t done, std::size_t total) {
    reported.push_back(done);
    return done < total;
  };
  EXPECT_FALSE(concordance.Sort(m_index, ConcordanceOrder::kLeftContext, stopAtTheEnd));
  EXPECT_EQ(Lines(concordance), shown);
  // Every page is read before the last report, which may still stop it.
  EXPECT_EQ(reported, (std::vector<std::size_t>{0, 2}));
  // The list order reads no pages but still makes the final report, so refusing it keeps the
  // right-context order.
  EXPECT_FALSE(concordance.Sort(m_index, ConcordanceOrder::kList, [](std::size_t, std::size_t) { return false; }));
  EXPECT_EQ(Lines(concordance), shown);
  EXPECT_TRUE(concordance.Sort(m_index, ConcordanceOrder::kList, [](std::size_t, std::size_t) { return true; }));
  // The list order differs from the right-context order for these three rows.
  EXPECT_NE(Lines(concordance), shown);
}

TEST_F(ConcordanceTest, EmptyResultAndUnreadablePages) {
  EXPECT_EQ(Concordance(u"戊").RowCount(), 0u);
  // A page the engine cannot read keeps its rows, with empty lines.
  CConcordance concordance({SearchNodeTag{u"經部", u"論語", u"卷一", 99, 2, 2}},
                           ParseQuery(u"學", SearchMode::kAnd, DisplayCode::kFullText, false), 2);
  ASSERT_EQ(concordance.RowCount(), 2u);
  // No lines can be read for this page, so the row's line is an empty KwicLine rather than a
  // missing row.
  EXPECT_EQ(concordance.Line(m_index, 1), KwicLine{});
}

TEST_F(ConcordanceTest, ExportWritesEveryRowInItsOrderAndCanBeStopped) {
  CConcordance concordance = Concordance(u"學");
  concordance.Sort(m_index, ConcordanceOrder::kRightContext);
  std::ostringstream out;
  std::vector<std::size_t> reported;
  // The export follows the right-context order set above, and progress is reported at row 0 and
  // once more at the end with 3 of 3.
  EXPECT_TRUE(ExportConcordance(m_index, concordance, ExportFormat::kTsv, out, [&](std::size_t done, std::size_t total) {
    EXPECT_EQ(total, 3u);
    reported.push_back(done);
    return true;
  }));
  EXPECT_EQ(out.str(),
            "類別\t書名\t巻\t頁\t前文脈\t用例\t後文脈\n"
            "經部\t論語\t卷一\t2\t甲丁\t學\t\n"
            "經部\t論語\t卷一\t3\t甲\t學\t乙\n"
            "經部\t論語\t卷一\t2\t丙\t學\t甲丁\n");
  EXPECT_EQ(reported, (std::vector<std::size_t>{0, 3}));
  std::ostringstream stopped;
  EXPECT_FALSE(ExportConcordance(m_index, concordance, ExportFormat::kCsv, stopped,
                                 [](std::size_t, std::size_t) { return false; }));
  // The first progress call comes before any row, so refusing it leaves only the header, ending in
  // CRLF as CSV requires.
  EXPECT_EQ(stopped.str(), "類別,書名,巻,頁,前文脈,用例,後文脈\r\n");
}

// With proximity a window is one row, one hit in the list's count and in
// its export, its text from first match to last the hit.
TEST_F(ConcordanceTest, AProximityWindowIsOneRowAndOneHit) {
  SearchQuery query = ParseQuery(u"學 甲", SearchMode::kAnd, DisplayCode::kFullText, false);
  query.nearWindow = 2;
  CSearchRun run(query);
  ASSERT_EQ(run.Run(m_index, &m_catalogue.Root()), SearchStatus::kDone);
  CConcordance concordance(run.Entries().Labelled(), run.GetQuery(), 2);
  // With a window of 2, 學 and 甲 next to each other make one hit spanning both: 學甲 on page 0 with 丙
  // before it, and 甲學 at the start of page 1 with nothing before it.
  EXPECT_EQ(Lines(concordance), (std::vector<KwicLine>{{"丙", "學甲", "丁學"}, {"", "甲學", "乙"}}));
  std::ostringstream out;
  // Each page's count is 1, one window, and its 用例 marks the whole window.
  EXPECT_TRUE(ExportResultList(m_index, run.GetQuery(), run.Entries().Labelled(), ExportFormat::kCsv, out, {}));
  EXPECT_EQ(out.str(),
            "類別,書名,巻,頁,件数,用例\r\n"
            "經部,論語,卷一,2,1,丙【學甲】丁學\r\n"
            "經部,論語,卷一,3,1,【甲學】乙\r\n");
}

// The result list's export holds the list's 用例 column: each page's first
// hit, set off, with its context either side.
TEST_F(ConcordanceTest, ResultListExportHoldsTheFirstHitInContext) {
  CSearchRun run(ParseQuery(u"學", SearchMode::kAnd, DisplayCode::kFullText, false));
  ASSERT_EQ(run.Run(m_index, &m_catalogue.Root()), SearchStatus::kDone);
  const SearchQuery& search = run.GetQuery();
  // With twelve characters of context, the rest of page 0 after the first hit, 甲丁學, fits whole.
  EXPECT_EQ(FirstHitInContext(m_index, 0, search), "丙【學】甲丁學");
  EXPECT_EQ(FirstHitInContext(m_index, 99, search), "");  // no such page
  std::ostringstream out;
  std::vector<std::size_t> reported;
  EXPECT_TRUE(ExportResultList(m_index, search, run.Entries().Labelled(), ExportFormat::kCsv, out,
                               [&](std::size_t done, std::size_t total) {
                                 EXPECT_EQ(total, 2u);
                                 reported.push_back(done);
                                 return true;
                               }));
  EXPECT_EQ(out.str(),
            "類別,書名,巻,頁,件数,用例\r\n"
            "經部,論語,卷一,2,2,丙【學】甲丁學\r\n"
            "經部,論語,卷一,3,1,甲【學】乙\r\n");
  // For two entries, progress is reported at row 0 and at the end.
  EXPECT_EQ(reported, (std::vector<std::size_t>{0, 2}));
  std::ostringstream stopped;
  EXPECT_FALSE(ExportResultList(m_index, search, run.Entries().Labelled(), ExportFormat::kTsv, stopped,
                                [](std::size_t, std::size_t) { return false; }));
  EXPECT_EQ(stopped.str(), "類別\t書名\t巻\t頁\t件数\t用例\n");
}

}  // namespace
