/*
 * Keeps intermediate bytes in an unnamed temporary file, which is opened only when bytes first
 * have to reach it. Appends gather in a 1 MiB memory buffer that is written out when the next
 * append would overflow it. Appends of at least that size go straight to the file. m_nSize counts
 * both, so ReadAt serves any offset: it reads the file part with pread and copies the rest from
 * the buffer. The first failure is kept in m_strError, and later appends and flushes then fail.
 */
#include "writer/scratchfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <utility>

namespace codexa::writer {

namespace {

// Bytes gathered before they go to the file in one write.
constexpr size_t kBufferBytes = size_t{1} << 20;

// Writes all of [data, data + size) at the descriptor's position.
bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    // An interrupted call is retried. A zero-byte write counts as a failure, so the loop cannot
    // spin.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

ScratchFile::ScratchFile(std::filesystem::path folder) : m_folder(std::move(folder)) {}

ScratchFile::~ScratchFile() { Close(); }

// The members start at their defaults, so the assignment's Close has nothing to close.
ScratchFile::ScratchFile(ScratchFile&& other) noexcept { *this = std::move(other); }

ScratchFile& ScratchFile::operator=(ScratchFile&& other) noexcept {
  if (this != &other) {
    Close();
    m_folder = std::move(other.m_folder);
    // The other object is left without a descriptor, so its destructor closes nothing.
    m_fd = std::exchange(other.m_fd, -1);
    m_buffer = std::move(other.m_buffer);
    m_nSize = std::exchange(other.m_nSize, 0);
    m_strError = std::move(other.m_strError);
  }
  return *this;
}

void ScratchFile::Close() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

bool ScratchFile::Fail(const std::string& what) {
  // Only the first failure is recorded. errno is read here, so this must be called right after the
  // failing system call.
  if (m_strError.empty()) m_strError = what + " (" + std::strerror(errno) + ")";
  return false;
}

bool ScratchFile::Open() {
  std::error_code ec;
  const std::filesystem::path folder = m_folder.empty() ? std::filesystem::temp_directory_path(ec) : m_folder;
  // O_TMPFILE makes a file with no name in the folder, which goes away when the descriptor closes.
  m_fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (m_fd < 0) {
    // A file system without unnamed files: a named one, unlinked at once.
    std::string name = (folder / "codexa-scratch.XXXXXX").string();
    m_fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (m_fd >= 0) ::unlink(name.c_str());
  }
  return m_fd >= 0 || Fail("cannot make a scratch file in " + folder.string());
}

bool ScratchFile::FlushBuffer() {
  // With nothing buffered, the result is only whether an earlier call failed.
  if (m_buffer.empty()) return ok();
  if (!ok() || (m_fd < 0 && !Open())) return false;
  if (!WriteAll(m_fd, m_buffer.data(), m_buffer.size())) return Fail("cannot write a scratch file");
  m_buffer.clear();
  return true;
}

bool ScratchFile::Append(std::string_view bytes) {
  if (!ok()) return false;
  m_nSize += bytes.size();
  // Flushing first keeps the bytes in append order. For example, with 900 KB buffered, a 200 KB
  // append writes the 900 KB out first. A 2 MB append then goes straight to the file after them.
  if (m_buffer.size() + bytes.size() > kBufferBytes && !FlushBuffer()) return false;
  if (bytes.size() >= kBufferBytes) {
    if (m_fd < 0 && !Open()) return false;
    return WriteAll(m_fd, bytes.data(), bytes.size()) || Fail("cannot write a scratch file");
  }
  // The full buffer is reserved once, so later appends never make it grow.
  if (m_buffer.capacity() < kBufferBytes) m_buffer.reserve(kBufferBytes);
  m_buffer.append(bytes);
  return true;
}

bool ScratchFile::ReadAt(uint64_t offset, uint64_t size, std::string& out) {
  out.clear();
  // The check is written as a subtraction so that offset + size cannot overflow.
  if (offset > m_nSize || size > m_nSize - offset) return false;
  // Bytes [0, inFile) are in the file; the rest are in the buffer.
  const uint64_t inFile = m_nSize - m_buffer.size();
  out.resize(static_cast<size_t>(size));
  uint64_t done = 0;
  while (offset + done < inFile && done < size) {
    const size_t want = static_cast<size_t>(std::min(size - done, inFile - offset - done));
    const ssize_t n = ::pread(m_fd, out.data() + done, want, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Fail("cannot read a scratch file");
    done += static_cast<uint64_t>(n);
  }
  // The buffer supplies whatever the file did not cover. With 10 bytes in the file and 4 buffered,
  // reading 6 at offset 8 takes 2 by pread and buffer[0, 4).
  if (done < size) std::memcpy(out.data() + done, m_buffer.data() + (offset + done - inFile), size - done);
  return true;
}

bool ScratchFile::CopyTo(std::ostream& out) {
  // After the flush every byte is in the file, so each chunk of up to 1 MiB comes by pread alone.
  if (!FlushBuffer()) return false;
  std::string chunk;
  for (uint64_t at = 0; at < m_nSize; at += chunk.size()) {
    if (!ReadAt(at, std::min<uint64_t>(kBufferBytes, m_nSize - at), chunk)) return false;
    if (!out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()))) return false;
  }
  return true;
}

}  // namespace codexa::writer
