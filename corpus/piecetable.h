// The piece table of a corpus (corpus/pieceformat.h), read whole into
// memory: which pieces stand on a page and where, and each piece's title,
// author and period.
//
// The file is not trusted. A table that breaks any rule of the format, or
// was made for a page store of another size, is not used at all: the
// corpus is then read as one without a table, page by page, and the caller
// learns why.
#ifndef CODEXA_CORPUS_PIECETABLE_H_
#define CODEXA_CORPUS_PIECETABLE_H_

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "corpus/pieceformat.h"

enum class PieceTableStatus {
  kLoaded,
  kAbsent,   // no table: a corpus made without one
  kDamaged,  // a table that breaks the format; the reason in the error
};

class CPieceTable {
 public:
  // Replaces the table with the one in `directory`, made for a page store
  // of `pageCount` pages. Unless kLoaded, the table is left empty, and for
  // kDamaged `error` says what is wrong.
  PieceTableStatus Load(const std::filesystem::path& directory, uint32_t pageCount, std::string& error);
  // The same from the file's bytes.
  PieceTableStatus Read(std::string_view bytes, uint32_t pageCount, std::string& error);

  bool Empty() const { return m_pieces.empty(); }
  uint32_t PieceCount() const { return static_cast<uint32_t>(m_pieces.size()); }

  // The parts on `page`, by begin; none for a page out of range.
  std::span<const PiecePart> PartsOnPage(uint32_t page) const;
  // The part on `page` whose range holds `position`; null when none does
  // (a position between two pieces, or a page without pieces).
  const PiecePart* PartAt(uint32_t page, uint32_t position) const;

  // A piece's strings; empty for "none" and for a piece out of range.
  std::string_view Title(uint32_t piece) const;
  std::string_view Author(uint32_t piece) const;
  std::string_view Period(uint32_t piece) const;

  // The distinct authors, sorted by their bytes (for completion), and the
  // distinct periods in the order they first appear; neither holds "none".
  std::vector<std::string_view> Authors() const;
  std::vector<std::string_view> Periods() const;

 private:
  std::string_view String(uint32_t number) const;
  void Clear();

  std::vector<PiecePart> m_parts;
  std::vector<uint32_t> m_firstPartOfPage;  // one more than the pages
  std::vector<PieceRecord> m_pieces;
  std::vector<uint32_t> m_stringOffsets;    // one more than the strings
  std::string m_strings;
};

#endif  // CODEXA_CORPUS_PIECETABLE_H_
