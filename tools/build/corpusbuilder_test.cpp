// A small source through the builder and back through the engine; bad
// sources and exceeded limits end in a clear error with nothing written.
#include "tools/build/corpusbuilder.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <nlohmann/json.hpp>

#include "base/unicode.h"
#include "corpus/catalogue.h"
#include "corpus/catalogueformat.h"
#include "corpus/filelist.h"
#include "corpus/piecetable.h"
#include "engine/index.h"
#include "engine/indexformat.h"
#include "engine/variants.h"
#include "tools/build/jsonsource.h"
#include "tools/build/pagelayout.h"
#include "writer/scratchdir.h"

namespace codexa::build {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using writer::ScratchDir;

// U+570B 國 and U+56FD 国 fold together.
const std::vector<std::vector<uint32_t>> kGroups = {{0x570B, 0x56FD}};

// The shared three-page source: 周南 has two pages and 召南 one. A note is an object inside a
// paragraph array. 國 stands only in page 1's note and 国 only in page 2's main text, so variant
// folding can be tested across targets.
json SmallSource() {
  return {{"categories",
           {{{"name", "經部"},
             {"works",
              {{{"name", "詩經"},
                {"volumes",
                 {{{"name", "周南"},
                   {"pages",
                    {{{"title", "關雎"},
                      {"paragraphs", {"關關雎鳩，在河之洲。", json::array({"窈窕淑女", {{"note", "（淑，善也）"}}, "君子好逑。"})}}},
                     {{"title", "葛覃"}, {"paragraphs", {"葛之覃兮，施于中谷。", {{"note", "國風之二"}}}}}}}},
                  {{"name", "召南"}, {"pages", {{{"title", "鵲巢"}, {"paragraphs", {"維鵲有巢，维鳩居之。国"}}}}}}}}}}}}}}};
}

void WriteText(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

class BuiltCorpus : public ::testing::Test {
 protected:
  // Each test of this fixture starts from the small source, built with the 國/国 group into a fresh
  // scratch directory; the summary is kept for the checks.
  void SetUp() override {
    WriteText(m_dir / "source.json", SmallSource().dump());
    CorpusBuilder builder(kGroups);
    ReadJsonSource(m_dir / "source.json", builder);
    m_summary = builder.Write(m_dir.path());
  }

  // Pages and counts of a search of `query` in target `target`.
  std::vector<std::pair<uint32_t, uint32_t>> Search(SearchTarget target, std::u16string query, bool variants = false) {
    CIndex index;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return from the function and only
    // compile in functions that return void.
    EXPECT_TRUE(index.Open(m_dir.path(), kCorpusNameUtf16, target));
    index.SearchAnd(query, variants);
    std::vector<std::pair<uint32_t, uint32_t>> hits;
    // The page array and the count array run in parallel: entry i of each describes the same hit.
    for (size_t i = 0; i < index.GetPageArray().size(); ++i) hits.emplace_back(index.GetPageArray()[i], index.GetCountArray()[i]);
    return hits;
  }

  ScratchDir m_dir;
  BuildSummary m_summary;
};

using Hits = std::vector<std::pair<uint32_t, uint32_t>>;

TEST_F(BuiltCorpus, PagesNamesAndFileNumbersReadBack) {
  // Three pages in all: two under 周南 and one under 召南.
  EXPECT_EQ(m_summary.pages, 3u);
  CFileList list;
  ASSERT_TRUE(list.Open(m_dir.path(), kCorpusNameUtf16));
  ASSERT_EQ(list.GetPageCount(), 3u);
  // Names join category, work and volume with backslashes. File numbers start again at 0001 in
  // each volume, so page 2 is 召南\0001.
  const char* names[] = {"經部\\詩經\\周南\\0001.htm", "經部\\詩經\\周南\\0002.htm", "經部\\詩經\\召南\\0001.htm"};
  for (uint32_t p = 0; p < 3; ++p) {
    std::string html, name;
    ASSERT_TRUE(list.ReadPageAndName(p, html, name));
    EXPECT_EQ(name, names[p]);
    EXPECT_NE(html.find(p == 2 ? "維鵲有巢" : p == 1 ? "葛之覃兮" : "關關雎鳩"), std::string::npos);
  }
  uint32_t page = 0;
  // The lookup turns a pair with a per-volume file number back into a global page: (2, 1) gives
  // page 2, the first file of 召南, and (0, 2) gives page 1, the second file of 周南.
  EXPECT_TRUE(list.FindPageByFileNumber(2, 1, page));
  EXPECT_EQ(page, 2u);
  EXPECT_TRUE(list.FindPageByFileNumber(0, 2, page));
  EXPECT_EQ(page, 1u);
}

TEST_F(BuiltCorpus, CatalogueInPreOrderWithPageRanges) {
  std::ifstream file(m_dir / kCatalogueFileName, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // One fixed-size record for each node: the category, the work and the two volumes, with no
  // record for anything else.
  ASSERT_EQ(bytes.size(), 4u * kNodeRecordSize);
  struct Expected {
    std::u16string name;
    int level, docID, docNo;
  };
  // docID is the node's first page counted from 1 and docNo its page count. 周南 covers pages 1–2,
  // 召南 starts at 3 with one page, and 經部 and 詩經 span all three.
  const Expected expected[] = {{u"經部", 1, 1, 3}, {u"詩經", 2, 1, 3}, {u"周南", 3, 1, 2}, {u"召南", 3, 3, 1}};
  for (size_t i = 0; i < 4; ++i) {
    const NodeItemRecord record = NodeItemRecord::Decode(reinterpret_cast<const uint8_t*>(bytes.data()) + i * kNodeRecordSize);
    EXPECT_EQ(record.Name(), expected[i].name) << i;
    EXPECT_EQ(record.level, expected[i].level) << i;
    EXPECT_EQ(record.docID, expected[i].docID) << i;
    EXPECT_EQ(record.docNo, expected[i].docNo) << i;
    EXPECT_EQ(record.curFileName, 1) << i;
  }
}

TEST_F(BuiltCorpus, VariantGroupsReadBack) {
  CVariantTable table;
  ASSERT_TRUE(table.Load(m_dir.path()));
  EXPECT_EQ(table.groups(), kGroups);
}

TEST_F(BuiltCorpus, SearchesFindWhatEachTargetHolds) {
  // 關雎 stands on page 0 (odd file number: second cell) as title and in 關關雎鳩.
  EXPECT_EQ(Search(SearchTarget::kFullText, u"關雎"), (Hits{{0, 2}}));
  EXPECT_EQ(Search(SearchTarget::kFullText, u"雎鳩"), (Hits{{0, 1}}));
  // Main text and annotations go to their own targets.
  EXPECT_EQ(Search(SearchTarget::kFullText, u"善也"), (Hits{{0, 1}}));
  EXPECT_EQ(Search(SearchTarget::kAnnotations, u"善也"), (Hits{{0, 1}}));
  // The note 善也 is absent from the main-text target even though full text finds it.
  EXPECT_EQ(Search(SearchTarget::kMainText, u"善也"), Hits{});
  EXPECT_EQ(Search(SearchTarget::kMainText, u"君子"), (Hits{{0, 1}}));
  EXPECT_EQ(Search(SearchTarget::kAnnotations, u"君子"), Hits{});
  // Punctuation takes a position: 鳩 and 在 are two apart.
  EXPECT_EQ(Search(SearchTarget::kFullText, u"鳩在"), Hits{});
  // "?" stands for exactly one position, which here is the full-width comma between 鳩 and 在.
  EXPECT_EQ(Search(SearchTarget::kFullText, u"鳩?在"), (Hits{{0, 1}}));
  // Nothing matches across a paragraph or from main text into a note.
  EXPECT_EQ(Search(SearchTarget::kFullText, u"洲窈"), Hits{});
  // 洲 ends the first paragraph and 窈 begins the second, so not even "*" bridges them.
  EXPECT_EQ(Search(SearchTarget::kFullText, u"洲*窈"), Hits{});
  // 女 is main text and 淑 opens the note inside the same paragraph, and "*" still finds no match.
  EXPECT_EQ(Search(SearchTarget::kFullText, u"女*淑"), Hits{});
  // Variant folding: 國 (a note of page 1) and 国 (page 2) find each other.
  EXPECT_EQ(Search(SearchTarget::kFullText, u"国"), (Hits{{2, 1}}));
  // With variants on, 国 also finds 國 in the note on page 1.
  EXPECT_EQ(Search(SearchTarget::kFullText, u"国", true), (Hits{{1, 1}, {2, 1}}));
  // In the main-text target the 國 on page 1 is a note and is not found, so only page 2's 国
  // remains.
  EXPECT_EQ(Search(SearchTarget::kMainText, u"國", true), (Hits{{2, 1}}));
}

// --- bad input and limits

struct Failure {
  // Label of a failure case.
  const char* what;
  // Text that the error message has to contain.
  std::string expectedInMessage;
};

// Runs `build` into a directory that already holds a corpus and checks that
// it fails with `expected` in its message and leaves that corpus as it was.
void ExpectFailureKeepsCorpus(const std::function<void(const fs::path&)>& build, const std::string& expected) {
  // Each call gets its own directory, so the cases do not see one another's output.
  ScratchDir dir;
  WriteText(dir / "source.json", SmallSource().dump());
  {
    CorpusBuilder builder(kGroups);
    ReadJsonSource(dir / "source.json", builder);
    builder.Write(dir.path());
  }
  // A snapshot of the good corpus, taken to prove that a failed build does not touch it.
  const std::string before = dir.Read(FileListTextName()) + dir.Read(IndexPostingName()) + dir.Read(kCatalogueFileName);
  try {
    build(dir.path());
    // Reached only when `build` returns without throwing.
    ADD_FAILURE() << "no error; expected one mentioning " << expected;
  } catch (const BuildError& e) {
    // Only BuildError is caught; any other exception escapes and fails the test.
    EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
  }
  EXPECT_TRUE(dir.Read(FileListTextName()) + dir.Read(IndexPostingName()) + dir.Read(kCatalogueFileName) == before)
      << "the corpus changed";
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    // rfind with position 0 is a starts-with test: no entry may begin with the temporary-folder
    // prefix.
    EXPECT_EQ(entry.path().filename().string().rfind(".codexa-build", 0), std::string::npos) << "temporary left behind";
  }
}

TEST(BuilderErrors, MalformedSourcesNameThePlace) {
  const std::pair<std::string, std::string> cases[] = {
      {R"({"categories": [{"name": "經部", "works": [)", "malformed JSON"},
      {"\xff\xfe{}", "malformed JSON"},
      {R"([1, 2])", "top level"},
      {R"({"categories": [{"name": "甲", "works": [{"name": "乙", "volumes": [{"name": "丙", "pages": [{"paragraphs": [7]}]}]}]}]})",
       "categories[0].works[0].volumes[0].pages[0].paragraphs[0]"},
      {R"({"categories": [{"name": "甲", "works": [{"volumes": []}]}]})", "categories[0].works[0]: expected a string \"name\""},
      {R"({"categories": [{"name": "甲\\乙", "works": []}]})", "backslash"},
      {R"({"categories": [{"name": "甲", "works": [{"name": "乙", "volumes": []}]}]})", "no pages"},
  };
  // Every source is built in full through ReadJsonSource and Write, so a case may fail while
  // reading or while writing.
  for (const auto& [source, expected] : cases) {
    ExpectFailureKeepsCorpus(
        [&](const fs::path& out) {
          WriteText(out / "bad.json", source);
          CorpusBuilder builder(kGroups);
          ReadJsonSource(out / "bad.json", builder);
          builder.Write(out);
        },
        expected);
  }
}

// A builder with one volume open.
CorpusBuilder& OpenVolume(CorpusBuilder& builder, std::string_view volume = "卷") {
  // One category, work and volume, each opened inside the one before. The builder is returned by
  // reference so that a call can be chained, as AddPage is below.
  builder.StartCategory("部");
  builder.StartWork("書");
  builder.StartVolume(volume);
  return builder;
}

TEST(BuilderErrors, LimitsAreCheckedBeforeWriting) {
  const PageContent page{"題", {MainParagraph("天地玄黃")}};
  const std::pair<std::function<void(const fs::path&)>, std::string> cases[] = {
      {[&](const fs::path& out) {
         // Each name is within the catalogue's 99 units, the joined name is not.
         std::string name;
         // 33 characters per name; the three names joined exceed the stored-name limit while each
         // one passes the catalogue's.
         for (int i = 0; i < 33; ++i) name += "頁";
         CorpusBuilder builder({});
         builder.StartCategory(name);
         builder.StartWork(name);
         builder.StartVolume(name);
         builder.AddPage(page);
         builder.Write(out);
       },
       "stored-name length"},
      {[&](const fs::path& out) {
         CorpusBuilder builder({});
         // 100 units in one name, one over the catalogue's 99.
         OpenVolume(builder, std::string(100, 'x'));
         builder.Write(out);
       },
       "catalogue name length"},
      {[&](const fs::path& out) {
         CorpusBuilder builder({});
         OpenVolume(builder);
         // i runs 0 to 65535, giving 65,536 pages in one volume. Numbered from 0001, the last file
         // number is 65,536, one more than 16 bits can hold.
         for (int i = 0; i <= 65535; ++i) builder.AddPage({"", {MainParagraph("字")}});
         builder.Write(out);
       },
       "file numbers"},
      {[&](const fs::path& out) {
         CorpusBuilder builder({});
         OpenVolume(builder);
         // 4,200 one-character paragraphs, all on a single page.
         builder.AddPage({"", std::vector<Paragraph>(4200, MainParagraph("字"))});
         builder.Write(out);
       },
       "positions"},
      {[&](const fs::path& out) {
         // 70,000 neighbours: one byte of delta each, past the 16-bit length.
         std::string text;
         for (int i = 0; i < 70000; ++i) text += "之";
         CorpusBuilder builder({});
         OpenVolume(builder).AddPage({"", {MainParagraph(text)}});
         builder.Write(out);
       },
       "position bytes: 部\\書\\卷\\0001.htm holds too many occurrences of \"之\""},
      {[&](const fs::path& out) {
         // 11,936 groups, each of the single code point U+4E00.
         CorpusBuilder builder(std::vector<std::vector<uint32_t>>(11936, {0x4E00}));
         OpenVolume(builder).AddPage(page);
         builder.Write(out);
       },
       "group codes"},
      {[&](const fs::path& out) {
         // A configured page limit of 2 with three pages added.
         CorpusBuilder builder({}, {.maxPages = 2});
         OpenVolume(builder);
         for (int i = 0; i < 3; ++i) builder.AddPage(page);
         builder.Write(out);
       },
       "page count"},
      {[&](const fs::path& out) {
         // Three small pages whose text, page markup included, goes past a configured 1,500 bytes.
         CorpusBuilder builder({}, {.maxTextBytes = 1500});
         OpenVolume(builder);
         for (int i = 0; i < 3; ++i) builder.AddPage(page);
         builder.Write(out);
       },
       "text file size"},
  };
  // Each limit case runs against an existing corpus, like the malformed sources.
  for (const auto& [build, expected] : cases) ExpectFailureKeepsCorpus(build, expected);
}

TEST(BuilderCatalogue, EntriesWithoutPagesAreLeftOutAndNamed) {
  ScratchDir dir;
  CorpusBuilder builder({});
  builder.StartCategory("集部");
  builder.StartWork("唐詩");
  // 空 is a volume with no pages. 無卷 is a work with no volume, 史部 a category with no work, and 子部,
  // 空書 and 空卷 a chain with no page, six empty nodes in all.
  builder.StartVolume("空");
  builder.StartVolume("卷一");
  builder.AddPiece({"春曉", {MainParagraph("春眠不覺曉")}});
  builder.StartWork("無卷");
  builder.StartCategory("史部");
  builder.StartCategory("子部");
  builder.StartWork("空書");
  builder.StartVolume("空卷");
  const BuildSummary summary = builder.Write(dir.path());
  EXPECT_EQ(summary.droppedEmptyNodes, 6u);
  // The highest of them only: a category's own works and volumes go with it.
  EXPECT_EQ(summary.leftOut, (std::vector<std::string>{"集部\\唐詩\\空", "集部\\無卷", "史部", "子部"}));
  CCatalogue catalogue;
  std::string error;
  ASSERT_TRUE(catalogue.Load(dir / kCatalogueFileName, {}, error)) << error;
  // Only 集部, 唐詩 and 卷一 survive. The loaded catalogue reports one node more than the records kept,
  // as 1 + 2 + kVolumes does in the next test.
  EXPECT_EQ(catalogue.NodeCount(), 4);
}

// A library of many works has far more volumes than a small catalogue
// holds; every one of them is written and read back.
TEST(BuilderCatalogue, MoreThanTenThousandVolumes) {
  constexpr int kVolumes = 12000;
  ScratchDir dir;
  CorpusBuilder builder({});
  builder.StartCategory("集部");
  builder.StartWork("大集");
  for (int volume = 1; volume <= kVolumes; ++volume) {
    builder.StartVolume("卷" + std::to_string(volume));
    // One page per volume, so the page count equals the volume count.
    builder.AddPage({"", {MainParagraph("明月")}});
  }
  EXPECT_EQ(builder.Write(dir.path()).pages, uint64_t{kVolumes});
  CCatalogue catalogue;
  std::string error;
  ASSERT_TRUE(catalogue.Load(dir / kCatalogueFileName, {}, error)) << error;
  EXPECT_EQ(catalogue.NodeCount(), 1 + 2 + kVolumes);
  // The last node is the 12,000th volume. With one page per volume its first page, counted from 1,
  // is also 12,000.
  const ContentsNodeTag* last = catalogue.FindNodeByRecord(catalogue.NodeCount() - 1);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(ScopePath(*last), u"集部\\大集\\卷12000");
  EXPECT_EQ(last->docID, kVolumes);
}

// Every part's range holds its piece's characters and no others: read
// back from the pages, the parts of a piece give its titles and text.
TEST(BuilderPieces, ThePieceTableSaysWhereEachPieceStands) {
  ScratchDir dir;
  CorpusBuilder builder({});
  builder.StartCategory("集部");
  builder.StartWork("唐詩");
  builder.StartVolume("卷一");
  std::string threeHundred;
  // 300 characters per paragraph, too many for one page, so the third piece spreads over three
  // pages.
  for (int i = 0; i < 300; ++i) threeHundred += "文";
  builder.AddPiece({"靜夜思", {MainParagraph("床前明月光"), NoteParagraph("一作看月光")}, "李白", "唐"});
  builder.AddPiece({"春曉", {MainParagraph("春眠不覺曉")}, "孟浩然", "唐"});
  builder.AddPiece({"長篇", {MainParagraph(threeHundred), MainParagraph(threeHundred), MainParagraph(threeHundred)}, "無名氏"});
  // A piece with no title, author or period.
  builder.AddPiece({"", {MainParagraph("無題之詩")}});
  builder.Write(dir.path());

  CFileList pages;
  ASSERT_TRUE(pages.Open(dir.path(), kCorpusNameUtf16));
  CPieceTable table;
  std::string error;
  ASSERT_EQ(table.Load(dir.path(), pages.GetPageCount(), error), PieceTableStatus::kLoaded) << error;
  ASSERT_EQ(table.PieceCount(), 4u);
  std::vector<std::string> text(4);
  std::vector<std::set<uint32_t>> pagesOf(4);
  std::string html, name;
  std::vector<IndexedChar> chars;
  for (uint32_t page = 0; page < pages.GetPageCount(); ++page) {
    ASSERT_TRUE(pages.ReadPageAndName(page, html, name));
    // The page's indexed characters with their positions, read with the same cell selection the
    // index uses.
    ScanIndexedText(html, CellSelector(name), chars);
    for (const PiecePart& part : table.PartsOnPage(page)) {
      pagesOf[part.piece].insert(page);
      for (const IndexedChar& c : chars) {
        // A character belongs to a part when its position lies in the half-open range [begin,
        // end).
        if (c.position >= part.begin && c.position < part.end) AppendUtf8(c.codePoint, text[part.piece]);
      }
    }
  }
  // The title comes first, then the main text, then the note, in the order the piece gave them.
  EXPECT_EQ(text[0], "靜夜思床前明月光一作看月光");
  EXPECT_EQ(text[1], "春曉春眠不覺曉");
  // Continuation pages repeat the title with a numbered suffix, and those characters count as part
  // of the piece.
  EXPECT_EQ(text[2], "長篇" + threeHundred + "長篇（二）" + threeHundred + "長篇（三）" + threeHundred);
  EXPECT_EQ(text[3], "無題之詩");
  // The two short pieces share their page or pages.
  EXPECT_EQ(pagesOf[0], pagesOf[1]);
  EXPECT_EQ(pagesOf[2].size(), 3u);
  EXPECT_EQ(table.Title(2), "長篇");
  EXPECT_EQ(table.Author(0), "李白");
  EXPECT_EQ(table.Period(1), "唐");
  EXPECT_EQ(table.Author(2), "無名氏");
  // The third piece gives an author but no period, so its period reads back empty.
  EXPECT_EQ(table.Period(2), "");
  EXPECT_EQ(table.Title(3), "");
}

TEST(BuilderPieces, PiecesFillPagesWithinTheirVolume) {
  ScratchDir dir;
  CorpusBuilder builder({});
  OpenVolume(builder, "甲");
  builder.AddPiece({"春曉", {MainParagraph("春眠不覺曉")}});
  builder.AddPiece({"", {MainParagraph("處處聞啼鳥")}});
  PageContent m_long{"長", {}};
  for (int i = 0; i < 10; ++i) m_long.paragraphs.push_back(MainParagraph(std::string(100, 'x')));
  // Per the existing comment, 501 characters fit on the first page, consistent with the title plus
  // five of the ten 100-character paragraphs; the rest continues on the next page.
  builder.AddPiece(std::move(m_long));  // 501 characters on one page, the rest on the next
  builder.AddPiece({"夜", {MainParagraph("夜來風雨聲")}});
  // A new volume starts a new page, and its file numbers start again at 0001.
  builder.StartVolume("乙");
  builder.AddPiece({"花", {MainParagraph("花落知多少")}});
  // A page added with AddPage stands on its own after the volume's pieces.
  builder.AddPage({"頁", {MainParagraph("一頁")}});
  EXPECT_EQ(builder.Write(dir.path()).pages, 5u);

  CFileList list;
  ASSERT_TRUE(list.Open(dir.path(), kCorpusNameUtf16));
  const std::pair<const char*, std::vector<const char*>> expected[] = {
      {"部\\書\\甲\\0001.htm", {"春眠不覺曉", "處處聞啼鳥"}},
      {"部\\書\\甲\\0002.htm", {"<h4>長</h4>"}},
      {"部\\書\\甲\\0003.htm", {"長（二）", "夜來風雨聲"}},
      {"部\\書\\乙\\0001.htm", {"花落知多少"}},
      {"部\\書\\乙\\0002.htm", {"一頁"}},
  };
  ASSERT_EQ(list.GetPageCount(), std::size(expected));
  for (uint32_t p = 0; p < list.GetPageCount(); ++p) {
    std::string html, name;
    ASSERT_TRUE(list.ReadPageAndName(p, html, name));
    EXPECT_EQ(name, expected[p].first);
    for (const char* text : expected[p].second) EXPECT_NE(html.find(text), std::string::npos) << p << " " << text;
  }

  CIndex index;
  ASSERT_TRUE(index.Open(dir.path(), kCorpusNameUtf16, SearchTarget::kFullText));
  const auto pagesOf = [&](std::u16string query) {
    index.SearchAnd(query, false);
    return index.GetPageArray();
  };
  // 夜來風雨聲 is on global page 2, which is 甲\0003.htm, the one after the continued piece.
  EXPECT_EQ(pagesOf(u"雨聲"), std::vector<uint32_t>{2});
  // The last line of one piece and the first of the next are not neighbours.
  EXPECT_TRUE(pagesOf(u"曉處").empty());
}

TEST(BuilderCommand, ReportsErrorsAndBuildsGoodSources) {
  ScratchDir dir;
  WriteText(dir / "bad.json", "{\"categories\": [");
  WriteText(dir / "good.json", SmallSource().dump());
  const auto run = [&](const std::string& source, const std::string& log) {
    const std::string command = std::string(CODEXA_BUILD_TOOL) + " " + (dir / source).string() + " " +
                                (dir / "out").string() + " >" + (dir / log).string() + " 2>&1";
    // system returns a wait status; WEXITSTATUS takes the tool's exit code out of it.
    return WEXITSTATUS(std::system(command.c_str()));
  };
  // A bad source exits with 1 and writes no corpus header.
  EXPECT_EQ(run("bad.json", "bad.log"), 1);
  EXPECT_NE(dir.Read("bad.log").find("malformed JSON"), std::string::npos) << dir.Read("bad.log");
  EXPECT_FALSE(fs::exists(dir / "out" / FileListHeaderName()));
  EXPECT_EQ(run("good.json", "good.log"), 0);
  EXPECT_NE(dir.Read("good.log").find("Built 3 pages"), std::string::npos) << dir.Read("good.log");
  EXPECT_TRUE(fs::exists(dir / "out" / FileListHeaderName()));
}

// Runs codexa-build with `args` in `dir`; its exit status, and its output in "log".
int RunBuilder(const ScratchDir& dir, const std::string& args) {
  const std::string command =
      "cd " + dir.path().string() + " && " + CODEXA_BUILD_TOOL + " " + args + " >log 2>&1";
  return WEXITSTATUS(std::system(command.c_str()));
}

TEST(BuilderCommand, UsageErrorsSayWhatIsWrong) {
  ScratchDir dir;
  const std::pair<const char*, const char*> cases[] = {
      {"--variants", "--variants needs a folder"},
      {"--texts --default src out", "--default and --texts exclude each other"},
      {"--texts src", "needs SOURCE and OUTDIR"},
      {"--texts a b c", "needs SOURCE and OUTDIR"},
      {"-t src out", "unknown option -t"},
      {"--memory", "--memory needs a number of megabytes (MiB) above 0, not \"\""},
      {"--memory 0 src out", "--memory needs a number of megabytes (MiB) above 0, not \"0\""},
      {"--memory 12x src out", "not \"12x\""},
      {"--memory -5 src out", "not \"-5\""},
  };
  for (const auto& [args, said] : cases) {
    // Usage errors exit with 2, apart from the exit 1 of a bad source, and print the usage line.
    EXPECT_EQ(RunBuilder(dir, args), 2) << args;
    EXPECT_NE(dir.Read("log").find(said), std::string::npos) << args << ": " << dir.Read("log");
    EXPECT_NE(dir.Read("log").find("usage: codexa-build"), std::string::npos) << args;
  }
}

TEST(BuilderCommand, AnOutputThatCannotBeMadeStopsTheBuildBeforeTheSourceIsRead) {
  ScratchDir dir;
  fs::create_directories(dir / "src" / "部" / "書");
  WriteText(dir / "src" / "部" / "書" / "卷.txt", "天地玄黃");
  // A regular file named "file", so "file/out" cannot be created as a directory.
  WriteText(dir / "file", "");
  EXPECT_EQ(RunBuilder(dir, "--texts src file/out"), 1);
  const std::string log = dir.Read("log");
  EXPECT_NE(log.find("output: cannot create the directory file/out"), std::string::npos) << log;
  // The log has no reading message, which shows that the output was checked before any source file
  // was read.
  EXPECT_EQ(log.find("Read 1 text files"), std::string::npos) << log;
}

// A source of many pages drawn from a few characters (國 and 国 among
// them, so that a group has lists too), some in notes.
json ManyPages(int volumes, int pagesEach) {
  const char* const characters[] = {"天", "地", "玄", "黃", "國", "国", "之", "乎", "者", "也", "，", "。"};
  // A fixed seed, so every run draws the same text.
  uint32_t state = 12345;
  const auto draw = [&](int length) {
    std::string text;
    for (int i = 0; i < length; ++i) {
      state = state * 1103515245 + 12345;
      // The high bits are used because the low bits of this power-of-two-modulus recurrence repeat
      // with a short period.
      text += characters[(state >> 16) % std::size(characters)];
    }
    return text;
  };
  json volumeList = json::array();
  for (int v = 0; v < volumes; ++v) {
    json pages = json::array();
    for (int p = 0; p < pagesEach; ++p) {
      pages.push_back({{"title", draw(2)},
                       {"paragraphs", {draw(200), json::array({draw(40), {{"note", draw(30)}}, draw(60)})}}});
    }
    volumeList.push_back({{"name", "卷" + std::to_string(v + 1)}, {"pages", pages}});
  }
  return {{"categories", {{{"name", "部"}, {"works", {{{"name", "書"}, {"volumes", volumeList}}}}}}}};
}

// Every file in `folder` (hidden ones too) with its bytes.
std::map<std::string, std::string> FilesIn(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::ifstream file(entry.path(), std::ios::binary);
    // Keyed by file name only, so only the folder's top level is read.
    files[entry.path().filename().string()] = std::string(std::istreambuf_iterator<char>(file), {});
  }
  return files;
}

// Ctrl+C or SIGTERM, while the source is read or while the corpus is
// written, stops the build: the corpus that was there is as it was, and
// neither the temporary folder nor a scratch file stays.
TEST(BuilderCommand, AnInterruptedBuildLeavesTheOldCorpusAndNothingElse) {
  ScratchDir dir;
  WriteText(dir / "good.json", SmallSource().dump());
  ASSERT_EQ(RunBuilder(dir, "good.json out"), 0) << dir.Read("log");
  const std::map<std::string, std::string> before = FilesIn(dir / "out");
  // Texts enough to take a while: some 2.4 million characters.
  const std::string line = ManyPages(1, 1)["categories"][0]["works"][0]["volumes"][0]["pages"][0]["paragraphs"][0];
  fs::create_directories(dir / "src" / "部" / "書");
  for (int volume = 0; volume < 40; ++volume) {
    std::string text;
    // Dropping n % 7 characters, at three UTF-8 bytes each, keeps the cut on character boundaries.
    // This gives 40 × 300 lines of about 197 characters, some 2.4 million.
    for (int n = 0; n < 300; ++n) text += line.substr(n % 7 * 3) + "\n";
    WriteText(dir / "src" / "部" / "書" / ("卷" + std::to_string(volume) + ".txt"), text);
  }
  struct Case {
    const char* stage;
    const char* mark;  // in the temporary folder once the stage has begun
    int signal;
  };
  // An empty mark waits only for the temporary folder, which means the build has started reading;
  // Index-fl.h inside it means writing has begun.
  const Case cases[] = {{"reading", "", SIGINT}, {"writing", "Index-fl.h", SIGINT}, {"writing", "Index-fl.h", SIGTERM}};
  for (const Case& c : cases) {
    const pid_t child = fork();
    if (child == 0) {
      const int log = open((dir / "log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(log, STDOUT_FILENO);
      dup2(log, STDERR_FILENO);
      // A one-MiB budget, which makes the build spill and so take longer.
      execl(CODEXA_BUILD_TOOL, CODEXA_BUILD_TOOL, "--texts", "--memory", "1", (dir / "src").c_str(),
            (dir / "out").c_str(), static_cast<char*>(nullptr));
      // Reached only if exec fails.
      _exit(127);
    }
    // The temporary folder carries the child's process id.
    const fs::path mark = dir / "out" / (".codexa-build." + std::to_string(child)) / c.mark;
    int status = 0;
    bool exited = false;
    while (!fs::exists(mark) && !(exited = waitpid(child, &status, WNOHANG) == child)) usleep(1000);
    ASSERT_FALSE(exited) << c.stage << ": the build ended before it was stopped; " << dir.Read("log");
    kill(child, c.signal);
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The tool catches the signal and exits normally with 128 plus the signal number.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + c.signal) << c.stage << " " << status;
    EXPECT_NE(dir.Read("log").find("nothing was written"), std::string::npos) << c.stage << ": " << dir.Read("log");
    // The whole folder is compared, hidden entries included, so any leftover file fails the test.
    EXPECT_TRUE(FilesIn(dir / "out") == before) << c.stage << " " << c.signal;
  }
}

TEST(BuilderOutput, LeftoversOfADeadBuildAreRemoved) {
  ScratchDir dir;
  // A build that died midway left its temporary folder; its process is gone.
  fs::create_directory(dir / ".codexa-build.999999999");
  // A partial file inside the leftover folder, so the removal has to take a non-empty folder.
  WriteText(dir / ".codexa-build.999999999" / FileListTextName(), "partial");
  WriteText(dir / "source.json", SmallSource().dump());
  CorpusBuilder builder(kGroups);
  ReadJsonSource(dir / "source.json", builder);
  builder.Write(dir.path());
  EXPECT_FALSE(fs::exists(dir / ".codexa-build.999999999"));
  EXPECT_TRUE(fs::exists(dir / FileListTextName()));
}

// Every file is the same, byte for byte, whether the position lists stay
// in memory or are spilled after nearly every page.
TEST(BuilderMemory, TheBudgetChangesNoByte) {
  ScratchDir dir;
  WriteText(dir / "source.json", ManyPages(6, 50).dump());
  // The default budget, 64 KiB and a single byte, the last spilling after nearly every page.
  const uint64_t budgets[] = {kDefaultMemoryBudget, 64 * 1024, 1};
  std::vector<std::pair<std::string, uint64_t>> files;
  for (const uint64_t budget : budgets) {
    const fs::path out = dir / ("budget" + std::to_string(budget));
    CorpusBuilder builder(kGroups, {}, budget);
    // Prepare is given the output folder before the source is read, in this test as in no other.
    builder.Prepare(out);
    ReadJsonSource(dir / "source.json", builder);
    const BuildSummary summary = builder.Write(out);
    // Only the default budget may finish without spilling.
    EXPECT_EQ(summary.spills > 0, budget != kDefaultMemoryBudget) << budget;
    // The first budget's file list and sizes become the reference for the other two.
    if (files.empty()) files = summary.files;
    EXPECT_EQ(summary.files, files) << budget;
    for (const auto& [file, size] : files) {
      EXPECT_TRUE(dir.Read(out.filename().string() + "/" + file) ==
                  dir.Read("budget" + std::to_string(budgets[0]) + "/" + file))
          << file << " with a budget of " << budget;
    }
    // The output holds exactly the listed files, so no spill file stays behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), std::ssize(files)) << budget;
  }
  EXPECT_EQ(files.size(), 11u);  // the ten files the reader opens and the piece table
}

}  // namespace
}  // namespace codexa::build
