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

}  // namespace

void restore_window_place(HostApp& app) {
  if (!app.settings) return;
  QSettings& settings = *app.settings;
  if (app.window) {
    const QRect saved = settings.value(kGeometryKey).toRect();
    if (saved.isValid()) {
      std::vector<QRect> screens;
      for (QScreen* screen : QGuiApplication::screens()) screens.push_back(screen->availableGeometry());
      const QScreen* primary = QGuiApplication::primaryScreen();
      app.window->setGeometry(placeOnScreens(saved, screens, primary ? primary->availableGeometry() : saved));
    }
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

void follow_window_place(HostApp& app) {
  if (!app.window) return;
  auto* settle = new QTimer(app.window);
  settle->setSingleShot(true);
  settle->setInterval(kSettleMs);
  QObject::connect(settle, &QTimer::timeout, app.window, [&app] { remember_window_place(app); });
  QObject::connect(app.window, &MainWindow::placeChanged, settle, qOverload<>(&QTimer::start));
}

}  // namespace growdeck
