// Builds a corpus: the caller hands over categories, works, volumes and
// their pages or pieces in catalogue order; the builder fills pages with
// pieces (see pagelayout.h), sets each page as HTML, indexes the cell the
// renderer will highlight (see indexedtext.h) and at the end writes every
// file the reader opens.
//
// The format's limits are checked as the items arrive, before anything is
// written, and a violation throws BuildError naming the limit and the item.
// Write() puts the files into a temporary directory inside the output
// directory and only then renames them into place, so a failed or
// interrupted build leaves the corpus that was there before untouched.
//
// What grows with the source is held in memory only up to a budget: the
// pages go to a scratch file as they come (their names and sizes to
// another), the position lists are moved to a scratch file whenever the
// three targets' lists pass the budget, the pairs' occurrences are kept as
// sorted runs and the page-count lists as they are made, all in scratch
// files (writer/scratchfile.h) in the temporary directory once Prepare
// made it. The files written are the same, byte for byte, for any budget.
#ifndef CODEXA_TOOLS_BUILD_CORPUSBUILDER_H_
#define CODEXA_TOOLS_BUILD_CORPUSBUILDER_H_

#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "corpus/filelistformat.h"
#include "engine/indexformat.h"
#include "tools/build/indexedtext.h"
#include "tools/build/pagecontent.h"
#include "tools/build/pagelayout.h"
#include "tools/build/progress.h"
#include "writer/corpuswriter.h"
#include "writer/piecewriter.h"

namespace codexa::build {

class BuildError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Limits that tests lower to reach them cheaply; the defaults are the
// formats' own.
struct BuildLimits {
  uint64_t maxPages = kMaxPageCount;      // engine/indexformat.h
  uint64_t maxTextBytes = kMaxTextBytes;  // corpus/filelistformat.h
};

struct BuildSummary {
  uint64_t pages = 0;
  uint64_t characters = 0;      // characters indexed in the full text
  uint64_t textBytes = 0;       // size of the stored pages
  uint64_t catalogueRecords = 0;
  uint64_t variantGroups = 0;
  uint64_t droppedEmptyNodes = 0;  // catalogue nodes without pages
  uint64_t spills = 0;             // times the position lists went to the scratch file
  // Their paths ("category\work\volume"), the highest of them only: the
  // works and volumes of a category left out go unnamed with it.
  std::vector<std::string> leftOut;
  // Sizes of the files written, in the order written.
  std::vector<std::pair<std::string, uint64_t>> files;
};

// Throws BuildError when Write could not make `directory`: it, or the
// nearest folder above it that exists, is not a folder that can be
// written. Nothing is created. codexa-build checks before it reads the
// source, so that a wrong OUTDIR is told before the long work.
void CheckOutput(const std::filesystem::path& directory);

// The memory budget codexa-build takes unless told otherwise.
constexpr uint64_t kDefaultMemoryBudget = uint64_t{1} << 30;

class CorpusBuilder {
 public:
  // `variantGroups` become the variant table and the group lists of the
  // index. `memoryBudget` bounds, in bytes, what the builder holds of the
  // position lists together with its fixed needs (see kFixedMemory).
  explicit CorpusBuilder(std::vector<std::vector<uint32_t>> variantGroups, BuildLimits limits = {},
                         uint64_t memoryBudget = kDefaultMemoryBudget);
  // Removes the temporary directory if Write did not finish.
  ~CorpusBuilder();
  CorpusBuilder(const CorpusBuilder&) = delete;
  CorpusBuilder& operator=(const CorpusBuilder&) = delete;

  // Makes `directory` (the output) and the temporary directory inside it
  // that the scratch files and then the corpus files are written into;
  // called before the first page, so that the scratch files are beside
  // the output rather than in the system's temporary folder. Write does
  // it when it was not done, and refuses another directory than this one.
  void Prepare(const std::filesystem::path& directory);
  // Called before each page and each step of the writing, which stops when
  // it throws (codexa-build throws on Ctrl+C); `progress`, when not null,
  // is shown the stages of Write.
  void SetCheck(std::function<void()> check, Progress* progress = nullptr);

  void StartCategory(std::string_view name);
  void StartWork(std::string_view name);
  void StartVolume(std::string_view name);
  // One page of the current volume, as it is; it takes the next file
  // number (after the page that pieces were filling, if any).
  void AddPage(const PageContent& page);
  // A piece of the current volume: it goes on the page being filled while
  // that has room, else on the next (see PagePacker).
  void AddPiece(PageContent piece);
  // Stores the page the current volume's pieces were filling. The next
  // Start or Write does it anyway; a source calls it to have a limit that
  // page breaks reported while it still knows which file the volume is.
  void EndVolume();

  // Throws BuildError, before the long work of reading them, when texts of
  // `sourceBytes` bytes would make a page store past its limit, naming the
  // limit, the estimate and what to do. Pages hold their texts with markup
  // (some 1.48 times the texts' bytes on the default corpus and on a
  // library ten times its size); the estimate takes 1.4, so that it
  // refuses only what cannot fit, and a library near the limit is still
  // stopped, exactly, where its pages pass it.
  void ExpectSourceBytes(uint64_t sourceBytes) const;

  // Writes the corpus into `directory` (created if needed). Once: the
  // pages and the collected lists are let go as their files are written.
  BuildSummary Write(const std::filesystem::path& directory);

  // Pages stored so far; the page that pieces are filling is not yet one.
  uint64_t pageCount() const { return m_fileList.pageCount(); }

  // What the builder needs whatever the source: the group tables, the
  // three targets' pair buffers and code tables, the scratch files'
  // buffers and the writing's tables. The position lists are spilled when
  // they pass the budget less this.
  static constexpr uint64_t kFixedMemory = uint64_t{320} << 20;

 private:
  struct Node {
    std::string name;
    int level;
    uint64_t firstPage;
    uint64_t pageCount = 0;
  };
  void StartNode(std::string_view name, int level);
  void RequireVolume(std::string_view pageTitle) const;
  void FlushPieces();
  void StoreFilledPages();
  void StorePage(const PagePieces& pieces);
  void Index(uint32_t page, std::string_view storedName, std::string_view html);
  void RecordPieces(uint32_t page, std::string_view storedName, const PagePieces& pieces);
  void SpillWhenFull();
  void SpillLists();
  void RemoveTemporary();
  void Check() const {
    if (m_check) m_check();
  }
  writer::WriteProgress WriteStages(std::string_view index) const;
  void CheckPositionBytes(std::string_view storedName) const;
  std::vector<writer::CatalogueRecord> Catalogue(uint64_t& dropped, std::vector<std::string>& leftOut) const;
  void WriteFiles(const std::filesystem::path& directory, BuildSummary& summary);

  std::vector<std::vector<uint32_t>> m_groups;
  // Groups of a code point: m_groupIndex[m_groupStart[cp] .. m_groupStart[cp+1]).
  std::vector<uint32_t> m_groupStart;
  std::vector<uint32_t> m_groupIndex;
  BuildLimits m_limits;

  std::vector<Node> m_nodes;
  int m_openLevels[4] = {-1, -1, -1, -1};  // node of each level now open
  std::filesystem::path m_output, m_temp;  // set by Prepare
  bool m_bMadeOutput = false;
  bool m_bWritten = false;  // some file was moved into the output
  uint64_t m_nSpillBytes;  // position-list bytes held before they are spilled
  std::function<void()> m_check;
  Progress* m_pProgress = nullptr;
  writer::FileListWriter m_fileList;
  size_t m_nMaxNameBytes = 0;
  uint64_t m_nTextBytes = 0;
  uint64_t m_nCharacters = 0;
  uint64_t m_nSpills = 0;
  int m_nFileNumber = 0;
  PagePacker m_packer{kPageBudget};
  std::vector<PagePieces> m_filled;  // pages the packer completed, not yet stored

  writer::PostingCollector m_full, m_main, m_notes;
  std::vector<IndexedChar> m_chars;  // the page being indexed
  writer::PieceTableWriter m_pieceTable;
  uint32_t m_nPiece = 0;  // the piece whose parts the pages are taking
};

}  // namespace codexa::build

#endif  // CODEXA_TOOLS_BUILD_CORPUSBUILDER_H_
