// 200% screens (run with QT_SCALE_FACTOR=2): the tool bar, its slider's
// cursor, the contents tree, the pager, the about box and the splash take
// their pictures drawn at twice the size, so every device pixel is drawn
// from the vector source rather than enlarged; the plain pictures stay for
// plain screens.
#include <QDirIterator>
#include <QImageReader>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include "app/aboutdlg.h"
#include "app/scrolltoolbar.h"
#include "app/splash.h"
#include "app/xtoolbar.h"
#include "panel/leftform.h"
#include "panel/messagebox.h"
#include "panel/screenart.h"
#include "panel/corpus_testing.h"
#include "panel/tooltipbutton.h"

namespace {

// The colour that marks see-through pixels in the tool bar strips.
constexpr QRgb kMagenta = 0xFF00FF;
const QString kArt = QStringLiteral(":/res/");

// Tool bar items with no actions, for BlendMaskPixels. The zeros take the same places as the
// separators in the tool bar test.
std::vector<ToolBarItem> Items(std::initializer_list<int> commands) {
  std::vector<ToolBarItem> items;
  for (int command : commands) items.push_back({command, nullptr});
  return items;
}

// Every pixel of `image` as a 2 x 2 block.
QImage Doubled(const QImage& image) { return image.scaled(image.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation); }

}  // namespace

class HiDpiTest : public QObject {
  Q_OBJECT

 private slots:
  // Holds only when run with QT_SCALE_FACTOR=2; every later comparison at twice the size depends
  // on it.
  void screenIsTwoToOne() { QCOMPARE(ScreenArtRatio(), 2); }

  // Each "@2x" picture in res/ is exactly twice its plain picture.
  void everyLargePictureIsTwiceItsPlainOne() {
    int pairs = 0;
    // Each "@2x" file is paired with the name that has "@2x" removed. The final count fixes how
    // many pairs res/ holds, so adding or removing a pair must update it.
    for (QDirIterator it(QStringLiteral(CODEXA_SOURCE_DIR "/res"), {"*@2x.*"}); it.hasNext(); ++pairs) {
      const QString large = it.next();
      const QString plain = QString(large).replace(QStringLiteral("@2x"), QString());
      QCOMPARE(QImageReader(large).size(), QImageReader(plain).size() * 2);
    }
    QCOMPARE(pairs, 10);
  }

  void largerPictureIsTakenOnlyWhereItExists_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("ratio");
    QTest::addColumn<QString>("taken");
    QTest::addColumn<int>("usedRatio");
    QTest::newRow("plain screen") << "a.png" << 1 << "a.png" << 1;
    QTest::newRow("200% screen") << "a.png" << 2 << "a@2x.png" << 2;
    // A ratio of 2 with no larger file falls back to the plain picture, reported with ratio 1.
    QTest::newRow("no larger one") << "b.png" << 2 << "b.png" << 1;
    // c@2x exists but is not taken: "@2x" is only put before a suffix, and "c" has none.
    QTest::newRow("no suffix") << "c" << 2 << "c" << 1;
    QTest::newRow("dot in a folder") << "d.e/f" << 2 << "d.e/f" << 1;
  }
  void largerPictureIsTakenOnlyWhereItExists() {
    QFETCH(QString, name);
    QFETCH(int, ratio);
    QFETCH(QString, taken);
    QFETCH(int, usedRatio);
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("d.e");
    for (const char* file : {"a.png", "a@2x.png", "b.png", "c", "c@2x", "d.e/f", "d@2x.e/f"}) {
      // Any small valid PNG will do; only the files' names and existence matter here.
      QImage(2, 2, QImage::Format_RGB32).save(dir.filePath(file), "PNG");
    }
    int used = 0;
    // The ratio actually used comes back through the last argument. LoadArtImage stamps that same
    // ratio on the image it loads.
    QCOMPARE(ArtPathFor(dir.filePath(name), ratio, used), dir.filePath(taken));
    QCOMPARE(used, usedRatio);
    QCOMPARE(LoadArtImage(dir.filePath(name), ratio).devicePixelRatio(), qreal(usedRatio));
  }

  // Baking at 2 is baking at 1 with every pixel doubled.
  void blendingAtTwiceIsBlendingOfDoubledPictures() {
    // A gradient, so each background pixel differs and a wrongly placed blend would show.
    QImage background(64, 12, QImage::Format_RGB32);
    for (int y = 0; y < background.height(); ++y) {
      for (int x = 0; x < background.width(); ++x) background.setPixel(x, y, qRgb(x * 3, y * 20, 7));
    }
    QImage strip(3 * 5, 5, QImage::Format_RGB32);
    for (int y = 0; y < strip.height(); ++y) {
      // Three 5 × 5 cells. Pixels where (x + y) % 3 is nonzero are magenta; the rest carry their
      // own coordinates.
      for (int x = 0; x < strip.width(); ++x) strip.setPixel(x, y, (x + y) % 3 ? kMagenta : qRgb(10, x, y));
    }
    const auto items = Items({1, 0, 2, 0, 0, 3});
    QImage large = Doubled(strip);
    BlendMaskPixels(strip, background, items, kMagenta, qRgb(9, 9, 9), 5, 5);
    // The same blend at ratio 2 on both pictures doubled must equal the blend at 1, doubled
    // afterwards.
    BlendMaskPixels(large, Doubled(background), items, kMagenta, qRgb(9, 9, 9), 5, 5, 2);
    QCOMPARE(large, Doubled(strip));
  }

  // On screen the buttons show the large strip pixel for pixel, its magenta
  // replaced by the large background behind it.
  void toolBarDrawsTheLargePictures() {
    QWidget window;
    auto* bar = new CSCrollToolBar(&window);
    std::vector<std::unique_ptr<QAction>> actions;
    std::vector<ToolBarItem> items;
    // Ten commands numbered 1 to 10 among the separators (0), then the slider and the label.
    for (int command : {1, 2, 0, 3, 0, 4, 5, 6, 7, 0, 8, 9, 0, 10, 0, CSCrollToolBar::kSliderCommand,
                        CSCrollToolBar::kLabelCommand}) {
      actions.push_back(std::make_unique<QAction>(QString::number(command)));
      items.push_back({command, command ? actions.back().get() : nullptr});
    }
    QVERIFY(bar->Create(items, kArt));
    window.resize(1400, 47);
    bar->resize(1400, 47);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Clears the hover state, so every button shows its normal face, the first strip at its left.
    for (std::size_t i = 0; i < items.size(); ++i) bar->ItemWidget(int(i))->setAttribute(Qt::WA_UnderMouse, false);
    QCOMPARE(bar->Background().devicePixelRatio(), 2.0);
    const QImage shown = bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The bar is 1400 logical pixels wide, so 2800 × 94 device pixels at ratio 2.
    QCOMPARE(shown.size(), QSize(2800, 94));
    const QImage raw = QImage(kArt + "toolbar_normal@2x.png").convertToFormat(QImage::Format_RGB32);
    const QImage& background = bar->Background();
    int button = 0, masked = 0, drawn = 0;
    // Stops after the ten buttons, so the slider and label items are never cast as buttons.
    for (std::size_t i = 0; i < items.size() && button < 10; ++i) {
      if (items[i].command == 0) continue;
      auto* widget = qobject_cast<CXToolButton*>(bar->ItemWidget(int(i)));
      QVERIFY(widget);
      QCOMPARE(widget->CurrentImage().devicePixelRatio(), 2.0);
      QCOMPARE(widget->CurrentImage().size(), QSize(80, 80));
      // Each face sits 3 logical pixels in from its button's left and top, which is 6 device
      // pixels, hence the doubled x and the 6 on y. Face number `button` is read from column
      // button × 80 of the large strip.
      const int left = 2 * (widget->x() + 3);
      for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 80; ++x) {
          const QRgb art = raw.pixel(button * 80 + x, y);
          if ((art & 0xFFFFFF) == kMagenta) {
            // Magenta pixels must show the background instead. The background is read modulo 1200
            // device pixels, so positions past that take it as repeating at that width.
            QCOMPARE(shown.pixel(left + x, 6 + y), background.pixel((left + x) % 1200, 6 + y));
            ++masked;
          } else {
            QCOMPARE(shown.pixel(left + x, 6 + y), art);
            ++drawn;
          }
        }
      }
      ++button;
    }
    // Each face has 6400 device pixels; the lower bounds make sure both branches were really
    // checked.
    QVERIFY(masked > 4000 && drawn > 2000);
    QCOMPARE(bar->slider().cursor().pixmap().devicePixelRatio(), 2.0);
  }

  void treePagerAndAboutTakeTheLargePictures() {
    CToolTipResourceButton pager(QStringLiteral("次"));
    QVERIFY(pager.LoadStrip(QStringLiteral(":/panel/pager_next.png")));
    // The size is 24 × 24 logical; the grab below is 48 × 48 device pixels from the large strip.
    QCOMPARE(pager.size(), QSize(24, 24));
    pager.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pager));
    const QImage face = pager.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage strip = QImage(":/panel/pager_next@2x.png").convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(face.size(), QSize(48, 48));
    // Pixel (24, 24) is the centre of the first face, the normal one.
    QCOMPARE(face.pixel(24, 24), strip.pixel(24, 24));  // the arrow of the normal face

    QTemporaryDir corpus, work;
    std::string error;
    QVERIFY2(codexa::paneltest::WriteCorpus(corpus.path().toStdString(), codexa::paneltest::FormFixture(), error),
             error.c_str());
    CWarningRecorder warnings;
    CLeftForm form(CLeftForm::Places{corpus.path().toStdString(), work.path().toStdString(),
                                     work.filePath("zemo.txt").toStdString()});
    // The first node's 20 × 20 icon at ratio 2 must be the first 40 × 40 tile of the large tree
    // strip.
    const QPixmap book = form.tree()->topLevelItem(0)->icon(0).pixmap(QSize(20, 20), 2.0);
    QCOMPARE(book.devicePixelRatio(), 2.0);
    // Compared as Qt keeps the icon, premultiplied, so rounding is alike.
    QCOMPARE(book.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
             QImage(":/panel/tree@2x.png").copy(0, 0, 40, 40).convertToFormat(QImage::Format_ARGB32_Premultiplied));

    CAboutDlg about;
    const QLabel* picture = about.findChild<QLabel*>();
    QVERIFY(picture);
    QCOMPARE(picture->pixmap().devicePixelRatio(), 2.0);
    // The picture still fills the dialog's fixed 500 × 350 logical size while carrying twice the
    // pixels.
    QCOMPARE(picture->pixmap().deviceIndependentSize(), QSizeF(500, 350));
  }

  void splashPlaysTheLargeMovie() {
    QWidget frame;
    frame.show();
    // Enabled for this test alone and disabled again at its end.
    CSplashWnd::EnableSplash(true);
    CSplashWnd::ShowSplash(&frame, QStringLiteral(CODEXA_SOURCE_DIR "/res/splash.gif"));
    CSplashWnd* splash = CSplashWnd::Current();
    QVERIFY(splash);
    const QLabel* picture = splash->findChild<QLabel*>();
    // The movie's first frame arrives through the event loop, so the test waits for it.
    QTRY_VERIFY(!picture->pixmap().isNull());
    // 1440 × 900 device pixels at ratio 2, which is 720 × 450 logical.
    QCOMPARE(picture->pixmap().size(), QSize(1440, 900));
    QCOMPARE(picture->pixmap().devicePixelRatio(), 2.0);
    splash->HideSplash();
    CSplashWnd::EnableSplash(false);
  }
};

QTEST_MAIN(HiDpiTest)
#include "hidpi_test.moc"
