#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "host/global_shortcut.h"

namespace growdeck {

struct HostApp;
class MainWindow;

// Milliseconds between a window move and the one-pixel size nudge that follows it.
inline constexpr int kMoveNudgeDelayMs = 150;
// The window's note that the show/hide shortcut does not work.
inline constexpr const char* kShortcutNoteId = "shortcut-note";
inline constexpr int kShortcutNoteMs = 30000;

// Runs once the window exists: records the managed state, builds the tray, follows the
// window's moves and registers the toggle shortcut. Returns the error that stops the program.
std::optional<std::string> setup_app(HostApp& app);

// The one line start-up prints when the toggle shortcut is held by another program: what was
// refused, and where the window is shown and hidden instead.
std::string shortcut_unavailable_note(const std::string& reason);

void handle_shortcut(HostApp& app, ShortcutState state);

// Records why the shortcut does not work (nothing: it does) and refreshes Settings, which shows
// it; a fixed shortcut takes its note off the window.
void set_shortcut_problem(HostApp& app, std::optional<std::string> why);
// Records the problem and says it on the window, for a while, at start-up.
void show_shortcut_problem(HostApp& app, const std::string& why);

// On a Wayland session: asks the desktop's GlobalShortcuts portal for the toggle shortcut, the
// one Settings holds as the preferred trigger. Once the desktop binds it, it replaces the
// shortcut through the X server; without a portal, or when the user refuses, that one stays,
// `notes` is told once that it works only with focus, and so is the user (show_shortcut_problem).
void request_portal_shortcut(HostApp& app, std::ostream& notes);

// Called for every move of the window. Schedules at most one size nudge at a time.
void handle_window_event(MainWindow& window, const std::shared_ptr<std::atomic<bool>>& moveNudgePending);

// Widens the window by one physical pixel and back, then clears the pending flag. Runs on the
// UI thread when the delay after a move has passed.
void nudge_window_size(MainWindow& window, std::atomic<bool>& moveNudgePending);

}  // namespace growdeck
