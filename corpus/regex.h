// Keywords read as regular expressions (the 正規表現 option): the scanner
// that reads a pattern's structure, and CRegex, a pattern compiled by PCRE2
// and matched the way every layer counts and marks it.
//
// The scanner walks the pattern's syntax once, for two things:
//
//   * folding: each literal character (outside and inside character
//     classes, and between \Q and \E) is written as a class of the forms
//     of its variant group, so that it matches any of them. Escapes (\x{..},
//     \p{Han}, \d), backreferences and the endpoints of a class's range keep
//     their meaning as written.
//   * required literals: the runs of literal characters that every match
//     must contain, in order; the engine narrows the candidate pages by
//     them. Conservative by design: a wrong literal would lose hits while a
//     missing one only costs speed. So an alternation at the top, a group
//     with "|" or a quantifier that allows nothing (?, *, {0,n}), a class,
//     any escape but \Q..\E, and the characters made optional by a
//     quantifier all contribute nothing; a group's own required runs count
//     when it stands exactly once. A pattern with inline option settings
//     ((?i), (?x)...) or a leading verb ((*UCP)...) has none at all.
//
// Matching. A pattern is compiled UTF-8, with Unicode properties for \d, \w
// and the like (PCRE2_UTF | PCRE2_UCP), with JIT where the platform has
// it, and runs under a match limit and a depth limit. A match lies inside
// one stretch of text between two tags (a paragraph, a heading, an
// annotation), never across a tag; empty matches are no hits. The matches
// of a stretch are its leftmost non-empty ones, each search going on
// behind the one before, so they never overlap.
#ifndef CODEXA_CORPUS_REGEX_H_
#define CODEXA_CORPUS_REGEX_H_

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "corpus/hitmark.h"

// The longest pattern taken, in characters.
inline constexpr std::size_t kMaxPatternCharacters = 1000;

// The forms a literal character stands for when folding: its variant set,
// itself included. An empty function folds nothing.
using VariantFormsOf = std::function<std::vector<char32_t>(char32_t)>;

// What the scanner reads from a pattern.
struct ScannedPattern {
  // The pattern as handed to PCRE2, UTF-8: the literals folded, the rest
  // as written.
  std::string source;
  // The runs of literal characters every match contains, as written.
  std::vector<std::u32string> required;
};

ScannedPattern ScanPattern(std::u32string_view pattern, const VariantFormsOf& forms);

// How matching a pattern ended.
enum class RegexStatus {
  kDone,
  kLimit,  // the match or depth limit was reached: the matches are incomplete
};

class CRegex {
 public:
  CRegex();
  ~CRegex();
  CRegex(CRegex&&) noexcept;
  CRegex& operator=(CRegex&&) noexcept;

  // Compiles `pattern` (UTF-16 as the keyword was typed), with its literals
  // folded by `forms`. False, with the message to show in `error`, when it
  // is too long or does not compile: 「正規表現を読めません（12 字目）:
  // missing closing parenthesis」 names PCRE2's reason and the character
  // where it stopped.
  bool Compile(std::u16string_view pattern, const VariantFormsOf& forms, std::string& error);

  // The required literals (ScannedPattern::required).
  const std::vector<std::u32string>& Required() const { return m_required; }

  // Appends the matches in `run` (a run of a cell, tags included, as
  // SplitRuns cuts it), in order, as byte spans of the run.
  RegexStatus FindMatches(std::string_view run, std::vector<MatchSpan>& spans) const;
  // The same in one stretch of text without tags, the spans moved on by
  // `offset`.
  RegexStatus FindInStretch(std::string_view stretch, std::size_t offset, std::vector<MatchSpan>& spans) const;

 private:
  struct Code;
  std::unique_ptr<Code> m_code;
  std::vector<std::u32string> m_required;
};

// The message for a search stopped by a limit.
extern const char* const kRegexLimitMessage;  // "正規表現の照合が上限に達したため検索を中止しました。…"

// Compiles every keyword of a query as a pattern; false with the first
// failure's message.
bool CompileRegexes(const std::vector<QueryKeyword>& keywords, const VariantFormsOf& forms,
                    std::vector<CRegex>& regexes, std::string& error);

#endif  // CODEXA_CORPUS_REGEX_H_
