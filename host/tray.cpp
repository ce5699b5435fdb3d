#include "host/tray.h"

#include <iostream>

#include <QAction>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

#include "host/dialog_place.h"
#include "host/host_app.h"
#include "host/icons.h"
#include "host/settings_file.h"
#include "host/settings_window.h"
#include "host/shortcut_notice.h"
#include "host/window_place.h"
#include "host/window_toggles.h"
#include "shell/main_window.h"
#include "shell/message_bridge.h"
#include "shell/messages.h"
#include "shell/window_shape.h"

namespace growdeck {
namespace {

const QString kStatusNotifierWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
constexpr int kTrayHostWatchMs = 1000;

QAction* addItem(QMenu& menu, HostApp& app, const char* id, const QString& text) {
  QAction* action = menu.addAction(text);
  action->setObjectName(id);
  action->setEnabled(true);
  QObject::connect(action, &QAction::triggered, &menu,
                   [&app, id = std::string(id)] { handle_tray_menu_event(app, id); });
  return action;
}

// Puts the icon with the menu in the tray.
void show_tray_icon(HostApp& app) {
  auto icon = std::make_unique<QSystemTrayIcon>(trayIcon());
  icon->setToolTip(trayToolTip(app.keyPressesToday));
  icon->setContextMenu(app.trayMenu.get());
  QObject::connect(icon.get(), &QSystemTrayIcon::activated, icon.get(),
                   [&app](QSystemTrayIcon::ActivationReason reason) { handle_tray_click(app, reason); });
  icon->show();
  app.trayIcon = std::move(icon);
}

// Follows today's count from the UI; the tooltip changes at most once a second, however fast
// the keys come (through a StatusNotifierItem host each change is a message on the bus).
void follow_keys_today(HostApp& app) {
  auto* timer = new QTimer(app.trayMenu.get());
  timer->setSingleShot(true);
  timer->setInterval(kToolTipUpdateMs);
  QObject::connect(timer, &QTimer::timeout, timer, [&app] {
    if (app.trayIcon) app.trayIcon->setToolTip(trayToolTip(app.keyPressesToday));
  });
  if (app.stopFollowingKeysToday) app.stopFollowingKeysToday();
  app.stopFollowingKeysToday = app.bridge.listen(messages::kTodayKeyPresses, [&app, timer](const nlohmann::json& payload) {
    if (!payload.is_object() || !payload.contains("count") || !payload["count"].is_number_integer()) return;
    app.keyPressesToday = payload["count"].get<std::int64_t>();
    if (!timer->isActive()) timer->start();
  });
}

}  // namespace

QString trayToolTip(std::int64_t keyPressesToday) {
  const QString count = QLocale().toString(static_cast<qlonglong>(keyPressesToday));
  return QStringLiteral("Growdeck\n") + (keyPressesToday == 1 ? QStringLiteral("1 key today")
                                                               : count + QStringLiteral(" keys today"));
}

std::optional<bool> tray_host_running() {
  const std::optional<bool> xembed = x11SelectionOwned("_NET_SYSTEM_TRAY_S0");
  if (xembed.value_or(false)) return true;
  QDBusConnection bus = QDBusConnection::sessionBus();
  bool statusNotifier = false;
  if (bus.isConnected() && bus.interface()->isServiceRegistered(kStatusNotifierWatcher).value()) {
    // One property read; a QDBusInterface would introspect the watcher first, on every poll.
    QDBusMessage get = QDBusMessage::createMethodCall(kStatusNotifierWatcher, "/StatusNotifierWatcher",
                                                      "org.freedesktop.DBus.Properties", "Get");
    get << kStatusNotifierWatcher << QStringLiteral("IsStatusNotifierHostRegistered");
    const QDBusReply<QDBusVariant> reply = bus.call(get);
    statusNotifier = reply.isValid() && reply.value().variant().toBool();
  }
  if (statusNotifier) return true;
  // Off X11 there is no way to tell; Qt's own icon is left to find its way.
  if (!xembed) return std::nullopt;
  return false;
}

std::optional<std::string> setup_tray(HostApp& app) {
  auto menu = std::make_unique<QMenu>();
  const TrayMenuItems items{
      addItem(*menu, app, "show", "Hide Window"),
      addItem(*menu, app, "pin", "Unpin from Top"),
      addItem(*menu, app, "heatmap", "Heatmap"),
      addItem(*menu, app, "perspective", "Perspective: Left"),
  };
  addItem(*menu, app, "stats", "Stats");
  // Below the window's items: what belongs to the program rather than the window.
  menu->addSeparator();
  TrayMenuItems allItems = items;
  allItems.pause = addItem(*menu, app, "pause", kPauseCountingLabel);
  addItem(*menu, app, "settings", kSettingsLabel);
  addItem(*menu, app, "export", kExportLabel);
  addItem(*menu, app, "reset-place", "Reset Size and Place");
  // Quit stays last, whatever is added above it.
  menu->addSeparator();
  addItem(*menu, app, "quit", "Quit");

  app.trayItems = allItems;
  app.state.heatmapState.store(false);
  app.state.perspectiveState.store(false);

  // The window's menu holds the very actions of the tray's: one set of items, one set of labels.
  auto windowMenu = std::make_unique<QMenu>();
  windowMenu->setObjectName("window-menu");
  windowMenu->addActions(menu->actions());
  if (app.window) {
    QObject::connect(app.window, &MainWindow::menuRequested, windowMenu.get(), [&app](QPoint at) {
      if (app.window) app.window->notes().hide(kMenuNoteId);
      app.windowMenu->popup(at);
    });
  }

  app.trayMenu = std::move(menu);
  app.windowMenu = std::move(windowMenu);
  follow_keys_today(app);

  if (tray_host_running().value_or(true)) {
    show_tray_icon(app);
    return std::nullopt;
  }
  std::cerr << "No system tray is available; the tray icon will appear when one starts." << std::endl;
  // Without a tray the window is the only way to the menu: say so where the user looks.
  if (app.window) app.window->notes().show(kMenuNoteId, kNoTrayMenuNote, kNoTrayMenuNoteMs);
  // Qt decides once per process whether its tray icons go through StatusNotifierItem, at the
  // first icon; an icon made now would never find a StatusNotifierItem host that starts later.
  // So the icon is made only once a host of either kind is there.
  auto* watch = new QTimer(app.trayMenu.get());
  watch->setInterval(kTrayHostWatchMs);
  QObject::connect(watch, &QTimer::timeout, watch, [&app, watch] {
    if (!tray_host_running().value_or(true)) return;
    watch->stop();
    watch->deleteLater();
    show_tray_icon(app);
  });
  watch->start();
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
  app.stepAside.userToggled();
  if (app.window) {
    app.window->showWindow();
    app.window->focusWindow();
  }
  update_tray_menu_labels(app);
}

namespace {

// Hides the window, first asking when nothing on the screen would bring it back.
void hide_from_menu(HostApp& app) {
  if (!app.window || wayBackAfterHiding(app.trayIcon != nullptr, !app.shortcutProblem) != WayBack::StartAgain) {
    toggle_window(app);
    update_tray_menu_labels(app);
    return;
  }
  auto* question = new QMessageBox(QMessageBox::Question, "Hide Growdeck?",
                                   QString::fromStdString(hideWithoutWayBackQuestion()), QMessageBox::NoButton,
                                   app.window);
  question->setObjectName("hide-question");
  question->setAttribute(Qt::WA_DeleteOnClose);
  QPushButton* hide = question->addButton("Hide Window", QMessageBox::AcceptRole);
  question->addButton(QMessageBox::Cancel);
  question->setDefaultButton(hide);
  QObject::connect(question, &QMessageBox::buttonClicked, app.window, [&app, hide](QAbstractButton* clicked) {
    if (clicked != hide || !app.state.windowVisible.load()) return;
    toggle_window(app);
    update_tray_menu_labels(app);
  });
  // Modal to the board, above it and beside it, like every dialog of the program.
  question->setWindowModality(Qt::WindowModal);
  show_beside_board(app, *question);
}

}  // namespace

void handle_tray_menu_event(HostApp& app, const std::string& id) {
  if (id == "show") {
    if (app.state.windowVisible.load()) {
      hide_from_menu(app);
    } else {
      toggle_window(app);
      update_tray_menu_labels(app);
    }
  } else if (id == "pin") {
    toggle_pin(app);
    update_tray_menu_labels(app);
    remember_window_place(app);
  } else if (id == "heatmap") {
    const bool now = !flip(app.state.heatmapState);
    if (app.trayItems.heatmap) app.trayItems.heatmap->setText(now ? QString::fromUtf8("Heatmap \u2705") : "Heatmap");
    app.bridge.emit(messages::kToggleHeatmap, nullptr);
    remember_window_place(app);
  } else if (id == "perspective") {
    const bool now = !flip(app.state.perspectiveState);
    if (app.trayItems.perspective) app.trayItems.perspective->setText(now ? "Perspective: Right" : "Perspective: Left");
    app.bridge.emit(messages::kTogglePerspective, nullptr);
    remember_window_place(app);
  } else if (id == "stats") {
    reveal_window(app);
    // The panel closes with Escape, which needs the keyboard focus in the window.
    if (app.window) app.window->focusWindow();
    app.bridge.emit(messages::kToggleStats, nullptr);
  } else if (id == "export") {
    // The game and its figures are the UI's; it asks where they go.
    app.bridge.emit(messages::kExportStats, nullptr);
  } else if (id == "pause") {
    const bool paused = !flip(*app.countingPaused);
    if (app.trayItems.pause) app.trayItems.pause->setText(paused ? kResumeCountingLabel : kPauseCountingLabel);
    if (app.window) {
      if (paused) {
        app.window->notes().show(kPausedNoteId, kPausedNote);
      } else {
        app.window->notes().hide(kPausedNoteId);
      }
    }
    if (app.settings) {
      app.settings->setValue(kPausedKey, paused);
      save_settings(app);
    }
    if (app.settingsWindow) app.settingsWindow->refresh();
  } else if (id == "settings") {
    if (!app.settingsWindow) app.settingsWindow = std::make_unique<SettingsWindow>(app);
    app.settingsWindow->refresh();
    show_beside_board(app, *app.settingsWindow);
  } else if (id == "reset-place") {
    reset_window_place(app);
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
