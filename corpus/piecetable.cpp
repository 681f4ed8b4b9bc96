/*
 * Loads the piece table, checks it against the format's rules, and answers lookups by page,
 * position and piece. Load reads the file's bytes and hands them to Read. Read checks the header,
 * the counts, the string offsets, the references and the order of the parts, and clears everything
 * on the first failure. It also builds m_firstPartOfPage, a running count of parts per page, which
 * PartsOnPage uses to slice the page-ordered parts and PartAt searches. Strings are cut from
 * m_strings by m_stringOffsets, and lookups out of range give an empty view.
 */
#include "corpus/piecetable.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>
#include <unordered_set>

#include "base/coding.h"

namespace {

// Reads the numbers of the file from front to back, each read checked
// against what is left.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : m_bytes(bytes) {}
  // Compares with what is left rather than adding to m_at, so a large count cannot overflow the
  // sum.
  bool Has(uint64_t count) const { return count <= m_bytes.size() - m_at; }
  // Next and Take check nothing themselves: Read calls Has for the header and for the whole body
  // before reading either.
  uint32_t Next() {
    const uint32_t value = LoadLE32(reinterpret_cast<const uint8_t*>(m_bytes.data() + m_at));
    m_at += 4;
    return value;
  }
  std::string_view Take(std::size_t count) {
    const std::string_view taken = m_bytes.substr(m_at, count);
    m_at += count;
    return taken;
  }
  bool AtEnd() const { return m_at == m_bytes.size(); }

 private:
  std::string_view m_bytes;
  std::size_t m_at = 0;
};

}  // namespace

PieceTableStatus CPieceTable::Load(const std::filesystem::path& directory, uint32_t pageCount, std::string& error) {
  Clear();
  const std::filesystem::path file = directory / kPieceTableName;
  std::error_code failure;
  // The overload with an error code returns false when the path cannot be checked, so that case
  // also counts as absent rather than throwing.
  if (!std::filesystem::exists(file, failure)) return PieceTableStatus::kAbsent;
  std::ifstream in(file, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // A stream that failed to open is neither good nor at end of file, and so it is reported as
  // unreadable.
  if (!in.good() && !in.eof()) {
    error = "the piece table cannot be read";
    return PieceTableStatus::kDamaged;
  }
  return Read(bytes, pageCount, error);
}

// On any failure the table is left empty and `error` says why; on success every part, piece and
// string has passed the checks below.
PieceTableStatus CPieceTable::Read(std::string_view bytes, uint32_t pageCount, std::string& error) {
  Clear();
  const auto damaged = [&](const char* why) {
    Clear();
    error = std::string("the piece table is damaged: ") + why;
    return PieceTableStatus::kDamaged;
  };
  Reader reader(bytes);
  // The 32 header bytes are the 8-byte magic and six 4-byte numbers, so the Next calls up to the
  // counts are covered.
  if (!reader.Has(kPieceHeaderSize) || reader.Take(kPieceTableMagic.size()) != kPieceTableMagic) {
    return damaged("no piece table header");
  }
  if (reader.Next() != kPieceTableVersion) return damaged("a version this reader does not know");
  if (reader.Next() != pageCount) return damaged("it was made for another page store");
  // The counts are widened to 64 bits so the size sum below cannot wrap: even 2^32 of each field
  // stays far below 2^64.
  const uint64_t parts = reader.Next(), pieces = reader.Next(), strings = reader.Next(), stringBytes = reader.Next();
  // Every count is checked against the bytes left before anything is
  // allocated for it.
  if (strings == 0) return damaged("no empty string");
  if (!reader.Has(parts * kPiecePartSize + pieces * kPieceRecordSize + (strings + 1) * kPieceStringOffsetSize +
                  stringBytes)) {
    return damaged("shorter than its counts");
  }
  m_parts.resize(parts);
  for (PiecePart& part : m_parts) part = {reader.Next(), reader.Next(), reader.Next(), reader.Next()};
  m_pieces.resize(pieces);
  for (PieceRecord& piece : m_pieces) piece = {reader.Next(), reader.Next(), reader.Next()};
  m_stringOffsets.resize(strings + 1);
  for (uint32_t& offset : m_stringOffsets) offset = reader.Next();
  m_strings = reader.Take(stringBytes);
  if (!reader.AtEnd()) return damaged("bytes after its strings");

  // Together these keep every String slice inside m_strings: offsets 0, 0, 6, 9 with B = 9 give
  // strings of 0, 6 and 3 bytes.
  if (m_stringOffsets.front() != 0 || m_stringOffsets.back() != stringBytes ||
      !std::is_sorted(m_stringOffsets.begin(), m_stringOffsets.end())) {
    return damaged("string offsets out of order");
  }
  // With the first offset already 0, this makes string 0 empty.
  if (m_stringOffsets[1] != 0) return damaged("string 0 is not empty");
  for (const PieceRecord& piece : m_pieces) {
    if (piece.title >= strings || piece.author >= strings || piece.period >= strings) {
      return damaged("a piece names a string it does not hold");
    }
  }
  // Each part is counted in the slot after its page, and the counts are then summed. For 3 pages
  // with parts on pages 0, 0 and 2, the counts 0,2,0,1 become 0,2,2,3, so page 1 is empty and page
  // 2 holds part 2.
  m_firstPartOfPage.assign(static_cast<std::size_t>(pageCount) + 1, 0);
  for (std::size_t i = 0; i < m_parts.size(); ++i) {
    const PiecePart& part = m_parts[i];
    if (part.page >= pageCount || part.begin > part.end || part.piece >= pieces) {
      return damaged("a part outside the pages, the pieces or its own range");
    }
    // Ranges are half-open, so a part may begin exactly where the previous one ends.
    if (i > 0 && (part.page < m_parts[i - 1].page ||
                  (part.page == m_parts[i - 1].page && part.begin < m_parts[i - 1].end))) {
      return damaged("parts out of order or overlapping");
    }
    ++m_firstPartOfPage[part.page + 1];
  }
  for (std::size_t page = 0; page < pageCount; ++page) m_firstPartOfPage[page + 1] += m_firstPartOfPage[page];
  return PieceTableStatus::kLoaded;
}

void CPieceTable::Clear() {
  m_parts.clear();
  m_firstPartOfPage.clear();
  m_pieces.clear();
  m_stringOffsets.clear();
  m_strings.clear();
}

std::span<const PiecePart> CPieceTable::PartsOnPage(uint32_t page) const {
  // Widened so that page 0xFFFFFFFF cannot wrap; with no table loaded, every page has no parts.
  if (page + uint64_t{1} >= m_firstPartOfPage.size()) return {};
  return std::span<const PiecePart>(m_parts).subspan(m_firstPartOfPage[page],
                                                     m_firstPartOfPage[page + 1] - m_firstPartOfPage[page]);
}

const PiecePart* CPieceTable::PartAt(uint32_t page, uint32_t position) const {
  const std::span<const PiecePart> parts = PartsOnPage(page);
  // The last part beginning at or before the position.
  const auto after = std::upper_bound(parts.begin(), parts.end(), position,
                                      [](uint32_t value, const PiecePart& part) { return value < part.begin; });
  // Parts [0,5) and [5,9): position 5 gives the second part, while position 9 gives nullptr
  // because it lies past every part.
  if (after == parts.begin()) return nullptr;
  const PiecePart& part = *(after - 1);
  return position < part.end ? &part : nullptr;
}

std::string_view CPieceTable::String(uint32_t number) const {
  if (number + uint64_t{1} >= m_stringOffsets.size()) return {};
  return std::string_view(m_strings).substr(m_stringOffsets[number], m_stringOffsets[number + 1] - m_stringOffsets[number]);
}

std::string_view CPieceTable::Title(uint32_t piece) const {
  return piece < m_pieces.size() ? String(m_pieces[piece].title) : std::string_view();
}

std::string_view CPieceTable::Author(uint32_t piece) const {
  return piece < m_pieces.size() ? String(m_pieces[piece].author) : std::string_view();
}

std::string_view CPieceTable::Period(uint32_t piece) const {
  return piece < m_pieces.size() ? String(m_pieces[piece].period) : std::string_view();
}

std::vector<std::string_view> CPieceTable::Authors() const {
  std::vector<bool> seen(m_stringOffsets.size(), false);
  std::vector<std::string_view> authors;
  for (const PieceRecord& piece : m_pieces) {
    // Author 0 is the empty string that means none; `seen` is indexed by string number, and Read
    // kept every number below its size.
    if (piece.author == 0 || seen[piece.author]) continue;
    seen[piece.author] = true;
    authors.push_back(String(piece.author));
  }
  // A table from elsewhere may hold a name twice.
  std::sort(authors.begin(), authors.end());
  authors.erase(std::unique(authors.begin(), authors.end()), authors.end());
  return authors;
}

std::vector<std::string_view> CPieceTable::Periods() const {
  // Unlike Authors, periods are deduplicated by their text and keep the order of first appearance,
  // without sorting.
  std::unordered_set<std::string_view> seen;
  std::vector<std::string_view> periods;
  for (const PieceRecord& piece : m_pieces) {
    if (piece.period != 0 && seen.insert(String(piece.period)).second) periods.push_back(String(piece.period));
  }
  return periods;
}
