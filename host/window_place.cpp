#include "host/window_place.h"

#include <vector>

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTimer>

#include "host/host_app.h"
#include "host/settings_file.h"
#include "host/tray.h"
#include "shell/main_window.h"
#include "shell/screen_place.h"

namespace growdeck {
namespace {

constexpr int kSettleMs = 500;

const QString kGeometryKey = QStringLiteral("window/geometry");
const QString kPinnedKey = QStringLiteral("window/pinned");
const QString kHeatmapKey = QStringLiteral("window/heatmap");
const QString kPerspectiveKey = QStringLiteral("window/perspective");

// Where a window at `place` goes among the screens connected now: see placeOnScreens.
QRect on_current_screens(const MainWindow& window, const QRect& place) {
  std::vector<QRect> screens;
  for (QScreen* screen : QGuiApplication::screens()) screens.push_back(screen->availableGeometry());
  const QScreen* primary = QGuiApplication::primaryScreen();
  return placeOnScreens(place, window.boardSize(), screens, primary ? primary->availableGeometry() : place,
                        window.minimumSize());
}

// Puts a window whose board went off every screen back onto the nearest one.
void bring_board_onto_screens(HostApp& app) {
  if (!app.window) return;
  const QRect now = app.window->placeToKeep();
  const QRect placed = on_current_screens(*app.window, now);
  if (placed != now) app.window->setPlace(placed);
}

}  // namespace

void restore_window_place(HostApp& app) {
  if (!app.settings) return;
  QSettings& settings = *app.settings;
  if (app.window) {
    // A saved size below the minimum (a file written before there was one, or edited) grows to it.
    const QRect saved = settings.value(kGeometryKey).toRect();
    if (!saved.isNull()) app.window->setGeometry(on_current_screens(*app.window, saved.normalized()));
  }
  // Through the menu's own handlers, so the labels, the flags and the UI follow.
  if (!read_flag(settings, kPinnedKey, true)) handle_tray_menu_event(app, "pin");
  if (read_flag(settings, kHeatmapKey, false)) handle_tray_menu_event(app, "heatmap");
  if (read_flag(settings, kPerspectiveKey, false)) handle_tray_menu_event(app, "perspective");
}

void remember_window_place(HostApp& app) {
  if (!app.settings) return;
  QSettings& settings = *app.settings;
  // A hidden window still has the place it will be shown at again.
  if (app.window) settings.setValue(kGeometryKey, app.window->placeToKeep());
  settings.setValue(kPinnedKey, app.state.windowPinned.load());
  settings.setValue(kHeatmapKey, app.state.heatmapState.load());
  settings.setValue(kPerspectiveKey, app.state.perspectiveState.load());
  save_settings(app);
}

void reset_window_place(HostApp& app) {
  if (!app.window) return;
  // The screen that shows most of the window, else the primary one.
  const QScreen* screen = QGuiApplication::screenAt(app.window->placeToKeep().center());
  if (!screen) screen = QGuiApplication::primaryScreen();
  QRect place(0, 0, MainWindow::kInitialWidth, MainWindow::kInitialHeight);
  if (screen) place.moveCenter(screen->availableGeometry().center());
  app.window->setPlace(on_current_screens(*app.window, place));
  reveal_window(app);
  remember_window_place(app);
}

void follow_screens(HostApp& app) {
  if (!app.window) return;
  // Screens come and go one signal at a time (a screen removed, then the primary changed, then
  // the areas); the window is placed once they have settled.
  auto* settle = new QTimer(app.window);
  settle->setSingleShot(true);
  settle->setInterval(kSettleMs);
  QObject::connect(settle, &QTimer::timeout, app.window, [&app] { bring_board_onto_screens(app); });
  const auto watch = [settle](QScreen* screen) {
    QObject::connect(screen, &QScreen::availableGeometryChanged, settle, qOverload<>(&QTimer::start));
  };
  for (QScreen* screen : QGuiApplication::screens()) watch(screen);
  QObject::connect(qGuiApp, &QGuiApplication::screenAdded, settle, [settle, watch](QScreen* screen) {
    watch(screen);
    settle->start();
  });
  QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, settle, qOverload<>(&QTimer::start));
  QObject::connect(qGuiApp, &QGuiApplication::primaryScreenChanged, settle, qOverload<>(&QTimer::start));
}

void follow_window_place(HostApp& app) {
  if (!app.window) return;
  auto* settle = new QTimer(app.window);
  settle->setSingleShot(true);
  settle->setInterval(kSettleMs);
  QObject::connect(settle, &QTimer::timeout, app.window, [&app] { remember_window_place(app); });
  QObject::connect(app.window, &MainWindow::placeChanged, settle, qOverload<>(&QTimer::start));
}

}  // namespace growdeck
