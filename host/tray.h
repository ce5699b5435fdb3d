#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <QSystemTrayIcon>

namespace growdeck {

struct HostApp;

// Where the pause is kept between runs.
inline constexpr const char* kPausedKey = "counting/paused";
inline constexpr const char* kSettingsLabel = "Settings\u2026";
inline constexpr const char* kExportLabel = "Export\u2026";
inline constexpr const char* kPauseCountingLabel = "Pause Counting";
inline constexpr const char* kResumeCountingLabel = "Resume Counting";
// Shown on the window while counting is paused.
inline constexpr const char* kPausedNoteId = "paused-note";
inline constexpr const char* kPausedNote = "Counting paused \u2014 key presses are not counted";
// Shown on the window for a while when there is no tray to hold the menu.
inline constexpr const char* kMenuNoteId = "menu-note";
inline constexpr const char* kNoTrayMenuNote = "No tray here: right-click this window for Growdeck\u2019s menu";
inline constexpr int kNoTrayMenuNoteMs = 20000;

// The tray icon's tooltip: the program's name and today's key presses.
QString trayToolTip(std::int64_t keyPressesToday);
inline constexpr int kToolTipUpdateMs = 1000;

// Builds the menu (the window's five items; pause, settings and export; Quit last) and the
// tray icon, and the window's menu, which shows the same items on a right-click. Returns the error text when something could not
// be built. A desktop without a tray host is not an error: the icon waits for one.
std::optional<std::string> setup_tray(HostApp& app);
void update_tray_menu_labels(HostApp& app);
// Whether a tray host runs: an XEmbed tray (an owner of _NET_SYSTEM_TRAY_S0) or a
// StatusNotifierItem watcher with a host. Nothing when it cannot be told (no X display).
std::optional<bool> tray_host_running();
void handle_tray_menu_event(HostApp& app, const std::string& id);
void handle_tray_click(HostApp& app, QSystemTrayIcon::ActivationReason reason);
// Shows and focuses the window only when the host believes it hidden.
void reveal_window(HostApp& app);

}  // namespace growdeck
