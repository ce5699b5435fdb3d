#include "ui/save_warning.h"

#include <QEvent>

#include "shell/save_outcome.h"

namespace growdeck {

namespace {
constexpr int kMargin = 6;
}  // namespace

SaveWarning::SaveWarning(QWidget* parent) : QLabel(parent) {
  setText(QStringLiteral("\u26A0 Not saved"));
  setToolTip(QStringLiteral("The farm could not be saved. It is kept while Growdeck runs, and saving is tried again."));
  setStyleSheet(QStringLiteral(
      "QLabel { background: rgba(120, 30, 20, 200); color: white; border-radius: 6px; padding: 2px 6px; }"));
  // Clicks go to the board underneath.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  hide();
  poll_.setInterval(kPollMs);
  connect(&poll_, &QTimer::timeout, this, &SaveWarning::refresh);
  // The note itself is hidden most of the time, so the parent's showing and hiding (with the
  // window's) says when to look.
  if (parent) parent->installEventFilter(this);
  if (!parent || parent->isVisible()) poll_.start();
}

bool SaveWarning::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget()) {
    if (event->type() == QEvent::Show) {
      refresh();
      poll_.start();
    } else if (event->type() == QEvent::Hide) {
      poll_.stop();
    }
  }
  return QLabel::eventFilter(watched, event);
}

void SaveWarning::refresh() {
  const bool failing = lastSaveFailed();
  if (failing == isVisible()) return;
  setVisible(failing);
  if (failing) {
    place();
    raise();
  }
}

void SaveWarning::place() {
  if (!parentWidget()) return;
  adjustSize();
  move(kMargin, parentWidget()->height() - height() - kMargin);
}

}  // namespace growdeck
