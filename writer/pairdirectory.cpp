/*
 * Builds the directory of the pair lists. Pairs arrive ascending by first code, then second code.
 * Entries that share a first code are grouped, up to kNgramGroupPairs per group. Each group record
 * holds its first second code, the count of entries before it, and the list bytes before it.
 * Within a group, an entry stores its second code as the step from the previous one, then a tagged
 * number. groupStarts gives each first code the index of its first group.
 */
#include "writer/pairdirectory.h"

#include "base/coding.h"
#include "engine/codeconverter.h"
#include "engine/indexformat.h"
#include "engine/pagecountlist.h"

namespace codexa::writer {

void PairDirectory::AppendGroup(uint32_t second, uint64_t listsBefore) {
  // The fields are 32 bits wide; an overflow is only flagged here, so that Finish fails.
  if (m_entries.size() > UINT32_MAX || listsBefore > UINT32_MAX) m_bOverflow = true;
  AppendLE32(second, m_groups);
  AppendLE32(static_cast<uint32_t>(m_entries.size()), m_groups);
  AppendLE32(static_cast<uint32_t>(listsBefore), m_groups);
}

void PairDirectory::StartEntry(int32_t first, int32_t second, uint64_t listsBefore) {
  const auto code = static_cast<uint32_t>(second);
  if (first == m_nFirst && m_nInGroup < kNgramGroupPairs) {
    AppendTableNumber(code - m_nSecond, m_entry);
    ++m_nInGroup;
  } else {
    // Codes between the previous first code and this one get the same start, an empty range: if
    // the next start is 3 and first is 5, codes 3, 4 and 5 all get the current group count.
    for (; m_nNextStart <= first; ++m_nNextStart) AppendLE32(m_nGroupCount, m_groupStarts);
    AppendGroup(code, listsBefore);
    ++m_nGroupCount;
    m_nInGroup = 1;
  }
  m_nFirst = first;
  m_nSecond = code;
}

void PairDirectory::AddOnlyPage(int32_t first, int32_t second, uint32_t page, uint64_t listsBefore) {
  StartEntry(first, second, listsBefore);
  // The low two bits tag the kind of entry.
  AppendTableNumber(uint64_t{page} << 2 | kNgramOnlyPage, m_entry);
  m_entries.Append(m_entry);
  m_entry.clear();
}

void PairDirectory::AddList(int32_t first, int32_t second, const PageCountStore::Place& place,
                            uint64_t listsBefore) {
  StartEntry(first, second, listsBefore);
  if (place.written) {
    // A list just appended is stored by its length alone; a shared one also needs its offset.
    AppendTableNumber(place.length << 2 | kNgramNextList, m_entry);
  } else {
    AppendTableNumber(place.offset << 2 | kNgramSameList, m_entry);
    AppendTableNumber(place.length, m_entry);
  }
  m_entries.Append(m_entry);
  m_entry.clear();
  // Groups hold where lists start in 32 bits.
  if (place.offset + place.length > UINT32_MAX) m_bOverflow = true;
}

bool PairDirectory::Finish(uint64_t listBytes) {
  // Writes kIndexCodeCount + 1 starts. The closing group, which groupCount does not count, ends
  // the last real group's range of entries and lists.
  for (; m_nNextStart <= kIndexCodeCount; ++m_nNextStart) AppendLE32(m_nGroupCount, m_groupStarts);
  AppendGroup(0, listBytes);
  return !m_bOverflow && m_nGroupCount < UINT32_MAX && m_entries.ok();
}

}  // namespace codexa::writer
