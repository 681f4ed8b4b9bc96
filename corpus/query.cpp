/*
 * Turns typed search text into keywords made of atoms, and spells a query's extra options as text
 * fields. ParseKeywords cuts the text at separators and hands each run to ParseKeyword, which
 * joins surrogate pairs and maps "?" and "*" to wildcard atoms. SearchQuery::Exclude and
 * ParseQuery both build on ParseKeywords. OptionFields writes the "name=value" fields and
 * ReadOptionField reads them back, so the two must agree on the field constants.
 */
#include "corpus/query.h"

#include <charconv>

#include "base/unicode.h"
#include "corpus/nearwindow.h"

namespace {

// With kAsciiSpace, U+3000 is not a separator and becomes a character atom inside the keyword.
bool IsSeparator(char16_t unit, Separators separators) {
  return unit == u' ' || (separators == Separators::kSpaces && unit == u'\u3000');
}

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

QueryAtom AtomOf(char32_t character) {
  if (character == U'?') return {AtomKind::kAnyOne, character};
  if (character == U'*') return {AtomKind::kGap, character};
  return {AtomKind::kCharacter, character};
}

}  // namespace

QueryKeyword ParseKeyword(std::u16string_view text) {
  QueryKeyword keyword{std::u16string(text), {}};
  for (size_t i = 0; i < text.size(); ++i) {
    // A unit that is not part of a pair, including a lone low surrogate, becomes its own atom.
    char32_t character = text[i];
    if (IsHighSurrogate(text[i])) {
      // A high surrogate that ends the text is dropped from the atoms, though the keyword's text
      // still holds it.
      if (i + 1 == text.size()) break;
      if (IsLowSurrogate(text[i + 1])) {
        // For example, D840 DC00 gives 0x40 * 1024 + 0 + 0x10000 = 0x20000.
        character = (character - 0xD800) * 1024 + (text[i + 1] - 0xDC00) + 0x10000;
        ++i;
      }
    }
    keyword.atoms.push_back(AtomOf(character));
  }
  return keyword;
}

// Any mode other than kOr is named "and".
std::string_view ModeName(SearchMode mode) { return mode == SearchMode::kOr ? "or" : "and"; }

bool ModeOfName(std::string_view name, SearchMode& mode) {
  if (name != "and" && name != "or") return false;
  mode = name == "or" ? SearchMode::kOr : SearchMode::kAnd;
  return true;
}

std::string QueryKeyword::Utf8() const {
  std::string bytes;
  for (const QueryAtom& atom : atoms) AppendUtf8(atom.character, bytes);
  return bytes;
}

std::vector<QueryKeyword> ParseKeywords(std::u16string_view text, Separators separators) {
  std::vector<QueryKeyword> keywords;
  size_t start = 0;
  // The loop runs one index past the end so that the last run is flushed. The i > start test drops
  // the empty runs from leading, trailing or repeated separators.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && !IsSeparator(text[i], separators)) continue;
    if (i > start) keywords.push_back(ParseKeyword(text.substr(start, i - start)));
    start = i + 1;
  }
  return keywords;
}

SearchQuery& SearchQuery::Exclude(std::u16string_view excludedKeywords) {
  excludedText = excludedKeywords;
  // The excluded keywords are always cut at both kinds of space.
  excluded = ParseKeywords(excludedKeywords);
  return *this;
}

std::u16string SearchQuery::EngineText() const {
  std::u16string spelled = text;
  for (char16_t& unit : spelled) {
    // Only U+0020 is replaced, so the text keeps its length.
    if (unit == u' ') unit = u'\u3000';
  }
  return spelled;
}

uint32_t SearchQuery::NearWidth() const {
  const bool valid = nearWindow >= kMinNearWindow && nearWindow <= kMaxNearWindow;
  // For example, nearWindow 12 in AND mode gives 12. It gives 0 in OR mode, at 301, or when
  // ignorePunctuation or regex is set.
  return mode == SearchMode::kAnd && !ignorePunctuation && !regex && valid ? static_cast<uint32_t>(nearWindow) : 0;
}

SearchQuery ParseQuery(std::u16string_view text, SearchMode mode, DisplayCode target, bool variants) {
  // The query starts with no excluded keywords and nearWindow 0. ignorePunctuation and regex take
  // their false defaults.
  return SearchQuery{std::u16string(text), ParseKeywords(text), mode, target, variants, {}, {}, 0};
}

namespace {

constexpr std::string_view kExcludedField = "not=";
constexpr std::string_view kNearField = "near=";

// A width of near=N: decimal digits only, 1 to 300; `width` is left as it
// was when they do not read.
bool ReadNearWidth(std::string_view digits, int& width) {
  const char* end = digits.data() + digits.size();
  int value = 0;
  const auto [stop, failure] = std::from_chars(digits.data(), end, value);
  // from_chars accepts a leading "-" for int, so it is refused here by hand. "+5" and " 5" fail to
  // parse, "5x" stops short of the end, and a value too large for int reports an error.
  if (digits.empty() || digits.front() == '-' || failure != std::errc() || stop != end) return false;
  if (value < kMinNearWindow || value > kMaxNearWindow) return false;
  // `width` is set only after every check passes, so a bad field leaves the query's width
  // unchanged.
  width = value;
  return true;
}

constexpr std::string_view kPunctuationField = "punctuation=ignore";

constexpr std::string_view kRegexField = "regex=on";

}  // namespace

std::vector<std::string> OptionFields(const SearchQuery& query) {
  std::vector<std::string> fields;
  // The test is on the parsed keywords, so excluded text made only of spaces writes no field, as
  // "never empty" requires.
  if (!query.excluded.empty()) fields.push_back(std::string(kExcludedField) + ToUtf8(query.excludedText));
  if (query.nearWindow != 0) fields.push_back(std::string(kNearField) + std::to_string(query.nearWindow));
  if (query.ignorePunctuation) fields.emplace_back(kPunctuationField);
  if (query.regex) fields.emplace_back(kRegexField);
  return fields;
}

bool ReadOptionField(std::string_view field, SearchQuery& query) {
  // "near" without "=" does not match here. It falls through to the not= test and is refused.
  if (field.starts_with(kNearField)) return ReadNearWidth(field.substr(kNearField.size()), query.nearWindow);
  if (field == kPunctuationField) {
    query.ignorePunctuation = true;
    return true;
  }
  if (field == kRegexField) {
    query.regex = true;
    return true;
  }
  if (!field.starts_with(kExcludedField)) return false;
  std::u16string excluded;
  // A value that is not valid UTF-8 fails the field.
  if (!Utf8ToUtf16(field.substr(kExcludedField.size()), excluded)) return false;
  query.Exclude(excluded);
  // A not= value that yields no keywords is refused, mirroring OptionFields, which never writes an
  // empty one.
  return !query.excluded.empty();
}
