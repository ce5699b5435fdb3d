#pragma once

#include <QString>

namespace growdeck {

// Starting at login is an XDG autostart entry: $XDG_CONFIG_HOME/autostart/com.quillmoss.growdeck.desktop.
QString autostart_entry_path();
bool starts_at_login();
// Writes the entry (starting this very program) or removes it. Returns false when the file
// could not be written or removed.
bool set_start_at_login(bool start);

}  // namespace growdeck
