// A library drawn from the default corpus, built with a budget that makes
// the builder spill its position lists many times, gives the same files,
// byte for byte, as with the default budget, under which it spills none.
// Skipped when the default corpus has not been built.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "bench/library/library.h"
#include "tools/build/corpusbuilder.h"
#include "tools/build/progress.h"
#include "tools/build/textsource.h"
#include "writer/scratchdir.h"

namespace library {
namespace {

namespace fs = std::filesystem;
using codexa::build::BuildSummary;
using codexa::build::CorpusBuilder;

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Characters of a work's texts.
size_t Characters(const Work& work) {
  size_t characters = 0;
  for (const Volume& volume : work.volumes) {
    for (const TextLine& line : volume.lines) {
      for (const TextRun& run : line) characters += run.text.size();
    }
  }
  return characters;
}

BuildSummary Build(const fs::path& texts, const fs::path& out, uint64_t budget) {
  CorpusBuilder builder({{0x570B, 0x56FD}}, {}, budget);
  builder.Prepare(out);
  codexa::build::Progress progress;
  codexa::build::ReadTextSource(texts, builder, progress);
  return builder.Write(out);
}

TEST(BuildBudget, ALibraryOfTheDefaultCorpusBuildsTheSameUnderATightBudget) {
  std::vector<Work> works;
  std::string error;
  if (!ReadWorks(CODEXA_DEFAULT_CORPUS, works, error)) GTEST_SKIP() << "no default corpus: " << error;
  // Works of up to two million characters in all, drawn twice: enough for
  // lists of every length, quick enough for a test.
  std::vector<Work> chosen;
  size_t characters = 0;
  for (Work& work : works) {
    const size_t size = Characters(work);
    if (characters + size > 2'000'000) continue;
    characters += size;
    chosen.push_back(std::move(work));
  }
  ASSERT_GT(characters, 500'000u);
  codexa::writer::ScratchDir dir;
  ASSERT_TRUE(WriteLibrary(chosen, 2, dir / "texts", error)) << error;
  const BuildSummary roomy = Build(dir / "texts", dir / "roomy", codexa::build::kDefaultMemoryBudget);
  const BuildSummary tight = Build(dir / "texts", dir / "tight", 4 << 20);
  EXPECT_EQ(roomy.spills, 0u);
  EXPECT_GT(tight.spills, 10u);
  ASSERT_EQ(tight.files, roomy.files);
  for (const auto& [file, size] : roomy.files) {
    EXPECT_TRUE(ReadFile(dir / "tight" / file) == ReadFile(dir / "roomy" / file)) << file;
  }
}

}  // namespace
}  // namespace library
