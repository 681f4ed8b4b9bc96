#include "corpus/nearmark.h"

#include <algorithm>

#include "base/unicode.h"

namespace {

// The most characters a "*" stands for, as the engine allows.
constexpr uint32_t kMaxGap = 300;
// The positions a tag takes in the index (tools/build/indexedtext.h): more
// than any window spans, so a run's stretches between tags never share one.
constexpr uint32_t kTagGap = 1000;
// No start: past every position of a stretch.
constexpr uint32_t kNone = UINT32_MAX;

using Segment = std::vector<NearKeyword::Term>;

// The characters a segment spans, first to last.
uint32_t SpanOf(const Segment& segment) { return segment.back().position - segment.front().position; }

bool OccursAt(std::u32string_view text, const Segment& segment, size_t start) {
  const uint32_t first = segment.front().position;
  for (const NearKeyword::Term& term : segment) {
    const size_t at = start + (term.position - first);
    if (at >= text.size()) return false;
    if (std::find(term.accepts.begin(), term.accepts.end(), text[at]) == term.accepts.end()) return false;
  }
  return true;
}

}  // namespace

NearKeyword MakeNearKeyword(const std::vector<KeywordAtom>& atoms) {
  NearKeyword keyword;
  keyword.segments.emplace_back();
  uint32_t position = 0;
  for (const KeywordAtom& atom : atoms) {
    if (atom.wildcard == '*') {
      if (!keyword.segments.back().empty()) keyword.segments.emplace_back();
      continue;
    }
    if (atom.wildcard == 0) {
      NearKeyword::Term& term = keyword.segments.back().emplace_back();
      term.position = position;
      for (const std::string& spelling : atom.spellings) {
        size_t at = 0;
        if (spelling.empty()) continue;
        const uint32_t character = NextCodePoint(spelling, at);
        if (at == spelling.size()) term.accepts.push_back(character);
      }
    }
    ++position;
  }
  if (keyword.segments.back().empty()) keyword.segments.pop_back();
  return keyword;
}

void AppendStretchMatches(std::u32string_view text, const NearKeyword& keyword, uint32_t base,
                          std::vector<MatchInterval>& matches) {
  const std::vector<Segment>& segments = keyword.segments;
  if (segments.empty() || text.empty()) return;
  const size_t length = text.size();
  // The distance from one segment's last character to the next one's first
  // ranges from what the keyword puts between them ("?" each take one) to
  // 300 more.
  const auto leastDistance = [&](size_t k) { return segments[k + 1].front().position - segments[k].back().position; };
  // completable[k][x]: whether segments k, k + 1, ... all match in turn
  // from a start of segment k at x. Resolved from the last segment back, so
  // that a start counts only with a completion; one bit a place, as a long
  // keyword may have many segments.
  std::vector<std::vector<bool>> completable(segments.size(), std::vector<bool>(length, false));
  // The first completable start of segment k at or after `from` and at
  // most 300 further, or kNone.
  const auto firstCompletable = [&](size_t k, size_t from) {
    for (size_t at = from; at < length && at - from <= kMaxGap; ++at) {
      if (completable[k][at]) return static_cast<uint32_t>(at);
    }
    return kNone;
  };
  for (size_t k = segments.size(); k-- > 0;) {
    // The first completable start of segment k + 1 at or after each place,
    // kept while the places go down: found for every start in one pass.
    uint32_t nextCompletable = kNone;
    size_t scanned = length;
    for (size_t start = length; start-- > 0;) {
      bool completes = OccursAt(text, segments[k], start);
      if (k + 1 < segments.size()) {
        const size_t from = start + SpanOf(segments[k]) + leastDistance(k);
        for (; scanned > from; --scanned) {
          if (completable[k + 1][scanned - 1]) nextCompletable = static_cast<uint32_t>(scanned - 1);
        }
        completes = completes && nextCompletable != kNone && nextCompletable - from <= kMaxGap;
      }
      completable[k][start] = completes;
    }
  }
  // From each start, every later segment at its earliest completable place:
  // that completion ends first.
  for (size_t start = 0; start < length; ++start) {
    if (!completable[0][start]) continue;
    size_t end = start + SpanOf(segments[0]);
    for (size_t k = 0; k + 1 < segments.size() && end != kNone; ++k) {
      const uint32_t next = firstCompletable(k + 1, end + leastDistance(k));
      end = next == kNone ? kNone : next + SpanOf(segments[k + 1]);
    }
    if (end != kNone) matches.push_back({static_cast<uint32_t>(base + start), static_cast<uint32_t>(base + end)});
  }
}

namespace {

// The characters of a run as the index counts them: each one's position
// and bytes.
struct RunCharacters {
  std::vector<uint32_t> positions;
  std::vector<MatchSpan> bytes;

  MatchSpan BytesOf(uint32_t first, uint32_t last) const {
    const auto at = [this](uint32_t position) {
      return static_cast<size_t>(std::lower_bound(positions.begin(), positions.end(), position) - positions.begin());
    };
    return {bytes[at(first)].begin, bytes[at(last)].end};
  }
};

// Reads the run's characters, and every keyword's matches in each stretch
// between its tags.
void ReadRun(std::string_view run, const std::vector<NearKeyword>& keywords, RunCharacters& characters,
             std::vector<std::vector<MatchInterval>>& matches) {
  matches.assign(keywords.size(), {});
  std::u32string stretch;
  uint32_t position = 0;
  uint32_t stretchBase = 0;
  const auto closeStretch = [&] {
    for (size_t k = 0; k < keywords.size(); ++k) AppendStretchMatches(stretch, keywords[k], stretchBase, matches[k]);
    stretch.clear();
  };
  for (size_t i = 0; i < run.size();) {
    if (run[i] == '<') {
      closeStretch();
      const size_t close = run.find('>', i);
      i = close == std::string_view::npos ? run.size() : close + 1;
      position += kTagGap;
      stretchBase = position;
      continue;
    }
    const size_t begin = i;
    stretch.push_back(NextCodePoint(run, i));
    characters.positions.push_back(position++);
    characters.bytes.push_back({begin, i});
  }
  closeStretch();
}

// The marks of the window [first, last]: the matches inside it, joined
// where they touch or overlap, in order.
std::vector<MatchSpan> MarksOf(const NearWindow& window, const std::vector<std::vector<MatchInterval>>& matches,
                               const RunCharacters& characters) {
  std::vector<MatchInterval> inside;
  for (const std::vector<MatchInterval>& keywordMatches : matches) {
    auto match = std::lower_bound(keywordMatches.begin(), keywordMatches.end(), window.first,
                                  [](const MatchInterval& m, uint32_t position) { return m.last < position; });
    for (; match != keywordMatches.end() && match->last <= window.last; ++match) {
      if (match->first >= window.first) inside.push_back(*match);
    }
  }
  std::sort(inside.begin(), inside.end(),
            [](const MatchInterval& a, const MatchInterval& b) { return a.first < b.first; });
  std::vector<MatchSpan> marks;
  uint64_t markedTo = 0;  // one past the last position marked
  for (const MatchInterval& match : inside) {
    if (!marks.empty() && match.first <= markedTo) {
      if (match.last + uint64_t{1} > markedTo) {
        marks.back().end = characters.BytesOf(match.last, match.last).end;
        markedTo = match.last + uint64_t{1};
      }
      continue;
    }
    marks.push_back(characters.BytesOf(match.first, match.last));
    markedTo = match.last + uint64_t{1};
  }
  return marks;
}

}  // namespace

void FindRunWindows(std::string_view run, const std::vector<NearKeyword>& keywords, uint32_t width,
                    std::vector<RunWindow>& windows) {
  windows.clear();
  RunCharacters characters;
  std::vector<std::vector<MatchInterval>> matches;
  ReadRun(run, keywords, characters, matches);
  std::vector<NearWindow> found;
  FindNearWindows(matches, width, found);
  for (const NearWindow& window : found) {
    windows.push_back({characters.BytesOf(window.first, window.last), MarksOf(window, matches, characters)});
  }
}

void MarkRunWindows(std::string_view run, const std::vector<RunWindow>& windows, int& counter, std::string& out) {
  size_t copied = 0;
  for (const RunWindow& window : windows) {
    for (size_t m = 0; m < window.marks.size(); ++m) {
      const MatchSpan& mark = window.marks[m];
      out += run.substr(copied, mark.begin - copied);
      if (m == 0) AppendAnchor(counter, out);
      out += kHighlightOpen;
      out += run.substr(mark.begin, mark.end - mark.begin);
      out += kHighlightClose;
      copied = mark.end;
    }
  }
  out += run.substr(copied);
}
