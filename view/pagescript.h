// The script the text view puts into every page it loads. The page files
// stay byte for byte as the renderer wrote them; whatever the reader adds
// to their look and placement comes from here, into the loaded document
// only:
//
// - Every page starts at its top, or at the anchor its fragment names,
//   however it was reached. The engine otherwise keeps the scroll offset
//   when a page file is loaded again under the same name (every contents
//   page is the same file), and restores it after the load.
// - An anchor is scrolled to with a few lines before it still in view
//   (`scroll-margin-block-start`), so the title and author above a hit show.
// - Vertical writing: the whole document is laid out `vertical-rl`,
//   columns from right to left; the page then scrolls sideways and its
//   start is at the right. Placing at an anchor works by logical sides, so
//   the same code serves both writings.
// - Vertical writing on screen lays the page's frame out as a vertical
//   leaf reads: the fold a narrow strip at the right edge, the text's
//   columns as tall as the view, starting below the find bar while it is
//   open (see the script for how).
// - The text is set in one serif (Mincho) face, with the rare-character
//   faces behind it, so a rare character reads in the style of its line.
// - Private-use characters, which no font has a glyph for, are framed and
//   named by their code point in a tool tip (see MarkPrivateUse below).
#ifndef CODEXA_VIEW_PAGESCRIPT_H_
#define CODEXA_VIEW_PAGESCRIPT_H_

#include <QString>
#include <QStringList>

// How far before an anchor the view stops, in lines of the page's text.
inline constexpr double kLinesBeforeAnchor = 3;

// The page text's font families, first choice first: a serif CJK face
// (fonts-noto-cjk), then the Hanazono Mincho faces (fonts-hanazono), the
// only installed faces that draw the corpus's extension-block characters,
// then whatever serif face the system has. The first two are Mincho alike,
// so a line keeps one style wherever the first face lacks a character.
QStringList PageFontFamilies();

// How the loaded pages are laid out.
struct PageLook {
  bool vertical = false;
  // CSS pixels kept free at the top of vertical columns (the find bar's).
  double topReserve = 0;
};

// The source of the script, for pages laid out as `look` says. It defines,
// in the page, codexaPlace() (to the top or to the fragment's anchor),
// codexaSetVertical(on) and codexaSetTopReserve(pixels).
QString PageScriptSource(const PageLook& look);

// A call that changes the loaded page's room at the top of vertical
// columns.
QString SetTopReserveCall(double pixels);

// A call that switches the loaded page's writing and places it again.
QString SetVerticalCall(bool vertical);

#endif  // CODEXA_VIEW_PAGESCRIPT_H_
