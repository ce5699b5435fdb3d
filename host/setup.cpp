/*
 * Wires the program together once the window exists: the tray, the window's place, the saved
 * pause, then the show/hide shortcut. Only a tray error stops start-up; a shortcut that cannot be
 * grabbed is told on stderr and on the window. On Wayland the X server grab is followed by a
 * portal request whose answer either drops that grab or leaves it with a note. Window moves get at
 * most one delayed one-pixel size nudge, held to one at a time by a shared atomic flag.
 */
#include "host/setup.h"

#include <iostream>

#include <QPointer>
#include <QSettings>
#include <QTimer>

#include "host/emoji_font.h"
#include "host/host_app.h"
#include "host/settings_file.h"
#include "host/settings_window.h"
#include "host/shortcut_notice.h"
#include "host/shortcut_settings.h"
#include "host/tray.h"
#include "host/wayland_session.h"
#include "host/window_place.h"
#include "host/window_toggles.h"
#include "shell/desktop_session.h"
#include "shell/main_window.h"

namespace growdeck {

std::optional<std::string> setup_app(HostApp& app) {
  // The managed flags were made with the host (listener not started, window shown and on top)
  // and are never reset: the listener must not be started twice.

  if (auto error = setup_tray(app)) return error;
  if (!emoji_font_installed()) {
    std::cerr << kEmojiFontMissingLine << std::endl;
    if (app.window) app.window->notes().show(kEmojiFontNoteId, kEmojiFontNote);
  }
  restore_window_place(app);
  follow_window_place(app);
  follow_screens(app);

  if (app.window) {
    app.moveNudgePending = std::make_shared<std::atomic<bool>>(false);
    QObject::connect(app.window, &MainWindow::moved, app.window,
                     [window = app.window, pending = app.moveNudgePending] { handle_window_event(*window, pending); });
  }

  // Pausing is a toggle, so it is sent only when the saved flag is true; a missing or unreadable
  // flag reads as false and leaves counting on.
  if (app.settings && read_flag(*app.settings, kPausedKey, false)) handle_tray_menu_event(app, "pause");
  tell_settings_problem(app);

  std::string error;
  app.shortcutCombination = saved_shortcut(app);
  app.shortcut = GlobalShortcut::registerToggle([&app](ShortcutState state) { handle_shortcut(app, state); }, error,
                                                app.shortcutCombination);
  const auto outcome = shortcutOutcome(app.shortcut != nullptr, isWaylandSession());
  if (outcome.runWithout) {
    std::cerr << shortcut_unavailable_note(error) << std::endl;
    show_shortcut_problem(app, error);
  }
  if (outcome.focusOnly) request_portal_shortcut(app, std::cerr);
  // A shortcut that could not be grabbed is not an error here: the program runs without it.
  return std::nullopt;
}

std::string shortcut_unavailable_note(const std::string& reason) {
  return "Growdeck runs without its show/hide shortcut: " + reason +
         ". Its menu is on the tray icon and on a right-click on the window; choose another shortcut in Settings.";
}

void request_portal_shortcut(HostApp& app, std::ostream& notes) {
  const std::string name = shortcutName(app.shortcutCombination);
  // name is copied now, so the note names the combination asked for even if another is recorded
  // before the desktop answers; notes is held by reference and must outlive the request.
  app.portalShortcut = GlobalShortcut::requestFromPortal(
      [&app](ShortcutState state) { handle_shortcut(app, state); },
      [&app, &notes, name](bool bound) {
        // One route at a time, so that one press never toggles the window twice.
        if (bound) {
          app.shortcut.reset();
          set_shortcut_problem(app, std::nullopt);
        } else {
          notes << shortcutFocusOnlyNote(name) << std::endl;
          show_shortcut_problem(app, focusOnlyReason(name));
        }
      },
      app.shortcutCombination);
}

void set_shortcut_problem(HostApp& app, std::optional<std::string> why) {
  app.shortcutProblem = std::move(why);
  if (!app.shortcutProblem && app.window) app.window->notes().hide(kShortcutNoteId);
  if (app.settingsWindow) app.settingsWindow->refresh();
}

void show_shortcut_problem(HostApp& app, const std::string& why) {
  set_shortcut_problem(app, why);
  if (app.window)
    app.window->notes().show(kShortcutNoteId, QString::fromStdString(shortcutProblemNote(why, app.trayIcon != nullptr)),
                             kShortcutNoteMs);
}

void handle_shortcut(HostApp& app, ShortcutState state) {
  // Only the press toggles; acting on the release too would hide the window the press just showed.
  if (state == ShortcutState::Released) return;
  toggle_window(app);
  update_tray_menu_labels(app);
}

void handle_window_event(MainWindow& window, const std::shared_ptr<std::atomic<bool>>& moveNudgePending) {
  // exchange sets the flag and returns its old value, so only the move that finds it false starts
  // a timer. Example: five moves within 150 ms give one nudge, 150 ms after the first.
  if (moveNudgePending->exchange(true, std::memory_order_acq_rel)) return;
  // A timer on the UI thread stands in for a sleeping thread: the window is only ever touched
  // from the thread that owns it, and the flag keeps the one-at-a-time guarantee.
  QTimer::singleShot(kMoveNudgeDelayMs, [window = QPointer<MainWindow>(&window), moveNudgePending] {
    if (window) {
      nudge_window_size(*window, *moveNudgePending);
    } else {
      // A window gone before the timer fires still needs the flag cleared, or no later move could
      // schedule a nudge.
      moveNudgePending->store(false, std::memory_order_release);
    }
  });
}

void nudge_window_size(MainWindow& window, std::atomic<bool>& moveNudgePending) {
  const QSize outer = window.outerSizePhysical();
  if (outer.isValid()) {
    window.setInnerSizePhysical({outer.width() + 1, outer.height()});
    window.setInnerSizePhysical(outer);
  }
  // The flag is cleared even when the size is invalid and nothing was resized, so the next move
  // can schedule again.
  moveNudgePending.store(false, std::memory_order_release);
}

}  // namespace growdeck
