// The piece table of the default corpus against poems of the source whose
// title, author and period are known: each stands in its work, named so,
// and its range on its pages holds its text.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/unicode.h"
#include "corpus/catalogue.h"
#include "corpus/filelist.h"
#include "corpus/filelistformat.h"
#include "corpus/piecetable.h"
#include "tools/build/indexedtext.h"

namespace codexa::build {
namespace {

namespace fs = std::filesystem;

struct KnownPiece {
  const char* title;
  const char* author;
  const char* period;
  const char16_t* work;  // category\work
  const char* line;      // in its text
};

const KnownPiece kKnownPieces[] = {
    {"靜夜思", "李白", "唐", u"集部\\全唐詩", "牀前看月光"},
    // The anthologies name "（唐）李白": author and period apart.
    {"靜夜思", "李白", "唐", u"子部\\千家詩", "明月"},
    {"关雎", "", "先秦", u"經部\\詩經", "关关雎鸠"},
    {"离骚", "屈原", "先秦", u"集部\\楚辭", "帝高阳之苗裔兮"},
    {"越调・天净沙秋思", "马致远", "元", u"集部\\元曲", "古道西风瘦马"},
    {"归国遥·春欲暮", "韦庄", "五代", u"集部\\五代詩詞", "春欲暮"},
};

class DefaultPieces : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = CODEXA_DEFAULT_CORPUS;
    if (!fs::exists(m_dir / kPieceTableName)) GTEST_SKIP() << "no default corpus with pieces in " << m_dir;
    ASSERT_TRUE(m_pages.Open(m_dir, kCorpusNameUtf16));
    std::string error;
    ASSERT_TRUE(m_catalogue.Load(m_dir / kCatalogueFileName, {}, error)) << error;
    ASSERT_EQ(m_table.Load(m_dir, m_pages.GetPageCount(), error), PieceTableStatus::kLoaded) << error;
    for (uint32_t page = 0; page < m_pages.GetPageCount(); ++page) {
      for (const PiecePart& part : m_table.PartsOnPage(page)) m_partsOf[part.piece].push_back(part);
    }
  }

  // The piece's characters, part after part, as the index holds them.
  std::string TextOf(uint32_t piece) {
    std::string text, html, name;
    std::vector<IndexedChar> chars;
    for (const PiecePart& part : m_partsOf[piece]) {
      EXPECT_TRUE(m_pages.ReadPageAndName(part.page, html, name));
      ScanIndexedText(html, CellSelector(name), chars);
      for (const IndexedChar& c : chars) {
        if (c.position >= part.begin && c.position < part.end) AppendUtf8(c.codePoint, text);
      }
    }
    return text;
  }

  fs::path m_dir;
  CFileList m_pages;
  CCatalogue m_catalogue;
  CPieceTable m_table;
  std::map<uint32_t, std::vector<PiecePart>> m_partsOf;
};

TEST_F(DefaultPieces, KnownPoemsStandWhereTheSourcePutsThem) {
  for (const KnownPiece& known : kKnownPieces) {
    int found = 0;
    for (uint32_t piece = 0; piece < m_table.PieceCount(); ++piece) {
      if (m_table.Title(piece) != known.title || m_table.Author(piece) != known.author) continue;
      ASSERT_FALSE(m_partsOf[piece].empty()) << known.title;
      const ContentsNodeTag* work = LabelNode(m_catalogue.Root(), 2, m_partsOf[piece].front().page);
      if (work == nullptr || ScopePath(*work) != known.work) continue;
      ++found;
      EXPECT_EQ(m_table.Period(piece), known.period) << known.title;
      const std::string text = TextOf(piece);
      EXPECT_TRUE(text.starts_with(known.title)) << text;
      EXPECT_NE(text.find(known.line), std::string::npos) << known.title << ": " << text;
    }
    EXPECT_GE(found, 1) << known.title << " by " << known.author;
  }
}

// Every piece but those of the anthologies of many periods has a period,
// one of those the collections name.
TEST_F(DefaultPieces, EveryPeriodIsOneOfTheCollections) {
  const std::vector<std::string_view> known = {"先秦", "漢", "南北朝", "唐", "五代", "宋", "元", "明", "清"};
  for (const std::string_view period : m_table.Periods()) {
    EXPECT_NE(std::find(known.begin(), known.end(), period), known.end()) << period;
  }
  EXPECT_GE(m_table.Periods().size(), 8u);
}

}  // namespace
}  // namespace codexa::build
