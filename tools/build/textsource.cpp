/*
 * Reads a three-level folder tree of categories, works and volume files into a CorpusBuilder.
 * TextSource first sums the sizes of all volume files so the builder and the progress bar know the
 * total before any text is read. It then walks the same levels in NaturalLess order, calling
 * StartCategory, StartWork and, for each volume, StartVolume, AddPiece for each parsed piece, and
 * EndVolume. Entries that do not fit a level go into the report. ParseVolumeText turns one file's
 * text into pieces split at '#' headings.
 */
#include "tools/build/textsource.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>
#include <utility>

#include "tools/build/textnormalize.h"
#include "tools/build/utf8.h"

namespace codexa::build {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";
constexpr std::string_view kVolumeSuffix = ".txt";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A line without the ASCII white space and ideographic spaces around it.
std::string_view Trimmed(std::string_view line) {
  // Loops until none of the four cases applies, so mixed runs such as a space, an ideographic
  // space and another space all go.
  while (true) {
    if (!line.empty() && IsAsciiSpace(line.front())) {
      line.remove_prefix(1);
    } else if (!line.empty() && IsAsciiSpace(line.back())) {
      line.remove_suffix(1);
    } else if (line.starts_with(kIdeographicSpace)) {
      line.remove_prefix(kIdeographicSpace.size());
    } else if (line.ends_with(kIdeographicSpace)) {
      line.remove_suffix(kIdeographicSpace.size());
    } else {
      return line;
    }
  }
}

// Takes the first line off `text` and answers it. A line ends at LF, at
// CR LF, or at a CR alone, as older editors end them.
std::string_view TakeLine(std::string_view& text) {
  // With no line end, npos makes substr answer the whole rest of the text.
  const size_t end = text.find_first_of("\r\n");
  const std::string_view line = text.substr(0, end);
  if (end == std::string_view::npos) {
    text = {};
  } else {
    // Skips two bytes only for CR LF; a lone CR, even as the last byte, skips one, so "a\rb" and
    // "a\r\nb" both give "a" and then "b".
    text.remove_prefix(text.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1);
  }
  return line;
}

// "line 3, byte 17" for the byte at `offset`, both counted from 1, lines
// ending as TakeLine ends them.
std::string PlaceOf(std::string_view text, size_t offset) {
  size_t line = 1, lineStart = 0;
  for (size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && text.substr(i + 1, 1) != "\n")) {
      ++line;
      lineStart = i + 1;
    }
  }
  return "line " + std::to_string(line) + ", byte " + std::to_string(offset - lineStart + 1);
}

std::string Relative(const fs::path& path, const fs::path& root) {
  // generic_string uses '/' separators, so reported paths read like "經部/stray.txt" on every
  // platform.
  return path.lexically_relative(root).generic_string();
}

class TextSource {
 public:
  TextSource(fs::path root, CorpusBuilder& builder, Progress& progress)
      : m_root(std::move(root)), m_builder(builder), m_progress(progress) {}

  TextSourceReport Read() {
    std::error_code ec;
    // A path that cannot be examined counts as not a folder.
    if (!fs::is_directory(m_root, ec)) throw BuildError("texts: " + m_root.string() + " is not a folder");
    const std::vector<fs::directory_entry> categories = Entries(m_root);
    // Summed before any volume is read, so the builder learns the size of the library before it
    // takes any text.
    const uint64_t totalBytes = TotalBytes(categories);
    m_builder.ExpectSourceBytes(totalBytes);
    m_progress.Start("texts", totalBytes);
    for (const fs::directory_entry& category : categories) {
      // Non-folders at category and work level are passed over and reported, not read.
      if (!AcceptFolder(category)) continue;
      m_builder.StartCategory(NameOf(category.path()));
      for (const fs::directory_entry& work : Entries(category.path())) {
        if (!AcceptFolder(work)) continue;
        m_builder.StartWork(NameOf(work.path()));
        for (const fs::directory_entry& volume : Entries(work.path())) {
          if (AcceptVolume(volume)) ReadVolume(volume.path());
        }
      }
    }
    m_progress.Finish();
    // m_report is moved out, so a TextSource can give only one meaningful Read.
    return std::move(m_report);
  }

 private:
  // The entries of `folder` in name order, hidden ones left out.
  std::vector<fs::directory_entry> Entries(const fs::path& folder) const {
    std::vector<fs::directory_entry> entries;
    std::error_code ec;
    // Stops at the first iteration error, which the check after the loop turns into a BuildError.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      // Dot-named entries are dropped here, so they are neither read nor reported as passed over.
      if (!it->path().filename().string().starts_with('.')) entries.push_back(*it);
    }
    if (ec) throw BuildError("texts: cannot read the folder " + folder.string() + ": " + ec.message());
    std::sort(entries.begin(), entries.end(), [](const fs::directory_entry& a, const fs::directory_entry& b) {
      return NaturalLess(a.path().filename().string(), b.path().filename().string());
    });
    return entries;
  }

  static bool IsVolumeFile(const fs::directory_entry& entry) {
    std::error_code ec;
    return entry.is_regular_file(ec) && entry.path().filename().string().ends_with(kVolumeSuffix);
  }

  // Applies the same folder and volume tests as Read, so the bar's total is the sum of the files
  // ReadVolume will read.
  uint64_t TotalBytes(const std::vector<fs::directory_entry>& categories) const {
    uint64_t total = 0;
    std::error_code ec;
    for (const fs::directory_entry& category : categories) {
      if (!category.is_directory(ec)) continue;
      for (const fs::directory_entry& work : Entries(category.path())) {
        if (!work.is_directory(ec)) continue;
        for (const fs::directory_entry& volume : Entries(work.path())) {
          if (IsVolumeFile(volume)) total += volume.file_size(ec);
        }
      }
    }
    return total;
  }

  // Whether `entry` is a folder; anything else is noted as passed over.
  bool AcceptFolder(const fs::directory_entry& entry) {
    std::error_code ec;
    if (entry.is_directory(ec)) return true;
    m_report.passedOver.push_back(Relative(entry.path(), m_root));
    return false;
  }

  // Whether `entry` is a volume file; anything else is noted as passed over.
  bool AcceptVolume(const fs::directory_entry& entry) {
    if (IsVolumeFile(entry)) return true;
    m_report.passedOver.push_back(Relative(entry.path(), m_root));
    return false;
  }

  // A catalogue name from a file name; it must be UTF-8.
  std::string NameOf(const fs::path& path) const {
    const std::string name = path.filename().string();
    if (FindInvalidUtf8(name) != std::string::npos) {
      throw BuildError("texts: the name of " + Relative(path, m_root) + " is not UTF-8");
    }
    return name;
  }

  void ReadVolume(const fs::path& file) {
    const std::string relative = Relative(file, m_root);
    std::string name = NameOf(file);
    // The name always ends with kVolumeSuffix here, because only entries IsVolumeFile accepts
    // reach ReadVolume.
    name.resize(name.size() - kVolumeSuffix.size());
    const std::string text = ReadFile(file, relative);
    // Checked before parsing, because ParseVolumeText expects valid UTF-8; the error names the
    // line and byte.
    if (const size_t bad = FindInvalidUtf8(text); bad != std::string::npos) {
      throw BuildError("texts: " + relative + " is not UTF-8 (" + PlaceOf(text, bad) + "); save it as UTF-8");
    }
    try {
      m_builder.StartVolume(name);
      for (PageContent& piece : ParseVolumeText(text)) m_builder.AddPiece(std::move(piece));
      m_builder.EndVolume();
    } catch (const BuildError& e) {
      // Builder errors get the file's relative path in front, giving messages such as "texts:
      // 集部/唐詩/….txt: catalogue name length".
      throw BuildError("texts: " + relative + ": " + e.what());
    }
    ++m_report.files;
    m_report.bytes += text.size();
    // The progress figure is the running byte total, in the same units as TotalBytes.
    m_progress.Update(m_report.bytes);
  }

  static std::string ReadFile(const fs::path& file, const std::string& relative) {
    // Binary mode keeps CR bytes for TakeLine and keeps byte offsets true for PlaceOf.
    std::ifstream in(file, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Reaching end of file is the normal way out; any other failure throws.
    if (!in.good() && !in.eof()) throw BuildError("texts: cannot read " + relative);
    return text;
  }

  fs::path m_root;
  CorpusBuilder& m_builder;
  Progress& m_progress;
  TextSourceReport m_report;
};

}  // namespace

namespace {

// "李白" or "李白 唐": the author, and after a space (U+0020 or U+3000) the
// period.
void SetAuthor(std::string_view line, PageContent& piece) {
  line = Trimmed(line);
  std::size_t space = line.find(' ');
  // The split point is the first ASCII space or the first ideographic space, whichever comes
  // earlier. With neither, the period stays empty.
  std::size_t after = space + 1;
  if (const std::size_t wide = line.find("\u3000"); wide < space) {
    space = wide;
    after = wide + 3;
  }
  piece.author = std::string(Trimmed(line.substr(0, space)));
  piece.period = space == std::string_view::npos ? std::string() : std::string(Trimmed(line.substr(after)));
}

}  // namespace

std::vector<PageContent> ParseVolumeText(std::string_view text) {
  // The mark is stripped only at the very start of the text.
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  std::vector<PageContent> pieces;
  while (!text.empty()) {
    const std::string_view line = Trimmed(TakeLine(text));
    if (line.empty()) continue;
    if (line.front() == '#') {
      // A heading always opens a new piece, even with an empty title.
      pieces.push_back({std::string(Trimmed(line.substr(1))), {}});
      continue;
    }
    // Text or an '@' line before any heading opens an untitled piece.
    if (pieces.empty()) pieces.emplace_back();
    if (line.front() == '@') {
      // A later '@' line in the same piece overwrites the author and period.
      SetAuthor(line.substr(1), pieces.back());
      continue;
    }
    pieces.back().paragraphs.push_back({SplitInlineNotes(line)});
  }
  // A bare "#" that no line follows would leave an empty line on the page.
  std::erase_if(pieces, [](const PageContent& piece) { return piece.title.empty() && piece.paragraphs.empty(); });
  return pieces;
}

// Bytes are compared one by one, but digit runs are compared as numbers. With leading zeros
// stripped (keeping at least one digit), the shorter run is smaller, and runs of equal length
// compare as text. So "2 卷" comes before "10 卷", and "09" before "10".
bool NaturalLess(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      const size_t aStart = i, bStart = j;
      while (i < a.size() && IsDigit(a[i])) ++i;
      while (j < b.size() && IsDigit(b[j])) ++j;
      std::string_view aDigits = a.substr(aStart, i - aStart), bDigits = b.substr(bStart, j - bStart);
      while (aDigits.size() > 1 && aDigits.front() == '0') aDigits.remove_prefix(1);
      while (bDigits.size() > 1 && bDigits.front() == '0') bDigits.remove_prefix(1);
      if (aDigits.size() != bDigits.size()) return aDigits.size() < bDigits.size();
      if (aDigits != bDigits) return aDigits < bDigits;
      // Equal numbers carry on after both digit runs.
      continue;
    }
    // Compared as unsigned, so bytes of non-ASCII characters sort after all ASCII.
    if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
    ++i, ++j;
  }
  // When one name runs out, the one with less left comes first, so "a" comes before "a1".
  if (a.size() - i != b.size() - j) return a.size() - i < b.size() - j;
  return a < b;  // "01" and "1": any fixed order
}

TextSourceReport ReadTextSource(const fs::path& folder, CorpusBuilder& builder, Progress& progress) {
  return TextSource(folder, builder, progress).Read();
}

}  // namespace codexa::build
