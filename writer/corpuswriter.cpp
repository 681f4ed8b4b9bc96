/*
 * Writes the files of a corpus: the scrambled page text with its entry table, the posting index
 * made of per-code lists, the variant table and the catalogue. FileListWriter takes pages through
 * Add, which appends scrambled text and a short name-and-size record to two stores. Write then
 * writes the text file first and the entry table after it, building the table from those records.
 * PostingCollector takes occurrences through Add and groups each code's positions by page into
 * delta-coded records; Spill moves the held lists into a spill store and frees them, and
 * FinishRecords or Finish close what is still open. WriteIndex lays the lists out in fixed-size
 * blocks linked by a chain table, adds skip tables and an optional page-count table, then writes
 * the header tables, and every writer reports failure by returning false with a message in
 * `error`.
 */
#include "writer/corpuswriter.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <random>

#include "base/coding.h"
#include "corpus/catalogueformat.h"
#include "corpus/filelistformat.h"
#include "engine/codeconverter.h"
#include "engine/indexformat.h"
#include "engine/variants.h"
#include "writer/skipwriter.h"

namespace codexa::writer {

namespace {

// Writes `pieces` one after the other as the file at `path`.
bool WriteBytes(const std::filesystem::path& path, const std::vector<std::string_view>& pieces, std::string& error) {
  // A failed open or write sets the stream's state, and that state is checked once after close,
  // which also catches a failed flush.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  for (const std::string_view bytes : pieces) file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  file.close();
  if (!file) {
    error = "cannot write " + path.string();
    return false;
  }
  return true;
}

std::filesystem::path Named(const std::filesystem::path& directory, std::string_view name, std::string_view suffix) {
  // Names are UTF-8 on this side; the path takes them as such.
  std::u8string fileName(name.begin(), name.end());
  fileName.append(suffix.begin(), suffix.end());
  return directory / fileName;
}

// The order in which blocks are handed out: a list of (list index) per
// slot. Sequentially every list takes its blocks in one run; interleaved,
// the lists take one block each in turn.
std::vector<size_t> SlotOwners(const std::vector<uint32_t>& blocksPerList, bool interleave) {
  // For example, with blocksPerList {2, 1, 3} the sequential order is 0, 0, 1, 2, 2, 2, and the
  // interleaved order is 0, 1, 2, then 0, 2, then 2. Either way there are as many slots as the
  // counts add up to.
  std::vector<size_t> owners;
  if (!interleave) {
    for (size_t i = 0; i < blocksPerList.size(); ++i) owners.insert(owners.end(), blocksPerList[i], i);
    return owners;
  }
  std::vector<uint32_t> left = blocksPerList;
  // Each round gives one slot to every list that still has blocks left; the loop ends after a
  // round that gave none.
  for (bool any = true; any;) {
    any = false;
    for (size_t i = 0; i < left.size(); ++i) {
      if (left[i] == 0) continue;
      owners.push_back(i);
      --left[i];
      any = true;
    }
  }
  return owners;
}

// Block number of each slot: the identity, or a seeded shuffle (spelled
// out, so that a seed gives the same files with every standard library).
std::vector<uint32_t> BlockNumbers(size_t count, const BlockLayout& layout) {
  std::vector<uint32_t> numbers(count);
  for (size_t i = 0; i < count; ++i) numbers[i] = static_cast<uint32_t>(i);
  // Without interleaving, slot n is block n. The plain layout relies on this to write each list's
  // blocks in one run as the list is read.
  if (!layout.interleave) return numbers;
  std::mt19937 random(layout.seed);
  // This is a Fisher–Yates shuffle run from the end: each position swaps with one drawn from
  // itself and the positions before it, using only the raw std::mt19937 output, which the standard
  // fixes for a given seed.
  for (size_t i = count; i > 1; --i) std::swap(numbers[i - 1], numbers[random() % i]);
  return numbers;
}

}  // namespace

bool WriteFileList(const std::filesystem::path& directory, std::string_view corpusName,
                   const std::vector<StoredPage>& pages, uint32_t nameLength, std::string& error) {
  FileListWriter writer;
  for (const StoredPage& page : pages) {
    if (!writer.Add(page.name, page.html, error)) return false;
  }
  return writer.Write(directory, corpusName, nameLength, error);
}

bool FileListWriter::Add(std::string_view name, std::string_view html, std::string& error) {
  // The total of all page texts must stay within kMaxTextBytes; a page that would pass it is
  // refused before anything of it is stored.
  if (m_nTextBytes + html.size() > kMaxTextBytes) {
    error = "text file above 4 GiB";
    return false;
  }
  // The name needs at least one zero byte after it in its field, hence >=. Write checks again
  // against the field width it is given.
  if (name.size() >= kMaxNameLength) {
    error = "stored name does not fit its field: " + std::string(name);
    return false;
  }
  // Each byte of the text is XORed with kScrambleMask; the member buffers are reused from page to
  // page.
  m_scrambled.assign(html);
  for (char& c : m_scrambled) c = static_cast<char>(static_cast<uint8_t>(c) ^ kScrambleMask);
  m_entry.clear();
  // The record kept for the table holds a 16-bit name length, the name's bytes and the 32-bit text
  // size, all little-endian; WriteHeader parses exactly this layout.
  AppendLE16(static_cast<uint16_t>(name.size()), m_entry);
  m_entry += name;
  AppendLE32(static_cast<uint32_t>(html.size()), m_entry);
  // The counters advance only after both stores have taken their bytes. The message comes from the
  // text store if that one is not ok, and from the entry store otherwise.
  if (!m_text.Append(m_scrambled) || !m_entries.Append(m_entry)) {
    error = !m_text.ok() ? m_text.error() : m_entries.error();
    return false;
  }
  m_nTextBytes += html.size();
  m_nLongestName = std::max(m_nLongestName, name.size());
  ++m_nPages;
  return true;
}

bool FileListWriter::Write(const std::filesystem::path& directory, std::string_view corpusName, uint32_t nameLength,
                           std::string& error) {
  if (nameLength > kMaxNameLength) {
    error = "name length above " + std::to_string(kMaxNameLength);
    return false;
  }
  // Each table entry is the name field plus kEntryNumbersSize bytes of numbers. The page count
  // must fit 32 bits, and the whole table with the fixed header must stay within 2^31 bytes.
  const uint64_t entrySize = uint64_t{nameLength} + kEntryNumbersSize;
  if (m_nPages > UINT32_MAX || kFileListHeaderSize + m_nPages * entrySize > (uint64_t{1} << 31)) {
    error = "too many pages for the entry table";
    return false;
  }
  // The longest name must leave at least one zero byte in the field; with no pages, any width
  // passes.
  if (m_nPages > 0 && m_nLongestName >= nameLength) {
    error = "stored names do not fit their field of " + std::to_string(nameLength) + " bytes";
    return false;
  }
  // The text file is written first; the entry table follows only once the text has been written
  // without error.
  const std::filesystem::path textPath = Named(directory, corpusName, kFileListTextSuffix);
  std::ofstream text(textPath, std::ios::binary | std::ios::trunc);
  const bool copied = m_text.CopyTo(text);
  text.close();
  if (!copied || !text) {
    error = "cannot write the text file " + textPath.string();
    return false;
  }
  return WriteHeader(Named(directory, corpusName, kFileListHeaderSuffix), nameLength, error);
}

// The entry table from the names and sizes kept, read back a chunk at a
// time.
bool FileListWriter::WriteHeader(const std::filesystem::path& path, uint32_t nameLength, std::string& error) {
  // The header starts with the page count and the field width as 32-bit little-endian numbers,
  // then kHeaderBlockSize zero bytes, then one entry per page in the order of Add.
  std::string header;
  AppendLE32(static_cast<uint32_t>(m_nPages), header);
  AppendLE32(nameLength, header);
  header.append(kHeaderBlockSize, '\0');
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(header.data(), static_cast<std::streamsize>(header.size()));
  header.clear();
  // The records are read back 1 MiB at a time. A record may straddle two chunks, so its unparsed
  // tail is kept in `pending` and joined to the next chunk.
  constexpr uint64_t kChunkBytes = uint64_t{1} << 20;
  std::string chunk, pending;
  uint64_t end = 0;
  // The loop runs while there is more to read or a remainder to parse.
  for (uint64_t at = 0; at < m_entries.size() || !pending.empty();) {
    if (at < m_entries.size()) {
      if (!m_entries.ReadAt(at, std::min(kChunkBytes, m_entries.size() - at), chunk)) break;
      at += chunk.size();
      pending += chunk;
    }
    size_t used = 0;
    while (pending.size() - used >= 2) {
      // A record is parsed only when all 2 + nameSize + 4 of its bytes are present; otherwise it
      // waits for the next chunk.
      const size_t nameSize = LoadLE16(reinterpret_cast<const uint8_t*>(pending.data() + used));
      if (pending.size() - used < 2 + nameSize + 4) break;
      header.append(pending, used + 2, nameSize);
      // Names are padded with zeros to nameLength; Write has already checked that every name is
      // shorter than that.
      header.append(nameLength - nameSize, '\0');
      const uint32_t size = LoadLE32(reinterpret_cast<const uint8_t*>(pending.data() + used + 2 + nameSize));
      // `end` is the running total of text sizes, so each entry holds its page's end offset in the
      // text file and then its size: sizes 100 and 50 give (100, 100) and (150, 50).
      end += size;
      AppendLE32(static_cast<uint32_t>(end), header);
      AppendLE32(size, header);
      used += 2 + nameSize + 4;
    }
    pending.erase(0, used);
    file.write(header.data(), static_cast<std::streamsize>(header.size()));
    header.clear();
    if (used == 0 && at >= m_entries.size()) break;  // a record cut short: cannot happen unless the file failed
  }
  file.close();
  // This fails on an error from the file stream, on a failed read from the entry store, and on
  // bytes left over that never formed a whole record.
  if (!file || !m_entries.ok() || !pending.empty()) {
    error = "cannot write " + path.string();
    return false;
  }
  return true;
}

// Only the first error is kept, so ok() reports the cause and not what followed from it.
void PostingCollector::Fail(const std::string& error) {
  if (m_strError.empty()) m_strError = error;
}

void PostingCollector::Add(int32_t code, uint32_t page, uint32_t position) {
  if (m_bFinished) return Fail("occurrence added after Finish");
  if (code < 0 || code >= kIndexCodeCount) return Fail("index code out of range: " + std::to_string(code));
  if (position > kMaxVarNumber) return Fail("position too large: " + std::to_string(position));
  // The per-code table is sized on first use, with one slot per index code.
  if (m_pending.empty()) m_pending.resize(kIndexCodeCount);
  Pending& p = m_pending[static_cast<size_t>(code)];
  // A different page closes the code's open record, so the occurrences of one code must arrive
  // page by page and never go back to an earlier page.
  if (p.open && page != p.page) Close(p);
  if (!p.open) {
    // The pages of a code must strictly ascend from record to record, and the gap from the last
    // closed page must fit a var number.
    if (p.any && page <= p.list.lastPage) return Fail("pages out of order");
    if (page - p.list.lastPage > kMaxVarNumber) return Fail("page delta too large");
    p.open = true;
    p.page = page;
    p.positions.clear();
    // The first position on a page is stored whole and each later one as the gap from the one
    // before: positions 3, 7, 12 are stored as 3, 4, 5.
    AppendVarNumber(position, p.positions);
  } else {
    // Within one page the positions must strictly ascend, so a repeated position is an error.
    if (position <= p.lastPosition) return Fail("positions out of order");
    AppendVarNumber(position - p.lastPosition, p.positions);
  }
  p.lastPosition = position;
  // Every accepted occurrence is also passed on to m_ngrams.
  m_ngrams.Add(code, page, position);
}

void PostingCollector::Close(Pending& p) {
  // The position byte count goes into a 16-bit field, so a larger record is recorded as an error.
  if (p.positions.size() > kMaxPositionBytes) Fail("more than 65,535 position bytes in one page");
  // m_nHeldBytes adds up the capacity the lists gain, not their size, so it follows memory
  // actually reserved; Spill resets it to zero.
  const size_t before = p.list.bytes.capacity();
  // A record holds the page's gap from the list's previous page as a var number, then the 16-bit
  // byte count of its positions, then the positions themselves.
  AppendVarNumber(p.page - p.list.lastPage, p.list.bytes);
  AppendLE16(static_cast<uint16_t>(p.positions.size()), p.list.bytes);
  p.list.bytes += p.positions;
  m_nHeldBytes += p.list.bytes.capacity() - before;
  p.list.lastPage = p.page;
  p.open = false;
  p.any = true;
}

bool PostingCollector::Spill() {
  // Each code's held bytes go to the end of the spill store as one chunk, whose offset and size
  // are kept in order. The string is then swapped with an empty one so that its memory is released
  // and not just cleared.
  for (Pending& p : m_pending) {
    if (p.list.bytes.empty()) continue;
    p.spilled.push_back({m_spill.size(), p.list.bytes.size()});
    m_spill.Append(p.list.bytes);
    std::string().swap(p.list.bytes);
  }
  m_nHeldBytes = 0;
  if (!m_spill.ok()) Fail("cannot spill the lists: " + m_spill.error());
  return m_spill.ok();
}

void PostingCollector::FinishRecords() {
  // A second call does nothing; after the first, Add refuses every occurrence.
  if (m_bFinished) return;
  m_bFinished = true;
  for (Pending& p : m_pending) {
    if (p.open) Close(p);
  }
}

// Returns the codes with at least one closed record, in ascending order.
std::vector<int32_t> PostingCollector::ListCodes() const {
  std::vector<int32_t> codes;
  for (size_t code = 0; code < m_pending.size(); ++code) {
    if (m_pending[code].any) codes.push_back(static_cast<int32_t>(code));
  }
  return codes;
}

// The list's full length is its spilled chunks plus the bytes still held.
uint64_t PostingCollector::ListSize(int32_t code) const {
  const Pending& p = m_pending[static_cast<size_t>(code)];
  uint64_t size = p.list.bytes.size();
  for (const Chunk& chunk : p.spilled) size += chunk.size;
  return size;
}

// Frees the code's held bytes and forgets its chunks, so afterwards ListSize gives 0 and ReadList
// gives an empty view.
void PostingCollector::ReleaseList(int32_t code) {
  Pending& p = m_pending[static_cast<size_t>(code)];
  std::string().swap(p.list.bytes);
  p.spilled = {};
}

// Without spilled chunks, `bytes` views the held string directly. Otherwise the chunks are read
// back in spill order, the held tail is appended in `buffer`, and `bytes` views `buffer`. Either
// view lasts only until the list or the buffer changes.
bool PostingCollector::ReadList(int32_t code, std::string& buffer, std::string_view& bytes) {
  Pending& p = m_pending[static_cast<size_t>(code)];
  if (p.spilled.empty()) {
    bytes = p.list.bytes;
    return true;
  }
  buffer.clear();
  std::string chunkBytes;
  for (const Chunk& chunk : p.spilled) {
    if (!m_spill.ReadAt(chunk.offset, chunk.size, chunkBytes)) {
      Fail("cannot read the spilled lists back: " + m_spill.error());
      return false;
    }
    buffer += chunkBytes;
  }
  buffer += p.list.bytes;
  bytes = buffer;
  return true;
}

// Closes the open records, turns each code's list into one string in m_lists and drops the
// per-code table. A second call finds m_pending empty and returns the same map.
const std::map<int32_t, PostingCollector::List>& PostingCollector::Finish() {
  FinishRecords();
  if (!m_pending.empty()) {
    std::string buffer;
    std::string_view bytes;
    for (const int32_t code : ListCodes()) {
      Pending& p = m_pending[static_cast<size_t>(code)];
      // A list that was spilled is rebuilt whole from its chunks and its held tail.
      if (!p.spilled.empty() && ReadList(code, buffer, bytes)) p.list.bytes = buffer;
      // The lists grew by doubling; what they will not use goes now, one
      // list at a time, before the index is written.
      p.list.bytes.shrink_to_fit();
      m_lists.emplace(code, std::move(p.list));
    }
    m_pending = {};
  }
  return m_lists;
}

bool PostingCollector::ok(std::string& error) const {
  if (m_strError.empty()) return true;
  error = m_strError;
  return false;
}

namespace {

// The lists of one index, codes ascending, each read when it is written.
struct ListSource {
  // These are parallel vectors: entry i of each one describes the same list.
  std::vector<int32_t> codes;
  std::vector<uint64_t> sizes;
  // lastPages fills the header's per-code last-page table.
  std::vector<uint32_t> lastPages;
  // The bytes of list `i`; the view lasts until the next call, or as long
  // as the source when `lasting` (as the interleaved layout needs).
  std::function<bool(size_t i, std::string_view& bytes)> read;
  bool lasting = false;
};

// Writes `bytes` and zeros after them up to a multiple of `alignment`.
void WritePadded(std::ofstream& file, std::string_view bytes, uint64_t alignment) {
  // The zeros are written from one shared block-sized buffer, in pieces no larger than that,
  // whatever the alignment.
  static const std::string zeros(kPostingBlockSize, '\0');
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The padding is zero when the size is already a multiple: with alignment 8, 13 bytes get 3
  // zeros and 16 bytes get none.
  for (uint64_t left = (alignment - bytes.size() % alignment) % alignment; left > 0;) {
    const uint64_t n = std::min<uint64_t>(left, zeros.size());
    file.write(zeros.data(), static_cast<std::streamsize>(n));
    left -= n;
  }
}

// The blocks of an interleaved layout, in file order, from lists that are
// all at hand.
void WriteInterleavedBlocks(std::ofstream& file, const std::vector<std::string_view>& lists,
                            const std::vector<size_t>& owners, const std::vector<uint32_t>& numbers) {
  // `sources` is indexed by block number and holds which list, at which byte offset, fills each
  // block; SIZE_MAX marks a block that no list owns.
  std::vector<std::pair<size_t, uint64_t>> sources(numbers.size(), {SIZE_MAX, 0});  // list, offset
  std::vector<uint64_t> written(lists.size(), 0);
  for (size_t slot = 0; slot < owners.size(); ++slot) {
    // The k-th slot a list owns takes that list's bytes from k blocks in, so the list's data keeps
    // its order along its chain whatever block numbers the shuffle gave.
    sources[numbers[slot]] = {owners[slot], written[owners[slot]]};
    written[owners[slot]] += kPostingBlockSize;
  }
  for (const auto& [list, from] : sources) {
    const std::string_view bytes =
        list == SIZE_MAX ? std::string_view() : lists[list].substr(from, kPostingBlockSize);
    // Only the single block of an index without lists has no bytes; it is written as one zero
    // padded to a full block. A list's last, short block is padded with zeros.
    WritePadded(file, bytes.empty() ? std::string_view("\0", 1) : bytes, kPostingBlockSize);
  }
}

bool WriteIndexFiles(const std::filesystem::path& directory, std::string_view base, const ListSource& source,
                     const BlockLayout& layout, std::string& error, NgramCollector* ngrams,
                     const WriteProgress& progress = {}) {
  // A list of s bytes takes ceil(s / kPostingBlockSize) blocks, so one byte past a full block's
  // size gives two blocks.
  std::vector<uint32_t> blocksPerList;
  for (size_t i = 0; i < source.codes.size(); ++i) {
    if (source.codes[i] < 0 || source.codes[i] >= kIndexCodeCount) {
      error = "index code out of range: " + std::to_string(source.codes[i]);
      return false;
    }
    blocksPerList.push_back(static_cast<uint32_t>((source.sizes[i] + kPostingBlockSize - 1) / kPostingBlockSize));
  }
  // The interleaved layout writes blocks out of list order, so every list's bytes must stay valid
  // at the same time.
  if (layout.interleave && !source.lasting) {
    error = "interleaved blocks need every list at hand";
    return false;
  }
  const std::vector<size_t> owners = SlotOwners(blocksPerList, layout.interleave);
  // Block numbers must stay below kNoBlock, which marks the end of a chain and a code without a
  // list.
  if (owners.size() >= kNoBlock) {
    error = "too many posting blocks";
    return false;
  }
  // An index without lists still gets one block: an empty posting file
  // could not be opened, and the target would be refused as corrupt.
  const size_t blockCount = std::max<size_t>(owners.size(), 1);
  const std::vector<uint32_t> numbers = BlockNumbers(blockCount, layout);

  // firstBlock and lastPage cover the whole code range, and codes without a list keep kNoBlock and
  // 0. `chain` maps each block to the next block of the same list.
  std::vector<uint32_t> firstBlock(kIndexCodeCount, kNoBlock), lastPage(kIndexCodeCount, 0);
  std::vector<uint32_t> chain(blockCount, kNoBlock);
  std::vector<uint32_t> previous(source.codes.size(), kNoBlock);
  std::vector<std::vector<uint32_t>> listBlocks(source.codes.size());
  // Going through the slots in order links each list's blocks: its first slot sets the code's
  // first block, each later slot is chained from the one before, and the last keeps kNoBlock.
  for (size_t slot = 0; slot < owners.size(); ++slot) {
    const size_t i = owners[slot];
    const uint32_t block = numbers[slot];
    listBlocks[i].push_back(block);
    if (previous[i] == kNoBlock) {
      firstBlock[static_cast<size_t>(source.codes[i])] = block;
      lastPage[static_cast<size_t>(source.codes[i])] = source.lastPages[i];
    } else {
      chain[previous[i]] = block;
    }
    previous[i] = block;
  }

  // The table's entries are those of a code no character has; a list that
  // claims that code anyway keeps it, and the table is left out.
  const bool table = ngrams != nullptr && layout.pageCountTable &&
                     !std::binary_search(source.codes.begin(), source.codes.end(), kNgramTableCode);
  const std::filesystem::path postingPath = Named(directory, base, kIndexPostingSuffix);
  std::ofstream postings(postingPath, std::ios::binary | std::ios::trunc);
  // Skip tables go after the lists' blocks, where no chain leads. With the
  // plain layout each list's blocks are written as it is read, so only one
  // list is held at a time.
  const uint64_t tailStart = uint64_t{blockCount} * kPostingBlockSize;
  // AppendSkipTable gets the list's block numbers and tailStart, appends to skipTables, and
  // returns the table's location, 0 meaning none, which goes into the side table.
  std::string skipTables;
  std::vector<uint16_t> sideFormat(kIndexCodeCount, 0);
  std::vector<uint32_t> sideLocation(kIndexCodeCount, 0);
  std::vector<std::string_view> lasting;
  uint64_t listBytes = 0, listsWritten = 0;
  // Progress is reported in list bytes, before each list is read, counting the lists before it as
  // done.
  for (const uint64_t size : source.sizes) listBytes += size;
  for (size_t i = 0; i < source.codes.size(); ++i) {
    if (progress) progress("lists", listsWritten, listBytes);
    listsWritten += source.sizes[i];
    std::string_view bytes;
    if (!source.read(i, bytes)) {
      error = "cannot read the list of code " + std::to_string(source.codes[i]) + " back";
      return false;
    }
    const auto code = static_cast<size_t>(source.codes[i]);
    // In the plain layout the slots run list by list in code order and block numbers equal slots,
    // so writing each list here, padded to whole blocks, puts it exactly into its own blocks.
    if (!layout.interleave) WritePadded(postings, bytes, kPostingBlockSize);
    // Views are kept only from a lasting source, and only the interleaved writer uses them.
    if (source.lasting) lasting.push_back(bytes);
    sideLocation[code] = AppendSkipTable(source.codes[i], bytes, listBlocks[i], tailStart, skipTables);
    if (sideLocation[code] != 0) sideFormat[code] = kSkipFormat;
    // The page-count table sees each list once, here, while the list's bytes are at hand.
    if (table) ngrams->AddSingleList(source.codes[i], bytes);
  }
  if (layout.interleave) {
    WriteInterleavedBlocks(postings, lasting, owners, numbers);
  } else if (owners.empty()) {
    WritePadded(postings, std::string_view("\0", 1), kPostingBlockSize);
  }

  // The page-count table follows the skip tables at its alignment, unless
  // some number of it passes what the format holds.
  std::string tableHead = table ? ngrams->FinishTable(progress) : std::string();
  // The table starts at the first multiple of kNgramAlign at or after the end of the skip tables,
  // and its location is stored in units of kNgramAlign in 32 bits; if that does not fit, the table
  // is left out.
  const uint64_t aligned = (tailStart + skipTables.size() + kNgramAlign - 1) / kNgramAlign * kNgramAlign;
  if (aligned / kNgramAlign > UINT32_MAX) tableHead.clear();
  if (!tableHead.empty()) {
    // The skip tables are padded with zeros up to that boundary, so the table lands at `aligned`.
    skipTables.resize(aligned - tailStart, '\0');
    const auto code = static_cast<size_t>(kNgramTableCode);
    sideLocation[code] = static_cast<uint32_t>(aligned / kNgramAlign);
    sideFormat[code] = kNgramFormat;
  }
  postings.write(skipTables.data(), static_cast<std::streamsize>(skipTables.size()));
  uint64_t size = tailStart + skipTables.size();
  if (!tableHead.empty()) {
    postings.write(tableHead.data(), static_cast<std::streamsize>(tableHead.size()));
    if (!ngrams->WriteRest(postings)) {
      error = "cannot write the page-count lists of " + postingPath.string();
      return false;
    }
    const std::string padding(kNgramPadding, '\0');
    postings.write(padding.data(), static_cast<std::streamsize>(padding.size()));
    // `size` counts every byte written, so the final padding can fill the last block.
    size += tableHead.size() + ngrams->restBytes() + kNgramPadding;
  }
  // The file ends on a whole block: if size % kPostingBlockSize is 7, then kPostingBlockSize - 7
  // zeros follow.
  const std::string blockEnd((kPostingBlockSize - size % kPostingBlockSize) % kPostingBlockSize, '\0');
  postings.write(blockEnd.data(), static_cast<std::streamsize>(blockEnd.size()));
  postings.close();
  if (!postings) {
    error = "cannot write " + postingPath.string();
    return false;
  }
  // The chain covers every block of the file; the blocks after the lists' own blocks, which hold
  // the tables, keep kNoBlock.
  chain.resize((size + kPostingBlockSize - 1) / kPostingBlockSize, kNoBlock);

  // The tables in file order (engine/indexformat.h).
  std::string header;
  header.reserve(ChainEntryAt(static_cast<uint32_t>(chain.size())));
  // Each table is full length, made of little-endian values: the first blocks, the 16-bit side
  // formats, the side locations, the last pages, then the chain.
  for (uint32_t value : firstBlock) AppendLE32(value, header);
  for (uint16_t value : sideFormat) AppendLE16(value, header);
  for (uint32_t value : sideLocation) AppendLE32(value, header);
  for (uint32_t value : lastPage) AppendLE32(value, header);
  for (uint32_t value : chain) AppendLE32(value, header);
  return WriteBytes(Named(directory, base, kIndexHeaderSuffix), {header}, error);
}

// The lists of a map, all at hand; codes without bytes have no list.
ListSource MapSource(const std::map<int32_t, PostingCollector::List>& lists) {
  // Lists with no bytes are left out, so they get no blocks and no first block. The views point
  // into the map's strings and stay valid while the map lives, hence `lasting`.
  ListSource source;
  std::vector<const std::string*> bytes;
  for (const auto& [code, list] : lists) {
    if (list.bytes.empty()) continue;
    source.codes.push_back(code);
    source.sizes.push_back(list.bytes.size());
    source.lastPages.push_back(list.lastPage);
    bytes.push_back(&list.bytes);
  }
  source.read = [bytes](size_t i, std::string_view& out) {
    out = *bytes[i];
    return true;
  };
  source.lasting = true;
  return source;
}

}  // namespace

bool WriteIndex(const std::filesystem::path& directory, std::string_view base,
                const std::map<int32_t, PostingCollector::List>& lists, const BlockLayout& layout,
                std::string& error) {
  // No n-gram collector is passed, so an index written from a map never gets a page-count table.
  return WriteIndexFiles(directory, base, MapSource(lists), layout, error, nullptr);
}

bool WriteIndex(const std::filesystem::path& directory, std::string_view base, PostingCollector& collector,
                const BlockLayout& layout, std::string& error, const WriteProgress& progress) {
  // Interleaving needs all lists at once, so the collector is finished into one map first; the
  // path below holds only one list at a time.
  if (layout.interleave) {
    const std::map<int32_t, PostingCollector::List>& lists = collector.Finish();
    return collector.ok(error) && WriteIndexFiles(directory, base, MapSource(lists), layout, error, &collector.ngrams());
  }
  collector.FinishRecords();
  if (!collector.ok(error)) return false;
  ListSource source;
  source.codes = collector.ListCodes();
  for (const int32_t code : source.codes) {
    source.sizes.push_back(collector.ListSize(code));
    source.lastPages.push_back(collector.LastPage(code));
  }
  std::string buffer;
  // Reading list i first releases list i-1, so memory holds at most one list. The calls share
  // `buffer`, which is why a view lasts only until the next call; the lists are read once each, in
  // order.
  source.read = [&](size_t i, std::string_view& bytes) {
    if (i > 0) collector.ReleaseList(source.codes[i - 1]);
    return collector.ReadList(source.codes[i], buffer, bytes);
  };
  // The collector is checked afterwards as well, so that errors it recorded while the index was
  // being written are reported.
  return WriteIndexFiles(directory, base, source, layout, error, &collector.ngrams(), progress) &&
         collector.ok(error);
}

bool WriteVariantTable(const std::filesystem::path& directory, const std::vector<std::vector<uint32_t>>& groups,
                       std::string& error) {
  // Each group becomes one line of its code points in uppercase hex, separated by commas: {10,
  // 255} becomes A,FF. The 16-byte buffer holds a comma, eight hex digits and the terminator.
  std::string text;
  char hex[16];
  for (const std::vector<uint32_t>& group : groups) {
    // An empty line does not count as a line when read back; a lone comma
    // keeps the group's place.
    if (group.empty()) text += ',';
    for (size_t i = 0; i < group.size(); ++i) {
      std::snprintf(hex, sizeof hex, i == 0 ? "%X" : ",%X", static_cast<unsigned>(group[i]));
      text += hex;
    }
    text += '\n';
  }
  return WriteBytes(directory / kVariantFileName, {text}, error);
}

bool WriteCatalogue(const std::filesystem::path& directory, const std::vector<CatalogueRecord>& records,
                    std::string& error) {
  std::string bytes;
  bytes.reserve(records.size() * kNodeRecordSize);
  for (const CatalogueRecord& record : records) {
    // The name keeps a zero unit after it, as readers of the record expect.
    if (record.name.size() >= kNodeNameUnits) {
      error = "catalogue name longer than " + std::to_string(kNodeNameUnits - 1) + " units";
      return false;
    }
    NodeItemRecord stored;
    // Only the name's units are copied; the check above leaves at least one unit in the field
    // after them.
    std::copy(record.name.begin(), record.name.end(), stored.name);
    stored.level = record.level;
    stored.docID = record.docID;
    stored.docNo = record.docNo;
    stored.curFileName = record.curFileName;
    stored.Encode(bytes);
  }
  return WriteBytes(directory / kCatalogueFileName, {bytes}, error);
}

}  // namespace codexa::writer
