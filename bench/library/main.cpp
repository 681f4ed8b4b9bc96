// codexa_library: a library of plain texts for the builder's benchmarks,
// the default corpus and model-drawn copies of it (bench/library/library.h).
//
//   codexa_library [--corpus DIR] --times N OUTDIR
//
// N counts the copies, the corpus itself being the first: --times 10 makes
// a library ten times the corpus. DIR is the corpus read (the default
// corpus of this build when not given). OUTDIR must not exist yet or be
// empty; codexa-build --texts OUTDIR CORPUS builds it.
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "bench/library/library.h"

namespace fs = std::filesystem;

namespace {

int Usage(const std::string& why) {
  std::fprintf(stderr, "codexa_library: %s\nusage: codexa_library [--corpus DIR] --times N OUTDIR\n", why.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path corpus = CODEXA_DEFAULT_CORPUS, out;
  int times = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if ((arg == "--corpus" || arg == "--times") && i + 1 == argc) return Usage(std::string(arg) + " needs a value");
    if (arg == "--corpus") {
      corpus = argv[++i];
    } else if (arg == "--times") {
      const std::string_view value = argv[++i];
      const auto [end, failure] = std::from_chars(value.data(), value.data() + value.size(), times);
      if (failure != std::errc() || end != value.data() + value.size() || times < 1 || times > 1000) {
        return Usage("--times takes a whole number from 1 to 1000");
      }
    } else if (out.empty() && !arg.starts_with("-")) {
      out = arg;
    } else {
      return Usage("unexpected argument " + std::string(arg));
    }
  }
  if (times == 0 || out.empty()) return Usage("--times N and OUTDIR are needed");
  std::error_code failure;
  if (fs::exists(out, failure) && !fs::is_empty(out, failure)) return Usage(out.string() + " is not empty");
  std::vector<library::Work> works;
  std::string error;
  if (!library::ReadWorks(corpus, works, error)) {
    std::fprintf(stderr, "codexa_library: %s\n", error.c_str());
    return 1;
  }
  std::fprintf(stderr, "%zu works read from %s; writing %d copies\n", works.size(), corpus.c_str(), times);
  if (!library::WriteLibrary(works, times, out, error)) {
    std::fprintf(stderr, "codexa_library: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
