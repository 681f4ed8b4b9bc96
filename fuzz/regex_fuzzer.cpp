// Regular-expression keywords on arbitrary patterns and runs: the scanner,
// PCRE2's compile and the matching between tags.
//
// Input: pattern bytes (chunk, UTF-8), run bytes (the rest).
//
// Properties: folding never breaks a pattern that compiles; the matches
// are in order, non-empty, inside the run and never across a tag; and the
// stretch of every match of a pattern without folding holds each of the
// pattern's required literals, which is what narrowing the pages by them
// relies on. Read as a page, the run's count as the engine takes it, stretch
// by stretch in the page, is the number of matches in the runs the renderer
// cuts.
#include <cstdint>
#include <string>
#include <vector>

#include "base/unicode.h"
#include "corpus/pagesplit.h"
#include "corpus/regex.h"
#include "corpus/render.h"
#include "fuzz/fuzzinput.h"
#include "fuzz/require.h"

namespace {

// 明 with 朙, 月 with 肙 and ")" (a form no class may take as syntax).
std::vector<char32_t> Forms(char32_t c) {
  if (c == U'明' || c == U'朙') return {U'明', U'朙'};
  if (c == U'月' || c == U'肙') return {U'月', U'肙', U')'};
  return {c};
}

// The stretch between tags around `at`.
std::string_view StretchAround(std::string_view run, size_t at) {
  const size_t open = run.rfind('>', at == 0 ? 0 : at - 1);
  const size_t begin = open == std::string_view::npos || open >= at ? 0 : open + 1;
  const size_t end = std::min(run.find('<', at), run.size());
  return run.substr(begin, end - begin);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  codexa::fuzz::FuzzInput input(data, size);
  std::u16string pattern;
  if (!Utf8ToUtf16(input.Chunk(), pattern)) return 0;
  const std::string_view run = input.Rest();
  CRegex plain;
  CRegex folded;
  std::string error;
  const bool compiles = plain.Compile(pattern, {}, error);
  FUZZ_REQUIRE(folded.Compile(pattern, Forms, error) == compiles);
  if (!compiles) return 0;
  std::vector<MatchSpan> spans;
  if (plain.FindMatches(run, spans) != RegexStatus::kDone) return 0;
  size_t last = 0;
  for (const MatchSpan& span : spans) {
    FUZZ_REQUIRE(span.begin >= last && span.begin < span.end && span.end <= run.size());
    FUZZ_REQUIRE(run.substr(span.begin, span.end - span.begin).find('<') == std::string_view::npos);
    last = span.end;
    const std::string_view stretch = StretchAround(run, span.begin);
    for (const std::u32string& literal : plain.Required()) {
      std::string bytes;
      for (const char32_t c : literal) AppendUtf8(c, bytes);
      FUZZ_REQUIRE(stretch.find(bytes) != std::string_view::npos);
    }
  }
  spans.clear();
  folded.FindMatches(run, spans);
  for (const std::string_view name : {"v\\0002.htm", "v\\0001.htm"}) {
    std::vector<HTMLNode> nodes;
    SplitPage(run, nodes);
    std::vector<FilterItem> runs;
    SplitRuns(nodes[static_cast<size_t>(CellSelector(name)) + 1].text, runs);
    for (const DisplayCode code : {DisplayCode::kFullText, DisplayCode::kMainText, DisplayCode::kAnnotations}) {
      size_t expected = 0;
      bool limited = false;
      for (const FilterItem& item : runs) {
        spans.clear();
        if (MarksRun(code, item.kind)) limited |= plain.FindMatches(item.text, spans) != RegexStatus::kDone;
        expected += spans.size();
      }
      uint32_t count = 0;
      const bool counted = CountRegexMatches(run, name, plain, code, count) == RegexStatus::kDone;
      FUZZ_REQUIRE(counted == !limited);
      if (counted) FUZZ_REQUIRE(count == expected);
    }
  }
  return 0;
}
