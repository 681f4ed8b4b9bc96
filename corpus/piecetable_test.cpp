/*
 * Tests CPieceTable against tables built by PieceTableWriter. One sample table is read back and
 * queried through every accessor. A directory without a table file must load as kAbsent. Each
 * entry of a list of byte damages applied to the encoded sample must yield kDamaged, an error
 * naming the piece table, and an empty table. The damage cases patch the encoding at fixed
 * offsets, so they depend on the layout the writer emits for exactly this sample.
 */
#include "corpus/piecetable.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "base/coding.h"
#include "writer/piecewriter.h"
#include "writer/scratchdir.h"

namespace {

using codexa::writer::PieceTableWriter;

// Every Read and Load here passes this count, so a header that names another count is refused, as
// the "another page store" case shows with kPages + 1.
constexpr uint32_t kPages = 3;

// Two pieces on page 0, the second running on to page 1; page 2 holds none.
std::string SampleTable() {
  PieceTableWriter writer;
  const uint32_t night = writer.AddPiece("靜夜思", "李白", "唐");
  const uint32_t dawn = writer.AddPiece("春曉", "孟浩然", "唐");
  // A piece whose strings are all empty: its Author reads as "", and Authors() and Periods() must
  // leave it out.
  const uint32_t untitled = writer.AddPiece("", "", "");
  // Parts are {page, begin, end, piece}, with the end exclusive. The piece numbers are those
  // AddPiece returned, in the order the pieces were added: 0, 1, 2.
  writer.AddPart({0, 0, 20, night});
  writer.AddPart({0, 1020, 1040, dawn});
  writer.AddPart({1, 0, 10, dawn});
  writer.AddPart({1, 1010, 1015, untitled});
  return writer.Encode(kPages);
}

TEST(PieceTable, ReadsWhatTheWriterWrote) {
  CPieceTable table;
  std::string error;
  // Read takes the bytes directly, so this test needs no directory.
  ASSERT_EQ(table.Read(SampleTable(), kPages, error), PieceTableStatus::kLoaded) << error;
  EXPECT_EQ(table.PieceCount(), 3u);
  ASSERT_EQ(table.PartsOnPage(0).size(), 2u);
  // The second part added on page 0 keeps begin 1020, end 1040 and piece 1, the second piece
  // added.
  EXPECT_EQ(table.PartsOnPage(0)[1], (PiecePart{0, 1020, 1040, 1}));
  EXPECT_EQ(table.PartsOnPage(1).size(), 2u);
  EXPECT_TRUE(table.PartsOnPage(2).empty());
  // Page 3 is the first past kPages, and UINT32_MAX is far past it; both must give an empty span
  // rather than index past the page table.
  EXPECT_TRUE(table.PartsOnPage(3).empty());
  EXPECT_TRUE(table.PartsOnPage(UINT32_MAX).empty());
  // Positions: inside a part, at its end, between parts, before the first.
  const std::pair<uint32_t, int> positions[] = {{0, 0}, {19, 0}, {20, -1}, {500, -1}, {1020, 1}, {1039, 1}, {1040, -1}};
  // -1 stands for no part. Since ends are exclusive, 20 and 1040 fall outside their parts, and 500
  // lies in the gap between them.
  for (const auto& [position, piece] : positions) {
    const PiecePart* part = table.PartAt(0, position);
    EXPECT_EQ(part == nullptr ? -1 : static_cast<int>(part->piece), piece) << position;
  }
  // Page 2 has no parts, so every position on it gives null.
  EXPECT_EQ(table.PartAt(2, 0), nullptr);
  EXPECT_EQ(table.Title(0), "靜夜思");
  EXPECT_EQ(table.Author(1), "孟浩然");
  EXPECT_EQ(table.Period(1), "唐");
  EXPECT_EQ(table.Author(2), "");
  EXPECT_EQ(table.Title(99), "");
  // The authors are ordered by their UTF-8 bytes, not by the order pieces were added, and the
  // untitled piece's empty author is absent.
  EXPECT_EQ(table.Authors(), (std::vector<std::string_view>{"孟浩然", "李白"}));
  // Both named pieces share one period, which is listed once.
  EXPECT_EQ(table.Periods(), (std::vector<std::string_view>{"唐"}));
}

TEST(PieceTable, ACorpusWithoutATableHasNone) {
  // A fresh directory has no table file, so Load reports kAbsent, not kDamaged.
  codexa::writer::ScratchDir dir;
  CPieceTable table;
  std::string error;
  EXPECT_EQ(table.Load(dir.path(), kPages, error), PieceTableStatus::kAbsent);
  EXPECT_TRUE(table.Empty());
  // Written and loaded again.
  ASSERT_TRUE(PieceTableWriter().Write(dir.path(), kPages, error));
  EXPECT_EQ(table.Load(dir.path(), kPages, error), PieceTableStatus::kLoaded);
}

// Overwrites 4 bytes at `offset` with `value` in little-endian order. The string keeps its length,
// so the other offsets stay valid.
void Put(std::string& bytes, std::size_t offset, uint32_t value) {
  std::string encoded;
  AppendLE32(value, encoded);
  bytes.replace(offset, 4, encoded);
}

// Offsets in the sample: the header's counts, then four parts of 16 bytes,
// three pieces of 12, five string offsets.
constexpr std::size_t kParts = 32, kPieces = kParts + 4 * 16, kOffsets = kPieces + 3 * 12;

// The offsets follow from the header layout. The magic is at 0, the version at 8, the page count
// at 12, and the part, piece and string counts at 16, 20 and 24. In a part, begin is at +4, end at
// +8 and piece at +12. For example, "overlapping parts" sets the second part's begin to 10, inside
// the first part's 0..20.
TEST(PieceTable, ADamagedTableIsNotUsedAtAll) {
  const std::pair<const char*, std::function<void(std::string&)>> cases[] = {
      {"cut in its header", [](std::string& b) { b.resize(20); }},
      {"another magic", [](std::string& b) { b[0] = 'X'; }},
      {"another version", [](std::string& b) { Put(b, 8, 2); }},
      {"another page store", [](std::string& b) { Put(b, 12, kPages + 1); }},
      {"counts past the file", [](std::string& b) { Put(b, 16, UINT32_MAX); }},
      {"piece count past the file", [](std::string& b) { Put(b, 20, UINT32_MAX); }},
      {"no strings", [](std::string& b) { Put(b, 24, 0); }},
      {"cut in its strings", [](std::string& b) { b.pop_back(); }},
      {"a byte after", [](std::string& b) { b.push_back('x'); }},
      {"a part past the pages", [](std::string& b) { Put(b, kParts + 16 * 3, kPages); }},
      {"a part ending before it begins", [](std::string& b) { Put(b, kParts + 8, 0); Put(b, kParts + 4, 5); }},
      {"a part of no piece", [](std::string& b) { Put(b, kParts + 12, 3); }},
      {"parts out of order", [](std::string& b) { Put(b, kParts + 16 + 4, 0); Put(b, kParts + 16 + 8, 5); }},
      {"overlapping parts", [](std::string& b) { Put(b, kParts + 16 + 4, 10); }},
      {"a string it does not hold", [](std::string& b) { Put(b, kPieces + 4, 99); }},
      {"string offsets descending", [](std::string& b) { Put(b, kOffsets + 12, 1); }},
      {"string 0 not empty", [](std::string& b) { Put(b, kOffsets + 4, 1); }},
  };
  // Each case damages a fresh copy of the sample, so one damage never masks another.
  for (const auto& [name, damage] : cases) {
    std::string bytes = SampleTable();
    damage(bytes);
    CPieceTable table;
    std::string error;
    EXPECT_EQ(table.Read(bytes, kPages, error), PieceTableStatus::kDamaged) << name;
    EXPECT_NE(error.find("piece table"), std::string::npos) << name;
    EXPECT_TRUE(table.Empty()) << name;
    // No part of a refused table survives, not even the ones before the damage.
    EXPECT_TRUE(table.PartsOnPage(0).empty()) << name;
  }
}

}  // namespace
