/*
 * Builds the reader's main window: a splitter with the left form and the text view, and one
 * QAction per Command shared by the menus and the tool bar. Each command may have a rule, a
 * function of the current state, and UpdateCommandUI applies every rule to its action. It runs
 * every 200 ms, whenever a menu is about to show, on the form's signals, and before and after each
 * handler. A disabled command's handler is never run. The form and the tool bar are created before
 * CreateActions, because the rules capture the form's reading state and the menus and tool bar
 * look actions up by command. Choosing another corpus only emits CorpusChosen; the frame never
 * rebuilds itself.
 */
#include "app/mainfrm.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QMenuBar>
#include <QUrl>

#include "app/aboutdlg.h"
#include "app/helpwnd.h"
#include "app/recentcorpora.h"
#include "view/codexaview.h"
#include "app/splash.h"
#include "app/titles.h"
#include "panel/messagebox.h"

// Shown when NextVolume or PrevVolume returns 0, meaning there is no volume in that direction.
const char* const kLastVolumeMessage = "もう最後の巻まで至りました。";
const char* const kFirstVolumeMessage = "これ以上戻れません。もう巻一に至っています。";

namespace {
// How often enabling is brought up to date while the program is idle.
constexpr int kIdleUpdateMs = 200;
const QString kArt = QStringLiteral(":/res/");
}  // namespace

// With no separate program folder given, the corpus folder serves as the program folder too.
CMainFrame::CMainFrame(const CLeftForm::Places& places, QWidget* parent)
    : CMainFrame(places, QString::fromStdU16String(places.programFolder.u16string()), parent) {}

// The host sets places.programFolder to the chosen corpus, so m_strCorpusFolder holds the corpus.
// The file dialog starts from it.
CMainFrame::CMainFrame(const CLeftForm::Places& places, const QString& programFolder, QWidget* parent)
    : QMainWindow(parent),
      m_strProgramFolder(programFolder),
      m_strCorpusFolder(QString::fromStdU16String(places.programFolder.u16string())) {
  // The splash comes first, before anything of the frame is built. A
  // failure met from here on (a corpus or catalogue missing or damaged)
  // ends it before its box appears, so the box is seen and clicked.
  SetBeforeWarningBox([] {
    // Ends the splash before any warning box, so the box is not hidden behind the movie.
    if (CSplashWnd* splash = CSplashWnd::Current()) splash->HideSplash();
  });
  // The movie is looked up in the program folder, not in the corpus.
  CSplashWnd::ShowSplash(this, QDir(m_strProgramFolder).filePath(CSplashWnd::kMovieName));

  m_wndPanes = new ST_SplitterWnd(0, this);
  m_pLeftForm = new CLeftForm(places);
  m_pTextView = new CCodexaView;
  m_wndPanes->Create(m_pLeftForm, m_pTextView, true);
  // The form is given the view so that volumes and hits it shows reach the text pane.
  m_pLeftForm->SetTextView(m_pTextView);
  setCentralWidget(m_wndPanes);

  // Made before CreateActions and CreateMenus, because the view menu uses the tool bar's own
  // show/hide action.
  m_wndNavBar = new CSCrollToolBar(this);
  CreateActions();
  CreateMenus();
  CreateToolBar();
  setWindowTitle(QString::fromUtf8(kProductTitle));
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64, 128, 256}) icon.addFile(kArt + QStringLiteral("icons/codexa-%1.png").arg(size));
  setWindowIcon(icon);

  connect(m_pLeftForm, &CLeftForm::VolumeShown, this, [this](int firstFile, int lastFile) {
    // The form's first and last file of the volume set the slider's range before enabling is
    // refreshed.
    m_wndNavBar->ShowVolumeRange(firstFile, lastFile);
    UpdateCommandUI();
  });
  connect(m_pLeftForm, &CLeftForm::ReadingChanged, this, &CMainFrame::UpdateCommandUI);
  connect(m_pTextView, &CCodexaView::PrintWarning, this,
          [](const QString& message) { ShowWarning(message.toStdString()); });
  // Focus changes record the active pane, which decides what printing and pane switching do.
  connect(qApp, &QApplication::focusChanged, this, &CMainFrame::OnFocusChanged);
  // Enabling follows the state while the program is idle, as menus and
  // tool bars of desktop programs do.
  connect(&m_idleUpdate, &QTimer::timeout, this, &CMainFrame::UpdateCommandUI);
  m_idleUpdate.start(kIdleUpdateMs);
  // Sets enabling at once, without waiting for the first timer tick.
  UpdateCommandUI();
}

CMainFrame::~CMainFrame() = default;

QAction* CMainFrame::AddAction(Command command, const QString& text, const QString& tip,
                               void (CMainFrame::*handler)()) {
  // The data holds the command's number. The wrapper refreshes the rules before checking, so a
  // shortcut pressed between timer ticks meets the current state; it refreshes again after the
  // handler so the change shows at once.
  auto* action = new QAction(text, this);
  action->setData(static_cast<int>(command));
  if (!tip.isEmpty()) action->setToolTip(tip);
  if (handler) {
    connect(action, &QAction::triggered, this, [this, command, handler] {
      UpdateCommandUI();
      if (!IsCommandEnabled(command)) return;  // a disabled command is never run
      (this->*handler)();
      UpdateCommandUI();
    });
  }
  addAction(action);  // its shortcut works wherever the focus is in the frame
  // The table is looked up by Action(command); a second action for the same command would replace
  // the first.
  m_actions.insert(command, action);
  return action;
}

void CMainFrame::CreateActions() {
  // Copy, select all and all printing need a page to be shown; a blank view disables them.
  auto notBlank = [this] { return !m_pTextView->ShowsBlank(); };
  AddAction(Command::kFileOpen, QStringLiteral("コーパスを開く(&O)..."), {}, &CMainFrame::OnOpenCorpus)
      ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  AddAction(Command::kFilePrintSetup, QStringLiteral("印刷設定(&S)"), {}, &CMainFrame::OnPrintSetup);
  AddAction(Command::kFilePrint, QStringLiteral("印刷(&P)"), QStringLiteral("印刷"), &CMainFrame::OnPrint);
  AddAction(Command::kAppExit, QStringLiteral("終了(&X)"), {}, nullptr);
  // Exit has no rule, so it is always enabled and closes the frame directly.
  connect(Action(Command::kAppExit), &QAction::triggered, this, &QWidget::close);
  AddAction(Command::kEditCopy, QStringLiteral("コピー(&C)"), QStringLiteral("コピー"), nullptr);
  // Actions without a handler check their rule themselves, since AddAction's wrapper is not
  // attached to them.
  connect(Action(Command::kEditCopy), &QAction::triggered, this, [this] {
    if (IsCommandEnabled(Command::kEditCopy)) m_pTextView->OnCopy();
  });
  Action(Command::kEditCopy)
      ->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert)});
  AddAction(Command::kEditSelectAll, QStringLiteral("すべて選択(&Q)"), QStringLiteral("すべて選択"), nullptr);
  connect(Action(Command::kEditSelectAll), &QAction::triggered, this, [this] {
    if (IsCommandEnabled(Command::kEditSelectAll)) m_pTextView->OnSelectAll();
  });
  AddAction(Command::kViewStatusBar, QStringLiteral("状態バー(&S)"), {}, nullptr);
  AddAction(Command::kToggleLeftPane, QStringLiteral("全表示(&p)"), {}, &CMainFrame::OnTogglePane);
  // Ctrl+PageUp/PageDown turn the page, with Shift the volume, wherever
  // the focus is in the frame: no menu, neither the web pages nor the tab
  // row nor the lists give those keys a meaning of their own here.
  AddAction(Command::kPrevPage, QStringLiteral("上の頁へ(&P)"), QStringLiteral("上の頁"), &CMainFrame::OnPrevPage)
      ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp));
  AddAction(Command::kNextPage, QStringLiteral("次の頁へ(&N)"), QStringLiteral("次の頁"), &CMainFrame::OnNextPage)
      ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown));
  AddAction(Command::kPrevVolume, QStringLiteral("上の巻へ"), QStringLiteral("上の巻へ"), &CMainFrame::OnPrevVolume)
      ->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_PageUp));
  AddAction(Command::kNextVolume, QStringLiteral("次の巻へ"), QStringLiteral("次の巻へ"), &CMainFrame::OnNextVolume)
      ->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_PageDown));
  AddAction(Command::kPrevHit, QStringLiteral("上の検索結果"), QStringLiteral("上の検索結果"), &CMainFrame::OnPrevHit);
  Action(Command::kPrevHit)->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F3));
  AddAction(Command::kNextHit, QStringLiteral("次の検索結果"), QStringLiteral("次の検索結果"), &CMainFrame::OnNextHit);
  Action(Command::kNextHit)->setShortcut(QKeySequence(Qt::Key_F3));
  AddAction(Command::kAppAbout, QStringLiteral("バージョン(&A)..."), QStringLiteral("情報"), &CMainFrame::OnAbout);
  AddAction(Command::kHelpFile, QStringLiteral("ヘルプ"), {}, &CMainFrame::OnHelp)->setShortcut(QKeySequence(Qt::Key_F1));
  // Keys without a menu item: printing with the dialog, and pane switching.
  AddAction(Command::kFilePrintDialog, {}, {}, nullptr)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
  connect(Action(Command::kFilePrintDialog), &QAction::triggered, this, [this] {
    // The dialog print key works only while the text view is the active pane.
    if (TextViewActive() && IsCommandEnabled(Command::kFilePrintDialog)) m_pTextView->PrintWithDialog();
  });
  // Both F6 and Shift+F6 go to the one other pane; with two panes, either direction leads there.
  AddAction(Command::kNextPane, {}, {}, &CMainFrame::FocusOtherPane)->setShortcut(QKeySequence(Qt::Key_F6));
  CreateReadingActions();
  CreateResultActions();
  CreateBookmarkActions();
  AddAction(Command::kPrevPane, {}, {}, &CMainFrame::FocusOtherPane)->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F6));

  // The rules keep a reference to the form's reading state, so they depend on the form living as
  // long as the frame.
  const CReadingState& reading = m_pLeftForm->Reading();
  for (Command command : {Command::kEditCopy, Command::kEditSelectAll, Command::kFilePrint, Command::kFilePrintSetup,
                          Command::kFilePrintDialog}) {
    m_rules.insert(command, notBlank);
  }
  m_rules.insert(Command::kViewStatusBar, [] { return false; });  // there is no status bar
  m_rules.insert(Command::kPrevPage, [&reading] { return reading.CanPrevPage(); });
  m_rules.insert(Command::kNextPage, [&reading] { return reading.CanNextPage(); });
  m_rules.insert(Command::kPrevVolume, [&reading] { return reading.CanPrevVolume(); });
  // Reading rules guard the page and volume handlers; past either end, the command is disabled
  // rather than attempted.
  m_rules.insert(Command::kNextVolume, [&reading] { return reading.CanNextVolume(); });
  m_rules.insert(Command::kPrevHit, [&reading] { return reading.CanPrevHit(); });
  m_rules.insert(Command::kNextHit, [&reading] { return reading.CanNextHit(); });
}

void CMainFrame::CreateResultActions() {
  AddAction(Command::kConcordance, QStringLiteral("用例一覧(&K)"), {}, nullptr)
      ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
  connect(Action(Command::kConcordance), &QAction::triggered, this, [this] {
    if (IsCommandEnabled(Command::kConcordance)) m_pLeftForm->ShowConcordance();
  });
  AddAction(Command::kSaveResult, QStringLiteral("結果を保存(&S)…"), {}, nullptr);
  connect(Action(Command::kSaveResult), &QAction::triggered, this, [this] {
    if (IsCommandEnabled(Command::kSaveResult)) m_pLeftForm->SaveResult();
  });
  // Before a search, or after one without a hit, there is nothing to list
  // or save: an empty window or a file of headings alone.
  const auto hasResult = [this] { return !m_pLeftForm->HitEntries().empty(); };
  m_rules.insert(Command::kConcordance, hasResult);
  m_rules.insert(Command::kSaveResult, hasResult);
}

void CMainFrame::CreateMenus() {
  using enum Command;
  auto add = [this](QMenu* menu, std::initializer_list<Command> commands) {
    for (Command command : commands) {
      if (command == kSeparator) {
        menu->addSeparator();
      } else {
        // The tool bar's show/hide action is put in the menu in place of an action from the table,
        // so the check mark follows the tool bar.
        menu->addAction(command == kViewToolbar ? m_wndNavBar->toggleViewAction() : Action(command));
      }
    }
    // Every menu refreshes enabling just before it opens.
    connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUI);
  };
  // The tool bar's own show/hide action stands in the view menu.
  m_wndNavBar->toggleViewAction()->setText(QStringLiteral("ツールバー(&T)"));
  QMenu* fileMenu = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
  add(fileMenu, {kFileOpen, kSeparator, kFilePrintSetup, kFilePrint, kAppExit});
  // Connected after the refresh in add, so the recent list is rebuilt each time the file menu
  // opens.
  connect(fileMenu, &QMenu::aboutToShow, this, [this, fileMenu] { ListRecentCorpora(fileMenu); });
  add(menuBar()->addMenu(QStringLiteral("編集(&E)")),
      {kEditCopy, kEditSelectAll, kSeparator, kEditCopyCited, kEditFind});
  add(menuBar()->addMenu(QStringLiteral("表示(&V)")),
      {kViewToolbar, kViewStatusBar, kToggleLeftPane, kSeparator, kViewTextLarger, kViewTextSmaller, kViewTextStandard,
       kSeparator, kViewVertical});
  // The 一覧 menu holds page, volume and hit navigation, separated into groups.
  add(menuBar()->addMenu(QStringLiteral("一覧")), {kPrevPage, kNextPage, kSeparator, kPrevVolume, kNextVolume,
                                                   kSeparator, kPrevHit, kNextHit, kSeparator, kOpenHitInVolume});
  // The concordance of the last result, in a menu of its own.
  add(menuBar()->addMenu(QStringLiteral("用例(&U)")), {kConcordance, kSaveResult});
  // Created here so its menu stands between 用例 and ヘルプ.
  CreateBookmarkMenu();
  add(menuBar()->addMenu(QStringLiteral("ヘルプ(&H)")), {kAppAbout, kHelpFile});
}

void CMainFrame::CreateToolBar() {
  using enum Command;
  std::vector<ToolBarItem> items;
  // The tool bar's order, from left to right. Each button shares its menu action, so enabling and
  // triggering are the same.
  for (Command command : {kEditSelectAll, kEditCopy, kSeparator, kFilePrint, kSeparator, kPrevVolume, kPrevPage,
                          kNextPage, kNextVolume, kSeparator, kPrevHit, kNextHit, kSeparator, kAppAbout, kSeparator}) {
    items.push_back({static_cast<int>(command), Action(command)});
  }
  // The slider and the page label have no action; the tool bar makes them from these special
  // commands.
  items.push_back({CSCrollToolBar::kSliderCommand, nullptr});
  items.push_back({CSCrollToolBar::kLabelCommand, nullptr});
  // A failed tool bar is only logged; the frame still opens with its menus.
  if (!m_wndNavBar->Create(items, kArt)) qWarning("Failed to create toolbar");
  m_wndNavBar->SetLeftForm(m_pLeftForm);
  m_wndNavBar->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
  addToolBar(Qt::TopToolBarArea, m_wndNavBar);
  // Room is made for the tool bar's overflow panel, so it does not cover the panes.
  connect(m_wndNavBar, &CXToolBar::OverflowChanged, this, &CMainFrame::MakeRoomForOverflow);
  // A tool bar hidden with its panel open leaves no room behind.
  connect(m_wndNavBar, &QToolBar::visibilityChanged, this,
          [this](bool visible) { MakeRoomForOverflow(visible ? m_wndNavBar->OverflowHeight() : 0); });
}

void CMainFrame::MakeRoomForOverflow(int height) {
  const bool atFoot = toolBarArea(m_wndNavBar) == Qt::BottomToolBarArea;
  // Example: an overflow height of 30 at the top gives the panes a top margin of 30 and a bottom
  // margin of 0; at the foot it is the reverse.
  m_wndPanes->setContentsMargins(0, atFoot ? 0 : height, 0, atFoot ? height : 0);
}

void CMainFrame::ListRecentCorpora(QMenu* menu) {
  // Deletes the entries made on the last opening, so they are not added again each time.
  qDeleteAll(m_recentCorpusActions);
  m_recentCorpusActions.clear();
  // Between the open command and the separator after it.
  QAction* separator = menu->actions().at(menu->actions().indexOf(Action(Command::kFileOpen)) + 1);
  const QStringList folders = RecentCorpora();
  for (int i = 0; i < folders.size(); ++i) {
    // "&1", "&2" … give each entry its number as mnemonic. Folders are shown with the platform's
    // separators.
    auto* action = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(folders[i])), menu);
    const QString folder = folders[i];
    // The folder is copied into the slot, so the entry still names its folder after the list
    // changes.
    connect(action, &QAction::triggered, this, [this, folder] { emit CorpusChosen(folder); });
    menu->insertAction(separator, action);
    m_recentCorpusActions << action;
  }
}

void CMainFrame::OnOpenCorpus() {
  const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("コーパスを開く"),
                                                           m_strCorpusFolder);
  // A cancelled dialog returns an empty string, and then nothing is emitted.
  if (!folder.isEmpty()) emit CorpusChosen(folder);
}

bool CMainFrame::IsCommandEnabled(Command command) const {
  const auto rule = m_rules.find(command);
  // A command with no rule is always enabled.
  return rule == m_rules.end() || (*rule)();
}

void CMainFrame::UpdateCommandUI() {
  for (auto it = m_rules.cbegin(); it != m_rules.cend(); ++it) {
    // Only commands that have a rule are touched; the others keep the enabled state they were
    // created with.
    if (QAction* action = m_actions.value(it.key())) action->setEnabled(it.value()());
  }
}

// Pages move through the tool bar's slider, so slider, label and page change together.
void CMainFrame::OnPrevPage() { m_wndNavBar->ShowVolumePage(m_pLeftForm->Reading().CurPage() - 1); }

void CMainFrame::OnNextPage() { m_wndNavBar->ShowVolumePage(m_pLeftForm->Reading().CurPage() + 1); }

void CMainFrame::OnNextVolume() {
  const int record = m_pLeftForm->Reading().NextVolume();
  // A return of 0 means there is no next volume; a warning is shown instead of moving.
  if (record == 0) {
    ShowWarning(kLastVolumeMessage);
    return;
  }
  ShowVolume(record);
}

void CMainFrame::OnPrevVolume() {
  const int record = m_pLeftForm->Reading().PrevVolume();
  if (record == 0) {
    ShowWarning(kFirstVolumeMessage);
    return;
  }
  ShowVolume(record);
}

void CMainFrame::ShowVolume(int record) {
  // The form's VolumeShown moves the slider to the volume's pages.
  m_pLeftForm->ShowVolume(record);
  // The label is updated here as well, because the slider follows the form only through its
  // VolumeShown signal.
  m_wndNavBar->UpdateLabel();
}

void CMainFrame::OnNextHit() { m_pLeftForm->ShowNextHit(); }

void CMainFrame::OnPrevHit() { m_pLeftForm->ShowPrevHit(); }

// Shows or hides the left pane of the splitter.
void CMainFrame::OnTogglePane() { m_wndPanes->TogglePane(0); }

// The help page is looked up in the program folder, so every corpus shares it.
QString CMainFrame::HelpFile() const { return QDir(m_strProgramFolder).filePath(QStringLiteral("help.html")); }

void CMainFrame::OnHelp() {
  // A missing help page is silently ignored. The page is shown by the
  // reader itself: the desktop may have no program for HTML files.
  if (!QFileInfo::exists(HelpFile())) return;
  // Created once, as a child of the frame, and reused for every later F1.
  if (!m_pHelpWnd) m_pHelpWnd = new CHelpWnd(this);
  m_pHelpWnd->ShowPage(QUrl::fromLocalFile(HelpFile()));
}

void CMainFrame::OnAbout() {
  // Modal and on the stack, so the dialog is gone when exec returns.
  CAboutDlg about(this);
  about.exec();
}

bool CMainFrame::TextViewActive() const { return m_pActivePane == m_pTextView; }

void CMainFrame::OnPrint() {
  // Both variants print the shown page at once, without a dialog.
  m_pTextView->PrintNow();
}

void CMainFrame::OnPrintSetup() {
  // With the text view active, the page setup opens; from any other pane, the preview opens.
  if (TextViewActive()) {
    m_pTextView->PageSetup();
  } else {
    m_pTextView->PrintPreview();
  }
}

void CMainFrame::OnFocusChanged(QWidget*, QWidget* now) {
  // When focus leaves the program, or moves to a widget in neither pane, the last active pane
  // stays.
  if (!now) return;
  if (now == m_pTextView || m_pTextView->isAncestorOf(now)) {
    m_pActivePane = m_pTextView;
  } else if (now == m_pLeftForm || m_pLeftForm->isAncestorOf(now)) {
    m_pActivePane = m_pLeftForm;
  }
}

void CMainFrame::FocusOtherPane() {
  QWidget* next = TextViewActive() ? static_cast<QWidget*>(m_pLeftForm) : m_pTextView;
  // A hidden pane, such as a left pane that has been toggled off, is not given the focus.
  if (next->isVisible()) next->setFocus(Qt::ShortcutFocusReason);
}
