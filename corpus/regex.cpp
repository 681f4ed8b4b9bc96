#define PCRE2_CODE_UNIT_WIDTH 8
#include "corpus/regex.h"

#include <pcre2.h>

#include <algorithm>
#include <cstdio>

#include "base/unicode.h"
#include "corpus/query.h"
#include "corpus/render.h"

const char* const kRegexLimitMessage =
    "正規表現の照合が上限に達したため検索を中止しました。パターンを絞り込んで下さい。";

namespace {

// Backtracking steps one match attempt may take, and how deep the
// interpreter may nest (JIT code is bounded by its stack instead).
constexpr uint32_t kMatchLimit = 5'000'000;
constexpr uint32_t kDepthLimit = 10'000;
constexpr uint32_t kHeapLimitKiB = 20 * 1024;
constexpr std::size_t kJitStackStart = 32 * 1024;
constexpr std::size_t kJitStackMax = 1024 * 1024;

bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool IsHexDigit(char32_t c) { return IsDigit(c) || (c >= U'a' && c <= U'f') || (c >= U'A' && c <= U'F'); }
bool IsOptionLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || c == U'-' || c == U'^'; }

// Reads one pattern's syntax, writing the pattern again with its literals
// folded and collecting the runs of literals every match holds
// (corpus/regex.h).
// How often a quantifier lets the atom before it stand.
enum class Repeat {
  kOptional,  // possibly not at all: ?, *, {0,n}
  kOnce,      // exactly once: no quantifier, {1}
  kMany,      // at least once, possibly more: +, {2}, {1,3}
};

class PatternScanner {
 public:
  PatternScanner(std::u32string_view pattern, const VariantFormsOf& forms) : m_pattern(pattern), m_forms(forms) {}

  ScannedPattern Scan() {
    ScannedPattern scanned;
    std::vector<std::u32string> required = Alternatives();
    // A ")" without its "(" (the raw pattern did not compile then): the
    // rest is written as it stands.
    while (m_at < m_pattern.size()) {
      Copy(1);
      Alternatives();
      required.clear();
    }
    scanned.source = std::move(m_out);
    if (!m_bNoLiterals) scanned.required = std::move(required);
    return scanned;
  }

 private:
  // The branches up to the ")" that closes the group (consumed) or the end:
  // the required runs of a single branch, none for several.
  std::vector<std::u32string> Alternatives() {
    std::vector<std::u32string> runs = Branch();
    bool several = false;
    while (m_at < m_pattern.size() && m_pattern[m_at] == U'|') {
      Copy(1);
      Branch();
      several = true;
    }
    if (m_at < m_pattern.size() && m_pattern[m_at] == U')' && m_nDepth > 0) Copy(1);
    if (several) runs.clear();
    return runs;
  }

  // One branch, up to "|", ")" or the end.
  std::vector<std::u32string> Branch() {
    std::vector<std::u32string> runs;
    std::u32string current;
    const auto flush = [&] {
      if (!current.empty()) runs.push_back(std::move(current));
      current.clear();
    };
    while (m_at < m_pattern.size()) {
      const char32_t c = m_pattern[m_at];
      if (c == U'|' || c == U')') break;
      if (c == U'\\' && Peek(1) == U'Q') {
        QuotedLiterals(current, flush);
        continue;
      }
      std::vector<std::u32string> groupRuns;
      bool literal = false;
      if (c == U'(') {
        groupRuns = Group();
      } else if (c == U'[') {
        CharacterClass();
      } else if (c == U'\\') {
        Escape();
      } else if (c == U'.' || c == U'^' || c == U'$') {
        Copy(1);
      } else {
        literal = true;
        ++m_at;
        WriteLiteral(c, false);
      }
      const Repeat repeat = Quantifier();
      if (literal) {
        AddLiteral(c, repeat, current, flush);
        continue;
      }
      flush();
      if (repeat != Repeat::kOptional) {
        for (std::u32string& run : groupRuns) runs.push_back(std::move(run));
      }
    }
    flush();
    return runs;
  }

  // \Q...\E: every character up to \E (or the end) a literal; a quantifier
  // after it applies to the last one.
  template <class Flush>
  void QuotedLiterals(std::u32string& current, Flush& flush) {
    m_at += 2;
    char32_t last = 0;
    bool any = false;
    while (m_at < m_pattern.size()) {
      if (m_pattern[m_at] == U'\\' && Peek(1) == U'E') {
        m_at += 2;
        break;
      }
      if (any) current += last;
      last = m_pattern[m_at++];
      any = true;
      WriteLiteral(last, true);
    }
    if (any) AddLiteral(last, Quantifier(), current, flush);
  }

  // Adds a literal with its quantifier to the run at hand: an optional
  // character is not required, and ends the run; a repeated one still
  // stands right after the run, but what follows it may not.
  template <class Flush>
  static void AddLiteral(char32_t c, Repeat repeat, std::u32string& current, Flush& flush) {
    if (repeat == Repeat::kOptional) return flush();
    current += c;
    if (repeat == Repeat::kMany) flush();
  }

  // A group from its "(": the required runs of its contents, for a group
  // that matches its contents (capturing, non-capturing, named, atomic);
  // none for a lookaround, a condition, a comment, a call or a verb.
  std::vector<std::u32string> Group() {
    Copy(1);
    if (Peek(0) == U'*') {
      m_bNoLiterals = true;  // a verb: (*UCP), (*CR), (*SKIP)...
      CopyThrough(U')');
      return {};
    }
    if (Peek(0) != U'?') return Contents(true);
    const char32_t kind = Peek(1);
    if (kind == U'#') {
      CopyThrough(U')');
      return {};
    }
    if (kind == U':' || kind == U'>' || kind == U'|') {
      Copy(2);
      return Contents(true);
    }
    if (kind == U'=' || kind == U'!' || (kind == U'<' && (Peek(2) == U'=' || Peek(2) == U'!'))) {
      Copy(kind == U'<' ? 3 : 2);
      return Contents(false);
    }
    if (kind == U'<' || kind == U'\'' || (kind == U'P' && Peek(2) == U'<')) {
      CopyThrough(kind == U'\'' ? U'\'' : U'>', kind == U'P' ? 3 : 2);
      return Contents(true);
    }
    if (kind == U'(') {
      Copy(1);
      return Contents(false);  // a condition, then its branches
    }
    if (IsOptionLetter(kind)) {
      std::size_t end = m_at + 1;
      while (end < m_pattern.size() && IsOptionLetter(m_pattern[end])) ++end;
      if (end < m_pattern.size() && (m_pattern[end] == U')' || m_pattern[end] == U':')) {
        m_bNoLiterals = true;  // (?i), (?x), (?s:...)
        const bool group = m_pattern[end] == U':';
        Copy(end + 1 - m_at);
        return group ? Contents(false) : std::vector<std::u32string>{};
      }
    }
    CopyThrough(U')');  // a call, a reference or a callout: (?1), (?&name), (?C)
    return {};
  }

  std::vector<std::u32string> Contents(bool counts) {
    ++m_nDepth;
    std::vector<std::u32string> runs = Alternatives();
    --m_nDepth;
    if (!counts) runs.clear();
    return runs;
  }

  // A character class from its "[", its literal members folded except the
  // endpoints of a range.
  void CharacterClass() {
    Copy(1);
    if (Peek(0) == U'^') Copy(1);
    bool first = true;
    bool member = false;  // a member stands before: a "-" may make a range
    bool rangeEnd = false;
    while (m_at < m_pattern.size()) {
      const char32_t c = m_pattern[m_at];
      if (c == U']' && !first) {
        Copy(1);
        return;
      }
      first = false;
      if (c == U'[' && Peek(1) == U':') {
        CopyPosixClass();
        member = true;
        continue;
      }
      if (c == U'\\' && Peek(1) == U'Q') {
        m_at += 2;
        while (m_at < m_pattern.size() && !(m_pattern[m_at] == U'\\' && Peek(1) == U'E')) {
          WriteClassMember(m_pattern[m_at], RangeEndpoint(m_at + 1) || rangeEnd);
          rangeEnd = false;
          member = true;
          ++m_at;
        }
        if (m_at < m_pattern.size()) m_at += 2;
        continue;
      }
      if (c == U'\\') {
        Escape();
        rangeEnd = false;
        member = true;
        continue;
      }
      if (c == U'-' && member && Peek(1) != U']') {
        Copy(1);
        rangeEnd = true;
        continue;
      }
      WriteClassMember(c, rangeEnd || RangeEndpoint(m_at + 1));
      rangeEnd = false;
      member = true;
      ++m_at;
    }
  }

  // Whether the member ending before `next` starts a range.
  bool RangeEndpoint(std::size_t next) const {
    return next + 1 < m_pattern.size() && m_pattern[next] == U'-' && m_pattern[next + 1] != U']';
  }

  void CopyPosixClass() {
    const std::size_t end = m_pattern.find(U":]", m_at + 2);
    Copy(end == std::u32string_view::npos ? 2 : end + 2 - m_at);
  }

  // An escape from its "\", copied as written: \x{..}, \p{..}, \g{..},
  // \k<..>, \o{..}, \N{..}, \cX, \123, or "\" and one character.
  void Escape() {
    const char32_t kind = Peek(1);
    if (kind == 0) {
      Copy(1);
      return;
    }
    if (kind == U'c') {
      Copy(3);
      return;
    }
    if (IsDigit(kind)) {
      std::size_t end = m_at + 1;
      while (end < m_pattern.size() && IsDigit(m_pattern[end])) ++end;
      Copy(end - m_at);
      return;
    }
    const bool braced = std::u32string_view(U"xpPgkoN").find(kind) != std::u32string_view::npos;
    const char32_t open = Peek(2);
    if (braced && open == U'{') return CopyThrough(U'}', 3);
    if ((kind == U'g' || kind == U'k') && (open == U'<' || open == U'\'')) {
      return CopyThrough(open == U'<' ? U'>' : U'\'', 3);
    }
    if (kind == U'g' && (IsDigit(open) || open == U'-' || open == U'+')) {
      std::size_t end = m_at + 3;
      while (end < m_pattern.size() && IsDigit(m_pattern[end])) ++end;
      return Copy(end - m_at);
    }
    if ((kind == U'p' || kind == U'P') && open != 0) return Copy(3);
    if (kind == U'x') {
      std::size_t end = m_at + 2;
      while (end < m_pattern.size() && end < m_at + 4 && IsHexDigit(m_pattern[end])) ++end;
      return Copy(end - m_at);
    }
    Copy(2);
  }

  // The quantifier at hand, copied with its lazy or possessive mark: how
  // often it lets the atom before it stand.
  Repeat Quantifier() {
    const char32_t c = Peek(0);
    Repeat repeat = Repeat::kOnce;
    if (c == U'?' || c == U'*') {
      repeat = Repeat::kOptional;
      Copy(1);
    } else if (c == U'+') {
      repeat = Repeat::kMany;
      Copy(1);
    } else if (c == U'{') {
      std::size_t end = m_at + 1;
      const auto number = [&](uint64_t& value) {
        const std::size_t from = end;
        for (value = 0; end < m_pattern.size() && IsDigit(m_pattern[end]); ++end) {
          value = std::min<uint64_t>(value * 10 + (m_pattern[end] - U'0'), UINT32_MAX);
        }
        return end > from;
      };
      uint64_t least = 0, most = 0;
      const bool hasLeast = number(least);
      const bool comma = end < m_pattern.size() && m_pattern[end] == U',';
      if (comma) ++end;
      const bool hasMost = comma && number(most);
      // {n}, {n,}, {n,m}; {,m} too, which later PCRE2 reads as {0,m}.
      if (end >= m_pattern.size() || m_pattern[end] != U'}' || (!hasLeast && !hasMost)) return Repeat::kOnce;
      Copy(end + 1 - m_at);
      const bool once = least == 1 && (!comma || (hasMost && most == 1));
      repeat = least == 0 ? Repeat::kOptional : once ? Repeat::kOnce : Repeat::kMany;
    } else {
      return Repeat::kOnce;
    }
    if (Peek(0) == U'?' || Peek(0) == U'+') Copy(1);
    return repeat;
  }

  // The forms `c` folds to, when it has more than itself.
  std::vector<char32_t> FormsToWrite(char32_t c) const {
    std::vector<char32_t> forms;
    if (!m_forms || c < 0x100) return forms;
    for (const char32_t form : m_forms(c)) {
      // A class member that is no character, or one of the pattern's
      // syntax, would change what the class means.
      const bool usable = form >= 0x100 && form <= 0x10FFFF && (form < 0xD800 || form > 0xDFFF);
      if (usable && std::find(forms.begin(), forms.end(), form) == forms.end()) forms.push_back(form);
    }
    if (std::find(forms.begin(), forms.end(), c) == forms.end()) forms.insert(forms.begin(), c);
    if (forms.size() < 2) forms.clear();
    return forms;
  }

  // A literal outside a class; `quoted` for one between \Q and \E, whose
  // ASCII punctuation must stay literal.
  void WriteLiteral(char32_t c, bool quoted) {
    const std::vector<char32_t> forms = FormsToWrite(c);
    if (!forms.empty()) {
      m_out += '[';
      for (const char32_t form : forms) AppendUtf8(form, m_out);
      m_out += ']';
    } else if (quoted && c < 0x80) {
      WriteHex(c);
    } else {
      AppendUtf8(c, m_out);
    }
  }

  void WriteClassMember(char32_t c, bool endpoint) {
    const std::vector<char32_t> forms = endpoint ? std::vector<char32_t>{} : FormsToWrite(c);
    if (forms.empty()) {
      // As written, but a quoted "]", "\\", "^" or "-" must stay a member.
      if (c < 0x80 && (c == U']' || c == U'\\' || c == U'^' || c == U'-' || c == U'[')) {
        WriteHex(c);
      } else {
        AppendUtf8(c, m_out);
      }
      return;
    }
    for (const char32_t form : forms) AppendUtf8(form, m_out);
  }

  void WriteHex(char32_t c) {
    char hex[16];
    const int length = std::snprintf(hex, sizeof hex, "\\x{%X}", static_cast<unsigned>(c));
    m_out.append(hex, static_cast<std::size_t>(length));
  }

  char32_t Peek(std::size_t ahead) const {
    return m_at + ahead < m_pattern.size() ? m_pattern[m_at + ahead] : 0;
  }

  // Writes the next `count` characters as they stand.
  void Copy(std::size_t count) {
    const std::size_t end = std::min(m_pattern.size(), m_at + count);
    for (; m_at < end; ++m_at) AppendUtf8(m_pattern[m_at], m_out);
  }

  // Copies up to and including the first `close` at or after `from`
  // characters on (or to the end).
  void CopyThrough(char32_t close, std::size_t from = 1) {
    const std::size_t end = m_pattern.find(close, std::min(m_pattern.size(), m_at + from));
    Copy(end == std::u32string_view::npos ? m_pattern.size() - m_at : end + 1 - m_at);
  }

  std::u32string_view m_pattern;
  const VariantFormsOf& m_forms;
  std::size_t m_at = 0;
  int m_nDepth = 0;
  bool m_bNoLiterals = false;
  std::string m_out;
};

}  // namespace

ScannedPattern ScanPattern(std::u32string_view pattern, const VariantFormsOf& forms) {
  return PatternScanner(pattern, forms).Scan();
}

struct CRegex::Code {
  ~Code() {
    pcre2_match_data_free(matchData);
    pcre2_match_context_free(context);
    pcre2_jit_stack_free(jitStack);
    pcre2_code_free(code);
  }

  pcre2_code* code = nullptr;
  pcre2_match_context* context = nullptr;
  pcre2_jit_stack* jitStack = nullptr;
  pcre2_match_data* matchData = nullptr;  // reused from match to match
};

CRegex::CRegex() = default;
CRegex::~CRegex() = default;
CRegex::CRegex(CRegex&&) noexcept = default;
CRegex& CRegex::operator=(CRegex&&) noexcept = default;

namespace {

constexpr uint32_t kCompileOptions = PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF;

// The code points of a keyword; a surrogate that makes no pair stands for
// itself (and PCRE2 then refuses the pattern as no UTF-8).
std::u32string CodePoints(std::u16string_view text) {
  std::u32string points;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = (c - 0xD800) * 1024 + (text[i + 1] - 0xDC00) + 0x10000;
      ++i;
    }
    points += c;
  }
  return points;
}

std::string Utf8Of(std::u32string_view points) {
  std::string bytes;
  for (const char32_t c : points) AppendUtf8(c, bytes);
  return bytes;
}

// The characters of `bytes` before `offset`.
std::size_t CharactersBefore(std::string_view bytes, std::size_t offset) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < offset && i < bytes.size(); ++i) {
    if ((static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80) ++count;
  }
  return count;
}

std::string ReasonOf(int errorCode) {
  PCRE2_UCHAR buffer[256];
  const int length = pcre2_get_error_message(errorCode, buffer, sizeof buffer);
  return length < 0 ? "error " + std::to_string(errorCode) : std::string(reinterpret_cast<char*>(buffer));
}

pcre2_code* CompileSource(const std::string& source, int& errorCode, PCRE2_SIZE& errorOffset) {
  return pcre2_compile(reinterpret_cast<PCRE2_SPTR>(source.data()), source.size(), kCompileOptions, &errorCode,
                       &errorOffset, nullptr);
}

}  // namespace

bool CRegex::Compile(std::u16string_view pattern, const VariantFormsOf& forms, std::string& error) {
  m_code.reset();
  m_required.clear();
  const std::u32string points = CodePoints(pattern);
  if (points.size() > kMaxPatternCharacters) {
    error = "正規表現が長すぎます（" + std::to_string(points.size()) + " 字。" +
            std::to_string(kMaxPatternCharacters) + " 字までです）。";
    return false;
  }
  // The pattern as typed is compiled first, so that a mistake is told
  // where the user wrote it rather than in the folded source.
  const std::string written = Utf8Of(points);
  int errorCode = 0;
  PCRE2_SIZE errorOffset = 0;
  pcre2_code* checked = CompileSource(written, errorCode, errorOffset);
  if (checked == nullptr) {
    error = "正規表現を読めません（" + std::to_string(CharactersBefore(written, errorOffset) + 1) +
            " 字目）: " + ReasonOf(errorCode);
    return false;
  }
  ScannedPattern scanned = ScanPattern(points, forms);
  auto code = std::make_unique<Code>();
  if (scanned.source == written) {
    code->code = checked;
  } else {
    pcre2_code_free(checked);
    code->code = CompileSource(scanned.source, errorCode, errorOffset);
    if (code->code == nullptr) {
      error = "正規表現を読めません（異体字を含めた形）: " + ReasonOf(errorCode);
      return false;
    }
  }
  // Without JIT (a platform PCRE2 lacks it for) the interpreter matches,
  // under the depth and heap limits.
  const bool jit = pcre2_jit_compile(code->code, PCRE2_JIT_COMPLETE) == 0;
  code->context = pcre2_match_context_create(nullptr);
  code->matchData = pcre2_match_data_create_from_pattern(code->code, nullptr);
  if (code->context == nullptr || code->matchData == nullptr) {
    error = "正規表現を読めません: out of memory";
    return false;
  }
  pcre2_set_match_limit(code->context, kMatchLimit);
  pcre2_set_depth_limit(code->context, kDepthLimit);
  pcre2_set_heap_limit(code->context, kHeapLimitKiB);
  if (jit) {
    code->jitStack = pcre2_jit_stack_create(kJitStackStart, kJitStackMax, nullptr);
    if (code->jitStack != nullptr) pcre2_jit_stack_assign(code->context, nullptr, code->jitStack);
  }
  m_code = std::move(code);
  m_required = std::move(scanned.required);
  return true;
}

RegexStatus CRegex::FindMatches(std::string_view run, std::vector<MatchSpan>& spans) const {
  for (std::size_t stretch = 0; stretch < run.size();) {
    const std::size_t open = std::min(run.find('<', stretch), run.size());
    if (FindInStretch(run.substr(stretch, open - stretch), stretch, spans) != RegexStatus::kDone) {
      return RegexStatus::kLimit;
    }
    if (open == run.size()) break;
    const std::size_t close = run.find('>', open + 1);
    stretch = close == std::string_view::npos ? run.size() : close + 1;
  }
  return RegexStatus::kDone;
}

RegexStatus CRegex::FindInStretch(std::string_view stretch, std::size_t offset, std::vector<MatchSpan>& spans) const {
  if (!m_code || stretch.empty()) return RegexStatus::kDone;
  // The stretch is the whole subject: a match, a lookbehind, "^" and "$"
  // all stay inside it.
  const auto* subject = reinterpret_cast<PCRE2_SPTR>(stretch.data());
  for (std::size_t at = 0; at < stretch.size();) {
    const int rc = pcre2_match(m_code->code, subject, stretch.size(), at, PCRE2_NOTEMPTY, m_code->matchData,
                               m_code->context);
    if (rc == PCRE2_ERROR_NOMATCH) break;
    if (rc < 0) return RegexStatus::kLimit;
    const PCRE2_SIZE* found = pcre2_get_ovector_pointer(m_code->matchData);
    // \K may report a match that starts behind where it was looked for:
    // it never ends there, so the search still moves on.
    if (found[1] <= at || found[0] >= found[1]) break;
    spans.push_back({offset + found[0], offset + found[1]});
    at = found[1];
  }
  return RegexStatus::kDone;
}

bool CompileRegexes(const std::vector<QueryKeyword>& keywords, const VariantFormsOf& forms, std::vector<CRegex>& regexes,
                    std::string& error) {
  regexes.clear();
  for (const QueryKeyword& keyword : keywords) {
    if (!regexes.emplace_back().Compile(keyword.text, forms, error)) {
      regexes.clear();
      return false;
    }
  }
  return true;
}
