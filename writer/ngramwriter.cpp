#include "writer/ngramwriter.h"

#include <algorithm>
#include <sstream>

#include "base/coding.h"
#include "engine/codeconverter.h"
#include "engine/indexformat.h"
#include "writer/listrecords.h"

namespace codexa::writer {

namespace {

// The number of position numbers in [at, end) of a position list.
uint32_t CountNumbers(std::string_view list, size_t at, size_t end) {
  uint32_t count = 0;
  for (; at < end; ++count) {
    at += VarNumberLength(static_cast<uint8_t>(list[at]));
  }
  return count;
}

}  // namespace

void NgramCollector::Add(int32_t code, uint32_t page, uint32_t position) {
  if (code < 0 || code >= kIndexCodeCount) return;
  if (!m_occurrences.empty() && page != m_nPage) FlushPage();
  m_nPage = page;
  m_occurrences.push_back({position, code});
}

void NgramCollector::AddPairs(size_t firstBegin, size_t firstEnd, size_t secondBegin, size_t secondEnd) {
  for (size_t i = firstBegin; i < firstEnd; ++i) {
    for (size_t j = secondBegin; j < secondEnd; ++j) {
      m_pairs.Add(m_occurrences[i].code, m_occurrences[j].code, m_nPage);
    }
  }
}

// For each two adjacent positions: the pair of own codes, and every pair
// of the codes a folded keyword can carry there: the group codes, or the
// own code of a character without a group. (No two characters share an own
// code, so a folded keyword carries an own code only for a character that
// has no group.) Own and group codes never meet in one pair, so no pair is
// collected twice for one position.
void NgramCollector::FlushPage() {
  if (m_occurrences.empty()) return;
  if (m_nPage >= PairRuns::kPageLimit) {
    m_bFailed = true;
    m_occurrences.clear();
    return;
  }
  // The builders add a page position by position, own code first.
  if (!std::is_sorted(m_occurrences.begin(), m_occurrences.end()))
    std::sort(m_occurrences.begin(), m_occurrences.end());
  struct Position {
    size_t begin, groups, end;  // own codes [begin, groups), group codes [groups, end)
  };
  const auto at = [this](size_t begin) {
    const uint32_t position = m_occurrences[begin].position;
    size_t groups = begin;
    while (groups < m_occurrences.size() && m_occurrences[groups].position == position &&
           m_occurrences[groups].code < kFirstGroupCode) {
      ++groups;
    }
    size_t end = groups;
    while (end < m_occurrences.size() && m_occurrences[end].position == position) ++end;
    return Position{begin, groups, end};
  };
  for (Position first = at(0); first.end < m_occurrences.size();) {
    const Position second = at(first.end);
    if (m_occurrences[second.begin].position == m_occurrences[first.begin].position + 1) {
      AddPairs(first.begin, first.groups, second.begin, second.groups);
      const bool firstGrouped = first.groups != first.end, secondGrouped = second.groups != second.end;
      if (firstGrouped || secondGrouped) {
        AddPairs(firstGrouped ? first.groups : first.begin, first.end, secondGrouped ? second.groups : second.begin,
                 second.end);
      }
    }
    first = second;
  }
  m_occurrences.clear();
}

void NgramCollector::StartLists() {
  if (m_lists) return;
  m_lists = std::make_unique<PageCountStore>(m_scratchFolder);
  m_singleTable.clear();
  m_nNextSingle = 0;
}

// The offsets of the codes before `end` that have no list.
void NgramCollector::AppendSingleOffsets(int32_t end) {
  for (; m_nNextSingle < end; ++m_nNextSingle) AppendLE32(static_cast<uint32_t>(m_lists->size()), m_singleTable);
}

// Each record of a position list becomes (page, number of positions).
void NgramCollector::AddSingleList(int32_t code, std::string_view list) {
  StartLists();
  if (code < m_nNextSingle || code >= kIndexCodeCount) {
    m_bFailed = true;
    return;
  }
  AppendSingleOffsets(code + 1);
  uint64_t page = 0;
  ForEachRecord(list, [&](const ListRecord& record) {
    page += record.pageDelta;
    // A record without positions is no page of the code.
    if (const uint32_t count = CountNumbers(list, record.positionsBegin, record.positionsEnd)) {
      m_nPageBound = std::max(m_nPageBound, static_cast<uint32_t>(page) + 1);
      m_pages.push_back(static_cast<uint32_t>(page));
      m_counts.push_back(count);
    }
  });
  if (!m_pages.empty()) m_lists->Append(m_pages, m_counts);
  m_pages.clear();
  m_counts.clear();
}

void NgramCollector::PlacePair(int32_t first, int32_t second, PageCountStore& lists, PairDirectory& directory) {
  const uint64_t before = lists.size();
  if (m_pages.size() == 1 && m_counts[0] == 1) {
    directory.AddOnlyPage(first, second, m_pages[0], before);
  } else {
    directory.AddList(first, second, lists.Share(m_pages, m_counts), before);
  }
  m_pages.clear();
  m_counts.clear();
}

// The occurrences come by pair, then page: each run of one pair is its
// list, each run of one page within it an entry.
void NgramCollector::AppendPairLists(PageCountStore& lists, PairDirectory& directory, const WriteProgress& progress) {
  int32_t first = -1, second = -1;
  // Told once for every so many occurrences: often enough for a bar, seldom
  // enough to cost nothing.
  constexpr uint64_t kProgressStep = uint64_t{1} << 20;
  const uint64_t total = m_pairs.size();
  uint64_t done = 0;
  if (progress) progress("pairs", 0, total);
  const bool complete = m_pairs.Drain([&](int32_t nextFirst, int32_t nextSecond, uint32_t page) {
    if (progress && ++done % kProgressStep == 0) progress("pairs", done, total);
    if (nextFirst != first || nextSecond != second) {
      if (!m_pages.empty()) PlacePair(first, second, lists, directory);
      first = nextFirst;
      second = nextSecond;
    }
    if (!m_pages.empty() && m_pages.back() == page) {
      ++m_counts.back();
    } else {
      m_pages.push_back(page);
      m_counts.push_back(1);
    }
  });
  if (!m_pages.empty()) PlacePair(first, second, lists, directory);
  if (!complete) m_bFailed = true;
}

std::string NgramCollector::FinishTable(const WriteProgress& progress) {
  FlushPage();
  StartLists();
  AppendSingleOffsets(kIndexCodeCount);
  if (m_lists->size() > UINT32_MAX) m_bFailed = true;
  AppendLE32(static_cast<uint32_t>(m_lists->size()), m_singleTable);
  m_directory = std::make_unique<PairDirectory>(m_scratchFolder);
  PairDirectory& directory = *m_directory;
  AppendPairLists(*m_lists, directory, progress);
  const uint64_t listBytes = m_lists->size();
  if (!directory.Finish(listBytes) || m_bFailed || !m_lists->ok() || directory.entryBytes() > UINT32_MAX) {
    m_directory.reset();
    return {};
  }
  std::string head;
  AppendLE32(kNgramMagic, head);
  AppendLE32(kNgramVersion, head);
  AppendLE32(static_cast<uint32_t>(kIndexCodeCount), head);
  AppendLE32(directory.groupCount(), head);
  AppendLE(listBytes, 8, head);
  AppendLE32(static_cast<uint32_t>(directory.entryBytes()), head);
  AppendLE32(m_nPageBound, head);
  head += m_singleTable;
  m_singleTable = {};
  head += directory.groupStarts();
  head += directory.groups();
  return head;
}

std::vector<std::string> NgramCollector::Table(const std::vector<std::string_view>& positionLists) {
  for (size_t code = 0; code < positionLists.size(); ++code) {
    if (!positionLists[code].empty()) AddSingleList(static_cast<int32_t>(code), positionLists[code]);
  }
  std::string head = FinishTable();
  if (head.empty()) return {};
  std::ostringstream lists;
  if (!WriteRest(lists)) return {};
  // Moved in one by one: a braced list would copy the lists.
  std::vector<std::string> pieces;
  pieces.push_back(std::move(head));
  pieces.push_back(std::move(lists).str());
  pieces.emplace_back(kNgramPadding, '\0');
  return pieces;
}

}  // namespace codexa::writer
