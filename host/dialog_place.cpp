#include "host/dialog_place.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "host/host_app.h"
#include "shell/main_window.h"
#include "shell/screen_place.h"

namespace growdeck {
namespace {

// Room for the title bar and borders the window manager adds around a new window.
constexpr int kFrameWidth = 16;
constexpr int kFrameHeight = 40;

}  // namespace

void show_beside_board(HostApp& app, QWidget& dialog) {
  const bool pinned = app.state.windowPinned.load();
  if (dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint) != pinned) {
    // Changing the flags hides a shown window; it is shown again below.
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint, pinned);
  }
  const bool firstShow = !dialog.property("growdeck-placed").toBool();
  if (app.window) {
    dialog.winId();
    if (QWindow* handle = dialog.windowHandle()) handle->setTransientParent(app.window->windowHandle());
    if (firstShow && app.window->isVisible()) {
      const QRect window = app.window->geometry();
      const QRect board = fitCentred(QRectF(window), app.window->boardSize()).toAlignedRect();
      const QScreen* screen = QGuiApplication::screenAt(board.center());
      if (!screen) screen = app.window->screen();
      const QSize frame = dialog.sizeHint().expandedTo(dialog.minimumSizeHint()) + QSize(kFrameWidth, kFrameHeight);
      const QRect placed = besideBoard(board, frame, screen->availableGeometry());
      dialog.move(placed.topLeft());
      dialog.setProperty("growdeck-placed", true);
    }
  }
  dialog.show();
  dialog.raise();
  dialog.activateWindow();
}

}  // namespace growdeck
