// The list bytes of a page-count table as they are written, each list
// written once: a list equal to one before is referred to instead
// (format: engine/indexformat.h). The bytes go to a scratch file as they
// come, so that a large library's lists are not held in memory.
#ifndef CODEXA_WRITER_PAGECOUNTSTORE_H_
#define CODEXA_WRITER_PAGECOUNTSTORE_H_

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

#include "writer/scratchfile.h"

namespace codexa::writer {

class PageCountStore {
 public:
  // Where a list's bytes are.
  struct Place {
    uint64_t offset = 0;
    uint64_t length = 0;
    bool written = false;  // true: just appended; false: an equal list's
  };

  // The bytes are kept in a scratch file in `scratchFolder` (the system's
  // temporary folder when empty).
  explicit PageCountStore(const std::filesystem::path& scratchFolder = {}) : m_file(scratchFolder) {}

  // Appends the list of `pages` and `counts` (engine/pagecountlist.h) and
  // answers where it went.
  Place Append(const std::vector<uint32_t>& pages, const std::vector<uint32_t>& counts);
  // The same, but an equal list already written is used instead.
  Place Share(const std::vector<uint32_t>& pages, const std::vector<uint32_t>& counts);

  // The bytes written so far.
  uint64_t size() const { return m_file.size(); }
  // False when the scratch file failed: the bytes are then incomplete.
  bool ok() const { return m_file.ok(); }
  // Writes the bytes to `out`; false when they could not all be.
  bool CopyTo(std::ostream& out) { return m_file.CopyTo(out); }

 private:
  Place Put(const std::vector<uint32_t>& pages, const std::vector<uint32_t>& counts, bool mayShare);

  // The place of the first list with a hash, or null; Remember records it
  // for a hash seen first.
  const Place* Find(uint64_t hash);
  void Remember(uint64_t hash, const Place& place);
  void Grow();

  ScratchFile m_file;
  std::string m_list;      // the list being placed
  std::string m_earlier;   // an equal-looking list read back
  // The hash of a list's bytes -> the place of the first list with it, in
  // 16 bytes a slot: there are as many as the library has lists of pairs
  // (tens of millions), too many for a node each. A slot holds the hash
  // and the place packed (offset << kLengthBits | length); a zero hash
  // marks a free slot, so the hash 0 is kept aside, and so is a place that
  // does not pack.
  struct Slot {
    uint64_t hash = 0;
    uint64_t place = 0;
  };
  std::vector<Slot> m_slots;
  size_t m_nUsed = 0;
  std::unordered_map<uint64_t, Place> m_aside;
  Place m_found;
};

}  // namespace codexa::writer

#endif  // CODEXA_WRITER_PAGECOUNTSTORE_H_
