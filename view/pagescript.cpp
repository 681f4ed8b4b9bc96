/*
 * Builds the source of the script the view puts into each page, filling its four placeholders from
 * a PageLook, kLinesBeforeAnchor and the font list, and builds two one-line calls that change a
 * page already running that script. The script returns at once when window.codexaPlace already
 * exists, so running it twice on one page installs its handlers only once. Until DOMContentLoaded
 * it only defines functions; then it adds the style, marks private-use characters and the frame,
 * applies the writing and places the page. Both calls test for the function they use, so on a page
 * without the script they yield undefined instead of throwing.
 */
#include "view/pagescript.h"

namespace {

// %1: whether the page starts vertical; %2: the lines kept before an anchor;
// %3: the page text's font families (a CSS list); %4: the room, in CSS
// pixels, kept free at the top of vertical columns.
const char* const kScript = R"JS(
(function () {
  if (window.codexaPlace) return;
  // The page is placed by the script below, never where the engine last
  // left a page of the same name.
  history.scrollRestoration = 'manual';
  var vertical = %1;
  var topReserve = %4;
  // Vertical writing, on screen (printing has its own rules, see
  // codexaview.cpp). The page's frame is a table of two cells with fixed
  // sizes meant for a horizontal page: turned on its side as it stands, its
  // one row becomes a column, the fold a tall band across the top and the
  // text a short band below it. Laid out instead as a vertical leaf reads:
  // the frame's parts as plain blocks, its row a flex column (in
  // vertical-rl that runs from right to left) with the fold first, so the
  // fold stands as a narrow strip at the right edge and the text's columns
  // take the view's whole height (the text block's own width, its column
  // depth here, is freed too). The sizes come from the view, never from
  // the page's attributes. The find bar, while open, sits over the top of
  // the columns: they start below it (--codexa-top-reserve).
  var rules =
      'a[name] { scroll-margin-block-start: calc(%2 * 1.6em); }' +
      'html { font-family: %3; }' +
      'html.codexa-vertical { writing-mode: vertical-rl; }' +
      'html.codexa-vertical td > div { width: auto !important; }' +
      '@media screen {' +
      ' html.codexa-vertical { padding-top: var(--codexa-top-reserve, 0px); }' +
      ' html.codexa-vertical body { margin: 0; }' +
      ' html.codexa-vertical .codexa-frame, html.codexa-vertical .codexa-frame > *' +
      '  { display: block; width: auto; height: auto; margin: 0; }' +
      ' html.codexa-vertical .codexa-frame > * > tr { display: flex; flex-direction: column; }' +
      ' html.codexa-vertical .codexa-frame > * > tr > td' +
      '  { display: block; flex: none; width: auto; height: auto; text-align: start; }' +
      ' html.codexa-vertical td.codexa-fold { order: -1; }' +
      ' html.codexa-vertical td.codexa-fold > div { margin: 14px 6px !important; }' +
      '}' +
      '.codexa-private { outline: 1px dashed #a0522d; background: #f5e6d3; }';
  // Names the frame's parts for the rules above: the page's outermost
  // table, when its one row holds two cells, one of them the fold (the cell
  // whose block the page itself sets vertically) and the other the text.
  // A page of another shape keeps its own layout, only turned vertical.
  function markFrame() {
    var table = document.querySelector('table');
    if (!table || table.rows.length !== 1 || table.rows[0].cells.length !== 2) return;
    var cells = Array.prototype.slice.call(table.rows[0].cells);
    var folds = cells.filter(function (cell) { return cell.querySelector('[style*="vertical-rl"]'); });
    if (folds.length !== 1) return;
    table.classList.add('codexa-frame');
    folds[0].classList.add('codexa-fold');
  }
  function setTopReserve(pixels) {
    document.documentElement.style.setProperty('--codexa-top-reserve', pixels + 'px');
  }
  function anchorOfFragment() {
    var name = decodeURIComponent(location.hash.slice(1));
    if (!name) return null;
    return document.getElementsByName(name)[0] || document.getElementById(name);
  }
  window.codexaPlace = function () {
    var anchor = anchorOfFragment();
    if (anchor) {
      anchor.scrollIntoView({block: 'start', inline: 'nearest'});
      // A vertical page starts at its right edge, with the fold: a hit that
      // is in view there leaves the page at its start, fold included,
      // rather than moving it a few columns on and the fold off the view.
      var hit = anchor.nextElementSibling || anchor;
      var vertical = document.documentElement.classList.contains('codexa-vertical');
      if (vertical && window.scrollX < 0 && hit.getBoundingClientRect().left + window.scrollX >= 0) {
        window.scrollTo(0, window.scrollY);
      }
    } else {
      window.scrollTo(0, 0);
    }
  };
  window.codexaSetTopReserve = function (pixels) {
    // Like the writing, called at any time. The page is not placed again:
    // the reader stays where they were reading.
    topReserve = pixels;
    if (document.documentElement) setTopReserve(pixels);
  };
  window.codexaSetVertical = function (on) {
    // Called from outside at any time, also while no document is there yet.
    if (!document.documentElement) return;
    document.documentElement.classList.toggle('codexa-vertical', on);
    window.codexaPlace();
  };
  // Each private-use character (U+E000..U+F8FF, planes 15 and 16) in a
  // framed span whose tool tip names its code point: no font draws them,
  // and an empty box alone looks like a missing font.
  var privateUse = /[\uE000-\uF8FF]|[\uDB80-\uDBFF][\uDC00-\uDFFF]/g;
  function markPrivateUse(root) {
    var walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
    var found = [];
    for (var node = walker.nextNode(); node; node = walker.nextNode()) {
      privateUse.lastIndex = 0;
      if (privateUse.test(node.data)) found.push(node);
    }
    found.forEach(function (node) {
      var parts = document.createDocumentFragment();
      var text = node.data, last = 0, match;
      privateUse.lastIndex = 0;
      while ((match = privateUse.exec(text)) !== null) {
        parts.appendChild(document.createTextNode(text.slice(last, match.index)));
        var mark = document.createElement('span');
        mark.className = 'codexa-private';
        mark.title = 'U+' + match[0].codePointAt(0).toString(16).toUpperCase() + '（私用領域の文字）';
        mark.textContent = match[0];
        parts.appendChild(mark);
        last = match.index + match[0].length;
      }
      parts.appendChild(document.createTextNode(text.slice(last)));
      node.parentNode.replaceChild(parts, node);
    });
  }
  document.addEventListener('DOMContentLoaded', function () {
    var style = document.createElement('style');
    style.id = 'codexa-reading-style';
    style.textContent = rules;
    (document.head || document.documentElement).appendChild(style);
    if (document.body) markPrivateUse(document.body);
    markFrame();
    setTopReserve(topReserve);
    document.documentElement.classList.toggle('codexa-vertical', vertical);
    window.codexaPlace();
  });
  // Once laid out, and once more after the load, which is when the engine
  // would restore an old offset.
  window.addEventListener('load', function () { window.codexaPlace(); });
  window.addEventListener('hashchange', function () { window.codexaPlace(); });
})();
)JS";

// `families` as a CSS font-family value: each name quoted (they hold no
// quotes), the generic "serif" as the keyword it is.
QString CssFontList(const QStringList& families) {
  // Each name except the generic keyword is wrapped in double quotes, and the items are joined by
  // a comma and a space: {"HanaMinA", "serif"} gives "HanaMinA", serif. The result fills %3 in the
  // html font-family rule, so the browser tries the faces in this order.
  QStringList items;
  for (const QString& family : families) {
    items << (family == QLatin1String("serif") ? family : u'"' + family + u'"');
  }
  return items.join(QLatin1String(", "));
}

}  // namespace

// The order is the fallback order in the page's CSS: a character missing from one face is looked
// up in the next, and "serif" comes last to leave the choice to the system. CssFontList leaves
// that entry unquoted, so it is read as the generic family and not as a face with that name.
QStringList PageFontFamilies() {
  return {QStringLiteral("Noto Serif CJK JP"), QStringLiteral("HanaMinA"), QStringLiteral("HanaMinB"),
          QStringLiteral("serif")};
}

// Each chained arg() replaces the lowest-numbered placeholder still in the text, so the four calls
// fill %1 to %4 in that order, and none of the inserted texts holds a percent sign that a later
// call could take. The doubles go in with arg's default format: with vertical true and topReserve
// 40 the script holds var vertical = true; var topReserve = 40;, and the anchor margin reads
// calc(3 * 1.6em).
QString PageScriptSource(const PageLook& look) {
  return QString::fromUtf8(kScript)
      .arg(look.vertical ? QStringLiteral("true") : QStringLiteral("false"))
      .arg(kLinesBeforeAnchor)
      .arg(CssFontList(PageFontFamilies()))
      .arg(look.topReserve);
}

// The && guard makes the call harmless on a page where the script has not run: the expression
// yields undefined instead of throwing. arg(double) writes the number in its general format, so 32
// stays 32 and 32.5 stays 32.5. In the page the value is kept for a later DOMContentLoaded and,
// when a document element exists, is set at once as --codexa-top-reserve without scrolling.
QString SetTopReserveCall(double pixels) {
  return QStringLiteral("window.codexaSetTopReserve && window.codexaSetTopReserve(%1);").arg(pixels);
}

// Uses the same guard. In the page the function returns early while there is no document element;
// otherwise it toggles the codexa-vertical class and calls codexaPlace, which moves the page to
// its top or to its fragment's anchor.
QString SetVerticalCall(bool vertical) {
  return QStringLiteral("window.codexaSetVertical && window.codexaSetVertical(%1);")
      .arg(vertical ? QStringLiteral("true") : QStringLiteral("false"));
}
