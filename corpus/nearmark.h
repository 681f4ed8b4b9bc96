// Proximity in a page's own text: the windows (corpus/nearwindow.h) of
// one run of the highlighted cell, found from the run's characters as the
// index counts them, and the run written again with them marked.
//
// A keyword is matched here as the engine matches it in its position
// lists, not as the plain highlighting pass does: every character of the
// text takes a position, a "?" stands for exactly one character (of any
// length in bytes), a "*" for 0 to 300 characters, and nothing matches
// across a tag. A match of a keyword with "*" reaches from each place it
// starts to the earliest place where it can end. So the windows found here
// are the windows the engine counts on the page.
//
// Each window gets one anchor, before its first mark; inside it the
// matches of every keyword that lie wholly in the window are highlighted
// (where they touch or overlap, as one mark), matches outside any window
// not at all.
#ifndef CODEXA_CORPUS_NEARMARK_H_
#define CODEXA_CORPUS_NEARMARK_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "corpus/hitmark.h"
#include "corpus/nearwindow.h"

// A keyword as proximity matches it: its characters with the code points
// each accepts, by keyword position ("?" takes a position, "*" none), in
// the segments "*" separates. Segments without characters are left out.
struct NearKeyword {
  struct Term {
    uint32_t position = 0;
    std::vector<uint32_t> accepts;
  };
  std::vector<std::vector<Term>> segments;
};

// The keyword of `atoms` (a character atom's spellings are whole UTF-8
// characters; ones that are not are left out of what it accepts).
NearKeyword MakeNearKeyword(const std::vector<KeywordAtom>& atoms);

// The matches of `keyword` in `text`, characters without a tag between
// them whose positions start at `base`: for every start, the match ending
// earliest, ascending. Appended to `matches`.
void AppendStretchMatches(std::u32string_view text, const NearKeyword& keyword, uint32_t base,
                          std::vector<MatchInterval>& matches);

// A window of a run: its bytes, from its first mark to its last, and the
// marks, in order.
struct RunWindow {
  MatchSpan whole;
  std::vector<MatchSpan> marks;
};

// The windows of `width` characters of `keywords` in `run` (one run of a
// cell, tags included), in order.
void FindRunWindows(std::string_view run, const std::vector<NearKeyword>& keywords, uint32_t width,
                    std::vector<RunWindow>& windows);

// Appends `run` with the windows marked to `out`; `counter` numbers the
// anchors, one per window.
void MarkRunWindows(std::string_view run, const std::vector<RunWindow>& windows, int& counter, std::string& out);

#endif  // CODEXA_CORPUS_NEARMARK_H_
