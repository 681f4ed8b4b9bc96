// Collecting the page-count lists of single codes and adjacent code pairs
// and writing them as one table (format: engine/indexformat.h).
#ifndef CODEXA_WRITER_NGRAMWRITER_H_
#define CODEXA_WRITER_NGRAMWRITER_H_

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "writer/pagecountstore.h"
#include "writer/pairdirectory.h"
#include "writer/pairruns.h"

namespace codexa::writer {

// Told, now and then while an index is written, how far a stage of it is
// ("lists", "pairs"), in units of its own; it may throw to stop the
// writing, leaving the files half written for the caller to remove.
using WriteProgress = std::function<void(std::string_view stage, uint64_t done, uint64_t total)>;

class NgramCollector {
 public:
  // The pairs' runs and the table's lists are kept in scratch files in
  // `scratchFolder` (the system's temporary folder when empty).
  explicit NgramCollector(const std::filesystem::path& scratchFolder = {})
      : m_scratchFolder(scratchFolder), m_pairs(PairRuns::kBufferEntries, scratchFolder) {}

  // The occurrences, as PostingCollector::Add takes them: pages ascending;
  // within a page in any order. A position holds its character's own code
  // and, when the character is in variant groups, those groups' codes.
  void Add(int32_t code, uint32_t page, uint32_t position);

  // The table, from its header to its padding, in pieces to be written one
  // after the other (the lists are most of it and are not copied), at a
  // multiple of kNgramAlign in the posting file. `positionLists[code]` is the
  // encoded position list of each code (empty for none): the lists of
  // single codes are counted from them. Empty when some number exceeds
  // what the format can hold or the pairs' scratch file fails: the index is
  // then read from its position lists alone. Nothing may be added
  // afterwards.
  std::vector<std::string> Table(const std::vector<std::string_view>& positionLists);

  // The same in steps, for lists that are read one at a time: the list of
  // every code that has one, codes ascending, then FinishTable, which
  // gives the table's head up to the pairs' entries (empty when no table
  // can be written: as for Table), then WriteRest the entries and the
  // lists, restBytes() bytes, and then kNgramPadding zero bytes.
  void AddSingleList(int32_t code, std::string_view positionList);
  std::string FinishTable(const WriteProgress& progress = {});
  uint64_t restBytes() const { return m_directory ? m_directory->entryBytes() + m_lists->size() : 0; }
  bool WriteRest(std::ostream& out) { return m_directory && m_directory->WriteEntries(out) && m_lists->CopyTo(out); }

 private:
  struct Occurrence {
    uint32_t position;
    int32_t code;
    bool operator<(const Occurrence& other) const {
      return position != other.position ? position < other.position : code < other.code;
    }
  };
  void FlushPage();
  void AddPairs(size_t firstBegin, size_t firstEnd, size_t secondBegin, size_t secondEnd);
  void StartLists();
  void AppendSingleOffsets(int32_t end);
  void AppendPairLists(PageCountStore& lists, PairDirectory& directory, const WriteProgress& progress);
  // Places the entries gathered for one pair and clears them.
  void PlacePair(int32_t first, int32_t second, PageCountStore& lists, PairDirectory& directory);

  std::filesystem::path m_scratchFolder;
  std::vector<Occurrence> m_occurrences;  // of the current page
  uint32_t m_nPage = 0;
  PairRuns m_pairs;
  std::vector<uint32_t> m_pages, m_counts;  // the list being written
  // Above every page of the single lists, so of the pairs' too (pages are
  // below PairRuns::kPageLimit, else no table is written).
  uint32_t m_nPageBound = 0;
  bool m_bFailed = false;  // no table can be written
  // The table's lists and the offsets of the single codes' lists, while it
  // is made.
  std::unique_ptr<PageCountStore> m_lists;
  std::unique_ptr<PairDirectory> m_directory;
  std::string m_singleTable;
  int32_t m_nNextSingle = 0;  // the first code whose offset is not in m_singleTable
};

}  // namespace codexa::writer

#endif  // CODEXA_WRITER_NGRAMWRITER_H_
