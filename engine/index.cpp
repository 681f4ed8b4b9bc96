/*
 * Opens one search target and answers from it. Open loads the variant groups, then OpenIndexFiles
 * reads four per-code tables from the header file, maps the posting file, reads the block chain
 * that follows the tables, and opens the n-gram table. After that, Open opens the file list. Close
 * releases all of these, but leaves the result and the variant groups. The page accessors go
 * through IsOpen before forwarding to the file list, and ListOf looks up where an index code's
 * list starts and ends.
 */
#include "engine/index.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <memory>

#include "base/coding.h"
#include "engine/codeconverter.h"
#include "engine/indexformat.h"
#include "engine/indexstate.h"

const char* const kOpenFailedMessage = "データを開けませんでした。";

namespace {

// Lets every early return in OpenIndexFiles close the header file; unique_ptr never calls the
// closer for a null file.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

// Reads `count` little-endian values into `table`: straight into place,
// then, on a machine of the other byte order, each turned round.
template <typename T>
bool ReadTable(std::FILE* file, size_t count, std::vector<T>& table) {
  // Only 16- and 32-bit values, since the turn-round uses LoadLE16 or LoadLE32 by size.
  static_assert(sizeof(T) == 2 || sizeof(T) == 4);
  table.resize(count);
  // A short read fails the whole open, and the table keeps its new size.
  if (std::fread(table.data(), sizeof(T), count, file) != count) return false;
  if constexpr (std::endian::native == std::endian::big) {
    for (T& value : table) {
      const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
      value = sizeof(T) == 2 ? LoadLE16(bytes) : LoadLE32(bytes);
    }
  }
  return true;
}

}  // namespace

CIndex::CIndex() : m_pState(std::make_unique<State>()) {}

CIndex::~CIndex() { Close(); }

bool CIndex::Open(const std::filesystem::path& directory, std::u16string_view corpusName, SearchTarget target) {
  // Closing first means a reopen never mixes the old target's tables with the new one's.
  Close();
  State& state = *m_pState;
  state.m_variantGroups.Load(directory);  // a missing table only turns folding off
  m_nResultCount = 0;
  // The counts go with the pages: keeping them would leave the two arrays
  // of different lengths.
  state.m_result.Clear();

  // Both files and the file list must open; otherwise Close below drops whatever part did open.
  if (state.OpenIndexFiles(directory / IndexFileName(target, kIndexHeaderSuffix, corpusName),
                           directory / IndexFileName(target, kIndexPostingSuffix, corpusName)) &&
      state.m_fileList.Open(directory, corpusName)) {
    return true;
  }
  Close();
  return false;
}

bool CIndex::State::OpenIndexFiles(const std::filesystem::path& headerPath, const std::filesystem::path& postingPath) {
  UniqueFile header(std::fopen(headerPath.c_str(), "rb"));
  if (!header || fseeko(header.get(), 0, SEEK_END) != 0) return false;
  const off_t headerSize = ftello(header.get());
  // The header must hold at least the four tables, and whatever bytes follow them are chain
  // entries.
  if (headerSize < 0 || static_cast<uint64_t>(headerSize) < kHeaderTablesSize) return false;
  std::rewind(header.get());
  // In file order (engine/indexformat.h).
  if (!ReadTable(header.get(), kIndexCodeCount, m_firstBlock) ||
      !ReadTable(header.get(), kIndexCodeCount, m_sideFormat) ||
      !ReadTable(header.get(), kIndexCodeCount, m_sideLocation) ||
      !ReadTable(header.get(), kIndexCodeCount, m_lastPage)) {
    return false;
  }
  if (!m_postingMapping.Open(postingPath)) return false;
  // Chain entries past the posting file's blocks could never be followed:
  // a damaged header that claims more costs no memory for them.
  const uint64_t postingBlocks = (m_postingMapping.size() + kPostingBlockSize - 1) / kPostingBlockSize;
  // The entry count is the smallest of three bounds: the bytes past the tables divided by 4, the
  // posting blocks (rounded up), and UINT32_MAX. For example, 100 bytes past the tables and a
  // posting file of 3 blocks plus 1 byte give min(25, 4) = 4 entries.
  const uint64_t chainLength =
      std::min((static_cast<uint64_t>(headerSize) - kHeaderTablesSize) / 4, std::min<uint64_t>(postingBlocks, UINT32_MAX));
  if (!ReadTable(header.get(), static_cast<size_t>(chainLength), m_chain)) return false;

  // m_source points into the mapping and m_chain, so Close clears it together with them.
  m_source = PostingSource{m_postingMapping.data(), m_postingMapping.size(), m_chain.data(),
                           static_cast<uint32_t>(chainLength)};
  const auto table = static_cast<size_t>(kNgramTableCode);
  // The n-gram table is located through the side tables' entry for kNgramTableCode.
  m_ngrams.Open(m_source.data, m_source.size, m_sideFormat[table], m_sideLocation[table]);
  return true;
}

void CIndex::Close() { m_pState->Close(); }

// The result and the variant groups are left alone.
void CIndex::State::Close() {
  m_firstBlock = {};
  m_sideFormat = {};
  m_sideLocation = {};
  m_lastPage = {};
  m_chain = {};
  m_source = PostingSource{};
  m_ngrams = NgramTable();
  m_postingMapping.Close();
  m_fileList.Close();
}

bool CIndex::IsOpen() const { return m_pState->IsOpen(); }

bool CIndex::HasVariantGroups() const { return !m_pState->m_variantGroups.groups().empty(); }

const std::vector<uint32_t>& CIndex::GetPageArray() const { return m_pState->m_result.pages; }

const std::vector<uint32_t>& CIndex::GetCountArray() const { return m_pState->m_result.counts; }

uint32_t CIndex::GetPageCount() const { return m_pState->m_fileList.GetPageCount(); }

bool CIndex::FindPageByFileNumber(uint32_t start, int fileNumber, uint32_t& page) {
  return IsOpen() && m_pState->m_fileList.FindPageByFileNumber(start, fileNumber, page);
}

bool CIndex::GetPageSize(uint32_t page, uint32_t& size) {
  return IsOpen() && m_pState->m_fileList.GetPageSize(page, size);
}

bool CIndex::ReadPage(uint32_t page, std::string& bytes) {
  return IsOpen() && m_pState->m_fileList.ReadPage(page, bytes);
}

bool CIndex::State::ListOf(int32_t code, uint32_t& firstBlock, uint32_t& lastPage) const {
  // On false, `firstBlock` and `lastPage` are left unchanged; a code with kNoBlock has no list.
  if (!IsOpen() || code < 0 || code >= kIndexCodeCount) return false;
  const uint32_t first = m_firstBlock[static_cast<size_t>(code)];
  if (first == kNoBlock) return false;
  firstBlock = first;
  lastPage = m_lastPage[static_cast<size_t>(code)];
  return true;
}
