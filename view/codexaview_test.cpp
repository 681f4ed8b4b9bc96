// The text view's reading layout, on pages as the builder stores them and
// as the renderer sets hit pages: vertical writing as a vertical leaf reads
// (columns as tall as the view, the fold a narrow strip at the right edge,
// a hit in view), the find bar clear of the columns' tops, and the serif
// face with the rare-character faces behind it. The page files keep their
// bytes.
#include <QFile>
#include <QFontDatabase>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "corpus/render.h"
#include "tools/build/pagelayout.h"
#include "view/codexaview.h"
#include "view/findbar.h"
#include "view/pagescript.h"

namespace {

using codexa::build::LayOutPage;
using codexa::build::MainParagraph;
using codexa::build::PageContent;

// A piece of `lines` lines of verse, 明月 in line `hitLine` only (none when
// it is past the end).
PageContent Piece(int lines, int hitLine) {
  PageContent piece{"靜夜思", {}};
  for (int line = 0; line < lines; ++line) {
    piece.paragraphs.push_back(MainParagraph(line == hitLine ? "床前明月光疑是地上霜" : "舉頭望山峰低頭思故鄉"));
  }
  return piece;
}

// The page's geometry in CSS pixels, measured in the page: the cell with
// the text, the fold cell (the one whose block the page sets vertically),
// the first anchor, the viewport and how far the document reaches.
const char* const kMeasure = R"JS(
(function () {
  var cells = Array.prototype.slice.call(document.querySelector('table').rows[0].cells);
  var fold = cells.filter(function (c) { return c.querySelector('[style*="vertical-rl"]'); })[0];
  var text = cells.filter(function (c) { return c !== fold; })[0];
  function box(e) {
    if (!e) return null;
    var r = e.getBoundingClientRect();
    return {left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height};
  }
  return {text: box(text), fold: box(fold), anchor: box(document.getElementsByName('0000')[0]),
          width: window.innerWidth, height: window.innerHeight,
          scrollHeight: document.documentElement.scrollHeight, scrollX: window.scrollX};
})()
)JS";

struct Page {
  const char* name;
  int fileNumber;  // odd: the fold in the first cell, even: in the second
  int lines;
  int hitLine;  // rendered as a hit page when in the piece
};

const Page kPages[] = {
    {"short even page", 2, 4, -1},
    {"long odd page", 3, 60, -1},
    {"hit page, hit far in", 5, 120, 45},
    {"hit page, hit in the first columns", 4, 60, 1},
};

}  // namespace

class CodexaViewTest : public QObject {
  Q_OBJECT

 private:
  // Writes `page` as the builder stores it, or as the renderer sets it with
  // 明月 marked; returns its location for the view.
  QString WritePage(const Page& page) {
    const std::string stored = LayOutPage({Piece(page.lines, page.hitLine)}, {"唐詩", "卷一"}, page.fileNumber);
    std::string html = stored;
    const bool hit = page.hitLine >= 0 && page.hitLine < page.lines;
    if (hit) {
      const std::string storedName = "卷一\\" + std::to_string(page.fileNumber) + ".htm";
      RenderPatterns(stored, storedName, KeywordPatterns(u"明月"), DisplayCode::kFullText, html);
    }
    const QString path = m_dir.filePath(QStringLiteral("page%1.html").arg(page.fileNumber));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(html.data(), html.size()) != qint64(html.size())) return {};
    return hit ? path + QStringLiteral("#0000") : path;
  }
  bool Show(const QString& location) {
    QSignalSpy loaded(m_pView.get(), &QWebEngineView::loadFinished);
    m_pView->Navigate2(location);
    return loaded.wait(15000) && loaded.first().first().toBool();
  }
  QVariant Eval(const QString& script) {
    QVariant result;
    bool done = false;
    m_pView->page()->runJavaScript(script, [&](const QVariant& value) {
      result = value;
      done = true;
    });
    return QTest::qWaitFor([&] { return done; }, 10000) ? result : QVariant();
  }
  QVariantMap Measure() { return Eval(QString::fromUtf8(kMeasure)).toMap(); }
  static double At(const QVariantMap& map, const char* box, const char* side) {
    return map.value(QString::fromLatin1(box)).toMap().value(QString::fromLatin1(side)).toDouble();
  }
  static QString Describe(const QVariantMap& map) {
    return QString::fromUtf8(QJsonDocument::fromVariant(map).toJson(QJsonDocument::Compact));
  }

  QTemporaryDir m_dir;
  std::unique_ptr<CCodexaView> m_pView;

 private slots:
  void init() {
    m_pView = std::make_unique<CCodexaView>();
    m_pView->resize(900, 640);
    m_pView->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pView.get()));
  }
  void cleanup() { m_pView.reset(); }

  // Vertical writing: the text's columns run the view's height and the
  // document never scrolls down; the fold is a narrow strip at the page's
  // right edge, at the view's right edge too while the page is at its
  // start; a hit stands in view, a few columns in from the right.
  void verticalPageReadsAsALeaf_data() {
    QTest::addColumn<int>("page");
    for (int i = 0; i < int(std::size(kPages)); ++i) QTest::newRow(kPages[i].name) << i;
  }
  void verticalPageReadsAsALeaf() {
    QFETCH(int, page);
    const Page& shape = kPages[page];
    const QString location = WritePage(shape);
    QVERIFY(!location.isEmpty());
    m_pView->SetVertical(true);
    QVERIFY(Show(location));
    const bool hit = location.contains(u'#');
    if (hit) {
      // Placing at the anchor may come after the load.
      QTRY_VERIFY(Eval(QStringLiteral("var r = document.getElementsByName('0000')[0].getBoundingClientRect();"
                                      "r.left >= 0 && r.right <= window.innerWidth"))
                      .toBool());
    }
    const QVariantMap at = Measure();
    const QString why = Describe(at);
    const double width = at.value("width").toDouble(), height = at.value("height").toDouble();
    QVERIFY2(At(at, "text", "height") >= 0.8 * height, qPrintable(why));
    QVERIFY2(At(at, "text", "top") >= 0 && At(at, "text", "bottom") <= height, qPrintable(why));
    QVERIFY2(at.value("scrollHeight").toDouble() <= height, qPrintable(why));
    // The fold: narrow, as tall as the text, right of it, at the page's
    // right edge (scrollX runs negative from the start in vertical-rl).
    QVERIFY2(At(at, "fold", "width") > 20 && At(at, "fold", "width") <= 120, qPrintable(why));
    QVERIFY2(At(at, "fold", "height") >= 0.8 * height, qPrintable(why));
    QVERIFY2(At(at, "fold", "left") >= At(at, "text", "right") - 2, qPrintable(why));
    const double foldFromPageEnd = width - (At(at, "fold", "right") + at.value("scrollX").toDouble());
    QVERIFY2(foldFromPageEnd >= 0 && foldFromPageEnd <= 20, qPrintable(why));
    if (!hit) {
      QCOMPARE(at.value("scrollX").toDouble(), 0.0);
      return;
    }
    QVERIFY2(At(at, "anchor", "left") >= 0 && At(at, "anchor", "right") <= width, qPrintable(why));
    QVERIFY2(At(at, "anchor", "top") >= 0 && At(at, "anchor", "bottom") <= height, qPrintable(why));
    if (shape.hitLine > 10) {
      // Far in, the view moved on to it: three columns or so from the right.
      const double fromRight = width - At(at, "anchor", "right");
      QVERIFY2(fromRight >= 2 * 16 && fromRight < width / 3, qPrintable(why));
    } else {
      QCOMPARE(at.value("scrollX").toDouble(), 0.0);  // in the first view, the fold with it
    }
  }

  // Horizontal writing keeps the page's own layout: the text block as wide
  // as the page sets it, the cells side by side.
  void horizontalPageKeepsItsLayout() {
    QVERIFY(Show(WritePage(kPages[1])));
    const QVariantMap at = Measure();
    const QString why = Describe(at);
    QCOMPARE(Eval(QStringLiteral("document.querySelector('td > div:not([style*=\"vertical-rl\"])')"
                                 ".getBoundingClientRect().width"))
                 .toDouble(),
             430.0 + 2 * 18);
    QVERIFY2(qAbs(At(at, "text", "top") - At(at, "fold", "top")) < 2, qPrintable(why));
    QVERIFY2(At(at, "fold", "right") <= At(at, "text", "left") + 2, qPrintable(why));  // odd: fold first, at the left
  }

  // While the find bar is open, the first characters of the columns (the
  // text's and the fold's) stand below it; closed, the columns start at
  // the top again. The page stays where it was.
  void findBarLeavesTheColumnsTopsFree() {
    m_pView->SetVertical(true);
    QVERIFY(Show(WritePage(kPages[1])));
    const QString firstCharTops = QStringLiteral(
        "Array.prototype.map.call(document.querySelector('table').rows[0].cells, function (cell) {"
        "  var walker = document.createTreeWalker(cell, NodeFilter.SHOW_TEXT);"
        "  var node = walker.nextNode(), range = document.createRange();"
        "  range.setStart(node, 0); range.setEnd(node, 1);"
        "  return range.getBoundingClientRect().top; })");
    const auto tops = [&] {
      QList<double> numbers;
      for (const QVariant& top : Eval(firstCharTops).toList()) numbers << top.toDouble();
      return numbers;
    };
    for (int textSize : {100, 150}) {
      m_pView->SetTextSize(textSize);
      m_pView->findBar()->Open();
      const double barBottom = (m_pView->findBar()->geometry().bottom() + 1) * 100.0 / textSize;
      QTRY_VERIFY2(tops().size() == 2 && tops()[0] >= barBottom && tops()[1] >= barBottom,
                   qPrintable(QString::number(barBottom)));
      m_pView->findBar()->Close();
      QTRY_VERIFY(tops().size() == 2 && tops()[0] < 30 && tops()[1] < 30);
    }
    QCOMPARE(Eval(QStringLiteral("window.scrollX")).toDouble(), 0.0);
  }

  // The page text's face: the serif CJK face first, the Hanazono faces
  // behind it for the characters it lacks (all installed by the set-up), in
  // both writings and in every cell, and the page file without a byte of it.
  void textIsSetInTheSerifFaceWithTheRareCharacterFaces() {
    const QStringList families = PageFontFamilies();
    QCOMPARE(families.first(), QStringLiteral("Noto Serif CJK JP"));
    QVERIFY(families.indexOf(QStringLiteral("HanaMinA")) > 0);
    QVERIFY(families.indexOf(QStringLiteral("HanaMinB")) > families.indexOf(QStringLiteral("HanaMinA")));
    QCOMPARE(families.last(), QStringLiteral("serif"));
    // A name the system does not know would be passed over in silence.
    for (const QString& family : families.mid(0, families.size() - 1)) {
      QVERIFY2(QFontDatabase::hasFamily(family), qPrintable(family));
    }
    const QString location = WritePage(kPages[2]);
    for (bool vertical : {false, true}) {
      m_pView->SetVertical(vertical);
      QVERIFY(Show(location));
      const QStringList used =
          Eval(QStringLiteral("Array.prototype.map.call(document.querySelectorAll('td > div, h4, a[name] + *'),"
                              "  function (e) { return getComputedStyle(e).fontFamily; })"))
              .toStringList();
      QVERIFY(used.size() >= 3);
      for (const QString& family : used) {
        QCOMPARE(family, QStringLiteral("\"Noto Serif CJK JP\", HanaMinA, HanaMinB, serif"));
      }
    }
    QFile page(QUrl::fromLocalFile(location.section(u'#', 0, 0)).toLocalFile());
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QByteArray bytes = page.readAll();
    QVERIFY(!bytes.contains("codexa") && !bytes.contains("Noto"));
  }
};

QTEST_MAIN(CodexaViewTest)
#include "codexaview_test.moc"
