// The concordance window (用例一覧): every occurrence of the last search's
// keywords in its scope, one row each, with the text before and after it,
// its category, work, volume and page. The rows come from a table model
// over CConcordance, which reads a page only when one of its rows is
// drawn, so the first screen shows at once however many rows there are.
// A click on the header of the text before or after the hit sorts by it
// (reading every page once); on any other column, back to list order. A
// double-click or Enter on a row says which hit to open (HitChosen); the
// window knows nothing of who opens it, so any window that shows hits can
// do the same.
#ifndef CODEXA_PANEL_CONCORDANCEWND_H_
#define CODEXA_PANEL_CONCORDANCEWND_H_

#include <QAbstractTableModel>
#include <QDialog>
#include <cstdint>

#include "session/concordance.h"

class QTableView;

class CConcordanceModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { kLeft, kHit, kRight, kCategory, kTitle, kVolume, kPage, kColumnCount };

  CConcordanceModel(CIndex& index, CConcordance concordance, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

  const CConcordance& Concordance() const { return m_concordance; }
  CConcordance& MutableConcordance() { return m_concordance; }

 private:
  CIndex& m_index;
  // Lines are read lazily from a const data(): the cache is the model's
  // own business, not its visible state.
  mutable CConcordance m_concordance;
};

class CConcordanceWnd : public QDialog {
  Q_OBJECT
 public:
  // Shows `concordance`, its lines read from `index` (which must outlive
  // the window).
  CConcordanceWnd(CIndex& index, CConcordance concordance, QWidget* parent = nullptr);

  QTableView* table() const { return m_pTable; }
  CConcordanceModel* model() const { return m_pModel; }
  // Asks for the hit of row `row` (HitChosen); nothing for a row out of range.
  void OpenRow(int row);

 signals:
  // The hit of a row was chosen: its page, and its anchor on the page as
  // the page renders (0 for the first).
  void HitChosen(uint32_t pageNumber, int anchor);

 private:
  // Sizes the label columns to their texts and the window to every column.
  void FitColumns();
  // The page column's width: room for the result's widest page number.
  int PageColumnWidth() const;

  CIndex& m_index;
  CConcordanceModel* m_pModel = nullptr;
  QTableView* m_pTable = nullptr;
};

#endif  // CODEXA_PANEL_CONCORDANCEWND_H_
