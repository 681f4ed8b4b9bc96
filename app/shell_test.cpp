// The shell's parts on their own: splitter, tool bar baking and layout,
// slider, splash, about box and the program started at exit.
#include <QDialog>
#include <QDialogButtonBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "app/aboutdlg.h"
#include "app/codexa.h"
#include "app/qttranslations.h"
#include "app/scrolltoolbar.h"
#include "app/splash.h"
#include "app/st_splitterwnd.h"

namespace {

// The mask colour handed to BlendMaskPixels; in the tool bar test the raw art is compared on its
// low 24 bits only, so the alpha byte plays no part there.
constexpr QRgb kMagenta = 0xFF00FF;
// Resource prefix for the tool bar art: Create is given it, and the tool bar test also reads
// toolbar_normal.png from it to learn which pixels are mask.
const QString kArt = QStringLiteral(":/res/");

// The saved layout of level 0 after `window` (holding a splitter) is gone.
QString SavedLayout() {
  // A default QSettings works only because initTestCase set the program's names and the scratch
  // path first.
  QSettings settings;
  return settings.value(QStringLiteral("SplitterWnd/Panes_0")).toString();
}

// Items with a null action; a command of 0 counts as a separator, so {1, 0, 2, 3} gives button,
// separator, button, button.
std::vector<ToolBarItem> Items(std::initializer_list<int> commands) {
  std::vector<ToolBarItem> items;
  for (int command : commands) items.push_back({command, nullptr});
  return items;
}

}  // namespace

class ShellTest : public QObject {
  Q_OBJECT
 private:
  // Scratch settings folder for the whole run; both splitter tests write the same Panes_0 key, and
  // each reads it right after its own window is deleted.
  QTemporaryDir m_settingsDir;

 private slots:
  void initTestCase() {
    CCodexaApp::SetUpNames();
    // Must follow SetUpNames so that every later QSettings() resolves to a file inside
    // m_settingsDir.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path());
  }

  void splitterStartsAt260AndSavesItsLayout() {
    auto* window = new QWidget;
    window->resize(1200, 700);
    auto* splitter = new ST_SplitterWnd(0, window);
    splitter->Create(new QWidget, new QWidget, true);
    splitter->setGeometry(0, 0, 1200, 700);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // The left pane opens at 260 whatever the window's width.
    QCOMPARE(splitter->sizes().at(0), 260);
    const int right = splitter->sizes().at(1);
    // Only a lower bound, since the bar between the panes takes a width of its own; the exact
    // value is read back for the saved layout.
    QVERIFY(right > 800);
    // Deleting the window destroys the splitter, and that is when the layout is written, so
    // SavedLayout is read only after this.
    delete window;
    QCOMPARE(SavedLayout(), QStringLiteral("-1 260 -1 %1").arg(right));
  }

  void hiddenPaneComesBackWithItsDraggedWidth() {
    auto* window = new QWidget;
    window->resize(1000, 600);
    auto* splitter = new ST_SplitterWnd(0, window);
    splitter->Create(new QWidget, new QWidget, true);
    splitter->setGeometry(0, 0, 1000, 600);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    splitter->setSizes({333, 600});  // as a drag of the bar leaves it
    QCOMPARE(splitter->sizes().at(0), 333);

    // With column 0 hidden, GetPane counts only visible panes: the right widget becomes pane (0,
    // 0) and (0, 1) is empty.
    splitter->TogglePane(0);
    QCOMPARE(splitter->HiddenColumn(), 0);
    QVERIFY(!splitter->widget(0)->isVisible());
    QCOMPARE(splitter->GetPane(0, 0), splitter->widget(1));
    QCOMPARE(splitter->GetPane(0, 1), nullptr);
    splitter->TogglePane(1);  // another side while one is hidden: nothing
    QCOMPARE(splitter->HiddenColumn(), 0);
    QVERIFY(splitter->widget(1)->isVisible());

    splitter->TogglePane(0);
    QCOMPARE(splitter->HiddenColumn(), -1);
    QVERIFY(splitter->widget(0)->isVisible());
    // The width set before hiding (333) comes back, not the starting 260.
    QCOMPARE(splitter->sizes().at(0), 333);

    splitter->TogglePane(0);  // close while hidden
    delete window;
    // With column 0 still hidden at close, the saved string begins with 0 where the previous test
    // saw -1, followed by the kept width 333.
    QVERIFY(SavedLayout().startsWith(QStringLiteral("0 333 -1 ")));
  }

  void blendingReplacesOnlyMaskPixels_data() {
    QTest::addColumn<int>("image");
    QTest::addColumn<int>("j");
    QTest::addColumn<int>("k");  // row counted from the bottom
    QTest::addColumn<int>("backgroundX");  // -1: beyond the background
    QTest::addColumn<int>("backgroundYFromBottom");
    // Images 4 x 4; items: button, separator, button, button. Image x on
    // the background: 3, 3 + 11 + 6 = 20, 20 + 11 = 31 (past a 32-wide
    // background from its second column on).
    QTest::newRow("first image, bottom left") << 0 << 0 << 0 << 3 << 4;
    // Background x is the image's start plus j (3 + 3 = 6); the row from the bottom is 4 + k (4 +
    // 3 = 7).
    QTest::newRow("first image, top right") << 0 << 3 << 3 << 6 << 7;
    // Image 1 starts at 20, so j = 2 gives 22; k = 1 gives 4 + 1 = 5.
    QTest::newRow("after a separator") << 1 << 2 << 1 << 22 << 5;
    QTest::newRow("last column inside") << 2 << 0 << 0 << 31 << 4;
    // 31 + 1 = 32 equals the background's width, so the face colour is expected and the row value
    // is unused.
    QTest::newRow("beyond the right edge") << 2 << 1 << 0 << -1 << 0;
  }

  void blendingReplacesOnlyMaskPixels() {
    QFETCH(int, image);
    QFETCH(int, j);
    QFETCH(int, k);
    QFETCH(int, backgroundX);
    QFETCH(int, backgroundYFromBottom);
    const int cx = 4, cy = 4;
    QImage background(32, 10, QImage::Format_RGB32);
    // Each background pixel carries its own x and y in red and green, so any wrong offset yields a
    // visibly different colour.
    for (int y = 0; y < background.height(); ++y) {
      for (int x = 0; x < background.width(); ++x) background.setPixel(x, y, qRgb(x, y, 7));
    }
    QImage strip(3 * cx, cy, QImage::Format_RGB32);
    strip.fill(qRgb(10, 20, 30));
    // Strip rows run top-down, so row k from the bottom is cy - 1 - k; the column is the image's
    // start plus j.
    const QPoint maskAt(image * cx + j, cy - 1 - k);
    strip.setPixel(maskAt, kMagenta);
    // Copy taken before blending, to prove afterwards that no other pixel moved.
    const QImage before = strip;
    const QRgb face = qRgb(200, 201, 202);

    BlendMaskPixels(strip, background, Items({1, 0, 2, 3}), kMagenta, face, cx, cy);

    const QRgb expected = backgroundX < 0 ? face
                                          : background.pixel(backgroundX, background.height() - 1 - backgroundYFromBottom);
    QCOMPARE(strip.pixel(maskAt), expected);
    for (int y = 0; y < strip.height(); ++y) {
      for (int x = 0; x < strip.width(); ++x) {
        if (QPoint(x, y) != maskAt) QCOMPARE(strip.pixel(x, y), before.pixel(x, y));
      }
    }
  }

  void blendingRowsBelowTheBackgroundTakeTheFace() {
    // With the vertical offset of 4 from the table above, k = 0 maps to the top row of this 5-high
    // background and k = 1 would need a sixth row.
    QImage background(64, 5, QImage::Format_RGB32);  // only row k = 0 fits
    background.fill(qRgb(1, 2, 3));
    QImage strip(4, 4, QImage::Format_RGB32);
    strip.fill(kMagenta);
    BlendMaskPixels(strip, background, Items({1}), kMagenta, qRgb(9, 9, 9), 4, 4);
    QCOMPARE(strip.pixel(0, 3), qRgb(1, 2, 3));  // bottom row
    QCOMPARE(strip.pixel(0, 2), qRgb(9, 9, 9));
  }

  // On screen, every magenta pixel of a button image shows the background
  // picture behind it, and the slider and label sit in their gaps.
  void toolBarShowsBackgroundThroughItsButtons() {
    QWidget window;
    auto* bar = new CSCrollToolBar(&window);
    std::vector<ToolBarItem> items;
    std::vector<std::unique_ptr<QAction>> actions;
    // Zeros are separators and get no action; the last two commands reserve the slider and label
    // gaps.
    for (int command : {32778, 57634, 0, 32777, 0, 32791, 32780, 32781, 32790, 0, 32805, 32806, 0, 57664, 0,
                        CSCrollToolBar::kSliderCommand, CSCrollToolBar::kLabelCommand}) {
      actions.push_back(std::make_unique<QAction>(QString::number(command)));
      items.push_back({command, command ? actions.back().get() : nullptr});
    }
    QVERIFY(bar->Create(items, kArt));
    bar->resize(1400, 47);
    window.resize(1400, 47);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // No button is hot (the offscreen pointer starts over the first one).
    for (std::size_t i = 0; i < items.size(); ++i) bar->ItemWidget(int(i))->setAttribute(Qt::WA_UnderMouse, false);
    // Converted to RGB32 so pixels compare equal to the background image regardless of the grab's
    // format.
    const QImage shown = bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The untouched art: button images are 40 x 40, side by side, so button n starts at n * 40.
    const QImage raw = QImage(kArt + "toolbar_normal.png").convertToFormat(QImage::Format_RGB32);
    const QImage& background = bar->Background();
    int button = 0, checked = 0;
    // The list has exactly ten plain buttons; the cap keeps the slider and label items, whose
    // commands are non-zero, out of the check.
    for (std::size_t i = 0; i < items.size() && button < 10; ++i) {
      if (items[i].command == 0) continue;
      // Each image is drawn 3 pixels inside its item widget and 3 down from the top, hence the
      // offsets here and in 3 + y.
      const int left = bar->ItemWidget(static_cast<int>(i))->x() + 3;
      for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
          if ((raw.pixel(button * 40 + x, y) & 0xFFFFFF) != kMagenta) continue;
          // The expected pixel is the bar's background at x modulo 600.
          QCOMPARE(shown.pixel(left + x, 3 + y), background.pixel((left + x) % 600, 3 + y));
          ++checked;
        }
      }
      ++button;
    }
    // Guards against passing with nothing checked if the art held no mask pixels.
    QVERIFY(checked > 1000);
    QCOMPARE(bar->findChild<QWidget*>(QStringLiteral("SliderGap"))->width(), 300);
    QCOMPARE(bar->findChild<QWidget*>(QStringLiteral("LabelGap"))->width(), 100);
    QVERIFY(bar->label().isReadOnly());
    QCOMPARE(bar->slider().minimum(), 0);
    // The range is 0 to 0 until the program sets one.
    QCOMPARE(bar->slider().maximum(), 0);
  }

  void sliderReportsOnlyTheEndOfAMove() {
    CXSliderCtrl slider;
    slider.resize(300, 30);
    slider.show();
    QVERIFY(QTest::qWaitForWindowExposed(&slider));
    QSignalSpy ended(&slider, &CXSliderCtrl::MoveEnded);
    slider.SetRange(1, 50, true);
    slider.SetPos(1);
    QCOMPARE(ended.count(), 0);  // the program's own moves report nothing

    // setSliderDown stands for the user holding the handle: the 39 intermediate positions report
    // nothing, release reports the final 40.
    slider.setSliderDown(true);
    for (int pos = 2; pos <= 40; ++pos) slider.setSliderPosition(pos);
    QCOMPARE(ended.count(), 0);
    slider.setSliderDown(false);
    QCOMPARE(ended.count(), 1);
    QCOMPARE(ended.first().first().toInt(), 40);

    // A key step is a finished move on its own: 40 becomes 41 and a second signal arrives.
    QTest::keyClick(&slider, Qt::Key_Right);
    QCOMPARE(ended.count(), 2);
    QCOMPARE(slider.GetPos(), 41);
  }

  void splashSwitches_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("suppressed");
    QTest::newRow("none") << QStringList{"codexa"} << false;
    QTest::newRow("-Embedding") << QStringList{"codexa", "-Embedding"} << true;
    QTest::newRow("/Automation") << QStringList{"codexa", "/Automation"} << true;
    QTest::newRow("lower case") << QStringList{"codexa", "-embedding"} << true;
    // A switch needs a leading - or /, and must match the whole word, as the next row shows.
    QTest::newRow("no switch sign") << QStringList{"codexa", "Embedding"} << false;
    QTest::newRow("other switch") << QStringList{"codexa", "-Embed"} << false;
  }

  void splashSwitches() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, suppressed);
    QCOMPARE(CSplashWnd::SuppressedBy(arguments), suppressed);
  }

  void noMovieNoSplash() {
    QWidget frame;
    CSplashWnd::EnableSplash(true);
    // Even enabled, a movie that cannot be loaded leaves no splash window behind.
    CSplashWnd::ShowSplash(&frame, QStringLiteral("/nonexistent/splash.gif"));
    QVERIFY(!CSplashWnd::Current());
    QVERIFY(!frame.findChild<CSplashWnd*>());
    // The enable flag is shared by all tests, so it is reset before leaving.
    CSplashWnd::EnableSplash(false);
  }

  void disabledSplashIsNotShown() {
    QWidget frame;
    CSplashWnd::EnableSplash(false);
    CSplashWnd::ShowSplash(&frame, QStringLiteral(CODEXA_SOURCE_DIR "/res/splash.gif"));
    QVERIFY(!CSplashWnd::Current());
  }

  void keyOrClickEndsSplashAndIsConsumed_data() {
    QTest::addColumn<bool>("click");
    QTest::newRow("key") << false;
    QTest::newRow("click") << true;
  }

  void keyOrClickEndsSplashAndIsConsumed() {
    QFETCH(bool, click);
    QWidget frame;
    auto* edit = new QLineEdit(&frame);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    edit->setFocus();
    CSplashWnd::EnableSplash(true);
    CSplashWnd::ShowSplash(&frame, QStringLiteral(CODEXA_SOURCE_DIR "/res/splash.gif"));
    // A QPointer, because Current() clears at once while the window itself is deleted later, which
    // QTRY_VERIFY then waits for.
    QPointer<CSplashWnd> splash = CSplashWnd::Current();
    QVERIFY(splash);
    QVERIFY(splash->isVisible());
    QVERIFY(splash->timer().isActive());
    QCOMPARE(splash->timer().interval(), CSplashWnd::kTimeoutMs);

    QTest::mouseMove(edit);  // moving alone ends nothing
    QVERIFY(CSplashWnd::Current());
    if (click) {
      QTest::mouseClick(edit, Qt::LeftButton);
    } else {
      QTest::keyClick(edit, Qt::Key_A);
    }
    QVERIFY(!CSplashWnd::Current());
    QTRY_VERIFY(!splash);  // the window is gone
    // The key or click that ended the splash never reached the line edit.
    QCOMPARE(edit->text(), QString());
    QTest::keyClick(edit, Qt::Key_B);  // later keys reach the frame again
    QCOMPARE(edit->text(), QStringLiteral("b"));
    CSplashWnd::EnableSplash(false);
  }

  void aboutBoxClosesOnAClick() {
    CAboutDlg about;
    // Fires once exec's event loop runs, clicking the middle of the 500 x 350 box.
    QTimer::singleShot(0, &about, [&about] {
      QTest::mouseClick(&about, Qt::LeftButton, {}, QPoint(250, 175));
    });
    QCOMPARE(about.exec(), int(QDialog::Accepted));
    QCOMPARE(about.size(), QSize(500, 350));
  }

  void aboutBoxNamesTheLicence() {
    CAboutDlg about;
    const QLabel* licence = about.findChild<QLabel*>(QStringLiteral("licence"));
    QVERIFY(licence);
    QVERIFY(licence->text().contains(QStringLiteral("MIT")));
    QVERIFY(QRect(QPoint(), about.size()).contains(licence->geometry()));  // on the picture, not cut off
  }

  void endProgramStartsOnlyWhenPresent() {
    QTemporaryDir folder;
    QVERIFY(!StartEndProgram(folder.path()));  // absent: silent
    QFile end(folder.filePath(kEndProgramName));
    QVERIFY(end.open(QIODevice::WriteOnly));
    // The script leaves a file named ran beside itself, the only way the test can see it ran.
    end.write("#!/bin/sh\ntouch \"$(dirname \"$0\")/ran\"\n");
    end.close();
    QVERIFY(!StartEndProgram(folder.path()));  // not executable
    end.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(StartEndProgram(folder.path()));
    // The script runs on its own after StartEndProgram returns, so the test polls for up to 10
    // seconds.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(folder.filePath("ran")), 10000);
  }

  // Qt's dialogs speak Japanese once its catalogues are installed; a folder
  // without them installs nothing and leaves the texts as they were.
  void qtDialogsSpeakJapanese() {
    QTemporaryDir empty;
    // The return value is the number of catalogues installed: none from an empty folder.
    QCOMPARE(InstallQtJapanese(empty.path()), 0);
    QPrinter printer;
    QCOMPARE(QPrintPreviewDialog(&printer).windowTitle(), QStringLiteral("Print Preview"));
    // Without a folder the default location is used, and exactly one catalogue is installed.
    QCOMPARE(InstallQtJapanese(), 1);
    QCOMPARE(QPrintPreviewDialog(&printer).windowTitle(), QStringLiteral("印刷のプレビュー"));
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("キャンセル"));
  }
};

// QTEST_MAIN builds the application and runs the private slots, initTestCase first.
QTEST_MAIN(ShellTest)
#include "shell_test.moc"
