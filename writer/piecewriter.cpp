/*
 * Collects a corpus's pieces and the parts pages take of them, then turns them into the piece
 * table's bytes. Titles, authors and periods are pooled once each, and pieces refer to them by
 * number. Encode lays out a header of counts, then the parts, the pieces, the string end offsets
 * and the string bytes, all as 32-bit numbers through AppendLE32. Write puts that into the
 * directory.
 */
#include "writer/piecewriter.h"

#include <fstream>

#include "base/coding.h"

namespace codexa::writer {

// String 0 is the empty string and is already numbered, so an empty title, author or period always
// gets 0.
PieceTableWriter::PieceTableWriter() : m_strings{std::string()}, m_numberOfString{{std::string(), 0}} {}

uint32_t PieceTableWriter::StringNumber(std::string_view text) {
  // try_emplace proposes the next free number, and a text seen before keeps its first number. A
  // second piece by the same author therefore reuses that author's number.
  const auto [at, added] = m_numberOfString.try_emplace(std::string(text), static_cast<uint32_t>(m_strings.size()));
  if (added) m_strings.emplace_back(text);
  return at->second;
}

uint32_t PieceTableWriter::AddPiece(std::string_view title, std::string_view author, std::string_view period) {
  // A braced list is evaluated left to right, so a new title is numbered before a new author, and
  // a new author before a new period.
  m_pieces.push_back({StringNumber(title), StringNumber(author), StringNumber(period)});
  return static_cast<uint32_t>(m_pieces.size() - 1);
}

std::string PieceTableWriter::Encode(uint32_t pageCount) const {
  std::string out(kPieceTableMagic);
  uint32_t stringBytes = 0;
  for (const std::string& text : m_strings) stringBytes += static_cast<uint32_t>(text.size());
  // The header holds the version, the page count, the counts of parts, pieces and strings, and the
  // total string bytes.
  for (const uint32_t value : {kPieceTableVersion, pageCount, static_cast<uint32_t>(m_parts.size()),
                               static_cast<uint32_t>(m_pieces.size()), static_cast<uint32_t>(m_strings.size()),
                               stringBytes}) {
    AppendLE32(value, out);
  }
  for (const PiecePart& part : m_parts) {
    for (const uint32_t value : {part.page, part.begin, part.end, part.piece}) AppendLE32(value, out);
  }
  for (const PieceRecord& piece : m_pieces) {
    for (const uint32_t value : {piece.title, piece.author, piece.period}) AppendLE32(value, out);
  }
  // There is one more offset than there are strings, and string i spans [offset i, offset i+1).
  // With strings "", "Ode", "Li" the offsets are 0, 0, 3, 5.
  uint32_t offset = 0;
  AppendLE32(offset, out);
  for (const std::string& text : m_strings) AppendLE32(offset += static_cast<uint32_t>(text.size()), out);
  for (const std::string& text : m_strings) out += text;
  return out;
}

bool PieceTableWriter::Write(const std::filesystem::path& directory, uint32_t pageCount, std::string& error) const {
  const std::filesystem::path file = directory / kPieceTableName;
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << Encode(pageCount);
  out.close();
  // Closing flushes, so this one check catches a failed open, write or flush alike.
  if (!out) error = "cannot write " + file.string();
  return static_cast<bool>(out);
}

}  // namespace codexa::writer
