// Matching a keyword with punctuation ignored (句読点を無視): a scholar
// types a passage as 學而時習之不亦說乎 and finds 學而時習之，不亦說乎.
//
// One matcher serves the engine's count, the renderer's marks and keyword
// in context, so the three agree by construction: the engine reads each
// page its index leaves as a candidate and counts what FindPassages finds
// there; RenderPassages marks and anchors those same matches, and
// PassageOccurrences gives a line for each.
//
// What a keyword matches. The selected cell of the page (corpus/render.h,
// CellSelector) is read as characters in text order. The characters of
// corpus/punctuation.h are passed over, in the page and in the keyword
// alike; so are the page's tags (a line break, a heading), which the
// matcher never counts as characters. Two keyword characters then match
// two characters of the page that follow each other once those are left
// out, however much stood between. Levels:
//
//   * the main text: every main-text character of the cell; a note (an
//     annotation run) between two of them is passed over whole, so 差別
//     finds 差（音雌）別;
//   * each note on its own: a match inside a note stays inside that note,
//     and never runs from a note into the main text or the next note.
//
// The full-text target matches on every level, the main-text target on the
// main text only, the annotation target in each note; any other display
// code matches nothing.
//
// Wildcards. "?" is one character that is not passed over (so 學?時 finds
// 學而，時 and 學，而時). "*" is a gap as without the option: the
// characters after it stand within the same paragraph, with no tag nor note
// boundary between, and at most 300 characters (punctuation included) lie
// between the last character before it and the first after. "?" and "*" at
// either end of a stretch of characters bound nothing and are dropped, as
// without the option; so are repeated "*".
//
// Counting. A keyword matches once at each character where a match can
// start, however many ways it can be completed; overlapping matches all
// count. Where "*" offers several completions, the mark runs to the first.
// Each keyword's matches count on their own, one keyword the same as
// another only once.
#ifndef CODEXA_CORPUS_PASSAGE_H_
#define CODEXA_CORPUS_PASSAGE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "corpus/displaycode.h"
#include "corpus/kwic.h"
#include "corpus/pagesplit.h"

enum class PassageAtomKind { kCharacter, kAnyOne, kGap };

// One atom of a keyword under the option. A character atom accepts each of
// its forms (the character, or its variant forms when they are folded).
struct PassageAtom {
  PassageAtomKind kind = PassageAtomKind::kCharacter;
  std::vector<char32_t> forms;

  bool operator==(const PassageAtom&) const = default;
};

struct PassageKeyword {
  std::vector<PassageAtom> atoms;

  bool operator==(const PassageKeyword&) const = default;
};

// The keyword of `atoms` as typed: the characters punctuation.h names are
// dropped (a character atom is dropped when its first form is one), and
// the wildcards that bound nothing, as said above. A keyword left without
// a character matches nothing.
PassageKeyword MakePassageKeyword(const std::vector<PassageAtom>& atoms);

// The selected cell of a stored page, read for matching.
class PassageText {
 public:
  struct Character {
    char32_t codePoint = 0;
    uint32_t run = 0;      // the run of the cell it stands in
    uint32_t begin = 0;    // its bytes in that run's text
    uint32_t end = 0;
    uint32_t stretch = 0;  // numbers the text between two tags or run ends
    bool passedOver = false;
  };

  PassageText(std::string_view pageText, std::string_view storedName);

  // Title, first cell and second cell (corpus/pagesplit.h).
  const std::vector<HTMLNode>& nodes() const { return m_nodes; }
  int selector() const { return m_nSelector; }
  const std::vector<FilterItem>& runs() const { return m_runs; }
  const std::vector<Character>& characters() const { return m_characters; }

 private:
  std::vector<HTMLNode> m_nodes;
  int m_nSelector = 0;
  std::vector<FilterItem> m_runs;
  std::vector<Character> m_characters;
};

// One match: its first and last character (indices into characters()) and
// the keyword's index.
struct PassageMatch {
  std::size_t first = 0;
  std::size_t last = 0;
  std::size_t keyword = 0;

  bool operator==(const PassageMatch&) const = default;
};

// Replaces `matches` with those of every keyword on the levels that
// `displayCode` searches, in text order: by first character, then by
// keyword.
void FindPassages(const PassageText& text, const std::vector<PassageKeyword>& keywords, DisplayCode displayCode,
                  std::vector<PassageMatch>& matches);

// The page frame around the title and cells of `pageText`, the selected
// cell's matches highlighted: every character from a match's first to its
// last, punctuation and notes between included, the highlight closed
// before each tag and opened again after it so that the markup nests.
// One anchor per match, before its first character, numbered in text
// order from 0. Returns the number of anchors (the number of matches);
// with no keywords it returns 0 and leaves `output` untouched. A display
// code outside the three leaves the cell empty, as RenderKeyword does.
int RenderPassages(std::string_view pageText, std::string_view storedName, const std::vector<PassageKeyword>& keywords,
                   DisplayCode displayCode, std::string& output);

// A line for each match, in text order, its anchor the one RenderPassages
// writes before it: the matched stretch without its tags, and up to
// `context` characters either side, stopping at a tag as keyword in
// context always does.
std::vector<KwicLine> PassageOccurrences(std::string_view pageText, std::string_view storedName,
                                         const std::vector<PassageKeyword>& keywords, DisplayCode displayCode,
                                         std::size_t context);

#endif  // CODEXA_CORPUS_PASSAGE_H_
