#include "corpus/render.h"

#include <set>

#include "corpus/filelist.h"
#include "corpus/pagesplit.h"

int CellSelector(std::string_view storedName) {
  int number = 0;
  if (!CFileList::FileNumberOfName(storedName, number)) return 0;
  return number % 2 == 0 ? 0 : 1;
}

std::vector<Pattern> KeywordPatterns(const std::vector<QueryKeyword>& keywords) {
  std::vector<Pattern> patterns;
  std::set<std::string> seen;
  for (const QueryKeyword& keyword : keywords) {
    if (seen.insert(keyword.Utf8()).second) patterns.push_back(CompileKeyword(keyword));
  }
  return patterns;
}

std::vector<Pattern> KeywordPatterns(std::u16string_view keywords) { return KeywordPatterns(ParseKeywords(keywords)); }

bool MarksRun(DisplayCode displayCode, RunKind kind) {
  switch (displayCode) {
    case DisplayCode::kFullText: return true;
    case DisplayCode::kMainText: return kind == RunKind::kMainText;
    case DisplayCode::kAnnotations: return kind == RunKind::kAnnotation;
    default: return false;
  }
}

namespace {

// The cell with each run that the display code marks written by
// `markRun(run, out)`, the others as they are.
template <class MarkRunFn>
std::string MarkCell(std::string_view cell, DisplayCode displayCode, MarkRunFn markRun) {
  std::string marked;
  const int code = static_cast<int>(displayCode);
  if (code < 0 || code > 2) return marked;
  std::vector<FilterItem> runs;
  SplitRuns(cell, runs);
  marked.reserve(cell.size() + 1024);
  for (const FilterItem& run : runs) {
    if (run.kind == RunKind::kAnnotation) marked += kAnnotationOpen;
    if (MarksRun(displayCode, run.kind))
      markRun(run.text, marked);
    else
      marked += run.text;
    if (run.kind == RunKind::kAnnotation) marked += kAnnotationClose;
  }
  return marked;
}

// Appends the page frame around the title and cells of `pageText`, the
// selected cell marked by `markRun`.
template <class MarkRunFn>
void RenderCell(std::string_view pageText, std::string& output, int selector, DisplayCode displayCode,
                MarkRunFn markRun) {
  std::vector<HTMLNode> nodes;
  SplitPage(pageText, nodes);
  HTMLNode& cell = nodes[static_cast<size_t>(selector) + 1];
  cell.text = MarkCell(cell.text, displayCode, markRun);
  output.reserve(output.size() + pageText.size() + 1024);
  AppendFrame(nodes, output);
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
  if (patterns.empty()) return 0;
  int selector = CellSelector(storedName);
  int counter = 0;
  std::string page(pageText);
  std::string rendered;
  for (const Pattern& pattern : patterns) {
    rendered.clear();
    RenderKeyword(page, rendered, pattern, selector, displayCode, counter);
    page.swap(rendered);
  }
  output = std::move(page);
  return counter;
}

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

int CFileList::RenderPage(uint32_t page, std::string& output, std::u16string_view keywords, DisplayCode displayCode) {
  if (!m_bOpen) return 0;
  std::string pageText;
  std::string storedName;
  // An unreadable page (beyond the entries, or outside the text file)
  // renders nothing rather than a frame around garbage.
  if (!ReadPageAndName(page, pageText, storedName)) return 0;
  return RenderPatterns(pageText, storedName, KeywordPatterns(keywords), displayCode, output);
}
