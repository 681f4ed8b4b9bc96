/*
 * Wraps a two-pane QSplitter that can hide one pane and show it again at its earlier size, and
 * saves its layout to QSettings when destroyed. Create must run first. ParkColumn records the live
 * sizes through CaptureSizes before marking the column hidden, RestoreColumn reads them back, and
 * TogglePane picks between the two. m_nHiddenCol is the shared state: it is -1 while both panes
 * show, and GetPane and CaptureSizes act differently while it is set.
 */
#include "app/st_splitterwnd.h"

#include <QApplication>
#include <QSettings>

ST_SplitterWnd::ST_SplitterWnd(int level, QWidget* parent) : QSplitter(parent), m_nLevel(level) {}

ST_SplitterWnd::~ST_SplitterWnd() { WriteLayout(); }

void ST_SplitterWnd::Create(QWidget* first, QWidget* second, bool vertical) {
  m_bVertical = vertical;
  // `vertical` means side by side, which Qt calls a horizontal splitter; m_bVertical keeps the
  // caller's sense for LiveMinimum and CaptureSizes.
  setOrientation(vertical ? Qt::Horizontal : Qt::Vertical);
  addWidget(first);
  addWidget(second);
  // The first pane keeps its width when the window grows or shrinks; the
  // last one takes whatever is left.
  setStretchFactor(0, 0);
  setStretchFactor(1, 1);
  setCollapsible(0, false);
  setCollapsible(1, false);
  if (vertical) {
    second->setMinimumWidth(kLastPaneMinimum);
  } else {
    second->setMinimumHeight(kLastPaneMinimum);
  }
  setSizes({kFirstPaneSize, kSecondPaneSize});
}

QWidget* ST_SplitterWnd::GetPane(int row, int column) const {
  if (row != 0) return nullptr;
  int visibleColumn = 0;
  for (int i = 0; i < count(); ++i) {
    // Skipping the hidden index renumbers the rest: with column 0 hidden, GetPane(0, 0) returns
    // widget(1).
    if (i == m_nHiddenCol) continue;
    if (visibleColumn++ == column) return widget(i);
  }
  return nullptr;
}

void ST_SplitterWnd::TogglePane(int side) {
  if (m_nHiddenCol == -1) {
    ParkColumn(side);
  } else if (m_nHiddenCol == side) {
    RestoreColumn();
  }
}

void ST_SplitterWnd::ParkColumn(int column) {
  if (m_nHiddenCol != -1 || column < 0 || column >= count()) return;
  // Capture before setting m_nHiddenCol, because CaptureSizes does nothing once a column is
  // hidden.
  CaptureSizes();
  m_nHiddenCol = column;
  // The focus moves on to the next column, so keys keep reaching a pane.
  QWidget* parked = widget(column);
  QWidget* focus = QApplication::focusWidget();
  if (focus && (focus == parked || parked->isAncestorOf(focus))) {
    // With two panes, (column + 1) % count() is the other pane: hiding 1 gives focus to 0.
    widget((column + 1) % count())->setFocus(Qt::OtherFocusReason);
  }
  parked->hide();
}

void ST_SplitterWnd::RestoreColumn() {
  const int column = m_nHiddenCol;
  if (column == -1) return;
  m_nHiddenCol = -1;
  // Sizes are read before show(), while the hidden pane counts as 0, so total is the span the
  // visible pane holds.
  QList<int> live = sizes();
  int total = 0;
  for (int size : live) total += size;
  widget(column)->show();
  // The column comes back with the width it had when it was hidden.
  const int restored = column == 0 ? m_nSize0 : m_nSize1;
  QList<int> wanted(count(), 0);
  wanted[column] = restored;
  // The other pane takes the rest less one handle: with a total of 800, a restored 260 and a
  // handle of 5, it gets 535.
  wanted[1 - column] = qMax(0, total - restored - handleWidth());
  setSizes(wanted);
}

int ST_SplitterWnd::LiveSize(int pane) const { return sizes().value(pane, 0); }

int ST_SplitterWnd::LiveMinimum(int pane) const {
  const QWidget* w = widget(pane);
  if (!w) return 0;
  return m_bVertical ? w->minimumWidth() : w->minimumHeight();
}

void ST_SplitterWnd::CaptureSizes() {
  // Returns early in the stacked layout and with fewer than two panes, which leaves the earlier
  // values in place.
  if (!m_bVertical || m_nHiddenCol != -1 || count() < 2) return;
  m_nSize0 = LiveSize(0);
  m_nMin0 = LiveMinimum(0);
  m_nSize1 = LiveSize(1);
  m_nMin1 = LiveMinimum(1);
}

void ST_SplitterWnd::WriteLayout() {
  const QString name = QStringLiteral("Panes_%1").arg(m_nLevel);
  CaptureSizes();
  if (m_nSize0 == -1) m_nSize0 = 100;
  if (m_nSize1 == -1) m_nSize1 = 100;
  // Example: with nothing hidden and panes 260 and 540 wide, the value is "-1 260 -1 540".
  const QString value = QStringLiteral("%1 %2 %3 %4").arg(m_nHiddenCol).arg(m_nSize0).arg(m_nHiddenRow).arg(m_nSize1);
  QSettings settings;
  settings.setValue(m_strSection + u'/' + name, value);
}
