/*
 * Renders a stored page with one of its two cells marked for a query's keywords, regular
 * expressions or near-windows, and counts regex matches. SplitPage cuts the page into a title and
 * two cells; the cell chosen from the stored name is cut into runs by SplitRuns, the runs the
 * display code covers are marked, and AppendFrame writes the frame around all three. With several
 * markers, each pass works on the page the pass before rendered, and every pass adds to one shared
 * counter. Counting goes stretch by stretch over the page itself and never builds the cell.
 */
#include "corpus/render.h"

#include <set>

#include "corpus/filelist.h"
#include "corpus/pagesplit.h"

// Odd file numbers pick the second cell (1) and even ones the first (0): "text\2.htm" gives 0 and
// "text\1.htm" gives 1. A name with no file number falls back to the first cell.
int CellSelector(std::string_view storedName) {
  int number = 0;
  if (!CFileList::FileNumberOfName(storedName, number)) return 0;
  return number % 2 == 0 ? 0 : 1;
}

// Keywords with the same UTF-8 form are compiled only once, so a repeated keyword is not marked
// twice. The order of first appearance is kept.
std::vector<Pattern> KeywordPatterns(const std::vector<QueryKeyword>& keywords) {
  std::vector<Pattern> patterns;
  std::set<std::string> seen;
  for (const QueryKeyword& keyword : keywords) {
    if (seen.insert(keyword.Utf8()).second) patterns.push_back(CompileKeyword(keyword));
  }
  return patterns;
}

std::vector<Pattern> KeywordPatterns(std::u16string_view keywords) { return KeywordPatterns(ParseKeywords(keywords)); }

// kFullText marks every run kind. Any display code outside the three listed marks nothing.
bool MarksRun(DisplayCode displayCode, RunKind kind) {
  switch (displayCode) {
    case DisplayCode::kFullText: return true;
    case DisplayCode::kMainText: return kind == RunKind::kMainText;
    case DisplayCode::kAnnotations: return kind == RunKind::kAnnotation;
    default: return false;
  }
}

namespace {

// The cell with the runs `displayCode` marks written by `mark(run, out)`,
// the others as they are.
template <class Mark>
std::string MarkCell(std::string_view cell, DisplayCode displayCode, Mark&& mark) {
  std::string marked;
  const int code = static_cast<int>(displayCode);
  // A display code outside 0..2 gives an empty string, so the selected cell renders blank rather
  // than unmarked.
  if (code < 0 || code > 2) return marked;
  std::vector<FilterItem> runs;
  SplitRuns(cell, runs);
  marked.reserve(cell.size() + 1024);
  for (const FilterItem& run : runs) {
    // Every annotation run is wrapped in the open and close markers, whether or not it is marked.
    if (run.kind == RunKind::kAnnotation) marked += kAnnotationOpen;
    if (MarksRun(displayCode, run.kind))
      mark(run.text, marked);
    else
      marked += run.text;
    if (run.kind == RunKind::kAnnotation) marked += kAnnotationClose;
  }
  return marked;
}

// Appends the page frame around the title and cells of `pageText`, its
// selected cell marked by MarkCell.
template <class Mark>
void RenderCell(std::string_view pageText, std::string& output, int selector, DisplayCode displayCode,
                Mark&& mark) {
  std::vector<HTMLNode> nodes;
  SplitPage(pageText, nodes);
  // Node 0 is the title and nodes 1 and 2 are the cells; AppendFrame reads all three, so selector
  // must be 0 or 1.
  HTMLNode& cell = nodes[static_cast<size_t>(selector) + 1];
  cell.text = MarkCell(cell.text, displayCode, mark);
  output.reserve(output.size() + pageText.size() + 1024);
  AppendFrame(nodes, output);
}

// One pass per marker over the page the pass before rendered.
template <class Markers, class MarkWith>
int RenderPasses(std::string_view pageText, std::string_view storedName, const Markers& markers,
                 DisplayCode displayCode, std::string& output, MarkWith&& markWith) {
  // With no markers the result is 0 and `output` is left as it was.
  if (markers.empty()) return 0;
  const int selector = CellSelector(storedName);
  int counter = 0;
  std::string page(pageText);
  std::string rendered;
  for (const auto& marker : markers) {
    rendered.clear();
    RenderCell(page, rendered, selector, displayCode,
               [&](std::string_view run, std::string& out) { markWith(marker, run, counter, out); });
    // Swapping makes this pass's output the next pass's input, so later markers match over text
    // that already carries earlier marks. The counter keeps adding across passes.
    page.swap(rendered);
  }
  output = std::move(page);
  return counter;
}

}  // namespace

void AppendFrame(const std::vector<HTMLNode>& nodes, std::string& output) {
  output += kFrameHead;
  output += nodes[0].text;
  output += kFrameLeft;
  output += nodes[1].text;
  output += kFrameMiddle;
  output += nodes[2].text;
  output += kFrameTail;
}

void RenderKeyword(std::string_view pageText, std::string& output, const Pattern& pattern, int selector,
                   DisplayCode displayCode, int& counter) {
  RenderCell(pageText, output, selector, displayCode,
             [&](std::string_view run, std::string& out) { MarkRun(run, pattern, counter, out); });
}

void RenderKeyword(std::string_view pageText, std::string& output, std::string_view keyword, int selector,
                   DisplayCode displayCode, int& counter) {
  RenderKeyword(pageText, output, CompilePattern(keyword), selector, displayCode, counter);
}

int RenderPatterns(std::string_view pageText, std::string_view storedName, const std::vector<Pattern>& patterns,
                   DisplayCode displayCode, std::string& output) {
  return RenderPasses(pageText, storedName, patterns, displayCode, output,
                      [](const Pattern& pattern, std::string_view run, int& counter, std::string& out) {
                        MarkRun(run, pattern, counter, out);
                      });
}

int RenderRegexes(std::string_view pageText, std::string_view storedName, const std::vector<CRegex>& regexes,
                  DisplayCode displayCode, std::string& output) {
  // One span buffer serves every run of every pass; it is cleared before each search.
  std::vector<MatchSpan> spans;
  return RenderPasses(pageText, storedName, regexes, displayCode, output,
                      [&spans](const CRegex& regex, std::string_view run, int& counter, std::string& out) {
                        spans.clear();
                        regex.FindMatches(run, spans);
                        MarkSpans(run, spans, counter, out);
                      });
}

// Counts the matches in the runs `displayCode` selects, the same runs RenderRegexes marks, so the
// count and the anchors agree.
RegexStatus CountRegexMatches(std::string_view pageText, std::string_view storedName, const CRegex& regex,
                              DisplayCode displayCode, uint32_t& count) {
  count = 0;
  // Stretch by stretch in the page itself: the engine counts every page a
  // search reads, and making the cell and its runs would cost more than
  // matching most patterns.
  std::string joined;
  std::vector<MatchSpan> spans;
  RegexStatus status = RegexStatus::kDone;
  // Once a stretch reports a limit, the later stretches are skipped.
  ForEachCellStretch(pageText, CellSelector(storedName), joined, [&](std::string_view stretch, RunKind kind) {
    if (status != RegexStatus::kDone || !MarksRun(displayCode, kind)) return;
    spans.clear();
    status = regex.FindInStretch(stretch, 0, spans);
    count += static_cast<uint32_t>(spans.size());
  });
  // After a limit the partial count is dropped, so the caller gets 0 together with kLimit.
  if (status != RegexStatus::kDone) count = 0;
  return status;
}

// Marks the windows where the near keywords fall within `width`, found run by run. Output is
// cleared first, unlike RenderKeyword, which appends.
int RenderNear(std::string_view pageText, std::string_view storedName, const std::vector<NearKeyword>& keywords,
               uint32_t width, DisplayCode displayCode, std::string& output) {
  output.clear();
  int counter = 0;
  std::vector<RunWindow> windows;
  RenderCell(pageText, output, CellSelector(storedName), displayCode, [&](std::string_view run, std::string& out) {
    FindRunWindows(run, keywords, width, windows);
    MarkRunWindows(run, windows, counter, out);
  });
  return counter;
}

// A closed list renders nothing and returns 0.
int CFileList::RenderPage(uint32_t page, std::string& output, std::u16string_view keywords, DisplayCode displayCode) {
  if (!m_bOpen) return 0;
  std::string pageText;
  std::string storedName;
  // An unreadable page (beyond the entries, or outside the text file)
  // renders nothing rather than a frame around garbage.
  if (!ReadPageAndName(page, pageText, storedName)) return 0;
  return RenderPatterns(pageText, storedName, KeywordPatterns(keywords), displayCode, output);
}
