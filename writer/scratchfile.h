// A file of intermediate bytes that no one else sees and nothing leaves
// behind: it is made without a name in a folder (or named and unlinked at
// once where the file system cannot do that), so it goes when it is closed
// or the process dies, however it dies. The builder keeps in it what it
// does not hold in memory: the pages' texts and names, spilled runs of
// position lists, page-count lists.
//
// Appends go through a buffer; reads see every byte appended so far.
#ifndef CODEXA_WRITER_SCRATCHFILE_H_
#define CODEXA_WRITER_SCRATCHFILE_H_

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>

namespace codexa::writer {

class ScratchFile {
 public:
  // Made in `folder` when the first byte is appended; an empty folder
  // means the system's temporary folder.
  explicit ScratchFile(std::filesystem::path folder = {});
  ~ScratchFile();
  ScratchFile(ScratchFile&& other) noexcept;
  ScratchFile& operator=(ScratchFile&& other) noexcept;
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  // Appends `bytes` at the end; false once the file could not be made or
  // written (then every later call fails too, and error() says why).
  bool Append(std::string_view bytes);
  // Replaces `out` with the `size` bytes at `offset`; false when they are
  // not all there or cannot be read.
  bool ReadAt(uint64_t offset, uint64_t size, std::string& out);
  // Writes every byte appended so far to `out`; false on a failure of
  // either side.
  bool CopyTo(std::ostream& out);

  uint64_t size() const { return m_nSize; }
  const std::filesystem::path& folder() const { return m_folder; }
  bool ok() const { return m_strError.empty(); }
  const std::string& error() const { return m_strError; }

 private:
  bool Open();
  bool FlushBuffer();
  void Close();
  bool Fail(const std::string& what);

  std::filesystem::path m_folder;
  int m_fd = -1;
  std::string m_buffer;   // appended bytes not yet in the file
  uint64_t m_nSize = 0;   // bytes appended, in the file and the buffer
  std::string m_strError;
};

}  // namespace codexa::writer

#endif  // CODEXA_WRITER_SCRATCHFILE_H_
