#include "ui/save_warning.h"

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
  poll_.start();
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
