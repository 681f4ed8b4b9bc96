/*
 * Tests for the corpus writer, mostly by reading its output back through the engine's own readers
 * rather than by comparing against fixed files. PostingCollector is checked against a hand-encoded
 * list, against every input the format cannot hold, and for whether spilling to scratch files
 * changes any byte. WriteIndex is checked by round-tripping a seeded random corpus, including the
 * posting block chains of each BlockLayout. Smaller cases cover ScratchFile reads, an empty index,
 * file-list name limits, the variant table text and the fixed catalogue record layout.
 */
#include "writer/corpuswriter.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <sstream>
#include <set>

#include "corpus/catalogueformat.h"
#include "engine/codeconverter.h"
#include "engine/index.h"
#include "engine/index_testing.h"
#include "engine/indexformat.h"
#include "engine/postingcursor.h"
#include "engine/variants.h"
#include "writer/scratchdir.h"
#include "writer/scratchfile.h"

namespace codexa::writer {
namespace {

// Makes a byte string from small ints, each truncated to one char, so expected encodings can be
// written as hex literals.
std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int v : values) bytes.push_back(static_cast<char>(v));
  return bytes;
}

// Code 6656 has positions 3 and 10 on page 5 and position 7 on page 130. Its list is: page step 5,
// position bytes 02 00 (two bytes, little-endian), 3, then the gap 7. The next record is page step
// 0x7D (130 - 5 = 125), one position byte, then 7. Code 9, added between them, keeps its own list.
TEST(Writer, CollectsTheWorkedExampleList) {
  PostingCollector collector;
  collector.Add(6656, 5, 3);
  collector.Add(9, 5, 1);
  collector.Add(6656, 5, 10);
  collector.Add(6656, 130, 7);
  const auto& lists = collector.Finish();
  std::string error;
  EXPECT_TRUE(collector.ok(error));
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(lists.at(6656).bytes, Bytes({0x05, 0x02, 0x00, 0x03, 0x07, 0x7D, 0x01, 0x00, 0x07}));
  EXPECT_EQ(lists.at(6656).lastPage, 130u);
  EXPECT_EQ(lists.at(9).bytes, Bytes({0x05, 0x01, 0x00, 0x01}));
}

TEST(Writer, CollectorRefusesWhatTheFormatCannotHold) {
  struct Case {
    const char* what;
    void (*add)(PostingCollector& c);
  };
  // Each case breaks one rule of Add; the collector records the fault instead of stopping, so it
  // is read through ok() after Finish.
  const Case cases[] = {
      {"page before the last", [](PostingCollector& c) { c.Add(1, 5, 0), c.Add(1, 6, 0), c.Add(1, 5, 1); }},
      {"same position twice", [](PostingCollector& c) { c.Add(1, 5, 9), c.Add(1, 5, 9); }},
      {"position going back", [](PostingCollector& c) { c.Add(1, 5, 9), c.Add(1, 5, 8); }},
      {"position too large", [](PostingCollector& c) { c.Add(1, 5, 4194304); }},
      {"page delta too large", [](PostingCollector& c) { c.Add(1, 4194304, 0); }},
      {"code out of range", [](PostingCollector& c) { c.Add(100000, 0, 0); }},
      {"negative code", [](PostingCollector& c) { c.Add(-1, 0, 0); }},
      {"page of more than 65,535 position bytes",
       [](PostingCollector& c) {
         // Positions 0..65535 are 65,536 values, and each value (0, then gaps of 1) takes one
         // byte, so the page needs 65,536 position bytes, one too many.
         for (uint32_t p = 0; p <= 65535; ++p) c.Add(1, 0, p);
       }},
  };
  for (const Case& c : cases) {
    PostingCollector collector;
    c.add(collector);
    collector.Finish();
    std::string error;
    EXPECT_FALSE(collector.ok(error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
  // Positions 0..65534 give exactly 65,535 bytes, the largest page that still fits.
  PostingCollector full;  // exactly 65,535 position bytes still fit
  for (uint32_t p = 0; p < 65535; ++p) full.Add(1, 0, p);
  full.Finish();
  std::string error;
  EXPECT_TRUE(full.ok(error)) << error;
}

// The expected content of an index, kept apart from the collector so the reader's output can be
// compared with it directly.
struct Occurrences {
  std::map<int32_t, std::map<uint32_t, std::vector<uint32_t>>> byCode;  // code -> page -> positions
};

// A seeded random corpus: a few frequent codes whose lists span many
// blocks, and many rare ones; position gaps of every encoded length.
Occurrences RandomOccurrences(uint32_t seed) {
  // Seeded, so every layout in the round trip sees the same corpus.
  std::mt19937 random(seed);
  Occurrences occ;
  // Pages advance by 1 to 3, so page steps vary and not every page is used.
  for (uint32_t page = 0; page < 400; page += 1 + random() % 3) {
    // Codes 0 and 99999 are at the edges of the range the collector accepts (100000 and -1 are
    // refused above).
    for (int32_t code : {6656, 0, 99999, 75776}) {
      uint32_t position = random() % 50;
      for (int n = 0; n < 60; ++n) {
        occ.byCode[code][page].push_back(position);
        // About one gap in eight is 20,000 or more, the rest 1..300, so position gaps take
        // encodings of several lengths.
        const uint32_t gap = random() % 8 == 0 ? 20000 + random() % 50000 : 1 + random() % 300;
        position += gap;
      }
    }
    // Rare codes 1000..1049 appear on roughly one page in five, giving short lists.
    if (random() % 5 == 0) occ.byCode[static_cast<int32_t>(1000 + random() % 50)][page].push_back(random() % 600);
  }
  // This list has one record, so its page step is the whole 70000; 4194303 is one below the
  // position refused above.
  occ.byCode[88065][70000].push_back(4194303);  // a far page and the largest position
  return occ;
}

// Rebuilds code -> page -> positions by walking the list's records with the engine's cursor. The
// first value of a record is absolute and each later one is a gap from the one before. A code
// without a list gives an empty map.
std::map<uint32_t, std::vector<uint32_t>> ReadList(const CIndex& index, int32_t code) {
  std::map<uint32_t, std::vector<uint32_t>> pages;
  uint32_t first, last;
  if (!CIndexTesting::ListOf(index, code, first, last)) return pages;
  CPostingCursor cursor;
  bool ok = cursor.Start(CIndexTesting::PostingSourceOf(index), first, last);
  while (ok) {
    std::vector<uint32_t>& positions = pages[cursor.page()];
    uint32_t value, position = 0;
    for (bool firstOne = true; cursor.NextPosition(value); firstOne = false) {
      position = firstOne ? value : position + value;
      positions.push_back(position);
    }
    // Stops at the list's end before asking for another record header.
    if (cursor.AtEnd()) break;
    ok = cursor.NextRecordHeader();
  }
  EXPECT_FALSE(cursor.Failed()) << code;
  return pages;
}

TEST(Writer, IndexRoundTripsThroughTheReader) {
  const Occurrences occ = RandomOccurrences(42);
  // The plain layout, then interleaved blocks under two different shuffle seeds.
  for (const BlockLayout layout : {BlockLayout{}, BlockLayout{true, 3}, BlockLayout{true, 99}}) {
    PostingCollector collector;
    // Add needs ascending pages, so the per-code map is regrouped by page before feeding.
    std::map<uint32_t, std::vector<std::pair<int32_t, uint32_t>>> byPage;  // feed page by page
    for (const auto& [code, pages] : occ.byCode) {
      for (const auto& [page, positions] : pages) {
        for (uint32_t position : positions) byPage[page].emplace_back(code, position);
      }
    }
    for (const auto& [page, items] : byPage) {
      for (const auto& [code, position] : items) collector.Add(code, page, position);
    }
    std::string error;
    const auto& lists = collector.Finish();
    ASSERT_TRUE(collector.ok(error)) << error;

    ScratchDir dir;
    // The index is opened by corpus name, beside a one-page file list of that name.
    ASSERT_TRUE(WriteFileList(dir.path(), kCorpusName, {{"a\\1.htm", "x"}}, 100, error)) << error;
    ASSERT_TRUE(WriteIndex(dir.path(), IndexBaseName(SearchTarget::kFullText), lists, layout, error)) << error;
    CIndex index;
    ASSERT_TRUE(index.Open(dir.path(), kCorpusNameUtf16, SearchTarget::kFullText));
    for (const auto& [code, pages] : occ.byCode) EXPECT_EQ(ReadList(index, code), pages) << code;
    // Code 1 was never added and must have no list.
    EXPECT_EQ(ReadList(index, 1), (std::map<uint32_t, std::vector<uint32_t>>{}));

    // Each posting block has one chain entry giving its successor, or kNoBlock at a list's end.
    // With consecutive blocks every successor is b + 1, and interleaving makes most of them jump.
    const PostingSource& source = CIndexTesting::PostingSourceOf(index);
    EXPECT_EQ(source.size % kPostingBlockSize, 0u);
    EXPECT_EQ(source.chainLength, source.size / kPostingBlockSize);
    uint32_t links = 0, jumps = 0;
    for (uint32_t b = 0; b < source.chainLength; ++b) {
      links += source.chain[b] != kNoBlock;
      jumps += source.chain[b] != kNoBlock && source.chain[b] != b + 1;
    }
    EXPECT_GE(links, 10u);  // lists long enough to chain
    if (layout.interleave) {
      EXPECT_GT(jumps, links / 2);
    } else {
      EXPECT_EQ(jumps, 0u);
    }
  }
}

// The same occurrences, held to the end or spilled every so many pages,
// give the same lists and the same index files, byte for byte; a list
// spilled in several runs reads back whole.
TEST(Writer, SpilledListsWriteTheSameIndex) {
  // The fixed seed makes two collectors fed by this lambda receive identical occurrences.
  const auto collect = [](PostingCollector& collector, uint32_t spillEvery) {
    std::mt19937 random(7);
    for (uint32_t page = 0; page < 400; ++page) {
      uint32_t position = 0;
      for (int n = 0; n < 300; ++n) {
        position += 1 + random() % 3;
        // A few codes on every page (long lists, several blocks and a
        // skip table) and many rarely (short ones).
        const auto code = static_cast<int32_t>(random() % 4 == 0 ? 20000 + random() % 5000 : 0x4E00 + random() % 8);
        // Pages go 0, 3, 6, ..., so every record after the first steps by 3.
        collector.Add(code, page * 3, position);
      }
      // With spillEvery 7, the spill comes after pages 6, 13, 20, ...; with 0 there is none.
      if (spillEvery != 0 && page % spillEvery == spillEvery - 1) ASSERT_TRUE(collector.Spill());
    }
  };
  ScratchDir dir;
  std::string error;
  const std::string base = IndexBaseName(SearchTarget::kFullText);
  std::map<int32_t, PostingCollector::List> held;
  // spillEvery 0 comes first, so every0 holds the reference files and `held` the reference lists
  // for the later runs.
  for (const uint32_t spillEvery : {0u, 1u, 7u}) {
    const std::string name = "every" + std::to_string(spillEvery);
    std::filesystem::create_directory(dir / name);
    PostingCollector collector(dir.path()), again(dir.path());
    collect(collector, spillEvery);
    // WriteIndex finishes `collector`, so a second, identically fed collector supplies the lists
    // compared below.
    collect(again, spillEvery);
    ASSERT_TRUE(WriteIndex(dir / name, base, collector, {}, error)) << error;
    for (const char* suffix : {"-idx.h", "-idx.m"}) {
      EXPECT_EQ(dir.Read(name + "/" + base + suffix), dir.Read("every0/" + base + suffix)) << name << suffix;
    }
    const std::map<int32_t, PostingCollector::List>& lists = again.Finish();
    if (spillEvery == 0) held = lists;
    ASSERT_EQ(lists.size(), held.size());
    for (const auto& [code, list] : held) {
      EXPECT_EQ(lists.at(code).bytes, list.bytes) << name << " " << code;
      EXPECT_EQ(lists.at(code).lastPage, list.lastPage) << name << " " << code;
    }
  }
  // The lists are long enough that the posting file has more than 100 blocks.
  EXPECT_GT(std::filesystem::file_size(dir / "every0" / (base + "-idx.m")), 100u * kPostingBlockSize);
}

// Bytes appended read back wherever they are: in the file, in the buffer
// not yet written, or across the two; a range past the end does not.
TEST(Writer, ScratchFileReadsBackWhatWasAppended) {
  ScratchDir dir;
  ScratchFile file(dir.path());
  std::string all;
  std::mt19937 random(3);
  // The large appends, each over half a megabyte, are meant to push data out to the file while
  // small ones may stay buffered.
  for (const size_t size : {size_t{10}, size_t{700000}, size_t{1} << 20, size_t{5}, size_t{400000}, size_t{3}}) {
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    ASSERT_TRUE(file.Append(bytes));
    all += bytes;
  }
  ASSERT_EQ(file.size(), all.size());
  std::string read;
  for (const auto& [offset, size] : std::vector<std::pair<uint64_t, uint64_t>>{
           {0, all.size()}, {5, 20}, {all.size() - 400100, 400100}, {(1u << 20) - 3, 9}, {all.size(), 0}}) {
    ASSERT_TRUE(file.ReadAt(offset, size, read)) << offset;
    EXPECT_TRUE(read == all.substr(offset, size)) << offset << " " << size;
  }
  // A range one byte past the end, or an empty range starting past it, is refused.
  EXPECT_FALSE(file.ReadAt(all.size() - 2, 3, read));
  EXPECT_FALSE(file.ReadAt(all.size() + 1, 0, read));
  // Nameless: nothing of it shows in its folder.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  std::ostringstream copy;
  ASSERT_TRUE(file.CopyTo(copy));
  EXPECT_TRUE(copy.str() == all);
}

// With no lists the writer still emits one empty block, and every code must report no list.
TEST(Writer, AnIndexWithoutListsStillOpens) {
  ScratchDir dir;
  std::string error;
  ASSERT_TRUE(WriteFileList(dir.path(), kCorpusName, {}, 100, error)) << error;
  ASSERT_TRUE(WriteIndex(dir.path(), IndexBaseName(SearchTarget::kFullText), {}, {}, error)) << error;
  CIndex index;
  ASSERT_TRUE(index.Open(dir.path(), kCorpusNameUtf16, SearchTarget::kFullText));
  uint32_t first, last;
  for (int32_t code = 0; code < kIndexCodeCount; ++code) ASSERT_FALSE(CIndexTesting::ListOf(index, code, first, last));
  EXPECT_EQ(index.GetPageCount(), 0u);
}

TEST(Writer, FileListRefusesNamesThatDoNotFit) {
  ScratchDir dir;
  std::string error;
  // The name is short, so 261 is refused for the field size alone, being above kMaxNameLength.
  EXPECT_FALSE(WriteFileList(dir.path(), kCorpusName, {{"a\\1.htm", "x"}}, 261, error));
  // The field must be longer than every name: a 10-byte name needs more than 10, and 9 bytes fit.
  EXPECT_FALSE(WriteFileList(dir.path(), kCorpusName, {{std::string(10, 'n'), "x"}}, 10, error));
  EXPECT_TRUE(WriteFileList(dir.path(), kCorpusName, {{std::string(9, 'n'), "x"}}, 10, error)) << error;
}

TEST(Writer, VariantTableReadsBackAsWritten) {
  ScratchDir dir;
  // Covers an empty group, a value above 16 bits, and the extremes 0 and 0xFFFFFFFF.
  const std::vector<std::vector<uint32_t>> groups = {{0x4E00, 0x5F0C}, {}, {0x20000}, {0, 0xFFFFFFFF}};
  std::string error;
  ASSERT_TRUE(WriteVariantTable(dir.path(), groups, error)) << error;
  // Hex is upper-case without leading zeros; an empty group is written as a lone comma and still
  // loads back empty.
  EXPECT_EQ(dir.Read(kVariantFileName), "4E00,5F0C\n,\n20000\n0,FFFFFFFF\n");
  CVariantTable table;
  ASSERT_TRUE(table.Load(dir.path()));
  EXPECT_EQ(table.groups(), groups);
}

TEST(Writer, CatalogueRecordsAre216Bytes) {
  ScratchDir dir;
  std::string error;
  ASSERT_TRUE(WriteCatalogue(dir.path(), {{u"集部", 1, 1, 30, 0}, {u"卷一", 3, 2, 5, 65535}}, error)) << error;
  const std::string bytes = dir.Read(kCatalogueFileName);
  ASSERT_EQ(bytes.size(), 2 * kNodeRecordSize);
  // The name is UTF-16 little-endian with a zero unit after it: 集 is U+96C6 and 部 is U+90E8.
  EXPECT_EQ(bytes.substr(0, 6), Bytes({0xC6, 0x96, 0xE8, 0x90, 0x00, 0x00}));  // U+96C6 U+90E8, zero
  // From byte 200: level, docID and docNo as 4-byte little-endian ints, then curFileName in 2
  // bytes and 2 zero bytes.
  EXPECT_EQ(bytes.substr(200, 16), Bytes({1, 0, 0, 0, 1, 0, 0, 0, 30, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(bytes.substr(216 + 200, 16), Bytes({3, 0, 0, 0, 2, 0, 0, 0, 5, 0, 0, 0, 0xFF, 0xFF, 0, 0}));
  // A 100-unit name is refused and a 99-unit one accepted, leaving room for the zero unit.
  EXPECT_FALSE(WriteCatalogue(dir.path(), {{std::u16string(100, u'x'), 1, 1, 1, 0}}, error));
  EXPECT_TRUE(WriteCatalogue(dir.path(), {{std::u16string(99, u'x'), 1, 1, 1, 0}}, error)) << error;
}

}  // namespace
}  // namespace codexa::writer
