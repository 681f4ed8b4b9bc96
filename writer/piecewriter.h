// Writing the piece table (corpus/pieceformat.h): the builder adds each
// piece as it places it, and each part of it as a page takes one.
#ifndef CODEXA_WRITER_PIECEWRITER_H_
#define CODEXA_WRITER_PIECEWRITER_H_

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "corpus/pieceformat.h"

namespace codexa::writer {

class PieceTableWriter {
 public:
  PieceTableWriter();

  // A new piece; answers its number, which its parts name.
  uint32_t AddPiece(std::string_view title, std::string_view author, std::string_view period);
  // A part of piece `piece` on `page`, positions [begin, end). Parts come
  // in page order, by begin within a page, without overlapping.
  void AddPart(const PiecePart& part) { m_parts.push_back(part); }

  bool Empty() const { return m_pieces.empty(); }
  // The table's bytes, for a page store of `pageCount` pages.
  std::string Encode(uint32_t pageCount) const;
  // Writes them as kPieceTableName into `directory`; false with `error`
  // set when the file cannot be written.
  bool Write(const std::filesystem::path& directory, uint32_t pageCount, std::string& error) const;

 private:
  uint32_t StringNumber(std::string_view text);

  std::vector<PiecePart> m_parts;
  std::vector<PieceRecord> m_pieces;
  std::vector<std::string> m_strings;  // [0] empty
  std::unordered_map<std::string, uint32_t> m_numberOfString;
};

}  // namespace codexa::writer

#endif  // CODEXA_WRITER_PIECEWRITER_H_
