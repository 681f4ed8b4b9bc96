#include "app/aboutdlg.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QVBoxLayout>

#include "panel/screenart.h"

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  auto* picture = new QLabel(this);
  picture->setPixmap(LoadArtPixmap(QStringLiteral(":/res/about.png")));  // empty when missing
  picture->setFixedSize(500, 350);
  // The licence is text on the picture, not part of it, so that it reads
  // the same on a screen of any scale and a change of licence needs no
  // new artwork.
  auto* licence = new QLabel(QStringLiteral("MIT ライセンス"), picture);
  licence->setObjectName(QStringLiteral("licence"));
  licence->setStyleSheet(QStringLiteral("color: #6e6253; background: transparent; font-size: 11px;"));
  licence->adjustSize();
  licence->move(62, 318);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(picture);
  setFixedSize(500, 350);
}

void CAboutDlg::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) accept();
}

void CAboutDlg::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    accept();
    return;
  }
  QDialog::keyPressEvent(event);  // Esc rejects
}
