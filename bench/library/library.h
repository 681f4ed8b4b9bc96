// A library for the builder's and the reader's benchmarks at any size: the
// default corpus once as it is, then as many further copies as asked, each
// drawn from a character model of every work, written as folders of plain
// texts that `codexa-build --texts` reads (tools/build/textsource.h).
//
// Mere copies would not do: a copy adds no new character pair, so the pair
// tables and posting lists would grow unlike a real library's. A model per
// work (which character follows which, and how often, learnt from the
// work's own text) draws text whose characters and pairs keep the work's
// frequencies while new pairs appear as they do in more text of the same
// kind. Lines keep the lengths, and runs of annotation their places, of the
// page they stand for, so that pages, volumes and works keep their sizes.
//
// Everything is deterministic: the same corpus and the same number of
// copies give the same files, byte for byte, on any machine.
#ifndef CODEXA_BENCH_LIBRARY_LIBRARY_H_
#define CODEXA_BENCH_LIBRARY_LIBRARY_H_

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace library {

// A small generator whose sequence is the same everywhere (the standard
// library's distributions are not).
class Random {
 public:
  explicit Random(uint64_t seed) : m_state(seed) {}
  uint64_t Next();
  // A number in 0 .. bound - 1; bound > 0.
  uint64_t Below(uint64_t bound) { return Next() % bound; }

 private:
  uint64_t m_state;
};

// One run of a line: main text, or an annotation (written in brackets).
struct TextRun {
  bool annotation = false;
  std::u32string text;
};
using TextLine = std::vector<TextRun>;

struct Volume {
  std::string name;
  std::vector<TextLine> lines;
};

struct Work {
  std::string category;
  std::string name;
  std::vector<Volume> volumes;
};

// Which character follows which in a text, and how often.
class CharacterModel {
 public:
  // Adds the pairs of one run; its first character counts as a start.
  void Learn(std::u32string_view run);
  // Readies the learnt counts for Draw; Learn may not follow.
  void Finish();
  bool Empty() const { return m_startTotals.empty(); }
  // `length` characters: a start, then each character drawn among those
  // that followed the one before it (a new start where none did).
  std::u32string Draw(std::size_t length, Random& random) const;

 private:
  // Picks among `characters` [first, last) by a number below the last of
  // their running totals, which count from the range's start.
  static char32_t Pick(const std::vector<char32_t>& characters, const std::vector<uint64_t>& totals,
                       std::size_t first, std::size_t last, Random& random);

  // While learning: each pair as first << 32 | second, starts as themselves.
  std::vector<uint64_t> m_pairs;
  std::vector<char32_t> m_startSeen;
  // Once finished, sorted by character so that drawing is the same on any
  // machine: the starts with running totals, and for each first character
  // of a pair (m_firsts) the range of its followers in m_followers.
  std::vector<char32_t> m_starts;
  std::vector<uint64_t> m_startTotals;
  std::vector<char32_t> m_firsts;
  std::vector<std::size_t> m_followerBegin;  // one more than m_firsts
  std::vector<char32_t> m_followers;
  std::vector<uint64_t> m_followerTotals;
};

// The works of the corpus in `corpus` (its catalogue and page store), in
// catalogue order: a work is a node of level 2, its volumes the nodes
// below it (the work itself when it has none). Each page's indexed text
// becomes lines, a tag between two characters of the same kind starting a
// new one. False with `error` set when the corpus does not read.
bool ReadWorks(const std::filesystem::path& corpus, std::vector<Work>& works, std::string& error);

// Writes `copies` copies of `works` under `out` (created): copy 1 as the
// works are, CATEGORY/WORK/NNNN VOLUME.txt, copy k > 1 drawn from each
// work's models (one for main text, one for annotations) as
// CATEGORY/WORK・k/NNNN VOLUME.txt. False with `error` set when a file
// cannot be written.
bool WriteLibrary(const std::vector<Work>& works, int copies, const std::filesystem::path& out, std::string& error);

}  // namespace library

#endif  // CODEXA_BENCH_LIBRARY_LIBRARY_H_
