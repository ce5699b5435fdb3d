#include "host/tray.h"

#include <iostream>

#include <QAction>
#include <QMenu>

#include "host/host_app.h"
#include "host/icons.h"
#include "host/window_toggles.h"
#include "shell/main_window.h"
#include "shell/message_bridge.h"
#include "shell/messages.h"

namespace growdeck {
namespace {

QAction* addItem(QMenu& menu, HostApp& app, const char* id, const QString& text) {
  QAction* action = menu.addAction(text);
  action->setObjectName(id);
  action->setEnabled(true);
  QObject::connect(action, &QAction::triggered, &menu, [&app, id = std::string(id)] { handle_tray_menu_event(app, id); });
  return action;
}

}  // namespace

std::optional<std::string> setup_tray(HostApp& app) {
  auto menu = std::make_unique<QMenu>();
  const TrayMenuItems items{
      addItem(*menu, app, "show", "Hide Window"),
      addItem(*menu, app, "pin", "Unpin from Top"),
      addItem(*menu, app, "heatmap", "Heatmap"),
      addItem(*menu, app, "perspective", "Perspective: Left"),
  };
  addItem(*menu, app, "stats", "Stats");
  addItem(*menu, app, "quit", "Quit");

  app.trayItems = items;
  app.state.heatmapState.store(false);
  app.state.perspectiveState.store(false);

  auto icon = std::make_unique<QSystemTrayIcon>(trayIcon());
  icon->setContextMenu(menu.get());
  QObject::connect(icon.get(), &QSystemTrayIcon::activated, icon.get(),
                   [&app](QSystemTrayIcon::ActivationReason reason) { handle_tray_click(app, reason); });
  if (!QSystemTrayIcon::isSystemTrayAvailable())
    std::cerr << "No system tray is available; the tray icon will appear when one starts." << std::endl;
  icon->show();

  app.trayMenu = std::move(menu);
  app.trayIcon = std::move(icon);
  return std::nullopt;
}

void update_tray_menu_labels(HostApp& app) {
  const bool visible = app.state.windowVisible.load();
  const bool pinned = app.state.windowPinned.load();
  if (app.trayItems.show) app.trayItems.show->setText(visible ? "Hide Window" : "Show Window");
  if (app.trayItems.pin) app.trayItems.pin->setText(pinned ? "Unpin from Top" : "Pin to Top");
}

void reveal_window(HostApp& app) {
  if (app.state.windowVisible.load()) return;
  app.state.windowVisible.store(true);
  if (app.window) {
    app.window->showWindow();
    app.window->focusWindow();
  }
  update_tray_menu_labels(app);
}

void handle_tray_menu_event(HostApp& app, const std::string& id) {
  if (id == "show") {
    toggle_window(app);
    update_tray_menu_labels(app);
  } else if (id == "pin") {
    toggle_pin(app);
    update_tray_menu_labels(app);
  } else if (id == "heatmap") {
    const bool now = !flip(app.state.heatmapState);
    if (app.trayItems.heatmap) app.trayItems.heatmap->setText(now ? QString::fromUtf8("Heatmap \u2705") : "Heatmap");
    app.bridge.emit(messages::kToggleHeatmap, nullptr);
  } else if (id == "perspective") {
    const bool now = !flip(app.state.perspectiveState);
    if (app.trayItems.perspective)
      app.trayItems.perspective->setText(now ? "Perspective: Right" : "Perspective: Left");
    app.bridge.emit(messages::kTogglePerspective, nullptr);
  } else if (id == "stats") {
    reveal_window(app);
    app.bridge.emit(messages::kToggleStats, nullptr);
  } else if (id == "quit") {
    if (app.exitApp) app.exitApp(0);
  }
}

void handle_tray_click(HostApp& app, QSystemTrayIcon::ActivationReason reason) {
  // Every left click toggles. Qt's XEmbed tray reports a left press as Trigger, but the second
  // press of a quick pair only as DoubleClick, so that one is a left click too. The context
  // menu (right button) and the middle button do nothing.
  if (reason != QSystemTrayIcon::Trigger && reason != QSystemTrayIcon::DoubleClick) return;
  toggle_window(app);
  update_tray_menu_labels(app);
}

}  // namespace growdeck
