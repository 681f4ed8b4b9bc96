// The piece table "Index-pieces.tbl": the pieces (poems, chapters) of the
// corpus with their titles, authors and periods, and where each stands on
// its pages. A corpus without it (an older one, or one another tool made)
// is read as before, page by page; nothing else refers to it.
//
// A piece may run over several pages (the builder cuts a long one at its
// paragraph ends): it then has one part per page. A part's range counts in
// the index's positions (tools/build/indexedtext.h: every character of the
// highlighted cell takes one, every tag leaves a gap), so that the engine
// can tell whether a match lies inside it without reading the page. The
// range runs from the part's first character (its title's, for the part
// that opens a piece) to one past its last.
//
// All numbers are 32-bit little-endian:
//
//   offset  size        field
//   0       8           magic "CXPIECES"
//   8       4           version, kPieceTableVersion
//   12      4           pages: the page count of the page store the table
//                       was made for (a table of another corpus is refused)
//   16      4           P: parts
//   20      4           N: pieces
//   24      4           S: strings
//   28      4           B: string bytes
//   32      16 * P      parts in page order, by begin within a page; their
//                       ranges do not overlap:
//                         page, begin, end (begin <= end), piece (< N)
//   ..      12 * N      pieces: title, author, period, each a string number
//                       (< S); string 0 is the empty string, for "none"
//   ..      4 * (S + 1) string offsets into the string bytes, ascending,
//                       the first 0, the last B
//   ..      B           string bytes: UTF-8, each string once
//
// The file ends there. Periods are named as the collections name them
// (唐, 宋, 五代, 元, 清 …). The reader (corpus/piecetable.h) trusts none of
// it and uses no part of a table that breaks any rule above.
#ifndef CODEXA_CORPUS_PIECEFORMAT_H_
#define CODEXA_CORPUS_PIECEFORMAT_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

inline constexpr std::string_view kPieceTableName = "Index-pieces.tbl";
inline constexpr std::string_view kPieceTableMagic = "CXPIECES";
constexpr uint32_t kPieceTableVersion = 1;

constexpr std::size_t kPieceHeaderSize = 32;
constexpr std::size_t kPiecePartSize = 16;
constexpr std::size_t kPieceRecordSize = 12;
constexpr std::size_t kPieceStringOffsetSize = 4;

// One part of a piece on one page.
struct PiecePart {
  uint32_t page = 0;
  uint32_t begin = 0;
  uint32_t end = 0;
  uint32_t piece = 0;

  bool operator==(const PiecePart&) const = default;
};

// A piece's strings, by number.
struct PieceRecord {
  uint32_t title = 0;
  uint32_t author = 0;
  uint32_t period = 0;

  bool operator==(const PieceRecord&) const = default;
};

#endif  // CODEXA_CORPUS_PIECEFORMAT_H_
