/*
 * A dialog for reordering, renaming and deleting bookmarks, shown as one editable row per bookmark
 * whose tool tip tells where its page stands. Every change goes to m_bookmarks first. For moves
 * and deletes, Fill then rebuilds all rows from it and selects the row that should stay chosen. A
 * rename is typed into the row itself and written back through OnNameEdited. UpdateButtons keeps
 * the side buttons matched to the current row, and OK and Cancel only close the dialog through
 * accept and reject.
 */
#include "panel/bookmarkdlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Where the row's page stands, for its tool tip.
QString Place(const Bookmark& bookmark) {
  // The volume path and the page number share one line, set apart by an ideographic space.
  const QString place = QStringLiteral("%1　第%2頁")
                            .arg(QString::fromStdU16String(bookmark.volumePath))
                            .arg(bookmark.fileNumber);
  if (bookmark.kind == BookmarkKind::kContentsPage) return QStringLiteral("目次の頁：") + place;
  // Any kind other than a contents page counts as a search hit, so its tip also shows the search
  // keywords in engine form.
  return QStringLiteral("検索結果の頁：") + place + QStringLiteral("　キーワード：") +
         QString::fromStdU16String(bookmark.search.EngineText());
}

}  // namespace

CBookmarkDlg::CBookmarkDlg(const CBookmarkList& bookmarks, QWidget* parent)
    : QDialog(parent), m_bookmarks(bookmarks) {
  setWindowTitle(QStringLiteral("しおりの整理"));
  m_pList = new QListWidget(this);
  // Double-click and the edit key open a row for in-place editing, and the rename button does the
  // same through editItem, so all three paths end in OnNameEdited.
  m_pList->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  m_pUp = new QPushButton(QStringLiteral("上へ(&U)"), this);
  m_pDown = new QPushButton(QStringLiteral("下へ(&D)"), this);
  m_pRename = new QPushButton(QStringLiteral("名前の変更(&R)"), this);
  m_pDelete = new QPushButton(QStringLiteral("削除(&E)"), this);
  // These buttons are not auto-default, so none of them becomes the dialog's default button when
  // it takes focus, and Enter is left to OK.
  for (QPushButton* button : {m_pUp, m_pDown, m_pRename, m_pDelete}) button->setAutoDefault(false);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));

  auto* side = new QVBoxLayout;
  for (QPushButton* button : {m_pUp, m_pDown, m_pRename, m_pDelete}) side->addWidget(button);
  side->addStretch();
  auto* rows = new QHBoxLayout;
  rows->addWidget(m_pList, 1);
  rows->addLayout(side);
  auto* whole = new QVBoxLayout(this);
  whole->addLayout(rows);
  whole->addWidget(buttons);
  resize(560, 360);

  connect(m_pUp, &QPushButton::clicked, this, &CBookmarkDlg::OnMoveUp);
  connect(m_pDown, &QPushButton::clicked, this, &CBookmarkDlg::OnMoveDown);
  connect(m_pRename, &QPushButton::clicked, this, &CBookmarkDlg::OnRename);
  connect(m_pDelete, &QPushButton::clicked, this, &CBookmarkDlg::OnDelete);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(m_pList, &QListWidget::currentRowChanged, this, &CBookmarkDlg::UpdateButtons);
  // itemChanged passes the item, while the bookmark list is indexed by row, so the row is looked
  // up first.
  connect(m_pList, &QListWidget::itemChanged, this,
          [this](QListWidgetItem* item) { OnNameEdited(m_pList->row(item)); });
  // Selects the first row if there is one; for an empty list, Fill leaves no row chosen and
  // UpdateButtons disables every side button.
  Fill(0);
}

void CBookmarkDlg::Fill(int row) {
  const QSignalBlocker quiet(m_pList);  // filling is no edit
  m_pList->clear();
  for (const Bookmark& bookmark : m_bookmarks.Items()) {
    auto* item = new QListWidgetItem(QString::fromStdU16String(bookmark.name), m_pList);
    item->setToolTip(Place(bookmark));
    item->setFlags(item->flags() | Qt::ItemIsEditable);
  }
  // The signal blocker also silences currentRowChanged, so UpdateButtons is called explicitly
  // below.
  if (row >= 0 && row < m_pList->count()) m_pList->setCurrentRow(row);
  UpdateButtons();
}

int CBookmarkDlg::CurrentRow() const { return m_pList->currentRow(); }

void CBookmarkDlg::UpdateButtons() {
  const int row = CurrentRow();
  const bool chosen = row >= 0 && row < m_pList->count();
  m_pUp->setEnabled(chosen && row > 0);
  // For example, with three rows, row 2 disables Down and row 0 disables Up.
  m_pDown->setEnabled(chosen && row + 1 < m_pList->count());
  m_pRename->setEnabled(chosen);
  m_pDelete->setEnabled(chosen);
}

void CBookmarkDlg::OnMoveUp() {
  const int row = CurrentRow();
  // Selection follows the moved bookmark to its new row.
  if (row > 0 && m_bookmarks.MoveUp(static_cast<std::size_t>(row))) Fill(row - 1);
}

void CBookmarkDlg::OnMoveDown() {
  const int row = CurrentRow();
  if (row >= 0 && m_bookmarks.MoveDown(static_cast<std::size_t>(row))) Fill(row + 1);
}

void CBookmarkDlg::OnRename() {
  if (QListWidgetItem* item = m_pList->currentItem()) m_pList->editItem(item);
}

void CBookmarkDlg::OnDelete() {
  const int row = CurrentRow();
  // m_pList still holds the old rows here, so count minus 2 is the new last row. With three rows,
  // deleting row 2 selects 1 and deleting row 0 selects 0; deleting the only row gives -1, which
  // Fill leaves unselected.
  if (row < 0 || !m_bookmarks.Remove(static_cast<std::size_t>(row))) return;
  // The row below takes the selection, or the one above at the end.
  Fill(std::min(row, m_pList->count() - 2));
}

void CBookmarkDlg::OnNameEdited(int row) {
  if (row < 0) return;
  const auto index = static_cast<std::size_t>(row);
  // The text typed into the row goes to the list, which decides the name it keeps.
  m_bookmarks.Rename(index, m_pList->item(row)->text().toStdU16String());
  // Shows the name as kept: fitted, or the old one for a blank edit.
  const QSignalBlocker quiet(m_pList);
  m_pList->item(row)->setText(QString::fromStdU16String(m_bookmarks.Items()[index].name));
}
