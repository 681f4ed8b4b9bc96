// CLeftForm: the left pane of the reader. Two tabs: "目録" holds the
// contents tree of the catalogue, "検索" the keyword box, the search
// options and scope, the tally, the result list and its pager.
//
// The form owns the reader's one search engine, the catalogue with its
// contents tree, the hit entries of the last search, and the reading state
// (session/readingstate.h: the volume and page being read, the hit page
// last opened and its current anchor). The main frame's commands and tool
// bar read that state through Reading() and move it only through the
// form's Show... operations, which show the page first; ReadingChanged
// tells them of every change. It shows pages by writing them to private
// page files (see CPageFolder) and sending the text view there; the frame
// hands it the view with SetTextView.
#ifndef CODEXA_PANEL_LEFTFORM_H_
#define CODEXA_PANEL_LEFTFORM_H_

#include <QIcon>
#include <QRect>
#include <QString>
#include <QWidget>
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "corpus/catalogue.h"
#include "engine/corpusfiles.h"
#include "engine/index.h"
#include "session/pagefolder.h"
#include "session/bookmarks.h"
#include "session/readingstate.h"
#include "session/searchhistory.h"
#include "session/searchrun.h"

class CCodexaView;
class CConcordanceWnd;
class QCompleter;
class QStandardItemModel;
class CKeywordBox;
class CSortListCtrl;
class CToolTipResourceButton;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

class CLeftForm : public QWidget {
  Q_OBJECT
 public:
  // Where the form finds and puts its files.
  struct Places {
    std::filesystem::path programFolder;  // the corpus ("Index", "zemo.dir", "Back.gif")
    std::filesystem::path tempBase;       // the private page folder is made under it
    std::filesystem::path listingFile;    // the catalogue listing "zemo.txt"
    // The executable's folder, the system's temporary folder and "zemo.txt"
    // in the working folder.
    static Places Default();
  };

  // The two tabs, in their order on the tab control.
  enum class Tab { kContents = 0, kSearch = 1 };
  static constexpr int kRowsPerListPage = 100;
  // The tree's first item, above the categories: the whole corpus as the
  // scope. Its scope record is kWholeCorpusRecord, which no record has.
  static constexpr const char* kWholeCorpusName = "全体";
  static constexpr int kWholeCorpusRecord = -1;
  // The search targets' labels, by display code: the option buttons' and
  // the search history's.
  static constexpr const char* kTargetLabels[3] = {"全文", "正文", "注釈"};
  // The tree's column of hit-page counts, beside the names.
  static constexpr int kCountColumn = 1;
  // The folding box's tip on a corpus without variant groups, where the
  // box is greyed out and unticked.
  static constexpr const char* kNoVariantGroupsTip = "このコーパスには異体字の表がありません";

  // Opens the engine on the full text, loads the catalogue into the tree
  // and builds the controls. Failures are shown (ShowWarning) and leave the
  // form usable.
  explicit CLeftForm(const Places& places = Places::Default(), QWidget* parent = nullptr);
  // Closes the engine and deletes the three page files.
  ~CLeftForm() override;

  // The text view the form shows pages in (not owned; may be null).
  void SetTextView(CCodexaView* view) { m_pView = view; }
  CCodexaView* TextView() const { return m_pView; }

  // Shows one page of catalogue record `record` in the text view: the first
  // page when `useFirstPage` is 1, else the page with file number
  // `fileNumber`. Nothing is written and the view keeps its page when the
  // record holds no such page or the page cannot be read; answers whether
  // the page was shown.
  bool ShowRecordPage(int record, int useFirstPage, int fileNumber);

  // The page label's text: the corpus's page count and the current page,
  // "%d/%d".
  QString PageLabelText() const;

  // --- Reading: the state, and the moves of the frame's commands ---
  const CReadingState& Reading() const { return m_reading; }
  // Shows page `fileNumber` of the volume being read; the state moves to it
  // only when it was shown. Answers whether it was.
  bool ShowVolumePage(int fileNumber);
  // Makes volume record `record` the one being read and shows its first
  // page (VolumeShown), then moves the tree to its item, whose selection
  // handling also makes it the search scope; a volume without an item
  // leaves the tree alone.
  void ShowVolume(int record);
  // The hit page shown becomes the page being read in its own volume
  // (CReadingState::OpenHitInVolume), still shown with its hits: the
  // volume's tree item is selected and scrolled into view and becomes the
  // search scope, without showing the volume's first page. Answers whether
  // the state moved.
  bool ShowHitInVolume();
  // Steps to the previous or next anchor of the hit page last opened and
  // scrolls the view there; nothing when the state's rule forbids it.
  void ShowPrevHit();
  void ShowNextHit();

  // --- Bookmarks (leftform_bookmarks.cpp) ---
  // The bookmark of the page shown (session/bookmarkplace.h); none while
  // nothing is shown or for a page outside every volume.
  std::optional<Bookmark> BookmarkOfShownPage() const;
  // Shows the page of `bookmark` found in this corpus: a contents page
  // becomes the page read in its volume, the tree and the scope following
  // (as ShowHitInVolume); a hit page is rendered again with the bookmark's
  // search and opened as a hit from the list is, its volume left as it
  // was. False, and nothing moves, when the corpus has no such page or it
  // cannot be shown.
  bool ShowBookmark(const Bookmark& bookmark);

  // The search run: reads the keyword, checks scope and keyword, searches,
  // applies the scope and lists page 1 of the result.
  void OnSearch();
  // Closes the engine and opens the target of `displayCode`; keeps the
  // result and sets the display code used to open hits.
  void SelectTarget(DisplayCode displayCode);
  // The list's column of the first hit in context (FirstHitInContext,
  // session/concordance.h).
  static constexpr int kContextColumn = 5;
  static constexpr const char* kListColumnsKey = "ResultList/columns";
  static constexpr const char* kHistoryKey = "Search/history";
  // Shows list page m_nResultPage (nothing when it is out of range): the
  // entry's labels, its hit count and its first hit in context, worked out
  // for the rows of the page only, the context when its row is shown.
  void FillResultPage();
  // Applies the number typed in the page edit.
  void GotoTypedPage();
  void OnPrevResultPage();
  void OnNextResultPage();
  // Renders the hit page of row `row` of the list and shows it at "#0000".
  void OpenHit(int row);
  // --- Search history: the last searches, newest first, in the settings ---
  const CSearchHistory& History() const { return m_history; }
  // Opens the keyword box's drop-down of past searches: the Down key, or
  // the arrow at the box's right end, which shows once there is a history.
  void ShowHistory();
  // Restores record `row` of the history (keyword, options, scope) and
  // runs it.
  void RunHistory(int row);
  // Runs the last search again over the whole corpus: the link of the line
  // beside the tally, shown while the scope misses some of its hits.
  void SearchWholeCorpus();
  QCompleter* historyCompleter() const { return m_pHistoryCompleter; }
  QAction* historyArrow() const { return m_pHistoryArrow; }
  // Opens the concordance window (用例一覧) of the last result, which
  // saves the concordance itself and asks the form to open a hit; the
  // window goes when it is closed.
  CConcordanceWnd* ShowConcordance();
  // Saves every entry of the last result as CSV or TSV (exportdlg.h).
  void SaveResult();
  // Places, shows and hides the controls for the active tab.
  void LayoutControls();
  // The narrowest width at which every control of the search tab is whole
  // and none covers another, from the controls' size hints; the form's
  // minimum width.
  int MinimumLayoutWidth() const;

  // --- Search state ---
  // The search that found the listed result; its rows open with it.
  const SearchQuery& ListedQuery() const { return m_query; }
  // The target searched now: the one the index is open on.
  DisplayCode Display() const { return m_nDisplayCode; }
  // The scope's record, or kWholeCorpusRecord.
  int ScopeRecord() const { return m_nScopeRecord; }
  // The scope's node: the catalogue's root for the whole corpus; null when
  // the scope record has no node.
  const ContentsNodeTag* ScopeNode() const;
  const QString& ScopeText() const { return m_strScopePath; }
  int ResultPages() const { return m_nResultPages; }
  int ResultPage() const { return m_nResultPage; }
  const CHitList& HitEntries() const { return m_hitEntries; }
  QString PageFile() const;
  QString HitFile(int which) const;  // 1 or 2

  CIndex& index() { return m_index; }
  const CCatalogue& catalogue() const { return m_catalogue; }

  // --- Controls ---
  Tab CurrentTab() const;
  void SelectTab(Tab tab);
  QTabWidget* tabs() const { return m_pTabs; }
  QTreeWidget* tree() const { return m_pTree; }
  CKeywordBox* keywordBox() const { return m_pKeywordBox; }
  QPushButton* searchButton() const { return m_pSearchButton; }
  CKeywordBox* excludeBox() const { return m_pExcludeBox; }
  QCheckBox* variantBox() const { return m_pVariantBox; }
  QCheckBox* nearBox() const { return m_pNearBox; }
  QSpinBox* nearSpin() const { return m_pNearSpin; }
  QCheckBox* punctuationBox() const { return m_pPunctuationBox; }
  QCheckBox* regexBox() const { return m_pRegexBox; }
  QRadioButton* modeButton(SearchMode mode) const { return m_modeButtons[static_cast<int>(mode)]; }
  QRadioButton* targetButton(DisplayCode displayCode) const {
    return m_targetButtons[static_cast<int>(displayCode)];
  }
  QLabel* scopeLabel() const { return m_pScopeLabel; }
  QLabel* tallyLabel() const { return m_pTallyLabel; }
  // The whole corpus's tally below the tally, a link; empty and hidden
  // while the scope holds every hit.
  QLabel* corpusTallyLabel() const { return m_pCorpusTallyLabel; }
  CSortListCtrl* resultList() const { return m_pResultList; }
  CToolTipResourceButton* prevPageButton() const { return m_pPrevButton; }
  CToolTipResourceButton* nextPageButton() const { return m_pNextButton; }
  QLineEdit* pageEdit() const { return m_pPageEdit; }
  QLabel* pageCountLabel() const { return m_pPageCountLabel; }
  // The tree item of record `record`, made with its parents' when the tree
  // has not been opened that far; null when the record has no node.
  QTreeWidgetItem* TreeItemOfRecord(int record);

 signals:
  // A volume was chosen in the tree and its first page shown: the page
  // slider's range is `firstFile` .. `lastFile`, its position `firstFile`.
  void VolumeShown(int firstFile, int lastFile);
  // The reading state changed: a volume, a page, a hit page or an anchor.
  void ReadingChanged();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  // Lays the new tab out and gives its first control the keyboard.
  void OnTabChanged();
  void PreparePageFiles(const Places& places);
  // Loads the catalogue, writing its listing to `listingFile`: what is
  // wrong with it goes to standard error, a catalogue that does not load
  // gets the start-up's message.
  void LoadCatalogue(const std::filesystem::path& listingFile);
  void BuildTree();
  // Makes the child items of `item` unless it has them.
  void FillTreeItem(QTreeWidgetItem* item);
  const ContentsNodeTag* NodeOfTreeItem(const QTreeWidgetItem* item) const;
  void ShowHitCount(QTreeWidgetItem* item, uint64_t count);
  void LayoutSearchTab(int w, int h);
  // The three target buttons' places, which do not depend on the width.
  std::array<QRect, 3> TargetButtonPlaces() const;
  void ShowSearchControls(bool show);
  // 近接 goes with AND only: its box is enabled in AND mode, its width
  // while the box is ticked.
  void UpdateOptionControls();
  // The width of the 近接 box, its width's box and 字以内 side by side.
  int NearRowWidth() const;
  // Where 正規表現 stands, after 句読点を無視 on the first option row.
  int RegexX() const;
  // The width 近接 asks for, 0 when it is off.
  int ChosenNearWindow() const;
  void ShowPager(bool show);
  void UpdatePager();
  // The result list's column widths and order, kept in the user's
  // settings under kListColumnsKey between runs.
  void RestoreListColumns();
  void SaveListColumns() const;
  // The search history (leftform_history.cpp).
  void CreateHistory();
  void FillHistoryModel();
  // Adds the search just run; the settings get it once the list is shown.
  void RecordSearch();
  // Writes the history into the settings now.
  void SaveHistory();
  // Restores `record`'s keyword, options and scope and runs it; a scope
  // this corpus lacks is said instead.
  void RunRecord(const SearchRecord& record);
  // Offers the whole corpus's tally of `run` when its scope misses hits.
  void ShowCorpusTally(const CSearchRun& run);
  void OnTreeSelectionChanged();
  // Puts each tree item's number of hit pages in the last result beside
  // its name, grey; none for items without hits.
  void ShowHitCounts();
  // Makes record `record` the search scope and shows its path.
  void SetScope(int record);
  // The scope label of record `record` (kWholeCorpusRecord included);
  // empty for a record the catalogue has no node for.
  QString ScopeLabelOf(int record) const;
  void OnResultSelectionChanged();
  // The Enter check; true when the key was used.
  bool OnEnterKey();
  bool ShowPageFile(const std::filesystem::path& file, const std::string& bytes, const QString& fragment);
  // The hit entry of list page `page`; an empty one when none holds it.
  SearchNodeTag EntryOfPage(uint32_t page) const;
  // Scrolls the view to the current anchor of the hit page.
  void NavigateToHit();
  // Renders hit page `pageNumber` with the last search and shows it at
  // "#0000"; false when the page could not be read or written.
  bool OpenHitPage(uint32_t pageNumber);
  // The same with `search`, the page's entry being `entry`.
  bool OpenHitPage(uint32_t pageNumber, const SearchQuery& search, SearchNodeTag entry);
  // Renders hit page `pageNumber` and shows it at its anchor number
  // `anchor` (0 for the first), as the next-hit command would step to it.
  void OpenHitAt(uint32_t pageNumber, int anchor);
  // Selects the tree item of the volume being read, without showing its
  // first page, and makes it the scope.
  void FollowReadingInTree();

  // Engine, catalogue and files.
  std::filesystem::path m_programFolder;
  CIndex m_index;
  // The corpus files as they were when the form opened them first.
  CorpusFiles m_corpusFiles;
  CCatalogue m_catalogue;
  CReadingState m_reading{m_catalogue};
  CPageFolder m_pageFolder;
  std::filesystem::path m_strPageFile;
  std::filesystem::path m_strHitFile1;
  std::filesystem::path m_strHitFile2;
  CCodexaView* m_pView = nullptr;

  // Search options and result.
  SearchQuery m_query;
  DisplayCode m_nDisplayCode = DisplayCode::kFullText;
  int m_nScopeRecord = 1;
  QString m_strScopePath;
  CHitList m_hitEntries;
  CSearchHistory m_history;
  // The search the listed result came from, as the history keeps it.
  SearchRecord m_lastSearch;
  QStandardItemModel* m_pHistoryModel = nullptr;
  QCompleter* m_pHistoryCompleter = nullptr;
  QAction* m_pHistoryArrow = nullptr;
  QTimer* m_pHistorySaver = nullptr;
  int m_nResultPages = 0;
  int m_nResultPage = 0;
  bool m_bHitFileToggle = true;

  // Controls (owned by the widget tree).
  QTabWidget* m_pTabs = nullptr;
  QTreeWidget* m_pTree = nullptr;
  QLabel* m_pPrompt = nullptr;
  CKeywordBox* m_pKeywordBox = nullptr;
  QPushButton* m_pSearchButton = nullptr;
  QLabel* m_pExcludeLabel = nullptr;
  CKeywordBox* m_pExcludeBox = nullptr;  // 除外: keywords whose pages drop out
  QFrame* m_pLine = nullptr;
  QCheckBox* m_pVariantBox = nullptr;
  // 近接: the window's width, for AND only.
  QCheckBox* m_pNearBox = nullptr;
  QSpinBox* m_pNearSpin = nullptr;
  QLabel* m_pNearLabel = nullptr;
  QCheckBox* m_pPunctuationBox = nullptr;  // 句読点を無視
  QCheckBox* m_pRegexBox = nullptr;  // 正規表現: the keywords are patterns
  QGroupBox* m_pModeGroup = nullptr;
  QRadioButton* m_modeButtons[2] = {};
  QGroupBox* m_pTargetGroup = nullptr;
  QRadioButton* m_targetButtons[3] = {};
  QGroupBox* m_pScopeGroup = nullptr;
  QLabel* m_pScopeLabel = nullptr;
  QLabel* m_pTallyLabel = nullptr;
  QLabel* m_pCorpusTallyLabel = nullptr;
  CSortListCtrl* m_pResultList = nullptr;
  CToolTipResourceButton* m_pPrevButton = nullptr;
  CToolTipResourceButton* m_pNextButton = nullptr;
  QLineEdit* m_pPageEdit = nullptr;
  QLabel* m_pPageCountLabel = nullptr;
  std::vector<QTreeWidgetItem*> m_treeItemOfRecord;  // by record index; null until made
  std::vector<uint32_t> m_treeCounts;  // hit pages by record index, of the result shown
  QIcon m_treeIcon;
  bool m_bPagerShown = false;
};

#endif  // CODEXA_PANEL_LEFTFORM_H_
