#pragma once

#include <optional>
#include <string>

#include <QSystemTrayIcon>

namespace growdeck {

struct HostApp;

// Builds the six-item menu and the tray icon. Returns the error text when something could not
// be built. A desktop without a tray host is not an error: the icon waits for one.
std::optional<std::string> setup_tray(HostApp& app);
void update_tray_menu_labels(HostApp& app);
void handle_tray_menu_event(HostApp& app, const std::string& id);
void handle_tray_click(HostApp& app, QSystemTrayIcon::ActivationReason reason);
// Shows and focuses the window only when the host believes it hidden.
void reveal_window(HostApp& app);

}  // namespace growdeck
