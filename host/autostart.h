#pragma once

#include <string>

#include <QString>

namespace growdeck {

// The Exec value of a desktop entry that starts `program` with no arguments: quoted, with
// `"`, `` ` ``, `$` and `\` escaped inside the quotes, then every `\` escaped again as a
// string value's (a newline, tab or carriage return written as its escape), and `%` doubled so
// that it is no field code.
std::string desktopEntryExec(const std::string& program);

// Starting at login is an XDG autostart entry: $XDG_CONFIG_HOME/autostart/com.quillmoss.growdeck.desktop.
QString autostart_entry_path();
bool starts_at_login();
// Writes the entry (starting this very program) or removes it. Returns false when the file
// could not be written or removed.
bool set_start_at_login(bool start);

}  // namespace growdeck
