#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/global_shortcut.h"
#include "host/step_aside.h"

class QAction;
class QMenu;
class QSettings;
class QSystemTrayIcon;

namespace growdeck {

class ActiveWindowWatch;
class MessageBridge;
class MainWindow;
class SettingsWindow;

// The host's managed records. Each flag is one atomic boolean, flipped by one atomic
// read-modify-write; no lock protects them and no two are updated together.
struct ManagedState {
  std::atomic<bool> listenerStarted{false};
  std::atomic<bool> windowVisible{true};
  std::atomic<bool> windowPinned{true};
  std::atomic<bool> heatmapState{false};
  std::atomic<bool> perspectiveState{false};
};

// Flips a flag as one atomic read-modify-write (std::atomic<bool> has no fetch_xor) and
// returns the value it had before, so two flips at once act on distinct previous values.
inline bool flip(std::atomic<bool>& flag) {
  bool previous = flag.load();
  while (!flag.compare_exchange_weak(previous, !previous)) {
  }
  return previous;
}

// The menu items whose texts change while the program runs; the tray's menu owns them and the
// window's menu shows the same actions, so both always read the same.
struct TrayMenuItems {
  QAction* show = nullptr;
  QAction* pin = nullptr;
  QAction* heatmap = nullptr;
  QAction* perspective = nullptr;
  QAction* pause = nullptr;
};

// Everything the host's handlers reach. It lives on the main thread for the whole run.
struct HostApp {
  explicit HostApp(MessageBridge& messages);
  ~HostApp();

  MessageBridge& bridge;
  // The window `main`; null when it does not exist (handlers then only flip their flags).
  MainWindow* window = nullptr;
  ManagedState state;
  // The program's settings file; null in tests that keep nothing.
  std::unique_ptr<QSettings> settings;
  TrayMenuItems trayItems;
  std::unique_ptr<QMenu> trayMenu;
  // The menu a right-click on the window opens: the tray menu's own actions.
  std::unique_ptr<QMenu> windowMenu;
  std::unique_ptr<QSystemTrayIcon> trayIcon;
  // The shortcut through the X server; on a Wayland session it fires only while an X window
  // has focus, and the desktop's portal route replaces it once the desktop has bound it.
  std::unique_ptr<GlobalShortcut> shortcut;
  // The combination `shortcut` grabs, or would grab had it not been refused.
  ShortcutCombination shortcutCombination;
  std::unique_ptr<GlobalShortcut> portalShortcut;
  // Why the shortcut does not show and hide the window whichever window has focus; nothing
  // while it does, or while the desktop has not answered yet.
  std::optional<std::string> shortcutProblem;
  // While set, key presses are dropped before they reach the game. Shared with the key
  // listener's threads, which outlive the host.
  std::shared_ptr<std::atomic<bool>> countingPaused = std::make_shared<std::atomic<bool>>(false);
  // While set, the session is locked and key presses are dropped the same way; apart from the
  // user's pause, which the lock neither sets nor clears.
  std::shared_ptr<std::atomic<bool>> sessionLocked = std::make_shared<std::atomic<bool>>(false);
  // True while a size nudge after a window move is scheduled or running.
  std::shared_ptr<std::atomic<bool>> moveNudgePending;
  // The window manager's active window, followed on X11 sessions, and what stepping aside for a
  // full-screen one has done with the board.
  std::unique_ptr<ActiveWindowWatch> activeWindowWatch;
  ActiveWindow activeWindow;
  StepAside stepAside;
  // Today's key presses as the UI last told them; the tray icon's tooltip shows them.
  std::int64_t keyPressesToday = 0;
  // Ends the tray's subscription to that count; called when the host goes.
  std::function<void()> stopFollowingKeysToday;
  // Opened from the menus, made on first use.
  std::unique_ptr<SettingsWindow> settingsWindow;
  // Ends the event loop with the given status; the UI content is torn down after it returns.
  std::function<void(int status)> exitApp;
};

}  // namespace growdeck
