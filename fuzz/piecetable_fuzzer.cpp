// A piece table of arbitrary bytes for a page store of arbitrary size:
// whatever it holds, reading it ends, and a table that is used answers
// every question within its own bounds.
//
// Input: the page count (u32), positions to look up (a chunk of u32), then
// the table's bytes.
#include <cstdint>
#include <string>
#include <string_view>

#include "corpus/piecetable.h"
#include "fuzz/fuzzinput.h"
#include "fuzz/require.h"

namespace {

using codexa::fuzz::FuzzInput;

// Pages asked about per input; a small input's table covers no more.
constexpr uint32_t kMaxPagesAsked = 64;

void CheckPage(const CPieceTable& table, uint32_t page, std::string_view positions) {
  uint32_t lastEnd = 0;
  for (const PiecePart& part : table.PartsOnPage(page)) {
    FUZZ_REQUIRE(part.page == page && part.begin <= part.end && part.begin >= lastEnd);
    FUZZ_REQUIRE(part.piece < table.PieceCount());
    lastEnd = part.end;
    // The strings come from inside the table.
    (void)table.Title(part.piece).size();
    (void)table.Author(part.piece).size();
  }
  FuzzInput numbers(reinterpret_cast<const uint8_t*>(positions.data()), positions.size());
  for (std::size_t i = 0; i + 4 <= positions.size(); i += 4) {
    const uint32_t position = numbers.U32();
    const PiecePart* found = table.PartAt(page, position);
    // The same as a walk over the page's parts.
    const PiecePart* walked = nullptr;
    for (const PiecePart& part : table.PartsOnPage(page)) {
      if (part.begin <= position && position < part.end) walked = &part;
    }
    FUZZ_REQUIRE(found == walked);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const uint32_t pageCount = input.U32() % (1u << 20);
  const std::string_view positions = input.Chunk();
  const std::string_view bytes = input.Rest();
  CPieceTable table;
  std::string error;
  const PieceTableStatus status = table.Read(bytes, pageCount, error);
  FUZZ_REQUIRE(status != PieceTableStatus::kAbsent);
  FUZZ_REQUIRE((status == PieceTableStatus::kLoaded) == error.empty());
  if (status != PieceTableStatus::kLoaded) {
    FUZZ_REQUIRE(table.Empty() && table.PartsOnPage(0).empty());
    return 0;
  }
  for (uint32_t page = 0; page < pageCount && page < kMaxPagesAsked; ++page) CheckPage(table, page, positions);
  const std::vector<std::string_view> authors = table.Authors();
  for (std::size_t i = 1; i < authors.size(); ++i) FUZZ_REQUIRE(authors[i - 1] < authors[i]);
  (void)table.Periods();
  return 0;
}
