/*
 * Turns the pieces a source reader produces into stored HTML pages, and decides which pieces share
 * a page. PagePacker::Add keeps appending pieces to the current page while their summed code-point
 * length fits the budget, and moves each full page into the caller's vector. A piece longer than
 * the whole budget is first cut by Paginate into titled parts at paragraph boundaries. The last,
 * partly filled page stays in the packer until Flush is called. LayOutPage then sets one page's
 * pieces as a text cell beside a fold cell. Lengths count code points of titles and run texts,
 * never markup.
 */
#include "tools/build/pagelayout.h"

#include <string_view>
#include <utility>

#include "tools/build/textnormalize.h"
#include "tools/build/utf8.h"

namespace codexa::build {

namespace {

constexpr std::string_view kHead = "<html><head><meta charset=UTF-8><title>";
// The body and table attributes dress the stored page only: the renderer's
// frame keeps nothing but what the cells hold.
constexpr std::string_view kBody =
    "</title></head><body bgcolor=#f3eee0><table align=center bgcolor=#fffdf6 cellspacing=0 cellpadding=0 "
    "style=\"border:1px solid #c9b37c\"><tr>";
constexpr std::string_view kTail = "</tr></table></body></html>";

// The text column's fixed width also widens the frame's narrow first cell
// on even pages.
constexpr std::string_view kTextCell =
    "<TD valign=top><div style=\"width:430px;padding:10px 18px;text-align:left;font-size:17px;line-height:1.8\">";
constexpr std::string_view kFoldCell =
    "<TD valign=top align=center width=80 bgcolor=#f1e6c8><div style=\"display:inline-block;"
    "writing-mode:vertical-rl;margin:14px 0;font-size:15px;letter-spacing:3px;color:#6b5636\">";
constexpr std::string_view kCellEnd = "</div></TD>";
constexpr std::string_view kNoteOpen = "<font size=-1 color=\"#993366\">";

// An empty title gives no heading. Paragraphs of one piece are joined by "<br>", and annotation
// runs sit inside the smaller coloured font tag.
void AppendPiece(const PageContent& piece, std::string& out) {
  if (!piece.title.empty()) {
    out += "<h4>";
    AppendDisplayText(piece.title, out);
    out += "</h4>";
  }
  for (size_t p = 0; p < piece.paragraphs.size(); ++p) {
    if (p > 0) out += "<br>";
    for (const Run& run : piece.paragraphs[p].runs) {
      if (run.kind == RunKind::kAnnotation) {
        out += kNoteOpen;
        AppendDisplayText(run.text, out);
        out += "</font>";
      } else {
        AppendDisplayText(run.text, out);
      }
    }
  }
}

void AppendTextCell(const PagePieces& pieces, std::string& out) {
  out += kTextCell;
  for (size_t i = 0; i < pieces.size(); ++i) {
    // A piece without a title still starts on a line of its own.
    if (i > 0 && pieces[i].title.empty()) out += "<br>";
    AppendPiece(pieces[i], out);
  }
  out += kCellEnd;
}

void AppendFoldCell(const LeafLabels& labels, int fileNumber, std::string& out) {
  out += kFoldCell;
  AppendDisplayText(labels.work, out);
  out += "<br>";
  AppendDisplayText(labels.volume, out);
  out += "<br>";
  // The fold cell shows the page's file number as a Chinese numeral under the work and volume
  // labels.
  out += ChineseNumber(fileNumber);
  out += kCellEnd;
}

// The first piece names the page; "等" says that more follow.
void AppendPageTitle(const PagePieces& pieces, const LeafLabels& labels, std::string& out) {
  // With no pieces, or an untitled first piece, the HTML title falls back to the work label, so it
  // is never left empty.
  if (pieces.empty() || pieces[0].title.empty()) return AppendDisplayText(labels.work, out);
  AppendDisplayText(pieces[0].title, out);
  if (pieces.size() > 1) out += "　等";
}

size_t ParagraphLength(const Paragraph& paragraph) {
  size_t length = 0;
  for (const Run& run : paragraph.runs) length += CountCodePoints(run.text);
  return length;
}

}  // namespace

std::string LayOutPage(const PagePieces& pieces, const LeafLabels& labels, int fileNumber) {
  std::string html(kHead);
  AppendPageTitle(pieces, labels, html);
  html += kBody;
  // This alternates the two cells. An even fileNumber such as 4 puts the text cell first and the
  // fold cell second; an odd one such as 3 puts the fold cell first.
  if (fileNumber % 2 == 0) {
    AppendTextCell(pieces, html);
    AppendFoldCell(labels, fileNumber, html);
  } else {
    AppendFoldCell(labels, fileNumber, html);
    AppendTextCell(pieces, html);
  }
  html += kTail;
  return html;
}

size_t PageLength(const PageContent& piece) {
  size_t length = CountCodePoints(piece.title);
  for (const Paragraph& paragraph : piece.paragraphs) length += ParagraphLength(paragraph);
  return length;
}

std::vector<PageContent> Paginate(PageContent piece, size_t budget) {
  // A paragraph is never split. A paragraph longer than the budget still fills a part of its own,
  // because a new part is opened only when the current one already holds a paragraph. For example,
  // with budget 100, a 4-character title and paragraphs of 60 and 50: 4+60=64 fits, 64+50>100, so
  // the 50 goes to a second part.
  std::vector<PageContent> pages(1);
  pages[0].title = piece.title;
  pages[0].author = piece.author;
  pages[0].period = piece.period;
  size_t used = CountCodePoints(piece.title);
  for (Paragraph& paragraph : piece.paragraphs) {
    const size_t length = ParagraphLength(paragraph);
    if (used + length > budget && !pages.back().paragraphs.empty()) {
      const int part = static_cast<int>(pages.size());
      // `part` is the count of parts made so far, so the second part gets index 1 and the title
      // suffix "（二）". The suffixed title counts toward that part's length.
      pages.push_back({piece.title + "（" + ChineseNumber(part + 1) + "）", {}, piece.author, piece.period, part});
      used = CountCodePoints(pages.back().title);
    }
    used += length;
    pages.back().paragraphs.push_back(std::move(paragraph));
  }
  return pages;
}

void PagePacker::Add(PageContent piece, std::vector<PagePieces>& full) {
  const size_t length = PageLength(piece);
  // A piece whose length equals the budget still counts as fitting and is placed whole.
  if (length <= m_nBudget) {
    Place(std::move(piece), length, full);
    return;
  }
  // A long piece starts a page of its own; only its last part may share one
  // with the pieces after it.
  Flush(full);
  for (PageContent& part : Paginate(std::move(piece), m_nBudget)) {
    const size_t partLength = PageLength(part);
    Place(std::move(part), partLength, full);
  }
}

void PagePacker::Place(PageContent part, size_t length, std::vector<PagePieces>& full) {
  // A part larger than the budget is still placed on an empty page, so every piece ends up
  // somewhere.
  if (!m_page.empty() && m_nUsed + length > m_nBudget) Flush(full);
  m_nUsed += length;
  m_page.push_back(std::move(part));
}

void PagePacker::Flush(std::vector<PagePieces>& full) {
  if (m_page.empty()) return;
  full.push_back(std::move(m_page));
  // Clearing the vector after the move keeps m_page defined as empty before the next Place.
  m_page.clear();
  m_nUsed = 0;
}

}  // namespace codexa::build
