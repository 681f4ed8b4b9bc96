// The characters a search that ignores punctuation (句読点を無視,
// SearchQuery::ignorePunctuation) passes over between a keyword's
// characters. This is the one place that says which they are:
//
//   * general category P, punctuation: 、。，．；：？！ and the brackets
//     and quotation marks 「」『』（）《》〈〉【】, the middle dot ・,
//     dashes and the like, which an editor adds and a scholar typing a
//     passage leaves out;
//   * general category S, symbols: marks such as ○ ◎ △ ※ and the
//     ideographic description characters, which editions use as reading
//     aids and which are no part of the text's words;
//   * general category Z, separators: the ideographic space U+3000 and the
//     other spaces, and the line and paragraph separators;
//   * the ideographic marks: the ideographic tone marks U+302A–U+302D
//     (category Mn, signs written beside a character, never one of the
//     text's characters themselves).
//
// The categories are read from ICU (Debian libicu-dev, u_charType), so they
// follow the Unicode version ICU knows rather than a table of our own. What
// stays: letters and numbers of every kind, the iteration mark 々 (Lm) and
// the ideographic zero 〇 (Nl), which stand for characters of the text.
// The page's paragraph breaks are tags, not characters; the matcher passes
// over those itself (corpus/passage.h).
#ifndef CODEXA_CORPUS_PUNCTUATION_H_
#define CODEXA_CORPUS_PUNCTUATION_H_

// Whether `codePoint` is one of the characters above. Anything beyond
// U+10FFFF is not.
bool IsPassedOver(char32_t codePoint);

#endif  // CODEXA_CORPUS_PUNCTUATION_H_
