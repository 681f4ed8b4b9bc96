/*
 * Finds the running executable's folder through /proc/self/exe, and falls back to argv0 made
 * absolute.
 */
#include "base/programfolder.h"

#include <system_error>

std::filesystem::path ProgramFolder(const char* argv0) {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) return self.parent_path();
  return std::filesystem::absolute(argv0, error).parent_path();
}
