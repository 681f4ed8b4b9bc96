#include "bench/library/library.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <system_error>

#include "base/unicode.h"
#include "corpus/catalogue.h"
#include "corpus/filelist.h"
#include "corpus/filelistformat.h"
#include "tools/build/indexedtext.h"

namespace library {

namespace fs = std::filesystem;

uint64_t Random::Next() {
  // splitmix64: every state is visited once, and its output passes the
  // usual statistical batteries, which is more than a model's draw needs.
  uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

void CharacterModel::Learn(std::u32string_view run) {
  if (run.empty()) return;
  m_startSeen.push_back(run.front());
  for (std::size_t i = 1; i < run.size(); ++i) {
    m_pairs.push_back(uint64_t{run[i - 1]} << 32 | run[i]);
  }
}

namespace {

// Turns sorted values into distinct ones with running totals of their
// counts.
template <class Value, class Key>
void CountRuns(const std::vector<Value>& sorted, Key key, std::vector<char32_t>& distinct,
               std::vector<uint64_t>& totals) {
  uint64_t total = 0;
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    ++total;
    if (i + 1 == sorted.size() || sorted[i + 1] != sorted[i]) {
      distinct.push_back(key(sorted[i]));
      totals.push_back(total);
    }
  }
}

}  // namespace

void CharacterModel::Finish() {
  std::sort(m_startSeen.begin(), m_startSeen.end());
  CountRuns(m_startSeen, [](char32_t c) { return c; }, m_starts, m_startTotals);
  std::sort(m_pairs.begin(), m_pairs.end());
  // Running totals restart with each first character.
  std::size_t begin = 0;
  while (begin < m_pairs.size()) {
    const uint64_t first = m_pairs[begin] >> 32;
    std::size_t end = begin;
    while (end < m_pairs.size() && m_pairs[end] >> 32 == first) ++end;
    m_firsts.push_back(static_cast<char32_t>(first));
    m_followerBegin.push_back(m_followers.size());
    const std::vector<uint64_t> range(m_pairs.begin() + begin, m_pairs.begin() + end);
    CountRuns(range, [](uint64_t pair) { return static_cast<char32_t>(pair & 0xFFFFFFFF); }, m_followers,
              m_followerTotals);
    begin = end;
  }
  m_followerBegin.push_back(m_followers.size());
  m_pairs = {};
  m_startSeen = {};
}

char32_t CharacterModel::Pick(const std::vector<char32_t>& characters, const std::vector<uint64_t>& totals,
                              std::size_t first, std::size_t last, Random& random) {
  // The totals of a range run from its own first count (Finish restarts
  // them per first character).
  const uint64_t number = random.Below(totals[last - 1]);
  const auto begin = totals.begin() + static_cast<std::ptrdiff_t>(first);
  const auto found = std::upper_bound(begin, totals.begin() + static_cast<std::ptrdiff_t>(last), number);
  return characters[static_cast<std::size_t>(found - totals.begin())];
}

std::u32string CharacterModel::Draw(std::size_t length, Random& random) const {
  std::u32string text;
  if (Empty()) return text;
  while (text.size() < length) {
    std::size_t first = 0, last = 0;
    if (!text.empty()) {
      const auto at = std::lower_bound(m_firsts.begin(), m_firsts.end(), text.back());
      if (at != m_firsts.end() && *at == text.back()) {
        const auto index = static_cast<std::size_t>(at - m_firsts.begin());
        first = m_followerBegin[index];
        last = m_followerBegin[index + 1];
      }
    }
    text += first == last ? Pick(m_starts, m_startTotals, 0, m_starts.size(), random)
                          : Pick(m_followers, m_followerTotals, first, last, random);
  }
  return text;
}

namespace {

// The page's indexed characters as lines. Every tag leaves a gap of
// kTagGap positions: one tag where the kind changes is an annotation's
// opening or closing inside a paragraph; any other gap ("<br>", or a
// closing and a "<br>") ends the line.
void AppendLines(const std::vector<codexa::build::IndexedChar>& chars, std::vector<TextLine>& lines) {
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const bool annotation = chars[i].kind == RunKind::kAnnotation;
    const uint32_t tags = i == 0 ? 0 : (chars[i].position - chars[i - 1].position - 1) / codexa::build::kTagGap;
    const bool kindChanges = i > 0 && annotation != lines.back().back().annotation;
    if (i == 0 || (tags > 0 && !(kindChanges && tags == 1))) lines.emplace_back();
    if (lines.back().empty() || lines.back().back().annotation != annotation) lines.back().push_back({annotation, {}});
    const char32_t c = chars[i].codePoint;
    lines.back().back().text += c == U'\n' || c == U'\r' ? U' ' : c;
  }
}

// An annotation keeps the brackets it was written in, which the texts
// written again put around it anyway.
void StripBrackets(TextRun& run) {
  const std::u32string& text = run.text;
  if (!run.annotation || text.size() < 2) return;
  if ((text.front() == U'（' && text.back() == U'）') || (text.front() == U'(' && text.back() == U')')) {
    run.text = text.substr(1, text.size() - 2);
  }
}

bool ReadVolume(const ContentsNodeTag& node, CFileList& pages, Volume& volume, std::string& error) {
  std::string html, name;
  std::vector<codexa::build::IndexedChar> chars;
  const uint64_t first = node.docID > 0 ? static_cast<uint64_t>(node.docID) - 1 : 0;
  const uint64_t end = std::min<uint64_t>(first + static_cast<uint64_t>(std::max(node.docNo, 0)), pages.GetPageCount());
  for (uint64_t page = first; page < end; ++page) {
    if (!pages.ReadPageAndName(static_cast<uint32_t>(page), html, name)) {
      error = "cannot read page " + std::to_string(page);
      return false;
    }
    codexa::build::ScanIndexedText(html, codexa::build::CellSelector(name), chars);
    AppendLines(chars, volume.lines);
  }
  for (TextLine& line : volume.lines) {
    for (TextRun& run : line) StripBrackets(run);
  }
  return true;
}

}  // namespace

bool ReadWorks(const fs::path& corpus, std::vector<Work>& works, std::string& error) {
  CCatalogue catalogue;
  if (!catalogue.Load(corpus / kCatalogueFileName, {}, error)) return false;
  CFileList pages;
  if (!pages.Open(corpus, kCorpusNameUtf16)) {
    error = "the page store of " + corpus.string() + " does not open";
    return false;
  }
  for (const auto& category : catalogue.Root().children) {
    for (const auto& node : category->children) {
      Work work{ToUtf8(category->name), ToUtf8(node->name), {}};
      // A work without volumes is its own one volume.
      std::vector<const ContentsNodeTag*> volumes;
      for (const auto& volume : node->children) volumes.push_back(volume.get());
      if (volumes.empty()) volumes.push_back(node.get());
      for (const ContentsNodeTag* volume : volumes) {
        work.volumes.push_back({ToUtf8(volume->name), {}});
        if (!ReadVolume(*volume, pages, work.volumes.back(), error)) return false;
      }
      works.push_back(std::move(work));
    }
  }
  error.clear();
  return true;
}

namespace {

// A catalogue name as a file name: no separator, no leading dot.
std::string FileName(std::string name) {
  std::replace(name.begin(), name.end(), '/', '_');
  if (name.empty() || name.front() == '.') name.insert(0, "_");
  return name;
}

// Brackets would turn main text into annotation when the builder reads
// the line again, and a "#" at its start into a heading.
void AppendRunText(std::u32string_view text, std::string& line) {
  for (const char32_t c : text) {
    if (c == U'(' || c == U')' || c == U'（' || c == U'）' || (c == U'#' && line.empty())) continue;
    AppendUtf8(c, line);
  }
}

std::string LineText(const TextLine& runs) {
  std::string line;
  for (const TextRun& run : runs) {
    if (run.annotation) line += "（";
    AppendRunText(run.text, line);
    if (run.annotation) line += "）";
  }
  return line;
}

// Copy `copy` of one volume: the lines as they are for the first, else
// each run drawn anew at its length from the work's model of its kind.
bool WriteVolume(const Volume& volume, int copy, const CharacterModel (&models)[2], Random& random,
                 const fs::path& file, std::string& error) {
  std::ofstream out(file, std::ios::binary);
  for (const TextLine& line : volume.lines) {
    TextLine drawn = line;
    if (copy > 1) {
      for (TextRun& run : drawn) run.text = models[run.annotation ? 1 : 0].Draw(run.text.size(), random);
    }
    out << LineText(drawn) << '\n';
  }
  out.close();
  if (!out) error = "cannot write " + file.string();
  return static_cast<bool>(out);
}

}  // namespace

bool WriteLibrary(const std::vector<Work>& works, int copies, const fs::path& out, std::string& error) {
  // Two works of one name in a category would share a folder and so
  // become one; the later one gets its number.
  std::vector<fs::path> folders;
  for (std::size_t index = 0; index < works.size(); ++index) {
    fs::path folder = fs::path(FileName(works[index].category)) / FileName(works[index].name);
    if (std::find(folders.begin(), folders.end(), folder) != folders.end()) {
      folder += "・" + std::to_string(index + 1);
    }
    folders.push_back(folder);
  }
  for (std::size_t index = 0; index < works.size(); ++index) {
    const Work& work = works[index];
    CharacterModel models[2];
    for (const Volume& volume : work.volumes) {
      for (const TextLine& line : volume.lines) {
        for (const TextRun& run : line) models[run.annotation ? 1 : 0].Learn(run.text);
      }
    }
    for (CharacterModel& model : models) model.Finish();
    for (int copy = 1; copy <= copies; ++copy) {
      fs::path folder = out / folders[index];
      if (copy > 1) folder += "・" + std::to_string(copy);
      std::error_code failure;
      fs::create_directories(folder, failure);
      Random random(uint64_t{index} << 24 | static_cast<uint64_t>(copy));
      for (std::size_t v = 0; v < work.volumes.size(); ++v) {
        char number[32];
        std::snprintf(number, sizeof number, "%04zu ", v + 1);
        const fs::path file = folder / (number + FileName(work.volumes[v].name) + ".txt");
        if (!WriteVolume(work.volumes[v], copy, models, random, file, error)) return false;
      }
    }
  }
  return true;
}

}  // namespace library
