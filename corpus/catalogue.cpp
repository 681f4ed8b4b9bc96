/*
 * Loads the corpus catalogue's fixed-size records into a flat record array and a contents tree,
 * and answers which category, work and volume label a page gets inside a search scope. Load reads
 * the records in file order and hands each to AddRecord, which hangs it under the most recent node
 * one level up, tracked per level in lastOfLevel, and fills m_nodeOfRecord so a record index finds
 * its node. The free functions walk that tree: upward through pParent for ancestors, downward in
 * catalogue order for descendants holding a page.
 */
#include "corpus/catalogue.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "base/unicode.h"

const char* const kCatalogueListingName = "zemo.txt";
const char* const kCatalogueMissingMessage = "you delete data file!";

namespace {

// The node at `level` on the way from `node` up to the root; null if none.
const ContentsNodeTag* AncestorAtLevel(const ContentsNodeTag& node, int level) {
  // Climbs while above `level`. The final equality test returns null when `node` already lies
  // above it: a category asked for level 3, or the root asked for level 1, as CategoryName does.
  const ContentsNodeTag* n = &node;
  while (n != nullptr && n->level > level) n = n->pParent;
  return n != nullptr && n->level == level ? n : nullptr;
}

// The first node at `level` below `node`, in catalogue order, that holds
// `page`. Levels grow by one from parent to child, so the search stops there.
const ContentsNodeTag* DescendantAtLevel(const ContentsNodeTag& node, int level, uint32_t page) {
  // A child at the target level that misses the page is not descended into; only shallower
  // children are searched recursively.
  for (const auto& child : node.children) {
    if (child->level == level) {
      if (child->Holds(page)) return child.get();
    } else if (const ContentsNodeTag* found = DescendantAtLevel(*child, level, page)) {
      return found;
    }
  }
  return nullptr;
}

std::u16string NameOf(const ContentsNodeTag* node) { return node != nullptr ? node->name : std::u16string(); }

// Adds `reason` to the reasons gathered in `error`.
void AddReason(std::string& error, const std::string& reason) {
  if (!error.empty()) error += "; ";
  error += reason;
}

void WriteListingLine(std::ostream& listing, const NodeItemRecord& record) {
  // One tab per level below the categories; a hostile level cannot make the
  // line long.
  std::string line(static_cast<std::size_t>(std::clamp(record.level, 1, kMaxNodeLevel) - 1), '\t');
  line += "name=";
  Utf16ToUtf8(record.Name(), line);
  line += "\tdocID=" + std::to_string(record.docID) + "\tdocNo=" + std::to_string(record.docNo) +
          "\tcurFileName=" + std::to_string(record.curFileName) + "\n";
  listing << line;
}

}  // namespace

ContentsNodeTag::~ContentsNodeTag() {
  // Resetting in order releases each child, with its own subtree, in catalogue order before the
  // vector itself goes.
  for (auto& child : children) child.reset();
}

bool ContentsNodeTag::Holds(uint32_t page) const {
  // Done in 64 bits so that docID + docNo cannot overflow int. With docID 5 and docNo 3, the
  // 1-based pages are 5..7, so the 0-based pages 4..6 match. With docNo 0, last is first - 1 and
  // no page matches.
  const int64_t first = docID;
  const int64_t last = first + docNo - 1;
  const int64_t number = int64_t{page} + 1;
  return first <= number && number <= last;
}

const ContentsNodeTag* LabelNode(const ContentsNodeTag& scope, int level, uint32_t page) {
  // With a work (level 2) as the scope, level 1 gives its category, while level 3 gives the first
  // volume below it that holds `page`.
  return scope.level >= level ? AncestorAtLevel(scope, level) : DescendantAtLevel(scope, level, page);
}

std::u16string CategoryName(const ContentsNodeTag& scope) { return NameOf(AncestorAtLevel(scope, 1)); }

std::u16string TitleName(const ContentsNodeTag& scope, uint32_t page) { return NameOf(LabelNode(scope, 2, page)); }

const ContentsNodeTag* VolumeNode(const ContentsNodeTag& scope, uint32_t page) { return LabelNode(scope, 3, page); }

std::u16string ScopePath(const ContentsNodeTag& node) {
  std::u16string path;
  // The loop stops before the root, whose pParent is null, so the root yields an empty path. Names
  // are prepended: category A with work B gives "A\B".
  for (const ContentsNodeTag* n = &node; n != nullptr && n->pParent != nullptr; n = n->pParent) {
    path = path.empty() ? n->name : n->name + u'\\' + path;
  }
  return path;
}

bool InScope(const ContentsNodeTag& scope, uint32_t page) { return scope.level == 0 || scope.Holds(page); }

const ContentsNodeTag* LabelScope(const ContentsNodeTag& scope, uint32_t page) {
  return scope.level == 0 ? DescendantAtLevel(scope, 1, page) : &scope;
}

CCatalogue::CCatalogue() { Clear(); }

void CCatalogue::Clear() {
  // Both vectors start with slot 0 so they stay parallel and record indexes count from 1.
  m_NodeItem.assign(1, NodeItemRecord{});
  m_nodeOfRecord.assign(1, nullptr);
  m_pRoot = std::make_unique<ContentsNodeTag>();
  m_pRoot->name = u"root";
}

const NodeItemRecord& CCatalogue::Record(int index) const {
  // Index 0 and indexes out of range both fall back to the all-zero record in slot 0.
  return index > 0 && index < NodeCount() ? m_NodeItem[static_cast<std::size_t>(index)] : m_NodeItem[0];
}

const ContentsNodeTag* CCatalogue::FindNodeByRecord(int index) const {
  return index > 0 && index < NodeCount() ? m_nodeOfRecord[static_cast<std::size_t>(index)] : nullptr;
}

int CCatalogue::FindRecordByPath(std::u16string_view path) const {
  // A linear scan, so when two records share a path, the earlier one in the catalogue wins.
  for (int i = 1; i < NodeCount(); ++i) {
    const ContentsNodeTag* node = m_nodeOfRecord[static_cast<std::size_t>(i)];
    if (node != nullptr && ScopePath(*node) == path) return i;
  }
  return 0;
}

void CCatalogue::AddRecord(const NodeItemRecord& record, std::vector<ContentsNodeTag*>& lastOfLevel,
                           int& orphans) {
  // Both slots are pushed before any check, so an orphan still occupies its record index.
  m_NodeItem.push_back(record);
  m_nodeOfRecord.push_back(nullptr);
  const int level = record.level;
  ContentsNodeTag* parent = nullptr;
  // No parent means a level outside 1..kMaxNodeLevel, or no node yet read at the level above.
  if (level >= 1 && level <= kMaxNodeLevel) parent = lastOfLevel[static_cast<std::size_t>(level - 1)];
  if (parent == nullptr) {
    ++orphans;
    return;
  }
  auto node = std::make_unique<ContentsNodeTag>();
  node->name = record.Name();
  node->level = level;
  node->docID = record.docID;
  node->docNo = record.docNo;
  node->curFileName = record.curFileName;
  // The record was already pushed, so its index is the last one.
  node->record = NodeCount() - 1;
  node->pParent = parent;
  lastOfLevel[static_cast<std::size_t>(level)] = node.get();
  m_nodeOfRecord.back() = node.get();
  parent->children.push_back(std::move(node));
}

bool CCatalogue::Load(const std::filesystem::path& catalogueFile, const std::filesystem::path& listingFile,
                      std::string& error) {
  // Load starts from an empty catalogue, so records from a previous load never mix with these.
  Clear();
  error.clear();
  std::ofstream listing;
  if (!listingFile.empty()) {
    // The listing goes to the working folder, which others may share: a
    // link planted under its name must not carry the write elsewhere.
    std::error_code linkError;
    if (!std::filesystem::is_symlink(listingFile, linkError)) {
      listing.open(listingFile, std::ios::binary | std::ios::trunc);
    }
    // A missing listing is only reported. The catalogue is still read.
    if (!listing.is_open()) AddReason(error, "cannot create the catalogue listing " + listingFile.string());
  }
  std::FILE* file = std::fopen(catalogueFile.c_str(), "rb");
  if (file == nullptr) {
    AddReason(error, "cannot open " + catalogueFile.string() + ": " + std::strerror(errno));
    return false;
  }
  // Slot L holds the node of level L read most recently; slot 0 the root.
  std::vector<ContentsNodeTag*> lastOfLevel(kMaxNodeLevel + 1, nullptr);
  lastOfLevel[0] = m_pRoot.get();
  int orphans = 0;
  std::array<uint8_t, kNodeRecordSize> bytes;
  std::size_t got = 0;
  // Only whole records are decoded. On a short read, `got` keeps the leftover byte count.
  while ((got = std::fread(bytes.data(), 1, bytes.size(), file)) == bytes.size()) {
    const NodeItemRecord record = NodeItemRecord::Decode(bytes.data());
    if (listing) WriteListingLine(listing, record);
    AddRecord(record, lastOfLevel, orphans);
  }
  const bool readError = std::ferror(file) != 0;
  // errno is saved before fclose can change it.
  const int readErrno = errno;
  std::fclose(file);
  const std::string name = catalogueFile.filename().string();
  if (orphans > 0) {
    AddReason(error, name + ": " + std::to_string(orphans) + " record(s) without a parent one level up or with a " +
                         "level outside 1.." + std::to_string(kMaxNodeLevel) + " left out of the contents tree");
  }
  if (readError) {
    AddReason(error, "cannot read " + catalogueFile.string() + ": " + std::strerror(readErrno));
  } else if (got > 0) {
    AddReason(error, name + ": trailing partial record of " + std::to_string(got) + " bytes ignored");
  }
  // Orphans and a trailing partial record still answer true. Only an open or read failure answers
  // false.
  return !readError;
}
