/*
 * Encodes page-count lists into a scratch file and lets Share point at an earlier byte-identical
 * list instead of writing it again. Put encodes the list into m_list, hashes those bytes and looks
 * the hash up. Only the first list seen with each hash is remembered. Hashes live in an
 * open-addressing table of packed slots with linear probing. Hash 0, and places too large to pack,
 * go to m_aside instead.
 */
#include "writer/pagecountstore.h"

#include <functional>
#include <string_view>

#include "writer/pagecountencoder.h"

namespace codexa::writer {

PageCountStore::Place PageCountStore::Append(const std::vector<uint32_t>& pages, const std::vector<uint32_t>& counts) {
  return Put(pages, counts, false);
}

PageCountStore::Place PageCountStore::Share(const std::vector<uint32_t>& pages, const std::vector<uint32_t>& counts) {
  return Put(pages, counts, true);
}

PageCountStore::Place PageCountStore::Put(const std::vector<uint32_t>& pages, const std::vector<uint32_t>& counts,
                                          bool mayShare) {
  m_list.clear();
  AppendPageCountList(pages, counts, m_list);
  // The place the list gets if it is appended: the current file size, marked as written.
  const Place place{m_file.size(), m_list.size(), true};
  // The first list with a hash keeps it; a later one with the same hash but
  // other bytes is written again.
  const uint64_t hash = std::hash<std::string_view>{}(m_list);
  if (const Place* first = Find(hash)) {
    // An equal hash is not enough, so the earlier bytes are read back and compared; on a mismatch
    // or a failed read the list is written again.
    if (mayShare && first->length == m_list.size() && m_file.ReadAt(first->offset, first->length, m_earlier) &&
        m_earlier == m_list) {
      return {first->offset, first->length, false};
    }
  } else {
    Remember(hash, place);
  }
  m_file.Append(m_list);
  return place;
}

namespace {

// A slot packs the length into 24 bits and the offset into the remaining 40; a list of 2^24 bytes
// or more, or one starting at 2^40 or beyond, is kept aside.
constexpr int kLengthBits = 24;
constexpr uint64_t kLengthMask = (uint64_t{1} << kLengthBits) - 1;
constexpr uint64_t kOffsetLimit = uint64_t{1} << (64 - kLengthBits);

size_t SlotOf(uint64_t hash, size_t slots) {
  // The low bits of std::hash are not to be trusted alone: mixed first.
  hash ^= hash >> 33;
  hash *= 0xff51afd7ed558ccdULL;
  hash ^= hash >> 33;
  // The slot count is always a power of two (1024, then doubled), so masking picks a slot.
  return static_cast<size_t>(hash) & (slots - 1);
}

}  // namespace

const PageCountStore::Place* PageCountStore::Find(uint64_t hash) {
  if (const auto aside = m_aside.find(hash); aside != m_aside.end()) return &aside->second;
  if (hash == 0 || m_slots.empty()) return nullptr;
  // Probing always ends at a free slot, because Remember keeps the table under three quarters
  // full.
  for (size_t at = SlotOf(hash, m_slots.size());; at = (at + 1) & (m_slots.size() - 1)) {
    const Slot& slot = m_slots[at];
    if (slot.hash == 0) return nullptr;
    if (slot.hash == hash) {
      // m_found is reused, so the pointer is good only until the next Find.
      m_found = {slot.place >> kLengthBits, slot.place & kLengthMask, true};
      return &m_found;
    }
  }
}

void PageCountStore::Remember(uint64_t hash, const Place& place) {
  if (hash == 0 || place.length > kLengthMask || place.offset >= kOffsetLimit) {
    m_aside.emplace(hash, place);
    return;
  }
  // With 1024 slots, the 769th entry grows the table, since 769 * 4 > 3072; an empty table grows
  // on its first entry.
  if ((m_nUsed + 1) * 4 > m_slots.size() * 3) Grow();
  size_t at = SlotOf(hash, m_slots.size());
  while (m_slots[at].hash != 0) at = (at + 1) & (m_slots.size() - 1);
  m_slots[at] = {hash, place.offset << kLengthBits | place.length};
  ++m_nUsed;
}

void PageCountStore::Grow() {
  // Every slot is placed again, because its position depends on the table size.
  std::vector<Slot> old = std::move(m_slots);
  m_slots.assign(old.empty() ? 1024 : old.size() * 2, Slot{});
  for (const Slot& slot : old) {
    if (slot.hash == 0) continue;
    size_t at = SlotOf(slot.hash, m_slots.size());
    while (m_slots[at].hash != 0) at = (at + 1) & (m_slots.size() - 1);
    m_slots[at] = slot;
  }
}

}  // namespace codexa::writer
