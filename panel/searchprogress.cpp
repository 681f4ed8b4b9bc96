#include "panel/searchprogress.h"

#include <QCoreApplication>

namespace {

// The bar counts in thousandths: a corpus may hold more pages than an int.
constexpr int kBarSteps = 1000;
// Events are handled this often while pages are read: often enough for
// the window to repaint and the button to answer, seldom enough to cost
// nothing next to the reading.
constexpr qint64 kEventsEveryMs = 30;
// A search done sooner never shows the dialog.
constexpr int kShowAfterMs = 400;

}  // namespace

CSearchProgressDialog::CSearchProgressDialog(QWidget* parent) : m_pParent(parent) {}

CSearchProgressDialog::~CSearchProgressDialog() { delete m_pDialog; }

bool CSearchProgressDialog::Continue(uint64_t done, uint64_t total) {
  if (m_pDialog == nullptr) {
    m_pDialog = new QProgressDialog(QStringLiteral("頁を照合しています…"), QStringLiteral("キャンセル"), 0,
                                    kBarSteps, m_pParent);
    m_pDialog->setWindowTitle(QStringLiteral("正規表現の検索"));
    m_pDialog->setWindowModality(Qt::WindowModal);
    m_pDialog->setMinimumDuration(kShowAfterMs);
    m_pDialog->setAutoReset(false);
    m_pDialog->setAutoClose(false);
    m_sinceEvents.start();
  }
  if (m_sinceEvents.elapsed() >= kEventsEveryMs || done >= total) {
    // setValue handles the events of a modal dialog and shows it once the
    // minimum duration has passed.
    m_pDialog->setValue(total == 0 ? 0 : static_cast<int>(done * kBarSteps / total));
    // Until the modal dialog shows, the window only repaints: a click
    // taken then could start another search inside this one.
    QCoreApplication::processEvents(m_pDialog->isVisible() ? QEventLoop::AllEvents
                                                           : QEventLoop::ExcludeUserInputEvents);
    m_sinceEvents.restart();
  }
  return !m_pDialog->wasCanceled();
}
