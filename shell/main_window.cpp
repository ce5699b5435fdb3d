#include "shell/main_window.h"

#include <cmath>

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QWindow>

#include "shell/window_shape.h"

namespace growdeck {

namespace {
// Air between the last note and a panel of the content.
constexpr int kNotesGap = 6;
}  // namespace
namespace {

constexpr int kCompositorWatchMs = 1000;

}  // namespace

MainWindow::MainWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName("main");
  setWindowTitle("Growdeck");
  // The UI draws no background of its own; with a compositor the desktop shows through.
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_NoSystemBackground);
  setAutoFillBackground(false);
  setMinimumSize(kMinimumWidth, kMinimumHeight);
  resize(kInitialWidth, kInitialHeight);
  notes_ = new WindowNotes(this);
  notes_->onChanged = [this] {
    keepContentBelowNotes();
    applyShape();
  };
  compositorWatch_.setInterval(kCompositorWatchMs);
  connect(&compositorWatch_, &QTimer::timeout, this, &MainWindow::followCompositor);
  // Right presses are taken before any widget of the window sees them, so that whatever lies
  // under the pointer (board, grip, panel, permission screen) the right button only opens the
  // menu: it never harvests, moves or resizes.
  qApp->installEventFilter(this);
}

MainWindow::~MainWindow() { qApp->removeEventFilter(this); }

void MainWindow::setContent(std::unique_ptr<QWidget> content) {
  content_ = std::move(content);
  if (!content_) return;
  content_->setParent(this);
  content_->setGeometry(rect());
  content_->show();
  notes_->raise();
  keepContentBelowNotes();
}

void MainWindow::keepContentBelowNotes() {
  if (!content_) return;
  const int top = !notes_->isHidden() ? notes_->geometry().bottom() + 1 + kNotesGap : 0;
  content_->setContentsMargins(0, top, 0, 0);
}

void MainWindow::destroyContent() { content_.reset(); }

void MainWindow::showWindow() {
  // Set again before showing: a window placed by the program keeps its place when the window
  // manager maps it, instead of being placed anew like a fresh window.
  if (placeWhenHidden_.isValid()) {
    setGeometry(placeWhenHidden_);
    // QWidget skips a geometry equal to the one it has; the native window must still be told
    // that the program chose this place, or the window manager places it like a new window.
    if (QWindow* handle = windowHandle()) handle->setGeometry(placeWhenHidden_);
  }
  show();
}

void MainWindow::setPlace(const QRect& place) {
  if (!isVisible() && placeWhenHidden_.isValid()) {
    placeWhenHidden_ = place;
    return;
  }
  setGeometry(place);
}

void MainWindow::hideWindow() {
  if (isVisible()) placeWhenHidden_ = geometry();
  hide();
}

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
  return {static_cast<int>(std::lround(logical.width() * ratio)),
          static_cast<int>(std::lround(logical.height() * ratio))};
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
  Q_EMIT placeChanged();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (content_) content_->setGeometry(rect());
  notes_->place(width());
  keepContentBelowNotes();
  Q_EMIT placeChanged();
}

void MainWindow::setInputRegion(const QRegion& region) {
  if (haveInputRegion_ && region == inputRegion_) return;
  inputRegion_ = region;
  haveInputRegion_ = true;
  applyShape();
}

void MainWindow::setDrawnRegion(const QRegion& region) {
  if (haveDrawnRegion_ && region == drawnRegion_) return;
  drawnRegion_ = region;
  haveDrawnRegion_ = true;
  if (!compositing_) applyShape();
}

void MainWindow::followCompositor() {
  const bool compositing = compositorRunning();
  if (compositing == compositing_) return;
  compositing_ = compositing;
  applyShape();
  // Cut to what the UI draws from now on: its next repaint tells the window what that is.
  if (!compositing_) update();
}

void MainWindow::applyShape() {
  if (!haveInputRegion_) return;
  if (compositing_) {
    // The desktop shows through the transparent pixels; only the pointer needs routing.
    if (shaped_) clearMask();
    shaped_ = false;
    if (isVisible()) setInputShape(windowHandle(), inputRegion_);
  } else {
    // Without a compositor the transparent pixels would show black: the window is cut to what
    // it draws, which also limits where it takes the pointer. The notes stay readable. Until
    // the UI has said what it draws, the pointer's region stands for it.
    if (isVisible()) setInputShape(windowHandle(), QRegion());
    const QRegion drawn = haveDrawnRegion_ ? drawnRegion_ : inputRegion_;
    setMask(drawn.united(notes_->isVisible() ? notes_->shownRegion() : QRegion()));
    shaped_ = true;
  }
}

void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  compositing_ = compositorRunning();
  applyShape();
  compositorWatch_.start();
}

void MainWindow::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  compositorWatch_.stop();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseButtonRelease &&
      type != QEvent::ContextMenu)
    return QWidget::eventFilter(watched, event);
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || widget->window() != this) return QWidget::eventFilter(watched, event);
  if (type == QEvent::ContextMenu) {
    // Qt follows a right press with a context menu event of its own; the press has done it.
    // The keyboard's menu key asks for the menu too.
    auto* request = static_cast<QContextMenuEvent*>(event);
    if (request->reason() != QContextMenuEvent::Mouse) Q_EMIT menuRequested(request->globalPos());
    return true;
  }
  auto* mouse = static_cast<QMouseEvent*>(event);
  if (mouse->button() != Qt::RightButton) return QWidget::eventFilter(watched, event);
  if (type == QEvent::MouseButtonPress) Q_EMIT menuRequested(mouse->globalPosition().toPoint());
  return true;
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Closing the only window ends the program; whoever runs the event loop decides how, so the
  // UI content can be torn down (and the game saved) before the process exits.
  event->ignore();
  Q_EMIT closeRequested();
}

}  // namespace growdeck
