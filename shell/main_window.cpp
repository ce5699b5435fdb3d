#include "shell/main_window.h"

#include <cmath>

#include <QCloseEvent>
#include <QWindow>

namespace growdeck {

MainWindow::MainWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName("main");
  setWindowTitle("Growdeck");
  // The UI draws no background of its own; with a compositor the desktop shows through.
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_NoSystemBackground);
  setAutoFillBackground(false);
  resize(kInitialWidth, kInitialHeight);
}

MainWindow::~MainWindow() = default;

void MainWindow::setContent(std::unique_ptr<QWidget> content) {
  content_ = std::move(content);
  if (!content_) return;
  content_->setParent(this);
  content_->setGeometry(rect());
  content_->show();
}

void MainWindow::destroyContent() { content_.reset(); }

void MainWindow::showWindow() { show(); }

void MainWindow::hideWindow() { hide(); }

void MainWindow::focusWindow() {
  raise();
  activateWindow();
  if (QWindow* handle = windowHandle()) handle->requestActivate();
}

void MainWindow::setAlwaysOnTop(bool onTop) {
  const Qt::WindowFlags flags = onTop ? (windowFlags() | Qt::WindowStaysOnTopHint)
                                      : (windowFlags() & ~Qt::WindowStaysOnTopHint);
  if (flags == windowFlags()) return;
  // QWidget::setWindowFlags would recreate and hide a shown window; changing the native
  // window's flags in place keeps it on screen and keeps its position.
  overrideWindowFlags(flags);
  if (QWindow* handle = windowHandle()) handle->setFlags(flags);
}

bool MainWindow::alwaysOnTop() const { return windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

QSize MainWindow::outerSizePhysical() const {
  const qreal ratio = devicePixelRatioF();
  const QSize logical = frameGeometry().size();
  return {static_cast<int>(std::lround(logical.width() * ratio)), static_cast<int>(std::lround(logical.height() * ratio))};
}

void MainWindow::setInnerSizePhysical(QSize size) {
  const qreal ratio = devicePixelRatioF();
  resize(static_cast<int>(std::lround(size.width() / ratio)), static_cast<int>(std::lround(size.height() / ratio)));
}

void MainWindow::startMoving() {
  if (QWindow* handle = windowHandle()) handle->startSystemMove();
}

void MainWindow::startResizing(Qt::Edges edges) {
  if (QWindow* handle = windowHandle()) handle->startSystemResize(edges);
}

void MainWindow::toggleMaximized() {
  if (isMaximized())
    showNormal();
  else
    showMaximized();
}

void MainWindow::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  Q_EMIT moved();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (content_) content_->setGeometry(rect());
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Closing the only window ends the program; whoever runs the event loop decides how, so the
  // UI content can be torn down (and the game saved) before the process exits.
  event->ignore();
  Q_EMIT closeRequested();
}

}  // namespace growdeck
