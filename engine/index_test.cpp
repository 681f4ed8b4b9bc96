/*
 * Checks how CIndex opens, serves and closes a corpus written into a scratch directory. Each
 * search target opens its own index on one shared file list, and the variant table tells whether
 * folding applies. Page operations answer only while the index is open, the posting chain length
 * follows the header's size, and a failed open leaves everything closed. WriteCorpus writes the
 * files each test starts from, and some tests damage one of them before opening; CIndexTesting
 * reads the index's private lists, variant groups, file list and posting source.
 */
#include "engine/index.h"

#include <gtest/gtest.h>

#include "engine/codeconverter.h"
#include "engine/index_testing.h"
#include "engine/indexformat.h"
#include "engine/variants.h"
#include "writer/corpuswriter.h"
#include "writer/scratchdir.h"

namespace {

using codexa::writer::ScratchDir;

// A small corpus: three pages, one index per target whose lists tell the
// targets apart (code 6656 occurs on page `target`).
void WriteCorpus(const ScratchDir& dir) {
  std::string error;
  // Pages are numbered from 0 in this order: a\\2.htm, holding "two", is page 1, and b\\1.htm,
  // holding "three", is page 2.
  ASSERT_TRUE(codexa::writer::WriteFileList(
      dir.path(), kCorpusName, {{"a\\1.htm", "one"}, {"a\\2.htm", "two"}, {"b\\1.htm", "three"}}, 100, error))
      << error;
  for (const TargetInfo& info : kTargets) {
    // The target's own number is recorded as the page of code 6656, so each target's list of that
    // code ends on a different page, and the opened index shows which index was read.
    const auto target = static_cast<uint32_t>(info.target);
    codexa::writer::PostingCollector collector;
    collector.Add(6656, target, 4);
    ASSERT_TRUE(codexa::writer::WriteIndex(dir.path(), IndexBaseName(info.target), collector.Finish(), {}, error))
        << error;
  }
  // A single group joining 0x4E00 and 0x5F0C: it is group 0, and the one group still loaded after
  // a failed open.
  ASSERT_TRUE(codexa::writer::WriteVariantTable(dir.path(), {{0x4E00, 0x5F0C}}, error)) << error;
}

TEST(Index, FreshObjectIsClosedAndEmpty) {
  CIndex index;
  EXPECT_FALSE(index.IsOpen());
  EXPECT_TRUE(index.GetPageArray().empty());
  EXPECT_TRUE(index.GetCountArray().empty());
  EXPECT_EQ(index.GetResultCount(), 0u);
  EXPECT_EQ(index.GetPageCount(), 0u);
  EXPECT_TRUE(CIndexTesting::VariantsOf(index).groups().empty());
}

TEST(Index, OpensEachTargetOnTheSharedFileList) {
  ScratchDir dir;
  WriteCorpus(dir);
  CIndex index;
  for (SearchTarget target : {SearchTarget::kFullText, SearchTarget::kAnnotations, SearchTarget::kMainText}) {
    // One object is opened once per target, with a Close between each open.
    ASSERT_TRUE(index.Open(dir.path(), kCorpusNameUtf16, target)) << TargetInfoOf(target).commandName;
    EXPECT_TRUE(index.IsOpen());
    EXPECT_EQ(index.GetPageCount(), 3u);
    uint32_t first = 0, last = 0;
    ASSERT_TRUE(CIndexTesting::ListOf(index, 6656, first, last));
    EXPECT_EQ(last, static_cast<uint32_t>(target));
    // Only 6656 was given postings, so its neighbour has no list.
    EXPECT_FALSE(CIndexTesting::ListOf(index, 6657, first, last));
    // -1 lies below the code range and kIndexCodeCount one past it: both are refused.
    EXPECT_FALSE(CIndexTesting::ListOf(index, -1, first, last));
    EXPECT_FALSE(CIndexTesting::ListOf(index, kIndexCodeCount, first, last));
    // The targets share the variant table, so every open loads the same group.
    EXPECT_EQ(CIndexTesting::VariantsOf(index).GroupOf(0x5F0C), 0);
    index.Close();
    EXPECT_FALSE(index.IsOpen());
  }
}

// The reader greys out its folding box on a corpus without groups: the
// table's absence, or a table that holds none, must show.
TEST(Index, TellsWhetherTheCorpusHasVariantGroups) {
  ScratchDir dir;
  WriteCorpus(dir);
  CIndex index;
  ASSERT_TRUE(index.Open(dir.path(), kCorpusNameUtf16, SearchTarget::kFullText));
  EXPECT_TRUE(index.HasVariantGroups());
  // An empty table still lets Open succeed, but with no groups.
  dir.Write(kVariantFileName, "");
  // Open runs again on the index that is already open and reports the table as it now stands.
  ASSERT_TRUE(index.Open(dir.path(), kCorpusNameUtf16, SearchTarget::kFullText));
  EXPECT_FALSE(index.HasVariantGroups());
  // Without the table, Open still succeeds.
  std::filesystem::remove(dir / kVariantFileName);
  ASSERT_TRUE(index.Open(dir.path(), kCorpusNameUtf16, SearchTarget::kFullText));
  EXPECT_FALSE(index.HasVariantGroups());
}

TEST(Index, ForwardsPageOperationsOnlyWhileOpen) {
  ScratchDir dir;
  WriteCorpus(dir);
  CIndex index;
  ASSERT_TRUE(index.Open(dir.path(), kCorpusNameUtf16, SearchTarget::kFullText));
  uint32_t page = 0, size = 0;
  std::string bytes;
  EXPECT_TRUE(index.FindPageByFileNumber(1, 1, page));
  EXPECT_EQ(page, 2u);
  EXPECT_TRUE(index.GetPageSize(2, size));
  // Five bytes, the length of "three".
  EXPECT_EQ(size, 5u);
  EXPECT_TRUE(index.ReadPage(1, bytes));
  EXPECT_EQ(bytes, "two");

  index.Close();
  // These sentinels show that each call that fails while the index is closed leaves its output
  // untouched.
  page = size = 77;
  bytes = "kept";
  EXPECT_FALSE(index.FindPageByFileNumber(0, 1, page));
  EXPECT_FALSE(index.GetPageSize(0, size));
  EXPECT_FALSE(index.ReadPage(0, bytes));
  EXPECT_EQ(page, 77u);
  EXPECT_EQ(size, 77u);
  EXPECT_EQ(bytes, "kept");
  // Close lets go of the posting data.
  EXPECT_EQ(CIndexTesting::PostingSourceOf(index).data, nullptr);
}

TEST(Index, ChainLengthFollowsTheHeaderSize) {
  const struct {
    size_t extra;  // bytes after the four tables
    uint32_t chainLength;
  } cases[] = {{0, 0}, {3, 0}, {4, 1}, {7, 1}, {8, 2}, {400, 2}};  // never beyond the two posting blocks
  for (const auto& c : cases) {
    ScratchDir dir;
    WriteCorpus(dir);
    std::string header = dir.Read(IndexHeaderName());
    // The header is cut or zero-padded to exactly its tables plus `extra` bytes.
    header.resize(kHeaderTablesSize + c.extra, '\0');
    dir.Write(IndexHeaderName(), header);
    // Appending one zero block makes the posting file two blocks, the size checked below.
    dir.Write(IndexPostingName(), dir.Read(IndexPostingName()) + std::string(kPostingBlockSize, '\0'));
    CIndex index;
    ASSERT_TRUE(index.Open(dir.path(), kCorpusNameUtf16, SearchTarget::kFullText)) << c.extra;
    EXPECT_EQ(CIndexTesting::PostingSourceOf(index).chainLength, c.chainLength) << c.extra;
    EXPECT_EQ(CIndexTesting::PostingSourceOf(index).size, 2 * kPostingBlockSize);
  }
}

TEST(Index, OpenFailuresTellTheUserOnceAndLeaveItClosed) {
  struct Case {
    const char* what;
    void (*damage)(const ScratchDir& dir);
  };
  // Each case damages one file of a fresh corpus, and Open must fail on every one.
  const Case cases[] = {
      {"no header", [](const ScratchDir& d) { std::filesystem::remove(d / IndexHeaderName()); }},
      {"empty header", [](const ScratchDir& d) { d.Write(IndexHeaderName(), ""); }},
      {"header shorter than its tables",
       [](const ScratchDir& d) {
         d.Write(IndexHeaderName(), d.Read(IndexHeaderName()).substr(0, kHeaderTablesSize - 1));
       }},
      {"no posting file", [](const ScratchDir& d) { std::filesystem::remove(d / IndexPostingName()); }},
      {"empty posting file", [](const ScratchDir& d) { d.Write(IndexPostingName(), ""); }},
      {"posting file is a directory",
       [](const ScratchDir& d) {
         std::filesystem::remove(d / IndexPostingName());
         // The posting path still exists but names a directory.
         std::filesystem::create_directory(d / IndexPostingName());
       }},
      {"no file list header", [](const ScratchDir& d) { std::filesystem::remove(d / FileListHeaderName()); }},
      {"no file list text", [](const ScratchDir& d) { std::filesystem::remove(d / FileListTextName()); }},
      {"file list header cut", [](const ScratchDir& d) { d.Write(FileListHeaderName(), "short"); }},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    WriteCorpus(dir);
    c.damage(dir);
    CIndex index;
    EXPECT_FALSE(index.Open(dir.path(), kCorpusNameUtf16, SearchTarget::kFullText)) << c.what;
    EXPECT_FALSE(index.IsOpen()) << c.what;
    // The file list must end closed too, not only the index.
    EXPECT_FALSE(CIndexTesting::FileListOf(index).IsOpen()) << c.what;
    uint32_t first, last;
    EXPECT_FALSE(CIndexTesting::ListOf(index, 6656, first, last)) << c.what;
    std::string bytes;
    EXPECT_FALSE(index.ReadPage(0, bytes)) << c.what;
    EXPECT_EQ(CIndexTesting::VariantsOf(index).groups().size(), 1u) << c.what;  // loaded before the failure
  }
}

TEST(Index, AFailedOpenClosesWhatWasOpenBefore) {
  ScratchDir dir;
  WriteCorpus(dir);
  CIndex index;
  ASSERT_TRUE(index.Open(dir.path(), kCorpusNameUtf16, SearchTarget::kFullText));
  // No files carry the name "Missing", so this open fails after a good one and must drop what the
  // first open set up.
  EXPECT_FALSE(index.Open(dir.path(), u"Missing", SearchTarget::kFullText));
  EXPECT_FALSE(index.IsOpen());
  std::string bytes;
  EXPECT_FALSE(index.ReadPage(0, bytes));
  // The object can be opened again after a failed open, here on another target.
  EXPECT_TRUE(index.Open(dir.path(), kCorpusNameUtf16, SearchTarget::kMainText));
}

}  // namespace
