#include "tools/build/corpusbuilder.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <ranges>
#include <system_error>

#include "base/coding.h"
#include "corpus/catalogueformat.h"
#include "corpus/filelistformat.h"
#include "engine/codeconverter.h"
#include "engine/indexformat.h"
#include "engine/variants.h"
#include "tools/build/pagelayout.h"
#include "tools/build/utf8.h"

namespace codexa::build {

namespace {

namespace fs = std::filesystem;

constexpr int kMaxFileNumber = 0xFFFF;  // catalogue file numbers are 16-bit
// The catalogue file has no record count; the reader numbers records with
// an int, 0 being the all-zero record before the first.
constexpr size_t kMaxCatalogueRecords = std::numeric_limits<int32_t>::max() - 1;
// A record's name keeps a zero unit after it.
constexpr size_t kMaxCatalogueNameUnits = kNodeNameUnits - 1;
constexpr uint32_t kCodePointLimit = 0x110000;
constexpr std::string_view kTempPrefix = ".codexa-build.";

const char* LevelName(int level) { return level == 1 ? "category" : level == 2 ? "work" : "volume"; }

// Removes what builds that died left behind: temporary directories whose
// process is gone.
void RemoveStaleTemporaries(const fs::path& directory) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(directory, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(kTempPrefix, 0) != 0) continue;
    const long pid = std::strtol(name.c_str() + kTempPrefix.size(), nullptr, 10);
    if (pid > 0 && pid != ::getpid() && ::kill(static_cast<pid_t>(pid), 0) == 0) continue;
    fs::remove_all(entry.path(), ec);
  }
}

uint64_t FileSize(const fs::path& path) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  return ec ? 0 : size;
}

}  // namespace

CorpusBuilder::CorpusBuilder(std::vector<std::vector<uint32_t>> variantGroups, BuildLimits limits,
                             uint64_t memoryBudget)
    : m_groups(std::move(variantGroups)),
      m_limits(limits),
      // A budget below the fixed needs still bounds the lists: they are
      // then spilled at a quarter of it.
      m_nSpillBytes(std::max(memoryBudget / 4, memoryBudget > kFixedMemory ? memoryBudget - kFixedMemory : 0)) {
  if (m_groups.size() > kGroupCodeCapacity) {
    throw BuildError("group codes: " + std::to_string(m_groups.size()) + " variant groups, but group codes below " +
                     std::to_string(kIndexCodeCount) + " leave room for " + std::to_string(kGroupCodeCapacity));
  }
  // Every member's groups, so that indexing a character costs two lookups.
  std::vector<uint32_t> counts(kCodePointLimit + 1, 0);
  for (const auto& group : m_groups) {
    for (uint32_t member : group) {
      if (member >= kCodePointLimit) throw BuildError("variant groups: member beyond Unicode: " + std::to_string(member));
      ++counts[member + 1];
    }
  }
  m_groupStart.resize(kCodePointLimit + 1);
  for (uint32_t cp = 0; cp < kCodePointLimit; ++cp) m_groupStart[cp + 1] = m_groupStart[cp] + counts[cp + 1];
  m_groupIndex.resize(m_groupStart.back());
  std::vector<uint32_t> filled(m_groupStart.begin(), m_groupStart.end() - 1);
  for (uint32_t g = 0; g < m_groups.size(); ++g) {
    for (uint32_t member : m_groups[g]) {
      // A member listed twice in one group still counts once in its list.
      const auto begin = m_groupIndex.begin() + m_groupStart[member];
      const auto end = m_groupIndex.begin() + filled[member];
      if (std::find(begin, end, g) == end) m_groupIndex[filled[member]++] = g;
    }
  }
  // Slots left by duplicates are marked unused.
  for (uint32_t cp = 0; cp < kCodePointLimit; ++cp) {
    std::fill(m_groupIndex.begin() + filled[cp], m_groupIndex.begin() + m_groupStart[cp + 1], UINT32_MAX);
  }
}

CorpusBuilder::~CorpusBuilder() { RemoveTemporary(); }

void CorpusBuilder::RemoveTemporary() {
  if (m_temp.empty()) return;
  std::error_code ec;
  fs::remove_all(m_temp, ec);
  // An output folder made for a build that did not finish goes too when
  // nothing else was put there meanwhile (remove takes only empty ones).
  if (m_bMadeOutput && !m_bWritten) fs::remove(m_output, ec);
  m_temp.clear();
}

void CorpusBuilder::SetCheck(std::function<void()> check, Progress* progress) {
  m_check = std::move(check);
  m_pProgress = progress;
}

void CorpusBuilder::Prepare(const fs::path& directory) {
  if (!m_temp.empty()) {
    if (directory != m_output) throw BuildError("output: prepared for " + m_output.string() + ", not " + directory.string());
    return;
  }
  std::error_code ec;
  m_bMadeOutput = !fs::exists(directory, ec);
  fs::create_directories(directory, ec);
  if (!fs::is_directory(directory)) throw BuildError("output: cannot create the directory " + directory.string());
  RemoveStaleTemporaries(directory);
  const fs::path temp = directory / (std::string(kTempPrefix) + std::to_string(::getpid()));
  fs::remove_all(temp, ec);
  if (!fs::create_directory(temp, ec)) throw BuildError("output: cannot create " + temp.string() + ": " + ec.message());
  m_output = directory;
  m_temp = temp;
  // Nothing is collected yet when the source is read after this; what was
  // (a caller that did not prepare) keeps its scratch files where they are.
  if (pageCount() == 0 && m_nodes.empty()) {
    m_fileList = writer::FileListWriter(m_temp);
    m_full = writer::PostingCollector(m_temp);
    m_main = writer::PostingCollector(m_temp);
    m_notes = writer::PostingCollector(m_temp);
  }
}

void CorpusBuilder::StartNode(std::string_view name, int level) {
  if (level > 1 && m_openLevels[level - 1] < 0) {
    throw BuildError(std::string("structure: ") + LevelName(level) + " \"" + std::string(name) + "\" outside any " +
                     LevelName(level - 1));
  }
  if (name.empty()) throw BuildError(std::string("names: a ") + LevelName(level) + " without a name");
  if (name.find('\\') != std::string_view::npos) {
    throw BuildError(std::string("names: ") + LevelName(level) + " \"" + std::string(name) +
                     "\" contains a backslash, which separates the parts of stored names");
  }
  if (Utf8ToUtf16(name).size() > kMaxCatalogueNameUnits) {
    throw BuildError("catalogue name length: " + std::string(LevelName(level)) + " \"" + std::string(name) +
                     "\" is longer than 99 UTF-16 units");
  }
  // The page being filled belongs to the volume that this node closes.
  FlushPieces();
  if (m_nodes.size() >= kMaxCatalogueRecords) {
    throw BuildError("catalogue records: more than " + std::to_string(kMaxCatalogueRecords) +
                     " categories, works and volumes (at \"" + std::string(name) + "\")");
  }
  m_openLevels[level] = static_cast<int>(m_nodes.size());
  for (int deeper = level + 1; deeper <= 3; ++deeper) m_openLevels[deeper] = -1;
  m_nodes.push_back({std::string(name), level, pageCount()});
  if (level == 3) m_nFileNumber = 0;
}

void CorpusBuilder::StartCategory(std::string_view name) { StartNode(name, 1); }
void CorpusBuilder::StartWork(std::string_view name) { StartNode(name, 2); }
void CorpusBuilder::StartVolume(std::string_view name) { StartNode(name, 3); }

void CorpusBuilder::RequireVolume(std::string_view pageTitle) const {
  if (m_openLevels[3] < 0) throw BuildError("structure: page \"" + std::string(pageTitle) + "\" outside any volume");
}

void CorpusBuilder::AddPiece(PageContent piece) {
  RequireVolume(piece.title);
  m_packer.Add(std::move(piece), m_filled);
  StoreFilledPages();
}

void CorpusBuilder::AddPage(const PageContent& page) {
  RequireVolume(page.title);
  FlushPieces();
  StorePage({page});
}

void CorpusBuilder::EndVolume() { FlushPieces(); }

namespace {

std::string MegaBytes(uint64_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
  return text;
}

}  // namespace

void CorpusBuilder::ExpectSourceBytes(uint64_t sourceBytes) const {
  const uint64_t estimate = sourceBytes / 10 * 14 + sourceBytes % 10 * 14 / 10;
  if (estimate <= m_limits.maxTextBytes) return;
  throw BuildError("text file size: " + MegaBytes(sourceBytes) + " of texts make pages of about " +
                   MegaBytes(estimate) + ", past the page store's limit of " + MegaBytes(m_limits.maxTextBytes) +
                   " (its offsets are 32-bit); split the library into two folders, build a corpus of each, and "
                   "open either with codexa --corpus DIR or コーパスを開く");
}

void CorpusBuilder::FlushPieces() {
  m_packer.Flush(m_filled);
  StoreFilledPages();
}

void CorpusBuilder::StoreFilledPages() {
  for (const PagePieces& pieces : m_filled) StorePage(pieces);
  m_filled.clear();
}

void CorpusBuilder::StorePage(const PagePieces& pieces) {
  const Node& category = m_nodes[m_openLevels[1]];
  const Node& work = m_nodes[m_openLevels[2]];
  const Node& volume = m_nodes[m_openLevels[3]];
  char number[16];
  std::snprintf(number, sizeof number, "%04d", m_nFileNumber + 1);
  std::string name = category.name + "\\" + work.name + "\\" + volume.name + "\\" + number + ".htm";

  if (m_nFileNumber + 1 > kMaxFileNumber) {
    throw BuildError("file numbers: volume \"" + volume.name + "\" has more than 65,535 pages (at " + name + ")");
  }
  if (name.size() >= kMaxNameLength) {
    throw BuildError("stored-name length: \"" + name + "\" is " + std::to_string(name.size()) +
                     " bytes; names hold at most 259 and their zero byte: shorten the category's, work's or "
                     "volume's name");
  }
  if (pageCount() >= m_limits.maxPages) {
    throw BuildError("page count: more than " + std::to_string(m_limits.maxPages) + " pages (at " + name + ")");
  }
  std::string html = LayOutPage(pieces, {work.name, volume.name}, m_nFileNumber + 1);
  if (m_nTextBytes + html.size() > m_limits.maxTextBytes) {
    throw BuildError("text file size: the pages pass " + std::to_string(m_limits.maxTextBytes) +
                     " bytes, beyond 32-bit offsets (at " + name + ")");
  }

  Check();
  const auto page = static_cast<uint32_t>(pageCount());
  std::string error;
  if (!m_fileList.Add(name, html, error)) throw BuildError("writing: " + error);
  ++m_nFileNumber;
  m_nTextBytes += html.size();
  m_nMaxNameBytes = std::max(m_nMaxNameBytes, name.size());
  for (int level = 1; level <= 3; ++level) ++m_nodes[m_openLevels[level]].pageCount;
  Index(page, name, html);
  RecordPieces(page, name, pieces);
  SpillWhenFull();
}

// The text cell holds each piece's title and runs in order, a position
// for every character as PageLength counts them (the page shows each
// character of the source as one), so the page's indexed characters fall
// to its pieces by count.
void CorpusBuilder::RecordPieces(uint32_t page, std::string_view storedName, const PagePieces& pieces) {
  size_t next = 0;
  for (const PageContent& piece : pieces) {
    if (piece.part == 0) m_nPiece = m_pieceTable.AddPiece(piece.title, piece.author, piece.period);
    const size_t length = PageLength(piece);
    if (length == 0) continue;
    if (next + length > m_chars.size()) {
      throw BuildError("pieces: the page " + std::string(storedName) + " holds fewer characters than its pieces");
    }
    m_pieceTable.AddPart({page, m_chars[next].position, m_chars[next + length - 1].position + 1, m_nPiece});
    next += length;
  }
}

void CorpusBuilder::SpillWhenFull() {
  if (m_full.heldBytes() + m_main.heldBytes() + m_notes.heldBytes() > m_nSpillBytes) SpillLists();
}

void CorpusBuilder::SpillLists() {
  std::string error;
  ++m_nSpills;
  for (writer::PostingCollector* collector : {&m_full, &m_main, &m_notes}) {
    if (!collector->Spill()) {
      collector->ok(error);
      throw BuildError("writing: " + error);
    }
  }
}

void CorpusBuilder::Index(uint32_t page, std::string_view storedName, std::string_view html) {
  ScanIndexedText(html, CellSelector(storedName), m_chars);
  if (!m_chars.empty() && m_chars.back().position > kMaxVarNumber) {
    throw BuildError("positions: " + std::string(storedName) + " needs position " +
                     std::to_string(m_chars.back().position) + ", beyond 4,194,303");
  }
  // A code's position bytes can pass 65,535 only on a page of more than
  // 21,845 characters: three bytes each at most.
  if (m_chars.size() > kMaxPositionBytes / kMaxVarNumberLength) CheckPositionBytes(storedName);

  for (const IndexedChar& c : m_chars) {
    const int32_t code = CharToIndexCode(c.codePoint);
    if (code < 0) continue;
    ++m_nCharacters;
    writer::PostingCollector& byKind = c.kind == RunKind::kAnnotation ? m_notes : m_main;
    m_full.Add(code, page, c.position);
    byKind.Add(code, page, c.position);
    if (c.codePoint >= kCodePointLimit) continue;
    for (uint32_t k = m_groupStart[c.codePoint]; k < m_groupStart[c.codePoint + 1]; ++k) {
      const uint32_t group = m_groupIndex[k];
      if (group == UINT32_MAX) continue;
      m_full.Add(kFirstGroupCode + static_cast<int32_t>(group), page, c.position);
      byKind.Add(kFirstGroupCode + static_cast<int32_t>(group), page, c.position);
    }
  }
}

// The exact position bytes of every code of a long page, for all three
// targets; the full text's are the largest.
void CorpusBuilder::CheckPositionBytes(std::string_view storedName) const {
  struct Tally {
    uint32_t last = 0;
    uint64_t bytes = 0;
  };
  std::vector<Tally> tally(kIndexCodeCount);
  // The character is named, not only its code: the remedy lies in the text.
  const auto add = [&](int32_t code, const IndexedChar& c) {
    Tally& t = tally[static_cast<size_t>(code)];
    const uint32_t value = t.bytes == 0 ? c.position : c.position - t.last;
    t.bytes += value < 0x80 ? 1 : value < 0x4000 ? 2 : 3;
    t.last = c.position;
    if (t.bytes > kMaxPositionBytes) {
      std::string character;
      AppendUtf8(c.codePoint, character);
      throw BuildError("position bytes: " + std::string(storedName) + " holds too many occurrences of \"" +
                       character + "\" (index code " + std::to_string(code) +
                       ") for one record (more than 65,535 bytes); break its text into more paragraphs, so that "
                       "it fills several pages");
    }
  };
  for (const IndexedChar& c : m_chars) {
    const int32_t code = CharToIndexCode(c.codePoint);
    if (code < 0) continue;
    add(code, c);
    if (c.codePoint >= kCodePointLimit) continue;
    for (uint32_t k = m_groupStart[c.codePoint]; k < m_groupStart[c.codePoint + 1]; ++k) {
      if (m_groupIndex[k] != UINT32_MAX) add(kFirstGroupCode + static_cast<int32_t>(m_groupIndex[k]), c);
    }
  }
}

std::vector<writer::CatalogueRecord> CorpusBuilder::Catalogue(uint64_t& dropped,
                                                              std::vector<std::string>& leftOut) const {
  std::vector<writer::CatalogueRecord> records;
  dropped = 0;
  std::string pathAt[4];               // the path of the node last seen at each level
  bool keptAt[4] = {true, true, true, true};
  for (const Node& node : m_nodes) {
    pathAt[node.level] = node.level == 1 ? node.name : pathAt[node.level - 1] + "\\" + node.name;
    keptAt[node.level] = node.pageCount > 0;
    // A node without pages would give the contents tree an entry that shows
    // nothing; its children, if any, are empty as well.
    if (node.pageCount == 0) {
      ++dropped;
      if (keptAt[node.level - 1]) leftOut.push_back(pathAt[node.level]);
      continue;
    }
    writer::CatalogueRecord record;
    record.name = Utf8ToUtf16(node.name);
    record.level = node.level;
    record.docID = static_cast<int32_t>(node.firstPage + 1);
    record.docNo = static_cast<int32_t>(node.pageCount);
    record.curFileName = 1;
    records.push_back(std::move(record));
  }
  return records;
}

void CheckOutput(const fs::path& directory) {
  std::error_code ec;
  fs::path existing = fs::absolute(directory, ec);
  while (!fs::exists(existing, ec) && existing.has_relative_path()) existing = existing.parent_path();
  if (!fs::is_directory(existing, ec) || ::access(existing.c_str(), W_OK) != 0) {
    throw BuildError("output: cannot create the directory " + directory.string() + " (" + existing.string() +
                     " is not a folder that can be written)");
  }
}

BuildSummary CorpusBuilder::Write(const fs::path& directory) {
  FlushPieces();
  Prepare(directory);
  BuildSummary summary;
  std::error_code ec;
  try {
    WriteFiles(m_temp, summary);
    for (const auto& [file, size] : summary.files) {
      fs::rename(m_temp / file, directory / file, ec);
      if (ec) throw BuildError("output: cannot move " + file + " into " + directory.string() + ": " + ec.message());
      m_bWritten = true;
    }
  } catch (...) {
    RemoveTemporary();
    throw;
  }
  m_bWritten = true;
  RemoveTemporary();
  return summary;
}

// Shows the stages of writing the index `index` and checks between steps.
writer::WriteProgress CorpusBuilder::WriteStages(std::string_view index) const {
  return [this, index, stage = std::string()](std::string_view now, uint64_t done, uint64_t total) mutable {
    Check();
    if (m_pProgress == nullptr) return;
    if (now != stage) {
      stage = now;
      m_pProgress->Start(std::string(index) + " " + stage, total);
    }
    m_pProgress->Update(done);
  };
}

void CorpusBuilder::WriteFiles(const fs::path& temp, BuildSummary& summary) {
  std::string error;
  const auto check = [&](bool ok) {
    if (!ok) throw BuildError("writing: " + error);
  };
  const std::vector<writer::CatalogueRecord> records = Catalogue(summary.droppedEmptyNodes, summary.leftOut);
  if (pageCount() == 0) throw BuildError("source: no pages to build");

  Check();
  if (m_pProgress != nullptr) m_pProgress->Start("pages", 1);
  check(m_fileList.Write(temp, kCorpusName, static_cast<uint32_t>(m_nMaxNameBytes + 1), error));
  summary.pages = pageCount();
  m_fileList = writer::FileListWriter();
  // Each index's lists are read and let go one at a time, and the lists of
  // the targets not written yet stay within the budget: the smallest goes
  // first, so that the largest is written when the others are gone. A
  // library that passed the budget spills the rest too, so that the
  // writing's own needs (the longest list, the page-count tables) come on
  // top of no lists held.
  if (m_nSpills > 0) SpillLists();
  const std::pair<writer::PostingCollector*, SearchTarget> targets[] = {
      {&m_full, SearchTarget::kFullText}, {&m_main, SearchTarget::kMainText}, {&m_notes, SearchTarget::kAnnotations}};
  for (const auto& [collector, target] : targets | std::views::reverse) {
    const std::string base = IndexBaseName(target);
    check(writer::WriteIndex(temp, base, *collector, {}, error, WriteStages(base)));
    *collector = writer::PostingCollector();
  }
  if (m_pProgress != nullptr) m_pProgress->Finish();
  check(writer::WriteVariantTable(temp, m_groups, error));
  check(writer::WriteCatalogue(temp, records, error));
  check(m_pieceTable.Write(temp, static_cast<uint32_t>(summary.pages), error));

  std::vector<std::string> files = {FileListHeaderName(), FileListTextName()};
  for (const auto& [collector, target] : targets) {
    for (const std::string_view suffix : {kIndexHeaderSuffix, kIndexPostingSuffix}) {
      files.push_back(IndexFileName(target, suffix));
    }
  }
  files.insert(files.end(), {kVariantFileName, kCatalogueFileName, std::string(kPieceTableName)});
  for (const std::string& file : files) summary.files.emplace_back(file, FileSize(temp / file));
  summary.characters = m_nCharacters;
  summary.spills = m_nSpills;
  summary.textBytes = m_nTextBytes;
  summary.catalogueRecords = records.size();
  summary.variantGroups = m_groups.size();
}

}  // namespace codexa::build
