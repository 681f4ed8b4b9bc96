/*
 * Finds and marks every match of each passage keyword in the selected cell of a stored page,
 * counting characters rather than index positions. PassageText splits the page and cuts the chosen
 * cell into runs. It records each character with its bytes, its run and its stretch, a number that
 * changes at every tag and every run edge. FindPassages builds the levels a display code searches
 * (the main text, and each annotation run apart) and matches each keyword within each level. It
 * then sorts all matches by first character. RenderPassages and PassageOccurrences both start from
 * that sorted list, so match m carries number m as an anchor on the page and as a line of the
 * keyword-in-context list.
 */
#include "corpus/passage.h"

#include <algorithm>
#include <cstdio>

#include "base/unicode.h"
#include "corpus/hitmark.h"
#include "corpus/punctuation.h"
#include "corpus/render.h"

namespace {

// The most characters a "*" may stand for, as without the option.
constexpr std::size_t kMaxGapCharacters = 300;

// False for the gap and any-one kinds.
bool IsCharacter(const PassageAtom& atom) { return atom.kind == PassageAtomKind::kCharacter; }

// A stretch of a keyword between two "*": atoms [begin, end).
struct Segment {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::size_t size() const { return end - begin; }
};

// Cuts the atoms at each gap, treating the end as one more gap; runs of gaps and gaps at either
// end give no empty segment. Example: [甲, gap, gap, 乙] gives [0, 1) and [3, 4).
std::vector<Segment> SegmentsOf(const PassageKeyword& keyword) {
  std::vector<Segment> segments;
  std::size_t begin = 0;
  for (std::size_t i = 0; i <= keyword.atoms.size(); ++i) {
    if (i < keyword.atoms.size() && keyword.atoms[i].kind != PassageAtomKind::kGap) continue;
    if (i > begin) segments.push_back({begin, i});
    begin = i + 1;
  }
  return segments;
}

// An any-one atom takes whatever code point it meets; a character atom takes only one of its
// forms.
bool Accepts(const PassageAtom& atom, char32_t codePoint) {
  if (atom.kind == PassageAtomKind::kAnyOne) return true;
  return std::find(atom.forms.begin(), atom.forms.end(), codePoint) != atom.forms.end();
}

}  // namespace

// Each segment loses its leading and trailing non-character atoms, segments left empty are
// dropped, and the rest are joined by one gap each. Example: ?甲?*?*乙 gives 甲, gap, 乙. A keyword of
// only any-one atoms ends with no atoms, and Find then matches nothing.
PassageKeyword MakePassageKeyword(const std::vector<PassageAtom>& typed) {
  std::vector<PassageAtom> kept;
  for (const PassageAtom& atom : typed) {
    const bool empty = IsCharacter(atom) && atom.forms.empty();
    // The empty test comes first, so front() is never read on an atom with no forms.
    if (empty || (IsCharacter(atom) && IsPassedOver(atom.forms.front()))) continue;
    kept.push_back(atom);
  }
  PassageKeyword keyword;
  for (const Segment& segment : SegmentsOf(PassageKeyword{kept})) {
    std::size_t begin = segment.begin, end = segment.end;
    while (begin < end && !IsCharacter(kept[begin])) ++begin;
    while (end > begin && !IsCharacter(kept[end - 1])) --end;
    if (begin == end) continue;
    if (!keyword.atoms.empty()) keyword.atoms.push_back({PassageAtomKind::kGap, {}});
    keyword.atoms.insert(keyword.atoms.end(), kept.begin() + static_cast<std::ptrdiff_t>(begin),
                         kept.begin() + static_cast<std::ptrdiff_t>(end));
  }
  return keyword;
}

// Character indices run across all runs of the cell in text order. The stretch number grows after
// every tag and after every run, so two characters share a stretch only when nothing but text lies
// between them in one run. Example: a run 甲<p>乙 followed by an annotation run 丙 gives stretches 0,
// 1 and 2.
PassageText::PassageText(std::string_view pageText, std::string_view storedName) {
  SplitPage(pageText, m_nodes);
  m_nSelector = CellSelector(storedName);
  // SplitPage always appends three nodes with the title first, so the cell of selector s is node s
  // + 1; this holds for a selector of 0 or 1.
  SplitRuns(m_nodes[static_cast<std::size_t>(m_nSelector) + 1].text, m_runs);
  uint32_t stretch = 0;
  for (std::size_t run = 0; run < m_runs.size(); ++run, ++stretch) {
    const std::string_view text = m_runs[run].text;
    for (std::size_t i = 0; i < text.size();) {
      if (text[i] == '<') {
        // A run holds whole tags: '<' up to the next '>'.
        const std::size_t close = text.find('>', i);
        i = close == std::string_view::npos ? text.size() : close + 1;
        ++stretch;
        continue;
      }
      // begin and end are byte offsets within the run's own text, not the page; MarkPassages and
      // the context helpers slice that run with them.
      Character& character = m_characters.emplace_back();
      character.begin = static_cast<uint32_t>(i);
      character.codePoint = NextCodePoint(text, i);
      character.end = static_cast<uint32_t>(i);
      character.run = static_cast<uint32_t>(run);
      character.stretch = stretch;
      character.passedOver = IsPassedOver(character.codePoint);
    }
  }
}

namespace {

using Characters = std::vector<PassageText::Character>;

// Matches one keyword along one level: `level` holds, in text order, the
// indices of the level's characters that are not passed over.
class LevelMatcher {
 public:
  // Holds references only, so the characters, level and keyword must outlive it, as they do in
  // FindPassages, where it lives for one Find call.
  LevelMatcher(const Characters& characters, const std::vector<std::size_t>& level, const PassageKeyword& keyword)
      : m_characters(characters), m_level(level), m_keyword(keyword), m_segments(SegmentsOf(keyword)) {}

  void Find(std::size_t keywordIndex, std::vector<PassageMatch>& matches) {
    if (m_segments.empty()) return;
    // The places (in the level) where each segment starts a completable
    // match, from the last segment back to the first (see corpus/passage.h).
    std::vector<std::vector<std::size_t>> completable(m_segments.size());
    // Walked from the last segment back, so completable[s + 1] is final before segment s tests
    // against it; each list comes out ascending, since `at` only grows.
    for (std::size_t s = m_segments.size(); s-- > 0;) {
      // `next` only moves forward: LastOf(s, at) grows with `at`, so the first start past it never
      // lies before the one found for a smaller `at`.
      std::size_t next = 0;
      // A segment needs size() consecutive level entries, so a segment longer than the level tries
      // no start.
      for (std::size_t at = 0; at + m_segments[s].size() <= m_level.size(); ++at) {
        if (!SegmentAt(s, at)) continue;
        // The last segment completes by itself; any earlier one needs the next segment's first
        // completable start to be in reach.
        if (s + 1 == m_segments.size() || FirstFitting(completable[s + 1], LastOf(s, at), next)) {
          completable[s].push_back(at);
        }
      }
    }
    for (const std::size_t start : completable[0]) {
      // The first completion: each later segment at its first completable
      // start past the one before, which is there since `start` was kept.
      std::size_t at = start;
      for (std::size_t s = 1; s < m_segments.size(); ++s) {
        at = *std::upper_bound(completable[s].begin(), completable[s].end(), LastOf(s - 1, at));
      }
      // Kept as character indices, not level places, so passed-over characters inside the span
      // count as part of the match.
      matches.push_back({m_level[start], m_level[LastOf(m_segments.size() - 1, at)], keywordIndex});
    }
  }

 private:
  std::size_t LastOf(std::size_t segment, std::size_t at) const { return at + m_segments[segment].size() - 1; }

  // Atom k of the segment is tested against the k-th level entry from `at`, so passed-over
  // characters, tags or annotation runs between those entries do not break a segment.
  bool SegmentAt(std::size_t segment, std::size_t at) const {
    const Segment& atoms = m_segments[segment];
    for (std::size_t k = 0; k < atoms.size(); ++k) {
      if (!Accepts(m_keyword.atoms[atoms.begin + k], m_characters[m_level[at + k]].codePoint)) return false;
    }
    return true;
  }

  // Moves `next` to the first of `starts` past `last`, and answers whether
  // a "*" reaches it from `last`. Past the first, none can: a later start
  // lies further off, in the same stretch or a later one.
  bool FirstFitting(const std::vector<std::size_t>& starts, std::size_t last, std::size_t& next) const {
    while (next < starts.size() && starts[next] <= last) ++next;
    if (next == starts.size()) return false;
    // Both are character indices, so to - from - 1 counts every character between them,
    // passed-over ones included. Example: from 10 and to 311 leave 300 between and fit; to 312
    // does not. A start in another stretch never fits.
    const std::size_t from = m_level[last], to = m_level[starts[next]];
    return m_characters[from].stretch == m_characters[to].stretch && to - from - 1 <= kMaxGapCharacters;
  }

  const Characters& m_characters;
  const std::vector<std::size_t>& m_level;
  const PassageKeyword& m_keyword;
  std::vector<Segment> m_segments;
};

// The levels `displayCode` searches, each as the indices of its characters
// that are not passed over.
std::vector<std::vector<std::size_t>> LevelsOf(const PassageText& text, DisplayCode displayCode) {
  std::vector<std::vector<std::size_t>> levels;
  const bool main = displayCode == DisplayCode::kFullText || displayCode == DisplayCode::kMainText;
  const bool notes = displayCode == DisplayCode::kFullText || displayCode == DisplayCode::kAnnotations;
  if (!main && !notes) return levels;
  // The main text's level comes first, and is made, left empty, even when only annotations are
  // searched.
  levels.emplace_back();  // the main text's
  // Starts past every run, so the first annotation character opens a level.
  std::size_t noteRun = text.runs().size();
  const Characters& characters = text.characters();
  for (std::size_t k = 0; k < characters.size(); ++k) {
    const PassageText::Character& character = characters[k];
    // Passed-over characters are never matched against, so a keyword matches across them.
    if (character.passedOver) continue;
    const bool inNote = text.runs()[character.run].kind == RunKind::kAnnotation;
    if (!inNote) {
      if (main) levels.front().push_back(k);
      continue;
    }
    if (!notes) continue;
    // Each annotation run gets its own level, so no match joins two annotations; main text on both
    // sides of an annotation shares the first level.
    if (character.run != noteRun) levels.emplace_back();
    noteRun = character.run;
    levels.back().push_back(k);
  }
  return levels;
}

}  // namespace

// Levels share no characters and each start in a level yields one match, so no two matches tie on
// both sort keys and the unstable sort still gives one order.
void FindPassages(const PassageText& text, const std::vector<PassageKeyword>& keywords, DisplayCode displayCode,
                  std::vector<PassageMatch>& matches) {
  matches.clear();
  const std::vector<std::vector<std::size_t>> levels = LevelsOf(text, displayCode);
  for (std::size_t k = 0; k < keywords.size(); ++k) {
    for (const std::vector<std::size_t>& level : levels) {
      LevelMatcher(text.characters(), level, keywords[k]).Find(k, matches);
    }
  }
  std::sort(matches.begin(), matches.end(), [](const PassageMatch& a, const PassageMatch& b) {
    return a.first != b.first ? a.first < b.first : a.keyword < b.keyword;
  });
}

namespace {

// The number is zero-padded to at least four digits; the buffer holds any int.
void AppendAnchor(int number, std::string& out) {
  char digits[16];
  const int length = std::snprintf(digits, sizeof digits, "%04d", number);
  out += kAnchorHead;
  out.append(digits, static_cast<std::size_t>(length));
  out += kAnchorTail;
}

// The selected cell with the matches marked, its runs set back into the
// annotation tags as RenderKeyword sets them.
std::string MarkPassages(const PassageText& text, const std::vector<PassageMatch>& matches) {
  const Characters& characters = text.characters();
  // How many matches cover each character.
  std::vector<int> opened(characters.size() + 1, 0);
  for (const PassageMatch& match : matches) {
    ++opened[match.first];
    --opened[match.last + 1];
  }
  std::string out;
  // k and m carry over from run to run: characters come in run order and matches sorted by first
  // character, so each match's anchor is written once, before its first character.
  std::size_t k = 0, m = 0;
  int covering = 0;
  for (std::size_t run = 0; run < text.runs().size(); ++run) {
    const bool note = text.runs()[run].kind == RunKind::kAnnotation;
    const std::string_view runText = text.runs()[run].text;
    // SplitRuns removed the annotation tags; they are written back around each annotation run.
    if (note) out += kAnnotationOpen;
    bool open = false;
    std::size_t copied = 0;
    for (; k < characters.size() && characters[k].run == run; ++k) {
      const PassageText::Character& character = characters[k];
      covering += opened[k];
      // Between two characters only tags: the highlight stops before them.
      if ((character.begin > copied || covering == 0) && open) {
        out += kHighlightClose;
        open = false;
      }
      out += runText.substr(copied, character.begin - copied);
      // An anchor goes after any tags before its character and ahead of the highlight opened for
      // it; a match starting inside an open highlight puts its anchor within it.
      for (; m < matches.size() && matches[m].first == k; ++m) AppendAnchor(static_cast<int>(m), out);
      if (covering > 0 && !open) {
        out += kHighlightOpen;
        open = true;
      }
      out += runText.substr(character.begin, character.end - character.begin);
      copied = character.end;
    }
    // A highlight never runs past its run's end; trailing tags follow it.
    if (open) out += kHighlightClose;
    out += runText.substr(copied);
    if (note) out += kAnnotationClose;
  }
  return out;
}

// The bytes of up to `count` characters of the stretch of `k` before it.
std::string ContextBefore(const PassageText& text, std::size_t k, std::size_t count) {
  const Characters& characters = text.characters();
  // Stops at `count` characters or at the stretch's edge, so the context never crosses a tag or
  // run boundary. All these characters lie in k's run, so one slice of that run gives their bytes.
  std::size_t from = k;
  while (from > 0 && k - from < count && characters[from - 1].stretch == characters[k].stretch) --from;
  const std::string_view run = text.runs()[characters[k].run].text;
  return std::string(run.substr(characters[from].begin, characters[k].begin - characters[from].begin));
}

// The same after it.
std::string ContextAfter(const PassageText& text, std::size_t k, std::size_t count) {
  const Characters& characters = text.characters();
  std::size_t to = k;
  while (to + 1 < characters.size() && to - k < count && characters[to + 1].stretch == characters[k].stretch) ++to;
  const std::string_view run = text.runs()[characters[k].run].text;
  return std::string(run.substr(characters[k].end, characters[to].end - characters[k].end));
}

// The characters from `first` to `last`, their tags left out.
std::string StretchText(const PassageText& text, std::size_t first, std::size_t last) {
  std::string out;
  // Takes every character from first to last by index, whatever run or level holds it, so
  // annotation characters inside a main-text match's span come along too.
  for (std::size_t k = first; k <= last; ++k) {
    const PassageText::Character& character = text.characters()[k];
    out += std::string_view(text.runs()[character.run].text).substr(character.begin, character.end - character.begin);
  }
  return out;
}

}  // namespace

int RenderPassages(std::string_view pageText, std::string_view storedName, const std::vector<PassageKeyword>& keywords,
                   DisplayCode displayCode, std::string& output) {
  // With no keywords the output is left as it was and 0 is returned.
  if (keywords.empty()) return 0;
  const PassageText text(pageText, storedName);
  std::vector<PassageMatch> matches;
  FindPassages(text, keywords, displayCode, matches);
  // A copy: only the selected cell is replaced, and the PassageText keeps its nodes.
  std::vector<HTMLNode> nodes = text.nodes();
  const int code = static_cast<int>(displayCode);
  // A display code outside 0 to 2 empties the cell; the count returned is still matches.size().
  nodes[static_cast<std::size_t>(text.selector()) + 1].text =
      code < 0 || code > 2 ? std::string() : MarkPassages(text, matches);
  output.clear();
  AppendFrame(nodes, output);
  // MarkPassages writes one anchor per match, so this equals the anchors on the page when the cell
  // is marked.
  return static_cast<int>(matches.size());
}

// Lines follow FindPassages' order, and line m carries m, the number RenderPassages gives the same
// match's anchor. There is no early return on empty keywords; FindPassages then finds nothing and
// the list is empty.
std::vector<KwicLine> PassageOccurrences(std::string_view pageText, std::string_view storedName,
                                         const std::vector<PassageKeyword>& keywords, DisplayCode displayCode,
                                         std::size_t context) {
  const PassageText text(pageText, storedName);
  std::vector<PassageMatch> matches;
  FindPassages(text, keywords, displayCode, matches);
  std::vector<KwicLine> lines;
  lines.reserve(matches.size());
  for (std::size_t m = 0; m < matches.size(); ++m) {
    const PassageMatch& match = matches[m];
    // Context on each side stays within the stretch of the match's first or last character.
    lines.push_back({ContextBefore(text, match.first, context), StretchText(text, match.first, match.last),
                     ContextAfter(text, match.last, context), static_cast<int>(m)});
  }
  return lines;
}
