// The progress of a search that reads pages (a regular expression
// without literals reads them all): a dialog with a bar and a キャンセル
// button over the form, shown once the search has taken a moment, while
// the window goes on repainting and the dialog takes the button's click
// (the dialog is modal: the window takes no other input meanwhile).
#ifndef CODEXA_PANEL_SEARCHPROGRESS_H_
#define CODEXA_PANEL_SEARCHPROGRESS_H_

#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>

#include "engine/index.h"

class CSearchProgressDialog : public CSearchProgress {
 public:
  explicit CSearchProgressDialog(QWidget* parent);
  ~CSearchProgressDialog() override;

  // Updates the bar and lets the window handle its events; false once
  // キャンセル was pressed.
  bool Continue(uint64_t done, uint64_t total) override;

  // The dialog, made at the first page read.
  QProgressDialog* dialog() const { return m_pDialog; }

 private:
  QWidget* m_pParent;
  QPointer<QProgressDialog> m_pDialog;
  QElapsedTimer m_sinceEvents;
};

#endif  // CODEXA_PANEL_SEARCHPROGRESS_H_
