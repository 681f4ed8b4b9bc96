/*
 * Sets the left form beside a new text view and points the form at that view.
 */
#include "panel/panelwindow_testing.h"

CPanelWindow::CPanelWindow(const CLeftForm::Places& places, QWidget* parent)
    : QSplitter(Qt::Horizontal, parent), m_pForm(new CLeftForm(places)), m_pView(new CCodexaView) {
  addWidget(m_pForm);
  addWidget(m_pView);
  m_pForm->SetTextView(m_pView);
  // Extra width goes to the view alone.
  setStretchFactor(1, 1);
  setSizes({260, 764});
  resize(1024, 700);
}
