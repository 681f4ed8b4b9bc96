/*
 * Tests the character model's draws (only learnt pairs, a fresh start after a dead end, follower
 * frequencies, an empty model) and WriteLibrary's layout and byte-for-byte repeatability. They
 * also make a round trip: texts written by WriteLibrary are read by ReadTextSource into a
 * CorpusBuilder, written as a corpus, then read back by ReadWorks.
 */
#include "bench/library/library.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

#include "base/unicode.h"
#include "tools/build/corpusbuilder.h"
#include "tools/build/progress.h"
#include "tools/build/textsource.h"
#include "writer/scratchdir.h"

namespace library {
namespace {

namespace fs = std::filesystem;
using codexa::writer::ScratchDir;

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The two runs give the pairs 明月, 月光, 月明, 明星 and 星稀, with starts 明 and 月. 光 and 稀 have no
// follower, so Draw picks a new start right after them.
TEST(CharacterModel, DrawsOnlyLearntPairsAndStartsAfterADeadEnd) {
  CharacterModel model;
  model.Learn(U"明月光");
  model.Learn(U"月明星稀");
  model.Finish();
  const std::set<std::u32string> pairs = {U"明月", U"月光", U"月明", U"明星", U"星稀"};
  const std::set<char32_t> starts = {U'明', U'月'}, deadEnds = {U'光', U'稀'};
  Random random(7);
  const std::u32string drawn = model.Draw(500, random);
  ASSERT_EQ(drawn.size(), 500u);
  EXPECT_TRUE(starts.contains(drawn[0]));
  for (std::size_t i = 1; i < drawn.size(); ++i) {
    const bool learnt = pairs.contains(drawn.substr(i - 1, 2));
    // A pair that was never learnt is allowed only as a dead end followed by a start.
    const bool restarted = deadEnds.contains(drawn[i - 1]) && starts.contains(drawn[i]);
    EXPECT_TRUE(learnt || restarted) << "at " << i;
  }
  // Every learnt pair turns up in a long enough draw.
  for (const std::u32string& pair : pairs) EXPECT_NE(drawn.find(pair), std::u32string::npos);
}

// Followers of 甲 sort as 丙 (U+4E19) then 乙 (U+4E59), with running totals 1 and 100. Pick draws a
// number below 100: 0 gives 丙 and 1 to 99 give 乙, so about 100 of the 10000 draws should be 丙.
TEST(CharacterModel, FollowersAreDrawnAsOftenAsTheyFollowed) {
  CharacterModel model;
  for (int i = 0; i < 99; ++i) model.Learn(U"甲乙");
  model.Learn(U"甲丙");
  model.Finish();
  Random random(1);
  int second = 0, third = 0;
  for (int i = 0; i < 10000; ++i) {
    const std::u32string drawn = model.Draw(2, random);
    ASSERT_EQ(drawn[0], U'甲');
    (drawn[1] == U'乙' ? second : third) += 1;
  }
  EXPECT_EQ(second + third, 10000);
  EXPECT_GT(third, 30);   // one in a hundred, give or take
  EXPECT_LT(third, 200);
}

// With nothing learnt, Finish leaves no start totals, so Empty() holds and Draw returns at once
// whatever the length.
TEST(CharacterModel, AnEmptyModelDrawsNothing) {
  CharacterModel model;
  model.Finish();
  Random random(1);
  EXPECT_TRUE(model.Draw(10, random).empty());
}

// One work with two volumes; the first line has a one-character annotation after main text, so
// drawn copies must keep that run's place.
std::vector<Work> SmallWorks() {
  const TextLine first = {{false, U"明月光明星稀月明"}, {true, U"注"}};
  const TextLine second = {{false, U"床前明月光"}};
  return {{"集部", "唐詩", {{"卷一", {first, second}}, {"卷二", {second}}}}};
}

TEST(WriteLibrary, TheFirstCopyAsItIsTheOthersDrawnInTheSameShape) {
  ScratchDir dir;
  std::string error;
  ASSERT_TRUE(WriteLibrary(SmallWorks(), 3, dir.path(), error)) << error;
  EXPECT_EQ(ReadFile(dir / "集部/唐詩/0001 卷一.txt"), "明月光明星稀月明（注）\n床前明月光\n");
  EXPECT_EQ(ReadFile(dir / "集部/唐詩/0002 卷二.txt"), "床前明月光\n");
  const std::set<char16_t> learnt = {u'明', u'月', u'光', u'星', u'稀', u'床', u'前'};
  for (const char* copy : {"唐詩・2", "唐詩・3"}) {
    const std::string text = ReadFile(dir / "集部" / copy / "0001 卷一.txt");
    std::u16string characters;
    ASSERT_TRUE(Utf8ToUtf16(text, characters));
    // Eight main characters and an annotation of one, then five; the
    // main text drawn from the work's main text, the note from its notes.
    ASSERT_EQ(characters.size(), 8u + 3u + 1u + 5u + 1u) << copy;
    // The notes model learnt only "注", which has no follower, so a one-character note always draws
    // 注; the brackets come from LineText.
    EXPECT_EQ(characters.substr(8, 3), u"（注）");
    EXPECT_EQ(characters[11], u'\n');
    for (const char16_t c : characters.substr(0, 8) + characters.substr(12, 5)) EXPECT_TRUE(learnt.contains(c));
  }
  // The same works and copies give the same bytes.
  ScratchDir again;
  // Each copy's seed is index << 24 | copy, so the same works and copy numbers give the same
  // draws.
  ASSERT_TRUE(WriteLibrary(SmallWorks(), 3, again.path(), error)) << error;
  for (const char* file : {"集部/唐詩・2/0001 卷一.txt", "集部/唐詩・3/0002 卷二.txt"}) {
    EXPECT_EQ(ReadFile(dir / file), ReadFile(again / file)) << file;
  }
  // Copies 2 and 3 of one work get different seeds, so their drawn text differs.
  EXPECT_NE(ReadFile(dir / "集部/唐詩・2/0001 卷一.txt"), ReadFile(dir / "集部/唐詩・3/0001 卷一.txt"));
}

// The texts written are read by the builder into a corpus whose works read
// back as they were: lines, runs and their kinds.
TEST(ReadWorks, ACorpusBuiltFromTheLibraryReadsBackAsItsWorks) {
  ScratchDir dir;
  std::string error;
  // Only copy 1 is written, so the built corpus should hold the runs exactly as SmallWorks gives
  // them.
  ASSERT_TRUE(WriteLibrary(SmallWorks(), 1, dir / "texts", error)) << error;
  codexa::build::CorpusBuilder builder({});
  codexa::build::Progress progress;
  codexa::build::ReadTextSource(dir / "texts", builder, progress);
  builder.Write(dir / "corpus");
  std::vector<Work> works;
  ASSERT_TRUE(ReadWorks(dir / "corpus", works, error)) << error;
  ASSERT_EQ(works.size(), 1u);
  EXPECT_EQ(works[0].category, "集部");
  EXPECT_EQ(works[0].name, "唐詩");
  const std::vector<Work> written = SmallWorks();
  ASSERT_EQ(works[0].volumes.size(), 2u);
  for (std::size_t v = 0; v < 2; ++v) {
    const std::vector<TextLine>& lines = works[0].volumes[v].lines;
    const std::vector<TextLine>& expected = written[0].volumes[v].lines;
    ASSERT_EQ(lines.size(), expected.size()) << v;
    for (std::size_t l = 0; l < lines.size(); ++l) {
      ASSERT_EQ(lines[l].size(), expected[l].size());
      for (std::size_t r = 0; r < lines[l].size(); ++r) {
        EXPECT_EQ(lines[l][r].annotation, expected[l][r].annotation);
        EXPECT_TRUE(lines[l][r].text == expected[l][r].text) << v << ' ' << l << ' ' << r;
      }
    }
  }
}

// An empty folder has no catalogue, so the catalogue load fails and ReadWorks reports it.
TEST(ReadWorks, AFolderWithoutACorpusIsAnError) {
  ScratchDir dir;
  std::vector<Work> works;
  std::string error;
  EXPECT_FALSE(ReadWorks(dir.path(), works, error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace library
