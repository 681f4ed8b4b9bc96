// A query: what the user typed into the keyword box, read once, with the
// options the search form set beside it. Everything that runs or shows a
// search takes this value: the engine's evaluation (engine/index.h), the
// renderer's marks and keyword in context (corpus/render.h, corpus/kwic.h),
// the search run and its history and bookmarks (session/), codexa-search.
//
// It lives in corpus/ because that is the lowest layer that reads it: the
// renderer marks a keyword by its pieces and wildcards and a target by its
// display code, both of this layer. The engine adds to it only what is its
// own: which characters have a posting list, their variant groups, and that
// the full-width "？" (U+FF1F) counts as a "?" there (the renderer marks it
// as the character it is).
//
// Keywords. The text is cut into keywords at spaces: U+0020 and the
// ideographic space U+3000 alike (runs of spaces, and spaces at either end,
// make no empty keyword). The engine's own entry points SearchAnd and
// SearchOr cut at U+0020 only, where a U+3000 inside a keyword is a
// character without a posting list; Separators says which rule applies. A
// keyword is a row of atoms, read by code point: a high surrogate followed
// by a low one is one character, any other surrogate stands for itself,
// and a high surrogate that ends a keyword is dropped (it has no character
// to make). The atoms:
//
//   "?"   one character, any              AtomKind::kAnyOne
//   "*"   a gap of up to 300 characters   AtomKind::kGap
//         within one paragraph
//   else  the character itself            AtomKind::kCharacter
//
// Regular expressions (正規表現). With `regex` each keyword is a pattern
// instead (corpus/regex.h): still cut at spaces, one pattern a keyword,
// AND and OR as for plain keywords (a space inside a pattern is written
// \x{20} or \s). "?" and "*" are then the pattern's own quantifiers, and
// its atoms are read as above but mean nothing. A match lies inside one
// stretch of the target's text between tags, never across a tag; empty
// matches are no hits; a page's count is the number of its non-overlapping
// matches. With folding, each literal character of a pattern also matches
// the forms of its variant group; escapes, classes like \p{Han} and
// backreferences keep their meaning. A pattern is UTF-8 with Unicode
// properties, at most kMaxPatternCharacters long, and runs under a match
// and a depth limit; one that does not compile, or reaches a limit, stops
// the search with a message.
//
// Excluded keywords (除外) are read by the same rules, as patterns too
// when `regex` is on. A page holding any
// of them (with the same wildcards, target and folding as the keywords)
// drops out of the result; they are neither counted nor marked.
//
// Proximity (近接, corpus/nearwindow.h). With a width N of 1 to 300 in AND
// mode, a page counts only where every keyword matches inside one window
// of N characters, counted as the index counts positions: every character
// of the cell, punctuation included, takes one, and a window never crosses
// a paragraph or an annotation's boundary. The page's hits are its
// windows, found left to right without overlapping; the renderer marks the
// matches inside each window, one anchor per window. With one keyword a
// window is one match of it no longer than N. Wildcards and folding work as
// without proximity; excluded keywords drop pages after the windows are
// counted. OR mode has no windows, and proximity is not measured across
// the punctuation 句読点を無視 passes over: the width is then ignored
// (NearWidth), and the search forms do not offer the two together.
// Regular expressions (regex=on) have their own means for both: with them
// the width and 句読点を無視 are ignored, and likewise not offered.
//
// Mode, target and folding. AND finds pages holding every keyword, OR pages
// holding any; the target is the display code of the text searched (full
// text, main text, annotations), and the marks are made in its runs only;
// with variant folding each character also matches the forms of its
// variant group (engine/variants.h).
//
// Spelled as text, for the files that keep a search (session/searchhistory.h,
// session/bookmarks.h): the mode is "and" or "or" (ModeName), nothing else;
// a file naming another mode is damaged, never read as AND. The options
// beyond keyword, mode, target and folding are kept as fields of their own,
// "name=value", each only when it is set, so that a plain search is kept as
// it always was (OptionFields):
//
//   not=KEYWORDS   the excluded keywords as typed; never empty
//   near=N         the proximity width, a decimal from 1 to 300
//   punctuation=ignore
//                  punctuation, symbols, spaces, paragraph breaks and notes
//                  between a keyword's characters are passed over
//                  (句読点を無視, corpus/passage.h); no other value
//   regex=on       the keywords are regular expressions
//
// A field of another name, or a value that does not read, makes the search
// unreadable.
#ifndef CODEXA_CORPUS_QUERY_H_
#define CODEXA_CORPUS_QUERY_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "corpus/displaycode.h"

// Pages holding every keyword, or any of them.
enum class SearchMode { kAnd = 0, kOr = 1 };

// "and" or "or".
std::string_view ModeName(SearchMode mode);
// The mode named `name`; false, with `mode` unchanged, for any other text.
bool ModeOfName(std::string_view name, SearchMode& mode);

enum class AtomKind { kCharacter, kAnyOne, kGap };

// One atom of a keyword. `character` is the code point typed, "?" and "*"
// included.
struct QueryAtom {
  AtomKind kind = AtomKind::kCharacter;
  char32_t character = 0;

  bool operator==(const QueryAtom&) const = default;
};

struct QueryKeyword {
  std::u16string text;  // as typed, between its separators
  std::vector<QueryAtom> atoms;

  // The keyword in UTF-8, a lone surrogate as the three bytes of its
  // value, as the renderer matches it against the page bytes.
  std::string Utf8() const;

  bool operator==(const QueryKeyword&) const = default;
};

// Where keywords are cut.
enum class Separators {
  kSpaces,      // U+0020 and U+3000
  kAsciiSpace,  // U+0020 only, as CIndex::SearchAnd and SearchOr cut
};

// The keywords of `text`, in order.
std::vector<QueryKeyword> ParseKeywords(std::u16string_view text, Separators separators = Separators::kSpaces);
// All of `text` as one keyword, spaces included (as characters).
QueryKeyword ParseKeyword(std::u16string_view text);

struct SearchQuery {
  // As typed; `keywords` is read from it.
  std::u16string text;
  std::vector<QueryKeyword> keywords;
  SearchMode mode = SearchMode::kAnd;
  DisplayCode target = DisplayCode::kFullText;
  bool variants = true;
  // The excluded keywords as typed, and as read.
  std::u16string excludedText;
  std::vector<QueryKeyword> excluded;
  // The proximity width (近接): 0 off, else 1 to 300.
  int nearWindow = 0;
  // 句読点を無視: keywords (the excluded ones too) match across punctuation,
  // paragraph breaks and notes, as corpus/passage.h tells.
  bool ignorePunctuation = false;
  // The keywords (and the excluded ones) are regular expressions.
  bool regex = false;

  // Sets the excluded keywords to those of `text`; answers the query.
  SearchQuery& Exclude(std::u16string_view text);

  // The text with every space as U+3000: the spelling the engine leaves
  // after it searched (CIndex::SearchAnd), which a bookmark keeps and a
  // bookmark's name shows.
  std::u16string EngineText() const;

  // The width of the windows this query counts: nearWindow in AND mode
  // when it lies from 1 to 300, else 0 (no windows).
  uint32_t NearWidth() const;

  // The keywords follow from the text.
  bool operator==(const SearchQuery& other) const {
    return text == other.text && mode == other.mode && target == other.target && variants == other.variants &&
           excludedText == other.excludedText && nearWindow == other.nearWindow &&
           ignorePunctuation == other.ignorePunctuation && regex == other.regex;
  }
};

// The query of `text` with these options.
SearchQuery ParseQuery(std::u16string_view text, SearchMode mode = SearchMode::kAnd,
                 DisplayCode target = DisplayCode::kFullText, bool variants = true);

// The option fields of `query`, UTF-8, in the order above; none for a
// plain search.
std::vector<std::string> OptionFields(const SearchQuery& query);
// Sets the option that `field` spells on `query`; false when it does not
// read.
bool ReadOptionField(std::string_view field, SearchQuery& query);

#endif  // CODEXA_CORPUS_QUERY_H_
